// FILbinaryFile: a file on disk that is both a byte sink and a byte reader.
//
// Open modes: 0 read ("rb"), 1 read and write ("rb+"), 2 append and create ("ab+"),
// 3 create or truncate ("wb+"). Modes 1 to 3 make a missing directory and retry once.
// The back end is buffered (C standard I/O) or unbuffered (a descriptor), chosen once.
#pragma once

#include "../COL/COLreadable.h"
#include "../COL/COLsink.h"
#include "../COL/COLstring.h"

#include <cstdint>

class FILbinaryFilePrivate;

class FILbinaryFile : public COLsink, public COLreadable
{
public:
   FILbinaryFile(const COLstring& Path, unsigned Mode, bool Unbuffered = false);
   explicit FILbinaryFile(bool Unbuffered = false);
   ~FILbinaryFile() override;
   FILbinaryFile(const FILbinaryFile&) = delete;
   FILbinaryFile& operator=(const FILbinaryFile&) = delete;

   // COLsink. A file is never closed through the sink interface.
   unsigned write(const void* Data, unsigned Count) override;
   void flush() override;

   virtual void open(const COLstring& Path, unsigned Mode);
   virtual void close();
   // The position, which must fit in 32 bits.
   virtual unsigned position();
   virtual void setPosition(uint64_t Offset);
   // Bytes read; 0 at the end of the file.
   unsigned read(void* Buffer, unsigned Count) override;

   // COLreadable.
   unsigned readPosition() override;
   void setReadPosition(unsigned Position) override;
   bool atEnd() override;

   bool isOpen() const;
   uint64_t size();
   uint64_t position64();
   void setPositionDirect(uint64_t Offset);
   // Back to the start; a 32-bit offset converts to the 64-bit form above.
   void setPosition() { setPosition(static_cast<uint64_t>(0)); }
   const COLstring& path() const;
   void setPath(const COLstring& Path);

   // Pumps the whole file into a sink in blocks of 1,024 bytes, then flushes and closes the
   // sink and moves the file back to position 0.
   void copyTo(COLsink* pDest);

private:
   FILbinaryFilePrivate* pMember;
};
