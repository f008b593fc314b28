// FILtextFile: reads and writes lines and characters through two 1,000-byte buffers.
// A line ends with LF; one CR before the LF is dropped on reading.
#pragma once

#include "FILbinaryFile.h"

#include "../COL/COLsimpleBuffer.h"

class FILtextFile : private FILbinaryFile
{
public:
   explicit FILtextFile(bool Unbuffered = false);
   ~FILtextFile() override;

   using FILbinaryFile::isOpen;
   using FILbinaryFile::path;
   using FILbinaryFile::size;

   // False when the end of the file came before any byte.
   bool readLine(COLstring& Line);
   void writeLine(const COLstring& Line);
   bool readChar(char& Char);
   void writeChar(char Char);

   // Writes out pending bytes of an open file before reopening.
   void open(const COLstring& Path, unsigned Mode) override;
   void flush() override;
   void close() override;
   // Bytes read ahead and bytes waiting to be written are not counted.
   unsigned position() override;
   void setPosition(uint64_t Offset) override;

private:
   bool nextByte(char& Byte);
   void putByte(char Byte);

   static const unsigned BufferSize = 1000;
   unsigned ReadPosition = 0;
   unsigned ReadCount = 0;
   COLsimpleBuffer ReadBuffer;
   int PendingCount = 0;
   COLsimpleBuffer WriteBuffer;
};
