// The public header must compile as C++ too (the C test program covers C).
#include "vxm.h"

static_assert(sizeof(VXMhandle) == sizeof(void*), "handles are plain pointers");

VXMhandle (*const CheckedExport)(VXMhandle*) = &_VXMengineCreate;
