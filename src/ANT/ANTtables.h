// Table definitions in the definition file. Engine-wide, inside "global" before the messages:
// one "table" element per table with its description, database action and columns. Per
// configuration, inside each config element: one "table" element per table with its map sets
// ("config_mapset" holding one "mapset" per map set, one node address per column) and, per
// column, the key flag and the two equations of that configuration.
// A load fails on a second table of a name, a second column of a name in a table, a
// per-configuration column that names no column of its table and a second per-configuration
// table element for one table.
#pragma once

#include "../COL/COLstring.h"

class ARFelement;
class ARFreader;
class ARFwriter;
class VXMengineInternal;
class VXMtableDefinitionInternal;

void ANTwriteTables(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Global);
void ANTreadTables(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Global);
void ANTwriteTableConfigs(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Config);
void ANTreadTableConfigs(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Config);
void ANTwriteConfigMapSets(VXMengineInternal& Engine, VXMtableDefinitionInternal& Table,
                           ARFwriter& Writer, const ARFelement& TableElement);
// Config: the name of the configuration being read, for load errors.
void ANTreadConfigMapSets(VXMtableDefinitionInternal& Table, ARFreader& Reader,
                          const ARFelement& TableElement, const COLstring& Config = COLstring());

// The first table with exactly that name; none fails with
// "illegal reference to nonexistent table `Name'" and where the name stands (the property
// Element on line Line, when Element is given; the text is built only then).
VXMtableDefinitionInternal* ANTfindTable(VXMengineInternal& Engine, const COLstring& Name,
                                         const char* Element = nullptr, unsigned Line = 0);
// The index of the first map set of the current configuration with exactly that name; none
// fails with "illegal reference to mapset `Name'" and where the name stands, as above.
unsigned ANTfindMapSet(const VXMtableDefinitionInternal& Table, const COLstring& Name,
                       const char* Element = nullptr, unsigned Line = 0);
