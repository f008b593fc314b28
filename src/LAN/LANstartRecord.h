// The module search paths with which an engine has started in this process.
//
// What can make an engine's start fail ("import string" and what it imports) is found on its
// module search path, ahead of the standard library. A path with which a start succeeded, and
// whose directories have not changed since (the test by which the interpreter itself decides
// to read a directory again), starts again; later engines with it may start on first use.
#pragma once

#include "../COL/COLstring.h"

// True when a start with this path succeeded and none of its entries changed since.
bool LANstartSucceededWith(const COLstring& LibraryPath);
// Records a start that succeeded with this path, its entries as they are now.
void LANrecordStartWith(const COLstring& LibraryPath);
