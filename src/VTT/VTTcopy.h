// VTTcopy: rebuilds a runtime engine from a reflected definition read from a TREBIN file:
// the configurations in their order with their names, the engine-wide values and, per
// configuration, the settings, separator levels and database connections.
//
// Grammars, tables and message definitions are not copied by this build: a reflected
// definition holding any of them is refused with an error, never loaded in part.
#pragma once

class VXMengineInternal;
class VXTengineInternal;

void VTTcopy(VXTengineInternal& Original, VXMengineInternal& Copy);
// The current reflected configuration's settings into the runtime engine's current Config.
void VTTcopyConfigSettings(VXTengineInternal& Original, VXMengineInternal& Copy);
