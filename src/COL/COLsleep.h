// Blocks the calling thread for a number of milliseconds; a signal may end the wait early.
#pragma once

#include <cstdint>

void COLsleep(uint32_t Milliseconds);
