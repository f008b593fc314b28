/*
 * Exercises the message model, its string pool and its writer without involving the parser.
 * Segments, field repeats, components and values sit in nested vectors whose current count can be
 * lower than the number of objects they keep. The model tests therefore compare addresses as well
 * as counts, to tell a reused object from a fresh one, and check that reused objects come back
 * empty. The pool tests follow one value through several buffers, the writer tests compare whole
 * lines of text, and the last test measures bytes per field.
 */
#include "SGMtestSupport.h"

#include "../../src/COL/COLostream.h"
#include "../../src/SGM/SGMsegment.h"
#include "../../src/SGM/SGMstringPool.h"
#include "../../src/SGM/SGMwrite.h"

#include <cstring>

namespace
{
void setText(SGMfield& Field, int SubField, const char* Text)
{
   Field.value(SubField).assign(Text);
}

std::string written(const SGMsegment& Segment)
{
   COLstring Out;
   {
      // The inner block ends the stream before Out is read, so the result does not depend on when
      // the stream hands over its text.
      COLostream Stream(Out);
      SGMwriteSegment(Segment, SGMdelimiters(), Stream);
   }
   return std::string(Out.c_str(), Out.size());
}
} // namespace

TEST(SGMmodel, ShrinkingKeepsObjectsEmptiedAndGrowingReusesThem)
{
   SGMsegment Segment;
   Segment.setCountOfField(5);
   Segment.field(2).setCountOfSubField(2);
   setText(Segment.field(2), 1, "x");
   Segment.setCountOfFieldRepeat(3, 2);
   SGMfieldRepeats* Kept2 = &Segment.fieldRepeats(2);
   SGMfieldRepeats* Kept3 = &Segment.fieldRepeats(3);

   // Fields 2 to 4 leave the count but their objects stay. Raising the count to 4 is within the
   // five kept, so the same addresses must return.
   Segment.setCountOfField(2);
   EXPECT_EQ(2, Segment.countOfField());
   Segment.setCountOfField(4);
   EXPECT_EQ(Kept2, &Segment.fieldRepeats(2));
   EXPECT_EQ(Kept3, &Segment.fieldRepeats(3));
   for (int f = 2; f < 4; ++f)
   {
      // Field 3 had two repeats and field 2 had two components. Both come back like new fields:
      // one repeat without components.
      EXPECT_EQ(1, Segment.countOfFieldRepeat(f));
      EXPECT_EQ(0, Segment.field(f).countOfSubField());
   }
}

// A vector lowered to less than a quarter of the objects it keeps, when it keeps more than 64,
// lets go of those past 64 or the new size, whichever is more; the objects it keeps stay where
// they were, emptied.
TEST(SGMmodel, LoweredFarBelowTheKeptObjectsLetsTheRestGo)
{
   // The quarter is exact, not rounded: from 65, lowering to 16 lets objects go because 16 * 4 =
   // 64 is less than 65, while 17 * 4 = 68 is not. From 1000, 250 is exactly a quarter and keeps
   // everything, 200 keeps 200, and 0 keeps 64.
   const struct
   {
      int Held, Lowered, Kept;
   } Cases[] = {{100, 3, 64},    {100, 30, 100},   {60, 0, 60},     {1000, 200, 200},
                {1000, 250, 1000}, {1000, 0, 64}, {65, 16, 64},    {65, 17, 65}};
   for (const auto& Case : Cases)
   {
      SGMsegmentList List;
      List.setCountOfSegment(Case.Held);
      for (int i = 0; i < Case.Held; ++i)
         List.segment(i).name().assign("OBX");
      SGMsegment* First = &List.segment(0);
      List.setCountOfSegment(Case.Lowered);
      EXPECT_EQ(Case.Kept, List.segments().countOfKept()) << Case.Held << " to " << Case.Lowered;
      // at() reaches kept objects past the current count, where segment() would fail; the cases
      // lowered to 0 need that even for the first one.
      EXPECT_EQ(First, &List.segments().at(0));
      for (int i = Case.Lowered; i < Case.Kept; ++i)
         EXPECT_EQ(0u, List.segments().at(i).name().size()) << i;
      // Raised again, every segment is there, empty past the lowered count.
      List.setCountOfSegment(Case.Held);
      for (int i = Case.Lowered; i < Case.Held; ++i)
         EXPECT_EQ(0u, List.segment(i).name().size()) << i;
   }
}

TEST(SGMmodel, GrowingBeyondKeptObjectsGivesFreshObjects)
{
   SGMsegmentList List;
   List.setCountOfSegment(2);
   SGMsegment* First = &List.segment(0);
   SGMsegment* Second = &List.segment(1);
   List.setCountOfSegment(1);
   List.setCountOfSegment(3);
   EXPECT_EQ(First, &List.segment(0));
   // Raising to 3 goes past the two kept objects. Segment 0 was in use and stays, but segment 1
   // was merely kept and is replaced by a fresh object instead of being reused.
   EXPECT_NE(Second, &List.segment(1));
   EXPECT_EQ(3, List.segments().countOfKept());
   EXPECT_EQ(0, List.segment(2).countOfField());
   EXPECT_EQ(0u, List.segment(2).name().size());
}

// Counts that jump past the kept objects in one step and fall back, for a vector that holds
// its first object inside itself (values) and one that does not (segments).
TEST(SGMmodel, CountsJumpingPastTheKeptObjects)
{
   SGMsubField Component;
   Component.setCountOfSubSubField(1);
   SGMvalue* First = &Component.value(0);
   Component.setCountOfSubSubField(100);
   EXPECT_EQ(First, &Component.value(0));
   for (int i = 0; i < 100; ++i)
      Component.value(i).assign("x");
   SGMvalue* Kept50 = &Component.value(50);
   // 3 * 4 = 12 is less than 100, so the vector trims itself.
   Component.setCountOfSubSubField(3);
   // Down to less than a quarter: the objects past 64 go.
   EXPECT_EQ(64, Component.values().countOfKept());
   EXPECT_EQ(Kept50, &Component.values().at(50));
   for (int i = 3; i < 64; ++i)
      EXPECT_EQ(nullptr, Component.values().at(i).data()) << i;
   // 300 exceeds the 64 kept, so objects past the three in use are replaced, which is why address
   // 50 changes. The three in use keep their place and text: value 2 still holds its one
   // character.
   Component.setCountOfSubSubField(300);
   EXPECT_EQ(First, &Component.value(0));
   EXPECT_NE(Kept50, &Component.value(50));
   EXPECT_EQ(1u, Component.value(2).size());
   for (int i = 3; i < 300; ++i)
      EXPECT_EQ(0u, Component.value(i).size()) << i;
   // The first value is part of the vector itself, so it can still be reached at count 0 and must
   // have been emptied.
   Component.setCountOfSubSubField(0);
   EXPECT_EQ(0u, Component.values().at(0).size());

   SGMsegmentList List;
   List.setCountOfSegment(5);
   SGMsegment* Segment1 = &List.segment(1);
   List.segment(4).name().assign("OBX");
   List.segment(4).setCountOfField(7);
   // Five objects are too few for trimming, so segment 4 stays and has to lose both its name and
   // its seven fields.
   List.setCountOfSegment(2);
   EXPECT_EQ(0, List.segments().at(4).countOfField());
   EXPECT_EQ(0u, List.segments().at(4).name().size());
   List.setCountOfSegment(40);
   EXPECT_EQ(Segment1, &List.segment(1));
   EXPECT_EQ(40, List.segments().countOfKept());
   EXPECT_EQ(0, List.segment(39).countOfField());
}

TEST(SGMmodel, SubFieldCountsKeepOneValuePerComponent)
{
   SGMfield Field;
   Field.setCountOfSubField(3);
   for (int c = 0; c < 3; ++c)
   {
      // A component starts with one empty value, so value(c) can be read without setting a
      // sub-component count first.
      EXPECT_EQ(1, Field.countOfSubSubField(c));
      EXPECT_EQ(0u, Field.value(c).size());
   }
   Field.setCountOfSubSubField(0, 2);
   Field.value(0, 1).assign("b");
   Field.setCountOfSubSubField(2, 3);
   Field.value(2, 0).assign("keep?");
   // Asking for 0 sub-components leaves one, emptied down to a null pointer. Component 0 keeps its
   // "b".
   Field.setCountOfSubSubField(2, 0);
   EXPECT_EQ(1, Field.countOfSubSubField(2));
   EXPECT_EQ(0u, Field.value(2).size());
   EXPECT_EQ(nullptr, Field.value(2).data());
   EXPECT_EQ("b", SGMtestText(Field.value(0, 1)));
}

TEST(SGMmodel, AccessBeyondTheCurrentCountFails)
{
   SGMsegment Segment;
   Segment.setCountOfField(3);
   Segment.setCountOfField(1);
   // Field 1 still exists as a kept object, but access is checked against the current count and
   // not against what is kept.
   SGM_EXPECT_ERROR(Segment.fieldRepeats(1), "Failed precondition: i >= 0 && i < CurrentSize",
                    0x80000100);
   // A new field has no components, so even its first value is out of range.
   SGM_EXPECT_ERROR(Segment.field(0).value(0), "Failed precondition: i >= 0 && i < CurrentSize",
                    0x80000100);
   try
   {
      Segment.fieldRepeats(-1);
      ADD_FAILURE();
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ("SGMvector", Error.file().c_str());
   }
}

TEST(SGMstringPool, ValuesOwnTheirBuffersAndReuseThem)
{
   SGMstringPool Pool;
   SGMvalue Value;
   char Source[] = "abcdef";
   Value.setValue(Pool, Source, 3);
   // Changing the source after the call shows that the pool copied the bytes.
   Source[0] = 'X';
   EXPECT_EQ("abc", SGMtestText(Value));
   EXPECT_TRUE(Pool.contains(Value.data()));
   EXPECT_EQ(1u, Pool.countOfBuffer());

   // A longer text replaces the value's buffer instead of adding one, so the pool still counts 1.
   Value.setValue(Pool, "longer text", 11);
   EXPECT_EQ("longer text", SGMtestText(Value));
   EXPECT_EQ(1u, Pool.countOfBuffer());

   // The new bytes may come from the value's own buffer.
   Value.setValue(Pool, Value.data() + 7, 4);
   EXPECT_EQ("text", SGMtestText(Value));
   EXPECT_EQ(1u, Pool.countOfBuffer());

   // An empty text still gives the value a buffer holding a terminating NUL, unlike a value that
   // was never set, whose pointer is null.
   Value.setValue(Pool, "", 0);
   EXPECT_EQ(0u, Value.size());
   ASSERT_NE(nullptr, Value.data());
   EXPECT_EQ('\0', Value.data()[0]);
   EXPECT_EQ(1u, Pool.countOfBuffer());

   SGMvalue Other;
   Other.setValue(Pool, "zz", 2);
   Pool.releaseValue(Other);
   EXPECT_EQ(1u, Pool.countOfBuffer());
   // A pointer the pool does not hold is ignored, without an error.
   Pool.release("not pooled", 3);
   Pool.clear();
   EXPECT_EQ(0u, Pool.countOfBuffer());
   SGM_EXPECT_ERROR(Pool.setValue(nullptr, nullptr, 1), "Failed precondition: pNewValue != 0",
                    0x80000100);
}

TEST(SGMvalue, EqualityNeedsTheSameSize)
{
   SGMvalue Value("abc", 3);
   EXPECT_TRUE(SGMvalueEquals(Value, "abc", 3));
   EXPECT_FALSE(SGMvalueEquals(Value, "ab", 2));
   EXPECT_TRUE(Value == COLstring("abc"));
   EXPECT_FALSE(Value == COLstring("abcd"));
   EXPECT_EQ(std::string("abc"), SGMvalueToString(Value).c_str());
   // A null pointer with size 0 equals the empty text.
   EXPECT_TRUE(SGMvalueEquals(SGMvalue(), "", 0));
}

TEST(SGMwrite, HeaderPositionZeroIsNotWritten)
{
   SGMsegment Segment;
   Segment.name().assign("MSH");
   Segment.setCountOfField(3);
   for (int f = 0; f < 3; ++f)
      Segment.field(f).setCountOfSubField(1);
   setText(Segment.field(0), 0, "|");
   setText(Segment.field(1), 0, "^~\\&");
   setText(Segment.field(2), 0, "A");
   // In MSH, field 0 is the delimiter itself, which already follows the name, so writing it too
   // would double it. Under the name ZSH the same fields are plain data, and the '|' appears as a
   // value between two delimiters.
   EXPECT_EQ("MSH|^~\\&|A", written(Segment));
   Segment.name().assign("ZSH");
   EXPECT_EQ("ZSH|||^~\\&|A", written(Segment));
}

TEST(SGMwrite, RepeatsComponentsAndSubComponents)
{
   SGMsegment Segment;
   Segment.name().assign("PID");
   Segment.setCountOfField(3);
   Segment.setCountOfFieldRepeat(0, 2);
   Segment.field(0, 0).setCountOfSubField(2);
   setText(Segment.field(0, 0), 0, "a");
   Segment.field(0, 0).setCountOfSubSubField(1, 2);
   Segment.field(0, 0).value(1, 0).assign("b");
   Segment.field(0, 0).value(1, 1).assign("c");
   Segment.field(0, 1).setCountOfSubField(1);
   setText(Segment.field(0, 1), 0, "d");
   Segment.field(2).setCountOfSubField(1);
   setText(Segment.field(2), 0, "e");
   // Field 1 was never given a component and is written as nothing between its two delimiters.
   EXPECT_EQ("PID|a^b&c~d||e", written(Segment));

   SGMsegmentList List;
   List.setCountOfSegment(2);
   List.segment(0).name().assign("A");
   List.segment(1).name().assign("B");
   COLstring Out;
   {
      COLostream Stream(Out);
      SGMwriteSegmentList(List, SGMdelimiters(), Stream);
   }
   EXPECT_STREQ("A\nB\n", Out.c_str());
}

// A large message is mostly fields of one value: each must stay one small object, with the
// value and the reference counts of its four levels packed in it.
TEST(SGMmodel, AFieldOfOneValueIsOneObjectOf88Bytes)
{
   SGMsegment Segment;
   Segment.setCountOfField(1);
   // Measured after the first field exists, so the division covers exactly the 1000 fields added
   // next.
   const long long Before = COLobjectBytesInUse();
   Segment.setCountOfField(1001);
   const long long PerField = (COLobjectBytesInUse() - Before) / 1000;
   EXPECT_LE(PerField, 88 + 8); // the object and its share of the segment's pointer array
   const long long AllFields = COLobjectBytesInUse();
   Segment.field(1000).setCountOfSubField(1);
   EXPECT_EQ(AllFields, COLobjectBytesInUse()); // the component was inside: nothing allocated
   Segment.field(1000).value(0).assign("x");
   EXPECT_EQ(1u, Segment.field(1000).value(0).size());
}
