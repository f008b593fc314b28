// Replaces every ${NAME} reference in Text by the value of the environment variable NAME (an
// unset variable or an empty name by nothing). Values are not expanded again.
#pragma once

#include "COLstring.h"

COLstring COLexpandEnvironment(const COLstring& Text);
