// The numbers of a loaded definition that index something else, each checked against what it
// indexes, so that no parse, acknowledgement or generation later meets an index past its list
// (a failed contract) or a node address that makes a message tree grow without bound:
//   - the separator levels of every configuration: at least two (segment and field), each
//     separator a character other than the zero byte, the separators, repeat characters and
//     escape character distinct, and the header positions of the separator, repeat and escape
//     characters within the header's first bytes, past the header segment's name, each its
//     own and each of a character;
//   - the count of header fields to skip, against the fields of the header segment;
//   - the field indexes of validation rules, against the fields of their segment;
//   - the node addresses of segment and message identifiers: at most field, component and
//     sub-component, repeats only of fields and within the field's maximum, indexes within
//     fixed bounds (a message may carry fields past those its grammar names);
//   - the node addresses of map sets, which are read relative to whatever node a table grammar
//     binds, within fixed bounds;
//   - the field index of a table grammar, against the fields of the segment it is bound to.
// The errors name the value as the XML file writes it, its element and the element's place.
#include "VXMvmdFile.h"

#include "../COL/COLerror.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdelimiterUse.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmapItem.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMruleNamedField.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsegmentIdentifier.h"
#include "../VXM/VXMsepInfo.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarFieldIndex.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableMapSet.h"
#include "ANTvalues.h"

#include <vector>

namespace
{
const char* const CheckName = "VXMvmdFileCheckIndexes";

// A node index or repeat index names a place in a message; past these a message tree would
// be built out to it node by node.
const unsigned MaximumAddressIndex = 9999;
const unsigned MaximumAddressDepth = 16;
// Levels below a segment: field, component, sub-component.
const unsigned SegmentAddressDepth = 3;
// The separator and escape characters that a message states stand in its header's first bytes.
const uint32_t MaximumHeaderPosition = VXMmaximumHeaderPosition;
const uint32_t NoIndex = 0xFFFFFFFF;

COLstring number(uint32_t Value)
{
   return Value == NoIndex ? COLstring("-1") : COLstring::fromNumber(static_cast<unsigned>(Value));
}

// "illegal Element `Value' (Place): Reason."
[[noreturn]] void refuse(const char* Element, const COLstring& Value, const COLstring& Place,
                         const COLstring& Reason, int Line)
{
   throw COLerror(COLstring("illegal ") + Element + " " + VXMquotedName(Value) + " (" + Place +
                      "): " + Reason + ".",
                  Line, CheckName, 0x80000100);
}

COLstring fieldText(const VXMsegmentGrammar& Segment, unsigned FieldIndex)
{
   return "field " + COLstring::fromNumber(FieldIndex + 1) + " " +
          VXMquotedName(Segment.fieldName(FieldIndex)) + " of segment " +
          VXMquotedName(Segment.name());
}

COLstring fieldCountText(const VXMsegmentGrammar& Segment)
{
   return "segment " + VXMquotedName(Segment.name()) + " has " +
          COLstring::fromNumber(Segment.countOfField()) + " fields";
}

// "app_settings of configuration `C'" and "separator_info N of configuration `C'", with the
// lines of the elements when a reader knows them.
COLstring settingsPlace(const COLstring& Config, const VXMsettingsLines* pLines)
{
   return "app_settings" + (pLines ? pLines->Settings : COLstring()) + " of configuration " +
          VXMquotedName(Config);
}

COLstring separatorPlace(unsigned Level, const COLstring& Config, const VXMsettingsLines* pLines)
{
   COLstring In;
   if (pLines != nullptr && Level < pLines->Levels.size())
      In = pLines->Levels[Level];
   return "separator_info " + COLstring::fromNumber(Level + 1) + In + " of configuration " +
          VXMquotedName(Config);
}

COLstring pairPlace(unsigned Level, const COLstring& Owner)
{
   return "pair " + COLstring::fromNumber(Level + 1) + " of the node_address of " + Owner;
}

// Every level within the fixed bounds. Owner() names the address's owner; it is called only to
// refuse, so that a sound definition builds no text.
template <class OwnerText>
void checkAddressBounds(const VXMmessageNodeAddress& Address, const OwnerText& Owner,
                        unsigned MaximumDepth)
{
   if (Address.depth() > MaximumDepth)
      refuse("node_address depth", COLstring::fromNumber(Address.depth()), Owner(),
             "a node address here has at most " + COLstring::fromNumber(MaximumDepth) +
                 " pair elements",
             __LINE__);
   for (unsigned Level = 0; Level < Address.depth(); ++Level)
   {
      if (Address.nodeIndex(Level) > MaximumAddressIndex)
         refuse("node_index", number(Address.nodeIndex(Level)), pairPlace(Level, Owner()),
                "an index of a node address is at most " +
                    COLstring::fromNumber(MaximumAddressIndex),
                __LINE__);
      if (Address.repeatIndex(Level) > MaximumAddressIndex)
         refuse("repeat_index", number(Address.repeatIndex(Level)), pairPlace(Level, Owner()),
                "an index of a node address is at most " +
                    COLstring::fromNumber(MaximumAddressIndex),
                __LINE__);
   }
}

// An address inside a segment: a field of the segment and one of its repeats, then a component
// of the field's composite, then a sub-component; components do not repeat. A message may
// carry fields and components past those its grammar names, so an index past the grammar is
// bounded only by the fixed bounds; a repeat of a field the grammar names is checked against
// the field's maximum.
template <class OwnerText>
void checkSegmentAddress(const VXMsegmentGrammar& Segment, const VXMmessageNodeAddress& Address,
                         const OwnerText& Owner)
{
   if (Address.depth() > SegmentAddressDepth)
      checkAddressBounds(Address, Owner, SegmentAddressDepth);
   if (Address.depth() == 0)
      return;
   const unsigned Field = Address.nodeIndex(0);
   if (Field < Segment.countOfField())
   {
      const unsigned MaxRepeats = Segment.fieldMaxRepeats(Field);
      if (Address.repeatIndex(0) > MaxRepeats)
         refuse("repeat_index", number(Address.repeatIndex(0)), pairPlace(0, Owner()),
                MaxRepeats == 0 ? fieldText(Segment, Field) + " does not repeat"
                                : fieldText(Segment, Field) + " repeats at most " +
                                      COLstring::fromNumber(MaxRepeats) + " times",
                __LINE__);
   }
   for (unsigned Level = 1; Level < Address.depth(); ++Level)
      if (Address.repeatIndex(Level) != 0)
         refuse("repeat_index", number(Address.repeatIndex(Level)), pairPlace(Level, Owner()),
                "only the fields of a segment repeat, not their components", __LINE__);
   checkAddressBounds(Address, Owner, SegmentAddressDepth);
}

// A message whose header repeats a delimiter is refused by the parsers, and a writer would join
// what the repeated character separates: each delimiter is checked against the others, in the
// order of the levels, and the first of two alike is refused.
void checkDistinctDelimiters(const VXMconfig& Settings, const COLstring& Config,
                             const VXMsettingsLines* pLines)
{
   auto levelPlace = [&](unsigned Level) { return separatorPlace(Level, Config, pLines); };
   auto check = [&](const char* Element, char Char, VXMdelimiterUse Self, const COLstring& Place)
   {
      const VXMdelimiterUse Other = VXMfindDelimiter(Settings, Char, Self);
      if (Other.What == VXMdelimiterUse::None)
         return;
      COLstring Holder = "escape_default";
      if (Other.What == VXMdelimiterUse::Separator)
         Holder = "sep_char_default of separator_info " + COLstring::fromNumber(Other.Level + 1);
      else if (Other.What == VXMdelimiterUse::Repeat)
         Holder = "repeat_char_default of separator_info " + COLstring::fromNumber(Other.Level + 1);
      refuse(Element, COLstring::fromNumber(static_cast<unsigned char>(Char)), Place,
             "it is the character of " + Holder +
                 " as well; the separators, repeat characters and escape character of a "
                 "configuration are distinct",
             __LINE__);
   };
   // Header positions are not compared: a file whose levels state none reads them all as 0.
   for (unsigned Level = 0; Level < Settings.countOfLevel(); ++Level)
   {
      const VXMsepInfo& Info = Settings.sepInfo(Level);
      VXMdelimiterUse Self;
      Self.Level = Level;
      Self.What = VXMdelimiterUse::Separator;
      check("sep_char_default", Info.SepChar, Self, levelPlace(Level));
      Self.What = VXMdelimiterUse::Repeat;
      check("repeat_char_default", Info.RepeatChar, Self, levelPlace(Level));
   }
}

// A delimiter the header states has a character, stands past the header segment's name and has
// a place of its own: a message written with it would carry a zero byte, lose the segment's
// name or lose a delimiter, and would not parse back. Position 0 is left as it is: a file whose
// levels state no position reads them all as 0.
void checkHeaderPlaces(const VXMconfig& Settings, const COLstring& Config,
                       const VXMsettingsLines* pLines)
{
   const COLstring& Name = Settings.headerSegment();
   auto levelPlace = [&](unsigned Level) { return separatorPlace(Level, Config, pLines); };
   auto holder = [](VXMdelimiterUse Use) -> COLstring
   {
      if (Use.What == VXMdelimiterUse::Separator)
         return "sep_char_position of separator_info " + COLstring::fromNumber(Use.Level + 1);
      if (Use.What == VXMdelimiterUse::Repeat)
         return "repeat_char_position of separator_info " + COLstring::fromNumber(Use.Level + 1);
      return COLstring("escape_position");
   };
   auto check = [&](const char* Element, uint32_t Position, char Char, VXMdelimiterUse Self,
                    const COLstring& Place)
   {
      if (Position == VXMsepInfo::npos || Position == 0)
         return;
      if (Position < uint32_t(Name.size()))
         refuse(Element, number(Position), Place,
                "the header segment's name " + VXMquotedName(Name) + " stands at positions 0 to " +
                    COLstring::fromNumber(unsigned(Name.size() - 1)),
                __LINE__);
      if (Char == 0)
         refuse(Element, number(Position), Place,
                "the character it places is none (0), and only a character stands in the header",
                __LINE__);
      const VXMdelimiterUse Other = VXMfindDelimiterAt(Settings, Position, Self);
      if (Other.What != VXMdelimiterUse::None)
         refuse(Element, number(Position), Place,
                holder(Other) + " is that place as well; each delimiter has its own place in "
                                "the header",
                __LINE__);
   };
   VXMdelimiterUse Self;
   Self.What = VXMdelimiterUse::Escape;
   check("escape_position", Settings.escapeCharPosition(), char(Settings.escapeChar()), Self,
         settingsPlace(Config, pLines));
   for (unsigned Level = 0; Level < Settings.countOfLevel(); ++Level)
   {
      const VXMsepInfo& Info = Settings.sepInfo(Level);
      Self.Level = Level;
      Self.What = VXMdelimiterUse::Separator;
      check("sep_char_position", Info.SepCharPosition, Info.SepChar, Self, levelPlace(Level));
      Self.What = VXMdelimiterUse::Repeat;
      check("repeat_char_position", Info.RepeatCharPosition, Info.RepeatChar, Self,
            levelPlace(Level));
   }
}

void checkSeparators(const VXMengineInternal& Engine, const COLstring& Config,
                     const VXMsettingsLines* pLines)
{
   const VXMconfig& Settings = Engine.config();
   const COLstring Place = settingsPlace(Config, pLines);
   if (Settings.countOfLevel() < 2)
      refuse("count of separator_info elements", COLstring::fromNumber(Settings.countOfLevel()),
             Place, "a configuration has at least 2 separator levels (segment and field)",
             __LINE__);
   auto checkPosition = [](const char* Element, uint32_t Position, const COLstring& Where)
   {
      if (Position != VXMsepInfo::npos && Position > MaximumHeaderPosition)
         refuse(Element, number(Position), Where,
                "a header position is -1 (none) or at most " +
                    COLstring::fromNumber(MaximumHeaderPosition),
                __LINE__);
   };
   checkPosition("escape_position", Settings.escapeCharPosition(), Place);
   for (unsigned Level = 0; Level < Settings.countOfLevel(); ++Level)
   {
      const VXMsepInfo& Info = Settings.sepInfo(Level);
      const COLstring Where = separatorPlace(Level, Config, pLines);
      if (Info.SepChar == 0)
         refuse("sep_char_default", "0", Where, "a separator is a character other than 0",
                __LINE__);
      checkPosition("sep_char_position", Info.SepCharPosition, Where);
      checkPosition("repeat_char_position", Info.RepeatCharPosition, Where);
   }
   checkDistinctDelimiters(Settings, Config, pLines);
   checkHeaderPlaces(Settings, Config, pLines);
}

void checkHeaderFieldsToSkip(const VXMengineInternal& Engine, const COLstring& Config,
                             const VXMsettingsLines* pLines)
{
   // The skipped fields are counted with the segment name; without a header grammar the
   // HL7 count of 3 (name, field separator, encoding characters) stays allowed.
   const VXMconfig& Settings = Engine.config();
   const int Header = Engine.segmentByName(Settings.headerSegment());
   unsigned Limit = 3;
   COLstring Reason = "without a header segment grammar at most 3 fields are skipped";
   if (Header >= 0)
   {
      const VXMsegmentGrammar& Segment = *Engine.segment(static_cast<unsigned>(Header));
      if (Segment.countOfField() + 1 > Limit)
         Limit = Segment.countOfField() + 1;
      Reason = "the header " + fieldCountText(Segment) + ", so at most " +
               COLstring::fromNumber(Limit) + " fields (with its name) are skipped";
   }
   if (Settings.countOfHeaderFieldToSkip() > Limit)
      refuse("header_fields_to_skip", number(Settings.countOfHeaderFieldToSkip()),
             settingsPlace(Config, pLines), Reason, __LINE__);
}
} // namespace

void VXMcheckSegmentIndexes(const VXMsegmentGrammar& Segment, const COLstring& Config,
                            unsigned Line)
{
   {
      auto SegmentPlace = [&]
      {
         return "segment " + VXMquotedName(Segment.name()) + ANTonLine(Line) + ", configuration " +
                VXMquotedName(Config);
      };
      for (unsigned f = 0; f < Segment.countOfField(); ++f)
         for (unsigned r = 0; r < Segment.countOfValidationRules(f); ++r)
         {
            VXMruleNamedField Named;
            if (VXMfindRuleNamedField(*Segment.validationRule(f, r), Named) &&
                Named.Index >= Segment.countOfField())
               refuse(Named.Element, number(Named.Index),
                      "rule " + COLstring::fromNumber(r + 1) + " of field " +
                          COLstring::fromNumber(f + 1) + " " + VXMquotedName(Segment.fieldName(f)) +
                          " of " + SegmentPlace(),
                      fieldCountText(Segment), __LINE__);
         }
      for (unsigned i = 0; i < Segment.countOfIdentifier(); ++i)
         checkSegmentAddress(
             Segment, Segment.identifier(i).nodeAddress(),
             [&] { return "identity " + COLstring::fromNumber(i + 1) + " of " + SegmentPlace(); });
   }
}

void VXMcheckMessageIdentifierIndexes(const VXMengineInternal& Engine,
                                      const VXMmessageDefinitionInternal& Message,
                                      const COLstring& Config, unsigned Line)
{
   for (unsigned i = 0; i < Message.countOfIdentifier(); ++i)
   {
      auto Owner = [&]
      {
         return "identifier " + COLstring::fromNumber(i + 1) + " of message " +
                VXMquotedName(Message.name()) + ANTonLine(Line) + ", configuration " +
                VXMquotedName(Config);
      };
      const int Segment = Engine.segmentByName(Message.identSegment(i));
      if (Segment >= 0)
         checkSegmentAddress(*Engine.segment(static_cast<unsigned>(Segment)),
                             Message.identAddress(i), Owner);
      else
         checkAddressBounds(Message.identAddress(i), Owner, SegmentAddressDepth);
   }
}

// A field index selects a field of the segment that a table node is bound to; every other
// node has none.
void VXMcheckTableGrammarNodeIndexes(const VXMtableGrammarInternal& Grammar,
                                     const COLstring& Message, const COLstring& Config,
                                     unsigned Line)
{
   auto Place = [&]
   {
      return "table_grammar " + VXMquotedName(Grammar.name()) + ANTonLine(Line) + " of message " +
             VXMquotedName(Message) + ", configuration " + VXMquotedName(Config);
   };
   const uint32_t FieldIndex = Grammar.messageGrammarFieldIndex();
   const COLstring Fault =
       VXMtableGrammarFieldIndexFault(Grammar.isNode(), Grammar.messageGrammar(), FieldIndex);
   if (Fault.size() != 0)
      refuse("grammar_field_index", number(FieldIndex), Place(), Fault, __LINE__);
   if (Grammar.isNode() && Grammar.table() != nullptr &&
       Grammar.tableMapSetIndex() >= Grammar.table()->countOfMapSet())
      refuse("mapset_ref", number(Grammar.tableMapSetIndex()), Place(),
             "table " + VXMquotedName(Grammar.table()->tableName()) + " has " +
                 COLstring::fromNumber(Grammar.table()->countOfMapSet()) + " map sets",
             __LINE__);
}

void VXMcheckMapSetIndexes(const VXMtableDefinitionInternal& Table, const VXMtableMapSet& MapSet,
                           const COLstring& Config, unsigned Line)
{
   for (unsigned c = 0; c < MapSet.countOfMapItem() && c < Table.countOfColumn(); ++c)
      checkAddressBounds(
          MapSet.mapItem(c).nodeAddress(),
          [&]
          {
             return "column " + VXMquotedName(Table.columnName(c)) + " in mapset " +
                    VXMquotedName(MapSet.name()) + ANTonLine(Line) + " of table " +
                    VXMquotedName(Table.tableName()) + ", configuration " + VXMquotedName(Config);
          },
          MaximumAddressDepth);
}

void VXMcheckSettingsIndexes(const VXMengineInternal& Engine, const COLstring& Config,
                             const VXMsettingsLines* pLines)
{
   checkSeparators(Engine, Config, pLines);
   checkHeaderFieldsToSkip(Engine, Config, pLines);
}

namespace
{
// Every node of the tree in preorder. The nodes still to check are kept in a list rather than
// on the call stack: a tree nests as deep as its definition file does.
void checkTableGrammar(const VXMtableGrammarInternal& Root, const COLstring& Message,
                       const COLstring& Config)
{
   std::vector<const VXMtableGrammarInternal*> Pending{&Root};
   while (!Pending.empty())
   {
      const VXMtableGrammarInternal& Grammar = *Pending.back();
      Pending.pop_back();
      VXMcheckTableGrammarNodeIndexes(Grammar, Message, Config, 0);
      for (unsigned g = Grammar.countOfSubGrammar(); g-- > 0;)
         Pending.push_back(Grammar.subGrammar(g));
   }
}

void checkMapSets(const VXMengineInternal& Engine, const COLstring& Config)
{
   for (unsigned t = 0; t < Engine.countOfTable(); ++t)
   {
      const VXMtableDefinitionInternal& Table = *Engine.table(t);
      for (unsigned s = 0; s < Table.countOfMapSet(); ++s)
         VXMcheckMapSetIndexes(Table, Table.mapSetConst(s), Config, 0);
   }
}
} // namespace

void VXMvmdFileCheckIndexes(VXMengineInternal& Engine)
{
   VXMcurrentConfigRestorer Restore(Engine, Engine.currentConfig());
   for (unsigned ConfigIndex = 0; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
   {
      Engine.setCurrentConfig(ConfigIndex);
      const COLstring& Config = Engine.configName(ConfigIndex);
      VXMcheckSettingsIndexes(Engine, Config, nullptr);
      for (unsigned s = 0; s < Engine.countOfSegment(); ++s)
         VXMcheckSegmentIndexes(*Engine.segment(s), Config, 0);
      checkMapSets(Engine, Config);
      for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
      {
         const VXMmessageDefinitionInternal& Message = *Engine.message(m);
         VXMcheckMessageIdentifierIndexes(Engine, Message, Config, 0);
         checkTableGrammar(Message.tableGrammar(), Message.name(), Config);
      }
   }
}
