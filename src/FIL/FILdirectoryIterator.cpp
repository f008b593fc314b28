/*
 * Expands the pattern with glob once, in the constructor, and then walks the stored paths. Each
 * step of next reads an entry's status, filters it, and keeps the status of the entry it hands
 * out, from which the query methods answer. The list of names is therefore a snapshot, while the
 * facts are as fresh as the step.
 */
#include "FILdirectoryIterator.h"

#include "FILpathTranslator.h"
#include "FILpathUtils.h"

#include "../COL/COLerror.h"

#include <cstring>
#include <glob.h>
#include <sys/stat.h>
#include <utility>

class FILdirectoryIteratorPrivate
{
public:
   COLdateTime ChangeTime;
   COLdateTime ModifiedTime;
   glob_t Matches;
   unsigned Index = 0;
   bool DirectoriesOnly;
   bool Sorted;
   // Zeroed at first, so before the first next the entry is no directory and has size 0.
   struct stat Status;
   COLauto<FILpathTranslator> Translator;

   FILdirectoryIteratorPrivate(const COLstring& Pattern, bool DirsOnly, bool SortedList)
       : DirectoriesOnly(DirsOnly), Sorted(SortedList)
   {
      std::memset(&Matches, 0, sizeof(Matches));
      std::memset(&Status, 0, sizeof(Status));
      // GLOB_ERR gives up at a directory that cannot be read, which then counts as a failed match.
      int Flags = GLOB_ERR | (Sorted ? 0 : GLOB_NOSORT);
      // A pattern without matches, or a failed match, gives an empty listing.
      if (::glob(Pattern.c_str(), Flags, nullptr, &Matches) != 0)
      {
         ::globfree(&Matches);
         // A zero count stops next at once, and the destructor's globfree finds nothing to free
         // again.
         std::memset(&Matches, 0, sizeof(Matches));
      }
   }

   ~FILdirectoryIteratorPrivate()
   {
      ::globfree(&Matches);
      // The owned translator is deleted; an error from its destructor is dropped.
      Translator.reset();
   }
};

FILdirectoryIterator::FILdirectoryIterator(const COLstring& Pattern, bool DirectoriesOnly,
                                           bool Sorted)
    : pMember(new FILdirectoryIteratorPrivate(Pattern, DirectoriesOnly, Sorted))
{
}

FILdirectoryIterator::FILdirectoryIterator(const COLstring& Pattern, bool DirectoriesOnly,
                                           bool Sorted, COLauto<FILpathTranslator>& Translator)
    : FILdirectoryIterator(Pattern, DirectoriesOnly, Sorted)
{
   pMember->Translator = std::move(Translator);
}

FILdirectoryIterator::~FILdirectoryIterator()
{
   delete pMember;
}

bool FILdirectoryIterator::next(COLstring& Name)
{
   FILdirectoryIteratorPrivate& M = *pMember;
   while (M.Index < M.Matches.gl_pathc)
   {
      const char* Path = M.Matches.gl_pathv[M.Index++];
      struct stat Status;
      if (::stat(Path, &Status) != 0)
         continue;
      if (M.DirectoriesOnly && !S_ISDIR(Status.st_mode))
         continue;
      COLstring EntryPath(Path);
      // The status was read under the original path; translation affects just the name handed out.
      if (M.Translator.get() != nullptr)
      {
         COLstring Translated;
         M.Translator->translate(EntryPath, Translated);
         EntryPath = Translated;
      }
      COLstring EntryName = FILpathFileName(EntryPath);
      // A pattern such as "dir/.*" can match both.
      if (EntryName == "." || EntryName == "..")
         continue;
      M.Status = Status;
      // st_ctime is the last change of the inode's status, not the creation time.
      M.ChangeTime = COLdateTime(Status.st_ctime);
      M.ModifiedTime = COLdateTime(Status.st_mtime);
      Name = EntryName;
      return true;
   }
   return false;
}

// Starts the stored list over without matching again; the facts of the last entry stay until next
// returns another.
void FILdirectoryIterator::rewind()
{
   pMember->Index = 0;
}

bool FILdirectoryIterator::isDirectory() const
{
   return S_ISDIR(pMember->Status.st_mode);
}

bool FILdirectoryIterator::isReadOnly() const
{
   // Looks at the owner's bits alone: 0444 is read-only, 0644 and 0000 are not.
   mode_t Mode = pMember->Status.st_mode;
   return (Mode & S_IRUSR) != 0 && (Mode & S_IWUSR) == 0;
}

uint64_t FILdirectoryIterator::size() const
{
   return static_cast<uint64_t>(pMember->Status.st_size);
}

COLdateTime FILdirectoryIterator::changeTime() const
{
   return pMember->ChangeTime;
}

COLdateTime FILdirectoryIterator::modifiedTime() const
{
   return pMember->ModifiedTime;
}

bool FILdirectoryIterator::isHidden() const
{
   return false;
}
