#include "../../src/LAG/LAGenvironment.h"
#include "../../src/SCC/SCCescaper.h"
#include "../../src/VXM/VXMsegmentValidationRule.h"
#include "../../src/VXM/VXMsegmentValidationRuleSituationalPython.h"
#include "../../src/VXP/VXPmessageChecker3.h"
#include "../../src/VXP/VXPmessageChecker3Private.h"
#include "../../src/VXP/VXPparser.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "VXPgrammarTestSupport.h"
#include "VXPtestSupport.h"

#include <string>

namespace
{
const char AdtMessage[] = "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||ADT^A01|CTRL1|P|2.3\r"
                          "EVN|A01|202403011230\r"
                          "PID|1|P100|7^Smith&J~8^Jones&K|alt|Smith^John||198001021530|M|72.5\r"
                          "PV1|1|I\r";

const char OruMessage[] = "MSH|^~\\&|LAB|FAC|RCV|RFAC|202403011230||ORU^R01|CTRL2|P|2.3\r"
                          "PID|1|P200\r"
                          "OBR|1|||GLU^Glucose\r"
                          "OBX|1|NM|GLU||5.5\r"
                          "OBX|2|NM|K||4.1\r"
                          "NTE|1||note\r"
                          "OBR|2|||NA^Sodium\r"
                          "OBX|1|NM|NA||140\r";

class VXPparseMessageTest : public ::testing::Test
{
protected:
   VXPparseMessageTest() : Context(&Def.Engine) {}

   // Parses Text with the version; returns the result table's dump.
   std::string parse(const std::string& Text, unsigned Version)
   {
      Def.Engine.config().setParserVersion(Version);
      pTable = COLref<VXMtableInternal>(new VXMtableInternal);
      VXPparseMessage(Context, COLstring(std::string_view(Text)), MessageIndex, *pTable,
                      VXPtestSegmentText, VXPtestCheckSegment);
      return VXMdumpText([&](COLostream& Stream) { Stream << *pTable; });
   }

   VXPtestDefinition Def;
   VXPparseContext Context;
   COLref<VXMtableInternal> pTable;
   uint64_t MessageIndex = 99;
};
} // namespace

TEST_F(VXPparseMessageTest, AdtIntoResultTables)
{
   // A table bound to a field: one row per repeat of PID-3.
   VXMtableDefinitionInternal* pIds =
       Def.table("Ids", {{"Number", VXMintegerType}, {"Family", VXMstringType}});
   VXPtestDefinition::map(pIds, 0, {{0, 0}});
   VXPtestDefinition::map(pIds, 1, {{1, 0}, {0, 0}});
   VXMtableGrammarInternal* pIdsNode = VXPtestDefinition::tableNode(
       Def.Adt->tableGrammar(), pIds, Def.Adt->messageGrammar().subGrammar(2));
   pIdsNode->setMessageGrammarFieldIndex(2);

   for (unsigned Version : {0u, 1u})
   {
      EXPECT_EQ("Group 'ADT'\r\n"
                "Row 0\r\n"
                "   Table Header - \r\n"
                "   Row 0\r\n"
                "     ControlId = 'CTRL1'\r\n"
                "     Event = 'A01'\r\n"
                "   Table Patient - \r\n"
                "   Row 0\r\n"
                "     SetId = 1\r\n"
                "     Family = 'Smith'\r\n"
                "     Given = 'John'\r\n"
                "     BirthDate = 1980/01/02 15:30:00\r\n"
                "     Weight = 72.500000\r\n"
                "     Sex = 0\r\n"
                "   Table Ids - \r\n"
                "   Row 0\r\n"
                "     Number = 7\r\n"
                "     Family = 'Smith'\r\n"
                "   Row 1\r\n"
                "     Number = 8\r\n"
                "     Family = 'Jones'\r\n",
                parse(AdtMessage, Version))
          << Version;
      EXPECT_EQ(0u, MessageIndex);
      EXPECT_EQ(0, Context.environment().messageIndex());
      EXPECT_EQ(4u, Context.environment().countOfSegment());
      // The encoding characters are kept out of the field checks.
      VXMuntypedMessageTree& Header = Context.untypedTree().node(0, 0);
      EXPECT_EQ("", std::string(Header.node(2, 0).getValue()));
      VXMtypedMessageTree& Mapped = Context.mappingTree()->node(0, 0);
      EXPECT_EQ("^~\\&", std::string(Mapped.node(1, 0).getString().c_str())) << Version;
   }
}

TEST_F(VXPparseMessageTest, OruWithNestedRepeatingGroups)
{
   for (unsigned Version : {0u, 1u})
      EXPECT_EQ("Group 'ORU'\r\n"
                "Row 0\r\n"
                "   Group 'Orders'\r\n"
                "   Row 0\r\n"
                "      Table Order - \r\n"
                "      Row 0\r\n"
                "        SetId = 1\r\n"
                "        Service = 'GLU'\r\n"
                "      Group 'Results'\r\n"
                "      Row 0\r\n"
                "         Table Observation - \r\n"
                "         Row 0\r\n"
                "           SetId = 1\r\n"
                "           Value = '5.5'\r\n"
                "      Row 1\r\n"
                "         Table Observation - \r\n"
                "         Row 0\r\n"
                "           SetId = 2\r\n"
                "           Value = '4.1'\r\n"
                "   Row 1\r\n"
                "      Table Order - \r\n"
                "      Row 0\r\n"
                "        SetId = 2\r\n"
                "        Service = 'NA'\r\n"
                "      Group 'Results'\r\n"
                "      Row 0\r\n"
                "         Table Observation - \r\n"
                "         Row 0\r\n"
                "           SetId = 1\r\n"
                "           Value = '140'\r\n",
                parse(OruMessage, Version))
          << Version;
   EXPECT_EQ(1u, MessageIndex);
}

TEST_F(VXPparseMessageTest, UnparsableDateTimeBecomesAnInvalidCell)
{
   std::string Message = AdtMessage;
   Message.replace(Message.find("198001021530"), 12, "198002311530");
   parse(Message, 0);
   VXMtableInternal* pPatient = pTable->subTable(0, 1);
   // The typed leaf keeps value state 2; the cell made from it is invalid.
   EXPECT_EQ(2, Context.mappingTree()->node(2, 0).node(6, 0).valueState());
   EXPECT_EQ(3u, pPatient->state(3, 0));
   EXPECT_TRUE(pPatient->isNull(3, 0));
}

TEST_F(VXPparseMessageTest, IdentificationThroughTheMatchOrder)
{
   // Unknown type.
   VXM_EXPECT_ERROR(parse("MSH|^~\\&|A|B|C|D|E||XYZ^1|C|P|2.3\r", 0),
                    "Message type is unidentified.   Often this means that a new message needs to "
                    "be defined or that the identifier fields were in the wrong place or that the "
                    "values were different from what was expected i.e. wrong case or a zero "
                    "character instead of the letter 'O' you can add a default message handler in "
                    "the option screen which will be invoked every time an unidentified message is "
                    "encountered.  See the manual for details.",
                    0x80002001);
   EXPECT_EQ(-1, Context.environment().messageIndex());

   // The catch-all message takes what nothing else matches.
   Def.Engine.setIgnoreMessageIndex(2);
   EXPECT_TRUE(Def.Engine.lastMessageMatchesAll());
   parse("MSH|^~\\&|A|B|C|D|E||XYZ^1|C|P|2.3\rMSA|AA|C\r", 0);
   EXPECT_EQ(2u, MessageIndex);
   // It is still found by its own identifiers, before others in the order.
   parse("MSH|^~\\&|A|B|C|D|E||ACK|C|P|2.3\rMSA|AA|C\r", 1);
   EXPECT_EQ(2u, MessageIndex);
   Def.Engine.setIgnoreMessageIndex(0xFFFFFFFF);
   EXPECT_FALSE(Def.Engine.lastMessageMatchesAll());

   // Identifier values are unescaped before they are matched.
   Def.Oru->setIdentValue(0, "^O\\|U$");
   std::string Escaped = OruMessage;
   Escaped.replace(Escaped.find("ORU"), 3, "O\\F\\U");
   parse(Escaped, 0);
   EXPECT_EQ(1u, MessageIndex);
}

TEST_F(VXPparseMessageTest, DriverErrors)
{
   VXM_EXPECT_ERROR(parse(AdtMessage, 2), "Unknown/Invalid Parser Version : 2", 0x80000100);
   Def.Engine.config().setParserVersion(0);
   VXM_EXPECT_PRE(VXPparseMessage(Context, COLstring(AdtMessage), MessageIndex, *pTable,
                                  VXPtestSegmentText, nullptr),
                  "pCheckUntypedTreeSegmentFunction != 0");

   // A segment without a name.
   std::string Nameless = "MSH|^~\\&|A|B|C|D|E||ADT|C|P|2.3\r|x\r";
   VXM_EXPECT_ERROR(parse(Nameless, 0), "Segment 1 has no identifier.", 0x80002005);
   EXPECT_EQ(1u, Context.untypedTree().countOfError());
   EXPECT_EQ(9u, Context.untypedTree().errorCode(0));
   VXM_EXPECT_ERROR(parse(Nameless, 1), "Segment has no identifier.", 0x80002005);

   // Version 0 keeps an unknown segment as a labelled node when unknown segments are ignored.
   std::string Unknown = "MSH|^~\\&|A|B|C|D|E||ACK|C|P|2.3\rZZZ|1\rMSA|AA|C\r";
   parse(Unknown, 0);
   EXPECT_EQ("ZZZ", std::string(Context.typedTree().node(1, 0).label().c_str()));
   EXPECT_EQ(0u, Context.typedTree().node(1, 0).countOfSubNode());
}

TEST_F(VXPparseMessageTest, SegmentVariantsByIdentifier)
{
   // Two OBX variants told apart by OBX-2; only the NM variant is placed in the grammar.
   VXMsegmentGrammar* pText = Def.segment("OBX", {{"SetId", Def.NM}, {"ValueType", Def.ST}});
   pText->addIdentifier();
   pText->identifier(0).setValue("^TX$");
   pText->identifier(0).nodeAddress().setNodeAndRepeatIndex(0, 1, 0);
   Def.OBX->addIdentifier();
   Def.OBX->identifier(0).setValue("^NM$");
   Def.OBX->identifier(0).nodeAddress().setNodeAndRepeatIndex(0, 1, 0);
   std::string Message = OruMessage;
   Message.replace(Message.find("OBX|2|NM"), 8, "OBX|2|TX");
   parse(Message, 0);
   EXPECT_EQ(pText, Context.typedTree().node(4, 0).segmentGrammar());
}
