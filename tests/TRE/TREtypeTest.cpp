/*
 * Checks the type registry: how names are hashed and looked up, what an unknown or mismatched name
 * raises, and how a complex type numbers its members across its base chain. The tests work on the
 * one namespace of the process, so the types they register stay there. Each test therefore uses
 * type names of its own, and those that add members do so only while the member count is still 0,
 * which lets them run repeatedly and in any order. Failed preconditions are recognised by the
 * expression quoted in the error text.
 */
#include "TREfastHashKey.h"
#include "TREstreamFixture.h"

#include <gtest/gtest.h>

#include <thread>

TEST(TREfastHashKey, HashOfShortAndTwoByteNames)
{
   EXPECT_EQ(123432u, TREfastHashKey::hashOf(""));
   // A name of fewer than two bytes gets the same fixed value as the empty name.
   EXPECT_EQ(123432u, TREfastHashKey::hashOf("a"));
   // 1650549345 is 0x62616261: the bytes of "ab" twice, once as the first two of the name and once
   // as the last two.
   EXPECT_EQ(1650549345u, TREfastHashKey::hashOf("ab"));
   // The names differ in the middle byte alone, which the hash passes over. Equal hashes therefore
   // do not prove equal names.
   EXPECT_EQ(TREfastHashKey::hashOf("aXYZb"), TREfastHashKey::hashOf("aXQZb"));
   // The two texts lie at different addresses, so the keys must be compared by content.
   EXPECT_TRUE(TREfastHashKey("Name") == TREfastHashKey(std::string("Name").c_str()));
}

TEST(TREnamespace, HoldsMetaAndSimpleTypes)
{
   TREnamespace& Namespace = TREnamespace::instance();
   for (const char* Name : {"ComplexType", "ComplexTypeMember", "TypeComplexParameter",
                            "TypeComplexFunction", "Namespace", "string", "boolean", "tinyInteger",
                            "smallInteger", "integer", "dateTime", "float", "largeInteger", "double",
                            "binary"})
      EXPECT_NE(nullptr, Namespace.findType(Name)) << Name;
   // The null base type has a name for messages but no entry in the registry.
   EXPECT_EQ(nullptr, Namespace.findType("null"));
   EXPECT_EQ(7, static_cast<TREtypeComplex*>(Namespace.findType("ComplexType"))->countOfMember());
   EXPECT_EQ(&Namespace, &TREnamespace::instance());
}

TEST(TREnamespace, UnknownTypeAndSimpleNameErrors)
{
   TREnamespace& Namespace = TREnamespace::instance();
   try
   {
      Namespace.type("NoSuchTypeAnywhere");
      // Reached only if type() returns; without it a missing error would pass unnoticed. The try
      // block stands in for errorText because the code is checked as well as the text.
      FAIL();
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(COLstring("The following type is not registered: NoSuchTypeAnywhere"),
                Error.description());
      EXPECT_EQ(0x80000500u, Error.code());
   }
   // "string" is registered, but as a simple type, so a lookup for a complex type fails instead of
   // making a second type of that name.
   EXPECT_NE(std::string::npos, errorText([] { TREtypeComplex::lookup("string"); })
                                    .find("pType->classType() == eComplex"));
}

TEST(TREnamespace, LookupFindsSameTypeAndReplacesCreateFunction)
{
   TREtypeComplex* pFirst = TREtypeComplex::lookup("LookupOnce", nullptr, "first");
   // A repeated lookup returns the existing type and leaves its description alone: "second" is
   // dropped.
   TREtypeComplex* pAgain = TREtypeComplex::lookup("LookupOnce", nullptr, "second");
   EXPECT_EQ(pFirst, pAgain);
   EXPECT_EQ(COLstring("first"), pAgain->description());
   // Both lookups passed a null create function, so there is nothing to create an object with.
   EXPECT_NE(std::string::npos,
             errorText([&] { pFirst->createCppClass(); }).find("pCreateCppClassFunction != NULL"));
   // A second type under a registered name leaves the first in the table.
   TREtypeComplex Other(COLstring("LookupOnce"));
   TREnamespace::instance().addType(&Other);
   EXPECT_EQ(pFirst, TREnamespace::instance().findType("LookupOnce"));
}

TEST(TREnamespace, ConcurrentLookupsAgree)
{
   TREtypeComplex* pTypes[4] = {};
   std::thread Threads[4];
   // i is captured by value because the loop goes on changing it. Each thread writes its own slot,
   // and the slots are read only after the joins, so the array needs no lock.
   for (int i = 0; i < 4; ++i)
      Threads[i] = std::thread([&pTypes, i] { pTypes[i] = TREtypeComplex::lookup("RacedType"); });
   for (std::thread& Thread : Threads)
      Thread.join();
   for (TREtypeComplex* pType : pTypes)
      EXPECT_EQ(pTypes[0], pType);
}

TEST(TREtypeComplex, MembersAcrossTheBaseChain)
{
   TREtypeComplex* pBase = TREtypeComplex::lookup("ChainBase");
   TREtypeComplex* pDerived = TREtypeComplex::lookup("ChainDerived");
   // Guards the base link as well as the members; the lookups above return the same two types on a
   // repeated run.
   if (pBase->countOfMember() == 0)
   {
      pBase->addMember("a", 1, 1, simpleType(TREvariantTypeEnum::eString), false, false);
      pBase->addMember("b", 1, 1, simpleType(TREvariantTypeEnum::eString), false, false);
      pDerived->setBaseType(pBase);
      pDerived->addMember("c", 1, 1, simpleType(TREvariantTypeEnum::eString), true, false);
   }
   // Indexes run from the base down: a is 0, b is 1 and c, the first own member, is 2.
   EXPECT_EQ(3, pDerived->countOfMember());
   EXPECT_EQ(2, pDerived->firstOwnMemberIndex());
   EXPECT_EQ(COLstring("b"), pDerived->member(1).Name);
   EXPECT_EQ(2, pDerived->memberIndex("c"));
   EXPECT_EQ(0, pDerived->memberIndex("a"));
   // 0xFFFF is the index for "no such member"; findMember reports the same case with null.
   EXPECT_EQ(0xFFFF, pDerived->memberIndex("z"));
   EXPECT_EQ(nullptr, pDerived->findMember("z"));
   EXPECT_EQ(1, pDerived->countOfIdentity());
   // The result is an index into the whole chain: c is the first own member, yet it is given as 2
   // and not 0.
   EXPECT_EQ(2, pDerived->identityMemberIndex(0));
   EXPECT_TRUE(pDerived->isDerivedFrom(pBase));
   EXPECT_FALSE(pBase->isDerivedFrom(pDerived));
   EXPECT_EQ(pDerived, pBase->derivedType(0));
   // With three members the last valid index is 2, so 3 is the first to fail.
   EXPECT_NE(std::string::npos, errorText([&] { pDerived->member(3); }).find("ItemIndex < m_Size"));
   // A second base changes nothing; a base cycle is refused.
   pDerived->setBaseType(TREtypeComplex::lookup("ChainOther"));
   EXPECT_EQ(pBase, pDerived->baseType());
   EXPECT_NE("", errorText([&] { pBase->setBaseType(pDerived); }));
}

TEST(TREtypeComplex, RepeatedMemberNameMapsToNewest)
{
   TREtypeComplex* pType = TREtypeComplex::lookup("Repeated");
   if (pType->countOfMember() == 0)
   {
      pType->addMember("a", 1, 1, simpleType(TREvariantTypeEnum::eString), false, false);
      pType->addMember("a", 1, 1, simpleType(TREvariantTypeEnum::eInteger), false, false);
   }
   EXPECT_EQ(2, pType->countOfMember());
   // Both members are kept. The name leads to the later one, and the earlier one can be reached
   // only by its index, 0.
   EXPECT_EQ(1, pType->memberIndex("a"));
}

TEST(TREtypeSimple, OnePerBaseType)
{
   TREtypeSimple* pString = TREtypeSimple::forBaseType(TREvariantTypeEnum::eString);
   // Simple types are compared by pointer, which works because each call for a base type returns
   // the same object.
   EXPECT_EQ(pString, TREtypeSimple::forBaseType(TREvariantTypeEnum::eString));
   EXPECT_STREQ("string", pString->name());
   EXPECT_EQ(TREtype::eSimple, pString->classType());
}
