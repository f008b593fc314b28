// Contract checks whose reported expression is given as text, for checks that name fields of
// a private part the archive classes keep as plain members.
#pragma once

#include "../COL/COLcheck.h"

#define VXAR_PRE(Cond, Text) COL_CHECK_IMPL_(0, Cond, Text, nullptr, __FILE__)
#define VXAR_POST(Cond, Text) COL_CHECK_IMPL_(1, Cond, Text, nullptr, __FILE__)
