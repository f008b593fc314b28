// Hexadecimal encoding and decoding of whole texts.
#pragma once

class COLstring;

// Upper-case hex digits, two per byte.
COLstring SFIhexEncode(const void* Data, unsigned Size);
COLstring SFIhexEncode(const COLstring& Input);
// Appends the digits to Output.
void SFIhexEncode(const COLstring& Input, COLstring& Output);

// The bytes of the digits (either case). A last odd digit is dropped; any other byte raises
// "Invalid character in hex decoding: '<byte>'".
COLstring SFIhexDecode(const char* Text, unsigned Size);
COLstring SFIhexDecode(const COLstring& Input);
