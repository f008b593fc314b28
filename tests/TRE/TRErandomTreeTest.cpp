// Random trees of every value type, several versions and nested vectors survive a binary
// stream round trip unchanged in every version.
#include "COLdateTime.h"
#include "COLsimpleBuffer.h"
#include "TREinstanceIteration.h"
#include "TREstreamFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Registers the recursive test type on the first call and hands back the same registered type
// afterwards. The namespace mutex is held throughout, so the check for members and the adding of
// them cannot interleave with another holder of that lock.
TREtypeComplex* nodeType()
{
   std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
   TREtypeComplex* pNode = TREtypeComplex::lookup("RndNode");
   if (pNode->countOfMember() == 0)
   {
      using E = TREvariantTypeEnum;
      TREtypeComplex* pLeaf = TREtypeComplex::lookup("RndLeaf");
      pLeaf->addMember("V", 1, 1, simpleType(E::eSmallInteger), false, false);
      const std::pair<const char*, E::EBaseType> Simple[] = {
          {"S", E::eString},       {"I", E::eInteger}, {"L", E::eLargeInteger}, {"D", E::eDouble},
          {"B", E::eBoolean},      {"T", E::eTinyInteger}, {"Bin", E::eBinary},  {"F", E::eFloat},
          {"Dt", E::eDateTime}};
      for (const auto& [Name, Type] : Simple)
         pNode->addMember(Name, 0, 1, simpleType(Type), false, false);
      // The element type is pNode itself, which works because lookup already returned the type
      // before its members exist. This makes the tree recursive, so fill() has to limit the depth.
      pNode->addMember("Kids", 0, 0xFFFFFFFF, pNode, false, false);
      pNode->addMember("Child", 1, 1, pLeaf, false, false);
      pNode->addMember("Words", 0, 0xFFFFFFFF, simpleType(E::eString), false, false);
   }
   return pNode;
}

class Builder
{
public:
   explicit Builder(unsigned Seed) : Random(Seed) {}

   // Writes random values into one node and recurses into new Kids. Nodes at depth 0 to 2 may get
   // up to two children and depth 3 gets none, so a fill from depth 0 makes at most 1 + 2 + 4 + 8
   // = 15 nodes.
   void fill(TREinstanceComplex& Node, int Depth)
   {
      // One to six writes over nine members: some stay unset, and a member drawn twice keeps the
      // last value.
      const int Writes = 1 + int(Random() % 6);
      for (int w = 0; w < Writes; ++w)
         writeOne(Node);
      simpleChild(Node.child("Child"), "V")->setValue(TREvariant(short(Random() % 1000)));
      auto* pWords = static_cast<TREinstanceVector*>(Node.child("Words"));
      for (unsigned i = Random() % 3; i > 0; --i)
         static_cast<TREinstanceSimple*>(pWords->addElement())->setValue(TREvariant(word()));
      if (Depth < 3)
      {
         auto* pKids = static_cast<TREinstanceVector*>(Node.child("Kids"));
         for (unsigned i = Random() % 3; i > 0; --i)
            fill(*static_cast<TREinstanceComplex*>(pKids->addElement()), Depth + 1);
         // The size test comes first, so the modulo below never divides by zero and at least one
         // child remains.
         if (pKids->size() > 1 && Random() % 3 == 0)
            pKids->removeElement(Random() % pKids->size());
      }
      if (Random() % 4 == 0)
         Node.assignObjectId();
   }

   COLstring word()
   {
      COLstring Text;
      for (unsigned i = Random() % 6; i > 0; --i)
         Text += char('a' + Random() % 26);
      return Text;
   }

   void writeOne(TREinstanceComplex& Node)
   {
      switch (Random() % 9)
      {
      case 0: simpleChild(&Node, "S")->setValue(TREvariant(word())); break;
      case 1: simpleChild(&Node, "I")->setValue(TREvariant(int(Random()))); break;
      // The shift puts values beyond the 32-bit range while staying below 2 to the power 52, so
      // the sign bit is never reached.
      case 2: simpleChild(&Node, "L")->setValue(TREvariant((long long)(Random()) << 20)); break;
      case 3: simpleChild(&Node, "D")->setValue(TREvariant(double(Random()) / 7.0)); break;
      case 4: simpleChild(&Node, "B")->setValue(TREvariant(Random() % 2 == 0)); break;
      // The subtraction wraps for draws under 100, and the cast to char brings the value back: a
      // draw of 50 becomes -50 where char is signed.
      case 5: simpleChild(&Node, "T")->setValue(TREvariant(char(Random() % 200 - 100))); break;
      case 6:
      {
         COLsimpleBuffer Bytes(Random() % 5);
         for (unsigned i = 0; i < Bytes.size(); ++i)
            Bytes.data()[i] = uint8_t(Random());
         simpleChild(&Node, "Bin")->setValue(TREvariant(Bytes));
         break;
      }
      // Division by 8 is exact in a float, so the largest value is exactly 1249.875.
      case 7: simpleChild(&Node, "F")->setValue(TREvariant(float(Random() % 10000) / 8.0f)); break;
      default:
         // Days stop at 28 so that the date exists in every month.
         simpleChild(&Node, "Dt")->setValue(
             TREvariant(COLdateTime(2000 + int(Random() % 30), 1 + int(Random() % 12),
                                    1 + int(Random() % 28), int(Random() % 24), int(Random() % 60),
                                    int(Random() % 60))));
         break;
      }
   }

   std::mt19937 Random;
};

// Switches both trees to Version and walks them in step. Both stay on that version afterwards, so
// a caller that needs another one must set it again.
bool sameInVersion(TRErootInstance& A, TRErootInstance& B, uint16_t Version, std::string& Report)
{
   A.setCurrentVersion(Version);
   B.setCurrentVersion(Version);
   TREtaskEqualityPair Task;
   TREinstanceIterationDepthFirstPair Iteration;
   Iteration.iterate(A.instance(), B.instance(), Task);
   Report = Task.report().c_str();
   return Task.isEqual();
}
} // namespace

TEST(TRErandomTree, RoundTripInEveryVersion)
{
   for (unsigned Seed = 1; Seed <= 25; ++Seed)
   {
      SCOPED_TRACE(Seed);
      Builder Build(Seed);
      TRErootInstance Root;
      Root.instance().setType(nodeType());
      Build.fill(Root.instance(), 0);
      // Seed 3 gives one version, seed 1 two and seed 2 three.
      const unsigned Versions = 1 + Seed % 3;
      for (unsigned v = 1; v < Versions; ++v)
      {
         // The argument is below v, so it names a version that already exists: 0 for v = 1, 0 or 1
         // for v = 2.
         Root.addVersion(uint16_t(Build.Random() % v));
         Root.setCurrentVersion(uint16_t(v));
         // Changes in the new version only: values, and elements added and removed.
         for (int i = 0; i < 4; ++i)
            Build.writeOne(Root.instance());
         auto* pKids = static_cast<TREinstanceVector*>(Root.instance().child("Kids"));
         // Starting at depth 2 allows only one further level, which keeps later versions from
         // growing much.
         Build.fill(*static_cast<TREinstanceComplex*>(pKids->insertElement(0)), 2);
         if (pKids->size() > 2)
            pKids->removeElement(1);
      }
      // The current version at writing time varies too: seed 4 has two versions and writes with 0
      // current, seed 1 with 1.
      Root.setCurrentVersion(uint16_t(Seed % Versions));

      const std::string Bytes = writeStream(Root.instance());
      TRErootInstance Back;
      readStream(Back.instance(), Bytes, 1 + Seed * 37 % 1024);
      ASSERT_EQ(Root.countOfVersion(), Back.countOfVersion());
      EXPECT_EQ(Root.currentVersion(), Back.currentVersion());
      for (uint16_t v = 0; v < Versions; ++v)
      {
         std::string Report;
         EXPECT_TRUE(sameInVersion(Root, Back, v, Report)) << "version " << v << "\n" << Report;
      }
      // Writing what was read gives the same bytes, apart from the object-id counters.
      Back.setCurrentVersion(Root.currentVersion());
      Root.setCurrentVersion(Root.currentVersion());
      // Only the lengths are compared. The loop left both trees on the last version, while Bytes
      // was written with Seed % Versions current, so the length must not depend on the current
      // version.
      EXPECT_EQ(Bytes.size(), writeStream(Back.instance()).size());
   }
}
