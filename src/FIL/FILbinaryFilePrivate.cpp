/*
 * Implements the file operations twice, over a C stream and over a POSIX descriptor, with the same
 * mode numbers and error texts of the same form. Opening closes the previous file first, and a
 * failed open for writing is tried again once the missing directory was made. The stream version
 * remembers whether it last read or wrote, because C demands a flush or seek between the two. Both
 * versions cache the size until the next write, open or close.
 */
#include "FILbinaryFilePrivate.h"

#include "FILfilePath.h"
#include "FILsystemError.h"
#include "FILutils.h"

#include "../COL/COLerror.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#define FIL_SOURCE_NAME "FILbinaryFile"

namespace
{
// Indexed by the open mode, in step with DescriptorFlags, so both back ends agree on modes 0 to 3.
const char* const StdioModes[] = {"rb", "rb+", "ab+", "wb+"};
// Mode 1 has no O_CREAT, so a missing file stays an error. O_APPEND in mode 2 sends each write to
// the end, whatever position was set before.
const int DescriptorFlags[] = {O_RDONLY, O_RDWR, O_RDWR | O_APPEND | O_CREAT,
                               O_RDWR | O_CREAT | O_TRUNC};
const uint64_t SizeUnknown = UINT64_MAX;

COLstring onPath(const char* Operation, const COLstring& Path)
{
   return COLstring(Operation) + " failed on '" + Path + "'.";
}

[[noreturn]] void raiseOpenFailed(const COLstring& Path, int ErrorNumber)
{
   FIL_SYSTEM_ERROR("Open file '" + Path + "' failed.", ErrorNumber);
}

[[noreturn]] void raiseCloseFailed(const COLstring& Path, int ErrorNumber)
{
   FIL_SYSTEM_ERROR("Closing file '" + Path + "' failed.", ErrorNumber);
}

COLstring seekFailed(const char* Call, uint64_t Offset, const COLstring& Path)
{
   return COLstring(Call) + " failed to move to " +
          COLstring::fromNumber(static_cast<unsigned long long>(Offset)) + " on '" + Path + "'.";
}
} // namespace

// Called after a failed open. For '/a/b/c.txt' it checks and makes '/a/b/'; mode 0 makes nothing,
// since a new folder would not help a reader.
bool FILmakeFileDirectory(const COLstring& Path, unsigned Mode)
{
   // The checks below may change errno, which the caller still needs to report why its open
   // failed.
   int SavedErrno = errno;
   if (Mode == 0)
   {
      errno = SavedErrno;
      return false;
   }
   FILfilePath Parsed;
   Parsed.setPath(Path.c_str());
   COLstring Directory = Parsed.directory();
   if (FILexists(Directory))
   {
      if (FILisDirectory(Directory))
      {
         // The directory is there: the open failed for another reason, whose errno stays.
         errno = SavedErrno;
         return false;
      }
      FIL_ERROR("Could not create " + Path + " because '" + Directory + "' is not a directory.",
                0x80000100);
   }
   // All permission bits before the umask, as mkdir -p gives them: a folder without its execute
   // bits could not be entered by the group and others that may read its files.
   FILmakeDirectories(Directory, 0777, nullptr);
   return true;
}

// --- Buffered back end -------------------------------------------------------------------

FILbinaryFilePrivateBuffered::~FILbinaryFilePrivateBuffered()
{
   // An exception leaving a destructor would end the program, so a failed flush or close is
   // dropped here; a caller who must know calls close first.
   try
   {
      close();
   }
   catch (const COLerror&)
   {
   }
}

void FILbinaryFilePrivateBuffered::open(const COLstring& NewPath, unsigned Mode)
{
   close();
   Last = None;
   Path = NewPath;
   CachedSize = SizeUnknown;
   if (Mode >= 4)
      FIL_ERROR("Unknown File Parameter", 0x80000100);
   ModeText = StdioModes[Mode];
   m_pFileHandle = ::fopen(Path.c_str(), ModeText.c_str());
   // FILmakeFileDirectory restores errno when it answers false, so the report below gives the
   // first open's error; after true it gives the second's.
   if (m_pFileHandle == nullptr && FILmakeFileDirectory(Path, Mode))
      m_pFileHandle = ::fopen(Path.c_str(), ModeText.c_str());
   if (m_pFileHandle == nullptr)
      raiseOpenFailed(Path, errno);
}

void FILbinaryFilePrivateBuffered::close()
{
   if (m_pFileHandle == nullptr)
      return;
   // The stream is closed even when the flush fails; the first failure is reported.
   bool FlushFailed = false;
   COLerror FlushError("", 0);
   try
   {
      flush();
   }
   catch (const COLerror& Error)
   {
      FlushFailed = true;
      FlushError = Error;
   }
   // fclose ends the stream even when it fails, so the handle is dropped before anything is thrown
   // and a second close does nothing.
   int Result = ::fclose(m_pFileHandle);
   int ErrorNumber = errno;
   m_pFileHandle = nullptr;
   CachedSize = SizeUnknown;
   Last = None;
   if (FlushFailed)
      throw FlushError;
   if (Result != 0)
      raiseCloseFailed(Path, ErrorNumber);
}

uint64_t FILbinaryFilePrivateBuffered::position()
{
   COL_PRE(m_pFileHandle != NULL);
   off_t Position = ::ftello(m_pFileHandle);
   if (Position == -1)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR(onPath("ftell", Path), ErrorNumber);
   }
   return static_cast<uint64_t>(Position);
}

void FILbinaryFilePrivateBuffered::setPosition(int64_t Offset)
{
   COL_PRE(m_pFileHandle != NULL);
   if (::fseeko(m_pFileHandle, static_cast<off_t>(Offset), SEEK_SET) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR(seekFailed("fseek", static_cast<uint64_t>(Offset), Path), ErrorNumber);
   }
   // A seek is a valid point to switch between reading and writing.
   Last = None;
}

unsigned FILbinaryFilePrivateBuffered::read(void* Buffer, unsigned Count)
{
   COL_PRE(m_pFileHandle != NULL);
   if (Last == Write)
      flush();
   Last = Read;
   size_t Got = ::fread(Buffer, 1, Count, m_pFileHandle);
   // A short count alone is the end of the file; the stream's error flag makes it a failure.
   if (Got < Count && ::ferror(m_pFileHandle))
   {
      int ErrorNumber = errno;
      ::clearerr(m_pFileHandle);
      FIL_SYSTEM_ERROR(onPath("fread", Path), ErrorNumber);
   }
   return static_cast<unsigned>(Got);
}

unsigned FILbinaryFilePrivateBuffered::write(const void* Data, unsigned Count)
{
   COL_PRE(m_pFileHandle != NULL);
   if (Count == 0)
      return 0;
   if (Last == Read)
   {
      // C streams need a positioning call between reading and writing.
      if (::fseeko(m_pFileHandle, 0, SEEK_CUR) != 0)
      {
         int ErrorNumber = errno;
         FIL_SYSTEM_ERROR(onPath("fflush", Path), ErrorNumber);
      }
   }
   Last = Write;
   CachedSize = SizeUnknown;
   // Cleared so that a nonzero value after fwrite cannot be one left by an earlier call.
   errno = 0;
   const char* Bytes = static_cast<const char*>(Data);
   size_t Written = ::fwrite(Bytes, 1, Count, m_pFileHandle);
   if (Written < Count && errno == 0)
   {
      // A short write without an error: write the rest once more. Only the bytes that did
      // not go out are written again, so nothing is duplicated.
      ::clearerr(m_pFileHandle);
      // With 100 bytes asked and 60 written, this sends bytes 60 to 99.
      Written += ::fwrite(Bytes + Written, 1, Count - Written, m_pFileHandle);
   }
   if (Written < Count || errno != 0)
   {
      int ErrorNumber = errno;
      ::clearerr(m_pFileHandle);
      FIL_SYSTEM_ERROR(onPath("fwrite", Path), ErrorNumber);
   }
   return Count;
}

uint64_t FILbinaryFilePrivateBuffered::size()
{
   COL_PRE(m_pFileHandle != NULL);
   if (CachedSize != SizeUnknown)
      return CachedSize;
   uint64_t Saved = position();
   // Seeking to the end also writes out buffered bytes, so they are counted. The old position is
   // then restored.
   if (::fseeko(m_pFileHandle, 0, SEEK_END) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR(onPath("fseek during size() call", Path), ErrorNumber);
   }
   uint64_t End = position();
   setPosition(static_cast<int64_t>(Saved));
   CachedSize = End;
   return CachedSize;
}

void FILbinaryFilePrivateBuffered::flush()
{
   COL_PRE(m_pFileHandle != NULL);
   if (ModeText != "rb" && ::fflush(m_pFileHandle) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR(onPath("fflush", Path), ErrorNumber);
   }
   Last = None;
}

// feof turns true only after a read ran past the end: after reading exactly 100 of 100 bytes this
// is still false, and it is true once the next read returns 0.
bool FILbinaryFilePrivateBuffered::atEnd()
{
   COL_PRE(m_pFileHandle != NULL);
   return ::feof(m_pFileHandle) != 0;
}

// --- Unbuffered back end -----------------------------------------------------------------

FILbinaryFilePrivateUnbuffered::~FILbinaryFilePrivateUnbuffered()
{
   try
   {
      close();
   }
   catch (const COLerror&)
   {
   }
}

void FILbinaryFilePrivateUnbuffered::open(const COLstring& NewPath, unsigned Mode)
{
   close();
   Path = NewPath;
   CachedSize = SizeUnknown;
   if (Mode >= 4)
      FIL_ERROR("Unknown File Parameter", 0x80000100);
   OpenFlags = DescriptorFlags[Mode];
   if (Mode == 0)
   {
      m_FileHandle = ::open(Path.c_str(), OpenFlags);
   }
   else
   {
      // The permission argument counts only when O_CREAT makes the file: read and write for the
      // owner, nothing for others.
      m_FileHandle = ::open(Path.c_str(), OpenFlags, 0600);
      if (m_FileHandle == -1 && FILmakeFileDirectory(Path, Mode))
         m_FileHandle = ::open(Path.c_str(), OpenFlags, 0600);
   }
   if (m_FileHandle == -1)
      raiseOpenFailed(Path, errno);
}

void FILbinaryFilePrivateUnbuffered::close()
{
   if (m_FileHandle == -1)
      return;
   int Result = ::close(m_FileHandle);
   int ErrorNumber = errno;
   // Reset even when close fails: the number may soon belong to another file, which a repeated
   // close would hit.
   m_FileHandle = -1;
   CachedSize = SizeUnknown;
   if (Result != 0)
      raiseCloseFailed(Path, ErrorNumber);
}

uint64_t FILbinaryFilePrivateUnbuffered::position()
{
   COL_PRE(m_FileHandle != -1);
   off_t Position = ::lseek(m_FileHandle, 0, SEEK_CUR);
   if (Position == -1)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR(onPath("lseek", Path), ErrorNumber);
   }
   return static_cast<uint64_t>(Position);
}

void FILbinaryFilePrivateUnbuffered::setPosition(int64_t Offset)
{
   COL_PRE(m_FileHandle != -1);
   if (::lseek(m_FileHandle, static_cast<off_t>(Offset), SEEK_SET) == -1)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR(seekFailed("lseek", static_cast<uint64_t>(Offset), Path), ErrorNumber);
   }
}

// Goes straight to the descriptor, so no flush or seek is needed after a write.
unsigned FILbinaryFilePrivateUnbuffered::read(void* Buffer, unsigned Count)
{
   COL_PRE(m_FileHandle != -1);
   ssize_t Got = ::read(m_FileHandle, Buffer, Count);
   if (Got == -1)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR(onPath("read", Path), ErrorNumber);
   }
   return static_cast<unsigned>(Got);
}

unsigned FILbinaryFilePrivateUnbuffered::write(const void* Data, unsigned Count)
{
   COL_PRE(m_FileHandle != -1);
   errno = 0;
   ssize_t Written = ::write(m_FileHandle, Data, Count);
   // A short write is raised as an error too, so a normal return means that all Count bytes were
   // taken.
   if (Written == -1 || static_cast<size_t>(Written) < Count)
   {
      int ErrorNumber = errno;
      CachedSize = SizeUnknown;
      FIL_SYSTEM_ERROR(onPath("write", Path), ErrorNumber);
   }
   CachedSize = SizeUnknown;
   return Count;
}

uint64_t FILbinaryFilePrivateUnbuffered::size()
{
   COL_PRE(m_FileHandle != -1);
   if (CachedSize != SizeUnknown)
      return CachedSize;
   uint64_t Saved = position();
   off_t End = ::lseek(m_FileHandle, 0, SEEK_END);
   if (End == -1)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR(onPath("lseek during size() call", Path), ErrorNumber);
   }
   setPosition(static_cast<int64_t>(Saved));
   CachedSize = static_cast<uint64_t>(End);
   return CachedSize;
}

void FILbinaryFilePrivateUnbuffered::flush()
{
   // Does nothing on a closed or read-only file, where the buffered version demands an open one.
   // O_ACCMODE masks out O_CREAT, O_TRUNC and O_APPEND before the comparison.
   if (m_FileHandle == -1 || (OpenFlags & O_ACCMODE) == O_RDONLY)
      return;
   // fsync asks for the data to reach the disk; the buffered version's fflush only hands it to the
   // system.
   if (::fsync(m_FileHandle) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR(onPath("commit flush called", Path), ErrorNumber);
   }
}

// Compares position and size, so it is true at offset 100 of a 100-byte file before any read has
// hit the end, and true at once for an empty file.
bool FILbinaryFilePrivateUnbuffered::atEnd()
{
   COL_PRE(m_FileHandle != -1);
   uint64_t Current = position();
   off_t End = ::lseek(m_FileHandle, 0, SEEK_END);
   if (End == -1)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR(onPath("lseek", Path), ErrorNumber);
   }
   setPosition(static_cast<int64_t>(Current));
   return Current == static_cast<uint64_t>(End);
}
