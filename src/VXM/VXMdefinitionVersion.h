// VXMdefinitionVersion: a count of the changes made to definitions in this process. Every
// editing path of the message, segment, composite, table and table-grammar definitions, of the
// map sets and of an engine's configurations (and every change of a script function) calls
// VXMdefinitionChanged(). What a parse derives from a definition and keeps from one message to
// the next (which fields run scripts, which tables have equations, the mapping's column plans)
// notes the count it was derived at and is derived again once the count has moved. Switching
// the current configuration is no change: each configuration has grammars of its own, and what
// is found about the shared table definitions is kept per configuration.
#pragma once

#include <cstdint>

// The current count.
uint64_t VXMdefinitionVersion();
void VXMdefinitionChanged();
