#include "VXMwholeFile.h"

#include "../COL/COLerror.h"
#include "../COL/COLstrerror.h"
#include "VXMfileError.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
COLstring systemError(int Error)
{
   return COLstrerror(Error);
}

[[noreturn]] void failFile(const char* What, const COLstring& Path, int Error, int Line)
{
   throw COLerror(COLstring(What) + " file '" + Path + "' failed. " + systemError(Error) + ".",
                  Line, "VXMwholeFile", VXMfileErrorCode);
}

// What the new file takes over from the file a save replaces.
struct ReplacedFile
{
   bool Exists = false;
   mode_t Mode = 0;
   uid_t Owner = 0;
   gid_t Group = 0;
};

// The permission bits, owner and group of the file Target a save replaces; none when no file
// stands there. A file the caller may not write is refused as the system refuses an open for
// writing (naming Path, the caller's name of it); one that holds a password keeps only its
// owner's bits.
ReplacedFile replacedFile(const COLstring& Target, const COLstring& Path, bool OwnerOnly)
{
   ReplacedFile Replaced;
   struct stat Status;
   if (::stat(Target.c_str(), &Status) != 0 || !S_ISREG(Status.st_mode))
      return Replaced;
   if (::faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) != 0)
      failFile("Open", Path, errno, __LINE__);
   Replaced.Exists = true;
   Replaced.Mode = Status.st_mode & (OwnerOnly ? 0700 : 0777);
   Replaced.Owner = Status.st_uid;
   Replaced.Group = Status.st_gid;
   return Replaced;
}

// Gives the new file Fd the owner and group of the one it replaces, as far as the process may:
// both (root), else the group alone (one of the caller's groups). What the system refuses stays
// the saver's, as a new file's would; the save goes on.
void takeOwnerAndGroup(int Fd, const ReplacedFile& Replaced)
{
   struct stat Status;
   if (::fstat(Fd, &Status) != 0 ||
       (Status.st_uid == Replaced.Owner && Status.st_gid == Replaced.Group))
      return;
   if (::fchown(Fd, Replaced.Owner, Replaced.Group) != 0 && Status.st_gid != Replaced.Group)
      (void)::fchown(Fd, static_cast<uid_t>(-1), Replaced.Group);
}

// The folder part of a path ("." for a bare name, "/" for a name at the root).
COLstring folderOf(const COLstring& Path)
{
   const int32_t Slash = Path.rfind(COLstring("/"));
   if (Slash < 0)
      return ".";
   return Slash == 0 ? COLstring("/") : Path.substr(0, Slash);
}

// The file a save writes: Path itself, or the file at the end of its chain of symbolic links,
// so that a link (a stable name of the definition in use, say) stays a link and the file it
// names gets the new definition. A relative link is read from the link's own folder; a link
// that names no file yet names the file the save makes.
COLstring savedFile(const COLstring& Path)
{
   // The hop limit of the system's own path resolution.
   const int MaximumLinks = 40;
   COLstring Current = Path;
   for (int Links = 0;; ++Links)
   {
      struct stat Status;
      if (::lstat(Current.c_str(), &Status) != 0 || !S_ISLNK(Status.st_mode))
         return Current;
      if (Links == MaximumLinks)
         failFile("Open", Path, ELOOP, __LINE__);
      char Target[PATH_MAX + 1];
      const ssize_t Length = ::readlink(Current.c_str(), Target, PATH_MAX);
      if (Length < 0)
         failFile("Open", Path, errno, __LINE__);
      Target[Length] = 0;
      Current = Target[0] == '/' ? COLstring(Target) : folderOf(Current) + "/" + Target;
   }
}

// The new file cannot be made in the folder of File: the refusal names that folder and says
// why a save writes there.
[[noreturn]] void failFolder(const COLstring& File, const char* Contents, int Error, int Line)
{
   throw COLerror(COLstring("Create a file in folder '") + folderOf(File) + "' failed. " +
                      systemError(Error) + ". A save writes " + Contents + " to a file beside '" +
                      File + "' and renames it over that file, so the folder must be writable.",
                  Line, "VXMwholeFile", VXMfileErrorCode);
}

// Whether Name (in the folder of Target) is a temporary file of Target's writes, and if so the
// process that wrote it.
bool isTemporaryOf(const char* Name, const COLstring& BaseName, pid_t& Writer)
{
   if (std::strncmp(Name, BaseName.c_str(), BaseName.size()) != 0 || Name[BaseName.size()] != '.')
      return false;
   const char* p = Name + BaseName.size() + 1;
   char* End = nullptr;
   const long Process = std::strtol(p, &End, 10);
   if (End == p || *End != '.' || Process <= 0)
      return false;
   p = End + 1;
   std::strtoul(p, &End, 10);
   if (End == p || std::strcmp(End, ".tmp") != 0)
      return false;
   Writer = static_cast<pid_t>(Process);
   return true;
}

// Removes the temporary files of Target that processes left which no longer run (killed while
// they wrote). Those of a running process, this one included, may still be written. Nothing
// here fails the write: what cannot be read or removed stays.
void removeLeftTemporaries(const COLstring& Target)
{
   const COLstring Folder = folderOf(Target);
   const int32_t Slash = Target.rfind(COLstring("/"));
   const COLstring BaseName = Slash < 0 ? Target : Target.substr(Slash + 1);
   DIR* Listing = ::opendir(Folder.c_str());
   if (Listing == nullptr)
      return;
   const pid_t Own = ::getpid();
   while (const dirent* Entry = ::readdir(Listing))
   {
      pid_t Writer = 0;
      if (!isTemporaryOf(Entry->d_name, BaseName, Writer) || Writer == Own)
         continue;
      if (::kill(Writer, 0) != 0 && errno == ESRCH)
         ::unlinkat(::dirfd(Listing), Entry->d_name, 0);
   }
   ::closedir(Listing);
}

} // namespace

void VXMwriteWholeFile(const COLstring& Path, const COLstring& Text, bool OwnerOnly,
                       const char* Contents)
{
   VXMwriteWholeFile(Path, Text.c_str(), static_cast<size_t>(Text.size()), OwnerOnly, Contents);
}

void VXMwriteWholeFile(const COLstring& Path, const char* pText, size_t Size, bool OwnerOnly,
                       const char* Contents)
{
   static std::atomic<unsigned> Counter{0};
   const COLstring Target = savedFile(Path);
   const ReplacedFile Replaced = replacedFile(Target, Path, OwnerOnly);
   removeLeftTemporaries(Target);
   COLstring TempPath;
   int Fd = -1;
   for (int Attempt = 0; Fd < 0; ++Attempt)
   {
      TempPath = Target + "." + COLstring::fromNumber(static_cast<long>(getpid())) + "." +
                 COLstring::fromNumber(Counter++) + ".tmp";
      // Only the saver reaches a file that will take another's place until it takes that file's
      // owner and bits: a group the umask lets in must not open it for writing meanwhile.
      Fd = ::open(TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  OwnerOnly || Replaced.Exists ? 0600 : 0666);
      if (Fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
         failFolder(Target, Contents, errno, __LINE__);
      if (Fd < 0 && (errno != EEXIST || Attempt > 100))
         failFile("Open", Path, errno, __LINE__);
   }
   const char* p = pText;
   size_t Left = Size;
   int Error = 0;
   while (Left > 0 && Error == 0)
   {
      const ssize_t Written = ::write(Fd, p, Left);
      if (Written < 0 && errno == EINTR)
         continue;
      if (Written <= 0)
         Error = Written < 0 ? errno : EIO;
      else
      {
         p += Written;
         Left -= static_cast<size_t>(Written);
      }
   }
   // The new file takes the owner, group and bits of the one it replaces (the bits last: a change
   // of owner may clear some); a new name keeps what the umask left.
   if (Error == 0 && Replaced.Exists)
      takeOwnerAndGroup(Fd, Replaced);
   if (Error == 0 && Replaced.Exists && ::fchmod(Fd, Replaced.Mode) != 0)
      Error = errno;
   if (Error == 0 && ::fsync(Fd) != 0)
      Error = errno;
   if (::close(Fd) != 0 && Error == 0)
      Error = errno;
   if (Error == 0 && ::rename(TempPath.c_str(), Target.c_str()) != 0)
      Error = errno;
   if (Error != 0)
   {
      ::unlink(TempPath.c_str());
      failFile("Write", Path, Error, __LINE__);
   }
}
