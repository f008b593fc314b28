// MLGfileCursor: a read-only file with a read-ahead window of its own, over which the readers
// step forward and back by segment without a system call per step.
#pragma once

#include "../COL/COLstring.h"
#include "../FIL/FILbinaryFile.h"

#include <cstdint>

class MLGfileCursor
{
public:
   MLGfileCursor();
   ~MLGfileCursor();
   MLGfileCursor(const MLGfileCursor&) = delete;
   MLGfileCursor& operator=(const MLGfileCursor&) = delete;

   void open(const COLstring& Path);
   void close();
   bool isOpen() const { return File.isOpen(); }
   const COLstring& path() const { return File.path(); }

   uint64_t position64() const { return WindowStart + Index; }
   void setPosition(uint64_t Offset);
   // The size of the file; asked of the file again whenever the cursor reaches the size last
   // known, so that a file that grows while it is read is followed.
   uint64_t size();
   // Bytes read, 0 at the end of the file.
   unsigned read(void* Buffer, unsigned Count);

private:
   FILbinaryFile File;
   char* Window;
   uint64_t WindowStart; // file offset of Window[0]; the file itself is at WindowStart + Fill
   unsigned Fill;
   unsigned Index;
   uint64_t KnownSize;
};
