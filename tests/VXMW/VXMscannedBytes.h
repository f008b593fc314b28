// Bytes the C library's scanning and copying functions were given by the calling thread, counted
// by the test program itself: its link sends the calls of its own code (the wrapper's static
// library among it) to the counting functions of VXMscannedBytes.cpp, which pass each call on.
// A count of the work done on bytes that no counter of the code under test keeps.
#pragma once

#include <cstdint>

extern thread_local uint64_t VXMscannedBytes;
