// Goldens of the binary stream beyond the worked example, and hostile input: every prefix
// of every golden, seeded byte mutations, and a failed read leaving the registry alone.
#include "TREinstanceIteration.h"
#include "TREstreamFixture.h"
#include "TREtypeDescription.h"

#include "LEGerror.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
TREtype* stringType()
{
   return simpleType(TREvariantTypeEnum::eString);
}
TREtype* integerType()
{
   return simpleType(TREvariantTypeEnum::eInteger);
}

// Shape { Name: string }, Circle : Shape { Radius: integer }.
TREtypeComplex* circleType()
{
   // The registry is shared by all tests in the process, so the types are filled in only while
   // they have no members; later calls return the same object. The lock covers the check and the
   // changes together.
   std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
   TREtypeComplex* pCircle = TREtypeComplex::lookup("Circle");
   if (pCircle->countOfMember() == 0)
   {
      TREtypeComplex* pShape = TREtypeComplex::lookup("Shape");
      if (pShape->countOfMember() == 0)
         pShape->addMember("Name", 1, 1, stringType(), true, false);
      pCircle->setBaseType(pShape);
      pCircle->addMember("Radius", 0, 1, integerType(), false, false);
   }
   return pCircle;
}

// DerivedTypeFollowsItsBase writes exactly these bytes, and
// FailedReadLeavesRegistryAndNamespaceTreeAsTheyWere patches a letter of each type name at offsets
// 12 and 50. A change of layout has to be carried over to both.
const char* CircleGolden = "52 0600 0100 0000"
                           "54 2400 536861706500 FFFF 01000000 0100"
                           "4E616D6500 737472696E6700 01000000 01000000"
                           "54 2800 436972636C6500 0000 01000000 0200"
                           "52616469757300 696E746567657200 00000000 01000000"
                           "44"
                           "0100 00000000 0200 0000"
                           "0000 01 0000 633100"
                           "0100 05 0000 03000000";

// VRoot { Text: string } in a root of two versions: version 0 "a", version 1 "b".
const char* TwoVersionGolden = "52 0600 0200 0000"
                               "54 2400 56526F6F7400 FFFF 01000000 0100"
                               "5465787400 737472696E6700 01000000 01000000"
                               "44"
                               "0000 00000000 0100 0000"
                               "0000 01 0100 6200 01 6100 0000 FFFF";

// NItem { Text } as the stream has it: it also lists Note, which the registry lacks.
const char* ExtraMemberGolden = "52 0600 0100 0000"
                                "54 3800 4E4974656D00 FFFF 01000000 0200"
                                "5465787400 737472696E6700 01000000 01000000"
                                "4E6F746500 737472696E6700 00000000 01000000"
                                "44"
                                "0000 00000000 0200 0000"
                                "0000 01 0000 7400"
                                "0100 01 0000 6E00";

// Gives the type a single string member on first use. Once the type has a member, Member is
// ignored, so tests that share a type name must agree on the member.
TREtypeComplex* registeredType(const char* Name, const char* Member)
{
   std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
   TREtypeComplex* pType = TREtypeComplex::lookup(Name);
   if (pType->countOfMember() == 0)
      pType->addMember(Member, 1, 1, stringType(), false, false);
   return pType;
}

// Returns the error text, or an empty string when the read succeeds, so callers compare with "".
// Each call reads into a fresh root, which leaves the type registry as the only state that can
// carry over from one call to the next. Exceptions other than COLerror pass through and fail the
// test.
std::string failureOf(const std::string& Bytes, const char* TopType = nullptr)
{
   TRErootInstance Root;
   if (TopType != nullptr)
      Root.instance().setType(TREtypeComplex::lookup(TopType));
   try
   {
      readStream(Root.instance(), Bytes);
   }
   catch (const COLerror& Error)
   {
      return Error.description().c_str();
   }
   return std::string();
}
} // namespace

TEST(TREbinaryGolden, DerivedTypeFollowsItsBase)
{
   TRErootInstance Root;
   Root.instance().setType(circleType());
   simpleChild(&Root.instance(), "Name")->setValue(TREvariant("c1"));
   simpleChild(&Root.instance(), "Radius")->setValue(TREvariant(3));
   // Writing and reading are each checked against the fixed bytes, so a mistake made the same way
   // in both directions cannot cancel out.
   EXPECT_EQ(fromHex(CircleGolden), writeStream(Root.instance()));

   TRErootInstance Back;
   readStream(Back.instance(), fromHex(CircleGolden));
   // Compares pointers: the type named in the stream must resolve to the registered object, not to
   // a second type of the same name.
   EXPECT_EQ(circleType(), Back.instance().type());
   EXPECT_EQ(COLstring("c1"), simpleChild(&Back.instance(), "Name")->value().asString());
   EXPECT_EQ(3, simpleChild(&Back.instance(), "Radius")->value().integer());
}

TEST(TREbinaryGolden, TwoVersionsKeepTheirValues)
{
   TREtypeComplex* pType = registeredType("VRoot", "Text");
   TRErootInstance Root;
   Root.instance().setType(pType);
   Root.addVersion(0);
   simpleChild(&Root.instance(), "Text")->setValue(TREvariant("a"));
   Root.setCurrentVersion(1);
   simpleChild(&Root.instance(), "Text")->setValue(TREvariant("b"));
   // The stream stores the current version in its head, so it has to be 0 again before the write
   // for the bytes to match.
   Root.setCurrentVersion(0);
   EXPECT_EQ(fromHex(TwoVersionGolden), writeStream(Root.instance()));

   TRErootInstance Back;
   readStream(Back.instance(), fromHex(TwoVersionGolden));
   // Stops here if the second version is missing, since the switch to version 1 below depends on
   // it.
   ASSERT_EQ(2, Back.countOfVersion());
   EXPECT_EQ(COLstring("a"), simpleChild(&Back.instance(), "Text")->value().asString());
   Back.setCurrentVersion(1);
   EXPECT_EQ(COLstring("b"), simpleChild(&Back.instance(), "Text")->value().asString());
}

TEST(TREbinaryGolden, ExtraMemberIsAddedAndFailedReadsUndoIt)
{
   // Registered with Text alone, so that Note can only come from the stream.
   TREtypeComplex* pType = registeredType("NItem", "Text");
   const std::string Bytes = fromHex(ExtraMemberGolden);
   // Every cut of the stream fails, and none of them leaves the member behind.
   for (size_t Cut = 0; Cut < Bytes.size(); ++Cut)
   {
      SCOPED_TRACE(Cut);
      EXPECT_NE("", failureOf(Bytes.substr(0, Cut)));
      EXPECT_EQ(nullptr, pType->findMember("Note"));
      EXPECT_EQ(1, pType->countOfMember());
   }
   TRErootInstance Root;
   // The full read has to come after the cuts: it adds Note to the registered type for good, and
   // the member count of 1 checked above would no longer hold.
   readStream(Root.instance(), Bytes);
   ASSERT_NE(nullptr, pType->findMember("Note"));
   EXPECT_FALSE(pType->findMember("Note")->Identity);
   EXPECT_EQ(COLstring("n"), simpleChild(&Root.instance(), "Note")->value().asString());
   EXPECT_EQ(COLstring("t"), simpleChild(&Root.instance(), "Text")->value().asString());
}

// The worked example is 140 bytes long and its type table ends at offset 100. The new type block
// goes in there, the next 33 bytes follow unchanged, and the last 7 bytes, which held the integer
// value, give way to 5 bytes with the string "7".
TEST(TREbinaryGolden, TypeClashFailsAndLeavesRegistryAlone)
{
   // The worked example with a further type block Ghost, whose Count record holds a string.
   std::string Bytes = rootItemGolden().substr(0, 100) + fromHex("54 1000 47686F737400 FFFF 01000000 0000") +
                       rootItemGolden().substr(100, 33) + fromHex("01 0000 3700");
   TRErootInstance Root;
   // The clash needs a value that is already there: the string from the stream meets the integer
   // set here.
   fillRootItem(Root); // Count holds the integer 7
   try
   {
      readStream(Root.instance(), Bytes);
      FAIL();
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(COLstring("Incorrect type expected string but got integer"), Error.description());
   }
   // The Ghost block comes before the bad value, so the type table was already read when the error
   // occurred, and the type must have been taken out again.
   EXPECT_EQ(nullptr, TREnamespace::instance().findType("Ghost"));
}

TEST(TREbinaryGolden, TrailingBytesAreIgnoredAndOtherMarkersEndTheTable)
{
   rootItemTypes();
   TRErootInstance Root;
   // The reader stops after the last record its counts announce and never looks at the bytes
   // behind it.
   readStream(Root.instance(), rootItemGolden() + "trailing junk");
   EXPECT_EQ(7, simpleChild(Root.instance().child("Child"), "Count")->value().integer());

   std::string OtherMarker = rootItemGolden();
   // Offset 100 holds the marker after the last type block. Only the marker of another type block
   // continues the table, so 'X' ends it just as well, and the values after it are read as usual.
   OtherMarker[100] = 'X';
   TRErootInstance Again;
   readStream(Again.instance(), OtherMarker);
   EXPECT_EQ(7, simpleChild(Again.instance().child("Child"), "Count")->value().integer());
}

TEST(TREbinaryGolden, HostileHeadsFailWithClearErrors)
{
   // The checks look for part of the message, so text around it may change. Offsets in the
   // messages count from the start of the stream: the head takes 7 bytes and the table's end
   // marker 1, which puts the type id of the third case at offset 8.
   EXPECT_NE(std::string::npos, failureOf(fromHex("54 0600 0100 0000 44"))
                                    .find("Corrupt binary stream: the stream does not start with "
                                          "its root block"));
   // Versions count from 0, so a stream with 1 version allows only 0 as its current one.
   EXPECT_NE(std::string::npos, failureOf(fromHex("52 0600 0100 0100 44"))
                                    .find("Corrupt binary stream: the current version 1 is past "
                                          "the 1 versions of the stream"));
   // A type id past the type table.
   EXPECT_NE(std::string::npos, failureOf(fromHex("52 0600 0100 0000 44 0500 00000000 0000 0000"))
                                    .find("Corrupt binary stream: the type id 5 at offset 8 is "
                                          "past the 0 the stream holds"));
   // A field or a text that the stream ends inside.
   EXPECT_NE(std::string::npos, failureOf(fromHex("52 0600 01"))
                                    .find("Corrupt binary stream: the stream ends at offset 3 "
                                          "inside a record"));
   // The name starts at offset 10, after 7 bytes of head and 3 of the type block. Its single byte
   // 41 is the last of the stream, so no terminating zero follows.
   EXPECT_NE(std::string::npos, failureOf(fromHex("52 0600 0100 0000 54 0000 41"))
                                    .find("Corrupt binary stream: the text at offset 10 has no "
                                          "end"));
   // A member count far beyond the bytes left.
   EXPECT_NE(std::string::npos, failureOf(rootItemGolden().substr(0, 107) + fromHex("FFFF 0000"))
                                    .find("exceeds the"));
}

TEST(TREbinaryGolden, AValueTypeAbove12IsAnUnknownTypeAtItsOffset)
{
   registeredType("VRoot", "Text");
   // The two-version golden with the base type of its value "b" (1, a string) made 13.
   std::string Bytes = fromHex(TwoVersionGolden);
   // The length 4 is needed because the text contains a zero byte, where a plain literal would
   // end. The literal is split before "b" because b is a hex digit and would otherwise become part
   // of the \x00 escape. At is the offset of the first byte, the value's type.
   const size_t At = Bytes.find(std::string("\x01\x01\x00" "b", 4));
   ASSERT_NE(std::string::npos, At);
   // 12 is the highest type the reader knows, so 13 is the first it must refuse.
   Bytes[At] = 13;
   TRErootInstance Root;
   try
   {
      readStream(Root.instance(), Bytes);
      FAIL();
   }
   catch (LEGerror& Error)
   {
      EXPECT_EQ(COLstring("Unknown Type"), Error.description());
      EXPECT_EQ(0x80000100u, Error.code());
      // The error carries the offset of the bad type byte itself, not of the record around it.
      EXPECT_EQ(COLstring(std::to_string(At).c_str()), Error.parameter("Offset"));
   }
}

TEST(TREbinaryGolden, UntypedTopInstanceRoundTrips)
{
   TRErootInstance Root;
   const std::string Bytes = writeStream(Root.instance());
   // With no type there are no type blocks: the end marker follows the head directly, and FFFF
   // stands where a type id would.
   EXPECT_EQ(fromHex("52 0600 0100 0000 44 FFFF 00000000 0000"), Bytes);
   TRErootInstance Back;
   readStream(Back.instance(), Bytes);
   EXPECT_FALSE(Back.instance().hasType());
}

TEST(TREbinaryGolden, EveryPrefixOfEveryGoldenFailsCleanly)
{
   circleType();
   registeredType("VRoot", "Text");
   rootItemTypes();
   // Cut runs from 0, the empty stream, to one byte short of the whole. Each of these must fail,
   // so no golden may end in bytes that the reader can do without.
   const std::string Goldens[] = {rootItemGolden(), fromHex(CircleGolden), fromHex(TwoVersionGolden)};
   for (const std::string& Golden : Goldens)
      for (size_t Cut = 0; Cut < Golden.size(); ++Cut)
      {
         SCOPED_TRACE(Cut);
         EXPECT_NE("", failureOf(Golden.substr(0, Cut)));
      }
}

TEST(TREbinaryGolden, SeededMutationsNeverCrashOrHang)
{
   // Type names of their own, so that mutated streams cannot change the other tests' types.
   auto rename = [](std::string Bytes, const std::string& From, const std::string& To) {
      // From and To must have the same length, since the blocks carry their own sizes and a longer
      // name would shift everything after it. The zero at the end of both is part of the match, so
      // a longer word that merely begins with the name is left alone.
      for (size_t At = Bytes.find(From); At != std::string::npos; At = Bytes.find(From, At + 1))
         Bytes.replace(At, From.size(), To);
      return Bytes;
   };
   const std::string Goldens[] = {
       rename(rename(rootItemGolden(), std::string("Root\0", 5), std::string("MRot\0", 5)),
              std::string("Item\0", 5), std::string("MItm\0", 5)),
       rename(rename(fromHex(CircleGolden), std::string("Shape\0", 6), std::string("MShap\0", 6)),
              std::string("Circle\0", 7), std::string("MCircl\0", 7)),
       rename(fromHex(TwoVersionGolden), std::string("VRoot\0", 6), std::string("MVRot\0", 6)),
   };
   // mt19937 gives the same numbers on every platform, so with a fixed seed a failing round can be
   // repeated.
   std::mt19937 Random(20240523);
   int Failures = 0;
   for (int Round = 0; Round < 3000; ++Round)
   {
      std::string Bytes = Goldens[Round % 3];
      // One to four bytes are overwritten in each round, and about one round in eight is also cut
      // to a random shorter length, which may be empty.
      const int Flips = 1 + int(Random() % 4);
      for (int f = 0; f < Flips; ++f)
         Bytes[Random() % Bytes.size()] = char(Random() % 256);
      if (Random() % 8 == 0)
         Bytes.resize(Random() % Bytes.size());
      TRErootInstance Root;
      try
      {
         readStream(Root.instance(), Bytes, 1 + Random() % 64);
         // Whatever was read must write again.
         writeStream(Root.instance());
      }
      catch (const COLerror&)
      {
         // Either call may throw, the read or the write. A COLerror is an accepted outcome; any
         // other exception fails the test.
         ++Failures;
      }
   }
   // The exact number does not matter, but zero would mean that the mutations never reached an
   // error path.
   EXPECT_GT(Failures, 0);
}

TEST(TREbinaryGolden, SelfContainingTypeFailsInsteadOfRecursingForever)
{
   // A stream may declare a type that holds itself; reading stops at the stream's end, and
   // writing such a tree (whose default children never end) fails cleanly.
   const std::string Bytes = fromHex("52 0600 0100 0000"
                                     "54 1F00 4576696C00 FFFF 01000000 0100"
                                     "4D6500 4576696C00 01000000 01000000"
                                     "44 0000 00000000 0000 0000");
   TRErootInstance Root;
   // The read itself succeeds because the stream holds no member records. Only the write, which
   // visits the default children, runs into the depth limit.
   readStream(Root.instance(), Bytes);
   EXPECT_NE(std::string::npos, errorText([&] { writeStream(Root.instance()); }).find("nested deeper"));
}

TEST(TREbinaryGolden, FailedReadLeavesRegistryAndNamespaceTreeAsTheyWere)
{
   // The derived-type golden under names no type has (Shqpe, Cirqle), and the extra-member
   // golden over a registered type: every cut creates types, a base and members before it
   // fails, and must take all of them out of the registry and out of the namespace's tree.
   std::string Fresh = fromHex(CircleGolden);
   // One letter is changed in place, so the block sizes stay right: offset 12 turns Shape into
   // Shqpe, offset 50 turns Circle into Cirqle.
   Fresh[12] = 'q';
   Fresh[50] = 'q';
   std::string Extra = fromHex(ExtraMemberGolden);
   Extra.replace(10, 5, "UItem"); // NItem -> UItem
   registeredType("UItem", "Text");
   TREnamespace& Namespace = TREnamespace::instance();
   // Copies the namespace's tree by writing it and reading it back, so that later changes to the
   // registry cannot reach the copy. The lock keeps other threads from changing the types in the
   // meantime.
   auto snapshot = [&](TRErootInstance& Copy) {
      std::lock_guard<COLmutex> Lock(Namespace.mutex());
      readStream(Copy.instance(), writeStream(Namespace.describeTypes().instance()));
   };
   TRErootInstance Before;
   snapshot(Before);
   // Taken after the first snapshot, so any type that the snapshot itself might register is
   // already counted.
   const uint16_t TypesBefore = Namespace.countOfType();
   auto* pUItem = static_cast<TREtypeComplex*>(Namespace.findType("UItem"));
   for (const std::string* pBytes : {&Fresh, &Extra})
      for (size_t Cut = 0; Cut < pBytes->size(); ++Cut)
      {
         SCOPED_TRACE(Cut);
         EXPECT_NE("", failureOf(pBytes->substr(0, Cut)));
         EXPECT_EQ(nullptr, Namespace.findType("Shqpe"));
         EXPECT_EQ(nullptr, Namespace.findType("Cirqle"));
         EXPECT_EQ(1, pUItem->countOfMember());
         // Also catches a leftover type under a name the two lookups above do not ask for.
         EXPECT_EQ(TypesBefore, Namespace.countOfType());
         TRErootInstance After;
         snapshot(After);
         // ASSERT ends the test at the first difference; a leftover would otherwise be reported
         // again for each later cut.
         ASSERT_TRUE(After.instance().isEqual(Before.instance()));
      }
   // The whole streams register what they carry, in both places.
   TRErootInstance Root;
   readStream(Root.instance(), Fresh);
   auto* pCircle = static_cast<TREtypeComplex*>(Namespace.findType("Cirqle"));
   ASSERT_NE(nullptr, pCircle);
   std::lock_guard<COLmutex> Lock(Namespace.mutex());
   ASSERT_TRUE(pCircle->isBound());
   EXPECT_EQ(COLstring("Shqpe"), pCircle->fields().BaseType.get());
   // Only the type's own member is listed here; Name belongs to the base Shqpe and is not
   // repeated.
   ASSERT_EQ(1u, pCircle->fields().Member.size());
   EXPECT_EQ(COLstring("Radius"), pCircle->fields().Member[0]->Name.get());
}
