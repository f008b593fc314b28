// The names that the XML encodings and their schemas write as element names: those of message
// definitions, table definitions and their columns, table grammars, segments and composites.
// Such a name begins with an ASCII letter or "_" and holds only ASCII letters, digits and "_".
// The writers drop or change every other byte ('.' joins the parts of an element name, a
// leading digit becomes "_", a blank or a non-ASCII byte goes), so a reader would find another
// name or none, and a schema would name an element the document does not hold. The edits refuse
// any other name, and so does a load.
#pragma once

#include "../COL/COLstring.h"

bool VXMisElementName(const COLstring& Name);

// Name quoted as errors quote names, a control byte shown as \xNN so that the text stays one
// readable line.
COLstring VXMquotedElementName(const COLstring& Name);
// Why a name is refused: "a <Kind> name begins with a letter or `_' and holds only letters,
// digits and `_', since the XML encodings name elements after it".
COLstring VXMelementNameRule(const char* Kind);

// Throws, with code 0x80000100 and File, "<What> cannot be named `Name': a <Kind> name begins
// with a letter or `_' and holds only letters, digits and `_', since the XML encodings name
// elements after it." when Name is not an element name. Control bytes are shown as \xNN.
void VXMrequireElementName(const COLstring& Name, const COLstring& What, const char* Kind,
                           const char* File);

// The XML delimiter of a configuration joins the parts of element names (PID.5.1): it is a name
// character that no name's own letters or digits could be taken for, '.', '_' or '-'.
bool VXMisXmlDelimiter(char Delimiter);
// Why another delimiter is refused: "it joins the parts of element names and is one of `.', `_'
// and `-'".
COLstring VXMxmlDelimiterRule();
