// The XML definition file as a whole: the document layout, the engine-wide settings, and the
// order of a whole load and save.
//
//   <engine version="1.0">            (the first line; no XML declaration)
//      eight engine-wide settings
//      <global name="global">          tables, then messages (engine-wide parts)
//      <config name="...">             per configuration: date-time grammars, composites,
//                                      segments, match order, table and message parts, settings
//   </engine>
#pragma once

#include "../COL/COLstring.h"

class COLsimpleBuffer;
class COLsink;
class COLsource;
class VXMengineInternal;

// The first line of every definition file, `<engine version="1.0">` (22 bytes).
const COLstring& ANTxmlHeader();
// Whether the buffer starts with the header, byte for byte.
bool ANTisXmlDefinition(const COLsimpleBuffer& Buffer);
bool ANTisXmlDefinition(const char* pBytes, unsigned Size);

// Replaces the engine's definition by the document's. A failure leaves the engine partly
// loaded: callers that must keep the old definition load into a scratch engine first.
void ANTloadEngine(COLsource& Source, VXMengineInternal& Engine);
void ANTloadEngine(const char* pBytes, unsigned Size, VXMengineInternal& Engine);
// Writes the engine's definition as a document.
void ANTsaveEngine(COLsink& Sink, VXMengineInternal& Engine);

// During a load: the index of the first configuration named Name, past the placeholder
// configuration 0; none fails with "illegal reference to nonexistent configuration `Name'" and
// where the name stands.
unsigned ANTfindConfig(const VXMengineInternal& Engine, const COLstring& Name,
                       const COLstring& Where = COLstring());
