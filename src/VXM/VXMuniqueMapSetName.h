// A name for a map set that the edits add: a definition file names the map sets of a table
// once per configuration, so a new one is not given a name another one has.
#pragma once

#include "../COL/COLstring.h"

class VXMtableDefinitionInternal;

// Base when no map set of the table's current configuration but the one at Self has it, else
// the first free of "Base 2", "Base 3", ...
COLstring VXMuniqueMapSetName(VXMtableDefinitionInternal& Table, const COLstring& Base,
                              unsigned Self);
