/*
 * Compares the exact text that the dump functions write for a parsed message tree, for parse
 * errors and for nested tables. One test parses a message that does not fit its grammar, so one
 * tree shows filled, repeated and missing items; the other fills a table by hand. Both collect the
 * output through text() and match whole strings, so a changed indent or word fails them.
 */
#include "SGCtestSupport.h"

#include "../../src/COL/COLostream.h"
#include "../../src/SGC/SGCdump.h"
#include "../../src/SGC/SGCparseContext.h"
#include "../../src/VXM/VXMdataType.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableInternal.h"

namespace
{
// Gives Write a stream on a string and returns the result. The inner scope ends the stream before
// Out is read.
template <class F> std::string text(F Write)
{
   COLstring Out;
   {
      COLostream Stream(Out);
      Write(Stream);
   }
   return SGCtestText(Out);
}
} // namespace

TEST(SGCdump, ParsedTreeAndErrors)
{
   SGCgrammarFixture Fixture;
   SGCgrammarBuilder(Fixture).build(Fixture.root(), "MSH {(OBR {OBX})} [NTE] PID");
   const std::string Text = SGCtestMessage("MSH OBR OBX OBX OBX OBR ZZZ");
   SGMsegmentList List;
   SGMdelimiters Delimiters;
   SGPparser Parser;
   ASSERT_EQ(0u, Parser.parse(Text.data(), Text.size(), List, Delimiters, SGPparserOptions()));
   SGCparseContext Context;
   EXPECT_FALSE(SGCparse(Context, Fixture.root(), List));
   // Bracketed numbers are the path of child and repeat indexes from the root: [1,0,1,2,] is the
   // third OBX of the first G1, at segment 4. The second OBR, at 5, has no OBX after it, so that
   // item dumps as NULL.
   EXPECT_EQ("  []: group Message\n"
             "  {\n"
             "   [0,]: segment MSH at 0\n"
             "   [1,]: repeats of group G1[2]\n"
             "   {\n"
             "    [1,0,]: group G1\n"
             "    {\n"
             "     [1,0,0,]: segment OBR at 1\n"
             "     [1,0,1,]: repeats of segment OBX[3]\n"
             "     {\n"
             "      [1,0,1,0,]: segment OBX at 2\n"
             "      [1,0,1,1,]: segment OBX at 3\n"
             "      [1,0,1,2,]: segment OBX at 4\n"
             "     }\n"
             "    }\n"
             "    [1,1,]: group G1\n"
             "    {\n"
             "     [1,1,0,]: segment OBR at 5\n"
             "     segment OBX - NULL \n"
             "    }\n"
             "   }\n"
             "   segment NTE - NULL \n"
             "   segment PID - NULL \n"
             "  }\n",
             text([&](COLostream& S) { SGCdumpParsed(S, Context.root(), 2); }));
   // ZZZ, the OBX missing from the second G1 and the missing PID; the optional NTE adds no error.
   ASSERT_EQ(3, Context.errors().size());
   // A new message definition ignores unknown segments: the error is not fatal.
   EXPECT_EQ("error :  segment not in grammar\n grammar type : segment OBR\n segment index: [6]\n"
             " is fatal : False\n segment: ZZZ\n",
             text([&](COLostream& S) { SGCdumpParsedError(S, *Context.errors()[0]); }));
   // A missing item has no segment to show, hence index [0] and (null); unlike the unknown segment
   // it is fatal.
   EXPECT_EQ("error :  this required item is missing from the group\n grammar type : segment "
             "OBX\n segment index: [0]\n is fatal : True\n segment: (null)\n",
             text([&](COLostream& S) { SGCdumpParsedError(S, *Context.errors()[1]); }));
   EXPECT_STREQ("(no rule)", SGCgrammarKindName(nullptr));
   SGC_EXPECT_ERROR(text([&](COLostream& S) { SGCdumpParsed(S, nullptr, 0); }),
                    "Failed precondition: Tree != 0", 0x80000100);
}

TEST(SGCdump, Tables)
{
   SGCgrammarFixture Fixture;
   VXMtableDefinitionInternal* pDefinition = Fixture.Engine.table(Fixture.Engine.addTable());
   pDefinition->setTableName("T");
   pDefinition->addColumn("a", VXMstringType, 0xFFFFFFFFu);
   pDefinition->addColumn("b", VXMintegerType, 0xFFFFFFFFu);
   VXMtableGrammarInternal& Root = Fixture.pMessage->tableGrammar();
   Root.addSubGrammarAt(0);
   VXMtableGrammarInternal* pNode = Root.subGrammar(0);
   pNode->setName("T");
   pNode->setIsNode(true);
   pNode->setTable(pDefinition);
   COLref<VXMtableInternal> Table(new VXMtableInternal);
   Table->setTableGrammar(&Root);
   EXPECT_EQ("ABC: group of ABC\n{\n}\n",
             text([&](COLostream& S) { SGCdumpTable(S, 0, *Table); }));
   // Sub-tables belong to a row of the group, so the group needs its row before subTable(0, 0) is
   // used.
   Table->addRow(0);
   VXMtableInternal& Sub = *Table->subTable(0, 0);
   Sub.addRow(0);
   Sub.setString(0, 0, "x");
   Sub.setInvalid(1, 0);
   Sub.addRow(1);
   Sub.setExplicitNull(0, 1);
   // Cell calls take the column first, then the row. Column b of row 1 was never set and shows as
   // empty, distinct from the explicit null beside it.
   EXPECT_EQ("ABC: group of ABC\n{\n Row 0:\n  T: table of ABC.T\n  {\n   row 0:\n    a = x\n"
             "    b = <invalid_value>\n   row 1:\n    a = <present_but_null>\n    b = <empty>\n"
             "  }\n}\n",
             text([&](COLostream& S) { SGCdumpTable(S, 0, *Table); }));
}
