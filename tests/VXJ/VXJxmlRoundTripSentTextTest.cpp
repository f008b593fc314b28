// Messages as senders write them, through every tree encoding and back with the sample
// definition, under every parser version: each comes back with the text it was sent with
// (numbers as written, empty repetitions in their places, the fifth encoding character), or with
// the configuration's delimiters throughout and every value escaped for them.
#include "../../src/ANT/VXMvmdFile.h"
#include "../../src/COL/COLerror.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXJ/VXJtranslate.h"
#include "../../src/VXJ/VXJxmlToHl7.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMsepInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const std::string SamplePath = std::string(VXM_SOURCE_DIR) + "/examples/hl7v2-sample.vmd";

const char Header[] = "MSH|^~\\&|SND|FAC|RCV|RFAC|20240101120000||ADT^A01^ADT_A01|C1|P|2.5.1\r"
                      "EVN|A01|20240101120000\r";

// PV1 with its fields 46, 47 and 48 (numbers) given.
std::string visitWithNumbers(const std::string& F46, const std::string& F47, const std::string& F48)
{
   return "PV1|007|I|W^389^1" + std::string(43, '|') + F46 + "|" + F47 + "|" + F48 + "\r";
}

struct SentCase
{
   const char* Name;
   std::string Message;
   std::string Back; // what comes back, when it is not the message itself
};

const SentCase Cases[] = {
    {"numbers as written",
     std::string(Header) + "PID|+1||123^^^H^MR||Doe^John||19700101|M\r" +
         visitWithNumbers("0012.50", "12345678901234567890", ".5"),
     ""},
    {"numbers with many digits, an exponent and a trailing zero",
     std::string(Header) + "PID|1||123^^^H^MR||Doe^John\r" +
         visitWithNumbers("3.14159265358979323846", "1.5e2", "125.10"),
     ""},
    {"empty repetitions between and around others",
     std::string(Header) + "PID|1||123^^^H^MR~~456^^^H^MR||Doe^John~~Roe^Jo||||||~~A~\rPV1|1|I\r",
     // An empty repetition at the end is a trailing separator, written as none.
     std::string(Header) + "PID|1||123^^^H^MR~~456^^^H^MR||Doe^John~~Roe^Jo||||||~~A\rPV1|1|I\r"},
    {"HL7 nulls and empty repetitions",
     std::string(Header) + "PID|1||\"\"~~456^^^H^MR||Doe^John~\"\"~~Roe^Jo\rPV1|1|I\r", ""},
    {"the fifth encoding character",
     "MSH|^~\\&#|SND|FAC|RCV|RFAC|20240101120000||ADT^A01^ADT_A01|C1|P|2.7\r"
     "EVN|A01|20240101120000\rPID|1||123^^^H^MR||Doe^John\rPV1|1|I\r",
     ""},
    {"the message's own delimiters",
     "MSH#@*%$#SND#FAC#RCV#RFAC#20240101120000##ADT@A01@ADT_A01#C1#P#2.5.1\r"
     "EVN#A01#20240101120000\rPID#1##123@@@H@MR*456@@@H$x##Doe@Jo%S%hn%T%a|b^c\rPV1#1#I\r",
     "MSH|^~\\&|SND|FAC|RCV|RFAC|20240101120000||ADT^A01^ADT_A01|C1|P|2.5.1\r"
     "EVN|A01|20240101120000\rPID|1||123^^^H^MR~456^^^H&x||Doe^Jo@hn$a\\F\\b\\S\\c\rPV1|1|I\r"},
};

struct TreeEncoding
{
   const char* Name;
   bool Validate; // the reader checks the XML against the definition
};

const TreeEncoding Encodings[] = {
    {"EXPANDED", false},
    {"STANDARD", false},
    {"STANDARD VER 2", false},
    {"Full Tree Validation", false},
    {"Full Tree Validation", true},
};

class VXJxmlRoundTripSentText : public ::testing::Test
{
protected:
   VXJxmlRoundTripSentText() : State(Engine)
   {
      VXMvmdFileLoad(Engine, SamplePath.c_str());
      Engine.config().setOutputTrailingSeparators(false);
   }

   // The message through Encoding and back; the error's text when a road refuses it.
   std::string roundTrip(const TreeEncoding& Encoding, const std::string& Message)
   {
      try
      {
         Engine.config().setXmlEncoder(Encoding.Name);
         uint64_t Index = 99;
         const std::string Xml = VXJhl7ToXml(State, COLstring(Message.c_str()), Index);
         return VXJxmlToHl7(State, COLstring(Xml.c_str()), Encoding.Validate);
      }
      catch (const COLerror& Error)
      {
         return std::string("refused: ") + Error.description().c_str();
      }
   }

   VXMengineInternal Engine;
   VXJparseState State;
};
} // namespace

TEST_F(VXJxmlRoundTripSentText, EveryTreeEncodingEveryParserVersion)
{
   for (const TreeEncoding& Encoding : Encodings)
      for (unsigned Version : {0u, 1u, 2u})
         for (const SentCase& Case : Cases)
         {
            SCOPED_TRACE(std::string(Encoding.Name) + (Encoding.Validate ? " validating" : "") +
                         ", parser version " + std::to_string(Version) + ", " + Case.Name);
            Engine.config().setParserVersion(Version);
            EXPECT_EQ(Case.Back.empty() ? Case.Message : Case.Back,
                      roundTrip(Encoding, Case.Message));
         }
}

// A sub-component typed by a composite (FN.1 typed by HD) holds one value: a message that holds
// nothing below it comes back from every tree encoding, with four separator levels and with a
// fifth one configured.
TEST_F(VXJxmlRoundTripSentText, SubComponentTypedByAComposite)
{
   const int Name = Engine.compositeByName("FN");
   const int Hd = Engine.compositeByName("HD");
   ASSERT_TRUE(Name >= 0 && Hd >= 0);
   Engine.composite(unsigned(Name))->setFieldCompositeType(0, Engine.composite(unsigned(Hd)));
   const std::string Message = std::string(Header) + "PID|1||123^^^H^MR||Had&al^Samir\rPV1|1|I\r";
   VXMconfig& Config = Engine.config();
   for (const bool Fifth : {false, true})
   {
      if (Fifth)
      {
         Config.addSepCharAt(4);
         Config.sepInfo(4).SepChar = '#';
      }
      for (const TreeEncoding& Encoding : Encodings)
         for (unsigned Version : {0u, 1u, 2u})
         {
            SCOPED_TRACE(std::string(Encoding.Name) + (Encoding.Validate ? " validating" : "") +
                         ", parser version " + std::to_string(Version) +
                         (Fifth ? ", five separator levels" : ""));
            Config.setParserVersion(Version);
            EXPECT_EQ(Message, roundTrip(Encoding, Message));
         }
   }
}
