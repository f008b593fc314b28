// PIPpipe: an anonymous operating-system pipe, usable as a byte sink for its write end.
//
// Both ends are open after construction. Each end can be closed on its own, switched between
// blocking and non-blocking, and made one of the standard descriptors of a child process.
// Creating the first pipe makes the process survive writes to a pipe whose reader has gone:
// such a write fails with "Error writing to pipe." instead of killing the process.
#pragma once

#include "../COL/COLsink.h"

class PIPpipePrivate;

class PIPpipe : public COLsink
{
public:
   PIPpipe();
   ~PIPpipe() override;
   PIPpipe(const PIPpipe&) = delete;
   PIPpipe& operator=(const PIPpipe&) = delete;

   // Closes whatever end is open and makes a new pipe; the blocking flags are kept.
   void create();
   void closeRead();
   void closeWrite();
   int readFileDesc() const;
   int writeFileDesc() const;

   // Blocking write of all of Data (the write end must be blocking); returns Length.
   unsigned write(const void* Data, unsigned Length) override;
   // One write on a non-blocking write end: the bytes taken, 0 when the pipe is full.
   int writeNonBlocking(const void* Data, int Length);
   // Closes the read end if it is open (writes are not buffered).
   void flush() override;

   // Reads once: the bytes read; 0 at the end of data, and also when a non-blocking pipe is
   // empty.
   int read(void* Buffer, int Length);
   // Reads what is there without waiting on a non-blocking read end. True with *pCount bytes
   // (possibly 0) while more may come; false once the write end is closed and all is read.
   bool readAvailable(void* Buffer, int Length, int* pCount);

   void setReadBlocking(bool Blocking);
   void setWriteBlocking(bool Blocking);
   bool readBlocking() const;
   bool writeBlocking() const;

   // Closes the write end and duplicates the read end onto each of the Count descriptors; the
   // read end itself is closed when anything was duplicated.
   void redirectReadEnd(const int* Descriptors, int Count);
   // The same with the ends exchanged.
   void redirectWriteEnd(const int* Descriptors, int Count);

private:
   PIPpipePrivate* pMember;
};
