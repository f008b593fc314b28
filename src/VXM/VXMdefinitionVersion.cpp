#include "VXMdefinitionVersion.h"

#include "../LAN/LANfunction.h"

#include <atomic>

namespace
{
// Process-wide: a definition object does not know the engine it belongs to in every editing
// path, and a change that forgets a few kept derivations too many costs only their rebuild.
std::atomic<uint64_t> Version(1);
} // namespace

// Script functions count their own changes (their module comes before this one); both counts
// only grow, so their sum moves whenever either does.
uint64_t VXMdefinitionVersion()
{
   return Version.load(std::memory_order_acquire) + LANfunction::changeCount();
}

void VXMdefinitionChanged()
{
   Version.fetch_add(1, std::memory_order_acq_rel);
}
