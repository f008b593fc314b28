/*
 * Checks the bzip2 compressing and decompressing filters, which take bytes through write and pass
 * their results on to a sink. RecordingSink sits at the end of the chain and keeps the bytes, the
 * size of each write and the number of flushes. The helpers build a new filter for each call, so a
 * round trip comes down to comparing two strings. A compressor needs flush to end its stream and
 * takes no input afterwards, while a decompressor hands on its output during write.
 */
#include "STMZIPfilterCompress.h"
#include "STMZIPfilterDecompress.h"

#include "../COL/COLerror.h"
#include "../COL/COLsink.h"

#include <gtest/gtest.h>

#include <bzlib.h>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Records every write and counts flushes.
class RecordingSink : public COLsink
{
public:
   unsigned write(const void* Data, unsigned Size) override
   {
      // Takes the whole block and reports its full size, so a filter never meets a short write
      // here.
      Bytes.append(static_cast<const char*>(Data), Size);
      Writes.push_back(Size);
      return Size;
   }
   void flush() override { ++Flushes; }

   std::string Bytes;
   std::vector<unsigned> Writes;
   int Flushes = 0;
};

// Bytes that compress badly, so that the output is larger than one buffer.
std::string noise(size_t Size)
{
   std::string Text(Size, '\0');
   uint32_t State = 12345;
   for (char& c : Text)
   {
      // Unsigned arithmetic wraps at 32 bits, and the start value is fixed, so each run gives the
      // same bytes.
      State = State * 1103515245u + 12345u;
      // The top byte is used because the low bits of such a generator repeat after a short cycle.
      c = static_cast<char>(State >> 24);
   }
   return Text;
}

std::string compressed(const std::string& Plain)
{
   RecordingSink Out;
   // The filter is given the sink's address, so the sink is declared first and outlives it.
   STMZIPfilterCompress Compress(&Out);
   Compress.write(Plain.data(), static_cast<unsigned>(Plain.size()));
   // Ends the bzip2 stream; short input would otherwise stay inside the compressor.
   Compress.flush();
   return Out.Bytes;
}

std::string decompressedInPieces(const std::string& Packed, size_t Piece)
{
   RecordingSink Out;
   STMZIPfilterDecompress Decompress(&Out);
   for (size_t i = 0; i < Packed.size(); i += Piece)
   {
      // The last piece may be shorter: 2,500 bytes in pieces of 1,000 go in as 1,000, 1,000 and
      // 500. Piece must not be zero, or the loop would not advance.
      size_t n = std::min(Piece, Packed.size() - i);
      EXPECT_EQ(Decompress.write(Packed.data() + i, static_cast<unsigned>(n)), n);
   }
   Decompress.flush();
   EXPECT_EQ(Out.Flushes, 1);
   return Out.Bytes;
}

void expectBzipError(const std::function<void()>& Action)
{
   try
   {
      Action();
      // Reached only if the action did not throw; it records the failure and returns.
      FAIL() << "expected a bzip error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(Error.description(), "bzip error");
      EXPECT_EQ(Error.code(), 0x80000100u);
   }
}
} // namespace

TEST(STMZIPfilter, OneByteComesOutOnlyAtFlush)
{
   RecordingSink Out;
   STMZIPfilterCompress Compress(&Out);
   EXPECT_EQ(Compress.write("", 0), 0u);
   EXPECT_EQ(Compress.write("x", 1), 1u);
   EXPECT_TRUE(Out.Bytes.empty());
   Compress.flush();
   EXPECT_EQ(Out.Flushes, 1);
   ASSERT_GE(Out.Bytes.size(), 4u);
   // A bzip2 stream starts with "BZh" and a digit for the block size, here 9 for 900,000 bytes.
   EXPECT_EQ(Out.Bytes.substr(0, 4), "BZh9");
   EXPECT_EQ(decompressedInPieces(Out.Bytes, Out.Bytes.size()), "x");
}

TEST(STMZIPfilter, RoundTripsAcrossChunkBoundaries)
{
   // Larger than one 900,000-byte block and than many 32,768-byte output buffers.
   std::string Plain = noise(1000000) + std::string(200000, 'a');
   std::string Packed = compressed(Plain);
   EXPECT_EQ(decompressedInPieces(Packed, Packed.size()), Plain);
   // The pieces are the whole stream, then less than an output buffer, then exactly the size of
   // one, so stream and buffer boundaries fall together in different ways.
   EXPECT_EQ(decompressedInPieces(Packed, 1000), Plain);
   EXPECT_EQ(decompressedInPieces(Packed, 32768), Plain);
}

TEST(STMZIPfilter, ByteByByteInputGivesTheSameOutput)
{
   std::string Plain = noise(5000) + "tail";
   std::string Packed = compressed(Plain);
   // With one byte per write, the decompressor has to keep its state between calls even inside the
   // header.
   EXPECT_EQ(decompressedInPieces(Packed, 1), Plain);
}

TEST(STMZIPfilter, OutputIsForwardedInBoundedPasses)
{
   // Highly compressible input: a small compressed stream expands to far more than one buffer
   // in a single write, all of which must come out during that write.
   std::string Plain(300000, 'z');
   std::string Packed = compressed(Plain);
   RecordingSink Out;
   STMZIPfilterDecompress Decompress(&Out);
   Decompress.write(Packed.data(), static_cast<unsigned>(Packed.size()));
   EXPECT_EQ(Out.Bytes, Plain);
   // 300,000 bytes in writes of at most 32,768 need at least ten of them.
   EXPECT_GT(Out.Writes.size(), 1u);
   for (unsigned Size : Out.Writes)
      EXPECT_LE(Size, 32768u);
}

TEST(STMZIPfilter, CompressedOutputMatchesTheLibrary)
{
   std::string Plain = noise(70000);
   std::string Packed = compressed(Plain);
   std::vector<char> Expected(Plain.size() * 2 + 1000);
   unsigned ExpectedSize = static_cast<unsigned>(Expected.size());
   // ExpectedSize goes in as the room in the buffer and comes back as the length used. Block size
   // 9 must match the filter's for the bytes to be equal.
   ASSERT_EQ(BZ2_bzBuffToBuffCompress(Expected.data(), &ExpectedSize,
                                      const_cast<char*>(Plain.data()),
                                      static_cast<unsigned>(Plain.size()), 9, 0, 0),
             BZ_OK);
   EXPECT_EQ(Packed, std::string(Expected.data(), ExpectedSize));
}

TEST(STMZIPfilter, CorruptAndTrailingInputIsAnError)
{
   RecordingSink Out;
   STMZIPfilterDecompress NotBzip(&Out);
   // 22 is the length of the text without its terminating zero.
   expectBzipError([&] { NotBzip.write("this is not bzip2 data", 22); });

   std::string Packed = compressed(noise(3000));
   std::string Damaged = Packed;
   // The middle of the stream is block data, so the header is still valid and the error has to
   // come from decoding or from a checksum.
   Damaged[Damaged.size() / 2] ^= 0x55;
   RecordingSink DamagedOut;
   STMZIPfilterDecompress Decompress(&DamagedOut);
   expectBzipError([&]
                   { Decompress.write(Damaged.data(), static_cast<unsigned>(Damaged.size())); });

   RecordingSink TrailingOut;
   STMZIPfilterDecompress Trailing(&TrailingOut);
   std::string WithTrailer = Packed + "junk";
   expectBzipError(
       [&] { Trailing.write(WithTrailer.data(), static_cast<unsigned>(WithTrailer.size())); });

   // Here the stream ends cleanly in one write and the extra byte comes in the next, whereas above
   // both came together.
   RecordingSink LaterOut;
   STMZIPfilterDecompress Later(&LaterOut);
   Later.write(Packed.data(), static_cast<unsigned>(Packed.size()));
   expectBzipError([&] { Later.write("j", 1); });
}

TEST(STMZIPfilter, FinishedCompressorRefusesMoreInput)
{
   RecordingSink Out;
   STMZIPfilterCompress Compress(&Out);
   Compress.write("abc", 3);
   Compress.flush();
   expectBzipError([&] { Compress.write("d", 1); });
}

TEST(STMZIPfilter, DestroyingAnUnflushedCompressorIsSafe)
{
   RecordingSink Out;
   {
      STMZIPfilterCompress Compress(&Out);
      Compress.write("abc", 3);
   }
   // The three bytes were still held by the compressor, and its destructor must drop them without
   // writing to the sink.
   EXPECT_TRUE(Out.Bytes.empty());
   // A flush without any write forwards nothing but the flush itself.
   STMZIPfilterCompress Idle(&Out);
   Idle.flush();
   EXPECT_TRUE(Out.Bytes.empty());
   EXPECT_EQ(Out.Flushes, 1);
}
