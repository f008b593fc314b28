// Client-library search.
#include "DBlibrarySearch.h"

#include "COLostream.h"
#include "COLsplit.h"
#include "FILutils.h"
#include "PIPutils.h"

#include <cstdlib>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

// Finds a database client library on disk in two stages. A directory list owned by the caller is
// filled first, then walked in order until one directory yields a usable file. Both filling
// functions append, so the order in which they are called decides which directories take
// precedence. Within a directory, the file names alone decide, by their numbers; no file is
// opened. The unixODBC search stands apart and compares whole versions instead of the major
// number.
const char* const DBlibraryPathVariable = "LD_LIBRARY_PATH";

namespace
{
// The sorted names (without directory) of the entries matching a wildcard path.
COLvector<COLstring> listMatches(const COLstring& WildcardPath)
{
   // Stays empty when glob reports an error or no match, so callers need no separate failure path.
   COLvector<COLstring> Names;
   glob_t Found;
   if (glob(WildcardPath.c_str(), 0, nullptr, &Found) == 0)
   {
      for (size_t i = 0; i < Found.gl_pathc; ++i)
      {
         COLstring Path(Found.gl_pathv[i]);
         const int32_t Slash = Path.rfind(COLstring("/"));
         COLstring Name(Path, Slash + 1);
         // A wildcard matches these two entries only when the pattern itself starts with a dot.
         if (Name == "." || Name == "..")
            continue;
         Names.push_back(Name);
      }
   }
   globfree(&Found);
   return Names;
}

// A directory that cannot be examined counts as not writable. stat follows symbolic links, so the
// permissions judged are those of the target.
bool isWorldWritable(const COLstring& Directory)
{
   struct stat Info;
   return stat(Directory.c_str(), &Info) == 0 && (Info.st_mode & S_IWOTH) != 0;
}

bool hasDigit(const COLstring& Name)
{
   for (int32_t i = 0; i < Name.size(); ++i)
      if (Name[i] >= '0' && Name[i] <= '9')
         return true;
   return false;
}
} // namespace

void DBsearchDirectoriesFromEnvironment(const COLstring& VariableName,
                                        COLvector<COLstring>& Directories, COLostream& Report)
{
   COLstring Value;
   if (!PIPgetenv(VariableName.c_str(), Value))
   {
      Report << "Environment shared library path variable " << VariableName << " not detected."
             << COLendl;
      return;
   }
   Report << "Searching directories from " << VariableName << COLendl;
   // The list may already hold entries; remembering its size limits the report to those added
   // here.
   const int First = Directories.size();
   COLsplit(Directories, Value, COLstring(":"));
   for (int i = First; i < Directories.size(); ++i)
      Report << " " << Directories[i] << COLendl;
}

void DBappendSystemLibraryDirectories(COLvector<COLstring>& Directories)
{
   // Order matters: the search stops at the first directory with a match, so earlier entries hide
   // later ones.
   for (const char* Directory :
        {"/usr/local/lib", "/usr/lib/x86_64-linux-gnu", "/lib/x86_64-linux-gnu", "/usr/lib64",
         "/usr/lib"})
      Directories.push_back(COLstring(Directory));
}

// Path is written only when a candidate is accepted, so it keeps its old value when the result is
// false.
bool DBfindLibraryInDirectory(const COLstring& Directory, const COLstring& Pattern,
                              COLstring& Path, COLostream& Report)
{
   if (Directory.is_null())
      return false;
   COLstring Folder(Directory);
   FILappendPathSeparator(Folder);
   if (isWorldWritable(Folder))
   {
      // Anyone could place a library there: never load from it.
      Report << "Skipping world-writable directory " << Folder << COLendl;
      return false;
   }
   Report << "Searching " << Folder << COLendl;
   COLstring Wildcard(Folder);
   Wildcard += Pattern;
   const COLvector<COLstring> Names = listMatches(Wildcard);
   int Best = 0;
   for (const COLstring& Name : Names)
   {
      Report << Name;
      if (Name.is_null() || !hasDigit(Name))
      {
         Report << " best match since there is no version number" << COLendl;
         Path = Folder;
         Path += Name;
         return true;
      }
      const int Major = DBlibraryMajorVersion(Name);
      // Compares numbers, not text: .so.9 sorts after .so.19, yet 19 stays the best. On a tie the
      // earlier name is kept, and a major version of -1 never beats the starting 0.
      if (Major > Best)
      {
         Path = Folder;
         Path += Name;
         Report << " best match so far";
         Best = Major;
      }
      Report << " (major version=" << Major << ")" << COLendl;
   }
   return Best >= 1;
}

// The first directory with a usable file wins, even if a later one holds a higher version.
bool DBfindLibraryInDirectories(const COLvector<COLstring>& Directories, const COLstring& Pattern,
                                COLstring& Path, COLostream& Report)
{
   for (const COLstring& Directory : Directories)
      if (DBfindLibraryInDirectory(Directory, Pattern, Path, Report))
         return true;
   return false;
}

int DBlibraryMajorVersion(const COLstring& FileName)
{
   COLvector<COLstring> Pieces;
   COLsplit(Pieces, FileName, COLstring("."));
   for (const COLstring& Piece : Pieces)
   {
      // atoi gives 0 for a piece that does not start with a number, so "libmysqlclient" and "so"
      // are passed over before "21" is reached.
      const int Value = atoi(Piece.c_str());
      if (Value > 0)
         return Value;
   }
   return -1;
}

bool DBfindUnixOdbcDirectory(COLstring& Directory, COLostream& Report)
{
   const char* const Root = "/usr/local/Cellar/unixodbc/";
   if (access(Root, F_OK) != 0)
   {
      Report << "No Unix ODBC found at /usr/local/Cellar/unixobdc/" << COLendl;
      return false;
   }
   COLstring Chosen;
   long long BestValue = 0;
   for (const COLstring& Name : listMatches(COLstring(Root) + "*"))
   {
      COLvector<COLstring> Pieces;
      COLsplit(Pieces, Name, COLstring("."));
      // Packs the pieces into one number, two decimal digits apiece: 2.3.9 becomes 20309 and
      // 2.3.12 becomes 20312, so the latter wins although it sorts first as text. This ordering
      // relies on pieces after the first staying below 100.
      long long Value = 0;
      for (const COLstring& Piece : Pieces)
         Value = Value * 100 + atoi(Piece.c_str());
      if (Value > BestValue)
      {
         BestValue = Value;
         Chosen = Name;
      }
   }
   Directory = Root;
   Directory += Chosen;
   Directory += "/lib/";
   Report << "Found unixodbc dir at " << Directory << COLendl;
   return true;
}
