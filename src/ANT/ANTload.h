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

#include <cstddef>

class ARFwriter;
class COLsimpleBuffer;
class COLsink;
class COLsource;
class VXMengineInternal;

// The first line of every definition file, `<engine version="1.0">` (22 bytes).
const COLstring& ANTxmlHeader();

// Whether bytes begin an XML definition file: with the header, or with what an XML editor puts
// before the root element (a UTF-8 byte-order mark, blanks and line ends, an XML declaration,
// comments, processing instructions) and then the start tag <engine version="1.0"> with either
// quote and blanks around the equals sign. Undecided: the bytes end before that is known.
enum class ANTxmlStart
{
   Definition,
   NoDefinition,
   Undecided
};
ANTxmlStart ANTxmlDefinitionStart(const char* pBytes, size_t Size);
// ANTxmlDefinitionStart(...) == Definition.
bool ANTisXmlDefinition(const COLsimpleBuffer& Buffer);
bool ANTisXmlDefinition(const char* pBytes, unsigned Size);
// For a file that is no definition of any format: what its first bytes show a person, as a
// sentence after the error's own text ("" when they show nothing): that the file is UTF-16
// text, which is not read, or what an XML definition file begins with.
COLstring ANTnotXmlDefinitionHint(const char* pBytes, size_t Size);

// Replaces the engine's definition by the document's. A failure leaves the engine partly
// loaded: callers that must keep the old definition load into a scratch engine first.
void ANTloadEngine(COLsource& Source, VXMengineInternal& Engine);
void ANTloadEngine(const char* pBytes, unsigned Size, VXMengineInternal& Engine);
// Writes the engine's definition as a document.
void ANTsaveEngine(COLsink& Sink, VXMengineInternal& Engine);
// Hands every element, attribute and value of the document to Writer, in document order.
void ANTwriteEngine(ARFwriter& Writer, VXMengineInternal& Engine);

// During a load: the index of the first configuration named Name, past the placeholder
// configuration 0; none fails with "illegal reference to nonexistent configuration `Name'" and
// where the name stands (the property Element on line Line, when Element is given).
unsigned ANTfindConfig(const VXMengineInternal& Engine, const COLstring& Name,
                       const char* Element = nullptr, unsigned Line = 0);
