// The counting functions the test program's link puts in place of the C library's scanning and
// copying functions (tests/VXMW/CMakeLists.txt: --wrap). Each adds the bytes it may look at or
// copy, and calls the C library's own.
#include "VXMscannedBytes.h"

#include <cstddef>
#include <cstring>

// Meters the bytes that pass through the C library's scans and copies, so that a test can bound a
// parser's work without instrumenting it. The linker sends calls of each wrapped name to its
// __wrap_ function, which adds to one running total and forwards to the __real_ name. The total is
// per thread and is not reset here: a caller zeroes it before the calls it measures and reads it
// after them on the same thread.
thread_local uint64_t VXMscannedBytes = 0;

// C linkage keeps the names unmangled, as the linker's --wrap matches plain symbol names.
extern "C"
{
void* __real_memchr(const void* pData, int Byte, size_t Size);
void* __real_memrchr(const void* pData, int Byte, size_t Size);
int __real_memcmp(const void* pFirst, const void* pSecond, size_t Size);
void* __real_memmem(const void* pData, size_t Size, const void* pNeedle, size_t NeedleSize);
void* __real_memcpy(void* pTarget, const void* pSource, size_t Size);
void* __real_memmove(void* pTarget, const void* pSource, size_t Size);
size_t __real_strlen(const char* pText);
size_t __real_strnlen(const char* pText, size_t Maximum);
char* __real_strchr(const char* pText, int Character);
char* __real_strstr(const char* pText, const char* pNeedle);

void* __wrap_memchr(const void* pData, int Byte, size_t Size)
{
   void* pFound = __real_memchr(pData, Byte, Size);
   // A match at index 3 adds 4, the matching byte included; a miss adds the whole Size.
   VXMscannedBytes += pFound ? size_t(static_cast<char*>(pFound) - static_cast<const char*>(pData)) + 1
                             : Size;
   return pFound;
}

void* __wrap_memrchr(const void* pData, int Byte, size_t Size)
{
   VXMscannedBytes += Size;
   return __real_memrchr(pData, Byte, Size);
}

int __wrap_memcmp(const void* pFirst, const void* pSecond, size_t Size)
{
   // Counts the full Size even where the first bytes differ, so the total is an upper bound.
   VXMscannedBytes += Size;
   return __real_memcmp(pFirst, pSecond, Size);
}

void* __wrap_memmem(const void* pData, size_t Size, const void* pNeedle, size_t NeedleSize)
{
   VXMscannedBytes += Size;
   return __real_memmem(pData, Size, pNeedle, NeedleSize);
}

void* __wrap_memcpy(void* pTarget, const void* pSource, size_t Size)
{
   VXMscannedBytes += Size;
   return __real_memcpy(pTarget, pSource, Size);
}

void* __wrap_memmove(void* pTarget, const void* pSource, size_t Size)
{
   VXMscannedBytes += Size;
   return __real_memmove(pTarget, pSource, Size);
}

size_t __wrap_strlen(const char* pText)
{
   const size_t Length = __real_strlen(pText);
   VXMscannedBytes += Length + 1;
   return Length;
}

size_t __wrap_strnlen(const char* pText, size_t Maximum)
{
   const size_t Length = __real_strnlen(pText, Maximum);
   VXMscannedBytes += Length;
   return Length;
}

char* __wrap_strchr(const char* pText, int Character)
{
   char* pFound = __real_strchr(pText, Character);
   // A miss has read up to the terminator. Its length comes from __real_strlen, so that this
   // measuring adds nothing to the total.
   VXMscannedBytes += pFound ? size_t(pFound - pText) + 1 : __real_strlen(pText) + 1;
   return pFound;
}

char* __wrap_strstr(const char* pText, const char* pNeedle)
{
   char* pFound = __real_strstr(pText, pNeedle);
   // A 3-byte needle found at offset 5 adds 8.
   VXMscannedBytes +=
       pFound ? size_t(pFound - pText) + __real_strlen(pNeedle) : __real_strlen(pText) + 1;
   return pFound;
}
}
