#include "VXTvmdFileTreBinary.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "COLsink.h"
#include "COLsource.h"
#include "LEGerror.h"
#include "TREnamespace.h"
#include "TRErootInstance.h"
#include "TREsinkBinary.h"
#include "TREsourceBinary.h"
#include "STMZIPfilterCompress.h"
#include "VXTengineInternal.h"
#include "VXTfilterBuffer.h"
#include "VXTvmdFileTreBinaryHeaderFilter.h"
#include "VXTvmdFileTreBinaryHeaderSource.h"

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

[[noreturn]] void fail(const std::string& Text)
{
   throw COLerror(COLstring(Text.c_str()), ErrorCode);
}

// A file that cannot be opened or read has the code of every file failure a host sees.
[[noreturn]] void failFile(const std::string& Text)
{
   throw COLerror(COLstring(Text.c_str()), 0x80000201);
}

[[noreturn]] void bzipError(int Line)
{
   throw COLerror("bzip error", Line, "VXTvmdFileTreBinary", ErrorCode);
}

// An error of the stream reader as a definition-file error: its own text unless that is a
// contract's, and its own offset in the stream when it names one, else Position.
[[noreturn]] void invalidStream(const COLerror& Error, uint64_t Position)
{
   LEGerror Keyed = dynamic_cast<const LEGerror*>(&Error) != nullptr
                        ? LEGerror(*static_cast<const LEGerror*>(&Error), VXT_DEFINITION_FILE_ERROR)
                        : LEGerror(Error, VXT_DEFINITION_FILE_ERROR);
   if (!Keyed.hasParameter("Offset"))
      Keyed.setParameter("Offset", COLstring(std::to_string(Position).c_str()));
   const std::string Offset = Keyed.parameter("Offset").c_str();
   const std::string Text = Error.description().c_str();
   if (COLisContractError(Error))
      Keyed.setDescription(COLstring(("Corrupt binary stream: the record at offset " + Offset +
                                      " does not fit the types the stream declares")
                                         .c_str()));
   else if (Text.compare(0, 7, "Corrupt") != 0)
      Keyed.setDescription(
          COLstring(("Corrupt binary stream: " + Text + " at offset " + Offset).c_str()));
   throw Keyed;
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

// Decompresses the one bzip2 stream of the body; it must end exactly at the end of the file.
// Body is the file's offset of Data, for the errors' offsets.
std::string decompress(const char* Data, size_t Size, size_t Body)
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
         VXTvmdFileTreBinaryInvalid("Corrupt TREBIN file: the body is not a valid bzip2 stream (bzip2 error " +
                                        std::to_string(Result) + ")",
                                    Body + Offset);
      Out.append(Buffer, sizeof Buffer - Stream.avail_out);
      if (Out.size() > TREsinkBinary::MaxStreamSize)
         VXTvmdFileTreBinaryInvalid("TREBIN file too large: its body expands past " +
                                        std::to_string(TREsinkBinary::MaxStreamSize) + " bytes",
                                    Body + Offset);
      if (Result == BZ_STREAM_END)
         break;
      if (Offset == Size && Stream.avail_out != 0)
         VXTvmdFileTreBinaryInvalid("Truncated TREBIN file: the compressed body ends before its end",
                                    Body + Offset);
   }
   if (Offset != Size)
      VXTvmdFileTreBinaryInvalid("Corrupt TREBIN file: " + std::to_string(Size - Offset) +
                                     " bytes follow the end of the compressed body",
                                 Body + Offset);
   return Out;
}

std::string readWholeFile(const COLstring& FileName)
{
   std::unique_ptr<FILE, int (*)(FILE*)> File(std::fopen(FileName.c_str(), "rb"), &std::fclose);
   if (!File)
      failFile(std::string("Cannot open TREBIN file '") + FileName.c_str() + "': " +
               std::strerror(errno));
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
      failFile(std::string("Cannot read TREBIN file '") + FileName.c_str() + "'");
   return Bytes;
}
} // namespace

void VXTvmdFileTreBinaryInvalid(const std::string& Text, uint64_t Offset)
{
   LEGerror Error(COLstring(Text.c_str()), VXT_DEFINITION_FILE_ERROR);
   Error.setParameter("Offset", COLstring(std::to_string(Offset).c_str()));
   throw Error;
}

void VXTvmdFileTreBinaryLoadBytes(VXTengineInternal& Engine, const std::string& Bytes,
                                  bool Utf8Strings)
{
   std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
   // The header filter checks and strips the header; the body is decompressed whole before the
   // stream reader starts, so that a truncated file ends in an error instead of a reader that
   // waits for bytes the file cannot deliver.
   StringSink Body;
   {
      VXTvmdFileTreBinaryHeaderFilter Header(&Body);
      if (Bytes.empty())
         Header.write(Bytes.data(), 0); // the first chunk of an empty file is empty
      StringSource File(Bytes);
      File.setNext(&Header);
      File.pumpAll(1024);
      if (!Header.headerComplete() || Header.countOfBodyBytes() == 0)
         VXTvmdFileTreBinaryInvalid("Truncated TREBIN file: the header of " +
                                        std::to_string(Header.headerLength()) +
                                        " bytes leaves no body in " + std::to_string(Bytes.size()) +
                                        " bytes",
                                    Bytes.size());
   }
   const std::string Stream =
       decompress(Body.Data.data(), Body.Data.size(), Bytes.size() - Body.Data.size());
   {
      // The stream reader's errors carry the place in the stream where reading stopped.
      StringSource Source(Stream);
      TREsinkBinary Reader(&Engine.rootInstance());
      Reader.setUtf8Strings(Utf8Strings);
      Source.setNext(&Reader);
      try
      {
         Source.pumpAll(1024);
      }
      catch (const COLerror& Error)
      {
         invalidStream(Error, Reader.countOfBytesRead());
      }
   }
   Engine.afterLoad();
}

void VXTvmdFileTreBinaryLoad(VXTengineInternal& Engine, const COLstring& FileName)
{
   VXTvmdFileTreBinaryLoadBytes(Engine, readWholeFile(FileName));
}

std::string VXTvmdFileTreBinaryBytes(VXTengineInternal& Engine)
{
   // The header goes straight to the output; the stream is collected into blocks of 32 KiB and
   // compressed behind it. The pump's flush finishes the bzip2 stream.
   StringSink Out;
   {
      STMZIPfilterCompress Compress(&Out);
      VXTfilterBuffer Blocks(32768, &Compress);
      VXTvmdFileTreBinaryHeaderSource Source(Engine.rootInstance(), &Out, &Blocks);
      Source.pumpAll(1024);
   }
   return Out.Data;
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
