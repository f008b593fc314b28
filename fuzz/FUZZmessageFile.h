// The message-file readers over one input: the first byte picks the reader (a format number,
// or recognition from the file's bytes), the rest is the file. Every reader must advance on
// each message and end; an error is a clean COLerror.
#pragma once

#include "FUZZsupport.h"

#include "../src/COL/COLauto.h"
#include "../src/COL/COLerror.h"
#include "../src/MLG/MLGfactory.h"

inline void FUZZreadMessageFile(const uint8_t* Data, size_t Size, const unsigned* Formats,
                                unsigned CountOfFormat)
{
   static FUZZscratchFile Scratch;
   if (Size == 0)
      return;
   const unsigned Choice = Data[0] % (CountOfFormat + 1);
   const std::string& Path = Scratch.write(Data + 1, Size - 1);
   try
   {
      COLauto<MLGreader> pReader(Choice < CountOfFormat
                                     ? MLGfactoryCreateReader(Formats[Choice])
                                     : MLGfactoryCreateReaderForFile(Path.c_str()));
      if (pReader.get() == nullptr)
         return;
      if (Choice < CountOfFormat)
         pReader->open(Path.c_str());
      FUZZ_CHECK(pReader->size() == Size - 1, "the reader sees another size than the file's");
      COLstring Message;
      // Each message takes at least one byte of the file, so more rounds mean no progress.
      for (size_t Round = 0; pReader->hasMore(); ++Round)
      {
         FUZZ_CHECK(Round <= Size, "the reader does not advance");
         const uint64_t Before = pReader->position();
         pReader->readMessage(Message);
         FUZZ_CHECK(pReader->position() <= Size - 1, "the reader moved past the file's end");
         FUZZ_CHECK(pReader->position() > Before || !pReader->hasMore() || Message.size() > 0,
                    "a read neither advanced nor gave a message");
      }
   }
   catch (const COLerror&)
   {
   }
}
