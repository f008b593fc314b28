// Helpers shared by the store's tests: error texts, byte round trips through sinks.
#pragma once

#include "COLerror.h"
#include "COLsink.h"
#include "COLsinkReading.h"
#include "COLsource.h"
#include "TREinstanceVector.h"
#include "TREvariant.h"

#include <algorithm>
#include <string>

// An empty result means that Call threw no COLerror, which is why tests compare with "" for
// success. An exception of another type passes through to the test framework.
template <class F> std::string errorText(F Call)
{
   try
   {
      Call();
   }
   catch (const COLerror& Error)
   {
      return Error.description().c_str();
   }
   return std::string();
}

class TREtestStringSink : public COLsink
{
public:
   unsigned write(const void* Data, unsigned Size) override
   {
      // Appending by Size keeps zero bytes, which binary streams are full of.
      Bytes.append(static_cast<const char*>(Data), Size);
      return Size;
   }
   std::string Bytes;
};

// A source that hands out a byte string in chunks of at most ChunkSize bytes.
class TREtestSource : public COLsource
{
public:
   explicit TREtestSource(std::string Data, unsigned ChunkSize = 1024)
       : Data(std::move(Data)), ChunkSize(ChunkSize)
   {
   }
   void writeChunk(unsigned MaxSize) override
   {
      // The least of the caller's limit, the chunk size and what is left: 5 bytes with a ChunkSize
      // of 2 go out as 2, 2 and 1.
      size_t Count = std::min<size_t>({size_t(MaxSize), size_t(ChunkSize), Data.size() - Position});
      if (Count != 0)
         next()->write(Data.data() + Position, unsigned(Count));
      Position += Count;
      // The end is set in the same call that hands out the last byte. An empty string ends on the
      // first call without a write.
      if (Position >= Data.size())
         setEnd(true);
   }
   void finish() override {}

private:
   std::string Data;
   unsigned ChunkSize;
   size_t Position = 0;
};

inline std::string writeBytes(const TREvariant& Value)
{
   TREtestStringSink Sink;
   Value.writeBinary(Sink);
   return Sink.Bytes;
}

inline void readBytes(TREvariant& Value, const std::string& Bytes, TREvariantTypeEnum::EBaseType Type)
{
   TREtestSource Source(Bytes);
   COLsinkReading Reader;
   // The two are linked both ways before the read: Reader asks Source for more, and Source pushes
   // its chunks into Reader.
   Reader.setSource(&Source);
   Source.setNext(&Reader);
   Value.readBinary(Reader, Type);
}
