// Base64 (RFC 4648, section 4) and Base32 (RFC 4648, section 6; encoding only) over whole
// texts and buffers.
#pragma once

class COLsimpleBuffer;
class COLsink;
class COLstring;

// OutputBuffer replaced by the encoding as one padded line without terminator; a size of 0
// leaves it untouched.
void SFIbase64Encode(const void* Data, unsigned Size, COLsimpleBuffer& OutputBuffer);
// Appends the encoding in lines of 76 characters separated by carriage return and line feed.
void SFIbase64Encode(const COLstring& Input, COLstring& Output);
// Appends the encoding as one unbroken line.
void SFIbase64EncodeNoLineBreaks(const COLstring& Input, COLstring& Output);

// The lenient decoder: output replaced by the bytes decoded from Text (read up to its first
// zero byte, never past Size). Bytes outside the alphabet are skipped, a missing final padding
// is supplied, and decoding stops silently after the first padded or malformed group. A size
// of 0 leaves the output untouched.
void SFIbase64Decode(const char* Text, unsigned Size, COLsimpleBuffer& Output);
// Appends the bytes that SFIbase64DecodeFilter decodes from Input (its rules and errors).
void SFIbase64Decode(const COLstring& Input, COLstring& Output);

// Writes the Base32 text of the bytes to Target; a size of 0 writes nothing.
void SFIbase32Encode(const void* Data, unsigned Size, COLsink& Target);
