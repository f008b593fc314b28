// VXMIdefinitionText: the texts a host hands to the setters of a definition (names,
// descriptions, settings, expressions, scripts). A setter takes only a text that the definition
// file can hold, so that an edit it accepted can be saved: in UTF-8 text (_VXMoptimizeForUtf8) a
// text that is not UTF-8, or that holds a character U+E000 to U+E01F (the stand-ins of control
// bytes in a definition file) or U+FFFE or U+FFFF (no characters of XML), and in 8-bit text a
// script that declares UTF-8 and is not, or holds those, is refused before anything changes,
// naming the text and the byte. The save checks again.
#pragma once

#include "VXMIframe.h"

#include "../ANT/ANTvalues.h"

#include <cstdint>

// Throws (0x80000100) the refusal of Text, which a definition file cannot hold from its byte
// Offset on, as the new value of What ("the description of segment `PID'").
[[noreturn]] void VXMIrefuseDefinitionText(const COLstring& What, const COLstring& Text,
                                           int32_t Offset);

// Returns when the definition file can hold Text as a text (Script clear) or a script; else
// throws the refusal above, whose What comes from Naming(), called only then.
template <class Naming>
void VXMIrequireDefinitionText(const COLstring& Text, Naming&& What, bool Script = false)
{
   const int32_t Offset = ANTfirstUnsavable(Text, Script);
   if (Offset != Text.size())
      VXMIrefuseDefinitionText(What(), Text, Offset);
}

// The text a setter takes, as VXMItext gives it, once VXMIrequireDefinitionText passed it.
template <class Naming>
COLstring VXMIdefinitionText(const char* Text, Naming&& What, bool Script = false)
{
   COLstring Copy = VXMItext(Text);
   VXMIrequireDefinitionText(Copy, What, Script);
   return Copy;
}

template <class Naming> COLstring VXMIscriptText(const char* Text, Naming&& What)
{
   return VXMIdefinitionText(Text, What, true);
}
