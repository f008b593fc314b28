/*
 * Allocates a zero-filled block one byte longer than the text, so a zero follows the text, and
 * frees it when the last holder calls release.
 */
#include "VXPmessageBuffer.h"

#include "../COL/COLerror.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
char* allocateText(size_t Size)
{
   char* pText = static_cast<char*>(std::calloc(Size + 1, 1));
   if (!pText)
      throw std::bad_alloc();
   return pText;
}

int32_t checkedLength(size_t Size)
{
   COL_PRE(Size < 0x7FFFFFFF);
   return static_cast<int32_t>(Size);
}
} // namespace

VXPmessageBuffer::VXPmessageBuffer(const char* Text)
    : VXPmessageBuffer(Text, std::strlen(Text))
{
}

VXPmessageBuffer::VXPmessageBuffer(const char* Text, size_t Size)
    : Length(checkedLength(Size)), pText(allocateText(Size))
{
   std::memcpy(pText, Text, Size);
}

VXPmessageBuffer::VXPmessageBuffer(size_t Size)
    : Length(checkedLength(Size)), pText(allocateText(Size))
{
}

VXPmessageBuffer::~VXPmessageBuffer()
{
   std::free(pText);
}

void VXPmessageBuffer::release()
{
   // A new buffer counts 0, so addRef has to come before release. fetch_sub returns the count
   // before the step, thus 1 means the last holder.
   COL_PRE(CountOfRef > 0);
   if (CountOfRef.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete this;
}
