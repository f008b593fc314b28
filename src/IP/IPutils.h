// Conversions between host names, numeric address texts and IPaddress values, and whether the
// machine supports IPv6 (probed once when the library loads).
#pragma once

#include "IPaddress.h"

#include "../COL/COLstring.h"
#include "../COL/COLvector.h"

bool IPhasIpV6Support();
// A numeric address: IPv4 dotted text, else (with IPv6) IPv6 text. False leaves Address alone.
bool IPstringToAddress(const COLstring& Text, IPaddress& Address);
// Appends every address of Host, IPv4 ones first; throws COLerror when it has none.
void IPresolveAll(const COLstring& Host, COLvector<IPaddress>& Addresses);
// The address of a numeric text or the first address of a host name; throws when none.
void IPresolve(IPaddress& Address, const COLstring& Host);
// Numeric text of the address; the zero address gives "0".
COLstring IPaddressToString(const IPaddress& Address);
// The host name of the address by reverse lookup; throws when there is none.
COLstring IPaddressToHostName(const IPaddress& Address);
COLstring IPlocalHostName();
COLstring IPlocalAddressString();
bool IPisAddressInUse(int ErrorNumber);
