// Definition files from memory: a load ends in a definition or a clean COLerror, and a failed
// load leaves the engine's definition as it was. Whatever loads saves as XML that loads again
// and saves the same text.
#pragma once

#include "FUZZsupport.h"

#include "../src/ANT/ANTload.h"
#include "../src/ANT/VXMvmdFile.h"
#include "../src/COL/COLerror.h"
#include "../src/COL/COLsinkString.h"
#include "../src/VXM/VXMengineInternal.h"

// The engine's definition as an XML file; a failure breaks the property.
inline COLstring FUZZsaveXml(VXMengineInternal& Engine, const char* What)
{
   COLstring Text;
   try
   {
      COLsinkString Sink(Text);
      ANTsaveEngine(Sink, Engine);
   }
   catch (const COLerror& Error)
   {
      std::fprintf(stderr, "%s: %s\n", What, Error.description().c_str());
      FUZZ_CHECK(false, "a loaded definition saves as XML");
   }
   return Text;
}

inline void FUZZloadDefinition(const uint8_t* Data, size_t Size)
{
   if (Size > 0xFFFFFFFFu)
      return;
   static VXMengineInternal* pEngine = new VXMengineInternal;
   static VXMengineInternal* pAgain = new VXMengineInternal;
   try
   {
      VXMvmdFileLoadFromMemory(*pEngine, Data, static_cast<uint32_t>(Size));
   }
   catch (const COLerror&)
   {
      return;
   }
   const COLstring Saved = FUZZsaveXml(*pEngine, "saving the loaded definition");
   try
   {
      VXMvmdFileLoadFromMemory(*pAgain, Saved.c_str(), static_cast<uint32_t>(Saved.size()));
   }
   catch (const COLerror& Error)
   {
      std::fprintf(stderr, "loading the saved XML: %s\n", Error.description().c_str());
      FUZZ_CHECK(false, "the saved XML of a loaded definition loads again");
   }
   FUZZ_CHECK(FUZZsaveXml(*pAgain, "saving the reloaded definition") == Saved,
              "the saved XML of a loaded definition saves the same again");
}
