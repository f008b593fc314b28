// What the library writes as XML, its readers read back: over generated message definitions
// (groups nested to a random depth, each repeating or not, with a result table in the innermost
// group) and generated messages (repeats of the groups and of OBX, values of random length, some
// with characters that XML escapes), every encoding either writes a document that its reader
// takes back - the message sent, and a document that writes again to the same document - or
// refuses to write it with the error that names the readers' limit or the segment it cannot
// carry. The limits are lowered for the run, so that small
// documents meet them; the writers and readers see the same lowered limits.
//
// VXM_XML_WRITER_CASES sets the number of generated cases (a longer run by hand).
#include "../../src/COL/COLref.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXJ/VXJtranslate.h"
#include "../../src/VXJ/VXJxmlToHl7.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXMX/VXMxmlLimits.h"
#include "../VXP/VXPdefinitionSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
std::string text(const COLstring& Text)
{
   return std::string(Text.c_str(), Text.size());
}

// The error's own text: "PlainError" of a diagnostic report, else its description.
std::string plainError(const COLerror& Error)
{
   if (const LEGerror* pReported = dynamic_cast<const LEGerror*>(&Error))
      if (pReported->hasParameter("PlainError"))
         return text(const_cast<LEGerror*>(pReported)->parameter("PlainError"));
   return text(Error.description());
}

// The shape of one generated definition and message.
struct Shape
{
   std::vector<bool> Repeating; // one entry per group, outermost first
   unsigned GroupRepeats = 1;   // how often the outermost group stands in the message
   unsigned Results = 1;        // OBX segments in each innermost group
   unsigned ValueLength = 0;    // the most bytes of an OBX value
   uint32_t DocumentSize = VXMmaximumXmlDocumentSize;
   unsigned Depth = VXMmaximumXmlDepth;
};

// The test definition with the message DEEP: MSH PID G1 { G2 { ... Gn { {OBX} [NTE] } } }, the
// groups repeating as the shape says, and result tables that follow the groups down to a table
// of OBX values.
class DeepDefinition : public VXPtestDefinition
{
public:
   explicit DeepDefinition(const Shape& S)
   {
      VXMmessageDefinitionInternal* pDeep = message("DEEP");
      VXMmessageGrammar& Root = pDeep->messageGrammar();
      Root.insertSegmentNode(MSH, npos);
      Root.insertSegmentNode(PID, npos);
      VXMtableGrammarInternal& TableRoot = pDeep->tableGrammar();
      TableRoot.setMessageGrammar(&Root);
      VXMtableDefinitionInternal* pHeader = table("DeepHeader", {{"ControlId", VXMstringType}});
      map(pHeader, 0, {{9, 0}});
      tableNode(TableRoot, pHeader, Root.subGrammar(0));

      VXMmessageGrammar* pGroup = &Root;
      VXMtableGrammarInternal* pTableGroup = &TableRoot;
      for (size_t Level = 0; Level < S.Repeating.size(); ++Level)
      {
         const std::string Name = "G" + std::to_string(Level + 1);
         pGroup = pGroup->insertGroup(Name.c_str(), npos);
         pGroup->setIsOptional(true);
         pGroup->setIsRepeating(S.Repeating[Level]);
         pTableGroup = groupNode(*pTableGroup, ("T" + Name).c_str(), pGroup);
      }
      VXMmessageGrammar* pResult = pGroup->insertSegmentNode(OBX, npos);
      pResult->setIsRepeating(true);
      pGroup->insertSegmentNode(NTE, npos)->setIsOptional(true);
      VXMtableDefinitionInternal* pValues =
          table("DeepValue", {{"SetId", VXMintegerType}, {"Value", VXMstringType}});
      map(pValues, 0, {{0, 0}});
      map(pValues, 1, {{4, 0}});
      tableNode(*pTableGroup, pValues, pResult);
   }
};

// Letters, digits, spaces and now and then a character that XML writes as a reference.
std::string value(std::mt19937& Random, unsigned MaximumLength)
{
   static const char Characters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789  <>\"'";
   const unsigned Length = MaximumLength == 0 ? 0 : Random() % (MaximumLength + 1);
   std::string Value;
   for (unsigned i = 0; i < Length; ++i)
      Value += Characters[Random() % (sizeof Characters - 1)];
   return Value;
}

std::string message(const Shape& S, std::mt19937& Random)
{
   std::string Text = "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||DEEP|C1|P|2.3\rPID|1|P1\r";
   const unsigned Repeats = S.Repeating.empty() ? 1 : S.GroupRepeats;
   for (unsigned g = 0; g < Repeats; ++g)
   {
      for (unsigned r = 1; r <= S.Results; ++r)
         Text += "OBX|" + std::to_string(r) + "|ST|C^Code||" + value(Random, S.ValueLength) + "\r";
      if (Random() % 2 == 0)
         Text += "NTE|1||" + value(Random, S.ValueLength) + "\r";
   }
   return Text;
}

// The encodings, each with the reader that reads it back.
const struct Encoding
{
   const char* Name;
   bool Validate;
   bool WritesAgain; // the message read back writes the same document again
} Encodings[] = {
    {"EXPANDED", false, true},
    {"STANDARD", false, true},
    {"STANDARD VER 2", false, true},
    {"Full Tree Validation", false, true},
    {"Full Tree Validation", true, true},
    // Read into a result table and generated from it: only the mapped values come back.
    {"TABLE - Long Tags", false, false},
    {"TABLE - Short Tags", false, false},
};

// The message with the empty fields at the end of each segment left out, as the writer leaves
// them out.
std::string withoutTrailingFields(const std::string& Message)
{
   std::string Text;
   for (const char Byte : Message)
   {
      if (Byte == '\r')
         while (!Text.empty() && Text.back() == '|')
            Text.pop_back();
      Text += Byte;
   }
   return Text;
}

struct Tally
{
   unsigned Written = 0;
   unsigned Refused = 0;
};

// Writes Message in every encoding and reads each document back; a refusal must be the
// writer's, naming the readers' limit.
void roundTrip(const Shape& S, const std::string& Message, Tally& Count, const std::string& Case)
{
   DeepDefinition Def(S);
   Def.Engine.config().setParserVersion(1);
   Def.Engine.config().setOutputTrailingSeparators(false);
   VXJparseState State(Def.Engine);
   const VXMxmlLimitsLowered Limits(S.DocumentSize, S.Depth);
   for (const Encoding& E : Encodings)
   {
      SCOPED_TRACE(Case + ", " + E.Name + (E.Validate ? " (validated)" : ""));
      Def.Engine.config().setXmlEncoder(E.Name);
      std::string Xml;
      try
      {
         uint64_t Index = 0;
         Xml = VXJhl7ToXml(State, COLstring(Message.c_str()), Index);
      }
      catch (const COLerror& Error)
      {
         const std::string Reason = plainError(Error);
         // A group that does not repeat takes one occurrence: the segments of the others are
         // passed over by the parse, and the tree encodings refuse to leave them out.
         if (Error.code() == 0x80002002u)
         {
            EXPECT_NE(std::string::npos, Reason.find(" cannot be carried by the XML encoding \"" +
                                                     std::string(E.Name) + "\""))
                << Reason;
            continue;
         }
         EXPECT_EQ(0x80000500u, Error.code()) << Reason;
         EXPECT_EQ(0u, Reason.find("The XML written ")) << Reason;
         ++Count.Refused;
         continue;
      }
      ++Count.Written;
      try
      {
         const std::string Back = VXJxmlToHl7(State, COLstring(Xml.c_str()), E.Validate);
         if (!E.WritesAgain)
            continue;
         EXPECT_EQ(withoutTrailingFields(Message), withoutTrailingFields(Back)) << Xml;
         uint64_t Index = 0;
         EXPECT_EQ(Xml, std::string(VXJhl7ToXml(State, COLstring(Back.c_str()), Index)));
      }
      catch (const COLerror& Error)
      {
         ADD_FAILURE() << "written (" << Xml.size() << " bytes) but not read back: "
                       << plainError(Error);
      }
   }
}

unsigned generatedCases()
{
   const char* Named = std::getenv("VXM_XML_WRITER_CASES");
   return Named ? static_cast<unsigned>(std::strtoul(Named, nullptr, 10)) : 12;
}
} // namespace

// The readers' own limits: a definition of 300 nested groups loads and parses, but its
// documents would be 300 to 600 levels deep in the tree encodings; a shallow one writes and
// reads back.
TEST(VXJxmlWriterReaderTest, DeepGroupsAreRefusedWhenWrittenNotWhenReadBack)
{
   std::mt19937 Random(1);
   const struct
   {
      unsigned Groups;
      unsigned Refused; // encodings that refuse to write
   } Cases[] = {{20, 0}, {300, 6}}; // all but "EXPANDED", which writes no group elements
   for (const auto& C : Cases)
   {
      Shape S;
      S.Repeating.assign(C.Groups, false);
      Tally Count;
      roundTrip(S, message(S, Random), Count, std::to_string(C.Groups) + " groups");
      EXPECT_EQ(C.Refused, Count.Refused) << C.Groups << " groups";
   }
}

// Seeded shapes under lowered limits: deep and shallow, wide and narrow, large and small.
TEST(VXJxmlWriterReaderTest, GeneratedDefinitionsReadBackWhatIsWritten)
{
   Tally Count;
   const unsigned Cases = generatedCases();
   for (unsigned Seed = 1; Seed <= Cases; ++Seed)
   {
      std::mt19937 Random(Seed);
      Shape S;
      S.Repeating.resize(Random() % 24);
      for (size_t i = 0; i < S.Repeating.size(); ++i)
         S.Repeating[i] = Random() % 2 == 0;
      S.GroupRepeats = 1 + Random() % 3;
      S.Results = 1 + Random() % 12;
      S.ValueLength = Random() % 300;
      S.DocumentSize = 2000 + Random() % 30000;
      S.Depth = 4 + Random() % 40;
      roundTrip(S, message(S, Random), Count, "seed " + std::to_string(Seed));
      if (HasFailure())
         break;
   }
   // Both outcomes occur, so that neither side of the limit goes untested.
   EXPECT_GT(Count.Written, 0u);
   EXPECT_GT(Count.Refused, 0u);
   std::printf("%u cases: %u documents written and read back, %u refused\n", Cases,
               Count.Written, Count.Refused);
}
