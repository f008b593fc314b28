/*
 * Tests the steps that work on an untyped message tree, and the HTML comparison of two messages.
 * Labelling ties each split segment to the grammar whose identifiers accept it, takes the label
 * from the definition and pushes values down into nested composites. Outgoing field equations then
 * rewrite field values in such a tree through the script environment. The fixture's tests split a
 * text first and work on single segment nodes after that, while the comparison takes two raw texts
 * and is matched against a complete expected page.
 */
#include "../../src/VXP/VXPmessageDiff.h"
#include "../../src/COL/COLsharedString.h"
#include "../../src/LAG/LAGenvironment.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/VXM/VXMsegmentIdentifier.h"
#include "../../src/VXP/VXPglobalScripts.h"
#include "../../src/VXP/VXPhl7.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPparser.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "VXPdefinitionSupport.h"
#include "VXPtestSupport.h"

#include <string>

namespace
{
class VXPsegmentLabelTest : public ::testing::Test
{
protected:
   VXPsegmentLabelTest() : Context(&Def.Engine), pTree(new VXMuntypedMessageTree) {}

   // Splits Text into the tree without naming its segments.
   void split(const char* Text)
   {
      // A new tree for each call, so labels and changed values from an earlier split do not carry
      // over.
      pTree = new VXMuntypedMessageTree;
      Context.reset();
      VXPparseToUntypedTree(COLstring(Text), Context.parser(), Context.escaper(), *pTree);
   }

   // Has to stay declared before Context, whose constructor takes this definition's engine:
   // members are built in declaration order.
   VXPtestDefinition Def;
   VXPparseContext Context;
   COLref<VXMuntypedMessageTree> pTree;
};
} // namespace

TEST_F(VXPsegmentLabelTest, LabelsWithTheGrammarWhoseIdentifiersMatch)
{
   // The first PID grammar asks for PID-1 "2"; a second one takes every PID.
   Def.PID->addIdentifier();
   Def.PID->identifier(0).setValue("^2$");
   // Identifier addresses count fields from 0, while node 0 of an untyped segment is its name.
   // PID-1 is therefore index 0 here and node(1, 0) in the tree.
   Def.PID->identifier(0).nodeAddress().setNodeAndRepeatIndex(0, 0, 0);
   VXMsegmentGrammar* pOtherPid = Def.segment("PID", {{"SetId", Def.NM}});
   split("MSH|^~\\&|A\rPID|1\rPID|2\rZZZ|1\r");
   for (unsigned i = 0; i < 4; ++i)
      VXPlabelSegment(Def.Engine, pTree->node(i, 0));
   // PID|1 fails the first grammar's pattern and falls to the second, which has no identifiers.
   // PID|2 would suit both, and the first one wins. ZZZ has no grammar.
   EXPECT_EQ(pOtherPid, pTree->node(1, 0).segment());
   EXPECT_EQ(Def.PID, pTree->node(2, 0).segment());
   EXPECT_STREQ("PID", pTree->node(1, 0).label().c_str());
   EXPECT_EQ(nullptr, pTree->node(3, 0).segment());
   EXPECT_STREQ("", pTree->node(3, 0).label().c_str());

   // Identifiers that reject the segment: labelled, without a grammar.
   pOtherPid->addIdentifier();
   pOtherPid->identifier(0).setValue("^9$");
   pOtherPid->identifier(0).nodeAddress().setNodeAndRepeatIndex(0, 0, 0);
   // The node still carries pOtherPid from the loop above. PID|1 now fails both patterns, so
   // labelling it again has to replace that grammar with null.
   VXPlabelSegment(Def.Engine, pTree->node(1, 0));
   EXPECT_EQ(nullptr, pTree->node(1, 0).segment());
   EXPECT_STREQ("PID", pTree->node(1, 0).label().c_str());
}

// A segment's label is its grammar's name, shared with the definition (not a string per segment
// and message); a segment its grammars' identifiers reject shares the name of the first grammar
// of its name.
TEST_F(VXPsegmentLabelTest, LabelsShareTheDefinitionsNames)
{
   split("MSH|^~\\&|A\rPID|1\rPID|2\rZZZ|1\rPID|3\r");
   // Stops before node 4, which is labelled further down, once the grammar has an identifier that
   // rejects it.
   for (unsigned i = 1; i < 4; ++i)
      VXPlabelSegment(Def.Engine, pTree->node(i, 0));
   const COLstring& Name = Def.PID->sharedName().text();
   // Compares addresses, so a separate string with equal text would fail.
   EXPECT_EQ(&Name, &pTree->node(1, 0).label());
   EXPECT_EQ(&Name, &pTree->node(2, 0).label());
   EXPECT_STREQ("", pTree->node(3, 0).label().c_str());
   Def.PID->addIdentifier();
   Def.PID->identifier(0).setValue("^9$");
   Def.PID->identifier(0).nodeAddress().setNodeAndRepeatIndex(0, 0, 0);
   VXPlabelSegment(Def.Engine, pTree->node(4, 0));
   EXPECT_EQ(nullptr, pTree->node(4, 0).segment());
   EXPECT_EQ(&Name, &pTree->node(4, 0).label());
   EXPECT_STREQ("PID", pTree->node(4, 0).label().c_str());
}

TEST_F(VXPsegmentLabelTest, PushesCompositesDown)
{
   VXMcompositeGrammar* pNest = Def.composite("NEST", {VXMcompositeType, VXMstringType});
   pNest->setFieldCompositeType(0, Def.CE);
   VXMcompositeGrammar* pOuter = Def.composite("OUTER", {VXMstringType, VXMcompositeType});
   pOuter->setFieldCompositeType(1, pNest);
   Def.segment("ZNS", {{"Nested", pNest}, {"Outer", pOuter}, {"Plain", Def.ST}});
   split("MSH|^~\\&|A\rZNS|ABC|x^DEF~y^GHI|JKL\r");
   VXPlabelSegment(Def.Engine, pTree->node(1, 0));
   VXMuntypedMessageTree& Segment = pTree->node(1, 0);
   EXPECT_STREQ("ABC", Segment.node(1, 0).getValue());
   // ABC has no component separator, but the first part of NEST is itself a composite, so the text
   // is also found one level down, in a single child.
   ASSERT_EQ(1u, Segment.node(1, 0).countOfSubNode());
   EXPECT_STREQ("ABC", Segment.node(1, 0).node(0, 0).getValue());
   // Components are descended into where their sub-field is a composite, in every repeat.
   EXPECT_STREQ("DEF", Segment.node(2, 0).node(1, 0).node(0, 0).getValue());
   // Repeat 1 of field 2 is y^GHI. Its component 1 is a NEST, so GHI sits one level below it;
   // component 0 is a plain string and gets no child.
   EXPECT_STREQ("GHI", Segment.node(2, 1).node(1, 0).node(0, 0).getValue());
   EXPECT_EQ(0u, Segment.node(2, 0).node(0, 0).countOfSubNode());
   EXPECT_EQ(0u, Segment.node(3, 0).countOfSubNode());
}

TEST_F(VXPsegmentLabelTest, OutgoingFieldEquations)
{
   split("MSH|^~\\&|A\rPID|1|X\rZZZ|1\r");
   LAGenvironment& Environment = Context.environment();
   LANfunction& Equation = Def.PID->fieldOutgoingFunction(1);
   Equation.setEngine(Def.Engine.pythonEngine());
   // The field is the environment's current one while its equation runs, and only then.
   Equation.setCode("value = value + 'Y' + subfield(environment, 0, 0)");
   // No grammar is defined for ZZZ, so there is no equation to run and the value stays as it was.
   VXPapplyOutgoingFieldEquations(Def.Engine, pTree->node(2, 0), Environment);
   EXPECT_STREQ("1", pTree->node(2, 0).node(1, 0).getValue());
   // Function index 1 is PID-2, which is node 2 in the tree. Its value X, then Y, then the X that
   // subfield reads from the current field give XYX. The test does not label the segment
   // beforehand.
   VXPapplyOutgoingFieldEquations(Def.Engine, pTree->node(1, 0), Environment);
   EXPECT_STREQ("XYX", pTree->node(1, 0).node(2, 0).firstLeafValue());
   EXPECT_EQ(nullptr, Environment.field());
   Equation.setCode("raise ValueError('no')");
   try
   {
      VXPapplyOutgoingFieldEquations(Def.Engine, pTree->node(1, 0), Environment);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_NE(std::string::npos, std::string(Error.description().c_str()).find("ValueError: no"));
   }
}

TEST(VXPmessageDiffTest, Html)
{
   VXPtestDefinition Def;
   // '$' is the sub-component separator, so '&' is data.
   const char First[] = "MSH|^~\\$|SND|<b>\rPID|1|x~y|a&b^c'\"\r";
   const char Second[] = "MSH|^~\\$|SND|<i>\rPID|1|x|a&b^d|e\rNTE|1||z\r";
   // Starts at a value that the comparison has to overwrite, not add to.
   unsigned Count = 99;
   const std::string Html = VXPmessageDiff(Def.Engine, First, Second, Count).c_str();
   const char* Field = "<td class='field'>";
   const char* Value = "<td class='value'>";
   auto Cells = [&](const std::string& Address, const std::string& Text)
   { return Field + Address + "</td>" + Value + Text + "</td>"; };
   auto Row = [&](const char* Class, const std::string& Left, const std::string& Right)
   { return "<tr class='" + std::string(Class) + "'>" + Left + Right + "</tr>"; };
   auto Equal = [&](const std::string& Address, const std::string& Text)
   { return Row("equal", Cells(Address, Text), Cells(Address, Text)) + "\n"; };
   // Stands for a side that lacks the whole field. A side that lacks just a repeat keeps the
   // address and blanks the value, as in the row for 2 (rep 1).
   const std::string Empty = Cells("&nbsp;", "&nbsp;");
   const std::string Segments = "<tr class='segment'><td colspan='2'  class='segment'>";
   // The whole page is matched exactly, so double spaces and blank lines count. The first repeat
   // has no suffix, and components are numbered from 0: 3.0 is a&b, 3.1 is the part after the
   // caret.
   EXPECT_EQ(Segments + "MSH</td><td colspan='2'  class='segment'>MSH</td></tr>\n" +
                 Equal("0", "MSH") + Equal("1", "|") + Equal("2", "^~\\$") + Equal("3", "SND") +
                 Row("unequal", Cells("4", "&lt;b&gt;"), Cells("4", "&lt;i&gt;")) + "\n\n" +
                 Segments + "PID</td><td colspan='2'  class='segment'>PID</td></tr>\n" +
                 Equal("0", "PID") + Equal("1", "1") + Equal("2", "x") +
                 Row("unequal", Cells("2 (rep 1)", "y"), Cells("2 (rep 1)", "&nbsp;")) + "\n" +
                 Equal("3.0", "a&amp;b") +
                 Row("unequal", Cells("3.1", "c&#39;&quot;"), Cells("3.1", "d")) + "\n\n" +
                 Row("unequal", Empty, Cells("4", "e")) + "\n\n" +
                 // The extra segment: its fields only, no segment row.
                 Row("unequal", Empty, Cells("0", "NTE")) + "\n" +
                 Row("unequal", Empty, Cells("1", "1")) + "\n\n" +
                 Row("unequal", Empty, Cells("3", "z")) + "\n\n\n<P>&nbsp;</P>\n",
             Html);
   // One for each unequal row: MSH 4; PID 2 (rep 1), 3.1 and 4; NTE 0, 1 and 3. The empty NTE
   // field 2 gives no row.
   EXPECT_EQ(7u, Count);

   const std::string Same = VXPmessageDiff(Def.Engine, First, First, Count).c_str();
   EXPECT_EQ(0u, Count);
   EXPECT_EQ(std::string::npos, Same.find("unequal"));
   // Rows without a difference are still listed when the messages are the same.
   EXPECT_NE(std::string::npos, Same.find(Equal("2 (rep 1)", "y")));

   VXM_EXPECT_ERROR(VXPmessageDiff(Def.Engine, First, "EVN|1|A01\r", Count),
                    "Header segment 'MSH' not present in message.", 0x80001200);
}
