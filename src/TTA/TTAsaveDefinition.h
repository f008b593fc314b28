// Saving a runtime definition to the ARC or TREBIN kind: the definition is copied into the
// archive model, whose writer then refuses ("VXARengineInternal: writing not allowed on this
// platform", 0x80000100). Nothing is written.
#pragma once

class COLstring;
class VXMengineInternal;

void TTAsaveDefinition(const VXMengineInternal& Engine, const COLstring& Path);
