// The message of a failed start of an engine's Python side: where the interpreter looks for its
// files, how to change that, and the original error.
#pragma once

class COLerror;

// Throws a new COLerror (0x80000100) that explains the failure and quotes Error.
[[noreturn]] void LAGpythonStartupError(const COLerror& Error);
