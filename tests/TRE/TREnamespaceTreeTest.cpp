// The namespace's tree is the registry as it stands: every registered complex type is a
// "ComplexType" instance there from its creation on, and every change of the type shows at
// once. A failed stream read takes its changes out of the tree again.
#include "TREcppClassInstance.h"
#include "TREstreamFixture.h"
#include "TREtypeDescription.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>

namespace
{
// The namespace's tree, whose bound object is the namespace itself.
TREnamespaceFields& liveTree(TREnamespace& Namespace)
{
   // The root instance must point back to the namespace it describes. The fields are returned by
   // reference, so a caller sees the tree itself and not a snapshot.
   TRErootInstance& Root = Namespace.describeTypes();
   EXPECT_EQ(&Namespace, Root.instance().cppClass());
   return Namespace.fields();
}

// Walks the "Type" list instead of calling findType(), so a hit proves that the entry is in the
// tree and not merely in the name lookup. Returns the first match or null. It takes no lock: with
// a shared namespace the caller holds the namespace's mutex.
template <class Holders> TREtypeComplex* describedType(Holders& Tree, const char* Name)
{
   for (uint32_t i = 0; i < Tree.Type.size(); ++i)
      if (Tree.Type[i]->fields().Name.get() == Name)
         return Tree.Type[i];
   return nullptr;
}

// A reflected class of the tests: TreeNote { Text, Count }.
class TreeNote : public TREcppClass
{
public:
   // Among what the macro expands to is the declaration of initializeMembers(), which is defined
   // below.
   TRE_REFLECTED_CLASS(TreeNote, void, "TreeNote", false)
   void* self() override { return this; }
   TREcppMember<COLstring, TREcppRelationshipOwner> Text;
   TREcppMember<unsigned int, TREcppRelationshipOwner> Count;
};

// Binds the holders to consecutive member positions beginning at First and returns the next free
// one. With First 0, Text gets 0, Count gets 1 and the result is 2. The order of the add() calls
// is therefore the member order that the tests expect; the true marks Text as an identity member.
uint16_t TreeNote::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                     uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Text, "Text", true);
   Members.add(Count, "Count");
   return Members.next();
}
} // namespace

TEST(TREnamespaceTree, RegisteredTypeIsInTheTreeWithEveryChangeAtOnce)
{
   TREnamespace Own;
   TREtypeComplex* pBase = Own.complexType("TreeBase", nullptr, "the base");
   TREtypeComplex* pBaseEntry = describedType(liveTree(Own), "TreeBase");
   ASSERT_NE(nullptr, pBaseEntry);
   // The entry is the type object itself, so the pointer taken here also shows members added
   // later, without another search.
   EXPECT_EQ(pBaseEntry, pBase);
   EXPECT_STREQ("ComplexType", pBaseEntry->instance().type()->name());
   EXPECT_EQ(COLstring("the base"), pBaseEntry->fields().Description.get());
   EXPECT_EQ(0u, pBaseEntry->fields().Member.size());

   // The arguments after the name are the minimum and maximum occurrence, the type, then the
   // identity and global flags.
   pBase->addMember("Id", 1, 1, simpleType(TREvariantTypeEnum::eString), true, false);
   ASSERT_EQ(1u, pBaseEntry->fields().Member.size());
   EXPECT_EQ(COLstring("Id"), pBaseEntry->fields().Member[0]->Name.get());
   EXPECT_TRUE(pBaseEntry->fields().Member[0]->Identity.get());

   TREtypeComplex* pDerived = Own.complexType("TreeDerived", nullptr, nullptr);
   pDerived->setBaseType(pBase);
   pDerived->addMember("Items", 0, 9, pBase, false, true);
   pDerived->setCascadeLock(true);
   pDerived->setDescription("derived");
   pDerived->addMethod("find").Parameter.add()->Name.set("Key");

   TREtypeComplex* pEntry = describedType(liveTree(Own), "TreeDerived");
   ASSERT_NE(nullptr, pEntry);
   // The tree holds the base as a name, although setBaseType() was given a pointer. The same goes
   // for the type of "Items" below.
   EXPECT_EQ(COLstring("TreeBase"), pEntry->fields().BaseType.get());
   EXPECT_TRUE(pEntry->fields().CascadeLock.get());
   EXPECT_EQ(COLstring("derived"), pEntry->fields().Description.get());
   ASSERT_EQ(1u, pEntry->fields().Member.size()); // own members only: Id stands in the base's entry
   TREtypeComplexMemberDescription& Items = *pEntry->fields().Member[0];
   EXPECT_EQ(COLstring("Items"), Items.Name.get());
   EXPECT_EQ(COLstring("TreeBase"), Items.Type.get());
   EXPECT_EQ(0u, Items.MinOccurs.get());
   EXPECT_EQ(9u, Items.MaxOccurs.get());
   EXPECT_FALSE(Items.Identity.get());
   EXPECT_TRUE(Items.Global.get());
   // The method the type hands out is the tree's: later changes to it are there too.
   ASSERT_EQ(1u, pEntry->fields().Method.size());
   EXPECT_EQ(&pDerived->method(0), pEntry->fields().Method[0]);
   EXPECT_EQ(COLstring("Key"), pEntry->fields().Method[0]->Parameter[0]->Name.get());

   // Types in registration order, one entry each; the fast lookups answer as before.
   TREnamespaceFields& Tree = liveTree(Own);
   ASSERT_EQ(2u, Tree.Type.size());
   EXPECT_EQ(uint32_t(Own.countOfType()), Tree.Type.size());
   EXPECT_EQ(COLstring("TreeBase"), Tree.Type[0]->fields().Name.get());
   // Indexes count from the root of the base chain: Id takes 0 from the base and Items follows at
   // 1, although Items is element 0 of the derived type's own list in the tree.
   EXPECT_EQ(1, pDerived->memberIndex("Items"));
   EXPECT_EQ(0, pDerived->memberIndex("Id"));
}

TEST(TREnamespaceTree, RegisteringFromItsOwnTreeChangesNothing)
{
   // A type with a method but no member or base: registering the live tree must not append
   // to the method list it is reading.
   TREnamespace Own;
   TREtypeComplex* pType = Own.complexType("TreeMethodsOnly", nullptr, nullptr);
   pType->addMethod("run");
   // Source and target are the same tree here, so appending a method while walking the list would
   // extend the very list being walked.
   Own.registerTypes(Own.describeTypes().instance());
   EXPECT_EQ(1, pType->countOfMethod());
   EXPECT_EQ(0, pType->countOfMember());
   EXPECT_EQ(1u, pType->fields().Method.size());
}

TEST(TREnamespaceTree, ReflectedClassIsInTheGlobalTreeOnceRegistered)
{
   // Binding an object is what registers its class, so this must come before the search for
   // "TreeNote".
   TREcppClassInstance<TreeNote> Note;
   Note.object().Text.set("x");
   TREnamespace& Namespace = TREnamespace::instance();
   // Held to the end of the test because the global tree is shared and the entry is read
   // repeatedly. The second object below is thus bound while this thread already owns the mutex,
   // which registration has to allow.
   std::lock_guard<COLmutex> Lock(Namespace.mutex());
   TREtypeComplex* pEntry = describedType(liveTree(Namespace), "TreeNote");
   ASSERT_NE(nullptr, pEntry);
   ASSERT_EQ(2u, pEntry->fields().Member.size());
   EXPECT_EQ(COLstring("Text"), pEntry->fields().Member[0]->Name.get());
   EXPECT_EQ(COLstring("string"), pEntry->fields().Member[0]->Type.get());
   EXPECT_TRUE(pEntry->fields().Member[0]->Identity.get());
   EXPECT_EQ(COLstring("Count"), pEntry->fields().Member[1]->Name.get());
   EXPECT_EQ(COLstring("integer"), pEntry->fields().Member[1]->Type.get());
   // Registering again (binding another object) adds nothing.
   TREcppClassInstance<TreeNote> Again;
   EXPECT_EQ(2u, pEntry->fields().Member.size());
}

TEST(TREnamespaceTree, ConcurrentRegistrationKeepsTreeAndRegistryInStep)
{
   // Types made, derived and filled from several threads, while reflected objects register
   // and other threads read the tree: every type ends up with its members in both places,
   // and the sanitizer pass checks that the namespace and type mutexes keep one order.
   TREnamespace& Namespace = TREnamespace::instance();
   TREtypeComplex* pBase = TREtypeComplex::lookup("ParallelBase");
   {
      // The check and the addition happen under one lock, so "Key" is not added again when the
      // type already exists from an earlier run in the same process.
      std::lock_guard<COLmutex> Lock(Namespace.mutex());
      if (pBase->countOfMember() == 0)
         pBase->addMember("Key", 1, 1, simpleType(TREvariantTypeEnum::eString), true, false);
   }
   const int ThreadCount = 4, TypeCount = 8;
   std::vector<std::thread> Threads;
   for (int t = 0; t < ThreadCount; ++t)
      Threads.emplace_back([=, &Namespace] {
         for (int i = 0; i < TypeCount; ++i)
         {
            // Thread and loop number make the name unique, from Parallel0_0 to Parallel3_7, so no
            // two threads fill the same type; what they share is the base, TreeNote and the
            // namespace.
            const std::string Name = "Parallel" + std::to_string(t) + "_" + std::to_string(i);
            TREtypeComplex* pType = TREtypeComplex::lookup(Name.c_str());
            pType->setBaseType(pBase);
            pType->addMember("Value", 0, 1, simpleType(TREvariantTypeEnum::eInteger), false, false);
            pType->addMember("Next", 0, 1, pBase, false, false);
            TREcppClassInstance<TreeNote> Note;
            Note.object().Count.set(unsigned(i));
            // Key comes from the base at 0, Value is 1 and Next is 2.
            EXPECT_EQ(2, pType->memberIndex("Next"));
            // Count and tree size must be read under one lock, since another thread could register
            // a type between the two reads. Being declared last, the lock is released before Note
            // is destroyed.
            std::lock_guard<COLmutex> Lock(Namespace.mutex());
            EXPECT_EQ(uint32_t(Namespace.countOfType()), liveTree(Namespace).Type.size());
         }
      });
   for (std::thread& Thread : Threads)
      Thread.join();

   std::lock_guard<COLmutex> Lock(Namespace.mutex());
   TREnamespaceFields& Tree = liveTree(Namespace);
   for (int t = 0; t < ThreadCount; ++t)
      for (int i = 0; i < TypeCount; ++i)
      {
         const std::string Name = "Parallel" + std::to_string(t) + "_" + std::to_string(i);
         TREtypeComplex* pEntry = describedType(Tree, Name.c_str());
         ASSERT_NE(nullptr, pEntry) << Name;
         EXPECT_EQ(COLstring("ParallelBase"), pEntry->fields().BaseType.get()) << Name;
         // The tree entry lists the two own members, while countOfMember() below gives 3 because
         // it includes the inherited Key.
         ASSERT_EQ(2u, pEntry->fields().Member.size()) << Name;
         EXPECT_EQ(COLstring("Value"), pEntry->fields().Member[0]->Name.get()) << Name;
         EXPECT_EQ(COLstring("ParallelBase"), pEntry->fields().Member[1]->Type.get()) << Name;
         auto* pType = static_cast<TREtypeComplex*>(Namespace.findType(Name.c_str()));
         EXPECT_EQ(pEntry, pType) << Name;
         EXPECT_EQ(3, pType->countOfMember()) << Name;
      }
}

TEST(TREnamespaceTree, TypeIsTheBoundObjectOfItsEntry)
{
   TREnamespace Own;
   TREtypeComplex* pFirst = Own.complexType("TreeBoundFirst", nullptr, nullptr);
   TREtypeComplex* pSecond = Own.complexType("TreeBoundSecond", nullptr, nullptr);
   TREnamespaceFields& Tree = liveTree(Own);
   ASSERT_EQ(2u, Tree.Type.size());
   TREtypeComplex* pTypes[] = {pFirst, pSecond};
   for (uint32_t i = 0; i < 2; ++i)
   {
      // vector().element() yields the raw instance, whereas Tree.Type[i] yields the object bound
      // to it. The checks below follow the link from instance to type, from type to instance, and
      // through the typed list.
      TREinstance* pEntry = Tree.Type.vector().element(i);
      ASSERT_EQ(TREinstance::eComplex, pEntry->classType());
      EXPECT_EQ(pTypes[i], static_cast<TREinstanceComplex*>(pEntry)->cppClass());
      EXPECT_EQ(pEntry, &pTypes[i]->instance());
      EXPECT_EQ(pTypes[i], Tree.Type[i]);
   }
   EXPECT_EQ(COLstring("TreeBoundSecond"), pSecond->fields().Name.get());
   // A failed read drops the type's entry; the type object stays, unbound.
   Own.beginJournal();
   // The type is bound as soon as it is created, even with a journal open; the rollback is what
   // takes the entry away again.
   TREtypeComplex* pDropped = Own.complexType("TreeBoundDropped", nullptr, nullptr);
   EXPECT_TRUE(pDropped->isBound());
   Own.rollbackJournal();
   EXPECT_FALSE(pDropped->isBound());
   EXPECT_EQ(2u, liveTree(Own).Type.size());
   EXPECT_STREQ("TreeBoundDropped", pDropped->name());
}

TEST(TREnamespaceTree, TypeReadBackFromStreamAnswersLookups)
{
   // The base is a reflected class of the global namespace, where a read-back type finds it.
   TREcppClassInstance<TreeNote> Note;
   TREtypeComplex* pNoteType = TreeNote::registerType();
   TREnamespace Own;
   TREtypeComplex* pType = Own.complexType("TreeReadBack", nullptr, "read back");
   pType->setBaseType(pNoteType);
   pType->addMember("Items", 0, 7, simpleType(TREvariantTypeEnum::eInteger), false, true);
   pType->addMember("Key", 1, 1, simpleType(TREvariantTypeEnum::eString), true, false);
   pType->setCascadeLock(true);
   pType->addMethod("run");

   TRErootInstance Copy;
   ASSERT_EQ("", errorText([&] { readStream(Copy.instance(), writeStream(Own.describeTypes().instance())); }));
   TREnamespaceDescription Read;
   // Binds a description object to the tree already read, which gives typed access to its entries.
   // Copy is declared first so that it outlives Read, which refers to it.
   Read.attachInstance(&Copy.instance());
   ASSERT_EQ(1u, Read.Type.size());
   TREtypeComplex& Back = *Read.Type[0];
   EXPECT_NE(pType, &Back);
   // Two steps up: the entry's parent is the "Type" vector, and the vector's parent is the root.
   EXPECT_EQ(&Copy.instance(), Back.instance().parent()->parent());
   EXPECT_STREQ("TreeReadBack", Back.name());
   // Reading a type back does not register it, so no namespace owns it. Its base is still resolved
   // by name, to the same type object in the global namespace.
   EXPECT_EQ(nullptr, Back.owner());
   ASSERT_TRUE(Back.hasBaseType());
   EXPECT_EQ(pNoteType, Back.baseType());
   EXPECT_EQ(pType->countOfMember(), Back.countOfMember());
   // Text and Count of TreeNote occupy 0 and 1, so the type's own members Items and Key start at
   // 2.
   EXPECT_EQ(2, Back.firstOwnMemberIndex());
   EXPECT_EQ(1, Back.memberIndex("Count"));
   EXPECT_EQ(2, Back.memberIndex("Items"));
   EXPECT_EQ(3, Back.memberIndex("Key"));
   EXPECT_EQ(0xFFFF, Back.memberIndex("Nothing"));
   EXPECT_EQ(7u, Back.member(2).MaxOccurs);
   EXPECT_TRUE(Back.member(2).Global);
   EXPECT_EQ(simpleType(TREvariantTypeEnum::eString), Back.member(3).type());
   // Text in the base is an identity member as well, but the count covers just the type's own Key.
   // Its index, 3, still counts along the whole chain.
   ASSERT_EQ(1, Back.countOfIdentity());
   EXPECT_EQ(3, Back.identityMemberIndex(0));
   EXPECT_TRUE(Back.cascadeLock());
   EXPECT_EQ(COLstring("read back"), Back.description());
   ASSERT_EQ(1, Back.countOfMethod());
   EXPECT_EQ(COLstring("run"), Back.method(0).Name.get());
}

TEST(TREnamespaceTree, NamespaceBoundToTreeReadBackRegistersItsTypes)
{
   TREnamespace Own;
   TREtypeComplex* pBase = Own.complexType("TreeAttachBase", nullptr, nullptr);
   pBase->addMember("Id", 1, 1, simpleType(TREvariantTypeEnum::eString), true, false);
   TREtypeComplex* pDerived = Own.complexType("TreeAttachDerived", nullptr, "derived");
   pDerived->setBaseType(pBase);
   pDerived->addMember("Next", 0, 1, pBase, false, false);
   Own.complexType("TreeAttachTaken", nullptr, nullptr);
   // The bytes are a copy of the tree as it stands with three types, one of which has a name that
   // the second namespace will already hold.
   const std::string Bytes = writeStream(Own.describeTypes().instance());

   TREnamespace Other;
   TREtypeComplex* pTaken = Other.complexType("TreeAttachTaken", nullptr, nullptr);
   {
      // Copy lives only in this block, so the checks after it run once the tree has been
      // destroyed.
      TRErootInstance Copy;
      ASSERT_EQ("", errorText([&] { readStream(Copy.instance(), Bytes); }));
      Other.attachInstance(&Copy.instance());
      EXPECT_EQ(&Other, Copy.instance().cppClass());
      // The name already registered keeps its type.
      EXPECT_EQ(pTaken, Other.findType("TreeAttachTaken"));
      // The type already there plus two new ones: "TreeAttachTaken" from the stream adds nothing.
      EXPECT_EQ(3, Other.countOfType());
   }
   // The types outlive the tree they were read from, with their lookups.
   auto* pBack = static_cast<TREtypeComplex*>(Other.findType("TreeAttachDerived"));
   ASSERT_NE(nullptr, pBack);
   EXPECT_NE(pDerived, pBack);
   // With the tree gone the type has no instance left, so name, base, members and description must
   // come from what the type object keeps itself.
   EXPECT_FALSE(pBack->isBound());
   ASSERT_TRUE(pBack->hasBaseType());
   // The base is resolved inside the namespace that took over the types, not to the original
   // object in Own.
   EXPECT_EQ(Other.findType("TreeAttachBase"), pBack->baseType());
   EXPECT_EQ(2, pBack->countOfMember());
   EXPECT_EQ(0, pBack->memberIndex("Id"));
   EXPECT_EQ(1, pBack->memberIndex("Next"));
   EXPECT_EQ(COLstring("TreeAttachBase"), pBack->member(1).TypeName);
   EXPECT_EQ(COLstring("derived"), pBack->description());
   // "TreeAttachTaken" was registered first and holds index 0; the base follows at 1 and the
   // derived type at 2, with one inherited and one own member.
   EXPECT_EQ(2, Other.typeAt(2)->countOfMember());
}

TEST(TREnamespaceTree, NamespaceBoundToTreeWithBaseCycleEndsTheChain)
{
   TREcppClassInstance<TREnamespaceDescription> Description;
   // The cycle is written straight into the fields as names, so it exists before any base link is
   // resolved. Attaching then has to cope with First naming Second and Second naming First.
   TREtypeComplex* pFirst = Description.object().Type.add();
   pFirst->fields().Name.set("TreeCycleFirst");
   pFirst->fields().BaseType.set("TreeCycleSecond");
   TREtypeComplex* pSecond = Description.object().Type.add();
   pSecond->fields().Name.set("TreeCycleSecond");
   pSecond->fields().BaseType.set("TreeCycleFirst");
   TREnamespace Other;
   Other.attachInstance(&Description.root().instance());
   auto* pA = static_cast<TREtypeComplex*>(Other.findType("TreeCycleFirst"));
   auto* pB = static_cast<TREtypeComplex*>(Other.findType("TreeCycleSecond"));
   ASSERT_NE(nullptr, pA);
   ASSERT_NE(nullptr, pB);
   // At least one direction must be cut. Which one is left open, so the test does not depend on
   // the order in which the links are resolved.
   EXPECT_FALSE(pA->isDerivedFrom(pB) && pB->isDerivedFrom(pA));
   // An unknown name forces the search through the whole chain, so the call returns only if the
   // chain ends.
   EXPECT_EQ(0xFFFF, pA->memberIndex("Nothing"));
   // Attaching makes the given tree the namespace's own, with no copy. Other is declared after
   // Description and so is destroyed before the tree it uses.
   EXPECT_EQ(&Description.root(), &Other.describeTypes());
}

TEST(TREnamespaceTree, NamespaceMadeByItsTypeStaysApartFromTheGlobalOne)
{
   TREnamespace& Global = TREnamespace::instance();
   TREcppClassInstance<TREnamespaceDescription> Description;
   Description.object().Type.add()->fields().Name.set("TreeMadeOnly");
   auto* pMeta = static_cast<TREtypeComplex*>(Global.findType("Namespace"));
   ASSERT_NE(nullptr, pMeta);
   // The meta type belongs to the global namespace, but the namespace it makes is separate, with
   // meta types of its own, and is deleted by this pointer.
   std::unique_ptr<TREcppClass> pMade(pMeta->createCppClass());
   auto* pNamespace = dynamic_cast<TREnamespace*>(pMade.get());
   ASSERT_NE(nullptr, pNamespace);
   EXPECT_NE(&Global, pNamespace);
   EXPECT_NE(Global.findType("ComplexType"), pNamespace->findType("ComplexType"));

   pNamespace->attachInstance(&Description.root().instance());
   EXPECT_NE(nullptr, pNamespace->findType("TreeMadeOnly"));
   // Types taken from the attached tree go into the namespace that was attached and must not leak
   // into the global one.
   EXPECT_EQ(nullptr, Global.findType("TreeMadeOnly"));
   EXPECT_EQ(&Global, &TREnamespace::instance());
   // Registering "Namespace" again keeps its create function.
   TREnamespace Other;
   Other.setName("again");
   // pMeta is still the global namespace's type. Building and naming another namespace must leave
   // its create function in place, so it makes a TREnamespace as before.
   std::unique_ptr<TREcppClass> pAgain(pMeta->createCppClass());
   EXPECT_NE(nullptr, dynamic_cast<TREnamespace*>(pAgain.get()));
}
