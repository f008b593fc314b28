// COLbinaryBuffer: the byte queue with its compaction, growth rules and range copies.
#include "COLbinaryBuffer.h"
#include "COLerror.h"
#include "COLstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Reads from begin(), which moves as bytes are taken from the front, so consumed bytes do not
// appear.
std::string held(const COLbinaryBuffer& Buffer)
{
   return std::string(reinterpret_cast<const char*>(Buffer.begin()), Buffer.length());
}

// Expects a COLerror whose text quotes the failed condition word for word. Rewording a condition
// in the buffer's source, even without changing its meaning, breaks these tests.
void expectPrecondition(const std::function<void()>& Action, const char* Text)
{
   try
   {
      Action();
      // Reached when Action returns normally; it records the failure and lets the rest of the test
      // run.
      ADD_FAILURE() << "no error for " << Text;
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ(Error.description().c_str(),
                   (std::string("Failed precondition: ") + Text).c_str());
      EXPECT_EQ(Error.code(), 0x80000100u);
      EXPECT_STREQ(Error.file().c_str(), "COLbinaryBuffer");
   }
}
} // namespace

TEST(COLbinaryBuffer, CompactsBeforeGrowing)
{
   std::string Filler(1000, 'f');
   COLbinaryBuffer Buffer(1024, false, 2);
   Buffer.append(Filler.data(), 1000);
   Buffer.removeFront(900); // Start 900, Length 100
   unsigned char* Storage = Buffer.data();
   EXPECT_EQ(Buffer.begin(), Storage + 900);

   // Just 50 bytes of the literal are used. Behind the held bytes there is room for 24 (1024 - 900
   // - 100), but 100 + 50 fits the whole storage, so the bytes move to the front instead of
   // growing.
   Buffer.append("0123456789012345678901234567890123456789012345678901234567890", 50);
   EXPECT_EQ(Buffer.capacity(), 1024u); // moved to the front, not reallocated
   EXPECT_EQ(Buffer.data(), Storage);
   EXPECT_EQ(Buffer.begin(), Storage);
   EXPECT_EQ(Buffer.length(), 150u);
   EXPECT_EQ(held(Buffer),
             std::string(100, 'f') + "01234567890123456789012345678901234567890123456789");

   COLbinaryBuffer Other(1024, false, 2);
   Other.append(Filler.data(), 1000);
   Other.removeFront(900);
   // Now 100 + 1000 = 1100 exceeds 1024 even after compaction, so the storage doubles to 2048 and
   // the held bytes start at its front.
   Other.append(Filler.data(), 1000);
   EXPECT_EQ(Other.capacity(), 2048u);
   EXPECT_EQ(Other.length(), 1100u);
   EXPECT_EQ(Other.begin(), Other.data());
}

TEST(COLbinaryBuffer, GrowthRules)
{
   struct Case
   {
      size_t Capacity;
      bool Additive;
      size_t Growth;
      size_t Append;
      size_t Expected;
   };
   // Additive growth goes to the next multiple of the step above the need, so 1024 with step 512
   // gives 1536, not 1024. Multiplying from zero starts at 10, so 11 bytes give 20. From 100 with
   // factor 3 the capacity runs 300, 900, 2700 until 1000 bytes fit.
   const std::vector<Case> Cases = {
       {0, true, 512, 1000, 1024}, {0, true, 512, 1024, 1536},   {0, false, 2, 11, 20},
       {0, false, 2, 10, 10},      {1024, false, 2, 1025, 2048}, {100, false, 3, 1000, 2700},
   };
   for (const Case& C : Cases)
   {
      COLbinaryBuffer Buffer(C.Capacity, C.Additive, C.Growth);
      std::string Bytes(C.Append, 'x');
      Buffer.append(Bytes.data(), Bytes.size());
      EXPECT_EQ(Buffer.capacity(), C.Expected) << C.Capacity << " " << C.Growth << " " << C.Append;
      EXPECT_EQ(held(Buffer), Bytes);
   }
}

TEST(COLbinaryBuffer, TooSmallGrowthIsRejected)
{
   // Multiplying by 1 would never reach a larger capacity, so a factor must be at least 2; an
   // additive step may be 1.
   expectPrecondition([] { COLbinaryBuffer Buffer(16, false, 1); },
                      "Additive ? Growth >= 1 : Growth >= 2");
}

TEST(COLbinaryBuffer, ConstructionFromText)
{
   COLbinaryBuffer Buffer("abc");
   EXPECT_EQ(Buffer.length(), 3u);
   // One byte more than the length: the terminator is stored but not counted. The append below
   // therefore overwrites it, and 5 bytes in a capacity of 4 double it to 8.
   EXPECT_EQ(Buffer.capacity(), 4u);
   EXPECT_EQ(Buffer.data()[3], 0);
   Buffer.append("de", 2);
   EXPECT_EQ(held(Buffer), "abcde");
   EXPECT_EQ(Buffer.capacity(), 8u);
}

TEST(COLbinaryBuffer, RemoveFrontAndBack)
{
   COLbinaryBuffer Buffer("abcdef");
   Buffer.removeFront(2);
   EXPECT_EQ(held(Buffer), "cdef");
   EXPECT_EQ(Buffer.byteAt(0), 'c');
   Buffer.removeBack(1);
   EXPECT_EQ(held(Buffer), "cde");
   expectPrecondition([&] { Buffer.removeBack(4); }, "pMember->Length >= CountOfBytesNotUsed");
   expectPrecondition([&] { Buffer.removeFront(4); }, "Size <= pMember->Length");
   // Three bytes are held, so 3 is the first position out of range, while removing exactly 3 is
   // allowed, as done below.
   expectPrecondition([&] { Buffer.byteAt(3); }, "Position < pMember->Length");
   EXPECT_EQ(held(Buffer), "cde"); // failed calls changed nothing
   Buffer.removeFront(3);
   EXPECT_EQ(Buffer.length(), 0u);
   EXPECT_EQ(Buffer.begin(), Buffer.data()); // Start back at 0
}

TEST(COLbinaryBuffer, AppendSpaceAndAppendBuffer)
{
   COLbinaryBuffer Buffer(4, false, 2);
   // The six bytes count as held at once, before they are written, and the pointer leads to the
   // first of them. Use it before another call that may move the storage.
   unsigned char* Space = Buffer.appendSpace(6);
   memcpy(Space, "123456", 6);
   EXPECT_EQ(held(Buffer), "123456");
   COLbinaryBuffer Other("xy");
   Buffer.append(Other);
   EXPECT_EQ(held(Buffer), "123456xy");
   // Source and target are the same object, so the length to copy must be fixed before the append
   // changes it.
   Buffer.append(Buffer);
   EXPECT_EQ(held(Buffer), "123456xy123456xy");
   EXPECT_EQ(Buffer.write("z", 1), 1u);
   EXPECT_EQ(held(Buffer), "123456xy123456xyz");
}

TEST(COLbinaryBuffer, CopyToStringAndBuffer)
{
   COLbinaryBuffer Buffer("zzabcde");
   // Moves the start off zero, so the positions below are shown to count from the first held byte
   // and not from the storage.
   Buffer.removeFront(2);
   COLstring Out;
   Buffer.copyToString(Out, 0, 3);
   EXPECT_STREQ(Out.c_str(), "abc");
   EXPECT_EQ(held(Buffer), "abcde"); // the byte at the end position is put back
   // The end position is exclusive, so equal positions give an empty string.
   Buffer.copyToString(Out, 1, 1);
   EXPECT_STREQ(Out.c_str(), "");

   COLbinaryBuffer Copy(16, false, 2);
   Buffer.copyToBuffer(Copy, 1, 4);
   EXPECT_EQ(held(Copy), "bcd");
   // The target had a capacity of 16 and now has exactly the size of the range.
   EXPECT_EQ(Copy.capacity(), 3u);

   expectPrecondition([&] { Buffer.copyToString(Out, 5, 5); }, "StartPosition < pMember->Length");
   // The end position itself must be a held byte, because it is changed for a moment during the
   // copy. With five bytes held, 4 is thus the largest end.
   expectPrecondition([&] { Buffer.copyToString(Out, 0, 5); }, "EndPosition < pMember->Length");
   expectPrecondition([&] { Buffer.copyToBuffer(Copy, 3, 2); }, "EndPosition >= StartPosition");
}

TEST(COLbinaryBuffer, PumpsHeldBytesWithoutConsuming)
{
   // Keeps the size of each write apart from the joined bytes, so both the chunking and the
   // content can be checked. It accepts everything it is given.
   class Recorder : public COLsink
   {
   public:
      unsigned write(const void* Data, unsigned Size) override
      {
         Chunks.push_back(Size);
         Bytes.append(static_cast<const char*>(Data), Size);
         return Size;
      }
      std::vector<unsigned> Chunks;
      std::string Bytes;
   } Sink;

   COLbinaryBuffer Buffer(16, false, 2);
   std::string Text(2600, 'k');
   Buffer.append("skip", 4);
   Buffer.append(Text.data(), Text.size());
   // Removes "skip", so pumping has to begin at the first held byte and not at the start of the
   // storage.
   Buffer.removeFront(4);
   Buffer.setNext(&Sink);
   Buffer.pumpAll(1024);
   // Two full chunks make 2048, which leaves 552 of the 2600 bytes for the last one.
   EXPECT_EQ(Sink.Chunks, (std::vector<unsigned>{1024, 1024, 552}));
   EXPECT_EQ(Sink.Bytes, Text);
   EXPECT_EQ(Buffer.length(), 2600u);

   Sink.Chunks.clear();
   // Limits the pump to 10 bytes although 2600 are still held; the first pump consumed none of
   // them.
   Buffer.setSourceLength(10);
   Buffer.pumpAll(1024);
   EXPECT_EQ(Sink.Chunks, (std::vector<unsigned>{10}));
}

TEST(COLbinaryBuffer, AppendingItsOwnBytesWhileCompactingOrGrowing)
{
   // Compaction: 900 bytes consumed from the front, the held bytes move when 150 more come.
   COLbinaryBuffer Compacted(1024, false, 2);
   std::string Text(1000, 'x');
   // A run of letters in place of equal bytes, so a copy taken from the wrong offset gives a
   // different text.
   for (int i = 0; i < 100; ++i)
      Text[900 + i] = static_cast<char>('a' + i % 26);
   Compacted.append(Text.data(), Text.size());
   Compacted.removeFront(900);
   // The source lies inside the buffer. Behind the held bytes there is room for 24, so they move
   // to the front first, and the source has to be followed to its new place.
   Compacted.append(Compacted.begin(), 100);
   ASSERT_EQ(Compacted.length(), 200u);
   EXPECT_EQ(Compacted.capacity(), 1024u);
   const std::string Tail = Text.substr(900);
   EXPECT_EQ(std::string(reinterpret_cast<const char*>(Compacted.begin()), 200), Tail + Tail);

   // Growth: the old storage is freed while the bytes are still to be copied.
   COLbinaryBuffer Grown("abcd");
   // The text was stored with a capacity of 5, and 4 + 3 = 7 bytes force new storage while the
   // source pointer still refers to the old one.
   Grown.append(Grown.begin() + 1, 3);
   ASSERT_EQ(Grown.length(), 7u);
   EXPECT_EQ(std::string(reinterpret_cast<const char*>(Grown.begin()), 7), "abcdbcd");
}
