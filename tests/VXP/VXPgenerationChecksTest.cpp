/*
 * Checks how typed message trees become untyped trees and how those become message text. The
 * generation tests fill a typed tree by hand, run it through a composite or segment grammar, and
 * compare the text, the errors recorded on the untyped nodes and the errors thrown; the writer
 * tests skip generation and fill the untyped tree directly. The fixture holds the trees, the
 * escaper and the AllWell flag that the calls share. A recorded problem clears AllWell and still
 * yields text, while a thrown one ends the generation. Grammars may be changed between calls,
 * because the segment helper starts from a new untyped tree each time.
 */
#include "../../src/LAG/LAGenvironment.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/SCC/SCCescaper.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMdateTimeInternal.h"
#include "../../src/VXM/VXMsepInfo.h"
#include "../../src/VXP/VXPgenerateComposite.h"
#include "../../src/VXP/VXPmessageWriter.h"
#include "../../src/VXP/VXPsegmentGenerator.h"
#include "../../src/VXP/VXPtypedMessageTree.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "VXPdefinitionSupport.h"
#include "VXPtestSupport.h"

#include <string>

namespace
{
// Every error of the untyped node and of its sub-nodes (repeat 0) as "code:text;".
std::string errorsOf(VXMuntypedMessageTree& Node)
{
   std::string Result;
   for (unsigned e = 0; e < Node.countOfError(); ++e)
      Result += std::to_string(Node.errorCode(e)) + ":" + Node.errorDescription(e).c_str() + ";";
   // A node's own errors come before those of its sub-nodes, depth first, and the expected strings
   // rely on that order.
   for (unsigned i = 0; i < Node.countOfSubNode(); ++i)
      Result += errorsOf(Node.node(i, 0));
   return Result;
}

class VXPgenerationChecksTest : public ::testing::Test
{
protected:
   // Members are initialised in declaration order, so Def must stay declared before Config, and
   // Config before Escaper, as each is built from the one before.
   VXPgenerationChecksTest()
       : Config(Def.Engine.config()), Escaper(Config), pTree(new VXMuntypedMessageTree),
         pSegment(new VXMtypedMessageTree)
   {
   }

   // The tree as message text (level 0) with the configuration.
   std::string written(bool NoTrailingSeparator = false)
   {
      COLstring Text;
      VXPmessageWriter().write(Text, *pTree, Config, NoTrailingSeparator, 0);
      return Text.c_str();
   }

   // Generates the typed segment with the grammar into a new untyped tree; returns its text.
   std::string generate(const VXMsegmentGrammar& Grammar)
   {
      // A new tree keeps nodes and errors of an earlier call out of this result. It is replaced
      // before anything can throw, so after a failed call the previous tree is gone too.
      pTree = new VXMuntypedMessageTree;
      AllWell = true;
      LAGenvironment Environment;
      Environment.setEngine(&Def.Engine);
      VXPsegmentGenerator().generateSegment(nullptr, *pSegment, *pTree, Grammar, Escaper, AllWell,
                                            Environment);
      COLstring Text;
      // Writing starts at the segment, level 1, not at the tree, so the result ends with the
      // separator of the last field and has no carriage return.
      pTree->constNode(0, 0).flatwire(Text, Config, 1);
      return Text.c_str();
   }

   // Fetch this after generate(), which replaces pTree; a reference taken earlier belongs to the
   // old tree.
   VXMuntypedMessageTree& segmentNode() { return pTree->node(0, 0); }

   VXPtestDefinition Def;
   // A reference to the engine's own configuration, so a test that changes a separator here
   // changes it for the engine as well.
   VXMconfig& Config;
   SCCescaper Escaper;
   COLref<VXMuntypedMessageTree> pTree;
   COLref<VXMtypedMessageTree> pSegment;
   bool AllWell = true;
};
} // namespace

TEST_F(VXPgenerationChecksTest, WriterLayout)
{
   // Node 0 of a segment holds its name, so fields count from 1. In the header, nodes 1 and 2 stay
   // unset because the writer puts the delimiters there, which makes node 3 the first one filled.
   VXMuntypedMessageTree& Header = pTree->node(0, 0);
   Header.node(0, 0).setStringValue("ZZZ"); // the block takes the first segment's own name
   Header.node(3, 0).setStringValue("APP");
   // This node has both a value and a sub-node; a value that is not empty is written and the
   // sub-node is left out.
   VXMuntypedMessageTree& Field = Header.node(4, 0);
   Field.setStringValue("value wins");
   Field.node(0, 0).setStringValue("hidden");
   VXMuntypedMessageTree& Second = pTree->node(1, 0);
   Second.node(0, 0).setStringValue("PID");
   VXMuntypedMessageTree& Components = Second.node(1, 0);
   Components.setStringValue(""); // empty, not null: the components are written
   Components.node(0, 0).setStringValue("a");
   // Sub-node 0 is never set, so the component is written as "&s", keeping the place of the
   // missing part.
   Components.node(1, 0).node(1, 0).setStringValue("s");
   Second.node(2, 0).setStringValue("r0");
   // Repeat 1 is skipped and still takes its place: r0, nothing, r2 gives "r0~~r2".
   Second.node(2, 0).repeatedNode(2).setStringValue("r2");
   EXPECT_EQ("ZZZ|^~\\&|APP|value wins|\rPID|a^&s|r0~~r2|\r", written());
   // The flag drops the separator after the last field of each segment, but the carriage return
   // that ends the segment remains.
   EXPECT_EQ("ZZZ|^~\\&|APP|value wins\rPID|a^&s|r0~~r2\r", written(true));

   // One node written at level 2, with its separator.
   COLstring Text("x");
   // The text already holds "x" to show that the writer appends to its target and does not clear
   // it.
   VXPmessageWriter().write(Text, Components, Config, false, 2);
   EXPECT_EQ("xa^&s^", std::string(Text.c_str()));
}

TEST_F(VXPgenerationChecksTest, WriterErrors)
{
   VXMuntypedMessageTree& Header = pTree->node(0, 0);
   Header.node(0, 0).setStringValue("MSH");
   // Header, field, component, sub-component: Deep is already at the lowest level with a
   // separator, so its two children would need one more. Its label is the name that appears in the
   // error.
   VXMuntypedMessageTree& Deep = Header.node(3, 0).node(0, 0).node(0, 0);
   Deep.setLabel("CX");
   Deep.node(0, 0).setStringValue("a");
   Deep.node(1, 0).setStringValue("b");
   VXM_EXPECT_ERROR(written(),
                    "Error generating CX composite: missing separator for nesting level 5",
                    0x80000100);

   pTree = new VXMuntypedMessageTree;
   pTree->node(0, 0).node(0, 0).setStringValue("MSH");
   // Only fields have a repeat separator, so a repeated component must be refused and not written
   // as if it were a single one.
   VXMuntypedMessageTree& Component = pTree->node(0, 0).node(3, 0).node(1, 0);
   Component.setStringValue("a");
   Component.repeatedNode(1).setStringValue("b");
   VXM_EXPECT_ERROR(written(), "Delimiter level 3 (separator = ^) cannot be repeated.", 0x80000100);

   pTree = new VXMuntypedMessageTree;
   pTree->node(0, 0).node(0, 0).setStringValue("MSH");
   pTree->node(0, 0).node(3, 0).repeatedNode(1).setStringValue("b");
   // Index 1 is the field level, which the error counts from one as level 2. Without a repeat
   // character the second value cannot be written. The change lasts to the end of this test, whose
   // remaining trees have no repeats.
   Config.sepInfo(1).RepeatChar = 0;
   VXM_EXPECT_ERROR(written(),
                    "Delimiter level 2 (separator = |) is not configured as being repeating in "
                    "the options for this VMD file.",
                    0x80000100);

   // A tree without segments is the empty message; a header segment without fields has the
   // empty name.
   pTree = new VXMuntypedMessageTree;
   EXPECT_EQ("", written());
   pTree->node(0, 0);
   EXPECT_EQ(0u, pTree->node(0, 0).countOfSubNode());
   EXPECT_NO_THROW(written());
}

TEST_F(VXPgenerationChecksTest, CompositeValuesAndRecordedProblems)
{
   // A double with six decimals, an empty string that is no missing value.
   VXMcompositeGrammar* pMixed =
       Def.composite("MIX", {VXMdoubleType, VXMstringType, VXMstringType, VXMstringType});
   pMixed->setFieldIsRequired(1, true);
   pMixed->setFieldIsLengthRestricted(2, true);
   // "a|b" has three characters, one more than allowed. The problem is recorded but the value is
   // written in full, and its escaped form "a\F\b", five characters long, is not what is measured.
   pMixed->setFieldMaxLength(2, 2);
   COLref<VXMtypedMessageTree> pTyped(new VXMtypedMessageTree);
   pTyped->makeNode(0, 0).setDouble(2.5);
   pTyped->makeNode(1, 0).setString("");
   pTyped->makeNode(2, 0).setString("a|b");
   // The grammar has sub-fields 0 to 3, so node 4 is one too many. Node 3 is never made and comes
   // out empty.
   pTyped->makeNode(4, 0).setString("extra");
   COLref<VXMuntypedMessageTree> pField(new VXMuntypedMessageTree);
   VXPgenerateComposite(*pTyped, *pField, *pMixed, Escaper, AllWell);
   COLstring Text;
   pField->flatwire(Text, Config, 2);
   // The length is that of the plain text; the warning's node stays, empty.
   EXPECT_EQ("2.500000^^a\\F\\b^^^", std::string(Text.c_str()));
   EXPECT_EQ("3:Field C3 length longer than the maximum 2 allowed;"
             "2:Warning extra field information ignored.;",
             errorsOf(*pField));
   EXPECT_FALSE(AllWell);

   // A required sub-field that is null, and required ones beyond the last typed sub-node.
   AllWell = true;
   pMixed->setFieldIsRequired(3, true);
   pTyped = new VXMtypedMessageTree;
   pTyped->makeNode(0, 0).setDouble(1);
   pTyped->makeNode(1, 0).setString("x");
   // Setting null after a string takes the value away again, so the required sub-field counts as
   // missing although its node exists.
   pTyped->node(1, 0).setNull();
   pField = new VXMuntypedMessageTree;
   VXPgenerateComposite(*pTyped, *pField, *pMixed, Escaper, AllWell);
   // Messages count from one: index 3 is reported as Field[4] and index 1 as C2. Index 2 is
   // missing too but not required, so it is not named.
   EXPECT_EQ("0:Required fields missing:  Field[4] C4(String);"
             "0:Required field: MIX.C2 not present.;",
             errorsOf(*pField));
   EXPECT_FALSE(AllWell);

   // One plain value for a composite of several sub-fields goes to sub-field 0.
   AllWell = true;
   pTyped = new VXMtypedMessageTree;
   pTyped->setString("plain");
   pField = new VXMuntypedMessageTree;
   VXPgenerateComposite(*pTyped, *pField, *Def.CE, Escaper, AllWell);
   EXPECT_STREQ("plain", pField->constNode(0, 0).getValue());
   EXPECT_EQ("C1", std::string(pField->constNode(0, 0).label().c_str()));
   EXPECT_TRUE(AllWell);
   // A plain value fills only sub-field 0, so a required sub-field further on is still reported as
   // missing.
   Def.CE->setFieldIsRequired(2, true);
   pField = new VXMuntypedMessageTree;
   VXPgenerateComposite(*pTyped, *pField, *Def.CE, Escaper, AllWell);
   EXPECT_EQ("0:Required fields missing:  Field[3] C3(String);", errorsOf(*pField));

   // Integers keep all 64 bits.
   pTyped = new VXMtypedMessageTree;
   // The lowest 64-bit integer is written as a subtraction because 9223372036854775808 does not
   // fit a long long literal.
   pTyped->setInteger(-9223372036854775807LL - 1);
   pField = new VXMuntypedMessageTree;
   VXPgenerateComposite(*pTyped, *pField, *Def.NM, Escaper, AllWell);
   EXPECT_STREQ("-9223372036854775808", pField->getValue());
}

// A composite without sub-fields holds one value, written as a simple sub-field of the value's
// type writes it, in a segment field and as a sub-field; a date-time, which such a composite
// has no grammar for, stops the generation naming the field rather than vanish.
TEST_F(VXPgenerationChecksTest, CompositeWithoutSubFieldsWritesItsValue)
{
   VXMcompositeGrammar* pEmpty = Def.composite("NOTHING", {});
   VXMcompositeGrammar* pHolder = Def.composite("HOLD", {VXMcompositeType, VXMstringType});
   pHolder->setFieldCompositeType(0, pEmpty);
   // Field 1 uses the empty composite directly and field 2 holds it as sub-field 0, so both paths
   // to it are tested with the same values.
   VXMsegmentGrammar* pSegmentGrammar = Def.segment("ZPL", {{"Plain", pEmpty}, {"Held", pHolder}});
   const VXMdateTimeInternal Noon(2024, 5, 6, 12, 0, 0);
   const struct
   {
      const char* Kind;
      // Function pointers take only lambdas without captures, which is why the date-time is passed
      // as an argument.
      void (*Set)(VXMtypedMessageTree&, const VXMdateTimeInternal&);
      const char* Text;
   } Cases[] = {
       {"string", [](VXMtypedMessageTree& Node, const VXMdateTimeInternal&) { Node.setString("a|b"); },
        "a\\F\\b"},
       {"integer",
        [](VXMtypedMessageTree& Node, const VXMdateTimeInternal&) {
           Node.setInteger(-9223372036854775807LL - 1);
        },
        "-9223372036854775808"},
       {"double", [](VXMtypedMessageTree& Node, const VXMdateTimeInternal&) { Node.setDouble(2.5); },
        "2.500000"},
       {"null date-time",
        [](VXMtypedMessageTree& Node, const VXMdateTimeInternal&) {
           // A default date-time is null, so there is nothing to format and the field stays empty
           // without an error.
           Node.setDateTime(VXMdateTimeInternal());
        },
        ""},
       {"date-time",
        [](VXMtypedMessageTree& Node, const VXMdateTimeInternal& Value) { Node.setDateTime(Value); },
        nullptr}};
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Kind);
      pSegment = new VXMtypedMessageTree;
      Case.Set(pSegment->makeNode(0, 0), Noon);
      // A null Text marks the case that has to throw.
      if (Case.Text == nullptr)
         VXM_EXPECT_ERROR(generate(*pSegmentGrammar),
                          "The date-time value set on composite NOTHING in field 1 (Plain) of "
                          "segment ZPL cannot be written: a composite without sub-fields has no "
                          "date-time grammar to write it by. Give it a string value instead.",
                          0x80000100);
      else
         EXPECT_EQ(std::string("ZPL|") + Case.Text + "|", generate(*pSegmentGrammar));
      pSegment = new VXMtypedMessageTree;
      // An empty first field moves the value to field 2, hence the two separators in "ZPL||".
      pSegment->makeNode(0, 0);
      Case.Set(pSegment->makeNode(1, 0).makeNode(0, 0), Noon);
      pSegment->node(1, 0).makeNode(1, 0).setString("x");
      if (Case.Text == nullptr)
         VXM_EXPECT_ERROR(generate(*pSegmentGrammar),
                          "The date-time value set on composite NOTHING in field 2 (Held) of "
                          "segment ZPL cannot be written: a composite without sub-fields has no "
                          "date-time grammar to write it by. Give it a string value instead.",
                          0x80000100);
      else
         EXPECT_EQ(std::string("ZPL||") + Case.Text + "^x|", generate(*pSegmentGrammar));
   }
}

TEST_F(VXPgenerationChecksTest, RepeatLimits)
{
   // Typed segments have no name node, so index 1 is the second field, PatientId, unlike in the
   // untyped tree.
   VXMtypedMessageTree& Field = pSegment->makeNode(1, 0);
   Field.setString("a");
   Field.makeRepeatNode(1).setString("b");
   Def.PID->setFieldMaxRepeats(1, 0);
   VXM_EXPECT_ERROR(generate(*Def.PID),
                    "Field PatientId in segment PID is not repeating.  You can change this by "
                    "editing the grammar of this segment.",
                    0x80000100);
   // The limit counts repeats after the first value: 2 admits a, b and c, and d is refused. The
   // limit 0 above therefore means a single value.
   Def.PID->setFieldMaxRepeats(1, 2);
   Field.makeRepeatNode(2).setString("c");
   EXPECT_EQ("PID||a~b~c|", generate(*Def.PID));
   Field.makeRepeatNode(3).setString("d");
   VXM_EXPECT_ERROR(generate(*Def.PID),
                    "Field PatientId in segment PID only has 2 repeats allowed.  You can change "
                    "this by editing the grammar of this segment.",
                    0x80000100);
   Def.PID->setFieldMaxRepeats(1, 0xFFFFFFFF);
   EXPECT_EQ("PID||a~b~c~d|", generate(*Def.PID));
}

TEST_F(VXPgenerationChecksTest, RequiredFields)
{
   pSegment->makeNode(0, 0).setInteger(1);
   // Nodes 1 and 2 exist without values. The required node 1 is reported as not present, while
   // indexes 4 and 6 lie beyond the typed segment and are gathered in one message as Field[5] and
   // Field[7].
   pSegment->makeNode(1, 0);
   pSegment->makeNode(2, 0);
   Def.PID->setFieldIsRequired(1, true);
   Def.PID->setFieldIsRequired(4, true);
   Def.PID->setFieldIsRequired(6, true);
   EXPECT_EQ("PID|1|||", generate(*Def.PID));
   EXPECT_FALSE(AllWell);
   EXPECT_EQ("0:Required fields missing:  Field[5] PatientName (XPN) Max Repeat = 0 Field[7] "
             "BirthDate (TS) Max Repeat = 0;"
             "0:Required Field[2] PatientId (ST) Max Repeat = 0 not present.;",
             errorsOf(segmentNode()));
}

TEST_F(VXPgenerationChecksTest, OutgoingScriptsRunOrFailClearly)
{
   pSegment->makeNode(0, 0).setInteger(1);
   LANfunction& Script = Def.PID->fieldOutgoingFunction(0);
   Script.setEngine(Def.Engine.pythonEngine());
   // The script sees the value as text, so it converts 1 to a number, adds one and hands back "2".
   Script.setCode("value = str(int(value) + 1)");
   ASSERT_TRUE(Script.isValidAndCompiled());
   EXPECT_EQ("PID|2|", generate(*Def.PID));
   Script.setCode("raise ValueError('bad id')");
   VXM_EXPECT_ERROR(generate(*Def.PID),
                    "Outgoing Script error: Traceback (most recent call last):\r\n  File "
                    "\"field 1 (SetId) of segment `PID'\", line 1, in <module>\r\nValueError: "
                    "bad id\r\nSegment: PID\nField  : 1 (SetId)\n",
                    0x80000100);
   // Fields beyond the typed segment still have their scripts run.
   Script.setCode("");
   LANfunction& Later = Def.PID->fieldOutgoingFunction(7);
   Later.setEngine(Def.Engine.pythonEngine());
   // With no typed node the script still gets a string, an empty one, so the addition gives "M".
   // The segment is extended with empty fields up to field 8.
   Later.setCode("value = value + 'M'");
   EXPECT_EQ("PID|1|||||||M|", generate(*Def.PID));
}

TEST_F(VXPgenerationChecksTest, SelfNestingCompositeStopsWithAnError)
{
   VXMcompositeGrammar* pLoop = Def.composite("LOOP", {VXMcompositeType, VXMstringType});
   // Sub-field 0 is the composite itself, and a plain value goes to sub-field 0, so "x" would
   // descend without end if the nesting were not limited.
   pLoop->setFieldCompositeType(0, pLoop);
   COLref<VXMtypedMessageTree> pTyped(new VXMtypedMessageTree);
   pTyped->setString("x");
   COLref<VXMuntypedMessageTree> pField(new VXMuntypedMessageTree);
   VXM_EXPECT_ERROR(VXPgenerateComposite(*pTyped, *pField, *pLoop, Escaper, AllWell),
                    "Error generating LOOP composite: its composites nest more than 64 levels "
                    "deep.",
                    0x80000100);
   // The guard is released: a sound composite still generates.
   VXPgenerateComposite(*pTyped, *pField, *Def.ST, Escaper, AllWell);
   EXPECT_STREQ("x", pField->getValue());
}
