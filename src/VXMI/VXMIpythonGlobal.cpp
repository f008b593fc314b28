// A host that opens libvxm.so with dlopen gets libpython's symbols in a local scope, where the
// interpreter's own extension modules (datetime, struct, ...) cannot find them when a script
// imports them. When the library is loaded, libpython is therefore opened once more with
// global scope, before any interpreter starts.
#include <Python.h>
#include <dlfcn.h>

namespace
{
__attribute__((constructor)) void VXMImakePythonGlobal()
{
   Dl_info Info;
   if (dladdr(reinterpret_cast<void*>(&Py_Initialize), &Info) == 0 || Info.dli_fname == nullptr)
      return;
   // RTLD_NOLOAD: only promotes the library already mapped; the reference it takes keeps
   // libpython loaded for the life of the process, as the interpreter needs anyway.
   dlopen(Info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL);
}
} // namespace
