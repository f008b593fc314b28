// The default module search path of the engines.
#pragma once

#include "../COL/COLstring.h"

// "<cwd>/python_lib/:<cwd>/", followed by ":" and VXM_PYTHON_LIB_PATH when that is set. When
// the working directory cannot be read (it was removed, or its path is too long), its two
// entries are left out: the engines then need no working directory.
COLstring LANpythonLibraryPath();

// True when Entry, an entry of a module search path, names the working directory itself: the
// engine searches it only after the standard library, so that a stray file there (a "re.py")
// cannot stand in for a standard module.
bool LANisWorkingDirectoryEntry(const COLstring& Entry);
