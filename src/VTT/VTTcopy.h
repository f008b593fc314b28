// VTTcopy: rebuilds a runtime engine from a reflected definition read from a TREBIN file.
//
// The copy empties the runtime engine, creates its configurations in the reflected order with
// their names, copies the engine-wide values and then, configuration by configuration, the
// date-time, composite and segment grammars with their validation rules and the settings
// (separator levels and database connections included). The engine-wide table and message
// definitions follow, their per-configuration parts filled with each configuration current in
// turn. Both engines always have the same configuration current while per-configuration data
// is copied.
//
// A definition of more than VTTmaximumCountOfConfig configurations is refused.
//
// Every failure is a thrown COLerror; the runtime engine keeps what was copied before it (the
// definition-file load copies into a scratch engine, so the caller's engine is not touched).
#pragma once

#include "../VXM/VXMmaximumCountOfConfig.h"

#include <cstdint>

class TREinstance;
class VXMengineInternal;
class VXMmessageNodeAddress;
class VXTengineInternal;
class VXTmessageNodeAddress;
class VXTsegmentSubField;

// The bound every definition format shares.
constexpr uint32_t VTTmaximumCountOfConfig = VXMmaximumCountOfConfig;

void VTTcopy(VXTengineInternal& Original, VXMengineInternal& Copy);
// The current reflected configuration's settings into the runtime engine's current Config.
void VTTcopyConfigSettings(VXTengineInternal& Original, VXMengineInternal& Copy);
// Drops every value cached by the reflected model's member objects below Root, so that the
// next read fetches it from the configuration made current afterwards.
void VTTdetachValues(TREinstance& Root);

// Grammars of the current configuration (the same configuration current in both engines).
void VTTcopyDateTimeGrammars(VXTengineInternal& Original, VXMengineInternal& Copy);
void VTTcopyComposites(VXTengineInternal& Original, VXMengineInternal& Copy);
void VTTcopyCompositeReferences(VXTengineInternal& Original, VXMengineInternal& Copy);
void VTTcopySegments(VXTengineInternal& Original, VXMengineInternal& Copy);
void VTTcopySegmentValidationRules(VXTengineInternal& Original, VXMengineInternal& Copy);
void VTTcopyNodeAddress(VXTmessageNodeAddress& From, VXMmessageNodeAddress& To);
// True when the segment copy drops this field: it has no composite type and the current
// runtime configuration has no composite to give it.
bool VTTfieldIsDropped(VXTsegmentSubField& Field, VXMengineInternal& Copy);

// Engine-wide tables and messages; Current is the configuration current in the file.
void VTTcopyTables(VXTengineInternal& Original, VXMengineInternal& Copy, uint32_t Current);
void VTTcopyTableMapSets(VXTengineInternal& Original, VXMengineInternal& Copy);
void VTTcopyMessages(VXTengineInternal& Original, VXMengineInternal& Copy);
