/*
 * Puts line and character access on top of FILbinaryFile, with one buffer for each direction.
 * Reading goes through nextByte, which refills its buffer once all of it is used, and writing
 * through putByte, which passes a full buffer on when the next byte arrives. Closing, reopening
 * and seeking write out the pending bytes first, so that they land where they belong.
 */
#include "FILtextFile.h"

#include "../COL/COLerror.h"

FILtextFile::FILtextFile(bool Unbuffered)
    : FILbinaryFile(Unbuffered), ReadBuffer(BufferSize), WriteBuffer(BufferSize)
{
}

// An exception leaving a destructor would end the program, so a failed last write goes unreported
// here; call close beforehand to learn of it.
FILtextFile::~FILtextFile()
{
   try
   {
      close();
   }
   catch (const COLerror&)
   {
   }
}

bool FILtextFile::nextByte(char& Byte)
{
   if (ReadPosition == ReadCount)
   {
      ReadCount = FILbinaryFile::read(ReadBuffer.data(), BufferSize);
      ReadPosition = 0;
      if (ReadCount == 0)
         return false;
   }
   Byte = static_cast<char>(ReadBuffer.data()[ReadPosition++]);
   return true;
}

void FILtextFile::putByte(char Byte)
{
   if (PendingCount == static_cast<int>(BufferSize))
   {
      FILbinaryFile::write(WriteBuffer.data(), BufferSize);
      PendingCount = 0;
   }
   WriteBuffer.data()[PendingCount++] = static_cast<unsigned char>(Byte);
}

bool FILtextFile::readLine(COLstring& Line)
{
   Line.clear();
   bool TookAny = false;
   char Byte;
   while (nextByte(Byte))
   {
      TookAny = true;
      if (Byte == '\n')
      {
         if (Line.size() > 0 && Line[Line.size() - 1] == '\r')
            Line.setSize(Line.size() - 1);
         return true;
      }
      Line.append(1, Byte);
   }
   // A last line without LF still counts as a line; the call after it returns false.
   return TookAny;
}

void FILtextFile::writeLine(const COLstring& Line)
{
   for (int i = 0; i < Line.size(); ++i)
      putByte(Line[i]);
   putByte('\n');
}

bool FILtextFile::readChar(char& Char)
{
   return nextByte(Char);
}

void FILtextFile::writeChar(char Char)
{
   putByte(Char);
}

void FILtextFile::flush()
{
   if (PendingCount > 0)
   {
      FILbinaryFile::write(WriteBuffer.data(), static_cast<unsigned>(PendingCount));
      PendingCount = 0;
   }
   FILbinaryFile::flush();
}

void FILtextFile::open(const COLstring& Path, unsigned Mode)
{
   close();
   ReadPosition = ReadCount = 0;
   PendingCount = 0;
   FILbinaryFile::open(Path, Mode);
}

void FILtextFile::close()
{
   if (!isOpen())
      return;
   flush();
   ReadPosition = ReadCount = 0;
   FILbinaryFile::close();
}

unsigned FILtextFile::position()
{
   // After 1,000 bytes read ahead, 10 of them taken, this gives 1000 - 1000 + 10 = 10.
   return FILbinaryFile::position() - ReadCount + ReadPosition;
}

void FILtextFile::setPosition(uint64_t Offset)
{
   flush();
   ReadPosition = ReadCount = 0;
   FILbinaryFile::setPosition(Offset);
}
