/*
 * Checks the size after each write when a limit is set and, once it is exceeded, closes the file,
 * puts it in place of the ".old" one and starts afresh.
 */
#include "FILbinaryFileTruncated.h"

#include "FILfilePath.h"
#include "FILutils.h"

FILbinaryFileTruncated::FILbinaryFileTruncated(bool Unbuffered) : FILbinaryFile(Unbuffered) {}

void FILbinaryFileTruncated::open(const COLstring& Path, unsigned Mode)
{
   FILfilePath Parsed;
   Parsed.setPath(Path.c_str());
   FILbinaryFile::open(Parsed.fullPath(), Mode);
}

unsigned FILbinaryFileTruncated::write(const void* Data, unsigned Count)
{
   FILbinaryFile::write(Data, Count);
   // With a limit of 1,000, writing 20 bytes at 990 moves all 1,010 aside, so no write is split.
   if (m_MaxSize == UINT64_MAX || size() <= m_MaxSize)
      return Count;
   close();
   COLstring Current(path());
   COLstring OldName = Current + ".old";
   if (FILexists(OldName))
      FILremove(OldName);
   FILrename(Current, OldName);
   open(Current, 3);
   return Count;
}
