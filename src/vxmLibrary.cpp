// The shared library is assembled from the module libraries; this unit gives the target a
// source of its own. The exported C functions live in their modules.
//
// It also takes the registrations of the library's static destructors. The compiler registers
// each static object's destructor (and atexit registers each function) through __cxa_atexit,
// and the C library would run them at exit() while the host's other threads may still be inside
// calls that use those objects. Defined here, hidden, the name binds every such registration of
// the library's own code to COLimageAtStaticEnd, which runs them only when the library is
// unloaded (COLimage.h). The C library's registrations of other code are not touched.
#include "COL/COLimage.h"

extern "C" __attribute__((visibility("hidden"))) int __cxa_atexit(void (*Destroy)(void*),
                                                                  void* Object, void*)
{
   return COLimageAtStaticEnd(Destroy, Object);
}
