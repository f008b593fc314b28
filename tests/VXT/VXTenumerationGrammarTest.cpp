// Enumeration grammars and script functions: members, defaults, element preconditions.
#include "VXTenumerationGrammar.h"

#include "VXTtestSupport.h"

#include <gtest/gtest.h>

TEST(VXTenumerationGrammar, ItemsInsertSetRemoveAndSurviveTheStream)
{
   VXTtestTree<VXTenumerationGrammar> Tree;
   VXTenumerationGrammar& Grammar = Tree.Object;
   EXPECT_EQ(COLstring(), Grammar.name());
   EXPECT_EQ(0u, Grammar.countOfEnumItem());
   Grammar.setName("Sex");
   Grammar.setDescription("Administrative sex");
   Grammar.insertEnumItem(0);
   Grammar.setEnumItem(0, "M");
   Grammar.insertEnumItem(1);
   Grammar.setEnumItem(1, "F");
   // Inserting in front moves M to 1 and F to 2 and leaves an empty item at 0.
   Grammar.insertEnumItem(0);
   ASSERT_EQ(3u, Grammar.countOfEnumItem());
   EXPECT_EQ(COLstring(), Grammar.enumItem(0));
   EXPECT_EQ(COLstring("M"), Grammar.enumItem(1));
   EXPECT_EQ(COLstring("F"), Grammar.enumItem(2));

   EXPECT_EQ("Failed precondition: ItemIndex < pMember->Enum.size()", errorText([&] { Grammar.enumItem(3); }));
   // With three items, 3 would append and is allowed here, so 4 is the first refused index.
   // Reading and removing already stop at 3.
   EXPECT_EQ("Failed precondition: ItemIndex <= pMember->Enum.size()",
             errorText([&] { Grammar.insertEnumItem(4); }));
   EXPECT_EQ("Failed precondition: ItemIndex < pMember->Enum.size()",
             errorText([&] { Grammar.removeEnumItem(3); }));

   VXTtestTree<VXTenumerationGrammar> Copy;
   roundTrip(Tree, Copy);
   EXPECT_EQ(COLstring("Sex"), Copy.Object.name());
   EXPECT_EQ(COLstring("Administrative sex"), Copy.Object.description());
   ASSERT_EQ(3u, Copy.Object.countOfEnumItem());
   EXPECT_EQ(COLstring("F"), Copy.Object.enumItem(2));

   // Done after the round trip, so the copy was compared with all three items. Removing the empty
   // item moves M back to 0.
   Grammar.removeEnumItem(0);
   EXPECT_EQ(COLstring("M"), Grammar.enumItem(0));
}

TEST(VXTenumerationGrammar, TypeDeclaresMembersInOrder)
{
   TREtypeComplex* pType = VXTenumerationGrammar::registerType();
   // A repeated call returns the same type object, so registration does not build a second one.
   EXPECT_EQ(pType, VXTenumerationGrammar::registerType());
   ASSERT_EQ(3u, pType->countOfMember());
   EXPECT_EQ(COLstring("Name"), pType->member(0).Name);
   EXPECT_EQ(COLstring("Description"), pType->member(1).Name);
   EXPECT_EQ(COLstring("Enum"), pType->member(2).Name);
}

TEST(VXTfunction, CodeIsKeptByteForByte)
{
   VXTtestTree<VXTfunction> Tree;
   EXPECT_EQ(COLstring(), Tree.Object.code());
   // The carriage return, the tab and the blanks before the last line feed would be lost to
   // newline conversion or trimming, so equality proves that the text is untouched.
   const COLstring Code("def f(x):\r\n\treturn x  \n");
   Tree.Object.setCode(Code);
   EXPECT_EQ(Code, Tree.Object.code());

   // An object that was never bound to an instance has nowhere to keep its code. Both the setter
   // and the getter report this as a failed precondition.
   VXTfunction Unbound;
   EXPECT_NE(std::string::npos, errorText([&] { Unbound.setCode("x"); }).find("this->pInstance != NULL"));
   EXPECT_NE(std::string::npos, errorText([&] { Unbound.code(); }).find("pInstance != NULL"));
}
