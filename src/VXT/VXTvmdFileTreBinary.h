// TREBIN definition files: a short header and a bzip2-compressed reflective binary stream of
// the engine root's instance tree.
//
//   offset 0   4 bytes   file id 0xFF455254 (the bytes "TRE" and 0xFF), little-endian
//   offset 4   2 bytes   header length, the whole header included, little-endian
//   offset 6             version text, then a zero byte (the writer: "6.2.0", length 12)
//   header length        one bzip2 stream, nothing after it
//
// Only the header length decides where the body starts. Every malformed file fails with an
// error of code VXT_DEFINITION_FILE_ERROR and an "Offset" parameter: too short, wrong id, a
// header length below 6 or past the end, a body that is not bzip2, ends early or is followed by
// other bytes (the offset in the file), a stream the store cannot read (the offset in the
// decompressed stream). A file that cannot be opened or read fails with 0x80000201.
#pragma once

#include "COLstring.h"

#include <cstdint>
#include <string>

class VXTengineInternal;

constexpr uint32_t VXT_BINARY_TRE_ID = 0xFF455254;
// The code of a definition file whose format is invalid.
constexpr uint32_t VXT_DEFINITION_FILE_ERROR = 0x80001000;

// Throws the error of a file whose format is invalid: Text, the code above and the "Offset"
// parameter.
[[noreturn]] void VXTvmdFileTreBinaryInvalid(const std::string& Text, uint64_t Offset);
// Reads FileName into Engine, which must be freshly constructed; holds the store's global
// lock up to the engine's afterLoad.
void VXTvmdFileTreBinaryLoad(VXTengineInternal& Engine, const COLstring& FileName);
// The same from bytes in memory. Utf8Strings: every string value is made UTF-8
// (TREsinkBinary::setUtf8Strings).
void VXTvmdFileTreBinaryLoadBytes(VXTengineInternal& Engine, const std::string& Bytes,
                                  bool Utf8Strings = false);
// Writes Engine to FileName through a temporary file renamed into place.
void VXTvmdFileTreBinarySave(VXTengineInternal& Engine, const COLstring& FileName);
// The whole file content for Engine.
std::string VXTvmdFileTreBinaryBytes(VXTengineInternal& Engine);
