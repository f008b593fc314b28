// PIPnamedPipe: one side of a named pipe (a FIFO in the file system), usable as a byte sink.
//
// The creating side makes the FIFO file when constructed; either side opens it with wait(),
// which blocks until the other side has opened it too. The destructor and closePipe() remove
// the file, on whichever side they run.
#pragma once

#include "../COL/COLsink.h"
#include "../COL/COLstring.h"

class PIPnamedPipe : public COLsink
{
public:
   enum
   {
      eCreateWrite = 0,
      eCreateRead = 1,
      eOpenWrite = 2,
      eOpenRead = 3
   };

   PIPnamedPipe(const COLstring& Name, int Mode);
   ~PIPnamedPipe() override;
   PIPnamedPipe(const PIPnamedPipe&) = delete;
   PIPnamedPipe& operator=(const PIPnamedPipe&) = delete;

   // Opens the FIFO if it is not open yet (blocking until the other side opens it); true when
   // open.
   bool wait();
   // Reads once: the bytes read, 0 at the end.
   int read(void* Buffer, int Length);
   unsigned write(const void* Data, unsigned Length) override;
   void flush() override {}
   // Flushes, removes the FIFO file and closes the handle.
   void closePipe();

   const COLstring& name() const { return m_Name; }
   int mode() const { return m_Mode; }

private:
   void removeAndClose();

   COLstring m_Name;
   int m_Mode;
   int m_FileHandle;
};
