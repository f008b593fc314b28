// LAGvaranexModule: the init function of the script module "varanex", which also readies every
// type of the script bridge. LAGregisterModules hands it to the interpreter's table of built-in
// modules.
#pragma once

#include "../LAN/LANpythonTypes.h"

// The module definition (multi-phase initialisation), or null with the interpreter's error set.
PyObject* LAGinitVaranex();
