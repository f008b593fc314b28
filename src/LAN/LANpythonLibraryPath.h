// The default module search path of the engines.
#pragma once

#include "../COL/COLstring.h"

// "<cwd>/python_lib/:<cwd>/", followed by ":" and VXM_PYTHON_LIB_PATH when that is set.
COLstring LANpythonLibraryPath();
