// The definition classes stop the process on a null handle, in every build: a C-assertion
// style report on standard error, then abort.
#pragma once

[[noreturn]] void VXMWassertionFailed(const char* Condition, const char* FileName, unsigned Line,
                                      const char* Function) noexcept;

#define VXMW_ASSERT(Condition, FileName, Function)                                               \
   do                                                                                            \
   {                                                                                             \
      if (!(Condition))                                                                          \
         VXMWassertionFailed(#Condition, FileName, 24, Function);                                \
   } while (0)
