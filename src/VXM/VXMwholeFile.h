// Files the library writes for the host (definitions, schemas) appear whole or not at all: the
// text goes to a temporary file beside the target, flushed to disk, and is renamed over it.
#pragma once

#include "../COL/COLstring.h"

#include <cstddef>

// Writes Text to the file Path names (through its symbolic links). The temporary file is named
// "<target>.<process id>.<counter>.tmp"; those left by processes that ended while writing (a
// kill, a power cut) are removed by the next write of the same target. Errors name Path, the
// file the caller knows; a folder that refuses the temporary file is named itself, and the
// text says that Contents (say "the new definition") is written there. The new file takes the
// owner and group of the file it replaces where the process may set them (root: both; another
// user: the group, when it is one of the user's), and its permission bits. OwnerOnly: a new file
// gets only its owner's permission bits, a replaced one keeps only its owner's. The rename
// replaces the name: other hard links of the old file keep the old text.
void VXMwriteWholeFile(const COLstring& Path, const COLstring& Text, bool OwnerOnly,
                       const char* Contents);
// The same with the Size bytes at pText.
void VXMwriteWholeFile(const COLstring& Path, const char* pText, size_t Size, bool OwnerOnly,
                       const char* Contents);
