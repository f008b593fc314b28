// Names that no XML road can use although each is a well-formed element name:
// - a name ending in "LST": the XML readers take an element whose name ends so for the list
//   that holds a field's repeats, and leave it out;
// - one name for two kinds: the schemas declare one element for messages, segments and
//   composites alike (a message MSH and the segment MSH, a composite PID and the segment PID);
// - "Varanex_Import" for a table: it names the root element of the table XML.
// The edits refuse such names; a loaded definition may hold them, and the XML roads that cannot
// use them refuse them with a text that names the object and the edit that mends it.
#pragma once

#include "../COL/COLstring.h"

class VXMengineInternal;

// True when Name, as the XML writers write it (only ASCII letters, digits and '_' kept), ends
// in "LST".
bool VXMendsLikeListTag(const COLstring& Name);

// Throws "<What> cannot be named `Name': a <Kind> name does not end in `LST', since the XML
// readers take an element whose name ends so for a list of repeats." (0x80000100, File).
void VXMrefuseListTagName(const COLstring& Name, const COLstring& What, const char* Kind,
                          const char* File);

// Kinds of names that share the schemas' element names.
enum class VXMelementKind
{
   Message,
   Segment,
   Composite
};

// True when an object of a kind other than Kind has Name (the objects as below).
bool VXMnameOfAnotherKind(const VXMengineInternal& Engine, int Config, const COLstring& Name,
                          VXMelementKind Kind);

// Throws "<What> cannot be named `Name': segment 3 of configuration `default' has that name,
// and the schemas name one element after both." (0x80000100, File) when an object of another
// kind has Name: for a message, a segment or composite of any configuration; for a segment or
// composite, a message, or a composite or segment of configuration Config (-1: none checked).
void VXMrefuseNameOfAnotherKind(const VXMengineInternal& Engine, int Config, const COLstring& Name,
                                const COLstring& What, VXMelementKind Kind, const char* File);

// What a road checks (VXMrequireXmlRoadNames).
enum VXMroadNameCheck : unsigned
{
   VXMroadListTags = 1,      // message, segment and composite names ending in "LST"
   VXMroadFieldListTags = 2, // field and sub-field names ending in "LST"
   VXMroadClashes = 4,       // one name for a message, a segment or a composite of two kinds
   VXMroadTableRoot = 8      // a table named "Varanex_Import"
};

// For the XML roads of the current configuration: throws, naming the first object whose name
// the road cannot use and the edit that mends it, for the checks of Checks.
void VXMrequireXmlRoadNames(const VXMengineInternal& Engine, unsigned Checks, const char* File);

[[noreturn]] void VXMrefuseListTagRoad(const COLstring& What, const char* Kind, const char* Setter,
                                       const char* File);

// For a writer: throws "<What> cannot be written in XML: a <Kind> name does not end in `LST',
// ...; rename it with <Setter>." when Name ends like a list tag. What is built only then.
template <class WhatText>
void VXMrequireNoListTag(const COLstring& Name, const char* Kind, const char* Setter,
                         WhatText&& what, const char* File)
{
   if (VXMendsLikeListTag(Name))
      VXMrefuseListTagRoad(what(), Kind, Setter, File);
}
