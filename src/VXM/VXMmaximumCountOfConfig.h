// The bound on the configurations of a definition, the same for every file format: real
// definitions hold a handful, and each costs a whole runtime configuration (with its script
// functions) and a walk of every message's table grammar.
#pragma once

#include <cstdint>

constexpr uint32_t VXMmaximumCountOfConfig = 256;
