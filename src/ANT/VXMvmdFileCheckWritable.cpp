// What an edited definition may hold but the XML file could not carry through a save and a
// load, refused before a save writes anything. A loaded definition may hold some of these (the
// archive files refer by position, and composites of one name are merged after a load), so
// they are refused only when saving:
//   - composites, Date/Time grammars and the map sets of a table have distinct names within a
//     configuration, since the XML file refers to them by name: a second of one name would
//     read back as the first;
//   - no composite sub-field is typed by an enumeration grammar, which the XML file does not
//     hold;
//   - every message definition has a name, and every table node of a table grammar has a table.
#include "VXMvmdFile.h"

#include "../COL/COLerror.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableMapSet.h"

#include <string>
#include <unordered_set>

namespace
{
[[noreturn]] void refuse(const COLstring& Description, int Line)
{
   throw COLerror(Description, Line, "VXMvmdFileCheckWritable", 0x80000100);
}

COLstring quoted(const COLstring& Name)
{
   return COLstring("`") + Name + "'";
}

// The names of one kind met so far; a second one fails with "Two <Kinds> are named `Name'.".
class DistinctNames
{
public:
   explicit DistinctNames(const COLstring& Kinds) : Kinds(Kinds) {}
   void add(const COLstring& Name)
   {
      if (!Seen.insert(std::string(Name.c_str(), static_cast<size_t>(Name.size()))).second)
         refuse("Two " + Kinds + " are named " + quoted(Name) + ".", __LINE__);
   }

private:
   COLstring Kinds;
   std::unordered_set<std::string> Seen;
};

void checkGrammarNames(const VXMengineInternal& Engine, const COLstring& Config)
{
   DistinctNames Composites("composites of configuration " + quoted(Config));
   for (unsigned c = 0; c < Engine.countOfComposite(); ++c)
   {
      const VXMcompositeGrammar& Composite = *Engine.composite(c);
      Composites.add(Composite.name());
      for (unsigned f = 0; f < Composite.countOfField(); ++f)
         if (Composite.fieldDataType(f) == VXMenumerationType)
            refuse("Field " + COLstring::fromNumber(f) + " (" + quoted(Composite.fieldName(f)) +
                       ") of composite " + quoted(Composite.name()) + " in configuration " +
                       quoted(Config) +
                       " is typed by an enumeration grammar, which the XML file cannot carry.",
                   __LINE__);
   }
   DistinctNames DateTimes("Date/Time grammars of configuration " + quoted(Config));
   for (unsigned g = 0; g < Engine.countOfDateTimeGrammar(); ++g)
      DateTimes.add(Engine.dateTimeGrammar(g)->name());
}

void checkMapSetNames(const VXMengineInternal& Engine, const COLstring& Config)
{
   for (unsigned t = 0; t < Engine.countOfTable(); ++t)
   {
      const VXMtableDefinitionInternal& Table = *Engine.table(t);
      DistinctNames MapSets("map sets of table " + quoted(Table.tableName()) +
                            " in configuration " + quoted(Config));
      for (unsigned s = 0; s < Table.countOfMapSet(); ++s)
         MapSets.add(Table.mapSetConst(s).name());
   }
}

bool boundToATable(const VXMengineInternal& Engine, const VXMtableGrammarInternal& Node)
{
   for (unsigned t = 0; t < Engine.countOfTable(); ++t)
      if (Node.isBoundTo(Engine.table(t)))
         return true;
   return false;
}

// A table node without a table has no name either (it is the table's): such a node is named
// by its message, and a root by the message's index.
void checkTableNodes(const VXMengineInternal& Engine, const VXMtableGrammarInternal& Grammar,
                     const COLstring& Message)
{
   if (Grammar.isNode())
   {
      if (!boundToATable(Engine, Grammar))
         refuse("A table grammar of " + Message + " is a table node without a table.",
                __LINE__);
      return;
   }
   for (unsigned g = 0; g < Grammar.countOfSubGrammar(); ++g)
      checkTableNodes(Engine, *Grammar.subGrammar(g), Message);
}

void checkMessages(const VXMengineInternal& Engine)
{
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
   {
      const VXMmessageDefinitionInternal& Message = *Engine.message(m);
      const VXMtableGrammarInternal& Root = Message.tableGrammar();
      if (Root.isNode() && !boundToATable(Engine, Root))
         refuse("The table grammar of message definition " + COLstring::fromNumber(m) +
                    " is a table node without a table.",
                __LINE__);
      if (Message.name().size() == 0)
         refuse("The name of message definition " + COLstring::fromNumber(m) + " is empty.",
                __LINE__);
      checkTableNodes(Engine, Root, "message " + quoted(Message.name()));
   }
}
} // namespace

void VXMvmdFileCheckWritable(VXMengineInternal& Engine)
{
   VXMcurrentConfigRestorer Restore(Engine, Engine.currentConfig());
   for (unsigned ConfigIndex = 0; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
   {
      Engine.setCurrentConfig(ConfigIndex);
      const COLstring& Config = Engine.configName(ConfigIndex);
      checkGrammarNames(Engine, Config);
      checkMapSetNames(Engine, Config);
   }
   checkMessages(Engine);
}
