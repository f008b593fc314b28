// Diagnostic: occupies every free page below 4 GiB, so that later allocations of the process
// land above it, and prints the page size and the counts of allocated and skipped pages.
#pragma once

void COLprobeLowAddressSpace();
