// COLpageBytes: a copy of bytes kept in pages of their own, given back to the system when the
// copy ends. For large texts kept a while and replaced now and then (the bytes of a definition
// file that engines made later load): in the heap, each would leave a hole of its size among
// the objects made while it lived.
#pragma once

#include "COLpageArena.h"

#include <cstddef>

class COLpageBytes
{
public:
   COLpageBytes(const char* pBytes, size_t Size) : pData(Arena.copy(pBytes, Size)), Used(Size) {}
   COLpageBytes(const COLpageBytes&) = delete;
   COLpageBytes& operator=(const COLpageBytes&) = delete;

   const char* data() const { return pData; }
   size_t size() const { return Used; }

private:
   COLpageArena Arena;
   const char* pData;
   size_t Used;
};
