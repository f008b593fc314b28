// The classes that describe the store's own descriptions: methods with their parameters, the
// meta types' create functions, and the global namespace's replacement.
#include "TREcppClassInstance.h"
#include "TREinstanceComplex.h"
#include "TREinstanceSimple.h"
#include "TREinstanceVector.h"
#include "TREnamespace.h"
#include "TREtestSupport.h"
#include "TREtypeComplexFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <mutex>
#include <thread>
#include <unistd.h>

// Checks how the store describes its own building blocks: functions, parameters, complex types and
// namespaces are themselves typed instances. Objects are first filled through their typed members
// and then compared with the instances behind them, the member tables and the "ComplexType"
// descriptions. The later tests turn to method lists along a base chain, the rules for replacing
// the global namespace, and locking under concurrent use. Types registered through lookup() go
// into shared state, so the tests that register use type names of their own.
TEST(TREtypeComplexFunction, HoldsNameAndParametersInItsInstance)
{
   TREcppClassInstance<TREtypeComplexFunction> Function;
   Function.object().Name.setValue("resolve");
   TREtypeComplexParameter* pFirst = Function.object().Parameter.add();
   pFirst->Name.setValue("Path");
   pFirst->Type.setValue("string");
   Function.object().Parameter.add()->Name.setValue("Start");

   TREinstanceComplex& Instance = Function.root().instance();
   EXPECT_STREQ("TypeComplexFunction", Instance.type()->name());
   EXPECT_EQ(COLstring("resolve"), Function.object().Name.get());
   ASSERT_EQ(2u, Function.object().Parameter.size());
   EXPECT_EQ(COLstring("Path"), Function.object().Parameter[0]->Name.get());
   EXPECT_EQ(COLstring("string"), Function.object().Parameter[0]->Type.get());
   EXPECT_EQ(COLstring("Start"), Function.object().Parameter[1]->Name.get());
   // This parameter was never given a "Type" value, yet its instance has a type: the member is
   // text describing a parameter, while type() is the meta type of the instance itself.
   EXPECT_STREQ("TypeComplexParameter", Function.object().Parameter[1]->instance().type()->name());
}

TEST(TREtypeComplexFunction, MetaTypesDeclareTheirMembersInOrder)
{
   TREnamespace& Namespace = TREnamespace::instance();
   struct Expected
   {
      const char* Type;
      const char* Members[2];
      // Single-valued members carry 1. "Parameter" is a list and carries the largest uint32_t
      // value, so the comparison has to stay unsigned and 32 bits wide.
      uint32_t MaxOccurs[2];
   };
   const Expected Cases[] = {{"TypeComplexParameter", {"Name", "Type"}, {1, 1}},
                             {"TypeComplexFunction", {"Name", "Parameter"}, {1, 0xFFFFFFFF}}};
   for (const Expected& Case : Cases)
   {
      // findType() also answers for simple types such as "binary", so this unchecked cast is right
      // only because the names in the table belong to complex types.
      auto* pType = static_cast<TREtypeComplex*>(Namespace.findType(Case.Type));
      ASSERT_NE(nullptr, pType) << Case.Type;
      ASSERT_EQ(2, pType->countOfMember()) << Case.Type;
      EXPECT_EQ(0, pType->countOfIdentity()) << Case.Type;
      for (uint16_t i = 0; i < 2; ++i)
      {
         EXPECT_EQ(COLstring(Case.Members[i]), pType->member(i).Name) << Case.Type;
         EXPECT_EQ(Case.MaxOccurs[i], pType->member(i).MaxOccurs) << Case.Type;
         EXPECT_FALSE(pType->member(i).Global) << Case.Type;
      }
   }
   // Positions count from 0 in the order Name, Member, BaseType, CascadeLock, Description, Method,
   // Event, which puts the two function lists at 5 and 6. Both share one function type.
   const TREtypeComplex* pComplex = static_cast<TREtypeComplex*>(Namespace.findType("ComplexType"));
   EXPECT_EQ(Namespace.functionType(), pComplex->member(5).type());
   EXPECT_EQ(Namespace.functionType(), pComplex->member(6).type());
   EXPECT_EQ(COLstring("Method"), pComplex->member(5).Name);
   EXPECT_EQ(COLstring("Event"), pComplex->member(6).Name);
}

TEST(TREtypeComplexFunction, MetaTypesCreateTheirObjects)
{
   TREnamespace& Namespace = TREnamespace::instance();
   // createCppClass() hands back a new object the caller has to delete, here through the
   // TREcppClass base. The dynamic_cast then shows which class the create function really made.
   std::unique_ptr<TREcppClass> pFunction(Namespace.functionType()->createCppClass());
   EXPECT_NE(nullptr, dynamic_cast<TREtypeComplexFunction*>(pFunction.get()));
   std::unique_ptr<TREcppClass> pParameter(Namespace.parameterType()->createCppClass());
   EXPECT_NE(nullptr, dynamic_cast<TREtypeComplexParameter*>(pParameter.get()));
}

namespace
{
// Reads a simple member as text. A missing child records a failure here; a child of another kind
// is reported only through the placeholder, which then fails the caller's comparison. ASSERT
// macros cannot be used because they return void from the enclosing function.
COLstring textOf(TREinstanceComplex& Instance, const char* MemberName)
{
   TREinstance* pChild = Instance.child(MemberName);
   EXPECT_NE(nullptr, pChild) << MemberName;
   if (pChild == nullptr || pChild->classType() != TREinstance::eSimple)
      return COLstring("<not a simple member>");
   return static_cast<TREinstanceSimple*>(pChild)->value().asString();
}
} // namespace

TEST(TREtypeComplex, MetaTypesAreDescribedAsComplexTypeInstances)
{
   // Each meta type is the bound object of a "ComplexType" instance of its own, whose members
   // read by name like those of any registered type; none of them enters "Type".
   TREnamespace& Namespace = TREnamespace::instance();
   struct Expected
   {
      const char* Type;
      // Members and MemberTypes run in parallel: entry i of one belongs to entry i of the other,
      // so a new member needs a line in both.
      std::vector<const char*> Members;
      std::vector<const char*> MemberTypes;
   };
   const Expected Cases[] = {
       {"ComplexType",
        {"Name", "Member", "BaseType", "CascadeLock", "Description", "Method", "Event"},
        {"string", "ComplexTypeMember", "string", "boolean", "string", "TypeComplexFunction",
         "TypeComplexFunction"}},
       {"ComplexTypeMember",
        {"Name", "MinOccurs", "MaxOccurs", "Type", "Identity", "Global"},
        {"string", "integer", "integer", "string", "boolean", "boolean"}},
       {"TypeComplexParameter", {"Name", "Type"}, {"string", "string"}},
       {"TypeComplexFunction", {"Name", "Parameter"}, {"string", "TypeComplexParameter"}},
       {"Namespace", {"Type", "Name", "Prefix"}, {"ComplexType", "string", "string"}}};
   // Taken before the descriptions are read and compared again at the end, so a lookup or read
   // that registered a type as a side effect would show.
   const uint16_t Registered = Namespace.countOfType();
   for (const Expected& Case : Cases)
   {
      auto* pType = static_cast<TREtypeComplex*>(Namespace.findType(Case.Type));
      ASSERT_NE(nullptr, pType) << Case.Type;
      ASSERT_TRUE(pType->isBound()) << Case.Type;
      // The qualified call picks the TREcppClass accessor, giving the instance this type object is
      // bound to. cppClass() leads back from there, so the link is checked in both directions. The
      // binding is asserted first because an unbound object has no such instance.
      TREinstanceComplex& Description = pType->TREcppClass::instance();
      EXPECT_EQ(pType, Description.cppClass()) << Case.Type;
      EXPECT_STREQ("ComplexType", Description.type()->name()) << Case.Type;
      // No parent means that the description is the root of a tree of its own and not an element
      // of a namespace's "Type" list.
      EXPECT_EQ(nullptr, Description.parent()) << Case.Type;
      EXPECT_EQ(COLstring(Case.Type), textOf(Description, "Name"));
      EXPECT_EQ(COLstring(), textOf(Description, "BaseType")) << Case.Type;

      TREinstance* pMembers = Description.child("Member");
      ASSERT_NE(nullptr, pMembers) << Case.Type;
      ASSERT_EQ(TREinstance::eVector, pMembers->classType()) << Case.Type;
      auto& Members = static_cast<TREinstanceVector&>(*pMembers);
      ASSERT_EQ(Case.Members.size(), Members.size()) << Case.Type;
      for (uint32_t i = 0; i < Members.size(); ++i)
      {
         ASSERT_EQ(TREinstance::eComplex, Members.element(i)->classType());
         auto& Member = static_cast<TREinstanceComplex&>(*Members.element(i));
         EXPECT_STREQ("ComplexTypeMember", Member.type()->name());
         EXPECT_EQ(COLstring(Case.Members[i]), textOf(Member, "Name")) << Case.Type;
         EXPECT_EQ(COLstring(Case.MemberTypes[i]), textOf(Member, "Type")) << Case.Type;
         const TREtypeComplexMember& Fast = pType->member(uint16_t(i));
         // The number is read as text and parsed with 64 bits: 4294967295 for an unlimited list
         // would make std::stoi throw where int has 32 bits. Narrowing to uint32_t then gives
         // 0xFFFFFFFF, the value in the fast table.
         EXPECT_EQ(Fast.MaxOccurs, uint32_t(std::stoll(textOf(Member, "MaxOccurs").c_str())))
             << Case.Type << "." << Case.Members[i];
      }
      for (uint16_t t = 0; t < Namespace.countOfType(); ++t)
         EXPECT_NE(pType, Namespace.typeAt(t)) << Case.Type;
   }
   EXPECT_EQ(Registered, Namespace.countOfType());
}

TEST(TREtypeComplex, ComplexTypeCreatesUnregisteredTypes)
{
   // The namespace gives "ComplexType" its create function when it is built.
   TREtypeComplex* pMeta =
       static_cast<TREtypeComplex*>(TREnamespace::instance().findType("ComplexType"));
   ASSERT_TRUE(pMeta->hasCreateFunction());
   std::unique_ptr<TREcppClass> pMade(pMeta->createCppClass());
   auto* pType = dynamic_cast<TREtypeComplex*>(pMade.get());
   ASSERT_NE(nullptr, pType);
   // Creating a type neither binds it to an instance nor gives it an owning namespace; both are
   // separate steps.
   EXPECT_FALSE(pType->isBound());
   EXPECT_EQ(nullptr, pType->owner());
}

TEST(TREtypeComplex, MethodsOfTheBaseChainComeFirst)
{
   TREtypeComplex* pBase = TREtypeComplex::lookup("MethodBase");
   TREtypeComplex* pDerived = TREtypeComplex::lookup("MethodDerived");
   pDerived->setBaseType(pBase);
   // The base is set while both method lists are empty. The method added to it afterwards still
   // appears in the derived type, so the list follows the chain and is not copied by
   // setBaseType().
   EXPECT_EQ(0, pDerived->countOfMethod());
   pBase->addMethod("open");
   pDerived->addMethod("close").Parameter.add()->Name.setValue("Force");

   EXPECT_EQ(1, pBase->countOfMethod());
   ASSERT_EQ(2, pDerived->countOfMethod());
   EXPECT_EQ(COLstring("open"), pDerived->method(0).Name.get());
   // Equal addresses show that the derived type hands out the base's own method object, so a
   // change made through either type is seen by both.
   EXPECT_EQ(&pBase->method(0), &pDerived->method(0));
   EXPECT_EQ(COLstring("close"), pDerived->method(1).Name.get());
   EXPECT_EQ(COLstring("Force"), pDerived->method(1).Parameter[0]->Name.get());
   // With one inherited and one own method the valid indexes are 0 and 1. Index 2 must raise an
   // error naming the failed condition.
   EXPECT_NE(std::string::npos,
             errorText([&] { pDerived->method(2); }).find("ItemIndex < m_Size"));
}

TEST(TREnamespace, SecondNamespaceCannotReplaceTheGlobalOne)
{
   TREnamespace& Global = TREnamespace::instance();
   TREnamespace Own;
   ASSERT_NE(nullptr, Own.findType("ComplexType"));
   EXPECT_NE(Global.findType("ComplexType"), Own.findType("ComplexType"));
   EXPECT_NE(nullptr, Own.findType("binary"));
   // The meta types and simple types found above are not counted: countOfType() starts at 0 in a
   // new namespace.
   EXPECT_EQ(0, Own.countOfType());

   // Installing a different namespace is refused while a global one exists; it has to be destroyed
   // first, as the death test below does.
   EXPECT_NE(std::string::npos, errorText([&] { TREnamespace::setGlobalInstance(&Own); })
                                    .find("pGlobalInstance == NULL"));
   EXPECT_EQ(&Global, &TREnamespace::instance());
   TREnamespace::setGlobalInstance(&Global); // the current one again: nothing happens
   EXPECT_EQ(&Global, &TREnamespace::instance());
}

// The outcome travels in the exit code because expectations recorded in the child would be lost to
// the parent. _exit() ends the child without running static destructors. The "DeathTest" suffix
// makes googletest run this suite ahead of ordinary ones, before the threaded tests start threads.
TEST(TREnamespaceDeathTest, DestroyedGlobalNamespaceIsBuiltAgainOrReplaced)
{
   // In a child process: destroying the global namespace invalidates every type of this one.
   EXPECT_EXIT(
       {
          TREnamespace::instance();
          TREnamespace::destroyGlobalInstance();
          TREnamespace::destroyGlobalInstance(); // none left: nothing happens
          TREnamespace* pOwn = new TREnamespace();
          TREnamespace::setGlobalInstance(pOwn);
          bool Ok = &TREnamespace::instance() == pOwn;
          TREnamespace::destroyGlobalInstance();
          TREnamespace& Fresh = TREnamespace::instance();
          Ok = Ok && Fresh.findType("TypeComplexFunction") != nullptr &&
               Fresh.countOfType() == 0;
          _exit(Ok ? 0 : 1);
       },
       ::testing::ExitedWithCode(0), "");
}

TEST(TREnamespace, ConcurrentRegistrationAndReadsKeepOneLockOrder)
{
   // Registration (namespace, then type), member reads down the base chain (derived, then
   // base) and method lists, raced from several threads: the sanitizer pass checks the order.
   TREtypeComplex* pBase = TREtypeComplex::lookup("RaceBase");
   TREtypeComplex* pDerived = TREtypeComplex::lookup("RaceDerived");
   {
      // Held across the count check and addMember(), so that they form one step and a repeated run
      // does not add "a" twice. The block ends before the threads start, leaving the mutex free
      // for them.
      std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
      if (pBase->countOfMember() == 0)
         pBase->addMember("a", 1, 1, TREtypeSimple::forBaseType(TREvariantTypeEnum::eString),
                          true, false);
      pDerived->setBaseType(pBase);
   }
   std::thread Threads[3];
   for (int t = 0; t < 3; ++t)
      Threads[t] = std::thread([=] {
         for (int i = 0; i < 20; ++i)
         {
            TREcppClassInstance<TREtypeComplexFunction> Function;
            Function.object().Parameter.add()->Name.setValue("p");
            EXPECT_EQ(0, pDerived->memberIndex("a"));
            // 0xFFFF is the answer for a name found nowhere in the chain, so this lookup has to
            // visit the derived type and then the base.
            EXPECT_EQ(0xFFFF, pDerived->memberIndex("zz"));
            EXPECT_EQ(pBase, pDerived->baseType());
            EXPECT_TRUE(pDerived->isDerivedFrom(pBase));
            // The result is not compared: other threads may already have added their method, so 0,
            // 1 or 2 can be right at this moment.
            pDerived->countOfMethod();
            EXPECT_EQ(pDerived, TREnamespace::instance().findType("RaceDerived"));
         }
         pBase->addMethod("m");
      });
   for (std::thread& Thread : Threads)
      Thread.join();
   // Three threads added one "m" each to the base. Equal names are not merged, and the count is
   // exact only because the threads have been joined.
   EXPECT_EQ(3, pDerived->countOfMethod());
}
