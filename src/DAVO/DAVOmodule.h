// DAVOmodule: the init function of the script module "davo" (the string-pool message model and
// error objects as flat functions over integer handles). The script bridge registers it with
// the interpreter's table of built-in modules.
#pragma once

#include "../LAN/LANpythonTypes.h"

// The module definition (multi-phase initialisation).
PyObject* DAVOinitModule();
