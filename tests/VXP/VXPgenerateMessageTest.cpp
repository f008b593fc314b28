/*
 * Generates message text from tables and compares it with the exact text expected. Many cases
 * parse a message into a table and write it back, so reading and writing must agree on separators,
 * escapes, repeats and number formats. Others start from an empty table and fill in rows, to pin
 * down which segments are written and which error names the table or the grammar at fault. The
 * fixture holds one definition and one parse context over its engine, and the cases change that
 * engine's settings before they parse or generate. A last case, which needs no fixture, checks
 * when an identifier pattern counts as plain text.
 */
#include "../../src/LAG/LAGenvironment.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMsepInfo.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXM/VXMcolumnDefinition.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "VXPgenerationSupport.h"
#include "VXPtestSupport.h"

#include <string>

namespace
{
class VXPgenerateMessageTest : public ::testing::Test
{
protected:
   // The context keeps to the engine inside Def, so Def must be declared before Context: members
   // are constructed in the order of declaration.
   VXPgenerateMessageTest() : Context(&Def.Engine) {}

   // Parses Text into a result table and generates the message back from it.
   std::string roundTrip(const std::string& Text, unsigned Version = 1)
   {
      // The version is set before parsing, since the setting belongs to the engine and not to the
      // call.
      Def.Engine.config().setParserVersion(Version);
      uint64_t MessageIndex = 0;
      // Parsing also reports which message it recognised, and generation must be given that same
      // number for the table to fit.
      COLref<VXMtableInternal> pTable = VXPparseToTable(Context, Text, MessageIndex);
      return VXPgenerateMessage(Context, static_cast<unsigned>(MessageIndex), *pTable);
   }

   VXProundTripDefinition Def;
   VXPparseContext Context;
};

// The text is already in the form that generation writes, such as 72.500000 with six decimals,
// because the comparison is exact. It covers numbers beyond 32 bits (5000000000 and -9000000000),
// escaped separators, a repeated field with subcomponents, and nested repeating groups.
const char RtaMessage[] =
    "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||RTA^A01|CTRL1|P|2.3|\r"
    "PID|5000000000|P\\F\\100\\T\\|7^Smith&J~-9000000000^Jones&K~3^O\\S\\Hara&L|alt|Smith^John||"
    "198001021530|M|72.500000|\r"
    "OBR|1|PL1||GLU^Glucose|\r"
    "OBX|1|NM|GLU||5.5|\r"
    "OBX|2|NM|K||4.1|\r"
    "NTE|1||first note|\r"
    "NTE|2||second \\E\\ note|\r"
    "OBR|2|PL2||NA^Sodium|\r"
    "OBX|1|NM|NA||140|\r";
} // namespace

TEST_F(VXPgenerateMessageTest, RoundTripsEveryMappedValue)
{
   for (unsigned Version : {0u, 1u})
      EXPECT_EQ(RtaMessage, roundTrip(RtaMessage, Version)) << "parser version " << Version;
}

TEST_F(VXPgenerateMessageTest, RoundTripsWithoutTrailingSeparators)
{
   std::string Text(RtaMessage);
   // The search starts again from the beginning after each erase, so a run of empty fields would
   // go completely: "a||\r" becomes "a|\r" and then "a\r".
   for (size_t At; (At = Text.find("|\r")) != std::string::npos;)
      Text.erase(At, 1);
   Def.Engine.config().setOutputTrailingSeparators(false);
   EXPECT_EQ(Text, roundTrip(Text));
}

TEST_F(VXPgenerateMessageTest, RoundTripsUnusualSeparators)
{
   VXMconfig& Config = Def.Engine.config();
   // Entry 1 holds the field and repeat separators, entry 2 the component and entry 3 the
   // subcomponent separator. Together with the escape character they give the "#@*!%" at the start
   // of the message.
   Config.sepInfo(1).SepChar = '#';
   Config.sepInfo(1).RepeatChar = '*';
   Config.sepInfo(2).SepChar = '@';
   Config.sepInfo(3).SepChar = '%';
   Config.setEscapeChar('!');
   // With "!" as the escape character, "!F!" stands for the field separator "#" and "!S!" for the
   // component separator "@", so PID-2 holds "a#b@c" in the table.
   const std::string Text = "MSH#@*!%#SND#FAC#RCV#RFAC#202403011230##RTA@A01#CTRL1#P#2.3#\r"
                            "PID#1#a!F!b!S!c#7@Smith%J*8@Jones%K#alt#Smith@John#\r";
   EXPECT_EQ(Text, roundTrip(Text));
}

TEST_F(VXPgenerateMessageTest, SegmentLineFeedsEndSegmentsInCrLf)
{
   // Affects the output: the input ends its segments in "\r" alone, and the result has "\r\n"
   // after both.
   Def.Engine.config().setOutputSegmentLineFeeds(true);
   const std::string Text = "MSH|^~\\&|SND|FAC|||||RTA^A01|C1|\rPID|1||7^Smith|\r";
   EXPECT_EQ("MSH|^~\\&|SND|FAC|||||RTA^A01|C1|\r\nPID|1||7^Smith|\r\n", roundTrip(Text));
}

TEST_F(VXPgenerateMessageTest, EmptyTableWritesRequiredSegmentsAndIdentifiers)
{
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   // Message 3 is RTA. Its table gets no rows here, so what is written comes from the grammar and
   // the message identifier.
   VXPcreateEmptyMessageTable(Def.Engine, 3, *pTable);
   EXPECT_EQ(std::string("MSH|^~\\&|||||||RTA|\rPID||\r"),
             VXPgenerateMessage(Context, 3, *pTable));
   // Generation writes the environment's segment counts.
   EXPECT_EQ(3, Context.environment().messageIndex());
   // MSH and PID are the two segments written above.
   EXPECT_EQ(2u, Context.environment().countOfGeneratedSegment());
}

TEST_F(VXPgenerateMessageTest, NoPresentSegmentGivesTheEmptyText)
{
   // Added after the definition's own messages, so it gets number 4. Its single segment is
   // optional and has no data, so not even an MSH is written for the identifier.
   VXMmessageDefinitionInternal* pEmpty = Def.message("EMPTY");
   pEmpty->messageGrammar().insertSegmentNode(Def.NTE, VXPtestDefinition::npos)->setIsOptional(
       true);
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   VXPcreateEmptyMessageTable(Def.Engine, 4, *pTable);
   EXPECT_EQ(std::string(), VXPgenerateMessage(Context, 4, *pTable));
}

TEST_F(VXPgenerateMessageTest, RefusesATableOfAnotherMessage)
{
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   // The table is shaped for message 0, ADT, and then offered as message 3.
   VXPcreateEmptyMessageTable(Def.Engine, 0, *pTable);
   VXM_EXPECT_ERROR(VXPgenerateMessage(Context, 3, *pTable),
                    "Table does not match required structure for this message.", 0x80000100);
}

TEST_F(VXPgenerateMessageTest, EmptyTableErrors)
{
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   VXM_EXPECT_ERROR(VXPcreateEmptyMessageTable(Def.Engine, 9, *pTable),
                    "Message index exceeds count of messages.  This is probably because this "
                    "message definition file does not match the generated control/stubcode.",
                    0x80000100);
   // Index 0 is also past the end of an engine without messages, but that case has its own error,
   // different from the one above.
   VXMengineInternal Empty;
   VXM_EXPECT_ERROR(VXPcreateEmptyMessageTable(Empty, 0, *pTable),
                    "No messages are loaded.  This is probably because you have not loaded the "
                    "message definition file (*.vmd).  Hint for VB users - use the Load method on "
                    "the engine object rather than the MappingFile property.",
                    0x80000100);
}

// Rows of a table past what the message grammar allows are the table's fault: the error names
// the table, its rows and what the grammar takes. Repeats the definition itself asks for (a
// column mapped to a repeat past the field's maximum) are the definition's fault, and the error
// says to edit the segment grammar.
TEST_F(VXPgenerateMessageTest, RepeatsPastTheGrammarNameWhatIsAtFault)
{
   // The root table's sub-tables: 1 RtPatient (bound to PID), 2 RtIds (bound to PID-3).
   struct Case
   {
      const char* Name;
      // Counts repeats beyond the first: 0 allows one row and 1 allows two. The cases that test
      // something else use 0xFFFFFFFF, so this limit does not get in their way.
      unsigned MaxRepeatsOfPid3;
      unsigned SubTable; // the sub-table given Rows rows
      unsigned Rows;
      bool MapAlternateIdToSecondRepeat;
      const char* Error;
   };
   const Case Cases[] = {
       {"two patient rows", 0xFFFFFFFF, 1, 2, false,
        "Table `RtPatient' of message `RTA' holds 2 rows, but each row is a segment `PID', which "
        "the message grammar does not repeat: the table takes at most 1 row."},
       {"id rows past the repeats of PID-3", 1, 2, 3, false,
        "Table `RtIds' of message `RTA' holds 3 rows, but each row is a repeat of field "
        "`PatientIdList' of segment `PID', which the segment grammar repeats at most 1 time: the "
        "table takes at most 2 rows."},
       {"id rows past a PID-3 that does not repeat", 0, 2, 2, false,
        "Table `RtIds' of message `RTA' holds 2 rows, but each row is a repeat of field "
        "`PatientIdList' of segment `PID', which the segment grammar does not repeat: the table "
        "takes at most 1 row."},
       {"a column mapped past the repeats of PID-4", 0xFFFFFFFF, 1, 1, true,
        "Field AlternateId in segment PID is not repeating.  You can change this by editing the "
        "grammar of this segment."},
   };
   VXMtableDefinitionInternal* pPatient = Def.Rta->tableGrammar().subGrammar(1)->table();
   for (const Case& C : Cases)
   {
      SCOPED_TRACE(C.Name);
      // Position 2 is PID-3. The limit is set again for each case because they share one
      // definition.
      Def.PID->setFieldMaxRepeats(2, C.MaxRepeatsOfPid3);
      if (C.MapAlternateIdToSecondRepeat)
         VXPtestDefinition::map(pPatient, 2, {{3, 1}});
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      VXPcreateEmptyMessageTable(Def.Engine, 3, *pTable);
      // Sub-tables hang from a row of their parent, so the root needs a row before subTable(0,
      // ...) can be used.
      pTable->addRow(0);
      VXMtableInternal* pRows = pTable->subTable(0, C.SubTable);
      for (unsigned r = 0; r < C.Rows; ++r)
      {
         pRows->addRow(r);
         // Gives each row a value of its own, 1 for the first row, 2 for the second and so on.
         pRows->setInteger(0, r, r + 1);
      }
      // The remapped column needs a value, so that there is something to write to the second
      // repeat of AlternateId.
      if (C.MapAlternateIdToSecondRepeat)
         pRows->setString(2, 0, "alt");
      VXM_EXPECT_ERROR(VXPgenerateMessage(Context, 3, *pTable), C.Error, 0x80000100);
      // Puts the column back on the first repeat, so a remapping does not carry over into a later
      // case.
      VXPtestDefinition::map(pPatient, 2, {{3, 0}});
   }
}

TEST_F(VXPgenerateMessageTest, IllegalGrammarRoot)
{
   // A table bound to OBR, two levels below the message grammar.
   VXMtableGrammarInternal& Root = Def.Rta->tableGrammar();
   // The node is added to the definition before the empty table is created, because the table
   // takes its shape from the definition.
   VXMtableDefinitionInternal* pDeep = Def.table("Deep", {{"SetId", VXMintegerType}});
   VXPtestDefinition::tableNode(Root, pDeep,
                                Def.Rta->messageGrammar().subGrammar(2)->subGrammar(0))
       ->setName("Deep");
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   VXPcreateEmptyMessageTable(Def.Engine, 3, *pTable);
   pTable->addRow(0);
   VXM_EXPECT_ERROR(VXPgenerateMessage(Context, 3, *pTable),
                    "The table Deep in the message RTA has a illegal grammar root.  Please check "
                    "this in the table grammar window for the message.",
                    0x80000800);
}

// count_of_generated_segment() is the count of the segments of the message being generated, known
// once its rows are laid out as segments: the outgoing field equations and the outbound
// post-process script get the whole message's count (PID's equations too, though PID is the
// second); the outgoing column equations, which run before, get 0, whatever an earlier
// generation counted.
TEST_F(VXPgenerateMessageTest, CountOfGeneratedSegmentIsTheMessagesOwn)
{
   // A failed ASSERT inside the lambda leaves just the lambda, not the test, so later steps still
   // run. The lambda must return void for ASSERT to compile.
   auto compile = [&](LANfunction& Function, const char* Code)
   {
      Function.setEngine(Def.Engine.pythonEngine());
      Function.setCode(Code);
      ASSERT_TRUE(Function.isValidAndCompiled()) << Code;
   };
   // Appends a slash and the count to the value, so a value passing through several equations
   // shows what each one saw, in order.
   const char Count[] = "value = value + '/' + str(environment.count_of_generated_segment())";
   VXMtableDefinitionInternal* pPatient = Def.Rta->tableGrammar().subGrammar(1)->table();
   // Guards the position used above: if the sub-tables were reordered, the equation would be
   // attached to another table.
   ASSERT_STREQ("RtPatient", pPatient->tableName().c_str());
   compile(pPatient->column(2).outgoingEquation(), Count);
   compile(Def.PID->fieldOutgoingFunction(3), Count);
   compile(Def.Engine.config().outgoingPostProcessFunction(),
           "value = value + str(environment.count_of_generated_segment())");

   Def.Engine.config().setParserVersion(1);
   uint64_t MessageIndex = 0;
   COLref<VXMtableInternal> pTable = VXPparseToTable(Context, RtaMessage, MessageIndex);
   std::string Expected(RtaMessage);
   // The column equation runs first and sees 0, then the field equation sees 9: one MSH, one PID,
   // two OBR, three OBX and two NTE. So "alt" becomes "alt/0/9".
   Expected.replace(Expected.find("|alt|"), 5, "|alt/0/9|");
   // The post-process script works on the whole text, so its count ends up after the last segment.
   Expected += "9";
   // The second pass uses the same table and expects the same text. The column equation must see 0
   // again instead of the earlier 9, and its first result must not have been stored in the table.
   for (int Generation = 1; Generation <= 2; ++Generation)
   {
      EXPECT_EQ(Expected, VXPgenerateMessage(Context, static_cast<unsigned>(MessageIndex), *pTable))
          << "generation " << Generation;
   }

}

// A pattern counts as literal when it can match just one non-empty text. Anchors are dropped and
// an escaped dot becomes a plain one, while a class, an alternative or "\d+" rules it out. An
// empty pattern does not count, with or without anchors.
TEST(VXPidentifierLiteralTest, StampsOnlyLiteralPatterns)
{
   struct Case
   {
      const char* Pattern;
      bool IsLiteral;
      const char* Literal;
   };
   const Case Cases[] = {{"ADT", true, "ADT"},     {"^ACK$", true, "ACK"},
                         {"A\\.B", true, "A.B"},  {"^A0[1-4]$", false, ""},
                         {"ADT|ACK", false, ""},  {"\\d+", false, ""},
                         {"", false, ""},         {"^$", false, ""}};
   for (const Case& C : Cases)
   {
      COLstring Literal;
      EXPECT_EQ(C.IsLiteral, VXPidentifierLiteral(C.Pattern, Literal)) << C.Pattern;
      // The literal is compared just for patterns that have one, so nothing is claimed about the
      // output after a false result.
      if (C.IsLiteral)
         EXPECT_STREQ(C.Literal, Literal.c_str());
   }
}
