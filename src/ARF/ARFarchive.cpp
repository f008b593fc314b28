// The archive interface is header-only apart from this unit, which gives the module a body.
#include "ARFarchive.h"
