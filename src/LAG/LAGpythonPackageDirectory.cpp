// Where the script package qorv is found: beside the library's own file first, where the install
// puts it, so that an install works under any prefix and after it was moved or copied; then under
// the prefix the build was configured with; last in the source tree, for a library that runs
// from its build tree.
#include "LAGutils.h"

#include "../COL/COLstring.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>

namespace
{
bool holdsPackage(const COLstring& Directory)
{
   struct stat Info;
   const COLstring Package = Directory + "/qorv";
   return ::stat(Package.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

COLstring folderOf(const char* File)
{
   const char* pSlash = std::strrchr(File, '/');
   return pSlash ? COLstring(File, static_cast<int>(pSlash - File)) : COLstring();
}

// The file the process maps at Address, named by its absolute path; empty when none is.
COLstring mappedFile(const void* Address)
{
   COLstring File;
   FILE* pMaps = std::fopen("/proc/self/maps", "re");
   if (!pMaps)
      return File;
   const unsigned long Wanted = reinterpret_cast<unsigned long>(Address);
   char Line[4096 + 128];
   while (File.size() == 0 && std::fgets(Line, sizeof Line, pMaps))
   {
      unsigned long Start = 0, End = 0;
      int PathAt = 0;
      if (std::sscanf(Line, "%lx-%lx %*s %*s %*s %*s %n", &Start, &End, &PathAt) < 2 ||
          PathAt == 0 || Wanted < Start || Wanted >= End || Line[PathAt] != '/')
         continue;
      File = COLstring(Line + PathAt, static_cast<int>(std::strcspn(Line + PathAt, "\n")));
   }
   std::fclose(pMaps);
   return File;
}

// The library's own file: the name the loader gave it, or, when the host opened it by a relative
// name (which the working directory no longer need resolve), the path of its mapping.
COLstring libraryFile()
{
   const void* Address = reinterpret_cast<const void*>(&LAGpythonPackageDirectory);
   Dl_info Info;
   if (::dladdr(Address, &Info) != 0 && Info.dli_fname && Info.dli_fname[0] == '/')
      return COLstring(Info.dli_fname);
   return mappedFile(Address);
}

COLstring findPackageDirectory()
{
   const COLstring File = libraryFile();
   if (File.size() > 0)
   {
      const COLstring Beside = folderOf(File.c_str()) + "/" VXM_PYTHON_BESIDE_LIBRARY;
      if (holdsPackage(Beside))
         return Beside;
      // A link to the library from another folder: beside the file it leads to.
      if (char* pReal = ::realpath(File.c_str(), nullptr))
      {
         const COLstring Real = folderOf(pReal) + "/" VXM_PYTHON_BESIDE_LIBRARY;
         std::free(pReal);
         if (holdsPackage(Real))
            return Real;
      }
   }
   if (holdsPackage(VXM_PYTHON_INSTALL_DIR))
      return COLstring(VXM_PYTHON_INSTALL_DIR);
   return COLstring(VXM_PYTHON_SOURCE_DIR);
}
} // namespace

const char* LAGpythonPackageDirectory()
{
   // Kept in the library's own storage, never destroyed and never on the heap: scripts of
   // threads that outlive the static objects may still need it, and an unloaded library leaves
   // nothing behind. A path longer than the room falls back to the build's own folders.
   static char Directory[PATH_MAX + 32];
   static std::once_flag Found;
   std::call_once(Found, [] {
      COLstring Path = findPackageDirectory();
      if (static_cast<size_t>(Path.size()) >= sizeof Directory)
         Path = holdsPackage(VXM_PYTHON_INSTALL_DIR) ? VXM_PYTHON_INSTALL_DIR : VXM_PYTHON_SOURCE_DIR;
      std::snprintf(Directory, sizeof Directory, "%s", Path.c_str());
   });
   return Directory;
}
