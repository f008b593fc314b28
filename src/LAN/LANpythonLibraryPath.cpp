#include "LANpythonLibraryPath.h"

#include "../FIL/FILpathUtils.h"
#include "../FIL/FILutils.h"

#include <cstdlib>

COLstring LANpythonLibraryPath()
{
   COLstring Base;
   const COLstring Directory = FILmakeAbsolutePath(FILrelativeCurrentDirectory(), Base);
   COLstring Path = FILjoinPath(Directory, "python_lib");
   FILappendPathSeparator(Path);
   Path += ":";
   Path += Directory;
   if (const char* pExtra = std::getenv("VXM_PYTHON_LIB_PATH"))
   {
      Path += ":";
      Path += pExtra;
   }
   return Path;
}
