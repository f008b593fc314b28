/*
 * Keeps the process-wide text mode in one atomic flag, false at start.
 */
#include "XMLtextMode.h"

#include <atomic>

namespace
{
std::atomic<bool> Utf8Text(false);
} // namespace

void XMLsetUtf8Text(bool On)
{
   Utf8Text.store(On, std::memory_order_relaxed);
}

bool XMLutf8Text()
{
   return Utf8Text.load(std::memory_order_relaxed);
}
