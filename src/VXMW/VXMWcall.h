// How every wrapper method reports failure: a failed export becomes a thrown VXMerror that
// takes over the error handle; a failed check of this layer throws the condition's text with
// code 0. Each source file names itself once with VXMW_FILE before using the macros.
#pragma once

#include "vxm.h"
#include "vxmw.h"

[[noreturn]] void VXMWthrowCall(void* ErrorHandle, uint64_t Line, const char* FileName);
[[noreturn]] void VXMWthrowCheck(const char* Condition, uint64_t Line, const char* FileName);

// Runs one export and throws its error, if any.
#define VXMW_CALL(Call)                                                                          \
   do                                                                                            \
   {                                                                                             \
      void* VXMWerror_ = (Call);                                                                 \
      if (VXMWerror_ != nullptr)                                                                 \
         VXMWthrowCall(VXMWerror_, __LINE__, VXMW_FILE);                                         \
   } while (0)

// A check of the wrapper layer; it holds in every build.
#define VXMW_CHECK(Condition)                                                                    \
   do                                                                                            \
   {                                                                                             \
      if (!(Condition))                                                                          \
         VXMWthrowCheck(#Condition, __LINE__, VXMW_FILE);                                        \
   } while (0)

// A caller's number for a call that takes fewer bits: refused, naming What and the number, when
// it passes Maximum, so that it is never cut to another number.
void VXMWcheckFits(uint64_t Value, uint64_t Maximum, const char* What, uint64_t Line,
                   const char* FileName);

// A caller's 64-bit index for an export that takes a 32-bit one.
inline uint32_t VXMWindex32(uint64_t Index, const char* What, uint64_t Line, const char* FileName)
{
   VXMWcheckFits(Index, 0xFFFFFFFFu, What, Line, FileName);
   return uint32_t(Index);
}

// The log line of a reported error: "Error :<description> (Code <code>)", the code in signed
// decimal (a transport's errors) or in hexadecimal, 0x80000100 (the wrapper's dropped data).
enum class VXMWcodeForm
{
   SignedDecimal,
   Hexadecimal
};
VXMstring VXMWerrorLine(unsigned Code, const char* pDescription, VXMWcodeForm Form);

// For destructors, which never throw: runs one export and frees any error it returns.
void VXMWdropError(void* ErrorHandle) noexcept;
