// Messages written as senders write them (sender-messages.hl7, made by sender_messages.py) through
// every road of the sample definition, under every parser version, against a splitter of this
// file: every road gives back the splitter's values after unescaping, or refuses the message as
// the parse refuses it.
#include "../../src/ANT/VXMvmdFile.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXJ/VXJhl7.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXJ/VXJtranslate.h"
#include "../../src/VXJ/VXJxmlToHl7.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMdataType.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMmapItem.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXM/VXMtableMapSet.h"
#include "../../src/VXMX/VXMxmlTableParser.h"
#include "../../src/VXP/VXPgen.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPsimpleParse.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "../VXM/VXMtestSupport.h"
#include "VXJtestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
const std::string SamplePath = std::string(VXM_SOURCE_DIR) + "/examples/hl7v2-sample.vmd";
const std::string MessagesPath = std::string(VXM_SOURCE_DIR) + "/tests/VXJ/sender-messages.hl7";
const char* const TreeEncodings[] = {"STANDARD VER 2", "STANDARD", "Full Tree Validation",
                                     "EXPANDED"};

// Findings the road shows on messages of known faults that are being mended apart: road prefix
// and message name prefix. Remove an entry once its fault is mended.
const struct
{
   const char* Road;
   const char* Message;
} KnownOpen[] = {
    // The simple parse reads a line feed alone as no segment end, where the parse reads one.
    {"simple parse", "terminator LF"},
};

bool knownOpen(const std::string& Road, const std::string& Message)
{
   for (const auto& Entry : KnownOpen)
      if (Road.compare(0, std::strlen(Entry.Road), Entry.Road) == 0 &&
          Message.compare(0, std::strlen(Entry.Message), Entry.Message) == 0)
         return true;
   return false;
}

struct SenderMessage
{
   std::string Name;
   std::string Text;
};

// The framed file: "#<length> <name>" lines, each followed by that many bytes and a line feed.
std::vector<SenderMessage> readMessages()
{
   const std::string All = VXJreadFile(MessagesPath);
   std::vector<SenderMessage> Messages;
   size_t At = 0;
   while (At < All.size() && All[At] == '#')
   {
      const size_t LineEnd = All.find('\n', At);
      const size_t Space = All.find(' ', At);
      const size_t Length = std::stoul(All.substr(At + 1, Space - At - 1));
      Messages.push_back({All.substr(Space + 1, LineEnd - Space - 1), All.substr(LineEnd + 1, Length)});
      At = LineEnd + 1 + Length + 1;
   }
   return Messages;
}

// The splitter: segments end at carriage returns; MSH-1 is the field separator and MSH-2 the
// encoding characters (component, repeat, escape, sub-component).
struct Split
{
   char Field = '|', Component = '^', Repeat = '~', Escape = '\\', SubComponent = '&';
   std::vector<std::vector<std::string>> Segments; // [segment][field], field 0 the name
};

std::vector<std::string> cut(const std::string& Text, char Separator)
{
   std::vector<std::string> Parts(1);
   for (char C : Text)
      if (C == Separator)
         Parts.emplace_back();
      else
         Parts.back() += C;
   return Parts;
}

std::optional<Split> split(const std::string& Message)
{
   if (Message.size() < 8 || Message.compare(0, 3, "MSH") != 0)
      return std::nullopt;
   Split Result;
   Result.Field = Message[3];
   const size_t EncodingEnd = Message.find(Result.Field, 4);
   if (EncodingEnd == std::string::npos || EncodingEnd < 8)
      return std::nullopt;
   Result.Component = Message[4];
   Result.Repeat = Message[5];
   Result.Escape = Message[6];
   Result.SubComponent = Message[7];
   for (const std::string& Segment : cut(Message, '\r'))
   {
      if (Segment.empty())
         continue;
      std::vector<std::string> Fields = cut(Segment, Result.Field);
      if (Fields[0] == "MSH")
      {
         // MSH-1 is the field separator itself; MSH-2, the encoding characters, follows.
         Fields.insert(Fields.begin() + 1, std::string(1, Result.Field));
      }
      Result.Segments.push_back(Fields);
   }
   return Result;
}

int hexDigit(char C)
{
   if (C >= '0' && C <= '9')
      return C - '0';
   if (C >= 'a' && C <= 'f')
      return C - 'a' + 10;
   if (C >= 'A' && C <= 'F')
      return C - 'A' + 10;
   return -1;
}

// The value with its escape sequences resolved: the five delimiter letters and \Xhh..\ become
// their characters; formatting commands, \H\, \N\ and character-set sequences stay as sent;
// anything else is malformed (no value).
std::optional<std::string> unescape(const std::string& Raw, const Split& S)
{
   std::string Plain;
   for (size_t i = 0; i < Raw.size(); ++i)
   {
      if (Raw[i] != S.Escape)
      {
         Plain += Raw[i];
         continue;
      }
      const size_t End = Raw.find(S.Escape, i + 1);
      if (End == std::string::npos || End == i + 1)
         return std::nullopt;
      const std::string Body = Raw.substr(i + 1, End - i - 1);
      const std::string Letters = "FSTRE";
      const char Characters[] = {S.Field, S.Component, S.SubComponent, S.Repeat, S.Escape};
      if (Body.size() == 1 && Letters.find(Body[0]) != std::string::npos)
         Plain += Characters[Letters.find(Body[0])];
      else if (Body[0] == 'X' || Body[0] == 'x')
      {
         if (Body.size() < 3 || Body.size() % 2 == 0)
            return std::nullopt;
         for (size_t k = 1; k < Body.size(); k += 2)
         {
            const int High = hexDigit(Body[k]), Low = hexDigit(Body[k + 1]);
            if (High < 0 || Low < 0 || High * 16 + Low == 0)
               return std::nullopt;
            Plain += static_cast<char>(High * 16 + Low);
         }
      }
      else if (Body == "H" || Body == "N" || Body == ".br" || Body == ".fi" || Body == ".nf" ||
               Body == ".ce" || Body.compare(0, 3, ".sp") == 0 ||
               Body.compare(0, 3, ".in") == 0 || Body.compare(0, 3, ".ti") == 0 ||
               ((Body[0] == 'C' && Body.size() == 5) ||
                (Body[0] == 'M' && (Body.size() == 5 || Body.size() == 7))))
         Plain += Raw.substr(i, End - i + 1);
      else
         return std::nullopt;
      i = End;
   }
   return Plain;
}

// Whether every value of the message past MSH-2 unescapes.
bool escapesValid(const Split& S)
{
   for (const auto& Segment : S.Segments)
      for (size_t f = 1; f < Segment.size(); ++f)
      {
         if (Segment[0] == "MSH" && f <= 2)
            continue;
         for (const std::string& Repeat : cut(Segment[f], S.Repeat))
            for (const std::string& Component : cut(Repeat, S.Component))
               for (const std::string& Value : cut(Component, S.SubComponent))
                  if (!unescape(Value, S))
                     return false;
      }
   return true;
}

// The raw text an address reaches in one field repeat: the component and sub-component it
// names, then the first value below.
std::string valueAt(const std::string& Repeat, const VXMmessageNodeAddress& Address,
                    unsigned FirstLevel, const Split& S)
{
   std::vector<std::string> Components = cut(Repeat, S.Component);
   const unsigned c = Address.depth() > FirstLevel ? Address.nodeIndex(FirstLevel) : 0;
   if (c >= Components.size())
      return std::string();
   std::vector<std::string> Values = cut(Components[c], S.SubComponent);
   const unsigned s = Address.depth() > FirstLevel + 1 ? Address.nodeIndex(FirstLevel + 1) : 0;
   return s < Values.size() ? Values[s] : std::string();
}

// The segment text as sent, with line feeds and carriage return line feeds read as segment ends
// as the parse reads them, and one terminator after the last segment.
std::string segmentsOf(const std::string& Text)
{
   std::string Result;
   for (size_t i = 0; i < Text.size(); ++i)
   {
      if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
         continue;
      Result += Text[i] == '\n' ? '\r' : Text[i];
   }
   while (!Result.empty() && Result.back() == '\r')
      Result.pop_back();
   return Result + '\r';
}

// The values of a message, unescaped, each with its place; empty values and trailing parts
// leave no trace, so that texts that carry the same values compare equal ("\\X41\\" and "A",
// "A^^" and "A"). A malformed escape sequence is kept as sent.
std::string valuesOf(const std::string& Message)
{
   const std::optional<Split> S = split(segmentsOf(Message));
   if (!S)
      return "(no message)";
   std::string Values;
   for (size_t g = 0; g < S->Segments.size(); ++g)
   {
      const auto& Fields = S->Segments[g];
      for (size_t f = 0; f < Fields.size(); ++f)
      {
         if (Fields[0] == "MSH" && f <= 2)
            continue;
         const std::vector<std::string> Repeats = cut(Fields[f], S->Repeat);
         for (size_t r = 0; r < Repeats.size(); ++r)
         {
            const std::vector<std::string> Components = cut(Repeats[r], S->Component);
            for (size_t c = 0; c < Components.size(); ++c)
            {
               const std::vector<std::string> Parts = cut(Components[c], S->SubComponent);
               for (size_t t = 0; t < Parts.size(); ++t)
               {
                  const std::optional<std::string> Plain = unescape(Parts[t], *S);
                  const std::string Value = Plain ? *Plain : Parts[t];
                  if (!Value.empty())
                     Values += std::to_string(g) + "." + std::to_string(f) + "~" +
                               std::to_string(r) + "." + std::to_string(c) + "." +
                               std::to_string(t) + "=" + Value + "\n";
               }
            }
         }
      }
   }
   return Values;
}

// The non-empty values of a message in the order sent, as sent (the simple parse's tree holds
// the escaped text), one line each; MSH-1 and MSH-2 aside.
std::string leafValuesOf(const Split& S)
{
   std::string Values;
   for (const auto& Fields : S.Segments)
      for (size_t f = 1; f < Fields.size(); ++f)
      {
         if (Fields[0] == "MSH" && f <= 2)
            continue;
         for (const std::string& Repeat : cut(Fields[f], S.Repeat))
            for (const std::string& Component : cut(Repeat, S.Component))
               for (const std::string& Raw : cut(Component, S.SubComponent))
                  if (!Raw.empty())
                     Values += Raw + "\n";
      }
   return Values;
}

// The same of the simple parse's tree: its non-empty leaves in order, the segment names and
// the header's delimiter fields aside.
void leafValuesOf(const VXMuntypedMessageTree& Node, std::string& Values)
{
   if (Node.countOfSubNode() == 0)
   {
      if (!Node.isNull() && *Node.getValue() != '\0')
         Values += std::string(Node.getValue()) + "\n";
      return;
   }
   for (unsigned i = 0; i < Node.countOfSubNode(); ++i)
      for (unsigned r = 0; r < Node.constNode(i, 0).countOfRepeat(); ++r)
         leafValuesOf(Node.constNode(i, r), Values);
}

struct Figures
{
   unsigned Messages = 0, Identical = 0, Refused = 0, Findings = 0, KnownOpen = 0;
   unsigned SameText = 0; // tree roads: messages that came back with the very text sent
};

class VXJsenderMessages : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      pEngine = new VXMengineInternal;
      VXMvmdFileLoad(*pEngine, SamplePath.c_str());
   }
   static void TearDownTestSuite()
   {
      delete pEngine;
      pEngine = nullptr;
   }

   struct Parsed
   {
      COLref<VXMtableInternal> pTable;
      uint64_t MessageIndex = 0;
      std::string Error; // empty when parsed
      uint32_t Code = 0;
   };

   static Parsed parse(VXJparseState& State, const std::string& Message)
   {
      Parsed Result;
      Result.pTable = new VXMtableInternal;
      try
      {
         VXJparseMessage(State, COLstring(std::string_view(Message)), Result.MessageIndex,
                         *Result.pTable);
      }
      catch (const COLerror& Error)
      {
         Result.Error = Error.description().c_str();
         Result.Code = Error.code();
         if (Result.Error.empty())
            Result.Error = "error";
      }
      return Result;
   }

   // The cells of Table and its sub-tables that no value of the message gives: "table.column
   // = cell" per finding.
   static void compareCells(VXMtableInternal& Table, const Split& S,
                            std::vector<std::string>& Findings)
   {
      for (uint64_t Row = 0; Row < Table.countOfRow(); ++Row)
         for (uint64_t k = 0; k < Table.countOfSubTable(); ++k)
            if (VXMtableInternal* pSub = Table.subTable(Row, k))
               compareCells(*pSub, S, Findings);
      VXMtableGrammarInternal* pGrammar = Table.tableGrammar();
      if (!Table.isNode() || pGrammar == nullptr || !pGrammar->hasTable() ||
          pGrammar->messageGrammar() == nullptr || !pGrammar->messageGrammar()->isNode())
         return;
      const std::string Segment = pGrammar->messageGrammar()->segment()->name().c_str();
      const unsigned BoundField = pGrammar->messageGrammarFieldIndex();
      const VXMtableDefinitionInternal& Definition = *pGrammar->table();
      const VXMtableMapSet& MapSet = Definition.mapSetConst(pGrammar->tableMapSetIndex());
      for (uint64_t c = 0; c < Table.countOfColumn(); ++c)
      {
         const VXMmessageNodeAddress& Address = MapSet.mapItem(unsigned(c)).nodeAddress();
         if (Address.depth() == 0)
            continue;
         // What the occurrences of the segment give for the column.
         std::set<std::string> Candidates;
         for (const auto& Fields : S.Segments)
         {
            if (Fields[0] != Segment)
               continue;
            const unsigned Field = (BoundField != 0xFFFFFFFF ? BoundField : Address.nodeIndex(0)) + 1;
            const std::vector<std::string> Repeats =
                Field < Fields.size() ? cut(Fields[Field], S.Repeat) : std::vector<std::string>{""};
            if (BoundField != 0xFFFFFFFF)
               for (const std::string& Repeat : Repeats)
                  Candidates.insert(valueAt(Repeat, Address, 0, S));
            else
               Candidates.insert(Address.repeatIndex(0) < Repeats.size()
                                     ? valueAt(Repeats[Address.repeatIndex(0)], Address, 1, S)
                                     : std::string());
         }
         for (uint64_t Row = 0; Row < Table.countOfRow(); ++Row)
         {
            const bool Null = Table.isNull(c, Row);
            const bool ExplicitNull = Table.state(c, Row) == 1;
            bool Found = false;
            for (const std::string& Raw : Candidates)
            {
               const std::optional<std::string> Plain = unescape(Raw, S);
               if (!Plain)
                  continue;
               if (Null)
                  Found = Found || Plain->empty() || *Plain == "\"\"";
               else if (ExplicitNull)
                  Found = Found || *Plain == "\"\"";
               else if (Table.columnType(c) == VXMintegerType)
               {
                  errno = 0;
                  char* pEnd = nullptr;
                  const long long Number = std::strtoll(Plain->c_str(), &pEnd, 10);
                  Found = Found || (errno == 0 && !Plain->empty() && *pEnd == '\0' &&
                                    Number == Table.getInteger(c, Row));
               }
               else if (Table.columnType(c) == VXMdoubleType)
               {
                  char* pEnd = nullptr;
                  const double Number = std::strtod(Plain->c_str(), &pEnd);
                  Found = Found || (!Plain->empty() && *pEnd == '\0' &&
                                    Number == Table.getDouble(c, Row));
               }
               else
                  Found = Found || *Plain == Table.valueAsString(c, Row).c_str() ||
                          (*Plain == "\"\"" && Table.valueAsString(c, Row).size() == 0);
            }
            if (!Found)
               Findings.push_back(std::string(Definition.tableName().c_str()) + "." +
                                  Table.columnName(c).c_str() + " = '" +
                                  (Null ? std::string("(null)")
                                        : std::string(Table.valueAsString(c, Row).c_str())) +
                                  "'");
         }
      }
   }

   static std::string dump(VXMtableInternal& Table)
   {
      return VXMdumpText([&](COLostream& Stream) { Stream << Table; });
   }

   static VXMengineInternal* pEngine;
};
VXMengineInternal* VXJsenderMessages::pEngine = nullptr;

TEST_F(VXJsenderMessages, EveryRoadGivesBackTheSendersValuesOrRefuses)
{
   const std::vector<SenderMessage> Messages = readMessages();
   ASSERT_GT(Messages.size(), 300u);
   VXJparseState State(*pEngine);
   std::map<std::string, Figures> ByRoad;
   std::vector<std::string> Findings;
   const auto record = [&](const std::string& Road, const SenderMessage& Message, int Outcome,
                           const std::string& What) {
      // Outcome: 0 identical, 1 refused, 2 finding.
      Figures& F = ByRoad[Road];
      ++F.Messages;
      if (Outcome == 0)
         ++F.Identical;
      else if (Outcome == 1)
         ++F.Refused;
      else if (knownOpen(Road, Message.Name))
         ++F.KnownOpen;
      else
      {
         ++F.Findings;
         Findings.push_back(Road + " [" + Message.Name + "]: " + What);
      }
   };

   for (const SenderMessage& Message : Messages)
   {
      const std::optional<Split> S = split(segmentsOf(Message.Text));
      ASSERT_TRUE(S) << Message.Name;
      const bool Valid = escapesValid(*S);
      bool Accepted[3] = {false, false, false};
      for (unsigned Version : {0u, 1u, 2u})
      {
         pEngine->config().setParserVersion(Version);
         const std::string V = " v" + std::to_string(Version);
         Parsed P = parse(State, Message.Text);
         Accepted[Version] = P.Error.empty();
         if (!P.Error.empty())
            record("parse" + V, Message, 1, "");
         else
         {
            std::vector<std::string> Wrong;
            if (!Valid)
               Wrong.push_back("a malformed escape sequence accepted");
            compareCells(*P.pTable, *S, Wrong);
            record("parse" + V, Message, Wrong.empty() ? 0 : 2,
                   Wrong.empty() ? "" : Wrong.front());
         }

         // The table roads: table XML read back, and generation parsed again.
         if (P.Error.empty())
         {
            const std::string Tables = dump(*P.pTable);
            std::string Outcome;
            try
            {
               uint64_t Index = 0;
               const std::string Xml = VXJhl7ToTableXml(State, COLstring(std::string_view(Message.Text)), Index);
               COLref<VXMtableInternal> pBack(new VXMtableInternal);
               uint64_t BackIndex = 0;
               VXMxmlTableParser().parse(COLstring(std::string_view(Xml)), pEngine, BackIndex,
                                         pBack.get());
               Outcome = dump(*pBack) == Tables ? "" : "tables read back differ";
            }
            catch (const COLerror& Error)
            {
               Outcome = std::string("refused: ") + Error.description().c_str();
            }
            record("table XML" + V, Message, Outcome.empty() ? 0 : 2, Outcome);
            try
            {
               const std::string Generated =
                   VXPgenerateMessage(State.parseContext(), unsigned(P.MessageIndex), *P.pTable);
               Parsed Again = parse(State, Generated);
               Outcome = !Again.Error.empty() ? "generated message refused: " + Again.Error
                         : dump(*Again.pTable) == Tables ? ""
                                                           : "generated message parses otherwise";
            }
            catch (const COLerror& Error)
            {
               Outcome = std::string("refused: ") + Error.description().c_str();
            }
            record("generation" + V, Message, Outcome.empty() ? 0 : 2, Outcome);
         }

         // The tree encodings there and back.
         for (const char* Encoding : TreeEncodings)
         {
            pEngine->config().setXmlEncoder(Encoding);
            const std::string Road = std::string("tree ") + Encoding + V;
            std::string Xml;
            uint32_t Code = 0;
            try
            {
               uint64_t Index = 0;
               Xml = VXJhl7ToXml(State, COLstring(std::string_view(Message.Text)), Index);
            }
            catch (const COLerror& Error)
            {
               Code = Error.code();
            }
            if (Code != 0)
            {
               // Refused as the parse refuses, or a value the encoding says it cannot carry.
               const bool Sound = !P.Error.empty() || Code == 0x80000500;
               record(Road, Message, Sound ? 1 : 2, "refused what the parse accepts");
               continue;
            }
            if (!P.Error.empty())
            {
               record(Road, Message, 2, "translated what the parse refuses: " + P.Error.substr(0, 120));
               continue;
            }
            std::string Back;
            try
            {
               Back = VXJxmlToHl7(State, COLstring(std::string_view(Xml)));
            }
            catch (const COLerror& Error)
            {
               record(Road, Message, 2, std::string("its own XML refused: ") + Error.description().c_str());
               continue;
            }
            // Values are compared; the text is counted, as the tree writers do not keep it yet
            // (numbers, empty repetitions and the message's delimiters).
            if (segmentsOf(Back) == segmentsOf(Message.Text))
               ++ByRoad[Road].SameText;
            record(Road, Message, valuesOf(Back) == valuesOf(Message.Text) ? 0 : 2,
                   "came back as " + Back);
         }
      }
      // The simple parse: its tree holds the values as sent.
      {
         VXMuntypedMessageTree Tree;
         std::string Outcome;
         bool Refused = false;
         try
         {
            VXPsimpleParse(*pEngine, State.parseContext(), COLstring(std::string_view(Message.Text)),
                           Tree);
         }
         catch (const COLerror&)
         {
            Refused = true;
         }
         if (!Refused)
         {
            std::string TreeValues;
            for (unsigned g = 0; g < Tree.countOfSubNode(); ++g)
            {
               const VXMuntypedMessageTree& Segment = Tree.constNode(g, 0);
               // Sub-node 0 is the segment's name; the header's next two its delimiters.
               const unsigned First = g == 0 ? 3 : 1;
               for (unsigned f = First; f < Segment.countOfSubNode(); ++f)
                  for (unsigned r = 0; r < Segment.constNode(f, 0).countOfRepeat(); ++r)
                     leafValuesOf(Segment.constNode(f, r), TreeValues);
            }
            const std::string Sent = leafValuesOf(*S);
            size_t Same = 0;
            while (Same < Sent.size() && Same < TreeValues.size() && Sent[Same] == TreeValues[Same])
               ++Same;
            Same = Sent.rfind('\n', Same) == std::string::npos ? 0 : Sent.rfind('\n', Same) + 1;
            Outcome = TreeValues == Sent ? ""
                                         : "tree holds '" + TreeValues.substr(Same, 40) +
                                               "' where the message holds '" +
                                               Sent.substr(Same, 40) + "'";
         }
         record("simple parse", Message, Refused ? 1 : Outcome.empty() ? 0 : 2, Outcome);
      }

      // One answer for one message under the three parser versions.
      if ((Accepted[0] != Accepted[1] || Accepted[1] != Accepted[2]) &&
          !knownOpen("versions", Message.Name))
      {
         Findings.push_back("[" + Message.Name + "]: parser versions disagree (" +
                            std::to_string(Accepted[0]) + std::to_string(Accepted[1]) +
                            std::to_string(Accepted[2]) + ")");
      }
   }
   pEngine->config().setParserVersion(2);
   pEngine->config().setXmlEncoder("STANDARD VER 2");

   std::string Report;
   for (const auto& [Road, F] : ByRoad)
      Report += Road + ": " + std::to_string(F.Messages) + " messages, " +
                std::to_string(F.Identical) + " identical, " + std::to_string(F.Refused) +
                " refused, " + std::to_string(F.Findings) + " findings, " +
                std::to_string(F.KnownOpen) + " known open" +
                (Road.compare(0, 5, "tree ") == 0
                     ? ", " + std::to_string(F.SameText) + " with the very text sent"
                     : std::string()) +
                "\n";
   std::printf("%s", Report.c_str());
   for (const std::string& Finding : Findings)
      ADD_FAILURE() << Finding;
}
} // namespace

namespace
{
const std::string Adt = "MSH|^~\\&|SND|FAC|RCV|RFAC|20240101120000||ADT^A01^ADT_A01|C1|P|2.5.1\r"
                        "EVN|A01|20240101120000\r";
const std::string Oru = "MSH|^~\\&|SND|FAC|RCV|RFAC|20240101120000||ORU^R01^ORU_R01|C2|P|2.5.1\r"
                        "PID|1||123^^^H^MR||Doe^John\r";
} // namespace

// One message, one answer: under every parser version the same cell or the same refusal, and
// every tree encoding refuses what the parse refuses; the error says what failed.
TEST_F(VXJsenderMessages, OneMessageOneAnswer)
{
   const struct
   {
      std::string Message;
      const char* Sex;       // PID-8 as the Patient table holds it; null: refused
      const char* ErrorText; // a part of the refusal's text
      const char* GrammarSegmentName; // of the refusal, when it names one under every version
   } Cases[] = {
       // A field of one value sent with sub-components gives its first value.
       {Adt + "PID|1||123^^^H^MR||Doe^John||19700101|M&F\rPV1|1|I\r", "M", nullptr, nullptr},
       // Escape sequences the parse refuses.
       {Oru + "OBR|1||F1|GLU\rOBX|1|ST|GLU||a\\Z1234\\b c\\X00\\d||||||F\r", nullptr,
        "unrecognized escape sequence", nullptr},
       {Oru + "OBR|1||F1|GLU\rOBX|1|ST|GLU||a\\\\b||||||F\r", nullptr, "empty escape sequence",
        nullptr},
       {Oru + "OBR|1||F1|GLU\rOBX|1|ST|GLU||\\X4\\||||||F\r", nullptr, "escape sequence", nullptr},
       // A required segment or group missing; a field repeated past its grammar.
       {"MSH|^~\\&|SND|FAC|RCV|RFAC|20240101120000||ADT^A01^ADT_A01|C4|P|2.5.1\r"
        "PID|1||123^^^H^MR||Doe^John||19700101|M\rPV1|1|I\r",
        nullptr, "EVN", nullptr},
       {Oru, nullptr, "ORDER_OBSERVATION", "OBR"},
       {Adt + "PID|1||123^^^H^MR||Doe^John||19700101|M~F\rPV1|1|I\r", nullptr,
        "Maximum field repeats", "PID"},
       // A required field is read from its first repetition; one of empty components is empty.
       {Adt + "PID|1||123^^^H^MR||~Doe^John||19700101|M\rPV1|1|I\r", nullptr,
        "Required field 5 'PatientName' has an empty first repetition", "PID"},
       {Adt + "PID|1||^^^^~123||Doe^John||19700101|M\rPV1|1|I\r", nullptr,
        "Required field 3 'PatientIdentifierList' has an empty first repetition", "PID"},
   };
   VXJparseState State(*pEngine);
   for (const auto& Case : Cases)
      for (unsigned Version : {0u, 1u, 2u})
      {
         SCOPED_TRACE("version " + std::to_string(Version) + ": " + Case.Message);
         pEngine->config().setParserVersion(Version);
         COLref<VXMtableInternal> pTable(new VXMtableInternal);
         uint64_t MessageIndex = 0;
         std::string Text;
         try
         {
            VXJparseMessage(State, COLstring(std::string_view(Case.Message)), MessageIndex,
                            *pTable);
         }
         catch (const LEGerror& Error)
         {
            Text = Error.description().c_str();
            LEGerror& Held = const_cast<LEGerror&>(Error);
            if (Case.GrammarSegmentName && Version > 0)
            {
               ASSERT_TRUE(Held.hasParameter("GrammarSegmentName"));
               EXPECT_STREQ(Case.GrammarSegmentName, Held.parameter("GrammarSegmentName").c_str());
            }
            if (Held.code() == 0x80002008)
               EXPECT_TRUE(Held.hasParameter("GrammarSegmentName"))
                   << "the header lists it for 0x80002008";
         }
         if (Case.Sex)
         {
            ASSERT_EQ("", Text);
            const std::string Dump = dump(*pTable);
            EXPECT_NE(std::string::npos, Dump.find(std::string("Sex = '") + Case.Sex + "'"))
                << Dump;
         }
         else
         {
            EXPECT_NE(std::string::npos, Text.find(Case.ErrorText)) << Text;
            EXPECT_EQ(std::string::npos, Text.find("Missing required field 5")) << Text;
         }
         for (const char* Encoding : TreeEncodings)
         {
            pEngine->config().setXmlEncoder(Encoding);
            bool Translated = true;
            try
            {
               VXJhl7ToXml(State, COLstring(std::string_view(Case.Message)), MessageIndex);
            }
            catch (const COLerror&)
            {
               Translated = false;
            }
            if (!Case.Sex)
               EXPECT_FALSE(Translated) << Encoding << " translates what the parse refuses";
         }
      }
   pEngine->config().setParserVersion(2);
   pEngine->config().setXmlEncoder("STANDARD VER 2");
}

// The HL7 null in fields of every column type is the explicit null under every parser version;
// the table XML writes it and reads it back, and generation writes it as sent.
TEST_F(VXJsenderMessages, TheHl7NullIsOneCellUnderEveryVersion)
{
   const std::string Message = Adt + "PID|\"\"||123^^^H^MR||Doe^John|\"\"|\"\"|\"\"\rPV1|1|I\r";
   VXJparseState State(*pEngine);
   for (unsigned Version : {0u, 1u, 2u})
   {
      SCOPED_TRACE("version " + std::to_string(Version));
      pEngine->config().setParserVersion(Version);
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t MessageIndex = 0;
      VXJparseMessage(State, COLstring(std::string_view(Message)), MessageIndex, *pTable);
      VXMtableInternal& Patient = *pTable->subTable(0, 3);
      ASSERT_EQ(std::string("Patient"), Patient.tableDefinition()->tableName().c_str());
      ASSERT_EQ(VXMintegerType, Patient.columnType(0));
      EXPECT_EQ(1u, Patient.state(0, 0)) << "SetId";
      for (const char* Column : {"DateOfBirth", "Sex"})
         EXPECT_EQ(1u, Patient.state(Patient.tableDefinition()->columnIndexFromName(Column), 0))
             << Column;

      uint64_t Index = 0;
      const std::string Xml = VXJhl7ToTableXml(State, COLstring(std::string_view(Message)), Index);
      COLref<VXMtableInternal> pBack(new VXMtableInternal);
      VXMxmlTableParser().parse(COLstring(std::string_view(Xml)), pEngine, Index, pBack.get());
      EXPECT_EQ(dump(*pTable), dump(*pBack));
      EXPECT_EQ(1u, pBack->subTable(0, 3)->state(0, 0));

      const std::string Generated =
          VXPgenerateMessage(State.parseContext(), unsigned(MessageIndex), *pTable);
      EXPECT_NE(std::string::npos, Generated.find("PID|\"\"|")) << Generated;
   }
   pEngine->config().setParserVersion(2);
}

// Blanks at the end of the last value are the value's under every parser version, with or
// without the segment terminator after them; blanks and line ends that frame the message are not.
TEST_F(VXJsenderMessages, TrailingBlanksOfTheLastValueStay)
{
   const std::string Message = Oru + "OBR|1||F1|GLU\rOBX|1|ST|GLU||v||||||F\rNTE|1||x   ";
   VXJparseState State(*pEngine);
   for (const char* Frame : {"", "\r", "\r\n", "\r\n \t\r\n"})
      for (unsigned Version : {0u, 1u, 2u})
      {
         SCOPED_TRACE("version " + std::to_string(Version) + ", frame '" + Frame + "'");
         pEngine->config().setParserVersion(Version);
         COLref<VXMtableInternal> pTable(new VXMtableInternal);
         uint64_t MessageIndex = 0;
         VXJparseMessage(State, COLstring(std::string_view(Message + Frame)), MessageIndex,
                         *pTable);
         const std::string Dump = dump(*pTable);
         EXPECT_NE(std::string::npos, Dump.find("Comment = 'x   '")) << Dump;
      }
   pEngine->config().setParserVersion(2);
}

// Empty repetitions after the last one sent make no row under any parser version, and the
// message generated from the table parses to the same table; empty repetitions between two
// sent keep their place.
TEST_F(VXJsenderMessages, TrailingEmptyRepetitionsMakeNoRow)
{
   const struct
   {
      const char* PatientIdentifiers; // PID-3
      uint64_t Rows;                  // of the PatientIdentifier table
   } Cases[] = {{"123^^^H^MR~", 1}, {"123^^^H^MR~^^^&~", 1}, {"123^^^H^MR~~456", 3},
                {"123^^^H^MR~\"\"", 2}};
   VXJparseState State(*pEngine);
   for (const auto& Case : Cases)
      for (unsigned Version : {0u, 1u, 2u})
      {
         SCOPED_TRACE("version " + std::to_string(Version) + ": " + Case.PatientIdentifiers);
         pEngine->config().setParserVersion(Version);
         const std::string Message = Adt + "PID|1||" + Case.PatientIdentifiers +
                                     "||Doe^John||19700101|M\rPV1|1|I\r";
         COLref<VXMtableInternal> pTable(new VXMtableInternal);
         uint64_t MessageIndex = 0;
         VXJparseMessage(State, COLstring(std::string_view(Message)), MessageIndex, *pTable);
         VXMtableInternal& Identifiers = *pTable->subTable(0, 4);
         ASSERT_EQ(std::string("PatientIdentifier"),
                   Identifiers.tableDefinition()->tableName().c_str());
         EXPECT_EQ(Case.Rows, Identifiers.countOfRow());
         const std::string Generated =
             VXPgenerateMessage(State.parseContext(), unsigned(MessageIndex), *pTable);
         Parsed Again = parse(State, Generated);
         ASSERT_EQ("", Again.Error);
         EXPECT_EQ(dump(*pTable), dump(*Again.pTable)) << Generated;
      }
   pEngine->config().setParserVersion(2);
}
