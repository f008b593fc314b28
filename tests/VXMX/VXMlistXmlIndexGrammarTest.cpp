/*
 * Checks the two numberings that VXMnumberListXmlIndexGrammar gives the items of a message
 * grammar: a list index for repeating items and a group index for items inside groups. Each test
 * passes a root message grammar and an empty COLref, which comes back holding an index tree shaped
 * like the grammar, and reads that tree by child position. The function returns one more than the
 * highest list index given out, so a descending number is that bound minus the index.
 */
#include "../../src/VXMX/VXMlistXmlIndexGrammar.h"
#include "../VXP/VXPdefinitionSupport.h"
#include "../VXP/VXPtestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Root MSH, {NK1}, PV1, {INSURANCE: IN1, [{IN2}]}.
struct InsuranceGrammar : VXPtestDefinition
{
   // The order of the insert calls fixes the child positions the test uses: MSH 0, NK1 1, PV1 2,
   // INSURANCE 3, and inside the group IN1 0, IN2 1.
   InsuranceGrammar()
   {
      NK1 = segment("NK1", {{"SetId", NM}});
      IN1 = segment("IN1", {{"SetId", NM}});
      IN2 = segment("IN2", {{"SetId", NM}});
      Message = message("INS");
      VXMmessageGrammar& Root = Message->messageGrammar();
      Root.insertSegmentNode(MSH, npos);
      Root.insertSegmentNode(NK1, npos)->setIsRepeating(true);
      Root.insertSegmentNode(PV1, npos);
      VXMmessageGrammar* pInsurance = Root.insertGroup("INSURANCE", npos);
      pInsurance->setIsRepeating(true);
      pInsurance->insertSegmentNode(IN1, npos);
      // IN2 is optional as well as repeating; being optional does not keep it from getting a list
      // index.
      VXMmessageGrammar* pIn2 = pInsurance->insertSegmentNode(IN2, npos);
      pIn2->setIsOptional(true);
      pIn2->setIsRepeating(true);
   }
   VXMsegmentGrammar *NK1, *IN1, *IN2;
   VXMmessageDefinitionInternal* Message;
};
} // namespace

TEST(VXMlistXmlIndexGrammar, RepeatingNodesNumberedInPreOrder)
{
   InsuranceGrammar Definition;
   COLref<VXMlistXmlIndexGrammar> Index;
   // Three items repeat and the numbers start at 1, so the last index is 3 and the bound 4.
   const uint64_t Bound = VXMnumberListXmlIndexGrammar(Definition.Message->messageGrammar(), Index);
   EXPECT_EQ(4u, Bound);
   ASSERT_EQ(4u, Index->countOfSubGrammar());
   EXPECT_EQ(VXMlistXmlIndexGrammar::NotAList, Index->listIndex());
   EXPECT_EQ(VXMlistXmlIndexGrammar::NotAList, Index->subGrammar(0).listIndex());
   EXPECT_EQ(1u, Index->subGrammar(1).listIndex());
   EXPECT_EQ(VXMlistXmlIndexGrammar::NotAList, Index->subGrammar(2).listIndex());
   EXPECT_EQ(2u, Index->subGrammar(3).listIndex());
   EXPECT_EQ(VXMlistXmlIndexGrammar::NotAList, Index->subGrammar(3).subGrammar(0).listIndex());
   EXPECT_EQ(3u, Index->subGrammar(3).subGrammar(1).listIndex());
   // The numbers written: NK1 3, INSURANCE 2, IN2 1.
   EXPECT_EQ(3u, Bound - Index->subGrammar(1).listIndex());
   EXPECT_EQ(1u, Bound - Index->subGrammar(3).subGrammar(1).listIndex());

   // The dump indents by two spaces a level and shows NotAList as the largest 32-bit unsigned
   // value.
   EXPECT_EQ("ListIndex = 4294967295\n"
             "  ListIndex = 4294967295\n"
             "  ListIndex = 1\n"
             "  ListIndex = 4294967295\n"
             "  ListIndex = 2\n"
             "    ListIndex = 4294967295\n"
             "    ListIndex = 3\n",
             VXMdumpText([&](COLostream& S) { S << *Index; }));
}

TEST(VXMlistXmlIndexGrammar, NoRepeatsAndRepeatingRootAreNotNumbered)
{
   VXPtestDefinition Definition;
   VXMmessageGrammar& Root = Definition.Adt->messageGrammar();
   // A repeating root takes no number, so the bound stays at 1, the value for no lists at all.
   Root.setIsRepeating(true);
   COLref<VXMlistXmlIndexGrammar> Index;
   EXPECT_EQ(1u, VXMnumberListXmlIndexGrammar(Root, Index));
   EXPECT_EQ(VXMlistXmlIndexGrammar::NotAList, Index->listIndex());
   for (unsigned i = 0; i < Index->countOfSubGrammar(); ++i)
      EXPECT_EQ(VXMlistXmlIndexGrammar::NotAList, Index->subGrammar(i).listIndex());
   // Valid positions end at the count minus one, so the count itself must fail the precondition.
   VXM_EXPECT_PRE(Index->subGrammar(Index->countOfSubGrammar()), "ItemIndex < m_Size");
}

// The items inside groups are numbered in pre-order, an item before the items nested in it;
// the root and its own items are in no group element.
TEST(VXMlistXmlIndexGrammar, ItemsInsideGroupsGetGroupNumbers)
{
   VXPtestDefinition Definition; // ORU: MSH PID {ORDER: OBR {RESULT: OBX [{NTE}]}}
   COLref<VXMlistXmlIndexGrammar> Index;
   VXMnumberListXmlIndexGrammar(Definition.Oru->messageGrammar(), Index);
   EXPECT_EQ(VXMlistXmlIndexGrammar::NotInAGroup, Index->groupIndex());
   // ORDER, the third item, is a group itself but stands inside none, so it has no group index
   // either.
   for (unsigned i = 0; i < 3; ++i)
      EXPECT_EQ(VXMlistXmlIndexGrammar::NotInAGroup, Index->subGrammar(i).groupIndex());
   const VXMlistXmlIndexGrammar& Order = Index->subGrammar(2);
   EXPECT_EQ(1u, Order.subGrammar(0).groupIndex());
   EXPECT_EQ(2u, Order.subGrammar(1).groupIndex());
   EXPECT_EQ(3u, Order.subGrammar(1).subGrammar(0).groupIndex());
   EXPECT_EQ(4u, Order.subGrammar(1).subGrammar(1).groupIndex());
}
