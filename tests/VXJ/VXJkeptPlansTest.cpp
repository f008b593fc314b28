// Parser version 2 keeps what it works out from the definitions (which fields run scripts or
// rules, which tables have equations, the mapping's column plans, the field checks' verdicts)
// from one message to the next. Every kind of definition change made between two parses must
// show in the second parse exactly as a fresh parse state shows it.
#include "../../src/LAN/LANfunction.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXJ/VXJhl7.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMdefinitionVersion.h"
#include "../../src/VXM/VXMsegmentSubField.h"
#include "../../src/VXM/VXMsegmentValidationRule.h"
#include "../VXP/VXPgenerationSupport.h"
#include "../VXP/VXPsampleMessages.h"
#include "../VXP/VXPtestSupport.h"

#include <functional>
#include <string>

namespace
{
// Two OBR groups, the first with two OBX and the second with one, so that repeating rows pass
// through the kept plans too.
const char Oru[] = "MSH|^~\\&|LAB|FAC|RCV|RFAC|202403011230||ORU^R01|CTRL2|P|2.3\r"
                   "PID|1|P200\r"
                   "OBR|1|||GLU^Glucose\r"
                   "OBX|1|NM|GLU||5.5\r"
                   "OBX|2|NM|K||4.1\r"
                   "OBR|2|||NA^Sodium\r"
                   "OBX|1|NM|NA||140\r";

// The result table's dump, or the error's code and text.
std::string parse(VXJparseState& State, const char* Message)
{
   // Each parse fills a table of its own, so the text returned holds nothing left from an earlier
   // parse.
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   uint64_t Index = 0;
   try
   {
      VXJparseMessage(State, COLstring(Message), Index, *pTable);
      return VXMdumpText([&](COLostream& Stream) { Stream << *pTable; });
   }
   catch (const LEGerror& Error)
   {
      // A failure becomes text as well, so a definition change that makes the message fail is
      // compared in the same way as one that alters a cell.
      return "error " + std::to_string(Error.code()) + " " +
             const_cast<LEGerror&>(Error).parameter("PlainError").c_str();
   }
}

// The check matters: a script that does not compile would fail the kept and the fresh parse with
// the same text, and the case would pass without its script ever running. ASSERT_TRUE leaves only
// this helper, so the calling case still goes on after a failure.
void compile(VXMengineInternal& Engine, LANfunction& Function, const char* Code)
{
   Function.setEngine(Engine.pythonEngine());
   Function.setCode(Code);
   ASSERT_TRUE(Function.isValidAndCompiled());
}

// Message must reach the part of the definition that Make edits, because the test also demands
// that the output changes.
struct Change
{
   const char* What;
   const char* Message;
   std::function<void(VXProundTripDefinition&)> Make;
};
} // namespace

TEST(VXJkeptPlansTest, ADefinitionChangeBetweenTwoParsesShowsInTheSecond)
{
   using Def = VXProundTripDefinition;
   const Change Changes[] = {
      {"a map item's address, through the address", VXPsampleAdt,
       [](Def& D) { Def::map(D.Patient, 1, {{4, 0}, {1, 0}}); }},
      {"a map item, set whole", VXPsampleAdt,
       [](Def& D) {
          VXMmapItem Item;
          Item.nodeAddress().setNodeAndRepeatIndex(0, 1, 0);
          D.Patient->mapSet(0).setMapItem(2, Item);
       }},
      {"a map item, cleared", Oru,
       [](Def& D) { D.Observation->mapSet(0).mapItem(1).clearNodeAddress(); }},
      {"a column's type", VXPsampleAdt,
       [](Def& D) { D.Patient->setColumnType(2, VXMintegerType); }},
      {"a column added", VXPsampleAdt,
       [](Def& D) { D.Header->addColumn("More", VXMstringType, 0); }},
      {"a sub-field's data type", VXPsampleAdt,
       [](Def& D) { D.XPN->setFieldDataType(1, VXMintegerType); }},
      {"a sub-field's data type, through the sub-field", Oru,
       [](Def& D) { D.CE->field(0)->setDataType(VXMintegerType); }},
      {"a segment field's type", VXPsampleAdt, [](Def& D) { D.PID->setFieldType(4, D.ST); }},
      {"a segment field's type, through the field", VXPsampleAdt,
       [](Def& D) { D.PID->field(8).setType(D.NM); }},
      {"a table node's map set", VXPsampleAdt,
       [](Def& D) {
          // The edits go to a copy of map set 0, through a reference into it. The table node has
          // to be pointed at the copy's index for them to count.
          const unsigned Set = D.Patient->copyMapSet(0);
          VXMmessageNodeAddress& Address = D.Patient->mapSet(Set).mapItem(1).nodeAddress();
          Address.clear();
          Address.setNodeAndRepeatIndex(0, 1, 0);
          D.Adt->tableGrammar().subGrammar(1)->setTableMapSetIndex(Set);
       }},
      {"a table node bound to a field's repeats", VXPsampleAdt,
       [](Def& D) {
          VXMtableGrammarInternal* pNode = D.Adt->tableGrammar().subGrammar(1);
          pNode->setMessageGrammarFieldIndex(2);
          Def::map(D.Patient, 1, {{1, 0}, {0, 0}});
       }},
      {"a column's incoming equation", VXPsampleAdt,
       [](Def& D) { compile(D.Engine, D.Header->incomingFunction(1), "value = value + 'X'"); }},
      {"a field's incoming script", VXPsampleAdt,
       [](Def& D) {
          // Indexes count from 0: function 4 belongs to field 5, PatientName.
          compile(D.Engine, D.PID->fieldIncomingFunction(4),
                  "value = value.replace('Smith', 'Brown')");
       }},
      {"a validation rule", VXPsampleAdt,
       [](Def& D) {
          // Index 1 is PID-2. A value that does not start with Q turns the second parse into an
          // error text instead of a table.
          D.PID->addValidationRule(1, VXMsegmentValidationRule::eRegularExpression)
             ->setProperty("RegularExpression", "^Q");
       }},
      {"a sub-field given a length limit", Oru,
       [](Def& D) {
          // The limit needs both the flag and the length. A second component such as Glucose has 7
          // characters, over the limit of 3.
          D.CE->setFieldIsLengthRestricted(1, true);
          D.CE->setFieldMaxLength(1, 3);
       }},
   };
   for (const Change& One : Changes)
   {
      SCOPED_TRACE(One.What);
      // Every case gets its own definition and engine, so no edit has to be undone and none
      // reaches the next case.
      VXProundTripDefinition D;
      D.Engine.config().setParserVersion(2);
      // Segments are checked against their grammar: the checks' verdicts are kept too.
      D.Engine.setRejectBadSegmentGrammarFlag(true);
      VXJparseState Kept(D.Engine);
      const std::string Before = parse(Kept, One.Message);
      // The second parse can already use what the first one kept, and must give the same text
      // before anything is changed.
      ASSERT_EQ(Before, parse(Kept, One.Message));
      One.Make(D);
      const std::string After = parse(Kept, One.Message);
      // Made only after the change, this state can hold nothing worked out from the old
      // definition, so its result is the expected one.
      VXJparseState Fresh(D.Engine);
      EXPECT_EQ(parse(Fresh, One.Message), After);
      // Without a visible difference the comparison above would hold even for stale plans, and the
      // case would prove nothing.
      EXPECT_NE(Before, After) << After;
   }
}

TEST(VXJkeptPlansTest, ParsingChangesNoDefinition)
{
   // Were a parse to count as a definition change, nothing would be kept between messages.
   VXProundTripDefinition D;
   D.Engine.config().setParserVersion(2);
   VXJparseState State(D.Engine);
   parse(State, VXPsampleAdt);
   parse(State, Oru);
   // Read after each message has been parsed once, so that only repeated parses are measured.
   const uint64_t Version = VXMdefinitionVersion();
   for (int i = 0; i < 3; ++i)
   {
      // Position 0 means the text starts with the table dump. A failed parse starts with "error"
      // and would not match.
      EXPECT_EQ(0u, parse(State, VXPsampleAdt).find("Group")) << parse(State, VXPsampleAdt);
      EXPECT_EQ(0u, parse(State, Oru).find("Group"));
   }
   EXPECT_EQ(Version, VXMdefinitionVersion());
}
