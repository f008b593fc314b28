// The composite file functions: whole files, the temporary directory, copies and removal of
// trees, and the directory of the running executable.
#include "FILutils.h"

#include "FILbinaryFile.h"
#include "FILdirectoryIterator.h"
#include "FILfilePath.h"
#include "FILpathTranslator.h"
#include "FILpathUtils.h"
#include "FILsystemError.h"

#include "../COL/COLauto.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLsplit.h"
#include "../COL/COLvector.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#define FIL_SOURCE_NAME "FILutils"

namespace
{
// Both stay empty until FILsetExecutableFileDirectory fills them. The getters below take an empty
// value as a sign that it has not run and raise an error.
COLstring ExecutableDirectory;
COLstring ExecutableName;

// Escapes the pattern characters of a directory path, so that a directory whose name holds
// "*", "?" or "[" lists its own entries and nothing else.
COLstring globEscaped(const COLstring& Text)
{
   COLstring Out;
   for (int i = 0; i < Text.size(); ++i)
   {
      char c = Text[i];
      if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\')
         Out += "\\";
      Out.append(1, c);
   }
   return Out;
}

COLstring listingPattern(const COLstring& Directory, const char* Pattern)
{
   COLstring Text = globEscaped(Directory);
   FILappendPathSeparator(Text);
   Text += Pattern;
   return Text;
}

COLstring joined(const COLstring& Directory, const COLstring& Name)
{
   COLstring Path(Directory);
   FILappendPathSeparator(Path);
   Path += Name;
   return Path;
}

// A symbolic link is removed or copied as a link: its target is never entered, so a
// recursive walk cannot leave the tree it was given.
bool isLink(const COLstring& Path)
{
   struct stat Status;
   return ::lstat(Path.c_str(), &Status) == 0 && S_ISLNK(Status.st_mode);
}

void copyLink(const COLstring& From, const COLstring& To)
{
   // readlink adds no terminator and returns the count of bytes stored. The array is one byte
   // longer than the limit passed, so the '\0' set below fits even when PATH_MAX bytes come back.
   char Target[PATH_MAX + 1];
   ssize_t Length = ::readlink(From.c_str(), Target, PATH_MAX);
   if (Length < 0)
   {
      // errno is saved first, because building the message may run library calls that change it.
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR("Attempt to read the link '" + From + "' failed.", ErrorNumber);
   }
   Target[Length] = '\0';
   FILremoveIfExists(To);
   if (::symlink(Target, To.c_str()) != 0)
   {
      int ErrorNumber = errno;
      FIL_SYSTEM_ERROR("Attempt to create the link '" + To + "' failed.", ErrorNumber);
   }
}

// Device and inode together identify a file, so two spellings of a path, a link and its target, or
// two hard links compare equal. The answer is false when stat fails on either one, as for a
// destination that does not exist yet.
bool sameFile(const COLstring& A, const COLstring& B)
{
   struct stat First, Second;
   return ::stat(A.c_str(), &First) == 0 && ::stat(B.c_str(), &Second) == 0 &&
          First.st_dev == Second.st_dev && First.st_ino == Second.st_ino;
}

// Whether Path, or one of its existing ancestors, is the directory Directory itself: a copy
// of Directory to such a path would copy its own output again and again.
bool isInside(const COLstring& Directory, const COLstring& Path)
{
   struct stat Outer;
   if (::stat(Directory.c_str(), &Outer) != 0)
      return false;
   // Base starts empty, so a relative Path is resolved against the current directory.
   COLstring Base;
   COLstring Current = FILstripTrailingSeparators(FILmakeAbsolutePath(Path, Base), false);
   // Each pass cuts one component: "/a/b/c" is tested, then "/a/b", "/a" and the root. Cutting
   // "/a" at its slash leaves an empty text, which is why that is read as "/". Ancestors that do
   // not exist yet fail stat and are passed over.
   for (;;)
   {
      struct stat Status;
      const char* Text = Current.size() == 0 ? "/" : Current.c_str();
      if (::stat(Text, &Status) == 0 && Status.st_dev == Outer.st_dev &&
          Status.st_ino == Outer.st_ino)
         return true;
      int Last = Current.rfind(COLstring("/"));
      if (Last < 0)
         return false;
      Current = Current.substr(0, Last);
   }
}

// Declared ahead because FILcopyDirectory calls it before its definition.
void copyDirectoryEntries(const COLstring& From, const COLstring& To, unsigned Mode,
                          bool CopyHidden);

// Shared body of FILwriteFile and FILappendFile, which differ only in the open mode they pass.
void writeWhole(const COLstring& Path, const COLstring& Contents, unsigned Mode)
{
   FILbinaryFile File(Path, Mode, false);
   File.write(Contents.c_str(), static_cast<unsigned>(Contents.size()));
   File.close();
}

// Callback for nftw. A nonzero return ends the walk at once and becomes the result of nftw.
int removeEntry(const char* Path, const struct stat*, int, struct FTW*)
{
   return ::remove(Path);
}

// Empties Path depth first and then removes it. With a null pLog the first failed removal leaves
// as an exception and ends the walk. With a log, a failed removal is written there and the walk
// goes on, so a directory that could not be emptied is then reported as well.
void removeDirectoryWalk(const COLstring& Path, COLostream* pLog)
{
   // Two passes are needed, since "*" does not match names that begin with a dot.
   const char* const Patterns[] = {"*", ".*"};
   for (const char* Pattern : Patterns)
   {
      FILdirectoryIterator Listing(listingPattern(Path, Pattern), false, true);
      COLstring Name;
      while (Listing.next(Name))
      {
         COLstring Entry = joined(Path, Name);
         if (Listing.isDirectory() && !isLink(Entry))
         {
            removeDirectoryWalk(Entry, pLog);
            continue;
         }
         if (pLog == nullptr)
         {
            FILremove(Entry);
            continue;
         }
         try
         {
            FILremove(Entry);
         }
         catch (const COLerror& Error)
         {
            *pLog << "Failed to delete " << Name << " because of " << Error.description()
                  << COLendl;
         }
      }
   }
   if (pLog == nullptr)
   {
      FILremoveEmptyDirectory(Path);
      return;
   }
   try
   {
      FILremoveEmptyDirectory(Path);
   }
   catch (const COLerror& Error)
   {
      *pLog << "Unable to delete " << Path << " because of " << Error.description() << COLendl;
   }
}
} // namespace

// Replaces Contents with the bytes of the file. The size is asked for once, room for it is
// reserved, and the text is cut at the end to the count really read, which can be lower if the
// file shrank in between.
void FILreadFile(const COLstring& Path, COLstring& Contents)
{
   FILbinaryFile File(Path, 0, false);
   uint64_t Size = File.size();
   // String sizes are int and one byte more than the file holds is reserved, so INT_MAX itself is
   // refused: Length + 1 would overflow.
   if (Size >= static_cast<uint64_t>(INT_MAX))
   {
      FIL_ERROR("File '" + Path + "' is too large to be read into memory.", 0x80000100);
   }
   unsigned Length = static_cast<unsigned>(Size);
   Contents.reserve(static_cast<int>(Length) + 1);
   Contents.setSize(0);
   unsigned Got = File.read(Contents.c_str(), Length);
   Contents.setSize(static_cast<int>(Got));
   File.close();
}

void FILwriteFile(const COLstring& Path, const COLstring& Contents)
{
   writeWhole(Path, Contents, 3);
}

void FILappendFile(const COLstring& Path, const COLstring& Contents)
{
   writeWhole(Path, Contents, 2);
}

// Without a translator the path is tested as it stands; with one, only the translated path is
// tested.
bool FILexistsTranslated(const COLstring& Path, const COLauto<FILpathTranslator>& Translator)
{
   if (Translator.get() == nullptr)
      return FILexists(Path);
   COLstring Translated;
   Translator.get()->translate(Path, Translated);
   return FILexists(Translated);
}

bool FILisDirectoryEmpty(const COLstring& Path)
{
   FILdirectoryIterator Listing(listingPattern(Path, "*"), false, true);
   COLstring Name;
   return !Listing.next(Name);
}

// The program path may itself contain blanks, so the pieces are joined again one at a time:
// "/opt/my app -v" tries "/opt/my", then "/opt/my app", then the whole line. The first prefix that
// exists gives true, be it a file or a directory.
bool FILcommandPathExists(const COLstring& CommandLine)
{
   COLvector<COLstring> Pieces;
   COLsplit(Pieces, CommandLine, COLstring(" "));
   COLstring Candidate;
   for (int i = 0; i < Pieces.size(); ++i)
   {
      if (i > 0)
         Candidate += " ";
      Candidate += Pieces[i];
      if (FILexists(Candidate))
         return true;
   }
   return false;
}

void FILgetTemporaryDirectory(COLstring& Directory)
{
   Directory.clear();
   if (const char* TmpDir = ::getenv("TMPDIR"))
      Directory = TmpDir;
   if (const char* Home = ::getenv("HOME"))
   {
      Directory = Home;
      FILappendPathSeparator(Directory);
      Directory += "tmp";
   }
   FILappendPathSeparator(Directory);
   // Mode 0700 keeps a newly made directory private to its user; one that exists already keeps the
   // mode it has.
   if (!FILexists(Directory))
      FILmakeDirectories(Directory, 0700, nullptr);
}

void FILcopyFile(const COLstring& From, const COLstring& To, bool Overwrite)
{
   if (!Overwrite && FILexists(To))
   {
      FIL_ERROR("Destination file `" + To + "' exists, but Overwrite is unset.", 0x80000100);
   }
   // Opening the destination empties it, which would destroy a source that is the same file.
   if (sameFile(From, To))
      FIL_ERROR("Cannot copy '" + From + "' onto itself ('" + To + "').", 0x80000100);
   FILbinaryFile Source(From, 0, false);
   FILbinaryFile Destination(To, 3, false);
   // Copied in blocks, so files of any size pass without being held in memory.
   Source.copyTo(&Destination);
   Destination.close();
   Source.close();
}

// The check against copying into itself is made once for the whole tree, before anything is
// created, and the recursion below does not repeat it.
void FILcopyDirectory(const COLstring& From, const COLstring& To, unsigned Mode, bool CopyHidden)
{
   if (isInside(From, To))
   {
      FIL_ERROR("Cannot copy directory '" + From + "' into itself ('" + To + "').", 0x80000100);
   }
   copyDirectoryEntries(From, To, Mode, CopyHidden);
}

namespace
{
// Merges into To when it exists: files of the same name are overwritten, and other entries stay.
// Mode goes to the directories made here and is not applied to copied files. CopyHidden is handed
// down, so dot names are left out or included at every level alike.
void copyDirectoryEntries(const COLstring& From, const COLstring& To, unsigned Mode,
                          bool CopyHidden)
{
   if (!FILexists(To))
      FILmakeDirectories(To, Mode, nullptr);
   const char* const Patterns[] = {"*", ".*"};
   int CountOfPatterns = CopyHidden ? 2 : 1;
   for (int p = 0; p < CountOfPatterns; ++p)
   {
      FILdirectoryIterator Listing(listingPattern(From, Patterns[p]), false, false);
      COLstring Name;
      while (Listing.next(Name))
      {
         COLstring SourceEntry = From + "/" + Name;
         COLstring DestinationEntry = To + "/" + Name;
         // The link test must come first, so that a link to a directory is made again as a link
         // instead of being descended into.
         if (isLink(SourceEntry))
            copyLink(SourceEntry, DestinationEntry);
         else if (Listing.isDirectory())
            copyDirectoryEntries(SourceEntry, DestinationEntry, Mode, CopyHidden);
         else
            FILcopyFile(SourceEntry, DestinationEntry, true);
      }
   }
}
} // namespace

void FILremoveDirectory(const COLstring& Path)
{
   removeDirectoryWalk(Path, nullptr);
}

void FILremoveDirectoryLogged(const COLstring& Path, COLostream& Log)
{
   removeDirectoryWalk(Path, &Log);
}

// FTW_DEPTH visits a directory after its contents, so it is empty when removeEntry reaches it, and
// FTW_PHYS keeps nftw from following links. The 50 limits how many directories it holds open at
// once.
void FILremoveTree(const COLstring& Path)
{
   int Result = 0;
   // Each attempt walks again over what is left, so an entry that appeared or vanished during one
   // walk need not fail the call. The third failure raises the error.
   for (int Attempt = 0; Attempt < 3; ++Attempt)
   {
      Result = ::nftw(Path.c_str(), removeEntry, 50, FTW_DEPTH | FTW_PHYS);
      if (Result == 0)
         return;
   }
   FIL_ERROR("Attempt to remove '" + Path + "' failed. Error " + COLstring::fromNumber(Result),
             0x80000100);
}

void FILsetExecutableFileDirectory(const COLstring& ExecutablePath)
{
   // Linux names the running executable through /proc/self/exe.
   char Buffer[2048];
   std::memset(Buffer, 0, sizeof(Buffer));
   // A result that fills the whole buffer may have been cut short, so 2,048 bytes count as a
   // failure just like -1, and ExecutablePath is used instead.
   ssize_t Length = ::readlink("/proc/self/exe", Buffer, sizeof(Buffer));
   COLstring Chosen = (Length > 0 && Length < static_cast<ssize_t>(sizeof(Buffer)))
                          ? COLstring(Buffer, static_cast<int>(Length))
                          : ExecutablePath;
   ExecutableName = FILpathBaseName(ExecutablePath);
   FILfilePath Parsed;
   Parsed.setPath(Chosen.c_str());
   ExecutableDirectory = Parsed.directory();
}

void FILgetExecutableFileDirectory(COLstring& Directory)
{
   if (ExecutableDirectory.size() == 0)
      FIL_ERROR("Error: Must call FILsetExecutableFileDirectory under POSIX first", 0x80000100);
   Directory = ExecutableDirectory;
}

COLstring FILgetExecutableFileName()
{
   if (ExecutableName.size() == 0)
      FIL_ERROR("Error: Must call FILsetExecutableFileDirectory under POSIX first", 0x80000100);
   return ExecutableName;
}

// The two parts are joined without adding a separator, so the stored directory has to end in one.
void FILgetExecutablePath(COLstring& Path)
{
   FILgetExecutableFileDirectory(Path);
   Path += FILgetExecutableFileName();
}
