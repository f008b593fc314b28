/*
 * Sends whole messages through VXPparseMessage and checks the result table, the message index, the
 * trees left in the context and the errors. Most tests use the fixture's parse(), which selects a
 * parser version, supplies a new table and returns its dump; others call the identification
 * functions directly. The context lives as long as the fixture, so a test can look into its trees
 * and environment after a parse, but must do so before the next parse replaces them. The last test
 * passes its own segment callbacks to record the order in which they are called.
 */
#include "../../src/LAG/LAGenvironment.h"
#include "../../src/SCC/SCCescaper.h"
#include "../../src/VXM/VXMsegmentValidationRule.h"
#include "../../src/VXM/VXMsegmentValidationRuleSituationalPython.h"
#include "../../src/VXP/VXPmessageChecker3.h"
#include "../../src/VXP/VXPmessageChecker3Private.h"
#include "../../src/VXP/VXPparser.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "VXPgrammarTestSupport.h"
#include "VXPsampleMessages.h"
#include "VXPtestSupport.h"

#include <string>

namespace
{
class VXPparseMessageTest : public ::testing::Test
{
protected:
   VXPparseMessageTest() : Context(&Def.Engine) {}

   // Parses Text with the version; returns the result table's dump.
   std::string parse(const std::string& Text, unsigned Version)
   {
      // The version is read from the configuration on each call, so one context can serve both
      // versions in turn.
      Def.Engine.config().setParserVersion(Version);
      // A new table per call keeps rows of an earlier parse out of the dump. It is assigned before
      // the parse, so pTable is set even when the parse throws.
      pTable = COLref<VXMtableInternal>(new VXMtableInternal);
      VXPparseMessage(Context, COLstring(std::string_view(Text)), MessageIndex, *pTable,
                      VXPtestSegmentText, VXPtestCheckSegment);
      return VXMdumpText([&](COLostream& Stream) { Stream << *pTable; });
   }

   // Def must come before Context, whose initialiser takes the address of Def's engine.
   VXPtestDefinition Def;
   VXPparseContext Context;
   COLref<VXMtableInternal> pTable;
   // 99 is the index of no message here, so a test that reads 0, 1 or 2 knows that the parse wrote
   // it.
   uint64_t MessageIndex = 99;
};
} // namespace

TEST_F(VXPparseMessageTest, AdtIntoResultTables)
{
   // A table bound to a field: one row per repeat of PID-3.
   VXMtableDefinitionInternal* pIds =
       Def.table("Ids", {{"Number", VXMintegerType}, {"Family", VXMstringType}});
   // The paths start at the repeat of the bound field, not at the segment: column 0 reads its
   // first component and column 1 the first part of its second. That gives 7 and Smith for the
   // first repeat, 8 and Jones for the second.
   VXPtestDefinition::map(pIds, 0, {{0, 0}});
   VXPtestDefinition::map(pIds, 1, {{1, 0}, {0, 0}});
   VXMtableGrammarInternal* pIdsNode = VXPtestDefinition::tableNode(
       Def.Adt->tableGrammar(), pIds, Def.Adt->messageGrammar().subGrammar(2));
   // Fields count from 0 without the segment name, so 2 is PID-3.
   pIdsNode->setMessageGrammarFieldIndex(2);

   // Both parser versions must produce the same table, character for character.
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
                parse(VXPsampleAdt, Version))
          << Version;
      EXPECT_EQ(0u, MessageIndex);
      EXPECT_EQ(0, Context.environment().messageIndex());
      // MSH, EVN, PID and PV1 all count, whether or not a table is mapped to them.
      EXPECT_EQ(4u, Context.environment().countOfSegment());
      // The encoding characters are kept out of the field checks.
      VXMuntypedMessageTree& Header = Context.untypedTree().node(0, 0);
      EXPECT_EQ("", std::string(Header.node(2, 0).getValue()));
      // The untyped tree holds the segment name as node 0, which puts the encoding characters at
      // node 2. The mapping tree has no node for the name, so the same field is node 1 there.
      VXMtypedMessageTree& Mapped = Context.mappingTree()->node(0, 0);
      EXPECT_EQ("^~\\&", std::string(Mapped.node(1, 0).getString().c_str())) << Version;
   }
}

// Each row of Orders carries its own Results group, so the row numbers of Results start again at 0
// under the second order.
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
                parse(VXPsampleOru, Version))
          << Version;
   EXPECT_EQ(1u, MessageIndex);
}

TEST_F(VXPparseMessageTest, UnparsableDateTimeBecomesAnInvalidCell)
{
   std::string Message = VXPsampleAdt;
   // February 31 has the right form but is no date. The replacement is as long as the original, so
   // nothing else in the message moves.
   Message.replace(Message.find("198001021530"), 12, "198002311530");
   parse(Message, 0);
   // The 1 selects Patient, which comes after Header. BirthDate is its column 3, and PID-7 is node
   // 6 of the typed segment.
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
   // A failed identification sets -1, so the index of an earlier message does not linger in the
   // environment.
   EXPECT_EQ(-1, Context.environment().messageIndex());

   // The catch-all message takes what nothing else matches.
   Def.Engine.setIgnoreMessageIndex(2);
   EXPECT_TRUE(Def.Engine.lastMessageMatchesAll());
   // XYZ matches no identifier, so message 2 takes it as the catch-all. The text still has to fit
   // that message's grammar, hence the MSA segment.
   parse("MSH|^~\\&|A|B|C|D|E||XYZ^1|C|P|2.3\rMSA|AA|C\r", 0);
   EXPECT_EQ(2u, MessageIndex);
   // It is still found by its own identifiers, before others in the order.
   parse("MSH|^~\\&|A|B|C|D|E||ACK|C|P|2.3\rMSA|AA|C\r", 1);
   EXPECT_EQ(2u, MessageIndex);
   Def.Engine.setIgnoreMessageIndex(0xFFFFFFFF);
   EXPECT_FALSE(Def.Engine.lastMessageMatchesAll());

   // Identifier values are unescaped before they are matched.
   Def.Oru->setIdentValue(0, "^O\\|U$");
   std::string Escaped = VXPsampleOru;
   Escaped.replace(Escaped.find("ORU"), 3, "O\\F\\U");
   parse(Escaped, 0);
   EXPECT_EQ(1u, MessageIndex);
}

TEST_F(VXPparseMessageTest, DriverErrors)
{
   VXM_EXPECT_ERROR(parse(VXPsampleAdt, 2), "Unknown/Invalid Parser Version : 2", 0x80000100);
   // Back to a valid version, so that the next call fails on the missing check function and not on
   // the version.
   Def.Engine.config().setParserVersion(0);
   VXM_EXPECT_PRE(VXPparseMessage(Context, COLstring(VXPsampleAdt), MessageIndex, *pTable,
                                  VXPtestSegmentText, nullptr),
                  "pCheckUntypedTreeSegmentFunction != 0");

   // A segment without a name.
   std::string Nameless = "MSH|^~\\&|A|B|C|D|E||ADT|C|P|2.3\r|x\r";
   // Version 0 names the segment by its index, counted from 0 with MSH first, and also records an
   // error in the untyped tree. Version 1 reports the same code without the index.
   VXM_EXPECT_ERROR(parse(Nameless, 0), "Segment 1 has no identifier.", 0x80002005);
   EXPECT_EQ(1u, Context.untypedTree().countOfError());
   EXPECT_EQ(9u, Context.untypedTree().errorCode(0));
   VXM_EXPECT_ERROR(parse(Nameless, 1), "Segment has no identifier.", 0x80002005);

   // Version 0 keeps an unknown segment as a labelled node when unknown segments are ignored.
   std::string Unknown = "MSH|^~\\&|A|B|C|D|E||ACK|C|P|2.3\rZZZ|1\rMSA|AA|C\r";
   parse(Unknown, 0);
   EXPECT_EQ("ZZZ", std::string(Context.typedTree().node(1, 0).label().c_str()));
   // Only the label survives in the typed tree: the field value 1 of ZZZ is not carried over.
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
   std::string Message = VXPsampleOru;
   Message.replace(Message.find("OBX|2|NM"), 8, "OBX|2|TX");
   parse(Message, 0);
   // The fifth segment of the message is typed by pText because of its OBX-2 value, even though
   // the message grammar does not place that variant.
   EXPECT_EQ(pText, Context.typedTree().node(4, 0).segmentGrammar());
}

TEST_F(VXPparseMessageTest, FirstMatchInTheOrderWins)
{
   // ORU also accepts ADT messages; it wins once it stands before ADT in the order.
   Def.Oru->setIdentValue(0, "^(ADT|ORU)$");
   // Identification needs only the untyped tree, so the message is split here without running the
   // full parse.
   Context.reset();
   VXPparseToUntypedTree(COLstring(VXPsampleAdt), Context.parser(), Context.escaper(),
                         Context.untypedTree());
   EXPECT_EQ(0u, VXPfindMessageIndex(Def.Engine, Context, Context.untypedTree()));
   // Takes ORU out of second place and puts it back in front of ADT. The order is then ORU, ADT,
   // ACK, while the definitions keep their indexes; that is why the result below is 1 and not the
   // position 0.
   Def.Engine.removeFromMatchOrder(Def.Engine.nextMessage(Def.Engine.firstMessage()));
   Def.Engine.insertMessageInMatchOrder(Def.Engine.firstMessage(), 1);
   EXPECT_EQ(1u, VXPfindMessageIndex(Def.Engine, Context, Context.untypedTree()));
   EXPECT_EQ(1, Context.environment().messageIndex());
   // A definition without identifiers never matches.
   Def.Oru->removeIdentifier(0);
   // ORU still stands first in the order but is passed over, so ADT matches again.
   EXPECT_EQ(0u, VXPfindMessageIndex(Def.Engine, Context, Context.untypedTree()));
   // An identifier whose field lies beyond the segment does not match.
   Def.Adt->identAddress(0).setNodeAndRepeatIndex(0, 40, 0);
   // VXPfindMessageIndex reports a miss by its return value; the error for an unidentified message
   // is thrown by VXPparseMessage.
   EXPECT_EQ(0xFFFFFFFFu, VXPfindMessageIndex(Def.Engine, Context, Context.untypedTree()));
   EXPECT_EQ(-1, Context.environment().messageIndex());
}

TEST_F(VXPparseMessageTest, IdentifierValuesForGeneration)
{
   VXMtypedMessageTree Segment;
   VXPsetIdentifierValues(*Def.Adt, "MSH", Segment);
   // The identifier is written as it stands, pattern anchors included, into the first component of
   // MSH-9 (node 8). The empty segment gets the nodes it needs.
   EXPECT_EQ("^ADT$", std::string(Segment.node(8, 0).node(0, 0).getString().c_str()));
   VXMtypedMessageTree Other;
   VXPsetIdentifierValues(*Def.Adt, "PID", Other);
   // No identifier of ADT lies in PID, so that segment stays untouched.
   EXPECT_EQ(0u, Other.countOfSubNode());
}

namespace
{
// Shared by the two callbacks below, which are plain functions and have no other place to keep
// state. It must be cleared before each parse that is to be compared.
std::string CallLog;

// Builds the text from the segment name and the parser's field separator, for example PID|. The
// check function then receives this text, so the log shows that the two calls belong together.
void loggingSegmentText(COLstring& Text, VXPparser& Parser, VXMuntypedMessageTree& Segment)
{
   Text = COLstring(Segment.node(0, 0).getValue()) + COLstring(1, static_cast<char>(Parser.sepChar(1)));
   CallLog += std::string("text:") + Text.c_str() + " ";
}

// Logs each call and rejects PV1 by throwing; returning normally accepts the segment.
void rejectingCheck(VXPparser&, VXMuntypedMessageTree&, VXMsegmentGrammar& Grammar,
                    const COLstring& Text)
{
   CallLog += std::string("check:") + Grammar.name().c_str() + "=" + Text.c_str() + " ";
   if (Grammar.name() == "PV1")
   {
      LEGerror Error("Segment PV1 failed validation:", 0x80002006);
      Error.setParameter("SegmentGrammarName", Grammar.name());
      throw Error;
   }
}
} // namespace

TEST_F(VXPparseMessageTest, SecondGenerationSegmentChecksWhenBadGrammarIsRejected)
{
   // With this flag set, the errors thrown by the check function are expected to end the parse.
   Def.Engine.setRejectBadSegmentGrammarFlag(true);
   for (unsigned Version : {0u, 1u})
   {
      CallLog.clear();
      Def.Engine.config().setParserVersion(Version);
      pTable = COLref<VXMtableInternal>(new VXMtableInternal);
      try
      {
         VXPparseMessage(Context, COLstring(VXPsampleAdt), MessageIndex, *pTable,
                         loggingSegmentText, rejectingCheck);
         // Reached only when the parse did not throw, which would otherwise pass unnoticed.
         ADD_FAILURE() << "no error";
      }
      catch (const COLerror& Error)
      {
         EXPECT_EQ("Segment PV1 failed validation:", std::string(Error.description().c_str()));
         EXPECT_EQ(0x80002006u, Error.code());
         // Checker 3 places the error at its segment.
         EXPECT_EQ(Version == 0 ? "SegmentGrammarName=PV1"
                                : "GrammarSegmentName=PV1;MessageSegmentIndex=4;"
                                  "MessageSegmentName=PV1;SegmentGrammarName=PV1;"
                                  "SegmentRepeatIndex=0",
                   VXPtestParameters(Error));
      }
      // Text and check alternate segment by segment, in message order. Segments before PV1 are
      // checked once each, and the log ends with the check that throws.
      EXPECT_EQ("text:MSH| check:MSH=MSH| text:EVN| check:EVN=EVN| text:PID| check:PID=PID| "
                "text:PV1| check:PV1=PV1| ",
                CallLog)
          << Version;
   }
}
