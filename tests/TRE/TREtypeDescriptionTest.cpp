// Types as instances of the namespace's own tree: described, streamed, read back and
// registered again.
#include "TREcppClassInstance.h"
#include "TREstreamFixture.h"
#include "TREtypeDescription.h"

#include <gtest/gtest.h>

namespace
{
// DescBase { Id: string identity, Codes: string 0..5 }; DescDerived : DescBase { Child:
// DescBase 0..1, Flag: boolean global }, with a method and a description.
void describedTypes()
{
   std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
   TREtypeComplex* pBase = TREtypeComplex::lookup("DescBase");
   // The types stay registered for the life of the process, so a second call must not append the
   // members again.
   if (pBase->countOfMember() != 0)
      return;
   // The last two flags are identity and global: Id sets the first here, and Flag sets the second
   // below.
   pBase->addMember("Id", 1, 1, simpleType(TREvariantTypeEnum::eString), true, false);
   pBase->addMember("Codes", 0, 5, simpleType(TREvariantTypeEnum::eString), false, false);
   TREtypeComplex* pDerived = TREtypeComplex::lookup("DescDerived", nullptr, "derived one");
   // The base contributes indexes 0 and 1, so Child becomes member 2 and Flag member 3 of the
   // derived type.
   pDerived->setBaseType(pBase);
   pDerived->addMember("Child", 0, 1, pBase, false, false);
   pDerived->addMember("Flag", 1, 1, simpleType(TREvariantTypeEnum::eBoolean), false, true);
   pDerived->setCascadeLock(true);
   TREtypeComplexFunction& Method = pDerived->addMethod("resolve");
   TREtypeComplexParameter* pParameter = Method.Parameter.add();
   pParameter->Name.set("Path");
   pParameter->Type.set("string");
}

// Searches the Type list in order and returns null when no entry has the name. As a template it
// serves both the namespace's own fields and a description attached to another tree.
template <class Holders> TREtypeComplex* describedType(Holders& Tree, const char* Name)
{
   for (uint32_t i = 0; i < Tree.Type.size(); ++i)
      if (Tree.Type[i]->fields().Name.get() == Name)
         return Tree.Type[i];
   return nullptr;
}

// The member's type is given as text and not as a type object, so a description can name a type
// that nobody registered. The failure test depends on this.
TREtypeComplexMemberDescription* addMember(TREtypeComplex& Type, const char* Name,
                                           const char* TypeName)
{
   TREtypeComplexMemberDescription* pMember = Type.fields().Member.add();
   pMember->Name.set(Name);
   pMember->MinOccurs.set(1);
   pMember->MaxOccurs.set(1);
   pMember->Type.set(TypeName);
   return pMember;
}
} // namespace

TEST(TREtypeDescription, NamespaceTreeHoldsNameAndPrefix)
{
   // A namespace of its own, apart from the shared instance, so types that other tests register
   // cannot appear in its tree and the count of 0 holds in whatever order the tests run.
   TREnamespace Own;
   Own.setName("hl7");
   Own.setPrefix("HL");
   EXPECT_EQ(COLstring("hl7"), Own.name());
   EXPECT_EQ(COLstring("HL"), Own.prefix());
   TRErootInstance& Tree = Own.describeTypes();
   EXPECT_STREQ("Namespace", Tree.instance().type()->name());
   EXPECT_EQ(0u, static_cast<TREinstanceVector*>(Tree.instance().child("Type"))->size());
}

TEST(TREtypeDescription, TypesAreDescribedStreamedAndRegisteredAgain)
{
   // The types must be registered before describeTypes is called, so that the tree includes them.
   describedTypes();
   TREnamespace& Namespace = TREnamespace::instance();
   TRErootInstance* pTree = nullptr;
   // A reference cannot be bound inside the lambda and used after it, so the address is carried
   // out through pTree. The ASSERT stops the test before a null pointer is followed.
   ASSERT_EQ("", errorText([&] { pTree = &Namespace.describeTypes(); }));
   TRErootInstance& Tree = *pTree;
   // The namespace object is itself the class behind the tree's root, so its fields() below look
   // at the same tree that is streamed later.
   ASSERT_EQ(&Namespace, Tree.instance().cppClass());
   TREnamespaceFields& View = Namespace.fields();
   EXPECT_EQ(uint32_t(Namespace.countOfType()), View.Type.size());
   TREtypeComplex* pDerived = describedType(View, "DescDerived");
   ASSERT_NE(nullptr, pDerived);
   EXPECT_STREQ("ComplexType", pDerived->instance().type()->name());
   EXPECT_EQ(COLstring("DescBase"), pDerived->fields().BaseType.get());
   EXPECT_EQ(COLstring("derived one"), pDerived->fields().Description.get());
   EXPECT_TRUE(pDerived->fields().CascadeLock.get());
   // A description lists a type's own members alone: 2 here, while countOfMember of the registered
   // type below also counts the base's and gives 4.
   ASSERT_EQ(2u, pDerived->fields().Member.size());
   EXPECT_EQ(COLstring("Child"), pDerived->fields().Member[0]->Name.get());
   EXPECT_EQ(COLstring("DescBase"), pDerived->fields().Member[0]->Type.get());
   EXPECT_EQ(0u, pDerived->fields().Member[0]->MinOccurs.get());
   EXPECT_TRUE(pDerived->fields().Member[1]->Global.get());
   ASSERT_EQ(1u, pDerived->fields().Method.size());
   EXPECT_EQ(COLstring("resolve"), pDerived->fields().Method[0]->Name.get());
   EXPECT_EQ(COLstring("Path"), pDerived->fields().Method[0]->Parameter[0]->Name.get());
   EXPECT_EQ(0u, pDerived->fields().Event.size());
   TREtypeComplex* pBase = describedType(View, "DescBase");
   ASSERT_NE(nullptr, pBase);
   EXPECT_TRUE(pBase->fields().Member[0]->Identity.get());
   EXPECT_EQ(5u, pBase->fields().Member[1]->MaxOccurs.get());
   // A type without a base is described by an empty name, not by a missing member.
   EXPECT_EQ(COLstring(""), pBase->fields().BaseType.get());

   // Through the stream and back: the same tree.
   TRErootInstance Copy;
   ASSERT_EQ("", errorText([&] { readStream(Copy.instance(), writeStream(Tree.instance())); }));
   EXPECT_TRUE(Copy.instance().isEqual(Tree.instance()));

   // The copy, renamed, registers two new types with everything the originals had.
   TREnamespaceDescription Read;
   // Read is attached to Copy's instance and holds no tree of its own, so each name set through it
   // changes what registerTypes reads from Copy.
   Read.attachInstance(&Copy.instance());
   describedType(Read, "DescBase")->fields().Name.set("DescBase2");
   TREtypeComplex* pRenamed = describedType(Read, "DescDerived");
   pRenamed->fields().Name.set("DescDerived2");
   // References are by name, so they must follow the rename. Left as "DescBase", they would
   // resolve to the original type, which is still registered in this namespace, and the checks on
   // DescBase2 would fail.
   pRenamed->fields().BaseType.set("DescBase2");
   pRenamed->fields().Member[0]->Type.set("DescBase2");
   // Copy still describes the namespace's other types under their old names, so this call also
   // covers types that are registered already; only the two renamed ones are new.
   ASSERT_EQ("", errorText([&] { Namespace.registerTypes(Copy.instance()); }));
   auto* pNew = static_cast<TREtypeComplex*>(Namespace.findType("DescDerived2"));
   ASSERT_NE(nullptr, pNew);
   ASSERT_TRUE(pNew->hasBaseType());
   EXPECT_STREQ("DescBase2", pNew->baseType()->name());
   ASSERT_EQ(4, pNew->countOfMember());
   EXPECT_EQ(2, pNew->memberIndex("Child"));
   // Pointers are compared, not names: the base and the member type must resolve to one and the
   // same type object.
   EXPECT_EQ(pNew->baseType(), pNew->member(2).type());
   EXPECT_TRUE(pNew->member(3).Global);
   ASSERT_EQ(1, pNew->baseType()->countOfIdentity());
   // The identity is inherited: Id, member 0 of the base, is the only one.
   EXPECT_EQ(0, pNew->baseType()->identityMemberIndex(0));
   EXPECT_EQ(5u, pNew->member(1).MaxOccurs);
   EXPECT_TRUE(pNew->cascadeLock());
   EXPECT_EQ(COLstring("derived one"), pNew->description());
   ASSERT_EQ(1, pNew->countOfMethod());
   EXPECT_EQ(COLstring("Path"), pNew->method(0).Parameter[0]->Name.get());

   // Registering again changes nothing.
   Namespace.registerTypes(Copy.instance());
   // Had the second call appended members again, the count would be above 4.
   EXPECT_EQ(4, pNew->countOfMember());
}

TEST(TREtypeDescription, FailedRegistrationLeavesTheRegistryAsItWas)
{
   TREnamespace& Namespace = TREnamespace::instance();
   struct Case
   {
      const char* Name;
      const char* Error;
   } Cases[] = {{"unknown member type", "The following type is not registered: DescNoSuchType"},
                {"base cycle", "form a cycle"},
                {"unknown base", "The following type is not registered: DescNoSuchBase"}};
   for (const Case& Each : Cases)
   {
      // Each case starts from an empty description, so nothing a previous case put in can affect
      // the next.
      TREcppClassInstance<TREnamespaceDescription> Description;
      TREtypeComplex* pFirst = Description.object().Type.add();
      pFirst->fields().Name.set("DescFailFirst");
      // The first type is sound in the two cases with an unknown name, and the fault sits in the
      // second. Registering type by type without undoing would therefore leave DescFailFirst
      // behind, which the checks at the end of the loop would catch.
      addMember(*pFirst, "Text", "string");
      TREtypeComplex* pSecond = Description.object().Type.add();
      pSecond->fields().Name.set("DescFailSecond");
      if (std::string(Each.Name) == "unknown member type")
         addMember(*pSecond, "Broken", "DescNoSuchType");
      else if (std::string(Each.Name) == "base cycle")
      {
         // Each type names the other as its base. Both names occur in the description, so the
         // failure comes from the cycle and not from an unknown name.
         pFirst->fields().BaseType.set("DescFailSecond");
         pSecond->fields().BaseType.set("DescFailFirst");
      }
      else
         pSecond->fields().BaseType.set("DescNoSuchBase");
      const std::string Text = errorText([&] { Namespace.registerTypes(Description.root().instance()); });
      EXPECT_NE(std::string::npos, Text.find(Each.Error)) << Each.Name << ": " << Text;
      // Neither name may remain. The next case also uses the same two names, and a leftover type
      // would blur its result.
      EXPECT_EQ(nullptr, Namespace.findType("DescFailFirst")) << Each.Name;
      EXPECT_EQ(nullptr, Namespace.findType("DescFailSecond")) << Each.Name;
   }
}
