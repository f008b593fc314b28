// What a loaded definition may hold so that the rest of the library can use it and the XML file
// can carry it, with the same meaning, through a save and a load:
//   - every date-time mask item code is a known item: a parse stops at any other, and the XML
//     file names the items;
//   - every column data type is String, Integer, Double, Composite or DateTime, the types the
//     XML file names;
//   - no name that the XML file writes as an attribute (configuration, table, column, map set,
//     date-time grammar, composite, table grammar) holds a zero byte, which an attribute cannot
//     carry;
//   - configurations, tables, message definitions and the columns of a table have distinct
//     names, since the XML file refers to them by name;
//   - every table grammar below a message's root has a name (the XML reader drops those
//     without), and no segment field is typed by a composite without a name (the XML file
//     cannot refer to it).
// A name that is no element name, or an XML delimiter other than '.', '_' and '-', is not
// refused here: the file carries it and the parse uses it; only the XML encodings and their
// schemas cannot, and they refuse it when used (VXMxmlNames.h), so that the edits can mend it.
// The archive files store codes, counted strings and references by position, so they can hold
// all of these; a definition loaded from an XML file passes by construction, except for the
// repeated names. An archive file may hold a zero byte in any text, which no text of the engine
// holds (hosts and the script compiler read a text up to it) nor the XML file carries: a load
// from one refuses it wherever it stands (VXMvmdFileCheckTexts).
#include "VXMvmdFile.h"
#include "VXMvmdFileDistinctNames.h"

#include "../ARFX/ARFXwriter.h"
#include "../COL/COLerror.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableMapSet.h"
#include "ANTcomposites.h"
#include "ANTload.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The check as its errors name it.
const char* const CheckName = "VXMvmdFileCheckSavable";

[[noreturn]] void refuse(const COLstring& Description, int Line)
{
   throw COLerror(Description, Line, CheckName, 0x80000100);
}

bool holdsZeroByte(const COLstring& Text)
{
   return std::memchr(Text.c_str(), 0, static_cast<size_t>(Text.size())) != nullptr;
}

// Text quoted, each zero byte written \0.
COLstring shownWithZeroBytes(const COLstring& Text)
{
   COLstring Shown;
   for (int32_t i = 0; i < Text.size(); ++i)
      if (Text[i] == 0)
         Shown += "\\0";
      else
         Shown += Text[i];
   return VXMquotedName(Shown);
}

// Name, What names its holder ("a table", ...).
void checkNoZeroByte(const COLstring& Name, const COLstring& What)
{
   if (holdsZeroByte(Name))
      refuse(COLstring("Zero byte in the name of ") + What + ": " + shownWithZeroBytes(Name) + ".",
             __LINE__);
}

// Walks the document a definition saves as, writing nothing, and refuses the first attribute or
// value that holds a zero byte, naming where it stands as the save names a place.
class ZeroByteFinder : public ARFwriter
{
protected:
   void doBeginElement(const ARFelement& Element) override
   {
      check(Element.attribute.value, Element.name, Element.parent, &Element.attribute.name);
   }
   void doEndElement(const ARFelement&) override {}
   void doWriteProperty(const ARFproperty& Property) override
   {
      check(Property.value, Property.name, Property.parent);
   }
   void doWritePropertyCdata(const ARFproperty& Property) override
   {
      check(Property.value, Property.name, Property.parent);
   }

private:
   static void check(const COLstring& Text, const COLstring& Name, const ARFelement* pParent,
                     const COLstring* pAttribute = nullptr)
   {
      if (holdsZeroByte(Text))
         refuse("Zero byte in " + ARFXplace(Name, pParent, pAttribute) + ": " +
                    shownWithZeroBytes(Text) +
                    ", which no text of a definition holds (a host and the script compiler read a "
                    "text up to it).",
                __LINE__);
   }
};

void checkDateTimeGrammars(const VXMengineInternal& Engine, const COLstring& Config)
{
   for (unsigned g = 0; g < Engine.countOfDateTimeGrammar(); ++g)
   {
      const VXMdateTimeGrammar& Grammar = *Engine.dateTimeGrammar(g);
      checkNoZeroByte(Grammar.name(),
                      "a Date/Time grammar of configuration " + VXMquotedName(Config));
      for (unsigned i = 0; i < Grammar.countOfMaskItem(); ++i)
         if (!ANTfindDateTimeMaskItemName(Grammar.maskItem(i)))
            refuse(COLstring("Unknown date time mask item code ") +
                       COLstring::fromNumber(static_cast<unsigned>(Grammar.maskItem(i))) +
                       " (item " + COLstring::fromNumber(i) + " of Date/Time grammar " +
                       VXMquotedName(Grammar.name()) + ", configuration " + VXMquotedName(Config) +
                       ").",
                   __LINE__);
   }
}

void checkComposites(const VXMengineInternal& Engine, const COLstring& Config)
{
   const COLstring OfConfig = " of configuration " + VXMquotedName(Config);
   for (unsigned c = 0; c < Engine.countOfComposite(); ++c)
      checkNoZeroByte(Engine.composite(c)->name(), "a composite" + OfConfig);
   for (unsigned s = 0; s < Engine.countOfSegment(); ++s)
   {
      const VXMsegmentGrammar& Segment = *Engine.segment(s);
      for (unsigned f = 0; f < Segment.countOfField(); ++f)
      {
         const VXMcompositeGrammar* pType = Segment.fieldType(f);
         if (pType != nullptr && pType->name().size() == 0)
            refuse("Field " + COLstring::fromNumber(f) + " (" +
                       VXMquotedName(Segment.fieldName(f)) + ") of segment " +
                       VXMquotedName(Segment.name()) + " in configuration " +
                       VXMquotedName(Config) + " is typed by a composite without a name.",
                   __LINE__);
      }
   }
}

void checkMapSetNames(const VXMengineInternal& Engine, const COLstring& Config)
{
   for (unsigned t = 0; t < Engine.countOfTable(); ++t)
   {
      const VXMtableDefinitionInternal& Table = *Engine.table(t);
      for (unsigned s = 0; s < Table.countOfMapSet(); ++s)
         checkNoZeroByte(Table.mapSetConst(s).name(),
                         "a map set of table " + VXMquotedName(Table.tableName()) +
                             " in configuration " + VXMquotedName(Config));
   }
}

void checkTables(const VXMengineInternal& Engine)
{
   VXMvmdFileDistinctNames Tables("tables", CheckName);
   for (unsigned t = 0; t < Engine.countOfTable(); ++t)
   {
      const VXMtableDefinitionInternal& Table = *Engine.table(t);
      checkNoZeroByte(Table.tableName(), "a table");
      Tables.add(Table.tableName());
      VXMvmdFileDistinctNames Columns("columns of table " + VXMquotedName(Table.tableName()),
                                      CheckName);
      for (unsigned c = 0; c < Table.countOfColumn(); ++c)
      {
         checkNoZeroByte(Table.columnName(c),
                         "a column of table " + VXMquotedName(Table.tableName()));
         Columns.add(Table.columnName(c));
         if (!ANTfindDataTypeName(Table.columnType(c)))
            refuse(COLstring("Unknown data type ") +
                       COLstring::fromNumber(static_cast<unsigned>(Table.columnType(c))) +
                       " of column " + VXMquotedName(Table.columnName(c)) + " of table " +
                       VXMquotedName(Table.tableName()) + ".",
                   __LINE__);
      }
   }
}

// The sub-grammars below the root in preorder; the root's name is the message's, checked with
// it. The nodes still to check are kept in a list rather than on the call stack: a tree nests
// as deep as its definition file does.
void checkSubGrammarNames(const VXMtableGrammarInternal& Root, const COLstring& Message)
{
   std::vector<const VXMtableGrammarInternal*> Pending;
   for (unsigned g = Root.countOfSubGrammar(); g-- > 0;)
      Pending.push_back(Root.subGrammar(g));
   while (!Pending.empty())
   {
      const VXMtableGrammarInternal& Sub = *Pending.back();
      Pending.pop_back();
      const COLstring What = "a table grammar of message " + VXMquotedName(Message);
      if (Sub.name().size() == 0)
         refuse("The name of " + What + " is empty.", __LINE__);
      checkNoZeroByte(Sub.name(), What);
      for (unsigned g = Sub.countOfSubGrammar(); g-- > 0;)
         Pending.push_back(Sub.subGrammar(g));
   }
}

void checkMessages(const VXMengineInternal& Engine)
{
   VXMvmdFileDistinctNames Messages("message definitions", CheckName);
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
   {
      const VXMmessageDefinitionInternal& Message = *Engine.message(m);
      Messages.add(Message.name());
      checkSubGrammarNames(Message.tableGrammar(), Message.name());
   }
}
} // namespace

void VXMvmdFileCheckTexts(VXMengineInternal& Engine)
{
   ZeroByteFinder Finder;
   ANTwriteEngine(Finder, Engine);
}

void VXMvmdFileCheckSavable(VXMengineInternal& Engine)
{
   VXMcurrentConfigRestorer Restore(Engine, Engine.currentConfig());
   VXMvmdFileDistinctNames Configs("configurations", CheckName);
   for (unsigned ConfigIndex = 0; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
   {
      Engine.setCurrentConfig(ConfigIndex);
      const COLstring& Config = Engine.configName(ConfigIndex);
      checkNoZeroByte(Config, "a configuration");
      Configs.add(Config);
      checkDateTimeGrammars(Engine, Config);
      checkComposites(Engine, Config);
      checkMapSetNames(Engine, Config);
   }
   checkTables(Engine);
   checkMessages(Engine);
}
