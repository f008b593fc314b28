// The C library's text for an error number, quoted by every error about a failed platform call.
#pragma once

#include "COLstring.h"

// Read under a process-wide lock; 0 gives "No error info. (errno may not have been set - it was
// 0)".
COLstring COLstrerror(int Number);
// Without the lock and without the special text for 0.
COLstring COLstrerrorUnlocked(int Number);
