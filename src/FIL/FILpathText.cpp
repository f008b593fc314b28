// Path-text helpers and the working directory.
#include "FILutils.h"

#include "../COL/COLerror.h"

#include <cstdlib>
#include <unistd.h>

// An empty Path becomes "/", the root, so a caller that means the current directory must not pass
// an empty text.
void FILappendPathSeparator(COLstring& Path)
{
   if (Path.size() == 0 || Path[Path.size() - 1] != '/')
      Path += "/";
}

// A lone "/" is kept, because cutting it would turn the root into an empty path.
void FILstripTrailingSlash(COLstring& Path)
{
   if (Path.size() >= 2 && Path[Path.size() - 1] == '/')
      Path.setSize(Path.size() - 1);
}

void FILstripLeadingSlash(COLstring& Path)
{
   if (Path.size() > 0 && Path[0] == '/')
      Path.eraseFront(1);
}

void FILbackslashesToSlashes(COLstring& Path)
{
   Path.replaceChar('\\', '/');
}

// The result ends in "/". A path that does not fit in the buffer with its terminator raises the
// error.
COLstring FILgetCurrentDirectory()
{
   char Buffer[2048];
   if (::getcwd(Buffer, sizeof(Buffer)) == nullptr)
      throw COLerror("Unable to get the current working directory", __LINE__, "FILutils",
                     0x80000100);
   COLstring Directory(Buffer);
   FILappendPathSeparator(Directory);
   return Directory;
}

COLstring FILrelativeCurrentDirectory()
{
   return COLstring("./");
}
