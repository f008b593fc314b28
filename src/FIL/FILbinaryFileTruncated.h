// FILbinaryFileTruncated: a file whose size is capped. When a write makes it larger than the
// maximum, the file is moved aside to its name with ".old" appended and a new, empty file is
// started; one old generation is kept.
#pragma once

#include "FILbinaryFile.h"

class FILbinaryFileTruncated : public FILbinaryFile
{
public:
   explicit FILbinaryFileTruncated(bool Unbuffered = false);

   // Opens the full path (absolute, "." and ".." resolved), which becomes the stored path.
   void open(const COLstring& Path, unsigned Mode) override;
   unsigned write(const void* Data, unsigned Count) override;

   // All bits set means no limit (the default).
   void setMaxSize(uint64_t MaxSize) { m_MaxSize = MaxSize; }
   uint64_t maxSize() const { return m_MaxSize; }

private:
   uint64_t m_MaxSize = UINT64_MAX;
};
