/*
 * Implements one side of a FIFO over the POSIX calls. The constructor only creates the file, in
 * the create modes; wait() must then open it before read() or write(), which assert an open handle
 * and a matching direction. System call failures in these steps are raised through
 * PIPthrowSystemError with the pipe's name.
 */
#include "PIPnamedPipe.h"

#include "PIPsystemError.h"

#include "../COL/COLerror.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#define PIP_SOURCE "PIPnamedPipePosix"

namespace
{
// Adds only the closing quote; Text has to end with the opening one.
COLstring quotedName(const char* Text, const COLstring& Name)
{
   return COLstring(Text) + Name + "'";
}
} // namespace

PIPnamedPipe::PIPnamedPipe(const COLstring& Name, int Mode)
    : m_Name(Name), m_Mode(Mode), m_FileHandle(-1)
{
   if (Mode == eCreateWrite || Mode == eCreateRead)
   {
      // mkfifo fails if the name already exists. The constructor then throws, so the destructor
      // does not run and the existing file is left alone.
      if (mkfifo(m_Name.c_str(), 0600) == -1)
         PIPthrowSystemError(quotedName("Cannot create named pipe '", m_Name), errno, __LINE__,
                             PIP_SOURCE);
   }
}

PIPnamedPipe::~PIPnamedPipe()
{
   removeAndClose();
}

bool PIPnamedPipe::wait()
{
   // Relies on the modes being numbered 0 to 3 without gaps.
   COL_ASSERT_AT(PIP_SOURCE, m_Mode >= eCreateWrite && m_Mode <= eOpenRead);
   if (m_FileHandle != -1)
      return true;
   const int Flags = (m_Mode == eCreateWrite || m_Mode == eOpenWrite) ? O_WRONLY : O_RDONLY;
   int Handle;
   // The open can block for long, and a signal may interrupt it; that is a reason to try again,
   // not an error.
   do
      Handle = open(m_Name.c_str(), Flags | O_CLOEXEC);
   while (Handle == -1 && errno == EINTR);
   if (Handle == -1)
      PIPthrowSystemError(quotedName("Error waiting on named pipe '", m_Name), errno, __LINE__,
                          PIP_SOURCE);
   m_FileHandle = Handle;
   return true;
}

int PIPnamedPipe::read(void* Buffer, int Length)
{
   COL_ASSERT_AT(PIP_SOURCE, m_Mode == eOpenRead || m_Mode == eCreateRead);
   COL_ASSERT_AT(PIP_SOURCE, m_FileHandle != -1);
   ssize_t Count;
   do
      Count = ::read(m_FileHandle, Buffer, static_cast<size_t>(Length));
   while (Count < 0 && errno == EINTR);
   if (Count < 0)
      PIPthrowSystemError(quotedName("Error reading from named pipe '", m_Name), errno, __LINE__,
                          PIP_SOURCE);
   return static_cast<int>(Count);
}

unsigned PIPnamedPipe::write(const void* Data, unsigned Length)
{
   COL_ASSERT_AT(PIP_SOURCE, m_Mode == eOpenWrite || m_Mode == eCreateWrite);
   COL_ASSERT_AT(PIP_SOURCE, m_FileHandle != -1);
   // A signal may interrupt a large write after part of it was taken; the rest follows.
   const char* Next = static_cast<const char*>(Data);
   size_t Left = Length;
   while (Left > 0)
   {
      ssize_t Written = ::write(m_FileHandle, Next, Left);
      if (Written < 0)
      {
         // Nothing was taken in this case, so Next and Left still describe the same bytes.
         if (errno == EINTR)
            continue;
         PIPthrowSystemError(quotedName("Error writing to pipe '", m_Name), errno, __LINE__,
                             PIP_SOURCE);
      }
      Next += Written;
      Left -= static_cast<size_t>(Written);
   }
   return Length;
}

void PIPnamedPipe::closePipe()
{
   flush();
   removeAndClose();
}

void PIPnamedPipe::removeAndClose()
{
   // Removing the name does not disturb handles already open. The result is ignored because the
   // other side may have removed the file first.
   remove(m_Name.c_str());
   if (m_FileHandle != -1)
   {
      ::close(m_FileHandle);
      // Keeps a later destructor run from closing the descriptor number again.
      m_FileHandle = -1;
   }
}
