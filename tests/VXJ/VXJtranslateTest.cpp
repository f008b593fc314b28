#include "../../src/VXJ/VXJtranslate.h"
#include "../../src/COL/COLostream.h"
#include "../../src/COL/COLref.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXJ/VXJxmlToHl7.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXMX/VXMxmlLimits.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../VXP/VXPgenerationSupport.h"
#include "../VXP/VXPsampleMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string text(const COLstring& Text)
{
   return std::string(Text.c_str(), Text.size());
}

const char AdtMessage[] = "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||ADT^A01|CTRL1|P|2.3\r"
                          "EVN|A01|202403011230\r"
                          "PID|1|P100|7^Smith&J~8^Jones&K|alt|Smith^John||198001021530|M\r"
                          "PV1|1|I\r";

// What an operation raised: its description, its code and its "PlainError" parameter.
struct Failure
{
   bool Raised = false;
   uint32_t Code = 0;
   std::string Description;
   std::string PlainError;
};

template <typename Operation> Failure failureOf(Operation Run)
{
   Failure Result;
   try
   {
      Run();
   }
   catch (const LEGerror& Error)
   {
      Result.Raised = true;
      Result.Code = Error.code();
      Result.Description = text(Error.description());
      Result.PlainError = text(const_cast<LEGerror&>(Error).parameter("PlainError"));
   }
   catch (const COLerror& Error)
   {
      Result.Raised = true;
      Result.Code = Error.code();
      Result.Description = text(Error.description());
   }
   catch (...)
   {
      // Every failure must be a COLerror: anything else shows here.
      Result.Raised = true;
      Result.Description = "not a COLerror";
   }
   return Result;
}

class VXJtranslateTest : public ::testing::Test
{
protected:
   VXJtranslateTest() : State(Def.Engine)
   {
      Def.Engine.config().setParserVersion(1);
      Def.Engine.config().setOutputTrailingSeparators(false);
   }

   std::string toXml(const char* pMessage, uint64_t& Index)
   {
      return VXJhl7ToXml(State, COLstring(pMessage), Index);
   }

   VXProundTripDefinition Def;
   VXJparseState State;
};
} // namespace

TEST_F(VXJtranslateTest, MessageToXmlAndBackGivesTheMessage)
{
   const struct
   {
      const char* Encoding;
      bool Validate;
   } Encodings[] = {{"EXPANDED", true},
                    {"STANDARD VER 2", true},
                    {"STANDARD VER 2", false},
                    {"Full Tree Validation", true},
                    {"Full Tree Validation", false}};
   for (const auto& Encoding : Encodings)
      for (unsigned Version : {0u, 1u, 2u})
      {
         Def.Engine.config().setParserVersion(Version);
         Def.Engine.config().setXmlEncoder(Encoding.Encoding);
         for (const char* Message : {AdtMessage, VXPsampleOru})
         {
            SCOPED_TRACE(std::string(Encoding.Encoding) + " " + std::to_string(Encoding.Validate) +
                         " version " + std::to_string(Version) + "\n" + Message);
            uint64_t Index = 99;
            const std::string Xml = toXml(Message, Index);
            EXPECT_EQ(Message == AdtMessage ? 0u : 1u, Index);
            EXPECT_EQ(Message,
                      std::string(VXJxmlToHl7(State, COLstring(Xml.c_str()), Encoding.Validate)))
                << Xml;
            EXPECT_EQ(Message, text(State.parseContext().message()));
         }
      }
}

// The table roads generate the message from the table that the parse filled: reading the table
// XML back gives what a transformation into the same configuration gives.
TEST_F(VXJtranslateTest, TableXmlGivesTheGeneratedMessage)
{
   Def.Engine.config().setXmlEncoder("TABLE - Long Tags");
   for (const char* Message : {AdtMessage, VXPsampleOru})
   {
      uint64_t Index = 99;
      const std::string Xml = toXml(Message, Index);
      EXPECT_NE(std::string::npos, Xml.find("<Varanex_Import")) << Xml;
      const std::string Generated = VXJtransformMessage(State, Message, 0, 0, Index);
      EXPECT_EQ(0u, Generated.find("MSH|^~\\&|")) << Generated;
      EXPECT_EQ(Generated, std::string(VXJxmlToHl7(State, COLstring(Xml.c_str()))));
   }
}

TEST_F(VXJtranslateTest, TableXmlAlwaysUsesLongTags)
{
   Def.Engine.config().setXmlEncoder("STANDARD VER 2");
   uint64_t Index = 99;
   const std::string Xml = VXJhl7ToTableXml(State, COLstring(VXPsampleOru), Index);
   EXPECT_EQ(1u, Index);
   Def.Engine.config().setXmlEncoder("TABLE - Long Tags");
   uint64_t Again = 99;
   EXPECT_EQ(Xml, toXml(VXPsampleOru, Again));
}

TEST_F(VXJtranslateTest, FailuresCarryTheDiagnosticReport)
{
   uint64_t Index = 99;
   // A message that matches no definition: the report quotes the caller's text, which the
   // context keeps.
   Def.Engine.config().setXmlEncoder("STANDARD VER 2");
   const char Unidentified[] = "MSH|^~\\&|||||||XYZ^A01|C\rPID|1\r";
   const Failure Failed = failureOf([&] { toXml(Unidentified, Index); });
   EXPECT_EQ(0x80002001u, Failed.Code);
   EXPECT_EQ(0u, Failed.PlainError.find("Message type is unidentified."));
   EXPECT_NE(std::string::npos, Failed.Description.find("Message with linefeeds added:"));
   EXPECT_EQ(Unidentified, text(State.parseContext().message()));

   // Malformed XML on the tree road.
   const Failure Malformed = failureOf([&] { VXJxmlToHl7(State, COLstring("<ADT_A01><MSH>")); });
   EXPECT_EQ(0x80000500u, Malformed.Code);
   EXPECT_EQ(0u, Malformed.PlainError.find("xml error on line ")) << Malformed.PlainError;
   EXPECT_EQ("<ADT_A01><MSH>", text(State.parseContext().message()));
}

TEST_F(VXJtranslateTest, XmlWithoutASegmentIsRefusedClearly)
{
   for (const char* Encoding : {"STANDARD VER 2", "STANDARD", "EXPANDED"})
      for (const char* Xml : {"<?xml version=\"1.0\"?>\r\n<CX.1>7</CX.1>\r\n", "<ADT_A01/>"})
      {
         SCOPED_TRACE(std::string(Encoding) + ": " + Xml);
         Def.Engine.config().setXmlEncoder(Encoding);
         const Failure Failed = failureOf([&] { VXJxmlToHl7(State, COLstring(Xml), false); });
         ASSERT_TRUE(Failed.Raised);
         EXPECT_EQ(std::string::npos, Failed.PlainError.find("Failed precondition"))
             << Failed.PlainError;
      }
   Def.Engine.config().setXmlEncoder("STANDARD VER 2");
   const Failure Failed = failureOf([&] { VXJxmlToHl7(State, COLstring("<CX.1>7</CX.1>")); });
   EXPECT_EQ(0x80000100u, Failed.Code);
   EXPECT_EQ("The XML holds no segment, so there is no message to write.", Failed.PlainError);

   // The validating reader takes the element of a message whose grammar holds nothing as valid:
   // it is refused as the other readers refuse it, never read back as an empty message.
   const unsigned Empty = Def.Engine.addMessage();
   const std::string Element(Def.Engine.message(Empty)->name().c_str());
   Def.Engine.config().setXmlEncoder("Full Tree Validation");
   const Failure Validated = failureOf(
       [&] { VXJxmlToHl7(State, COLstring(("<" + Element + "></" + Element + ">").c_str()), true); });
   EXPECT_EQ(0x80000100u, Validated.Code);
   EXPECT_EQ("The XML holds no segment, so there is no message to write.", Validated.PlainError);
}

// A document whose first segment is not the header would have its first fields overwritten by
// the header block: it is refused, never turned into a message.
TEST_F(VXJtranslateTest, XmlWithoutTheHeaderSegmentIsRefused)
{
   const struct
   {
      const char* Encoding;
      bool Validate;
   } Encodings[] = {{"STANDARD VER 2", false},
                    {"STANDARD", false},
                    {"EXPANDED", false},
                    {"Full Tree Validation", false},
                    {"Full Tree Validation", true}};
   for (const auto& Encoding : Encodings)
   {
      SCOPED_TRACE(std::string(Encoding.Encoding) + (Encoding.Validate ? " validating" : ""));
      Def.Engine.config().setXmlEncoder(Encoding.Encoding);
      uint64_t Index = 99;
      std::string Xml = toXml(AdtMessage, Index);
      const size_t Start = Xml.find("<MSH");
      const std::string Name = Xml.substr(Start + 1, Xml.find('>', Start) - Start - 1);
      const size_t End = Xml.find("</" + Name + ">");
      ASSERT_NE(std::string::npos, End) << Xml;
      Xml.erase(Start, Xml.find('\n', End) + 1 - Start);
      ASSERT_EQ(std::string::npos, Xml.find("MSH")) << Xml;
      const Failure Failed =
          failureOf([&] { VXJxmlToHl7(State, COLstring(Xml.c_str()), Encoding.Validate); });
      ASSERT_TRUE(Failed.Raised) << State.parseContext().message().c_str();
      EXPECT_NE(std::string::npos, Failed.PlainError.find("MSH")) << Failed.PlainError;
      if (!Encoding.Validate)
      {
         EXPECT_EQ(0x80001200u, Failed.Code);
         EXPECT_EQ("The XML begins with the segment EVN, not with the header segment MSH: a "
                   "message must begin with its header.",
                   Failed.PlainError);
      }
   }
}

// A configuration that does not read the separators from the message does not compare its
// header segment either: the parse takes the first segment as the header whatever its name,
// and the tree encodings write that segment first. Their readers take what they wrote and give
// back the message; a first segment that holds no header's fields stays refused.
TEST_F(VXJtranslateTest, XmlOfAMessageBeginningWithAnotherSegmentThanTheHeaderReadsBack)
{
   VXMconfig& Config = Def.Engine.config();
   Config.setParseSeparatorChars(false);
   const struct
   {
      const char* Encoding;
      bool Validate;
   } Encodings[] = {{"STANDARD VER 2", false},
                    {"STANDARD", false},
                    {"EXPANDED", false},
                    {"Full Tree Validation", false},
                    {"Full Tree Validation", true}};
   for (const char* Header : {"PID", "ZZZ"})
      for (unsigned Version : {0u, 1u})
         for (const auto& Encoding : Encodings)
         {
            SCOPED_TRACE(std::string(Header) + " version " + std::to_string(Version) + " " +
                         Encoding.Encoding + (Encoding.Validate ? " validating" : ""));
            Config.setHeaderSegment(Header);
            Config.setParserVersion(Version);
            Config.setXmlEncoder(Encoding.Encoding);
            uint64_t Index = 99;
            const std::string Xml = toXml(AdtMessage, Index);
            ASSERT_EQ(0u, Index);
            const Failure Failed = failureOf(
                [&] { VXJxmlToHl7(State, COLstring(Xml.c_str()), Encoding.Validate); });
            ASSERT_FALSE(Failed.Raised) << Failed.PlainError << Failed.Description;
            EXPECT_EQ(AdtMessage, text(State.parseContext().message()));
         }

   // A first segment whose field 1 holds a value of its own would lose it to the header block.
   Config.setHeaderSegment("PID");
   Config.setXmlEncoder("STANDARD");
   uint64_t Index = 99;
   std::string Xml = toXml(AdtMessage, Index);
   const size_t Start = Xml.find("<MSH>");
   const size_t End = Xml.find("</MSH>");
   ASSERT_NE(std::string::npos, End) << Xml;
   Xml.replace(Start, End + 6 - Start, "<MSH><MSH.1>1</MSH.1><MSH.10>C</MSH.10></MSH>");
   const Failure Failed = failureOf([&] { VXJxmlToHl7(State, COLstring(Xml.c_str()), false); });
   EXPECT_EQ(0x80001200u, Failed.Code);
   EXPECT_EQ("The XML begins with the segment MSH, not with the header segment PID: a message "
             "must begin with its header.",
             Failed.PlainError);
}

TEST_F(VXJtranslateTest, FullTreeValidationReportsEveryProblem)
{
   Def.Engine.config().setXmlEncoder("Full Tree Validation");
   uint64_t Index = 99;
   std::string Xml = toXml(AdtMessage, Index);
   // Two elements the message has no place for, on lines of their own.
   const size_t Close = Xml.rfind("</");
   ASSERT_NE(std::string::npos, Close);
   Xml.insert(Close, "<ZZ1>x</ZZ1>\r\n<ZZ2>y</ZZ2>\r\n");
   const Failure Failed = failureOf([&] { VXJxmlToHl7(State, COLstring(Xml.c_str()), true); });
   ASSERT_TRUE(Failed.Raised) << Xml;
   EXPECT_EQ(0x80000500u, Failed.Code);
   EXPECT_EQ(0u, Failed.PlainError.find("Some errors were encountered during conversion: "))
       << Failed.PlainError;
   const size_t First = Failed.PlainError.find(" [");
   ASSERT_NE(std::string::npos, First) << Failed.PlainError;
   EXPECT_NE(std::string::npos, Failed.PlainError.find(" [", First + 2)) << Failed.PlainError;
   EXPECT_NE(std::string::npos, Failed.PlainError.find("] : ")) << Failed.PlainError;

   // The clean document converts back to the message.
   EXPECT_EQ(AdtMessage,
             std::string(VXJxmlToHl7(State, COLstring(toXml(AdtMessage, Index).c_str()), true)));
}

// A document that no reader can take fails on every road with the reason on the error's first
// line: an oversize one before any reader starts on it, a malformed one under the validating
// reader as under the others (not below a heading of conversion problems).
TEST_F(VXJtranslateTest, UnreadableXmlGivesItsReasonFirstOnEveryRoad)
{
   uint64_t Index = 99;
   Def.Engine.config().setXmlEncoder("STANDARD VER 2");
   const std::string Xml = toXml(AdtMessage, Index);
   const struct
   {
      const char* Document;
      const char* Reason;
   } Documents[] = {
       // Unreadable before any element a reader could refuse by its name (a reader stops at
       // the first element it cannot place).
       {"<ADT>\r\n</MSH>", "xml error on line 2 column "},
       {nullptr, "The XML document of "},
   };
   const VXMxmlLimitsLowered Limits(static_cast<uint32_t>(Xml.size() - 1), VXMmaximumXmlDepth);
   for (const char* Encoding : {"EXPANDED", "STANDARD", "STANDARD VER 2", "Full Tree Validation",
                                "TABLE - Long Tags", "TABLE - Short Tags"})
      for (bool Validate : {false, true})
         for (const auto& D : Documents)
         {
            Def.Engine.config().setXmlEncoder(Encoding);
            const std::string Document = D.Document ? D.Document : Xml;
            SCOPED_TRACE(std::string(Encoding) + (Validate ? " validated: " : ": ") + Document);
            const Failure Failed = failureOf(
                [&] { VXJxmlToHl7(State, COLstring(Document.c_str()), Validate); });
            ASSERT_TRUE(Failed.Raised);
            EXPECT_EQ(0x80000500u, Failed.Code);
            EXPECT_EQ(0u, Failed.PlainError.find(D.Reason)) << Failed.PlainError;
         }
}

TEST_F(VXJtranslateTest, TransformationChecksBothConfigurationsFirst)
{
   uint64_t Index = 99;
   EXPECT_EQ(0u, std::string(VXJtransformMessage(State, AdtMessage, 0, 0, Index)).find("MSH|"));
   EXPECT_EQ(0u, Index);

   Def.Engine.addConfig("second");
   Def.Engine.setCurrentConfig(1);
   const struct
   {
      uint64_t Incoming, Outgoing;
      const char* Text;
   } Cases[] = {
       {2, 0,
        "Config Index of '2' is not a valid index. Maximum index is '1' and minimum index is 0"},
       {0, 7,
        "Config Index of '7' is not a valid index. Maximum index is '1' and minimum index is 0"},
   };
   for (const auto& Case : Cases)
   {
      Index = 99;
      const Failure Failed = failureOf(
          [&] { VXJtransformMessage(State, AdtMessage, Case.Incoming, Case.Outgoing, Index); });
      EXPECT_EQ(0x80000100u, Failed.Code);
      EXPECT_EQ(Case.Text, Failed.PlainError);
      // Nothing was parsed, and the configuration current before is current again.
      EXPECT_EQ(99u, Index);
      EXPECT_EQ(1u, Def.Engine.currentConfig());
      EXPECT_EQ(AdtMessage, text(State.parseContext().message()));
   }
}

TEST_F(VXJtranslateTest, PassthruIgnoresTheConfigurations)
{
   Def.Engine.setIsUsingPassthruMapping(true);
   uint64_t Index = 99;
   // Without an outgoing script the message leaves as it came, whatever the indexes say.
   EXPECT_EQ(VXPsampleOru, std::string(VXJtransformMessage(State, VXPsampleOru, 5, 9, Index)));
   EXPECT_EQ(1u, Index);
   const Failure Failed =
       failureOf([&] { VXJtransformMessage(State, "MSH|^~\\&|||||||XYZ|C\r", 0, 0, Index); });
   EXPECT_EQ(0x80002001u, Failed.Code);
   EXPECT_NE(std::string::npos, Failed.Description.find("Message with linefeeds added:"));
}

// A failing outgoing script of the message: the index is already written.
TEST_F(VXJtranslateTest, PassthruScriptFailureAfterIdentification)
{
   Def.Engine.setIsUsingPassthruMapping(true);
   VXMmessageDefinitionInternal& Oru = *Def.Engine.message(1);
   Oru.setOutgoingEquation(0, "raise RuntimeError('no way out')");
   const_cast<LANfunction&>(Oru.outgoingFunction()).setEngine(Def.Engine.pythonEngine());
   ASSERT_TRUE(Oru.outgoingFunction().isValidAndCompiled());
   uint64_t Index = 99;
   const Failure Failed = failureOf([&] { VXJtransformMessage(State, VXPsampleOru, 0, 0, Index); });
   ASSERT_TRUE(Failed.Raised);
   EXPECT_EQ(1u, Index);
   EXPECT_NE(std::string::npos,
             Failed.PlainError.find(" when invoking the python function for message "))
       << Failed.PlainError;
   EXPECT_EQ(VXPsampleOru, text(State.parseContext().message()));
}

TEST_F(VXJtranslateTest, TableSchemaNamesTheDocumentType)
{
   COLstring Schema;
   {
      COLostream Out(Schema);
      VXJwriteTableXmlSchema(Def.Engine, Out);
   }
   EXPECT_NE(std::string::npos, text(Schema).find("Varanex_Import")) << text(Schema);
}

// The outgoing post-process script sees the result as its value on every translation road,
// once; the long-tag table translation runs no such script.
TEST_F(VXJtranslateTest, OutgoingPostProcessScriptShapesTheResult)
{
   LANfunction& Script = Def.Engine.config().outgoingPostProcessFunction();
   Script.setEngine(Def.Engine.pythonEngine());
   Script.setCode("value = value + 'TAIL'");
   ASSERT_TRUE(Script.isValidAndCompiled());
   const auto endsWithTailOnce = [](const std::string& Text)
   {
      return Text.size() >= 4 && Text.compare(Text.size() - 4, 4, "TAIL") == 0 &&
             Text.find("TAIL") == Text.size() - 4;
   };
   for (const char* Encoding :
        {"EXPANDED", "STANDARD", "STANDARD VER 2", "Full Tree Validation", "TABLE - Long Tags"})
   {
      SCOPED_TRACE(Encoding);
      Def.Engine.config().setXmlEncoder(Encoding);
      uint64_t Index = 99;
      std::string Xml;
      const Failure Failed = failureOf([&] { Xml = toXml(AdtMessage, Index); });
      ASSERT_FALSE(Failed.Raised) << Failed.Description;
      EXPECT_TRUE(endsWithTailOnce(Xml)) << Xml;
   }
   uint64_t Index = 99;
   const std::string TableXml = VXJhl7ToTableXml(State, COLstring(AdtMessage), Index);
   EXPECT_EQ(std::string::npos, TableXml.find("TAIL"));
   // Table XML back to a message: the generator runs the outbound scripts, no second run.
   Def.Engine.config().setXmlEncoder("TABLE - Long Tags");
   std::string Message;
   const Failure Failed =
       failureOf([&] { Message = VXJxmlToHl7(State, COLstring(TableXml.c_str())); });
   ASSERT_FALSE(Failed.Raised) << Failed.Description;
   EXPECT_TRUE(endsWithTailOnce(Message)) << Message;
   EXPECT_EQ(0u, Message.find("MSH|^~\\&|")) << Message;

   // A script that fails stops the translation with its own error behind the prefix.
   Script.setCode("raise RuntimeError('no XML today')");
   ASSERT_TRUE(Script.isValidAndCompiled());
   Def.Engine.config().setXmlEncoder("STANDARD VER 2");
   const Failure Refused = failureOf([&] { toXml(AdtMessage, Index); });
   ASSERT_TRUE(Refused.Raised);
   EXPECT_EQ(0u, Refused.PlainError.find("Global Outbound Post Process Script error: "))
       << Refused.PlainError;
   EXPECT_NE(std::string::npos, Refused.PlainError.find("no XML today")) << Refused.PlainError;
}

// The typed encodings write a number beyond 64 bits as the text received, never as another
// number.
TEST_F(VXJtranslateTest, NumbersBeyond64BitsAreWrittenAsReceived)
{
   const char Message[] = "MSH|^~\\&|||||||ADT^A01|C\rEVN|A01\rPID|99999999999999999999999999|P1\r";
   for (const char* Encoding : {"STANDARD", "STANDARD VER 2", "Full Tree Validation"})
      for (unsigned Version : {0u, 1u, 2u})
      {
         SCOPED_TRACE(std::string(Encoding) + " version " + std::to_string(Version));
         Def.Engine.config().setParserVersion(Version);
         Def.Engine.config().setXmlEncoder(Encoding);
         uint64_t Index = 99;
         const std::string Xml = toXml(Message, Index);
         EXPECT_NE(std::string::npos, Xml.find(">99999999999999999999999999</PID.1")) << Xml;
         EXPECT_EQ(std::string::npos, Xml.find("9223372036854775807")) << Xml;
      }
}
