// Definition files from memory: a load ends in a definition or a clean COLerror, and a failed
// load leaves the engine's definition as it was.
#pragma once

#include "FUZZsupport.h"

#include "../src/ANT/VXMvmdFile.h"
#include "../src/COL/COLerror.h"
#include "../src/VXM/VXMengineInternal.h"

inline void FUZZloadDefinition(const uint8_t* Data, size_t Size)
{
   if (Size > 0xFFFFFFFFu)
      return;
   static VXMengineInternal* pEngine = new VXMengineInternal;
   try
   {
      VXMvmdFileLoadFromMemory(*pEngine, Data, static_cast<uint32_t>(Size));
   }
   catch (const COLerror&)
   {
   }
}
