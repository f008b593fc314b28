// Loading an ARC definition file into a runtime engine: the whole file is read into an
// archive definition first, and only then copied into the engine, so a file that fails to
// read leaves the engine as it was.
#pragma once

#include <cstddef>
#include <cstdint>

class COLstring;
class VXMengineInternal;

// The first 32-bit word of every ARC file (little-endian).
constexpr uint32_t ATTarcFileSignature = 0x84463460;

// True when the first bytes of a file (at least 4) carry the ARC signature.
bool ATTisArcFile(const void* FirstBytes, size_t Size);

void ATTloadDefinition(const COLstring& Path, VXMengineInternal& Engine);
void ATTloadDefinition(const void* Buffer, uint32_t Size, VXMengineInternal& Engine);
