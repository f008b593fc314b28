/*
 * Builds the search path from the working directory, read afresh on each call, and the
 * environment, and recognises that directory's entry by its text.
 */
#include "LANpythonLibraryPath.h"

#include "../FIL/FILpathUtils.h"
#include "../FIL/FILutils.h"
#include "../PIP/PIPutils.h"

#include <climits>
#include <unistd.h>

namespace
{
// The working directory ending in "/", or an empty text when it cannot be read.
COLstring LANworkingDirectory()
{
   char Buffer[PATH_MAX];
   if (::getcwd(Buffer, sizeof(Buffer)) == nullptr)
      return COLstring();
   COLstring Directory(Buffer);
   FILappendPathSeparator(Directory);
   return Directory;
}
} // namespace

COLstring LANpythonLibraryPath()
{
   COLstring Path;
   const COLstring Directory = LANworkingDirectory();
   // In /srv/app this gives "/srv/app/python_lib/:/srv/app/".
   if (Directory.size() > 0)
   {
      Path = FILjoinPath(Directory, "python_lib");
      FILappendPathSeparator(Path);
      Path += ":";
      Path += Directory;
   }
   COLstring Extra;
   if (PIPgetenv("VXM_PYTHON_LIB_PATH", Extra))
   {
      // No leading ":" when the directory was unreadable, which would make an empty entry.
      if (Path.size() > 0)
         Path += ":";
      Path += Extra;
   }
   return Path;
}

bool LANisWorkingDirectoryEntry(const COLstring& Entry)
{
   const COLstring Directory = LANworkingDirectory();
   if (Directory.size() == 0)
      return false;
   COLstring Text(Entry);
   // Lets "/srv/app" match "/srv/app/"; a relative "." still does not match.
   FILappendPathSeparator(Text);
   return Text == Directory;
}
