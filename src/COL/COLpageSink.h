// COLpageSink: a sink that collects every byte written to it in pages of its own, taken from
// the system as it grows and given back to it when the sink ends. For a large text built once
// and dropped after (a definition file written whole): grown in the heap, it would leave blocks
// of every size it passed through between the long-lived objects made meanwhile.
#pragma once

#include "COLsink.h"

#include <cstddef>

class COLpageSink : public COLsink
{
public:
   COLpageSink() = default;
   ~COLpageSink() override;
   COLpageSink(const COLpageSink&) = delete;
   COLpageSink& operator=(const COLpageSink&) = delete;

   // Throws std::bad_alloc when the system gives no more pages.
   unsigned write(const void* Data, unsigned Size) override;

   const char* data() const { return pBytes; }
   size_t size() const { return Used; }

private:
   char* pBytes = nullptr;
   size_t Used = 0;
   size_t Capacity = 0;
};
