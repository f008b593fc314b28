// Date-time grammars (mask items through proxies) and composite grammars with sub-fields and
// their references.
#include "VXTcompositeGrammar.h"

#include "VXTtestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Holds one composite, one date-time grammar and one enumeration grammar in one tree.
class TGrammars : public TREcppClass
{
   // The macro also declares initializeMembers, which is defined below the class.
   TRE_REFLECTED_CLASS(TGrammars, void, "TestGrammars", false)
public:
   // The vectors share one tree so that a sub-field in one can refer to grammars in the others and
   // find them again after a round trip.
   TREcppMemberVector<VXTcompositeGrammar> Composites;
   TREcppMemberVector<VXTdateTimeGrammar> DateTimes;
   TREcppMemberVector<VXTenumerationGrammar> Enums;
};

uint16_t TGrammars::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   // Members are numbered from First on, and the position after the last one goes back to the
   // caller. A vector left out here would not be known to the reflected type.
   TREmemberList List(pInstance, pType, First);
   List.add(Composites, "Composites");
   List.add(DateTimes, "DateTimes");
   List.add(Enums, "Enums");
   return List.next();
}

// Reads every code through its proxy rather than from the mask, so a proxy left at an old position
// shows up as a wrong code. It also leaves a proxy handed out for each item, which is the state
// the later insert and remove steps need to test.
std::vector<uint32_t> codesThroughProxies(const VXTdateTimeGrammar& Grammar)
{
   std::vector<uint32_t> Codes;
   for (uint32_t i = 0; i < Grammar.countOfMaskItem(); ++i)
      Codes.push_back(Grammar.maskItem(i).value());
   return Codes;
}
} // namespace

TEST(VXTdateTimeGrammar, MaskItemsAndProxiesStayInStep)
{
   VXTtestTree<VXTdateTimeGrammar> Tree;
   VXTdateTimeGrammar& Grammar = Tree.Object;
   EXPECT_FALSE(Grammar.fieldsRequired());
   EXPECT_EQ("Failed precondition: ItemIndex < countOfMaskItem()", errorText([&] { Grammar.maskItem(0); }));
   // Insert without any proxy handed out before.
   Grammar.insertMaskItem(0);
   // The mask grows as {2}, then {0, 2} after the insert in front, then {0, 2, 3} after the insert
   // at 2, which equals the count and so appends. The last code is set through a proxy to show
   // that writes reach the mask too.
   Grammar.setMaskItemCode(0, 2);
   Grammar.insertMaskItem(0);
   Grammar.setMaskItemCode(0, 0);
   Grammar.insertMaskItem(2);
   Grammar.maskItem(2).setValue(3);
   EXPECT_EQ((std::vector<uint32_t>{0, 2, 3}), codesThroughProxies(Grammar));
   // The new item reads 0, and the proxies already handed out for codes 2 and 3 must move up one
   // place. Removing item 0 then moves them back down.
   Grammar.insertMaskItem(1);
   EXPECT_EQ((std::vector<uint32_t>{0, 0, 2, 3}), codesThroughProxies(Grammar));
   Grammar.removeMaskItem(0);
   EXPECT_EQ((std::vector<uint32_t>{0, 2, 3}), codesThroughProxies(Grammar));
   // With three items, removal accepts indexes 0 to 2 while insertion also accepts 3. Both refused
   // calls must leave the mask as it was, hence the count of 3 afterwards.
   EXPECT_EQ("Failed precondition: ItemIndex < pMember->Mask.size()",
             errorText([&] { Grammar.removeMaskItem(3); }));
   EXPECT_EQ("Failed precondition: ItemIndex <= m_Size", errorText([&] { Grammar.insertMaskItem(5); }));
   EXPECT_EQ(3u, Grammar.countOfMaskItem());

   Grammar.setName("TS");
   Grammar.setFieldsRequired(true);
   Grammar.setDescription("time stamp");
   VXTtestTree<VXTdateTimeGrammar> Copy;
   roundTrip(Tree, Copy);
   EXPECT_TRUE(Copy.Object.fieldsRequired());
   EXPECT_EQ(COLstring("TS"), Copy.Object.name());
   EXPECT_EQ(COLstring("time stamp"), Copy.Object.description());
   EXPECT_EQ((std::vector<uint32_t>{0, 2, 3}), codesThroughProxies(Copy.Object));
   Copy.Object.clearMaskItem();
   EXPECT_EQ(0u, Copy.Object.countOfMaskItem());

   TREtypeComplex* pType = VXTdateTimeGrammar::registerType();
   // Asserted rather than expected, because the member lookups that follow need those positions to
   // exist.
   ASSERT_EQ(4u, pType->countOfMember());
   EXPECT_EQ(COLstring("FieldsRequired"), pType->member(0).Name);
   EXPECT_TRUE(pType->member(1).Identity);
}

TEST(VXTcompositeGrammar, SubFieldsInsertRemoveAndDefaults)
{
   VXTtestTree<VXTcompositeGrammar> Tree;
   VXTcompositeGrammar& Grammar = Tree.Object;
   // An empty grammar accepts an insert only at 0, since the index may be at most the current
   // count.
   EXPECT_EQ("Failed precondition: FieldIndex >=0 && FieldIndex <= countOfField()",
             errorText([&] { Grammar.insertField(2); }));
   Grammar.clearField();
   Grammar.insertField(0);
   VXTcompositeSubField* pFirst = Grammar.field(0);
   // A new sub-field must start with zero, false and null references, as insertField takes nothing
   // but a position.
   EXPECT_EQ(0, pFirst->DataType.get());
   EXPECT_FALSE(pFirst->IsLengthRestricted.get());
   EXPECT_FALSE(pFirst->IsRequired.get());
   EXPECT_EQ(0u, pFirst->MaxLength.get());
   EXPECT_EQ(nullptr, VXTreferenceTarget(pFirst->FieldCompositeType));
   pFirst->Name.set("A");
   Grammar.insertField(1);
   Grammar.field(1)->Name.set("B");
   // Inserting between A and B gives A, unnamed, B, so B is found at 2. Removing index 1 takes the
   // unnamed one out again and B returns to 1.
   Grammar.insertField(1);
   EXPECT_EQ(COLstring("B"), Grammar.field(2)->Name.get());
   EXPECT_EQ("Failed precondition: FieldIndex >=0 && FieldIndex < countOfField()",
             errorText([&] { Grammar.removeField(3); }));
   EXPECT_EQ("Failed precondition: ItemIndex < m_Size", errorText([&] { Grammar.field(3); }));
   Grammar.removeField(1);
   EXPECT_EQ(2u, Grammar.countOfField());
   EXPECT_EQ(COLstring("B"), Grammar.field(1)->Name.get());
}

TEST(VXTcompositeGrammar, ReferencesByObjectIdSurviveTheStream)
{
   VXTtestTree<TGrammars> Tree;
   VXTcompositeGrammar* pComposite = Tree.Object.Composites.add();
   pComposite->setName("CE");
   VXTdateTimeGrammar* pDateTime = Tree.Object.DateTimes.add();
   pDateTime->setName("TS");
   VXTenumerationGrammar* pEnum = Tree.Object.Enums.add();
   pEnum->setName("Sex");
   pComposite->insertField(0);
   VXTcompositeSubField* pSub = pComposite->field(0);
   pSub->Name.set("self");
   // The values differ from the defaults of a new sub-field, so one lost in the stream would be
   // noticed. IsLengthRestricted is left alone and must still read false.
   pSub->DataType.set(3);
   pSub->MaxLength.set(250);
   pSub->IsRequired.set(true);
   pSub->DateTimeFormat.set(7);
   // The composite refers to itself, so the reference has to be resolved to an object that is
   // still being filled when its sub-field is read.
   pSub->FieldCompositeType.set(*pComposite);
   pSub->DateTimeGrammar.set(*pDateTime);
   pSub->EnumerationGrammar.set(*pEnum);

   VXTtestTree<TGrammars> Copy;
   roundTrip(Tree, Copy);
   VXTcompositeGrammar* pRead = Copy.Object.Composites[0];
   VXTcompositeSubField* pReadSub = pRead->field(0);
   EXPECT_EQ(3, pReadSub->DataType.get());
   EXPECT_EQ(250u, pReadSub->MaxLength.get());
   EXPECT_TRUE(pReadSub->IsRequired.get());
   EXPECT_FALSE(pReadSub->IsLengthRestricted.get());
   EXPECT_EQ(7u, pReadSub->DateTimeFormat.get());
   // The target must be the composite in the copied tree. Comparing addresses proves this, where
   // comparing names would also accept the original.
   EXPECT_EQ(pRead, VXTreferenceTarget(pReadSub->FieldCompositeType));
   EXPECT_EQ(COLstring("TS"), VXTreferenceTarget(pReadSub->DateTimeGrammar)->name());
   EXPECT_EQ(COLstring("Sex"), VXTreferenceTarget(pReadSub->EnumerationGrammar)->name());

   // The target goes: the reference reads null.
   Copy.Object.DateTimes.remove(0);
   EXPECT_EQ(nullptr, VXTreferenceTarget(pReadSub->DateTimeGrammar));

   TREtypeComplex* pSubType = VXTcompositeSubField::registerType();
   // Members are looked up by position, so adding or reordering members of the sub-field type
   // changes what these checks find.
   ASSERT_EQ(9u, pSubType->countOfMember());
   EXPECT_EQ(COLstring("Reference"), pSubType->member(6).TypeName);
   EXPECT_EQ(COLstring("EnumerationGrammar"), pSubType->member(8).Name);
}
