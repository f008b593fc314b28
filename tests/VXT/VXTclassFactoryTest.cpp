// Class factories: lookups by id and by position, the factory of factories, replacement.
#include "VXTclassFactory.h"

#include "VXTtestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct TThing
{
   int Kind;
};
class TThingClassObject : public VXTclassObject<TThing>
{
public:
   TThingClassObject(uint32_t Id, const char* Name) : VXTclassObject(Id, Name, Name) {}
   // Each call makes a new object that the caller must delete, and Kind carries the id of the
   // class object that made it. A lookup can then be checked by what it creates: id 10 gives Kind
   // 10.
   TThing* create() const override { return new TThing{int(id())}; }
};
} // namespace

TEST(VXTclassFactory, FactoryOfFactories)
{
   VXTfactoryFactory& Factories = VXTtheFactoryFactory();
   EXPECT_EQ(3u, Factories.countOfClassObject());
   EXPECT_EQ(COLstring("Factory Factory"), Factories.factoryClassObject()->name());
   // Here create() makes nothing new: it returns the address of the existing factory, so the
   // result must not be deleted.
   EXPECT_EQ(&Factories, Factories.factoryClassObject()->create());
   EXPECT_EQ(COLstring("Segment Validation Rule"), Factories.classObjectAt(2)->name());
   EXPECT_EQ(COLstring("Config Plugin"), Factories.classObject(1)->description());
   EXPECT_EQ(&VXTtheConfigPluginFactory(), Factories.classObject(1)->create());
   EXPECT_EQ(&VXTtheSegmentValidationRuleFactory(), Factories.classObject(2)->create());
   EXPECT_EQ(Factories.classObject(1), VXTtheConfigPluginFactory().factoryClassObject());

   // The three factories have ids 0 to 2, so 3 is the first id and the first position to fail. The
   // two lookups word their errors differently, which tells a caller which kind of number was
   // wrong.
   EXPECT_EQ("Class object 3 is not registered.", errorText([&] { Factories.classObject(3); }));
   EXPECT_EQ(0x80000500u, errorCode([&] { Factories.classObject(3); }));
   EXPECT_EQ("Class object at index 3 is not registered.", errorText([&] { Factories.classObjectAt(3); }));
}

TEST(VXTclassFactory, PositionsFollowBucketsAndIdsReplace)
{
   VXTclassFactory<VXTclassObject<TThing>> Factory(nullptr);
   TThingClassObject Ten(10, "ten"), Zero(0, "zero"), Three(3, "three"), OtherThree(3, "other three");
   // Registered as 3, 0, 10 but listed as 0, 10, 3, so a position says nothing about registration
   // order.
   Factory.registerClassObject(Three);
   Factory.registerClassObject(Zero);
   Factory.registerClassObject(Ten);
   EXPECT_EQ(3u, Factory.countOfClassObject());
   // Buckets in order, insertion order within a bucket: 0 before 10 (both in bucket 0).
   EXPECT_EQ(COLstring("zero"), Factory.classObjectAt(0)->name());
   EXPECT_EQ(COLstring("ten"), Factory.classObjectAt(1)->name());
   EXPECT_EQ(COLstring("three"), Factory.classObjectAt(2)->name());

   // A second object with id 3 takes the place of the first: the count stays 3, and the lookup
   // returns the address of OtherThree itself, not of a copy.
   Factory.registerClassObject(OtherThree);
   EXPECT_EQ(3u, Factory.countOfClassObject());
   EXPECT_EQ(&OtherThree, Factory.classObject(3));
   std::unique_ptr<TThing> pThing(Factory.classObject(10)->create());
   EXPECT_EQ(10, pThing->Kind);
}
