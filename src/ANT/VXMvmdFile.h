// Definition files (VMD files): recognising the format from the first bytes, loading a file of
// any format into an engine, and saving an engine (as XML; the archive formats refuse).
//
// Loading is all or nothing: the file is first loaded into a scratch engine, and the caller's
// engine is replaced only once that load has succeeded; a file that fails to load leaves the
// caller's definition as it was. A definition that the library could not use, or that the XML
// file could not carry through a save and a load, fails to load (VXMvmdFileCheckIndexes,
// VXMvmdFileCheckSavable, VXMvmdFileCheckTexts for an archive file, and after the post-load
// step VXMvmdFileCheckWritable: what loads, saves; an ARC or TREBIN file may hold two map sets
// of a table with one name or enumeration grammars, which do no harm, and in UTF-8 text a text
// with U+E001 to U+E01F, U+FFFE or U+FFFF: only the XML save refuses them).
// An ARC or TREBIN file whose format is invalid fails with code 0x80001000, a TREBIN file with
// an "Offset" parameter as well.
// Every load ends with the post-load step (VXMvmdFileAfterLoad).
//
// Saving writes a temporary file beside the target, flushes it to disk and renames it over the
// target, so the target is either the old file or the whole new one. A definition that holds a
// database password is written to a file only its owner can read.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class COLpageBytes;
class COLsimpleBuffer;
class VXMengineInternal;
class VXMmessageDefinitionInternal;
class VXMsegmentGrammar;
class VXMtableDefinitionInternal;
class VXMtableGrammarInternal;
class VXMtableMapSet;

enum VXMvmdFileFormat : uint32_t
{
   NONE = 0,   // not recognised
   ARC = 1,    // little-endian object archive
   TREBIN = 2, // reflective binary container
   XML = 3     // XML definition file
};

// The format of the file; an empty or unrecognised file throws.
VXMvmdFileFormat VXMvmdFileDetectFormat(const COLstring& Path);
// The same test; every failure gives NONE.
VXMvmdFileFormat VXMvmdFileTryDetectFormat(const COLstring& Path) noexcept;
// The file is read whole, once; on success pLoaded, when given, receives the bytes that loaded
// (a later VXMvmdFileLoadFromMemory of them gives the same definition), in pages of their own.
VXMvmdFileFormat VXMvmdFileLoad(VXMengineInternal& Engine, const COLstring& Path,
                                std::shared_ptr<const COLpageBytes>* pLoaded = nullptr);
VXMvmdFileFormat VXMvmdFileLoadFromMemory(VXMengineInternal& Engine, const void* pBytes,
                                          uint32_t Size);
void VXMvmdFileSave(VXMengineInternal& Engine, const COLstring& Path, uint32_t Format);
// "NONE", "ARC", "TREBIN", "XML", or "bad_value" above 3.
const char* VXMvmdFileFormatName(uint32_t Format);

// Refuses a loaded definition that holds what the library cannot use or the XML file cannot
// carry: an unknown date-time mask item code or column data type, a zero byte in a name the
// XML file writes as an attribute, two configurations, tables, message definitions or columns
// of a table of one name, a table grammar without a name below a message's root, a segment
// field typed by a composite without a name. The error names the value and where it is.
void VXMvmdFileCheckSavable(VXMengineInternal& Engine);
// Refuses a definition loaded from an ARC or TREBIN file with a text that holds a zero byte,
// which no text of the engine holds and the XML file cannot carry, naming where the XML file
// would hold it ("Zero byte in description in table `Result' in global `global': `a\0b', ...").
void VXMvmdFileCheckTexts(VXMengineInternal& Engine);
// Refuses a loaded definition with a number that indexes past what it indexes: fewer than two
// separator levels, a zero separator, a header position or a count of header fields to skip
// past the header, a rule's field index past its segment, a node address with a repeat past its
// field's maximum, a repeated component or an index past fixed bounds, a table grammar's field
// index where no segment is bound or past its fields, a map-set index past the table's map
// sets. The error names the value, its element and where it stands. A save runs it as well,
// before anything is written.
void VXMvmdFileCheckIndexes(VXMengineInternal& Engine);
// The checks of VXMvmdFileCheckIndexes one object at a time, for a reader that knows where the
// objects stand: an error names the object's Line (0: unknown) after its name. The texts are
// built only to refuse. The current configuration is the one named Config.
struct VXMsettingsLines
{
   COLstring Settings;            // of the settings of the configuration
   std::vector<COLstring> Levels; // of each separator level
};
void VXMcheckSettingsIndexes(const VXMengineInternal& Engine, const COLstring& Config,
                             const VXMsettingsLines* pLines);
void VXMcheckSegmentIndexes(const VXMsegmentGrammar& Segment, const COLstring& Config,
                            unsigned Line);
void VXMcheckMessageIdentifierIndexes(const VXMengineInternal& Engine,
                                      const VXMmessageDefinitionInternal& Message,
                                      const COLstring& Config, unsigned Line);
void VXMcheckTableGrammarNodeIndexes(const VXMtableGrammarInternal& Grammar,
                                     const COLstring& Message, const COLstring& Config,
                                     unsigned Line);
void VXMcheckMapSetIndexes(const VXMtableDefinitionInternal& Table, const VXMtableMapSet& MapSet,
                           const COLstring& Config, unsigned Line);
// Refuses, before a save writes anything, what an edited definition may hold but the XML file
// cannot carry: two composites, Date/Time grammars or map sets of a table with one name in a
// configuration, an enumeration grammar or a composite sub-field typed by one, a message
// definition without a name, or a table node without a table. The error names the object and where it is.
// A load from an archive file passes WhatOnlyXmlNeeds false: the map-set names and the
// enumeration grammars, which do no harm but in an XML file, are then left to the save.
void VXMvmdFileCheckWritable(VXMengineInternal& Engine, bool WhatOnlyXmlNeeds = true);
// The post-load step: empty match orders get every message, an acknowledgement message index
// that names no message becomes none (0xFFFFFFFF), and composites that share a name within a
// configuration are merged into one.
void VXMvmdFileAfterLoad(VXMengineInternal& Engine);
// Keeps, per configuration and name, the last composite with a description (else the first),
// points every segment field and composite sub-field typed with a removed one at it, and
// removes the others.
void VXMmergeDuplicateComposites(VXMengineInternal& Engine);

// Signatures, tested on the first bytes with nothing skipped.
bool VXMvmdFileIsArc(const COLsimpleBuffer& Window);
bool VXMvmdFileIsTreBinary(const COLsimpleBuffer& Window);
