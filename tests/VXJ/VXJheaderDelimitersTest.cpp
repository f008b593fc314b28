// A message header that gives one character to two delimiters cannot be read: every road that
// reads a message refuses it with the same text, naming both delimiters, the header positions
// and the character, under every parser version. Headers whose delimiters differ read as before.
#include "../../src/COL/COLerror.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXJ/VXJautoAck.h"
#include "../../src/VXJ/VXJhl7.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXJ/VXJtranslate.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMsepInfo.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../VXP/VXPgenerationSupport.h"
#include "../VXP/VXPtestSupport.h"

#include <functional>
#include <string>

namespace
{
const char Read[] = "read";

std::string text(const COLstring& Text) { return std::string(Text.c_str(), Text.size()); }

// "read", or the text of the failure (the diagnostic's plain error where there is one).
std::string outcome(const std::function<void()>& Run)
{
   try
   {
      Run();
      return Read;
   }
   catch (const LEGerror& Error)
   {
      const std::string Plain = text(const_cast<LEGerror&>(Error).parameter("PlainError"));
      return Plain.empty() ? text(Error.description()) : Plain;
   }
   catch (const COLerror& Error)
   {
      return text(Error.description());
   }
}

class VXJheaderDelimitersTest : public ::testing::Test
{
protected:
   VXJheaderDelimitersTest() : State(Def.Engine)
   {
      Def.Engine.setAckMessageIndex(Def.Engine.currentConfig(), 2);
   }

   // The outcome of each road that reads Message, by name.
   std::vector<std::pair<std::string, std::string>> roads(const std::string& Message)
   {
      VXMconfig& Config = Def.Engine.config();
      const COLstring Text{std::string_view(Message)};
      std::vector<std::pair<std::string, std::string>> Result;
      uint64_t Index = 0;
      for (unsigned Version : {0u, 1u, 2u})
      {
         Config.setParserVersion(Version);
         const std::string Suffix = " version " + std::to_string(Version);
         Result.emplace_back("parse" + Suffix, outcome([&] {
                                COLref<VXMtableInternal> pTable(new VXMtableInternal);
                                VXJparseMessage(State, Text, Index, *pTable);
                             }));
         Config.setXmlEncoder("TABLE - Long Tags");
         Result.emplace_back("table XML" + Suffix,
                             outcome([&] { VXJhl7ToXml(State, Text, Index); }));
      }
      // The tree encodings and the ACK read the message with the first-generation tokenizer
      // under every version.
      for (const char* Encoding : {"EXPANDED", "STANDARD VER 2", "Full Tree Validation"})
      {
         Config.setXmlEncoder(Encoding);
         Result.emplace_back(std::string("tree XML ") + Encoding,
                             outcome([&] { VXJhl7ToXml(State, Text, Index); }));
      }
      Result.emplace_back("ACK", outcome([&] { VXJautoAck(State, Message.c_str()); }));
      return Result;
   }

   VXProundTripDefinition Def;
   VXJparseState State;
};
} // namespace

TEST_F(VXJheaderDelimitersTest, EveryRoadRefusesAHeaderThatGivesOneCharacterToTwoDelimiters)
{
   const std::string Body = "|SND|FAC|RCV|RFAC|202403011230||ADT^A01|CTRL1|P|2.3\r"
                            "EVN|A01|202403011230\r"
                            "PID|1|P100|7^Smith&J~8^Jones&K|alt|Smith^John\r";
   const std::string Repeated = "Some delimiters in the message were repeated: ";
   const struct
   {
      const char* Header;
      std::string Expected;
      // The ACK's, where it differs: it reads the header up to the segment separator.
      std::string Ack;
   } Cases[] = {
       {"MSH|^~\\&", Read},
       {"MSH|^^\\&", Repeated + "the repeat character (header position 5) and the component "
                                "separator (header position 4) are both '^', so the message "
                                "cannot be read."},
       {"MSH||~\\&", Repeated + "the field separator (header position 3) and the component "
                                "separator (header position 4) are both '|', so the message "
                                "cannot be read."},
       {"MSH|^~\\^", Repeated + "the component separator (header position 4) and the "
                                "sub-component separator (header position 7) are both '^', so "
                                "the message cannot be read."},
       {"MSH|^~\\|", Repeated + "the field separator (header position 3) and the sub-component "
                                "separator (header position 7) are both '|', so the message "
                                "cannot be read."},
       {"MSH|^~|&", Repeated + "the field separator (header position 3) and the escape character "
                               "(header position 6) are both '|', so the message cannot be "
                               "read."},
       {"MSH|^~\\\\", Repeated + "the sub-component separator (header position 7) and the escape "
                                 "character (header position 6) are both '\\', so the message "
                                 "cannot be read."},
       // An MSH-2 of fewer than four characters: the field separator stands where an encoding
       // character belongs, so no shorter MSH-2 reaches the sample script's own check.
       {"MSH|", Repeated + "the field separator (header position 3) and the component "
                           "separator (header position 4) are both '|', so the message cannot "
                           "be read."},
       {"MSH|^~", Repeated + "the field separator (header position 3) and the escape character "
                             "(header position 6) are both '|', so the message cannot be read."},
       // The segment separator is the configuration's: the header cannot give it to another.
       {"MSH|\r~\\&", Repeated + "the segment separator (from the configuration) and the "
                                 "component separator (header position 4) are both the byte "
                                 "0x0D, so the message cannot be read.",
        "Message is too short.  It needs to be at least 8 characters to fit the header segment "
        "and encoding characters."},
   };
   for (const auto& Case : Cases)
      for (const auto& [Road, Outcome] : roads(Case.Header + Body))
         EXPECT_EQ(Road == "ACK" && !Case.Ack.empty() ? Case.Ack : Case.Expected, Outcome)
             << Road << ", header " << Case.Header;
}

// A configuration that reads the segment separator from a header position: the first-generation
// tokenizer (versions 0 and 1, the tree encodings, the ACK) refuses a header whose byte there is
// another delimiter. Version 2 never reads the segment separator from the header, so it reads
// the message with the configuration's.
TEST_F(VXJheaderDelimitersTest, SegmentSeparatorReadFromTheHeader)
{
   Def.Engine.config().sepInfo(0).SepCharPosition = 8;
   const std::string Refused = "Some delimiters in the message were repeated: the segment "
                               "separator (header position 8) and the field separator (header "
                               "position 3) are both '|', so the message cannot be read.";
   for (const auto& [Road, Outcome] :
        roads("MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||ADT^A01|CTRL1|P|2.3\r"
              "EVN|A01|202403011230\rPID|1|P100\r"))
      EXPECT_EQ(Road.find("version 2") != std::string::npos ? Read : Refused, Outcome) << Road;
}
