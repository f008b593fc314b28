#include "VXTvmdFileTreBinary.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "COLsink.h"
#include "COLsource.h"
#include "TREnamespace.h"
#include "TRErootInstance.h"
#include "TREsinkBinary.h"
#include "TREsourceBinary.h"
#include "VXTengineInternal.h"

#include <bzlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace
{
const uint32_t ErrorCode = 0x80000100;
const char* const VersionText = "6.2.0";

[[noreturn]] void fail(const std::string& Text)
{
   throw COLerror(COLstring(Text.c_str()), ErrorCode);
}

[[noreturn]] void bzipError(int Line)
{
   throw COLerror("bzip error", Line, "VXTvmdFileTreBinary", ErrorCode);
}

// Hands a byte string to the next sink in chunks; the end is flagged with the last chunk.
class StringSource : public COLsource
{
public:
   explicit StringSource(const std::string& Data) : Data(Data) {}
   void writeChunk(unsigned MaxSize) override
   {
      const size_t Count = std::min<size_t>(MaxSize, Data.size() - Position);
      if (Count != 0)
         next()->write(Data.data() + Position, unsigned(Count));
      Position += Count;
      if (Position >= Data.size())
         setEnd(true);
   }
   void finish() override {}

private:
   const std::string& Data;
   size_t Position = 0;
};

class StringSink : public COLsink
{
public:
   unsigned write(const void* Bytes, unsigned Count) override
   {
      Data.append(static_cast<const char*>(Bytes), Count);
      return Count;
   }
   std::string Data;
};

uint32_t readLittle32(const unsigned char* p)
{
   return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The offset of the body; checks the header.
size_t bodyOffset(const std::string& Bytes)
{
   const size_t SizeOfBuffer = Bytes.size();
   COL_PRE(SizeOfBuffer > 8);
   const unsigned char* p = reinterpret_cast<const unsigned char*>(Bytes.data());
   const uint32_t FileId = readLittle32(p);
   COL_PRE(FileId == VXT_BINARY_TRE_ID);
   const size_t HeaderLength = size_t(p[4]) | size_t(p[5]) << 8;
   if (HeaderLength < 6)
      fail("Corrupt TREBIN file: header length " + std::to_string(HeaderLength) +
           " is shorter than the 6 bytes of file id and length");
   if (HeaderLength >= SizeOfBuffer)
      fail("Truncated TREBIN file: the header of " + std::to_string(HeaderLength) + " bytes leaves no body in " +
           std::to_string(SizeOfBuffer) + " bytes");
   return HeaderLength;
}

// Decompresses the one bzip2 stream of the body; it must end exactly at the end of the file.
std::string decompress(const char* Data, size_t Size)
{
   bz_stream Stream;
   std::memset(&Stream, 0, sizeof Stream);
   if (BZ2_bzDecompressInit(&Stream, 0, 0) != BZ_OK)
      bzipError(__LINE__);
   std::unique_ptr<bz_stream, void (*)(bz_stream*)> Guard(&Stream, [](bz_stream* p) { BZ2_bzDecompressEnd(p); });
   std::string Out;
   char Buffer[32768];
   size_t Offset = 0;
   for (;;)
   {
      const size_t Take = std::min<size_t>(Size - Offset, 1u << 30);
      Stream.next_in = const_cast<char*>(Data + Offset);
      Stream.avail_in = unsigned(Take);
      Stream.next_out = Buffer;
      Stream.avail_out = sizeof Buffer;
      const int Result = BZ2_bzDecompress(&Stream);
      Offset += Take - Stream.avail_in;
      if (Result < 0)
         bzipError(__LINE__);
      Out.append(Buffer, sizeof Buffer - Stream.avail_out);
      if (Out.size() > TREsinkBinary::MaxStreamSize)
         fail("TREBIN file too large: its body expands past " + std::to_string(TREsinkBinary::MaxStreamSize) +
              " bytes");
      if (Result == BZ_STREAM_END)
         break;
      if (Offset == Size && Stream.avail_out != 0)
         fail("Truncated TREBIN file: the compressed body ends before its end");
   }
   if (Offset != Size)
      bzipError(__LINE__); // bytes after the end of the compressed stream
   return Out;
}

std::string readWholeFile(const COLstring& FileName)
{
   std::unique_ptr<FILE, int (*)(FILE*)> File(std::fopen(FileName.c_str(), "rb"), &std::fclose);
   if (!File)
      fail(std::string("Cannot open TREBIN file '") + FileName.c_str() + "': " + std::strerror(errno));
   std::string Bytes;
   char Block[65536];
   for (;;)
   {
      const size_t Count = std::fread(Block, 1, sizeof Block, File.get());
      Bytes.append(Block, Count);
      if (Bytes.size() > 0xFFFFFFFFull)
         fail(std::string("TREBIN file '") + FileName.c_str() + "' is larger than 4 GiB");
      if (Count < sizeof Block)
         break;
   }
   if (std::ferror(File.get()))
      fail(std::string("Cannot read TREBIN file '") + FileName.c_str() + "'");
   return Bytes;
}
} // namespace

void VXTvmdFileTreBinaryLoadBytes(VXTengineInternal& Engine, const std::string& Bytes)
{
   std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
   const size_t Offset = bodyOffset(Bytes);
   const std::string Stream = decompress(Bytes.data() + Offset, Bytes.size() - Offset);
   try
   {
      StringSource Source(Stream);
      TREsinkBinary Reader(&Engine.rootInstance());
      Source.setNext(&Reader);
      Source.pumpAll(1024);
   }
   catch (const COLerror& Error)
   {
      throw COLerror(COLstring("Corrupt TREBIN body: ") + Error.description(), Error.code());
   }
   Engine.afterLoad();
}

void VXTvmdFileTreBinaryLoad(VXTengineInternal& Engine, const COLstring& FileName)
{
   VXTvmdFileTreBinaryLoadBytes(Engine, readWholeFile(FileName));
}

std::string VXTvmdFileTreBinaryBytes(VXTengineInternal& Engine)
{
   StringSink Body;
   {
      TREsourceBinary Source(Engine.rootInstance(), &Body);
      Source.pumpAll(1024);
   }
   std::string Out;
   const size_t TextLength = std::strlen(VersionText);
   const uint16_t HeaderLength = uint16_t(TextLength + 7);
   const unsigned char Prefix[6] = {0x54, 0x52, 0x45, 0xFF, uint8_t(HeaderLength & 0xFF), uint8_t(HeaderLength >> 8)};
   Out.append(reinterpret_cast<const char*>(Prefix), 6);
   Out.append(VersionText, TextLength);
   Out.push_back('\0');

   bz_stream Stream;
   std::memset(&Stream, 0, sizeof Stream);
   if (BZ2_bzCompressInit(&Stream, 9, 0, 0) != BZ_OK)
      bzipError(__LINE__);
   std::unique_ptr<bz_stream, void (*)(bz_stream*)> Guard(&Stream, [](bz_stream* p) { BZ2_bzCompressEnd(p); });
   Stream.next_in = Body.Data.data();
   Stream.avail_in = unsigned(Body.Data.size());
   char Buffer[32768];
   for (;;)
   {
      Stream.next_out = Buffer;
      Stream.avail_out = sizeof Buffer;
      const int Result = BZ2_bzCompress(&Stream, BZ_FINISH);
      if (Result < 0)
         bzipError(__LINE__);
      Out.append(Buffer, sizeof Buffer - Stream.avail_out);
      if (Result == BZ_STREAM_END)
         break;
   }
   return Out;
}

void VXTvmdFileTreBinarySave(VXTengineInternal& Engine, const COLstring& FileName)
{
   const std::string Bytes = VXTvmdFileTreBinaryBytes(Engine);
   const std::string Target = FileName.c_str();
   const std::string Temporary = Target + ".tmp";
   {
      std::unique_ptr<FILE, int (*)(FILE*)> File(std::fopen(Temporary.c_str(), "wb"), &std::fclose);
      if (!File)
         fail("Cannot create TREBIN file '" + Temporary + "': " + std::strerror(errno));
      const bool Written = std::fwrite(Bytes.data(), 1, Bytes.size(), File.get()) == Bytes.size();
      const bool Closed = std::fclose(File.release()) == 0;
      if (!Written || !Closed)
      {
         std::remove(Temporary.c_str());
         fail("Cannot write TREBIN file '" + Temporary + "'");
      }
   }
   if (std::rename(Temporary.c_str(), Target.c_str()) != 0)
   {
      const int Error = errno;
      std::remove(Temporary.c_str());
      fail("Cannot rename '" + Temporary + "' to '" + Target + "': " + std::strerror(Error));
   }
   Engine.root().clearModified();
}
