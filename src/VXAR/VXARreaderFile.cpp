/*
 * Reads an archive from a disk file that the constructor opens and the destructor closes. The
 * constructor also measures the file by seeking to its end and back, so bytesLeft can subtract the
 * current position from a fixed size.
 */
#include "VXARreader.h"

#include "../COL/COLerror.h"

VXARreaderFile::VXARreaderFile(const COLstring& Path, uint32_t Mode)
    : Mode(Mode), Path(Path.stripped(3, ' '))
{
   if (Mode == 1 || Mode == 2)
      throw COLerror("VXARreaderFile: writing not allowed on this platform", __LINE__,
                     "VXARreaderFile", 0x80000100);
   if (Mode != 0)
      throw COLerror("Unknown file mode.", __LINE__, "VXARreaderFile", 0x80000201);
   File = fopen(this->Path.c_str(), "rb");
   if (!File)
      throw COLerror(COLstring("Unable to open file '") + this->Path.c_str() + "'", __LINE__,
                     "VXARreaderFile", 0x80000201);
   if (fseek(File, 0, SEEK_END) == 0)
   {
      const long End = ftell(File);
      SizeKnown = End >= 0;
      FileSize = End > 0 ? static_cast<uint64_t>(End) : 0;
   }
   if (fseek(File, 0, SEEK_SET) != 0)
      SizeKnown = false;
}

VXARreaderFile::~VXARreaderFile()
{
   if (File)
      fclose(File);
}

// Asks for Count bytes as one item, so the result is 1 for a full block and 0 for a short one, not
// a byte count.
size_t VXARreaderFile::read(void* Buffer, size_t Count)
{
   return fread(Buffer, Count, 1, File);
}

size_t VXARreaderFile::write(const void* Buffer, size_t Count)
{
   return fwrite(Buffer, Count, 1, File);
}

bool VXARreaderFile::atEnd()
{
   // The stream reports its end only after a read has failed, so one byte is fetched and then
   // pushed back.
   const int c = getc(File);
   if (c == EOF)
      return true;
   ungetc(c, File);
   return false;
}

uint64_t VXARreaderFile::bytesLeft()
{
   // With no usable size the answer is the largest value, which means "no known limit" and not a
   // real count.
   if (!SizeKnown)
      return UINT64_MAX;
   const long Position = ftell(File);
   if (Position < 0 || static_cast<uint64_t>(Position) >= FileSize)
      return 0;
   return FileSize - static_cast<uint64_t>(Position);
}
