// Loading an ARC file into the archive engine root, and writing it (to memory only).
#include "VXARengineInternal.h"

#include "VXARarchive.h"
#include "VXARreader.h"

#include "../COL/COLerror.h"

#include <cstring>


void VXARengineInternal::loadFrom(VXARreader* pReader, bool Utf8Strings)
{
   // The file is read into a new root; the engine takes it over only when all of it was read.
   VXARarchive Archive(pReader, 1);
   Archive.setUtf8Strings(Utf8Strings);
   VXARengineInternalPrivate* pNew = new VXARengineInternalPrivate;
   pNew->AddRef();
   pNew->pEngine = this;
   try
   {
      pNew->serializeObject(Archive);
   }
   catch (...)
   {
      Archive.takeObjects(pNew->Arena);
      VXARdisposeEnginePrivate(pNew);
      throw;
   }
   Archive.takeObjects(pNew->Arena);
   VXARengineInternalPrivate* pOld = pMember;
   pMember = pNew;
   VXARdisposeEnginePrivate(pOld);
}

void VXARengineInternal::load(const COLstring& Path, bool Utf8Strings)
{
   loadFrom(new VXARreaderFile(Path, 0), Utf8Strings);
}

void VXARengineInternal::load(const void* Buffer, uint32_t Size, bool Utf8Strings)
{
   loadFrom(new VXARreaderMemory(Buffer, Size), Utf8Strings);
}

void VXARengineInternal::write(const COLstring&)
{
   throw COLerror("VXARengineInternal: writing not allowed on this platform", __LINE__,
                  "VXARengineInternal", 0x80000100);
}

void VXARengineInternal::writeTo(VXARarchive& Archive)
{
   COL_PRE(!Archive.isReading());
   pMember->serializeObject(Archive);
}

void VXARengineInternal::writeToMemory(unsigned char*& Buffer, uint32_t& Size)
{
   COLref<VXARreaderMemory> Writer(new VXARreaderMemory);
   {
      VXARarchive Archive(Writer.get(), 0);
      writeTo(Archive);
   }
   unsigned char* pBytes = new unsigned char[Writer->length() ? Writer->length() : 1];
   if (Writer->length())
      memcpy(pBytes, Writer->data(), Writer->length());
   Size = static_cast<uint32_t>(Writer->length());
   Buffer = pBytes;
}
