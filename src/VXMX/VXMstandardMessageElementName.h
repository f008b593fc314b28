// The element that the "STANDARD" XML encoding writes for a message, and that its schemas
// declare: named after the message's identifier values in the current configuration, joined by
// "_", as the XML writers write a name ("^ADT$" and "^A01$" give ADT_A01: letters, digits, "_"
// and "." stay, ":" and ";" become "_", every other byte goes, a leading digit becomes "_").
// Where the values give no element name (no value gives a byte of it, or it begins with "."),
// or a name the schemas already give another element (a segment or composite of the
// configuration, another message's name or its element), the element is named after the
// message's name, which is always an element name.
#pragma once

#include "../COL/COLstring.h"

class VXMmessageDefinitionInternal;

COLstring VXMstandardMessageElementName(const VXMmessageDefinitionInternal& Message);
