// Helpers of the parser tests: the definition-model tests' dump texts and expectation of a
// failed check.
#pragma once

#include "../VXM/VXMtestSupport.h"
