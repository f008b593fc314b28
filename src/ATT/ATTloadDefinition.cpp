/*
 * Recognises an ARC definition by its leading bytes, and loads one from a path or a memory block
 * through a temporary archive object that is filled first and then copied into the engine.
 */
#include "ATTloadDefinition.h"

#include "ATTcopyEngine.h"

#include "../COL/COLstring.h"
#include "../VXAR/VXARengineInternal.h"

bool ATTisArcFile(const void* FirstBytes, size_t Size)
{
   if (!FirstBytes || Size < 4)
      return false;
   const unsigned char* p = static_cast<const unsigned char*>(FirstBytes);
   // Built byte by byte, so host byte order and alignment do not matter: 60 34 46 84 gives
   // 0x84463460.
   const uint32_t Word = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
   return Word == ATTarcFileSignature;
}

void ATTloadDefinition(const COLstring& Path, VXMengineInternal& Engine)
{
   COLref<VXARengineInternal> Archive(new VXARengineInternal);
   Archive->load(Path);
   ATTcopyEngine(*Archive, Engine);
}

void ATTloadDefinition(const void* Buffer, uint32_t Size, VXMengineInternal& Engine)
{
   COLref<VXARengineInternal> Archive(new VXARengineInternal);
   Archive->load(Buffer, Size);
   ATTcopyEngine(*Archive, Engine);
}
