// The values a definition file can hold but the rest of the library cannot use or save:
//   - a date-time mask item code outside the known items: a parse would stop at it, and the XML
//     file names the items;
//   - a column data type outside String, Integer, Double, Composite and DateTime, which have
//     names in the XML file;
//   - a zero byte in a name that the XML file writes as an attribute (configuration, table,
//     column, map set, date-time grammar, composite, table grammar group), where XML cannot
//     hold it.
// The archive files store codes and counted strings and so can hold all of them; the XML file
// cannot, so a definition loaded from it always passes.
#include "VXMvmdFile.h"

#include "../COL/COLerror.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableMapSet.h"
#include "ANTcomposites.h"

#include <cstring>

namespace
{
[[noreturn]] void refuse(const COLstring& Description, int Line)
{
   throw COLerror(Description, Line, "VXMvmdFileCheckValues", 0x80000100);
}

COLstring quoted(const COLstring& Name)
{
   return COLstring("`") + Name + "'";
}

// Name, What names its holder ("a table", ...).
void checkName(const COLstring& Name, const COLstring& What, int Line)
{
   if (std::memchr(Name.c_str(), 0, static_cast<size_t>(Name.size())) == nullptr)
      return;
   COLstring Shown;
   for (int32_t i = 0; i < Name.size(); ++i)
      if (Name[i] == 0)
         Shown += "\\0";
      else
         Shown += Name[i];
   refuse(COLstring("Zero byte in the name of ") + What + ": " + quoted(Shown) + ".", Line);
}

void checkDateTimeGrammars(const VXMengineInternal& Engine, const COLstring& Config)
{
   const COLstring InConfig = " of configuration " + quoted(Config);
   for (unsigned g = 0; g < Engine.countOfDateTimeGrammar(); ++g)
   {
      const VXMdateTimeGrammar& Grammar = *Engine.dateTimeGrammar(g);
      checkName(Grammar.name(), "a Date/Time grammar" + InConfig, __LINE__);
      for (unsigned i = 0; i < Grammar.countOfMaskItem(); ++i)
         if (!ANTfindDateTimeMaskItemName(Grammar.maskItem(i)))
            refuse(COLstring("Unknown date time mask item code ") +
                       COLstring::fromNumber(static_cast<unsigned>(Grammar.maskItem(i))) +
                       " (item " + COLstring::fromNumber(i) + " of Date/Time grammar " +
                       quoted(Grammar.name()) + ", configuration " + quoted(Config) + ").",
                   __LINE__);
   }
}

void checkTables(const VXMengineInternal& Engine)
{
   for (unsigned t = 0; t < Engine.countOfTable(); ++t)
   {
      const VXMtableDefinitionInternal& Table = *Engine.table(t);
      checkName(Table.tableName(), "a table", __LINE__);
      for (unsigned c = 0; c < Table.countOfColumn(); ++c)
      {
         checkName(Table.columnName(c), "a column of table " + quoted(Table.tableName()), __LINE__);
         if (!ANTfindDataTypeName(Table.columnType(c)))
            refuse(COLstring("Unknown data type ") +
                       COLstring::fromNumber(static_cast<unsigned>(Table.columnType(c))) +
                       " of column " + quoted(Table.columnName(c)) + " of table " +
                       quoted(Table.tableName()) + ".",
                   __LINE__);
      }
   }
}

void checkMapSets(const VXMengineInternal& Engine, const COLstring& InConfig)
{
   for (unsigned t = 0; t < Engine.countOfTable(); ++t)
   {
      const VXMtableDefinitionInternal& Table = *Engine.table(t);
      for (unsigned s = 0; s < Table.countOfMapSet(); ++s)
         checkName(Table.mapSetConst(s).name(),
                   "a map set of table " + quoted(Table.tableName()) + InConfig, __LINE__);
   }
}

// The groups below the root; the root's name is the message's, which is kept clean.
void checkTableGrammarGroups(const VXMtableGrammarInternal& Grammar, const COLstring& Message)
{
   for (unsigned g = 0; g < Grammar.countOfSubGrammar(); ++g)
   {
      const VXMtableGrammarInternal& Sub = *Grammar.subGrammar(g);
      if (Sub.isNode())
         continue;
      checkName(Sub.name(), "a table grammar group of message " + quoted(Message), __LINE__);
      checkTableGrammarGroups(Sub, Message);
   }
}
} // namespace

void VXMvmdFileCheckValues(VXMengineInternal& Engine)
{
   VXMcurrentConfigRestorer Restore(Engine, Engine.currentConfig());
   for (unsigned ConfigIndex = 0; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
   {
      Engine.setCurrentConfig(ConfigIndex);
      checkName(Engine.configName(ConfigIndex), "a configuration", __LINE__);
      const COLstring& Config = Engine.configName(ConfigIndex);
      const COLstring InConfig = " of configuration " + quoted(Config);
      checkDateTimeGrammars(Engine, Config);
      for (unsigned c = 0; c < Engine.countOfComposite(); ++c)
         checkName(Engine.composite(c)->name(), "a composite" + InConfig, __LINE__);
      checkMapSets(Engine, InConfig);
   }
   checkTables(Engine);
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
      checkTableGrammarGroups(Engine.message(m)->tableGrammar(), Engine.message(m)->name());
}
