// Reflected classes bound to instance trees through member holders.
#include "TREclassRegistration.h"
#include "TREcppClassInstance.h"
#include "TREstreamFixture.h"

#include <gtest/gtest.h>

namespace
{
// The smallest class here, with one simple member and no base. TPerson nests it as Home, and a
// later test uses it as the class unrelated to TEmployee.
class TAddress : public TREcppClass
{
public:
   TREcppMemberSimple<COLstring> Street;

   static const char* typeName() { return "TAddress"; }
   static TREcppClass* create() { return new TAddress; }
   static bool cascadeLock() { return false; }
   static TREtypeComplex* registerType(TREtypeComplex* pDerived = nullptr)
   {
      return TREclassRegistration<TAddress>::registerType(pDerived);
   }
   // A static function cannot be virtual, so this override lets code that holds only a TREcppClass
   // pointer reach the registerType of the object's real class.
   TREtypeComplex* initializeClassType(TREtypeComplex* pDerived) override { return registerType(pDerived); }
   uint16_t bindMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType) override
   {
      return initializeMembers(pInstance, pType, 0);
   }
   // One list serves both binding to an instance and declaring on a type, so the two cannot
   // disagree about names or order. The result of next() tells a derived class where to go on
   // numbering.
   uint16_t initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
   {
      TREmemberList Members(pInstance, pType, First);
      Members.add(Street, "Street");
      return Members.next();
   }
};

class TPerson : public TREcppClass
{
public:
   TREcppMemberSimple<COLstring> Name;
   TREcppMemberSimple<unsigned int> Age;
   TREcppMemberComplex<TAddress> Home;

   static const char* typeName() { return "TPerson"; }
   static TREcppClass* create() { return new TPerson; }
   static bool cascadeLock() { return false; }
   static TREtypeComplex* registerType(TREtypeComplex* pDerived = nullptr)
   {
      return TREclassRegistration<TPerson>::registerType(pDerived);
   }
   TREtypeComplex* initializeClassType(TREtypeComplex* pDerived) override { return registerType(pDerived); }
   uint16_t bindMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType) override
   {
      return initializeMembers(pInstance, pType, 0);
   }
   // The order of the add calls fixes the member indexes: Name is 0, Age 1 and Home 2. A new
   // member in front would shift the rest, and the registration test reads Name as member(0).
   uint16_t initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
   {
      TREmemberList Members(pInstance, pType, First);
      // The third argument marks Name as an identity member, which the registration test checks
      // through member(0).Identity.
      Members.add(Name, "Name", true);
      Members.add(Age, "Age");
      Members.add(Home, "Home");
      return Members.next();
   }
};

class TEmployee : public TPerson
{
public:
   TREcppMemberSimple<bool> Manager;

   static const char* typeName() { return "TEmployee"; }
   static TREcppClass* create() { return new TEmployee; }
   static TREtypeComplex* registerType(TREtypeComplex* pDerived = nullptr)
   {
      return TREclassRegistration<TEmployee, TPerson>::registerType(pDerived);
   }
   TREtypeComplex* initializeClassType(TREtypeComplex* pDerived) override { return registerType(pDerived); }
   // With an instance, the base members are bound first, with a null type so that only the
   // instance side is handled. Their end index becomes First, so Manager follows Name, Age and
   // Home at index 3. Without an instance First is 0, because the list then covers only this
   // class's own member.
   uint16_t bindMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType) override
   {
      const uint16_t First = pInstance != nullptr ? TPerson::bindMembers(pInstance, nullptr) : 0;
      return initializeMembers(pInstance, pType, First);
   }
   uint16_t initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
   {
      TREmemberList Members(pInstance, pType, First);
      Members.add(Manager, "Manager");
      return Members.next();
   }
};

class TClub : public TREcppClass
{
public:
   TREcppMemberSimple<COLstring> Title;
   TREcppMemberVector<TPerson> Members;

   static const char* typeName() { return "TClub"; }
   static TREcppClass* create() { return new TClub; }
   static bool cascadeLock() { return false; }
   static TREtypeComplex* registerType(TREtypeComplex* pDerived = nullptr)
   {
      return TREclassRegistration<TClub>::registerType(pDerived);
   }
   TREtypeComplex* initializeClassType(TREtypeComplex* pDerived) override { return registerType(pDerived); }
   uint16_t bindMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType) override
   {
      return initializeMembers(pInstance, pType, 0);
   }
   // The list variable is called List because Members is the field added below. Title must stay
   // first, as the registration test reads Members as member(1).
   uint16_t initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
   {
      TREmemberList List(pInstance, pType, First);
      List.add(Title, "Title");
      List.add(Members, "Members");
      return List.next();
   }
};

// Joins the names in list order as the root's current version sees them, with a comma after each:
// two people give "Ann,Bob," and an empty club gives an empty text.
std::string names(TClub& Club)
{
   std::string Text;
   for (uint32_t i = 0; i < Club.Members.size(); ++i)
      Text += std::string(Club.Members[i]->Name.get().c_str()) + ",";
   return Text;
}
} // namespace

TEST(TREcppClass, RegistrationDeclaresMembersOnce)
{
   // A second registration returns the type built by the first and adds nothing to it: after two
   // calls the count is still 2, for Title and Members.
   TREtypeComplex* pType = TClub::registerType();
   EXPECT_EQ(pType, TClub::registerType());
   EXPECT_EQ(2, pType->countOfMember());
   const TREtypeComplexMember& Members = pType->member(1);
   EXPECT_EQ(0u, Members.MinOccurs);
   EXPECT_EQ(0xFFFFFFFFu, Members.MaxOccurs);
   EXPECT_EQ(COLstring("TPerson"), Members.TypeName);
   TREtypeComplex* pPerson = TPerson::registerType();
   EXPECT_EQ(1u, pPerson->member(0).MaxOccurs);
   EXPECT_TRUE(pPerson->member(0).Identity);

   // The derived type counts the inherited members first: 3 from TPerson plus Manager makes 4, and
   // Manager gets index 3.
   TREtypeComplex* pEmployee = TEmployee::registerType();
   EXPECT_EQ(pPerson, pEmployee->baseType());
   EXPECT_EQ(4, pEmployee->countOfMember());
   EXPECT_EQ(3, pEmployee->memberIndex("Manager"));
}

TEST(TREcppClass, MembersReadAndWriteTheInstance)
{
   TRErootInstance Root;
   TEmployee Employee;
   // Attaching to an instance without a type gives it the type of the object's class. It must come
   // before the writes, since the holders store into the instance.
   Employee.attachInstance(&Root.instance());
   EXPECT_EQ(TEmployee::registerType(), Root.instance().type());
   Employee.Name.set("Ann");
   Employee.Age.set(41);
   Employee.Manager.set(true);
   Employee.Home->Street.set("Main");
   EXPECT_EQ(COLstring("Ann"), simpleChild(&Root.instance(), "Name")->value().asString());
   EXPECT_EQ(COLstring("Main"),
             simpleChild(Root.instance().child("Home"), "Street")->value().asString());
   // An unrelated class cannot bind to the instance.
   TAddress Address;
   EXPECT_EQ("Cannot convert unrelated types, from: TEmployee to TAddress",
             errorText([&] { Address.attachInstance(&Root.instance()); }));

   // A base class object keeps the derived type.
   TRErootInstance Other;
   Other.instance().setType(TEmployee::registerType());
   TPerson Person;
   Person.attachInstance(&Other.instance());
   EXPECT_EQ(TEmployee::registerType(), Other.instance().type());
}

TEST(TREcppClass, StreamRoundTripOfBoundObjects)
{
   TRErootInstance Root;
   TClub Club;
   Club.attachInstance(&Root.instance());
   Club.Title.set("Chess");
   TPerson* pAnn = Club.Members.add();
   pAnn->Name.set("Ann");
   pAnn->Home->Street.set("Elm");
   Club.Members.add()->Name.set("Bob");

   // Copy gets no type here; it comes with the stream, and Read can attach afterwards without a
   // conversion error.
   TRErootInstance Copy;
   readStream(Copy.instance(), writeStream(Root.instance()));
   TClub Read;
   Read.attachInstance(&Copy.instance());
   EXPECT_EQ(COLstring("Chess"), Read.Title.get());
   EXPECT_EQ("Ann,Bob,", names(Read));
   EXPECT_EQ(COLstring("Elm"), Read.Members[0]->Home->Street.get());
}

TEST(TREcppClass, BoundObjectsSurviveInsertRemoveClearAndVersionSwitch)
{
   TRErootInstance Root;
   TClub Club;
   Club.attachInstance(&Root.instance());
   TPerson* pAnn = Club.Members.add();
   pAnn->Name.set("Ann");
   TPerson* pBob = Club.Members.add();
   pBob->Name.set("Bob");

   TPerson* pZoe = Club.Members.insert(0);
   pZoe->Name.set("Zoe");
   EXPECT_EQ("Zoe,Ann,Bob,", names(Club));
   EXPECT_EQ(pAnn, Club.Members[1]);
   EXPECT_EQ(COLstring("Ann"), pAnn->Name.get());

   Club.Members.remove(0);
   EXPECT_EQ(pAnn, Club.Members[0]);
   EXPECT_EQ(pBob, Club.Members[1]);
   EXPECT_EQ(COLstring("Bob"), pBob->Name.get());

   // Two versions: version 1 gains Cy; each version sees its own list and names.
   Root.addVersion(0);
   // Version 1 starts with the content of version 0, so Cy is appended after Ann and Bob, and the
   // new name for pAnn is stored for version 1 alone.
   Root.setCurrentVersion(1);
   Club.Members.add()->Name.set("Cy");
   pAnn->Name.set("Anne");
   // The comma operator switches the version before names runs, and the outer parentheses keep the
   // macro from taking the comma as an argument separator.
   EXPECT_EQ("Ann,Bob,", (Root.setCurrentVersion(0), names(Club)));
   EXPECT_EQ("Anne,Bob,Cy,", (Root.setCurrentVersion(1), names(Club)));
   EXPECT_EQ(pAnn, Club.Members[0]);

   // Clearing version 1 leaves version 0 and its objects alone.
   Club.Members.clear();
   EXPECT_EQ(0u, Club.Members.size());
   Root.setCurrentVersion(0);
   EXPECT_EQ("Ann,Bob,", names(Club));
   EXPECT_EQ(pBob, Club.Members[1]);

   // A single-version clear drops the element holders.
   Root.instance().collapseToVersion(0);
   // Collapsing keeps only what version 0 sees, and removing version 1 leaves one version in the
   // root. Both come before the clear, because objects have to stay while another version still
   // lists their elements.
   Root.removeVersion(1);
   Club.Members.clear();
   EXPECT_EQ(0u, Club.Members.countOfElementHolder());
   EXPECT_EQ(0u, Club.Members.size());
}

TEST(TREcppClass, AdoptMovesABoundObject)
{
   TRErootInstance A, B;
   TPerson First, Second;
   First.attachInstance(&A.instance());
   Second.attachInstance(&B.instance());
   TAddress* pHome = First.Home.value();
   pHome->Street.set("Oak");
   First.Home.adopt(pHome); // the current value: nothing happens
   EXPECT_EQ(COLstring("Oak"), pHome->Street.get());

   TAddress* pLoose = new TAddress;
   // A loose object needs an instance to store its text in, so it borrows one here. Scratch is
   // destroyed before Second at the end of the test, so the last check matters: the object now
   // sits on B's Home.
   TRErootInstance Scratch;
   pLoose->attachInstance(&Scratch.instance());
   pLoose->Street.set("Pine");
   Second.Home.adopt(pLoose);
   EXPECT_TRUE(Second.Home.isOwner());
   EXPECT_EQ(pLoose, Second.Home.value());
   EXPECT_EQ(COLstring("Pine"), pLoose->Street.get());
   EXPECT_EQ(B.instance().child("Home"), &pLoose->instance());
}

TEST(TREcppClass, GenericInstanceTakesAnyClassType)
{
   TRErootInstance Root;
   // The generic type is the exception to the unrelated types error: attaching a TAddress replaces
   // it with the type of TAddress.
   Root.instance().setType(TREcppClass::genericType());
   EXPECT_EQ(COLstring("Variant type for all TREcppClasses"), TREcppClass::genericType()->description());
   TAddress Address;
   Address.attachInstance(&Root.instance());
   EXPECT_EQ(TAddress::registerType(), Root.instance().type());
   Address.Street.set("Lane");
   // A copy from an unbound object only rebinds.
   TAddress Unbound;
   Address.copy(Unbound);
   EXPECT_EQ(COLstring("Lane"), Address.Street.get());
   EXPECT_EQ(nullptr, Address.parentComplexInstance());
}

TEST(TREcppClass, ClassInstanceOwnsItsTree)
{
   TREcppClassInstance<TClub> Club;
   Club.object().Title.set("Go");
   Club.object().Members.add()->Name.set("Eve");
   EXPECT_EQ(TClub::registerType(), Club.root().instance().type());
   EXPECT_EQ(COLstring("Go"), simpleChild(&Club.root().instance(), "Title")->value().asString());
   EXPECT_EQ(TREtypeComplex::type(), TREnamespace::instance().findType("ComplexType"));
}

TEST(TREcppMember, SimpleHolderPointsIntoTheVariantOfTheCurrentVersion)
{
   TRErootInstance Root;
   TPerson Person;
   Person.attachInstance(&Root.instance());
   // setValue returns a reference to the text held in the instance's variant. The checks below
   // compare addresses, since equal text alone would not tell a copy from the original.
   COLstring& Stored = Person.Name.setValue("Ann");
   TREinstanceSimple* pName = simpleChild(&Root.instance(), "Name");
   // The holder hands out the instance's own text, not a copy, and keeps it while valid.
   EXPECT_EQ(pName->value().Value.pString, &Stored);
   EXPECT_EQ(&Stored, Person.Name.value());
   EXPECT_EQ(41u, Person.Age.setValue(41));
   EXPECT_EQ(41u, *Person.Age.value());

   // Version 1 gets a value of its own; each version reads its own.
   Root.addVersion(0);
   Root.setCurrentVersion(1);
   // Until version 1 writes a value it reads the one of version 0; the write below then gives it a
   // separate value and leaves Ann alone.
   EXPECT_EQ(COLstring("Ann"), Person.Name.get());
   Person.Name.setValue("Anne");
   Root.setCurrentVersion(0);
   EXPECT_EQ(COLstring("Ann"), *Person.Name.value());
   Root.setCurrentVersion(1);
   EXPECT_EQ(COLstring("Anne"), *Person.Name.value());

   // Merging the versions frees the other values: the holder reads the kept one.
   Root.instance().collapseToVersion(1);
   EXPECT_EQ(COLstring("Anne"), Person.Name.get());
   Root.removeVersion(0);
   EXPECT_EQ(COLstring("Anne"), Person.Name.get());

   // A value of another base type written behind the holder's back replaces the text.
   pName->setValue(TREvariant(5));
   // There is no conversion from 5 to text: the holder refuses the read. Writing a string again,
   // as below, makes it work once more.
   EXPECT_EQ("Incorrect type expected string but got integer",
             errorText([&] { Person.Name.get(); }));
   pName->setValue(TREvariant(COLstring("Bo")));
   EXPECT_EQ(COLstring("Bo"), Person.Name.get());

   TREcppMemberSimple<COLstring> Unbound;
   EXPECT_NE(std::string::npos,
             errorText([&] { Unbound.setValue("x"); }).find("this->pInstance != NULL"));
}

TEST(TREcppMember, HoldersDeclareTheirOccurrences)
{
   TREtypeComplex* pType = TClub::registerType();
   const TREtypeComplexMember* pMembers = pType->findMember("Members");
   ASSERT_NE(nullptr, pMembers);
   EXPECT_EQ(0u, pMembers->MinOccurs);
   EXPECT_EQ(0xFFFFFFFFu, pMembers->MaxOccurs);
   const TREtypeComplexMember* pTitle = pType->findMember("Title");
   ASSERT_NE(nullptr, pTitle);
   EXPECT_EQ(1u, pTitle->MinOccurs);
   EXPECT_EQ(1u, pTitle->MaxOccurs);
}

TEST(TREcppMember, AdoptTakesOverAnObjectAnotherHolderOwns)
{
   TRErootInstance A, B;
   TPerson First, Second;
   First.attachInstance(&A.instance());
   Second.attachInstance(&B.instance());
   TAddress* pHome = First.Home.value(); // created and owned by First's holder
   ASSERT_TRUE(First.Home.isOwner());
   pHome->Street.set("Birch");

   // The object already has an owner here. Ownership must pass over, with First letting go, or
   // both holders would delete the same object.
   Second.Home.adopt(pHome);
   EXPECT_TRUE(Second.Home.isOwner());
   EXPECT_FALSE(First.Home.isOwner());
   EXPECT_EQ(pHome, Second.Home.value());
   EXPECT_EQ(B.instance().child("Home"), &pHome->instance());
   EXPECT_EQ(COLstring("Birch"), pHome->Street.get());
   // First's member builds a new object of its own on the next read.
   EXPECT_NE(pHome, First.Home.value());
}

// An instance of an unrelated type (as a damaged file may hold) cannot take the member's
// object: the read fails with the located error and the object built for it goes with it
// (one left behind is reported by the leak checker of the test build).
TEST(TREcppMember, ObjectBuiltForAnUnrelatedInstanceGoesWhenBindingFails)
{
   TRErootInstance Root;
   TPerson Person;
   Person.attachInstance(&Root.instance());
   auto* pHome = static_cast<TREinstanceComplex*>(Root.instance().child("Home"));
   pHome->setType(TREtypeComplex::lookup("TAddressMisspelt"));
   EXPECT_EQ("Cannot convert unrelated types, from: TAddressMisspelt to TAddress",
             errorText([&] { Person.Home.value(); }));
   // After the failure neither side may keep a pointer to the discarded object: the instance has
   // no class object and the holder owns nothing.
   EXPECT_EQ(nullptr, pHome->cppClass());
   EXPECT_FALSE(Person.Home.isOwner());
   // Of the right type again, the instance takes an object of its own.
   pHome->setType(TAddress::registerType());
   Person.Home->Street.set("Elm");
   EXPECT_TRUE(Person.Home.isOwner());
   EXPECT_EQ(Person.Home.value(), pHome->cppClass());
}

TEST(TREcppMember, AssignValueCopiesContentAndRebindsTheObject)
{
   TRErootInstance A, B;
   TPerson First, Second;
   First.attachInstance(&A.instance());
   Second.attachInstance(&B.instance());
   TAddress* pHome = First.Home.value();
   pHome->Street.set("Cedar");

   // The content is copied into B's Home and the object is bound there, so unlike a plain content
   // copy this also changes what pHome refers to.
   Second.Home.assignValue(pHome);
   EXPECT_EQ(pHome, Second.Home.value());
   EXPECT_TRUE(Second.Home.isOwner()); // First's holder owned it and let it go
   EXPECT_EQ(B.instance().child("Home"), &pHome->instance());
   EXPECT_EQ(COLstring("Cedar"),
             simpleChild(B.instance().child("Home"), "Street")->value().asString());
   // First's instance kept its content; its member builds a new object over it.
   TAddress* pFresh = First.Home.value();
   EXPECT_NE(pHome, pFresh);
   EXPECT_EQ(COLstring("Cedar"), pFresh->Street.get());

   // An object the caller owns stays the caller's.
   TRErootInstance Scratch;
   // Local lives on the stack, so the holder must not own it: deleting it would be undefined
   // behaviour. It is declared after Scratch and so destroyed before the instance it started on.
   TAddress Local;
   Local.attachInstance(&Scratch.instance());
   Local.Street.set("Fir");
   Second.Home.assignValue(&Local);
   EXPECT_FALSE(Second.Home.isOwner());
   EXPECT_EQ(COLstring("Fir"), Second.Home.value()->Street.get());

   // adoptObject binds an unbound object and owns it.
   TAddress* pLoose = new TAddress;
   // This call replaces Local in the holder. At the end of the test Local is destroyed before
   // Second, whose holder by then points to pLoose instead.
   Second.Home.adoptObject(pLoose);
   EXPECT_TRUE(Second.Home.isOwner());
   EXPECT_EQ(pLoose, Second.Home.value());
   EXPECT_EQ(B.instance().child("Home"), &pLoose->instance());
   EXPECT_EQ(TAddress::registerType(), TREcppMemberComplex<TAddress>::valueType());
}

TEST(TREcppMember, VectorHolderFollowsItsVectorInstance)
{
   TREcppMemberVector<TPerson> Unbound;
   // The two calls treat a missing vector differently: elementsCleared requires one and throws,
   // while rebindElements returns quietly.
   EXPECT_NE(std::string::npos, errorText([&] { Unbound.elementsCleared(); }).find("pValue != NULL"));
   Unbound.rebindElements(); // unbound: nothing to do

   TREcppClassInstance<TClub> Club;
   TREcppMemberVector<TPerson>& Members = Club.object().Members;
   EXPECT_EQ(Club.root().instance().child("Members"), Members.value());
   TPerson* pAnn = Members.add();
   pAnn->Name.set("Ann");
   Members.add()->Name.set("Bob");
   // Rebinding with the holders already in place keeps the objects: pAnn is still at index 0 and
   // the count stays 2.
   Members.rebindElements();
   EXPECT_EQ(pAnn, Members[0]);
   EXPECT_EQ(2u, Members.countOfElementHolder());
   // Forgetting drops the holders but not the elements in the tree, so a rebind finds two again.
   // Bob is then read through Members[1], not through a pointer taken before the call.
   Members.forgetElements();
   EXPECT_EQ(0u, Members.countOfElementHolder());
   Members.rebindElements();
   EXPECT_EQ(2u, Members.countOfElementHolder());
   EXPECT_EQ(COLstring("Bob"), Members[1]->Name.get());
}

// Element holders live by value in one block: growing the block, inserting at the front and
// removing move the holders with their bound objects; a single-version clear keeps the holders
// constructed for the next elements.
TEST(TREcppMember, VectorElementHoldersMoveWithTheirObjects)
{
   TREcppClassInstance<TClub> Club;
   TREcppMemberVector<TPerson>& Members = Club.object().Members;
   std::vector<TPerson*> Objects;
   // Even numbers are appended and odd ones go to the front, which gives 0, then 1 0, then 1 0 2,
   // then 3 1 0 2. At the end the odd numbers run from 19 down to 1, followed by the even ones
   // from 0 to 18. Objects is kept in the same order.
   for (int i = 0; i < 20; ++i)
   {
      TPerson* pPerson = i % 2 == 0 ? Members.add() : Members.insert(0);
      pPerson->Name.set(COLstring(std::to_string(i).c_str()));
      Objects.insert(i % 2 == 0 ? Objects.end() : Objects.begin(), pPerson);
   }
   ASSERT_EQ(20u, Members.size());
   EXPECT_EQ(20u, Members.countOfElementHolder());
   const size_t Capacity = Members.capacityOfElementHolder();
   EXPECT_GE(Capacity, 20u);
   for (uint32_t i = 0; i < 20; ++i)
   {
      EXPECT_EQ(Objects[i], Members[i]) << i;
      EXPECT_TRUE(Members.holder(i).isOwner()) << i;
      EXPECT_EQ(&Objects[i]->instance(), Members.holder(i).instance()) << i;
   }

   Members.remove(0);
   // The index counts after the first removal, so 9 is the element that stood at 10, the one named
   // 0; the one removed first was named 19.
   Members.remove(9);
   Objects.erase(Objects.begin());
   Objects.erase(Objects.begin() + 9);
   ASSERT_EQ(18u, Members.size());
   for (uint32_t i = 0; i < 18; ++i)
      EXPECT_EQ(Objects[i], Members[i]) << i;
   // Objects[5] stood at index 6 before the removals and carries the name 7.
   EXPECT_EQ(COLstring(Objects[5]->Name.get()), Members[5]->Name.get());

   Members.clear();
   EXPECT_EQ(0u, Members.countOfElementHolder());
   EXPECT_EQ(Capacity, Members.capacityOfElementHolder());
   Members.add()->Name.set("again");
   EXPECT_EQ(Capacity, Members.capacityOfElementHolder());
   EXPECT_EQ(COLstring("again"), Members[0]->Name.get());
}

// A vector holder whose vector another holder took hears no more of the vector's events.
TEST(TREcppMember, ReplacedVectorHolderLeavesTheVector)
{
   TREcppClassInstance<TClub> Club;
   TREcppMemberVector<TPerson>& First = Club.object().Members;
   First.add()->Name.set("Ann");
   TREinstance* pVector = First.value();
   {
      // The inner scope destroys Second before the vector is changed again; a listener still
      // registered at that point would be called after its end.
      TREcppMemberVector<TPerson> Second;
      Second.attachInstance(pVector);
      // Attaching a second holder pushes the first one out: it loses its instance and drops its
      // element holders, though Ann stays in the vector.
      EXPECT_EQ(nullptr, First.instance());
      EXPECT_EQ(0u, First.countOfElementHolder());
      Second.add()->Name.set("Bob");
      Second.insert(0)->Name.set("Zoe");
      EXPECT_EQ(0u, First.countOfElementHolder());
      // Ann was already there, Bob was appended and Zoe inserted in front, so the order is Zoe,
      // Ann, Bob.
      ASSERT_EQ(3u, Second.size());
      EXPECT_EQ(COLstring("Zoe"), Second[0]->Name.get());
      EXPECT_EQ(COLstring("Bob"), Second[2]->Name.get());
   }
   // The holder that went away left nothing behind: the vector still takes elements.
   static_cast<TREinstanceVector*>(pVector)->addElement();
   EXPECT_EQ(4u, static_cast<TREinstanceVector*>(pVector)->size());
}
