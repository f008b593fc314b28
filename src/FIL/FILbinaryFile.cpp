/*
 * Forwards file operations to a back end that the constructor picks once, so callers use the same
 * calls for a C stream and for a descriptor. The object owns that back end until its destructor,
 * also while no file is open. The 32-bit position check and the block copy into a sink are added
 * here, and errors raised by the back end pass through unchanged.
 */
#include "FILbinaryFile.h"

#include "FILbinaryFilePrivate.h"

#include "../COL/COLerror.h"
#include "../COL/COLsimpleBuffer.h"

#ifndef COL_UINT_32_MAX
#define COL_UINT_32_MAX 0xFFFFFFFFull
#endif

namespace
{
FILbinaryFilePrivate* makeBackEnd(bool Unbuffered)
{
   if (Unbuffered)
      return new FILbinaryFilePrivateUnbuffered;
   return new FILbinaryFilePrivateBuffered;
}
} // namespace

FILbinaryFile::FILbinaryFile(const COLstring& Path, unsigned Mode, bool Unbuffered)
    : pMember(makeBackEnd(Unbuffered))
{
   // The destructor does not run when a constructor throws, so the back end is deleted here. The
   // virtual call reaches this class's own open, not an override.
   try
   {
      open(Path, Mode);
   }
   catch (...)
   {
      delete pMember;
      throw;
   }
}

FILbinaryFile::FILbinaryFile(bool Unbuffered) : pMember(makeBackEnd(Unbuffered)) {}

FILbinaryFile::~FILbinaryFile()
{
   delete pMember;
}

unsigned FILbinaryFile::write(const void* Data, unsigned Count)
{
   return pMember->write(Data, Count);
}

void FILbinaryFile::flush()
{
   pMember->flush();
}

void FILbinaryFile::open(const COLstring& Path, unsigned Mode)
{
   pMember->open(Path, Mode);
}

void FILbinaryFile::close()
{
   pMember->close();
}

unsigned FILbinaryFile::position()
{
   // A position of 4,294,967,296 no longer fits the return type; position64 has no such bound.
   COL_PRE(pMember->position() <= COL_UINT_32_MAX);
   return static_cast<unsigned>(pMember->position());
}

void FILbinaryFile::setPosition(uint64_t Offset)
{
   pMember->setPosition(static_cast<int64_t>(Offset));
}

unsigned FILbinaryFile::read(void* Buffer, unsigned Count)
{
   return pMember->read(Buffer, Count);
}

unsigned FILbinaryFile::readPosition()
{
   return position();
}

void FILbinaryFile::setReadPosition(unsigned Position)
{
   setPosition(static_cast<uint64_t>(Position));
}

bool FILbinaryFile::atEnd()
{
   return pMember->atEnd();
}

bool FILbinaryFile::isOpen() const
{
   return pMember->isOpen();
}

uint64_t FILbinaryFile::size()
{
   return pMember->size();
}

uint64_t FILbinaryFile::position64()
{
   return pMember->position();
}

void FILbinaryFile::setPositionDirect(uint64_t Offset)
{
   pMember->setPosition(static_cast<int64_t>(Offset));
}

const COLstring& FILbinaryFile::path() const
{
   return pMember->Path;
}

void FILbinaryFile::setPath(const COLstring& Path)
{
   pMember->Path = Path;
}

void FILbinaryFile::copyTo(COLsink* pDest)
{
   COL_PRE(pDest);
   const unsigned BlockSize = 1024;
   COLsimpleBuffer Block(BlockSize);
   for (;;)
   {
      unsigned Got = read(Block.data(), BlockSize);
      pDest->write(Block.data(), Got);
      // A short block ends the copy: 2,500 bytes go out as 1,024, 1,024 and 452, while 2,048 bytes
      // need a third read that gets 0.
      if (Got < BlockSize)
         break;
   }
   pDest->flush();
   pDest->close();
   setPosition(static_cast<uint64_t>(0));
}
