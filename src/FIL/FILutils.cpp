// The file-system primitives: tests, path text, the working directory and the changes.
#include "FILutils.h"

#include "FILfilePath.h"
#include "FILsystemError.h"

#include "../COL/COLerror.h"
#include "../COL/COLexpandEnvironment.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#define FIL_SOURCE_NAME "FILutils"

namespace
{
COLstring quoted(const COLstring& Text)
{
   return COLstring("'") + Text + "'";
}

// The owner step of a new directory: the user's id and primary group.
void applyOwner(const COLstring& Path, const char* Owner)
{
   // The entry lies in storage that a later getpwnam call may overwrite, so it is used at once and
   // not kept.
   struct passwd* pUser = ::getpwnam(Owner);
   if (pUser == nullptr)
   {
      FIL_ERROR(COLstring("Invalid owner username `") + Owner +
                    "', or other error from ::getpwnam().",
                0x80000100);
   }
   if (::chown(Path.c_str(), pUser->pw_uid, pUser->pw_gid) != 0)
   {
      FIL_ERROR(COLstring("The chown failed trying to change ownership of path `") + Path +
                    "' to user `" + Owner + "'.",
                0x80000500);
   }
}

// mkdir applies the process umask to Mode, so the directory can end up with fewer permissions than
// asked for.
void makeDirectoryOnly(const COLstring& Path, unsigned Mode)
{
   if (::mkdir(Path.c_str(), static_cast<mode_t>(Mode)) != 0)
   {
      // errno is copied before the message is built, as the calls in between could change it.
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR("Attempt to make new directory " + quoted(Path) + " failed.", ErrorNumber);
   }
}
} // namespace

// access follows links, so a link whose target is gone counts as missing. So does a path below a
// directory that this user may not search.
bool FILexists(const COLstring& Path)
{
   return ::access(Path.c_str(), F_OK) == 0;
}

// A missing file raises an error, so false means that the file was there but the access was not
// granted. access checks the real user id, not the effective one.
bool FILcheckAccess(const COLstring& Path, int Mode)
{
   if (!FILexists(Path))
      FIL_ERROR(COLstring("File `") + Path + "' does not exist.", 0x80000201);
   return ::access(Path.c_str(), Mode) == 0;
}

// A path that cannot be examined raises an error instead of giving false. The test runs on a copy
// with slashes for backslashes and without one trailing slash, while the message shows Path as
// given. stat follows links, so a link to a directory counts as one.
bool FILisDirectory(const COLstring& Path)
{
   COLstring Copy(Path);
   FILbackslashesToSlashes(Copy);
   FILstripTrailingSlash(Copy);
   struct stat Status;
   if (::stat(Copy.c_str(), &Status) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR("Failed to resolve if " + quoted(Path) + " is a directory.", ErrorNumber);
   }
   return S_ISDIR(Status.st_mode);
}

bool FILisSymbolicLink(const COLstring& Path)
{
   struct stat Status;
   // lstat examines the link itself, so this also works for a link whose target is gone.
   if (::lstat(Path.c_str(), &Status) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR("Failed to resolve if  " + Path + " is a symbolic link.", ErrorNumber);
   }
   return S_ISLNK(Status.st_mode);
}

uint64_t FILfileSize(const COLstring& Path)
{
   struct stat Status;
   if (::stat(Path.c_str(), &Status) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR("Could not get file size for file " + quoted(Path) + ".", ErrorNumber);
   }
   return static_cast<uint64_t>(Status.st_size);
}

time_t FILmodified(const COLstring& Path)
{
   struct stat Status;
   if (::stat(Path.c_str(), &Status) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR("FILmodified on " + Path + " failed.", ErrorNumber);
   }
   return Status.st_mtime;
}

// Environment references are expanded first, so a variable whose value begins with "~" gets the
// home directory too. With HOME set to "/h", "~/x" gives "/h/x". A form such as "~name" is left
// alone, as is "~" when HOME is unset or empty.
COLstring FILexpandHome(const COLstring& Path)
{
   COLstring Result = COLexpandEnvironment(Path);
   int Length = Result.size();
   bool LeadingTilde =
       Length > 0 && Result[0] == '~' && (Length == 1 || Result[1] == '/' || Result[1] == '\\');
   if (!LeadingTilde)
      return Result;
   const char* Home = ::getenv("HOME");
   if (Home == nullptr || Home[0] == '\0')
      return Result;
   return COLstring(Home) + COLstring(Result, 1);
}

void FILchangeDirectory(const COLstring& Path)
{
   if (::chdir(Path.c_str()) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR("Attempt to change the working directory to " + quoted(Path) + " failed.",
                       ErrorNumber);
   }
}

void FILchangeMode(const COLstring& Path, unsigned Mode)
{
   if (::chmod(Path.c_str(), static_cast<mode_t>(Mode)) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR("Attempt to change permissions on " + quoted(Path) + " failed.",
                       ErrorNumber);
   }
}

// A Length beyond the present size extends the file with zero bytes.
void FILtruncate(const COLstring& Path, uint64_t Length)
{
   if (::truncate(Path.c_str(), static_cast<off_t>(Length)) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR("Attempt to truncate " + Path + " failed.", ErrorNumber);
   }
}

// An existing file at To is replaced in one step. The call fails when the two paths lie on
// different file systems, since rename moves no data.
void FILrename(const COLstring& From, const COLstring& To)
{
   if (::rename(From.c_str(), To.c_str()) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR("Attempt to rename " + quoted(From) + " to " + quoted(To) + " failed.",
                       ErrorNumber);
   }
}

// remove takes files, empty directories and links; for a link, the link goes and its target stays.
void FILremove(const COLstring& Path)
{
   if (::remove(Path.c_str()) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR("Attempt to remove " + quoted(Path) + " failed.", ErrorNumber);
   }
}

void FILremoveIfExists(const COLstring& Path)
{
   if (Path.size() > 0 && FILexists(Path))
      FILremove(Path);
}

void FILremoveEmptyDirectory(const COLstring& Path)
{
   if (::rmdir(Path.c_str()) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR("Attempt to remove directory " + quoted(Path) + " failed.", ErrorNumber);
   }
}

// When the owner step fails, the error is raised but the new directory stays.
void FILmakeDirectory(const COLstring& Path, unsigned Mode, const char* Owner)
{
   makeDirectoryOnly(Path, Mode);
   if (Owner != nullptr)
      applyOwner(Path, Owner);
}

// Adds one component to Prefix in each pass and makes those prefixes that do not exist yet.
// Directories already there keep their mode and owner, and those made before a failure are not
// taken back.
void FILmakeDirectories(const COLstring& Path, unsigned Mode, const char* Owner)
{
   COLstring Directory(Path);
   FILappendPathSeparator(Directory);
   FILfilePath Parsed;
   Parsed.setPath(Directory.c_str());

   COLstring Prefix(Parsed.drive());
   Prefix += "/";
   for (int i = 0; i < Parsed.countOfDirectory(); ++i)
   {
      Prefix += Parsed.directoryAt(i);
      if (!FILexists(Prefix))
      {
         // The separator is added before the attempt, so that Prefix is ready for the next
         // component when the handler below continues the loop.
         Prefix += "/";
         try
         {
            makeDirectoryOnly(Prefix, Mode);
         }
         catch (const COLerror&)
         {
            // Someone else may have made it meanwhile; then it is no longer ours to own.
            if (FILexists(Prefix) && FILisDirectory(Prefix))
               continue;
            throw;
         }
         // Only a directory made here gets the owner; an owner failure is not swallowed.
         if (Owner != nullptr)
            applyOwner(Prefix, Owner);
      }
      else if (FILisDirectory(Prefix))
      {
         Prefix += "/";
      }
      else
      {
         FIL_ERROR(COLstring("Error creating directory for '") + Path + "', '" + Prefix +
                       " is a file, not a directory.",
                   0x80000100);
      }
   }
}

void FILmakeParentDirectory(const COLstring& Path, unsigned Mode)
{
   int LastSlash = Path.rfind(COLstring("/"));
   // The slash is kept: "/a/b.txt" gives "/a/".
   COLstring Parent = LastSlash < 0 ? COLstring() : Path.substr(0, LastSlash + 1);
   FILmakeDirectories(Parent, Mode, nullptr);
}
