// COLsimpleBuffer: growth, the three cursors, pumping, reading and the wide conversion.
#include "COLsimpleBuffer.h"
#include "COLerror.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Keeps the size of each write apart from the joined bytes, so a test can check where chunks were
// cut as well as what they carried.
class ChunkRecorder : public COLsink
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
};

// The letters repeat every 26 bytes, which does not divide 1024, so a chunk delivered twice or out
// of place would change the text.
std::string pattern(unsigned Size)
{
   std::string Text(Size, '\0');
   for (unsigned i = 0; i < Size; ++i)
      Text[i] = static_cast<char>('a' + i % 26);
   return Text;
}
} // namespace

TEST(COLsimpleBuffer, InitialSizeAndOverwrite)
{
   COLsimpleBuffer Buffer(10);
   EXPECT_EQ(Buffer.size(), 10u);
   EXPECT_EQ(Buffer.writePosition(), 0u);
   // The write cursor starts at 0 even though the buffer already has 10 bytes, so the three bytes
   // overwrite the front and the size stays 10.
   EXPECT_EQ(Buffer.write("xyz", 3), 3u);
   EXPECT_EQ(Buffer.size(), 10u);
   EXPECT_EQ(memcmp(Buffer.data(), "xyz", 3), 0);
   EXPECT_EQ(Buffer.end(), Buffer.data() + 10);
}

TEST(COLsimpleBuffer, WriteGrowsToTwiceTheNeedAndResizeHysteresis)
{
   COLsimpleBuffer Buffer;
   EXPECT_EQ(Buffer.data(), nullptr);
   Buffer.write("12345", 5);
   // Growth takes twice the bytes needed: 5 give 10 here, and below 5 + 6 = 11 no longer fit in 10
   // and give 22.
   EXPECT_EQ(Buffer.capacity(), 10u);
   EXPECT_EQ(Buffer.size(), 5u);
   Buffer.write("678901", 6);
   EXPECT_EQ(Buffer.capacity(), 22u);
   EXPECT_EQ(Buffer.size(), 11u);
   EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer.data()), 11), "12345678901");

   // At 11 the capacity of 22 is exactly twice the size and stays. At 10 it is more than twice the
   // size, and the storage is cut to exactly 10.
   Buffer.resize(11);
   EXPECT_EQ(Buffer.capacity(), 22u);
   Buffer.resize(10);
   EXPECT_EQ(Buffer.capacity(), 10u);
   EXPECT_EQ(Buffer.size(), 10u);
   EXPECT_EQ(Buffer.writePosition(), 10u); // lowered to the new size
   EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer.data()), 10), "1234567890");

   // Resizing to 0 gives the storage back, and the read cursor at 4 has to come down with it to
   // stay inside the buffer.
   Buffer.setReadPosition(4);
   Buffer.resize(0);
   EXPECT_EQ(Buffer.data(), nullptr);
   EXPECT_EQ(Buffer.capacity(), 0u);
   EXPECT_EQ(Buffer.readPosition(), 0u);
}

TEST(COLsimpleBuffer, ReadCopiesWhatIsLeft)
{
   COLsimpleBuffer Buffer;
   Buffer.write("abc", 3);
   Buffer.resize(Buffer.size()); // capacity 6 stays
   // Zeroed so that the three bytes read, which bring no terminator, still compare as C text.
   char Out[8] = {};
   EXPECT_EQ(Buffer.read(Out, 8), 3u);
   EXPECT_STREQ(Out, "abc");
   EXPECT_TRUE(Buffer.atEnd());
   EXPECT_EQ(Buffer.read(Out, 8), 0u);
   // A cursor past the end is accepted; the read then finds nothing left instead of computing a
   // negative remainder.
   Buffer.setReadPosition(100);
   EXPECT_EQ(Buffer.read(Out, 8), 0u);
   Buffer.setReadPosition(1);
   EXPECT_FALSE(Buffer.atEnd());
   EXPECT_EQ(Buffer.read(Out, 1), 1u);
   EXPECT_EQ(Out[0], 'b');
   EXPECT_EQ(Buffer.readPosition(), 2u);
}

TEST(COLsimpleBuffer, CopyAssignmentAndEquality)
{
   COLsimpleBuffer Buffer;
   Buffer.write("hello", 5);
   COLsimpleBuffer Copy(Buffer);
   EXPECT_EQ(Copy.size(), 5u);
   // A copy takes the bytes but not the cursor, so a first write to it would overwrite from the
   // front.
   EXPECT_EQ(Copy.writePosition(), 0u);
   EXPECT_TRUE(Copy == Buffer);
   *Copy[0] = 'j';
   EXPECT_FALSE(Copy == Buffer);
   // Indexing a const buffer yields the byte itself, while the non-const form above yields a
   // pointer to it.
   EXPECT_EQ(static_cast<const COLsimpleBuffer&>(Copy)[0], 'j');

   COLsimpleBuffer Assigned;
   Assigned = Buffer;
   EXPECT_TRUE(Assigned == Buffer);
   Assigned = "text";
   // Assigning C text stores its terminator too: 4 + 1 = 5 bytes.
   EXPECT_EQ(Assigned.size(), 5u);
   EXPECT_STREQ(reinterpret_cast<const char*>(Assigned.data()), "text");
   // The source lies in the storage being replaced, so its bytes have to be copied before that
   // storage is lost or overwritten.
   Assigned = reinterpret_cast<const char*>(Assigned.data()) + 1; // a text inside itself
   EXPECT_STREQ(reinterpret_cast<const char*>(Assigned.data()), "ext");

   COLsimpleBuffer Empty, AlsoEmpty;
   EXPECT_TRUE(Empty == AlsoEmpty);
}

TEST(COLsimpleBuffer, IndexPastSizeFailsPrecondition)
{
   COLsimpleBuffer Buffer(2);
   try
   {
      // The valid indexes are 0 and 1; an index equal to the size is the first one refused.
      Buffer[2];
      FAIL() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ(Error.description().c_str(), "Failed precondition: PositionIndex < size()");
      EXPECT_STREQ(Error.file().c_str(), "COLsimpleBuffer");
   }
}

TEST(COLsimpleBuffer, PumpingDeliversChunksAndRewinds)
{
   struct Case
   {
      unsigned Size;
      unsigned SourceLength;
      std::vector<unsigned> Chunks;
   };
   // A source length of 0 means the whole buffer; any other value is an upper limit, so 100 cuts
   // 2500 bytes down to 100 but leaves 50 bytes at 50. An empty buffer delivers no chunk at all.
   const std::vector<Case> Cases = {
       {2500, 0, {1024, 1024, 452}}, {2048, 0, {1024, 1024}}, // the chunk that reaches the end sets
                                                              // the flag
       {2500, 100, {100}},           {50, 100, {50}},         {0, 0, {}},
   };
   for (const Case& C : Cases)
   {
      std::string Text = pattern(C.Size);
      COLsimpleBuffer Buffer;
      Buffer.write(Text.data(), C.Size);
      Buffer.setSourceLength(C.SourceLength);
      ChunkRecorder Sink;
      Buffer.setNext(&Sink);
      Buffer.pumpAll(1024);
      EXPECT_EQ(Sink.Chunks, C.Chunks) << "size " << C.Size;
      EXPECT_EQ(Sink.Bytes, Text.substr(0, C.SourceLength ? C.SourceLength : C.Size));
      // finish rewound the source position: a second pump delivers the same bytes again.
      Buffer.pumpAll(1024);
      EXPECT_EQ(Sink.Chunks.size(), 2 * C.Chunks.size());
   }
}

TEST(COLsimpleBuffer, CursorsAreIndependent)
{
   COLsimpleBuffer Buffer;
   Buffer.write("abcdef", 6);
   // Only the source cursor moves here. The chunk carries the two bytes from offset 4 on, while
   // the read cursor stays at 0 and the write cursor at 6.
   Buffer.setSourcePosition(4);
   ChunkRecorder Sink;
   Buffer.setNext(&Sink);
   Buffer.writeChunk(1024);
   EXPECT_EQ(Sink.Bytes, "ef");
   EXPECT_TRUE(Buffer.isEnd());
   EXPECT_EQ(Buffer.readPosition(), 0u);
   EXPECT_EQ(Buffer.writePosition(), 6u);
   // Rewinding moves the cursor and keeps the contents, so the next byte replaces the first one
   // and the size stays 6.
   Buffer.rewindWrite();
   Buffer.write("X", 1);
   EXPECT_EQ(Buffer.size(), 6u);
   EXPECT_EQ(Buffer.data()[0], 'X');
}

TEST(COLstringToWide, ConvertsUnderTheCurrentLocale)
{
   COLsimpleBuffer Out;
   EXPECT_EQ(COLstringToWide(nullptr, Out), 0u);
   EXPECT_EQ(COLstringToWide("ab", Out), 2u);
   // Two characters and a terminator take 3 * 4 = 12 bytes with a four-byte wchar_t. The returned
   // count leaves the terminator out.
   ASSERT_EQ(Out.size(), 12u);
   const wchar_t* Wide = reinterpret_cast<const wchar_t*>(Out.data());
   EXPECT_EQ(Wide[0], L'a');
   EXPECT_EQ(Wide[1], L'b');
   EXPECT_EQ(Wide[2], L'\0');

   const char* Saved = setlocale(LC_CTYPE, nullptr);
   // A later setlocale call may overwrite the text behind the returned pointer, so the name is
   // copied before the locale changes.
   std::string Previous = Saved ? Saved : "C";
   ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
   // Five bytes make three characters, as each accented letter takes two bytes in UTF-8.
   EXPECT_EQ(COLstringToWide("\xC3\xA9t\xC3\xA9", Out), 3u);
   EXPECT_EQ(reinterpret_cast<const wchar_t*>(Out.data())[0], L'\u00E9');
   try
   {
      // The byte 0xFF never occurs in valid UTF-8, so the conversion has to fail.
      COLstringToWide("bad \xFF", Out);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ(Error.description().c_str(),
                   "Unable to convert multibyte string to wide character, locale may be "
                   "incorrect: bad \xFF");
      EXPECT_EQ(Error.code(), 0x80000500u);
      EXPECT_STREQ(Error.file().c_str(), "COLstring");
   }
   // The locale belongs to the whole process, so it is put back for the tests that follow.
   setlocale(LC_CTYPE, Previous.c_str());
}

TEST(COLsimpleBuffer, WritingItsOwnBytesWhileGrowing)
{
   // The bytes come from the buffer itself, which the growth reallocates.
   COLsimpleBuffer Buffer;
   // The capacity of 6 from this write cannot hold the final 10 bytes, so the storage has to grow
   // while an argument points into it. The last write adds "bcab", the four bytes from offset 1 of
   // "abcabc".
   Buffer.write("abc", 3);
   Buffer.write(Buffer.data(), Buffer.size());
   Buffer.write(Buffer.data() + 1, 4);
   ASSERT_EQ(Buffer.size(), 10u);
   EXPECT_EQ(std::string(reinterpret_cast<const char*>(Buffer.data()), 10), "abcabcbcab");
}
