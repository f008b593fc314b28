/*
 * Tests the instance tree directly, with no class objects bound to it. The helpers fill the Person
 * and People types once in the shared namespace, and the tests then build their own roots, set a
 * type, and reach simple, complex and vector instances as children. Where versions matter, a test
 * adds a version to the root, makes it current and writes; the same pointers then read whatever
 * the current version holds. Results are checked by switching versions, by compacting or
 * collapsing them, by a stream round trip or by comparing whole texts.
 */
#include "COLostream.h"
#include "TREinstanceIteration.h"
#include "TREstreamFixture.h"

#include <gtest/gtest.h>

namespace
{
// Person { Name: string (identity), Tags: string[0..n], Home: Address, Age: integer }
// Address { Street: string }
TREtypeComplex* personType()
{
   // The lock spans the member check and the addMember calls, so two threads cannot both find the
   // type empty and fill it twice. peopleType calls this function while holding the same mutex, so
   // the mutex has to let one thread lock it again.
   std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
   TREtypeComplex* pPerson = TREtypeComplex::lookup("Person");
   // Types outlast the test that made them, and a type without members is one not filled yet, so
   // the members are added on the first call only. Address needs no check of its own, being filled
   // here together with Person.
   if (pPerson->countOfMember() == 0)
   {
      TREtypeComplex* pAddress = TREtypeComplex::lookup("Address");
      pAddress->addMember("Street", 1, 1, simpleType(TREvariantTypeEnum::eString), false, false);
      pPerson->addMember("Name", 1, 1, simpleType(TREvariantTypeEnum::eString), true, false);
      pPerson->addMember("Tags", 0, 0xFFFFFFFF, simpleType(TREvariantTypeEnum::eString), false, false);
      pPerson->addMember("Home", 1, 1, pAddress, false, false);
      pPerson->addMember("Age", 0, 1, simpleType(TREvariantTypeEnum::eInteger), false, false);
   }
   return pPerson;
}

// People { Persons: Person[0..n] }
TREtypeComplex* peopleType()
{
   std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
   TREtypeComplex* pPeople = TREtypeComplex::lookup("People");
   if (pPeople->countOfMember() == 0)
      pPeople->addMember("Persons", 0, 0xFFFFFFFF, personType(), false, false);
   return pPeople;
}

// The cast is unchecked: the root must already have the People type, whose Persons member is a
// vector.
TREinstanceVector* persons(TRErootInstance& Root)
{
   return static_cast<TREinstanceVector*>(Root.instance().child("Persons"));
}

void setName(TREinstance* pPerson, const char* Name)
{
   simpleChild(pPerson, "Name")->setValue(TREvariant(Name));
}

std::string nameOf(TREinstance* pPerson)
{
   return simpleChild(pPerson, "Name")->value().asString().c_str();
}

std::string names(TREinstanceVector* pVector)
{
   std::string Text;
   for (uint32_t i = 0; i < pVector->size(); ++i)
      Text += nameOf(pVector->element(i)) + ",";
   return Text;
}
} // namespace

TEST(TREinstanceComplex, NewInstanceAndChildKinds)
{
   TREinstanceComplex Instance;
   EXPECT_EQ(TREinstance::eComplex, Instance.classType());
   EXPECT_EQ(0u, Instance.objectId());
   EXPECT_NE(std::string::npos, errorText([&] { Instance.type(); }).find("pType != NULL"));
   EXPECT_FALSE(Instance.isMultiVersion());
   EXPECT_EQ(1u, Instance.countOfStoredVersion());

   TRErootInstance Root;
   Root.instance().setType(personType());
   // The child's kind follows from the member's declaration: Tags may repeat and becomes a vector,
   // while Home occurs once and has a complex type.
   EXPECT_EQ(TREinstance::eSimple, Root.instance().child("Name")->classType());
   EXPECT_EQ(TREinstance::eVector, Root.instance().child("Tags")->classType());
   EXPECT_EQ(TREinstance::eComplex, Root.instance().child("Home")->classType());
   EXPECT_EQ(&Root.instance(), Root.instance().child("Home")->parent());
   EXPECT_EQ(&Root, Root.instance().child("Home")->root());
   // Person has four members, so the valid indexes are 0 to 3 and 4 gives null, not an error. An
   // unknown name is likewise answered with false.
   EXPECT_EQ(nullptr, Root.instance().bindToIndex(4));
   EXPECT_FALSE(Root.instance().hasChildValue("Nope", "x"));
   setName(&Root.instance(), "Ann");
   EXPECT_TRUE(Root.instance().hasChildValue("Name", "Ann"));
   EXPECT_STREQ("Home", Root.instance().memberNameOf(Root.instance().child("Home")));
}

TEST(TREinstanceComplex, ObjectIdsPerTypeName)
{
   TRErootInstance Root;
   Root.instance().setType(peopleType());
   TREinstanceVector* pPersons = persons(Root);
   auto* pA = static_cast<TREinstanceComplex*>(pPersons->addElement());
   auto* pB = static_cast<TREinstanceComplex*>(pPersons->addElement());
   auto* pHome = static_cast<TREinstanceComplex*>(pA->child("Home"));
   pA->assignObjectId();
   // The repeated call must not use up a number: pA keeps 1 and pB gets 2. Home starts at 1 again
   // because each type name has its own counter.
   pA->assignObjectId();
   pB->assignObjectId();
   pHome->assignObjectId();
   EXPECT_EQ(1u, pA->objectId());
   EXPECT_EQ(2u, pB->objectId());
   EXPECT_EQ(1u, pHome->objectId());
   EXPECT_EQ(pB, Root.findInstance("Person", 2));
   EXPECT_EQ(nullptr, Root.findInstance("Address", 2));
   Root.setLastObjectId("Person", 7);
   EXPECT_EQ(8u, Root.nextObjectId("Person"));

   // Moving a subtree to another root moves its id registrations.
   TRErootInstance Other;
   // Home goes along with pA, so both ids now resolve in Other. The vector still holds pA, which
   // is why it is attached back before the vector is edited.
   pA->attach(&Other, nullptr);
   EXPECT_EQ(nullptr, Root.findInstance("Person", 1));
   EXPECT_EQ(pA, Other.findInstance("Person", 1));
   EXPECT_EQ(pHome, Other.findInstance("Address", 1));
   pA->attach(&Root, pPersons);
   // A removed element unregisters itself.
   pPersons->removeElement(1);
   EXPECT_EQ(nullptr, Root.findInstance("Person", 2));
   Root.clear();
   EXPECT_EQ(1u, Root.nextObjectId("Person"));
}

TEST(TREinstanceComplex, DumpText)
{
   TRErootInstance Root;
   Root.instance().setType(personType());
   setName(&Root.instance(), "Ann");
   simpleChild(&Root.instance(), "Age")->setValue(TREvariant(30));
   simpleChild(Root.instance().child("Home"), "Street")->setValue(TREvariant("Main"));
   Root.instance().setObjectId(3);
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << Root.instance();
   }
   // Simple members become attributes and Home a nested element, indented by three spaces. The
   // empty Tags vector leaves no trace, and only the Person shows an id because Home was never
   // given one.
   EXPECT_EQ(COLstring("<Person Name=\"Ann\" Age=\"30\" TRE:ObjectId=3>\n"
                       "   <Home Street=\"Main\"/>\n"
                       "</Person>\n"),
             Text);
}

TEST(TREinstanceSimple, ErrorsOfSimpleInstances)
{
   TREinstanceSimple Simple;
   try
   {
      Simple.bindToIndex(4);
      FAIL();
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(COLstring("Cannot bind to index 4 on simple type."), Error.description());
      EXPECT_EQ(0x80000500u, Error.code());
   }
   EXPECT_EQ("Cannot bind to an object with a child: a=\"b\" on a simple type.",
             errorText([&] { Simple.bindToChild("a", "b"); }));
   EXPECT_EQ("Incorrect data type.", errorText([&] { Simple.initialize(3, nullptr); }));
   EXPECT_FALSE(Simple.isEqual(TREinstanceComplex()));
}

TEST(TREinstanceSimple, AssignFromMovesHeldVector)
{
   TRErootInstance Root;
   Root.instance().setType(personType());
   TREinstanceSimple Source;
   TREinstance* pVector = Source.initialize(TREvariantTypeEnum::eInstanceVector,
                                            simpleType(TREvariantTypeEnum::eString));
   static_cast<TREinstanceVector*>(pVector)->addElement();
   TREinstanceSimple Target;
   // The vector changes owner without being copied: Target returns the very pointer Source had,
   // and Source is left null.
   Target.assignFrom(&Source);
   EXPECT_EQ(TREvariantTypeEnum::eNull, Source.baseValue().baseType());
   EXPECT_FALSE(Source.isMultiVersion());
   EXPECT_EQ(pVector, Target.childInstance());
}

TEST(TREinstanceVector, SingleVersionEditsAndBoundElementsSurvive)
{
   TRErootInstance Root;
   Root.instance().setType(peopleType());
   TREinstanceVector* pPersons = persons(Root);
   TREinstance* pAnn = pPersons->addElement();
   setName(pAnn, "Ann");
   TREinstance* pBob = pPersons->addElement();
   setName(pBob, "Bob");
   // Elements are held in place: pointers stay valid across insert at 0 and removal.
   TREinstance* pZoe = pPersons->insertElement(0);
   setName(pZoe, "Zoe");
   // Forty elements bring the size to 43, and setSize(3) cuts them off again from the end, leaving
   // the named three.
   for (int i = 0; i < 40; ++i)
      pPersons->addElement();
   pPersons->setSize(3);
   EXPECT_EQ("Zoe,Ann,Bob,", names(pPersons));
   EXPECT_EQ("Ann", nameOf(pAnn));
   pPersons->removeElement(0);
   EXPECT_EQ("Ann,Bob,", names(pPersons));
   EXPECT_EQ("Bob", nameOf(pBob));
   EXPECT_EQ(0, pPersons->countOfElementList());
   EXPECT_FALSE(pPersons->isMultiVersion());
   // This call and the next go one past the end of two elements: bindToIndex answers null, while
   // element throws.
   EXPECT_EQ(nullptr, pPersons->bindToIndex(2));
   EXPECT_NE("", errorText([&] { pPersons->element(2); }));
   EXPECT_EQ(pBob, pPersons->bindToChild("Name", "Bob"));
   pPersons->clear();
   EXPECT_EQ(0u, pPersons->size());
   EXPECT_NE("", errorText([&] { pPersons->removeLastElement(); }));
}

TEST(TREinstanceVector, MultiVersionCopyOnWriteCompactAndCollapse)
{
   TRErootInstance Root;
   Root.instance().setType(peopleType());
   TREinstanceVector* pPersons = persons(Root);
   setName(pPersons->addElement(), "Ann");
   Root.addVersion(0);
   Root.setCurrentVersion(1);
   // The added element takes a slot in the storage shared by both versions, so that has two slots
   // while version 0 still lists only Ann.
   setName(pPersons->addElement(), "Bob");
   EXPECT_TRUE(pPersons->isMultiVersion());
   EXPECT_EQ("Ann,Bob,", names(pPersons));
   EXPECT_EQ(2u, pPersons->storageSize());
   Root.setCurrentVersion(0);
   EXPECT_EQ("Ann,", names(pPersons));

   // Removing in version 1 keeps the slot until compaction.
   Root.setCurrentVersion(1);
   pPersons->removeElement(1);
   EXPECT_EQ(2u, pPersons->storageSize());
   // No version lists Bob's slot any more, so compaction frees it. Both versions then hold the
   // same list, and the vector goes back to single-version.
   pPersons->compactVersions();
   EXPECT_EQ(1u, pPersons->storageSize());
   EXPECT_FALSE(pPersons->isMultiVersion());
   EXPECT_EQ("Ann,", names(pPersons));

   // Three versions, collapse to the middle one.
   Root.addVersion(0);
   // Versions 0 and 1 already exist, so the version added above has index 2. It starts from
   // version 0 and never sees Cy, and its own element Dee is dropped by the collapse to version 1.
   Root.setCurrentVersion(1);
   setName(pPersons->addElement(), "Cy");
   Root.setCurrentVersion(2);
   pPersons->insertElement(0);
   setName(pPersons->element(0), "Dee");
   Root.setCurrentVersion(0);
   EXPECT_EQ("Ann,", names(pPersons));
   Root.instance().collapseToVersion(1);
   EXPECT_FALSE(pPersons->isMultiVersion());
   EXPECT_EQ("Ann,Cy,", names(pPersons));
}

TEST(TREinstanceVector, GlobalVectorStaysSingleVersion)
{
   TRErootInstance Root;
   Root.instance().setType(peopleType());
   TREinstanceVector* pPersons = persons(Root);
   // A global vector has one list for all versions, so the element added in version 1 also shows
   // in version 0.
   pPersons->IsGlobal = true;
   Root.addVersion(0);
   Root.setCurrentVersion(1);
   pPersons->addElement();
   Root.setCurrentVersion(0);
   EXPECT_EQ(1u, pPersons->size());
   EXPECT_FALSE(pPersons->isMultiVersion());
}

TEST(TREinstanceVector, AssignFromTakesCurrentVersionElements)
{
   TRErootInstance Root;
   Root.instance().setType(peopleType());
   TREinstanceVector* pSource = persons(Root);
   setName(pSource->addElement(), "Ann");
   Root.addVersion(0);
   Root.setCurrentVersion(1);
   pSource->insertElement(0);
   setName(pSource->element(0), "Bob");
   // Version 1 sees Bob (storage slot 1) first.
   // The names were written in version 1 only: the target reads version 1 too.
   TRErootInstance Other;
   Other.addVersion(0);
   Other.setCurrentVersion(1);
   Other.instance().setType(peopleType());
   TREinstanceVector* pTarget = persons(Other);
   // The copy follows the source's list and not its slots: Ann is in slot 0 and Bob in slot 1, but
   // version 1 lists Bob first.
   pTarget->assignFrom(pSource);
   EXPECT_EQ("Bob,Ann,", names(pTarget));
}

TEST(TREversions, SimpleValuesPerVersionCompactAndCollapse)
{
   TRErootInstance Root;
   Root.instance().setType(personType());
   TREinstanceSimple* pName = simpleChild(&Root.instance(), "Name");
   pName->setValue(TREvariant("same"));
   EXPECT_EQ(1u, pName->countOfStoredVersion());
   Root.addVersion(0);
   Root.setCurrentVersion(1);
   pName->setValue(TREvariant("one"));
   EXPECT_TRUE(pName->isMultiVersion());
   // The base value stays beside this one. The second write in version 1 replaces the first
   // instead of adding another, so the count remains 1.
   EXPECT_EQ(1, pName->countOfVersionValue());
   pName->setValue(TREvariant("uno"));
   EXPECT_EQ(1, pName->countOfVersionValue());
   Root.setCurrentVersion(0);
   EXPECT_EQ(COLstring("same"), pName->value().asString());

   // Both versions write the same text: compaction merges down to the base value.
   Root.setCurrentVersion(1);
   pName->setValue(TREvariant("same"));
   Root.instance().compactVersions();
   EXPECT_FALSE(pName->isMultiVersion());
   EXPECT_EQ(COLstring("same"), pName->value().asString());

   // Three versions; collapse to a version that reads a stored value.
   Root.addVersion(0);
   // Version 2 now exists beside 0 and 1. Versions 1 and 2 each get a value of their own, hence
   // the count of 2 below, and the collapse keeps only the text of version 2.
   Root.setCurrentVersion(2);
   pName->setValue(TREvariant("two"));
   Root.setCurrentVersion(1);
   pName->setValue(TREvariant("one"));
   EXPECT_EQ(2, pName->countOfVersionValue());
   Root.instance().collapseToVersion(2);
   EXPECT_FALSE(pName->isMultiVersion());
   EXPECT_EQ(COLstring("two"), pName->value().asString());
}

TEST(TREversions, RemoveVersionKeepsCurrentVersionValid)
{
   TRErootInstance Root;
   Root.instance().setType(personType());
   EXPECT_NE(std::string::npos,
             errorText([&] { Root.setCurrentVersion(1); }).find("NewVersionIndex < CountOfVersion"));
   Root.addVersion(0);
   Root.addVersion(0);
   Root.setCurrentVersion(2);
   simpleChild(&Root.instance(), "Name")->setValue(TREvariant("last"));
   // The current version is the one removed, so the root falls back from 2 to 1, the last one
   // left. Version 1 never got the name written in 2 and reads an empty text.
   Root.removeVersion(2);
   EXPECT_EQ(2, Root.countOfVersion());
   EXPECT_EQ(1, Root.currentVersion());
   EXPECT_EQ(COLstring(""), simpleChild(&Root.instance(), "Name")->value().asString());
}

TEST(TREversions, ComplexTypePerVersion)
{
   TREtypeComplex* pCar = TREtypeComplex::lookup("VCar");
   TREtypeComplex* pBoat = TREtypeComplex::lookup("VBoat");
   if (pCar->countOfMember() == 0)
   {
      pCar->addMember("Wheels", 1, 1, simpleType(TREvariantTypeEnum::eInteger), false, false);
      pBoat->addMember("Sails", 1, 1, simpleType(TREvariantTypeEnum::eString), false, false);
   }
   TRErootInstance Root;
   Root.instance().setType(pCar);
   simpleChild(&Root.instance(), "Wheels")->setValue(TREvariant(4));
   Root.addVersion(0);
   Root.setCurrentVersion(1);
   // Only version 1 becomes a boat. Wheels and its value have to survive for version 0, so a type
   // is now stored per version, two in all.
   Root.instance().setType(pBoat);
   simpleChild(&Root.instance(), "Sails")->setValue(TREvariant("two"));
   EXPECT_EQ(2, Root.instance().countOfVersionType());
   Root.setCurrentVersion(0);
   EXPECT_EQ(pCar, Root.instance().type());
   EXPECT_EQ(4, simpleChild(&Root.instance(), "Wheels")->value().integer());

   // The stream carries both types; reading gives the same per-version content.
   const std::string Bytes = writeStream(Root.instance());
   TRErootInstance Back;
   readStream(Back.instance(), Bytes);
   EXPECT_EQ(pCar, Back.instance().type());
   EXPECT_EQ(4, simpleChild(&Back.instance(), "Wheels")->value().integer());
   // Back had no addVersion call, so the second version must have come from the stream.
   Back.setCurrentVersion(1);
   EXPECT_EQ(pBoat, Back.instance().type());
   EXPECT_EQ(COLstring("two"), simpleChild(&Back.instance(), "Sails")->value().asString());

   Root.instance().collapseToVersion(1);
   EXPECT_EQ(0, Root.instance().countOfVersionType());
   EXPECT_EQ(pBoat, Root.instance().type());
}

TEST(TREversions, CopyOfRootHoldsCurrentVersion)
{
   TRErootInstance Root;
   Root.instance().setType(personType());
   Root.addVersion(0);
   Root.addVersion(0);
   Root.setCurrentVersion(2);
   setName(&Root.instance(), "v2");
   TRErootInstance Copy(Root);
   EXPECT_EQ(1, Copy.countOfVersion());
   EXPECT_EQ("v2", nameOf(&Copy.instance()));
}

TEST(TREiteration, EqualityReportsDifferences)
{
   TRErootInstance Left, Right;
   Left.instance().setType(peopleType());
   Right.instance().setType(peopleType());
   setName(persons(Left)->addElement(), "Ann");
   setName(persons(Left)->addElement(), "Bob");
   setName(persons(Right)->addElement(), "Ann");
   setName(persons(Right)->addElement(), "Rob");
   persons(Right)->addElement();
   TREtaskEqualityPair Task;
   TREinstanceIterationDepthFirstPair Iteration;
   Iteration.iterate(Left.instance(), Right.instance(), Task);
   EXPECT_FALSE(Task.isEqual());
   // The extra third element on the right shows up only as the size mismatch; the elements both
   // sides have are still compared, which finds Bob against Rob at index 1.
   EXPECT_EQ(COLstring("Vector Size Mismatch Persons(2) vs (Persons(3)\n"
                       "Simple Value mismatch Persons[1]/Name (Bob) vs Persons[1]/Name (Rob)\n"),
             Task.report());
   // A null value equals an empty one.
   TRErootInstance A, B;
   A.instance().setType(personType());
   B.instance().setType(personType());
   simpleChild(&B.instance(), "Name")->setValue(TREvariant(""));
   Task.reset();
   Iteration.iterate(A.instance(), B.instance(), Task);
   EXPECT_TRUE(Task.isEqual());
   // Different version counts.
   B.addVersion(0);
   // The task still stands at equal from the walk before, so it is used without a reset. Differing
   // version counts make the roots unequal without adding a line to the report.
   Iteration.iterate(A.instance(), B.instance(), Task);
   EXPECT_FALSE(Task.isEqual());
   EXPECT_EQ(COLstring(""), Task.report());
}

TEST(TREversions, AddVersionsAppendsAnotherRootsVersions)
{
   TRErootInstance Root;
   Root.instance().setType(peopleType());
   setName(persons(Root)->addElement(), "Ann");

   TRErootInstance Other;
   Other.instance().setType(peopleType());
   setName(persons(Other)->addElement(), "Bob");
   setName(persons(Other)->addElement(), "Cy");
   Other.addVersion(0);
   Other.setCurrentVersion(1);
   persons(Other)->removeElement(0);
   Other.setCurrentVersion(0);

   // Other's versions 0 and 1 land behind Root's single version as 1 and 2, which makes three.
   // Root's own list is not changed.
   Root.addVersions(Other);
   ASSERT_EQ(3, Root.countOfVersion());
   EXPECT_EQ("Ann,", names(persons(Root)));
   Root.setCurrentVersion(1);
   EXPECT_EQ("Bob,Cy,", names(persons(Root)));
   Root.setCurrentVersion(2);
   EXPECT_EQ("Cy,", names(persons(Root)));

   // Writing and reading keeps all three versions.
   TRErootInstance Back;
   readStream(Back.instance(), writeStream(Root.instance()));
   Back.setCurrentVersion(1);
   EXPECT_EQ("Bob,Cy,", names(persons(Back)));
   Back.setCurrentVersion(0);
   EXPECT_EQ("Ann,", names(persons(Back)));
}

TEST(TREversions, CompactionMergesOneElementAddedInTwoVersions)
{
   // The same person appended separately in both versions ends as one element with a value
   // per version, and the vector single-version again.
   TRErootInstance Root;
   Root.instance().setType(peopleType());
   TREinstanceVector* pPersons = persons(Root);
   Root.addVersion(0);
   // addVersion does not switch versions, so this element is written in version 0.
   TREinstance* pFirst = pPersons->addElement();
   setName(pFirst, "Ann");
   simpleChild(pFirst, "Age")->setValue(TREvariant(30));
   Root.setCurrentVersion(1);
   TREinstance* pSecond = pPersons->addElement();
   setName(pSecond, "Ann");
   simpleChild(pSecond, "Age")->setValue(TREvariant(31));
   EXPECT_EQ(2u, pPersons->storageSize());

   // Both elements carry the name Ann, the identity, and only their ages differ. The slots merge,
   // and the shared element keeps 30 for version 0 and 31 for version 1.
   pPersons->compactVersions();
   EXPECT_EQ(1u, pPersons->storageSize());
   EXPECT_FALSE(pPersons->isMultiVersion());
   EXPECT_EQ(31, simpleChild(pPersons->element(0), "Age")->value().integer());
   Root.setCurrentVersion(0);
   EXPECT_EQ(30, simpleChild(pPersons->element(0), "Age")->value().integer());
   EXPECT_EQ("Ann,", names(pPersons));
}

TEST(TREinstanceVector, SlotsKeepVersionsWhenTheStorageGrows)
{
   // Per-version values of an element survive many inserts in front of it (the storage
   // reallocates many times).
   TRErootInstance Root;
   Root.instance().setType(peopleType());
   TREinstanceVector* pPersons = persons(Root);
   TREinstance* pAnn = pPersons->addElement();
   Root.addVersion(0);
   Root.setCurrentVersion(1);
   setName(pAnn, "Ann in 1");
   Root.setCurrentVersion(0);
   setName(pAnn, "Ann in 0");
   for (int i = 0; i < 100; ++i)
      pPersons->insertElement(0);
   // One hundred inserts at index 0 push Ann from 0 to 100, while the element's address stays the
   // same.
   EXPECT_EQ(pAnn, pPersons->element(100));
   EXPECT_EQ("Ann in 0", nameOf(pAnn));
   Root.setCurrentVersion(1);
   EXPECT_EQ("Ann in 1", nameOf(pAnn));
   EXPECT_EQ(1u, pPersons->size()); // the inserts were made in version 0 only
}

TEST(TREiteration, ValidateReportsMissingLinks)
{
   TREinstanceComplex Loose;
   Loose.setType(personType());
   simpleChild(&Loose, "Name")->setValue(TREvariant("Zed"));
   COLstring Text;
   {
      COLostream Stream(Text);
      TREtaskValidate Task(Stream);
      TREinstanceIterationDepthFirst Walk;
      Walk.iterate(Loose, Task);
   }
   // Zed appears because the identity value labels the instance. The first message must open the
   // text, where find returns 0; the second may stand anywhere, as only -1 means that nothing
   // matched.
   EXPECT_EQ(0, Text.find("[Zed]: NULL parent \n"));
   EXPECT_NE(-1, Text.find("Name: NULL root \n"));
}

namespace
{
// Writes each event into one text, so that a single comparison checks order, number and slots. The
// instance pointers are left out, as their values differ between runs.
class RecordingListener : public TREeventsInstanceVector
{
public:
   void instanceDeleted(TREinstance*) override { Log += "deleted;"; }
   void elementInserted(TREinstance*, uint32_t Slot) override { Log += "inserted " + std::to_string(Slot) + ";"; }
   void elementRemoved(uint32_t Slot) override { Log += "removed " + std::to_string(Slot) + ";"; }
   void storageResized(uint32_t Old, uint32_t New) override
   {
      Log += "resized " + std::to_string(Old) + "->" + std::to_string(New) + ";";
   }
   void cleared() override { Log += "cleared;"; }
   void elementsMoved(uint32_t From) override { Log += "moved " + std::to_string(From) + ";"; }
   std::string Log;
};
} // namespace

TEST(TREinstanceVector, ListenersHearChangesInOrder)
{
   TRErootInstance Root;
   Root.instance().setType(peopleType());
   TREinstanceVector* pPersons = persons(Root);
   RecordingListener Listener;
   pPersons->addListener(&Listener);
   pPersons->addElement();
   pPersons->insertElement(0);
   pPersons->removeElement(0);
   pPersons->setSize(3);
   pPersons->clear();
   // The append gives only the first entry; an insert or removal at the front also reports the
   // elements moved from that index on. Growing from 1 to 3 is one resize event with no insert
   // events.
   EXPECT_EQ("inserted 0;inserted 0;moved 0;removed 0;moved 0;resized 1->3;cleared;", Listener.Log);
   // The listener is destroyed before Root, so it must be off the vector's list by then.
   pPersons->removeListener(&Listener);

   // A listener added twice is removed with both entries.
   TREinstanceComplex Instance;
   RecordingListener Twice;
   Instance.addListener(&Twice);
   Instance.addListener(&Twice);
   // One call takes out both entries, so nothing reaches the log when detachBindings runs.
   Instance.removeListener(&Twice);
   Instance.detachBindings();
   EXPECT_EQ("", Twice.Log);
   EXPECT_NE("", errorText([&] { Instance.addListener(nullptr); }));
}
