#include "PIPpipe.h"

#include "PIPsystemError.h"

#include "../COL/COLerror.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#define PIP_SOURCE "PIPpipePosix"

class PIPpipePrivate
{
public:
   virtual ~PIPpipePrivate() {}

   int ReadFileDesc = -1;
   int WriteFileDesc = -1;
   bool WriteBlocking = true;
   bool ReadBlocking = true;
};

namespace
{
bool SigpipeHandlerInstalled = false;

// Installed with BSD semantics, so it stays in place: a write to a pipe without a reader then
// fails with EPIPE instead of ending the process. Children get the default action back at exec.
void ignoreSigpipe(int) {}

void installSigpipeHandler()
{
   if (SigpipeHandlerInstalled)
      return;
   if (signal(SIGPIPE, ignoreSigpipe) == SIG_ERR)
      PIPthrowSystemError("Cannot set SIGPIPE handler.", errno, __LINE__, PIP_SOURCE);
   SigpipeHandlerInstalled = true;
}

void closeDescriptor(int& Descriptor)
{
   if (Descriptor != -1)
   {
      close(Descriptor);
      Descriptor = -1;
   }
}

void setBlocking(int Descriptor, bool Blocking)
{
   int Flags = fcntl(Descriptor, F_GETFL);
   if (Flags == -1)
      PIPthrowSystemError("fcntl get problem", errno, __LINE__, PIP_SOURCE);
   Flags = Blocking ? (Flags & ~O_NONBLOCK) : (Flags | O_NONBLOCK);
   if (fcntl(Descriptor, F_SETFL, Flags) == -1)
      PIPthrowSystemError("fcntl set problem", errno, __LINE__, PIP_SOURCE);
}

// Duplicates Kept onto each target and closes Kept when anything was duplicated. Other is the
// end that goes away first.
void redirectEnd(int& Kept, int& Other, const int* Descriptors, int Count)
{
   closeDescriptor(Other);
   if (Count < 1)
      return;
   bool Duplicated = false;
   for (int i = 0; i < Count; ++i)
   {
      if (Descriptors[i] == Kept)
         continue;
      if (dup2(Kept, Descriptors[i]) == -1)
         PIPthrowSystemError("Error in dup2.", errno, __LINE__, PIP_SOURCE);
      Duplicated = true;
   }
   if (Duplicated)
      closeDescriptor(Kept);
}
} // namespace

PIPpipe::PIPpipe() : pMember(new PIPpipePrivate)
{
   try
   {
      installSigpipeHandler();
      create();
   }
   catch (...)
   {
      delete pMember;
      throw;
   }
}

PIPpipe::~PIPpipe()
{
   closeDescriptor(pMember->ReadFileDesc);
   closeDescriptor(pMember->WriteFileDesc);
   delete pMember;
}

void PIPpipe::create()
{
   closeDescriptor(pMember->ReadFileDesc);
   closeDescriptor(pMember->WriteFileDesc);
   int Ends[2];
   // Close-on-exec keeps the ends out of programs that other threads start at the same time;
   // a child that gets an end as a standard descriptor receives it through dup2, which clears
   // the flag on the copy.
   if (pipe2(Ends, O_CLOEXEC) == -1)
      PIPthrowSystemError("Could not create pipe.", errno, __LINE__, PIP_SOURCE);
   pMember->ReadFileDesc = Ends[0];
   pMember->WriteFileDesc = Ends[1];
}

void PIPpipe::closeRead()
{
   closeDescriptor(pMember->ReadFileDesc);
}

void PIPpipe::closeWrite()
{
   closeDescriptor(pMember->WriteFileDesc);
}

int PIPpipe::readFileDesc() const
{
   return pMember->ReadFileDesc;
}

int PIPpipe::writeFileDesc() const
{
   return pMember->WriteFileDesc;
}

unsigned PIPpipe::write(const void* Data, unsigned Length)
{
   COL_PRE_AT(PIP_SOURCE, pMember->WriteBlocking);
   COL_PRE_AT(PIP_SOURCE, pMember->WriteFileDesc != -1);
   // A blocking write to a pipe takes everything before it returns, unless a signal arrives
   // after part of it was taken; the rest is then written by further calls.
   const char* Next = static_cast<const char*>(Data);
   size_t Left = Length;
   while (Left > 0)
   {
      ssize_t Written = ::write(pMember->WriteFileDesc, Next, Left);
      if (Written < 0)
      {
         if (errno == EINTR)
            continue;
         PIPthrowSystemError("Error writing to pipe.", errno, __LINE__, PIP_SOURCE);
      }
      Next += Written;
      Left -= static_cast<size_t>(Written);
   }
   return Length;
}

int PIPpipe::writeNonBlocking(const void* Data, int Length)
{
   COL_PRE_AT(PIP_SOURCE, !pMember->WriteBlocking);
   COL_PRE_AT(PIP_SOURCE, pMember->WriteFileDesc != -1);
   ssize_t Written = ::write(pMember->WriteFileDesc, Data, static_cast<size_t>(Length));
   if (Written >= 0)
      return static_cast<int>(Written);
   if (errno == EAGAIN)
      return 0;
   PIPthrowSystemError("Error writing to pipe.", errno, __LINE__, PIP_SOURCE);
}

void PIPpipe::flush()
{
   closeDescriptor(pMember->ReadFileDesc);
}

int PIPpipe::read(void* Buffer, int Length)
{
   COL_PRE_AT(PIP_SOURCE, pMember->ReadFileDesc != -1);
   ssize_t Count;
   do
   {
      errno = 0;
      Count = ::read(pMember->ReadFileDesc, Buffer, static_cast<size_t>(Length));
   } while (Count < 0 && errno == EINTR);
   if (Count >= 0)
      return static_cast<int>(Count);
   if (errno == EAGAIN || errno == 0)
      return 0;
   PIPthrowSystemError("Error reading from pipe.", errno, __LINE__, PIP_SOURCE);
}

bool PIPpipe::readAvailable(void* Buffer, int Length, int* pCount)
{
   COL_PRE_AT(PIP_SOURCE, pMember->ReadFileDesc != -1);
   *pCount = 0;
   ssize_t Count;
   do
   {
      errno = 0;
      Count = ::read(pMember->ReadFileDesc, Buffer, static_cast<size_t>(Length));
   } while (Count < 0 && errno == EINTR);
   if (Count > 0)
   {
      *pCount = static_cast<int>(Count);
      return true;
   }
   if (Count == 0)
      return false;
   if (errno == EAGAIN || errno == 0)
      return true;
   PIPthrowSystemError("Error reading from pipe.", errno, __LINE__, PIP_SOURCE);
}

void PIPpipe::setReadBlocking(bool Blocking)
{
   COL_PRE_AT(PIP_SOURCE, pMember->ReadFileDesc != -1);
   setBlocking(pMember->ReadFileDesc, Blocking);
   pMember->ReadBlocking = Blocking;
}

void PIPpipe::setWriteBlocking(bool Blocking)
{
   COL_PRE_AT(PIP_SOURCE, pMember->WriteFileDesc != -1);
   setBlocking(pMember->WriteFileDesc, Blocking);
   pMember->WriteBlocking = Blocking;
}

bool PIPpipe::readBlocking() const
{
   return pMember->ReadBlocking;
}

bool PIPpipe::writeBlocking() const
{
   return pMember->WriteBlocking;
}

void PIPpipe::redirectReadEnd(const int* Descriptors, int Count)
{
   redirectEnd(pMember->ReadFileDesc, pMember->WriteFileDesc, Descriptors, Count);
}

void PIPpipe::redirectWriteEnd(const int* Descriptors, int Count)
{
   redirectEnd(pMember->WriteFileDesc, pMember->ReadFileDesc, Descriptors, Count);
}
