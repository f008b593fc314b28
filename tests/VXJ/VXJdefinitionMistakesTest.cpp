// A generator of the mistakes a person makes writing a definition file by hand, over the sample
// definition (cut to the messages of the sample messages and what they use, as the library saves
// it). For each kind of element and attribute in the file (its place: the element's name below
// its parent's and grandparent's) it makes, at the first element of that kind:
//   - the element's name misspelt and mis-cased (start and end tag alike);
//   - the attribute's name misspelt and mis-cased;
//   - a number emptied and given a non-number, and an index pointed at nothing;
//   - a flag emptied, mis-cased and given another word;
//   - a name of a kind or of something the file holds (data types, grammar kinds, mask items,
//     references to composites, tables, map sets, messages, configurations) emptied, mis-cased
//     and pointed at nothing.
// Free text (descriptions, names that define something, scripts, expressions) is the person's
// to choose and is left alone; so are the segment names of identifiers and the header segment,
// which the library's own edits may leave naming nothing and which the roads that use them
// report.
// Each mistaken file is either refused at load, with a text that names the element, attribute or
// value and a line where it stands (its own, or an enclosing element's) and no failed contract,
// or it loads into the same definition (it saves the same) or one that parses the sample
// messages alike. A map item's node_index past what its segment has (within the bounds a file
// may hold) is one the library's own edits leave too, so files saved so load and parse as if
// the item mapped nothing: its column is empty, as for a message that lacks the node. The
// figures are printed; a case that loads changed, or is refused without saying where, fails the
// test.
#include "../../src/ANT/ANTload.h"
#include "../../src/ANT/VXMvmdFile.h"
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLref.h"
#include "../../src/VXJ/VXJhl7.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../ANT/ANTtestSupport.h"
#include "../VXP/VXPtestSupport.h"
#include "VXJtestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
const std::string SamplePath = std::string(VXM_SOURCE_DIR) + "/examples/hl7v2-sample.vmd";
const std::string SampleMessagesPath =
    std::string(VXM_SOURCE_DIR) + "/examples/sample-messages.hl7";

// The sample's messages, each segment ended by CR; the batch envelope's lines are left out.
std::vector<std::string> sampleMessages()
{
   std::vector<std::string> Messages;
   std::istringstream In(VXJreadFile(SampleMessagesPath));
   std::string Line;
   while (std::getline(In, Line))
   {
      if (!Line.empty() && Line.back() == '\r')
         Line.pop_back();
      const std::string Name = Line.substr(0, 4);
      if (Line.empty() || Name == "FHS|" || Name == "BHS|" || Name == "BTS|" || Name == "FTS|")
         continue;
      if (Name == "MSH|" || Messages.empty())
         Messages.emplace_back();
      Messages.back() += Line + "\r";
   }
   return Messages;
}

// The message definition names the sample messages identify.
std::set<std::string> messagesOfTheSampleMessages(VXMengineInternal& Engine,
                                                  const std::vector<std::string>& Messages)
{
   std::set<std::string> Names;
   VXJparseState State(Engine);
   for (const std::string& Text : Messages)
   {
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t Index = 0;
      VXJparseMessage(State, COLstring(std::string_view(Text)), Index, *pTable);
      Names.insert(Engine.message(static_cast<unsigned>(Index))->name().c_str());
   }
   return Names;
}

// Removes, from the last down, every item Remove will let go (those in use are refused).
template <class RemoveFunction> void removeUnused(unsigned Count, RemoveFunction Remove)
{
   for (unsigned Index = Count; Index-- > 0;)
   {
      try
      {
         Remove(Index);
      }
      catch (const COLerror&)
      {
      }
   }
}

// The sample as the library saves it once cut to what the sample messages use.
std::string cutSample(const std::vector<std::string>& Messages)
{
   VXMengineInternal Engine;
   VXMvmdFileLoad(Engine, SamplePath.c_str());
   const std::set<std::string> Keep = messagesOfTheSampleMessages(Engine, Messages);
   for (unsigned Index = Engine.countOfMessage(); Index-- > 0;)
      if (Keep.count(Engine.message(Index)->name().c_str()) == 0)
         Engine.removeMessage(Index);
   removeUnused(Engine.countOfTable(), [&](unsigned Index) { Engine.removeTable(Index); });
   removeUnused(Engine.countOfSegment(), [&](unsigned Index) { Engine.removeSegment(Index); });
   return ANTsaveText(Engine);
}

// One element of the file as the writer lays it out: where its names and value stand.
struct Node
{
   std::string Name;
   size_t StartName = 0, EndName = std::string::npos; // offsets of the names in the tags
   std::string AttributeName, AttributeValue;
   size_t AttributeNameAt = std::string::npos, AttributeValueAt = std::string::npos;
   bool IsProperty = false, IsCdata = false;
   std::string Value;
   size_t ValueAt = std::string::npos;
   unsigned Line = 0, EndLine = 0;
   int Parent = -1;
   unsigned Depth = 0;
};

class DocumentScanner
{
public:
   explicit DocumentScanner(const std::string& Text) : Text(Text) {}

   std::vector<Node> scan()
   {
      std::vector<Node> Nodes;
      std::vector<int> Open;
      while ((At = Text.find('<', At)) != std::string::npos)
      {
         if (Text.compare(At, 2, "</") == 0)
         {
            Node& Closed = Nodes[size_t(Open.back())];
            Closed.EndName = At + 2;
            Closed.EndLine = lineAt(At);
            Open.pop_back();
            At = Text.find('>', At) + 1;
            continue;
         }
         Node N;
         N.Line = lineAt(At);
         N.Parent = Open.empty() ? -1 : Open.back();
         N.Depth = unsigned(Open.size());
         N.StartName = At + 1;
         size_t p = N.StartName;
         while (Text[p] != ' ' && Text[p] != '>')
            ++p;
         N.Name = Text.substr(N.StartName, p - N.StartName);
         if (Text[p] == ' ')
         {
            N.AttributeNameAt = p + 1;
            const size_t Equals = Text.find('=', p);
            N.AttributeName = Text.substr(p + 1, Equals - p - 1);
            N.AttributeValueAt = Equals + 2;
            const size_t Quote = Text.find('"', N.AttributeValueAt);
            N.AttributeValue = Text.substr(N.AttributeValueAt, Quote - N.AttributeValueAt);
            p = Quote + 1;
         }
         p += 1; // '>'
         const std::string EndTag = "</" + N.Name + ">";
         if (Text[p] == '\n')
         {
            Nodes.push_back(N);
            Open.push_back(int(Nodes.size() - 1));
            At = p;
            continue;
         }
         N.IsProperty = true;
         N.IsCdata = Text.compare(p, 9, "<![CDATA[") == 0;
         const size_t End = N.IsCdata ? Text.find("]]>" + EndTag, p) + 3 : Text.find(EndTag, p);
         N.ValueAt = p;
         N.Value = Text.substr(p, End - p);
         N.EndName = End + 2;
         N.EndLine = lineAt(End);
         Nodes.push_back(N);
         At = End + EndTag.size();
      }
      return Nodes;
   }

private:
   unsigned lineAt(size_t Offset)
   {
      while (LineCountedTo < Offset)
         LineNumber += Text[LineCountedTo++] == '\n';
      return LineNumber;
   }

   const std::string& Text;
   size_t At = 0;
   size_t LineCountedTo = 0;
   unsigned LineNumber = 1;
};

// "grandparent/parent/name": the kind of an element.
std::string placeOf(const std::vector<Node>& Nodes, const Node& N)
{
   std::string Place = N.Name;
   int Parent = N.Parent;
   for (int Level = 0; Level < 2 && Parent >= 0; ++Level, Parent = Nodes[size_t(Parent)].Parent)
      Place = Nodes[size_t(Parent)].Name + "/" + Place;
   return Place;
}

// Numbers that index something else (pointed at nothing by 99999); other numbers are amounts.
const std::set<std::string> Indexes = {
    "current_config",       "incoming_config",      "outgoing_config",      "segment_ref",
    "grammar_root_ref",     "grammar_field_index",  "required_field_index", "dep_field_index",
    "node_index",           "repeat_index",         "escape_position",      "sep_char_position",
    "repeat_char_position", "header_fields_to_skip"};
// Names of a kind or of something the file holds.
const std::set<std::string> NamedKinds = {"type",          "data_type",    "mask",
                                          "composite_ref", "datetime_ref", "table_ref",
                                          "mapset_ref",    "ack_message",  "xml_translation_type"};
// Attributes that name something the file holds elsewhere: "grandparent/parent/name@attribute".
const std::set<std::string> AttributeReferences = {
    "engine/config/match@msg",  "engine/config/table@name",        "engine/config/message@name",
    "config/table/column@name", "config/app_settings/config@name", "table/column/config@name"};

struct Mistake
{
   std::string What;            // for the report
   std::string Text;            // the mistaken file
   std::set<std::string> Names; // what its refusal may name (quoted or not)
   std::set<unsigned> Lines;    // where its refusal may say it stands
   // When not empty: the mistake loads, and the sample messages parse as they do with this
   // file, the original with the mistaken map item's node_address emptied.
   std::string Unmapped;
};

std::string misspelt(const std::string& Name)
{
   std::string Wrong = Name;
   if (Wrong.size() > 2 && Wrong[1] != Wrong[2])
      std::swap(Wrong[1], Wrong[2]);
   else
      Wrong += "x";
   return Wrong;
}

std::string misCased(const std::string& Name)
{
   std::string Wrong = Name;
   Wrong[0] = char(std::isupper(static_cast<unsigned char>(Wrong[0]))
                       ? std::tolower(static_cast<unsigned char>(Wrong[0]))
                       : std::toupper(static_cast<unsigned char>(Wrong[0])));
   return Wrong;
}

class MistakeMaker
{
public:
   MistakeMaker(const std::string& Text, const std::vector<Node>& Nodes) : Text(Text), Nodes(Nodes)
   {
   }

   std::vector<Mistake> make()
   {
      std::vector<Mistake> Mistakes;
      std::set<std::string> Seen;
      bool MapItemPastItsSegment = false;
      for (const Node& N : Nodes)
      {
         // The first map item's first index, past the fields of any segment but within the
         // bounds of the file.
         if (N.Name == "node_index" && !MapItemPastItsSegment && within(N, "mapset"))
         {
            MapItemPastItsSegment = true;
            Mistakes.push_back(replaced(N, "node_index of a mapset = `9999'", N.ValueAt,
                                        N.Value.size(), "9999", {"`9999'", N.Name}));
            Mistakes.back().Unmapped = emptied(Nodes[size_t(Nodes[size_t(N.Parent)].Parent)]);
         }
         // The root's name and attribute are what detection reads: tested there.
         if (N.Parent < 0 || !Seen.insert(placeOf(Nodes, N)).second)
            continue;
         const std::string Place = placeOf(Nodes, N);
         for (const std::string& Name : {misspelt(N.Name), misCased(N.Name)})
            Mistakes.push_back(withName(N, Place, Name));
         if (!N.AttributeName.empty())
         {
            for (const std::string& Name : {misspelt(N.AttributeName), misCased(N.AttributeName)})
               Mistakes.push_back(replaced(N, "attribute " + Name + " of " + Place,
                                           N.AttributeNameAt, N.AttributeName.size(), Name,
                                           {N.AttributeName, Name, N.Name}));
            const std::string Key = Place + "@" + N.AttributeName;
            std::vector<std::string> Values;
            if (AttributeReferences.count(Key) != 0)
               Values = {"", misCased(N.AttributeValue), "Nothing"};
            else if (N.AttributeName == "id" && N.Name == "segment")
               Values = {"", "2x", "99999"};
            for (const std::string& Value : Values)
               Mistakes.push_back(replaced(N, Place + "@" + N.AttributeName + " = `" + Value + "'",
                                           N.AttributeValueAt, N.AttributeValue.size(), Value,
                                           {"`" + Value + "'", N.AttributeName}));
         }
         if (N.IsProperty && !N.IsCdata)
            for (const std::string& Value : valuesFor(N))
               Mistakes.push_back(replaced(N, Place + " = `" + Value + "'", N.ValueAt,
                                           N.Value.size(), Value, {"`" + Value + "'", N.Name}));
      }
      return Mistakes;
   }

private:
   std::vector<std::string> valuesFor(const Node& N) const
   {
      static const std::regex Number("-?[0-9]+");
      if (std::regex_match(N.Value, Number))
      {
         if (Indexes.count(N.Name) != 0)
            return {"", "2x", "99999"};
         return {"", "2x"};
      }
      if (N.Value == "True" || N.Value == "False")
         return {"", "true", "yes"};
      if (NamedKinds.count(N.Name) != 0 && !N.Value.empty())
         return {"", misCased(N.Value), "Nothing"};
      return {};
   }

   // The original with the element's content removed, as the writer writes it empty: its start
   // tag's line, then its end tag's.
   std::string emptied(const Node& Element) const
   {
      const size_t ContentAt = Text.find('>', Element.StartName) + 2;
      const size_t EndLineAt = Text.rfind('\n', Element.EndName - 2) + 1;
      return Text.substr(0, ContentAt) + Text.substr(EndLineAt);
   }

   bool within(const Node& N, const std::string& Name) const
   {
      for (int Parent = N.Parent; Parent >= 0; Parent = Nodes[size_t(Parent)].Parent)
         if (Nodes[size_t(Parent)].Name == Name)
            return true;
      return false;
   }

   // The lines a refusal of a mistake in N may name: N's own and its enclosing elements' below
   // the configuration or the global part.
   std::set<unsigned> linesOf(const Node& N) const
   {
      std::set<unsigned> Lines;
      for (unsigned Line = N.Line; Line <= std::max(N.Line, N.EndLine); ++Line)
         Lines.insert(Line);
      for (int Parent = N.Parent; Parent >= 0; Parent = Nodes[size_t(Parent)].Parent)
         if (Nodes[size_t(Parent)].Depth >= 2)
            Lines.insert(Nodes[size_t(Parent)].Line);
      return Lines;
   }

   Mistake withName(const Node& N, const std::string& Place, const std::string& Name) const
   {
      std::string Mistaken = Text;
      // The end tag first: the start tag's offset stays as it was.
      Mistaken.replace(N.EndName, N.Name.size(), Name);
      Mistaken.replace(N.StartName, N.Name.size(), Name);
      return Mistake{"element " + Place + " named " + Name, Mistaken, {N.Name, Name}, linesOf(N)};
   }

   Mistake replaced(const Node& N, const std::string& What, size_t At, size_t Size,
                    const std::string& By, const std::set<std::string>& Names) const
   {
      std::string Mistaken = Text;
      Mistaken.replace(At, Size, By);
      return Mistake{What, Mistaken, Names, linesOf(N)};
   }

   const std::string& Text;
   const std::vector<Node>& Nodes;
};

// What parsing each sample message gives: the identified message and its tables, or the error's
// code and text (Refused tells which).
struct Outcome
{
   bool Refused = false;
   std::string Text;
   bool operator==(const Outcome& Other) const
   {
      return Refused == Other.Refused && Text == Other.Text;
   }
};

std::vector<Outcome> outcomes(VXMengineInternal& Engine, const std::vector<std::string>& Messages)
{
   std::vector<Outcome> Outcomes;
   VXJparseState State(Engine);
   for (const std::string& Text : Messages)
   {
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t Index = 0;
      Outcome& Result = Outcomes.emplace_back();
      try
      {
         VXJparseMessage(State, COLstring(std::string_view(Text)), Index, *pTable);
         Result.Text = Engine.message(static_cast<unsigned>(Index))->name().c_str();
         Result.Text += VXMdumpText([&](COLostream& Stream) { Stream << *pTable; }).c_str();
      }
      catch (const COLerror& Error)
      {
         Result.Refused = true;
         Result.Text = std::to_string(Error.code()) + " " + Error.description().c_str();
      }
   }
   return Outcomes;
}

// Whether a refusal names the mistake and where it stands, and is no failed contract.
bool namesTheMistake(const std::string& Description, const Mistake& Case)
{
   if (Description.find("precondition") != std::string::npos ||
       Description.find("postcondition") != std::string::npos)
      return false;
   bool NamesIt = false;
   for (const std::string& Name : Case.Names)
      NamesIt = NamesIt || Description.find(Name) != std::string::npos;
   bool Located = false;
   static const std::regex LineNumber("line ([0-9]+)");
   for (std::sregex_iterator It(Description.begin(), Description.end(), LineNumber), End; It != End;
        ++It)
      Located = Located || Case.Lines.count(unsigned(std::stoul((*It)[1]))) != 0;
   return NamesIt && Located;
}

// The sample messages parse as with the map item emptied, and one at least otherwise than with
// the original: the item is met.
bool parsesAsUnmapped(const Mistake& Case, const std::vector<std::string>& Messages,
                      const std::vector<Outcome>& Got, const std::vector<Outcome>& Original)
{
   VXMengineInternal Unmapped;
   ANTloadText(Unmapped, Case.Unmapped);
   return Got == outcomes(Unmapped, Messages) && !(Got == Original);
}

struct Figures
{
   unsigned Cases = 0, Refused = 0, Same = 0, Changed = 0, Unclear = 0;
};

class VXJdefinitionMistakes : public ::testing::TestWithParam<unsigned>
{
protected:
   static void SetUpTestSuite()
   {
      try
      {
         setUp();
      }
      catch (const COLerror& Error)
      {
         FAIL() << Error.description().c_str();
      }
   }
   static void setUp()
   {
      Messages = new std::vector<std::string>(sampleMessages());
      Original = new std::string(cutSample(*Messages));
      VXMengineInternal Engine;
      ANTloadText(Engine, *Original);
      ASSERT_EQ(*Original, ANTsaveText(Engine)) << "the cut sample loads and saves the same";
      Expected = new std::vector<Outcome>(outcomes(Engine, *Messages));
      const std::vector<Node> Nodes = DocumentScanner(*Original).scan();
      Mistakes = new std::vector<Mistake>(MistakeMaker(*Original, Nodes).make());
   }
   static void TearDownTestSuite()
   {
      delete Messages;
      delete Original;
      delete Expected;
      delete Mistakes;
   }

   static std::vector<std::string>* Messages;
   static std::string* Original;
   static std::vector<Outcome>* Expected;
   static std::vector<Mistake>* Mistakes;
};
std::vector<std::string>* VXJdefinitionMistakes::Messages = nullptr;
std::string* VXJdefinitionMistakes::Original = nullptr;
std::vector<Outcome>* VXJdefinitionMistakes::Expected = nullptr;
std::vector<Mistake>* VXJdefinitionMistakes::Mistakes = nullptr;

// The cases are dealt out over this many tests, so that the test shards share them.
const unsigned Parts = 12;

TEST_P(VXJdefinitionMistakes, EachMistakeIsRefusedClearlyOrChangesNothing)
{
   // A failed set-up leaves no cases; every part then fails rather than reading through null.
   if (Mistakes == nullptr || Expected == nullptr || Messages == nullptr || Original == nullptr)
      GTEST_FAIL() << "the suite's set-up failed: no mistakes were made";
   Figures Count;
   for (size_t Index = GetParam(); Index < Mistakes->size(); Index += Parts)
   {
      const Mistake& Case = (*Mistakes)[Index];
      ++Count.Cases;
      VXMengineInternal Engine;
      try
      {
         ANTloadText(Engine, Case.Text);
      }
      catch (const COLerror& Error)
      {
         const std::string Description = Error.description().c_str();
         if (namesTheMistake(Description, Case))
            ++Count.Refused;
         else
         {
            ++Count.Unclear;
            ADD_FAILURE() << Case.What
                          << ": refused without naming it and its line: " << Description;
         }
         continue;
      }
      if (!Case.Unmapped.empty())
      {
         if (parsesAsUnmapped(Case, *Messages, outcomes(Engine, *Messages), *Expected))
            ++Count.Same;
         else
         {
            ++Count.Changed;
            ADD_FAILURE() << Case.What << ": loads, and the sample messages parse otherwise "
                          << "than with the map item emptied, or as if it were not there";
         }
         continue;
      }
      if (ANTsaveText(Engine) == *Original || outcomes(Engine, *Messages) == *Expected)
      {
         ++Count.Same;
         std::cout << "the same: " << Case.What << "\n";
      }
      else
      {
         ++Count.Changed;
         ADD_FAILURE() << Case.What << ": loads, and parses the sample messages differently";
      }
   }
   std::cout << "definition mistakes, part " << GetParam() + 1 << " of " << Parts << ": "
             << Count.Cases << " cases, " << Count.Refused << " refused clearly, " << Count.Same
             << " the same, " << Count.Changed << " changed, " << Count.Unclear
             << " refused unclearly\n";
   EXPECT_EQ(0u, Count.Changed);
   EXPECT_EQ(0u, Count.Unclear);
}

INSTANTIATE_TEST_SUITE_P(Parts, VXJdefinitionMistakes, ::testing::Range(0u, Parts));
} // namespace
