// The engine's script, log and host-hook exports: log callbacks, script compilation, the
// interpreter's module path and globals, the host server's query callback, the
// database-creation callback, and process environment variables.
#include <Python.h>

#include "vxm.h"

#include "VXMIframe.h"
#include "VXMengineStubLogCallBackSink.h"

#include "../COL/COLsinkCallback.h"
#include "../COL/COLsinkNull.h"
#include "../COL/COLthreadLocal.h"
#include "../LAG/LAGscriptError.h"
#include "../LAG/LAGutils.h"
#include "../LAN/LANengine.h"
#include "../LAN/LANfunction.h"
#include "../PIP/PIPutils.h"
#include "../VXF/VXMengineHandle.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"

#include <cstring>
#include <memory>

namespace
{
// The compiler's message, kept per thread until the thread's next call.
COLthreadLocal<COLstring> CompileErrorOfThread;

// Resolves the host's handle to the engine model. The exports call it inside their VXMIprotect
// lambda, so an error raised for a bad handle is handled there like any other.
VXMengineInternal& engine(VXMhandle Engine)
{
   return VXMengineHandle::fromHandle(Engine).engineInternal();
}

} // namespace

extern "C" {

VXMhandle _VXMengineSetLogCallBack(VXMhandle Engine, VXMlogCallback Callback)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      std::unique_ptr<COLsink> Sink;
      // A null callback still installs a sink, a COLsinkNull, so setLogCallBack is given an object
      // in both cases.
      if (Callback != nullptr)
         Sink.reset(new COLsinkCallback(Callback));
      else
         Sink.reset(new COLsinkNull);
      // The unique_ptr lets go only after this call has returned: if it throws, the sink is still
      // deleted here. Releasing earlier would leak it on that path.
      Model.setLogCallBack(Sink.get(), true);
      (void)Sink.release();
   });
}

VXMhandle _VXMengineSetLogCallBackPerEngine(VXMhandle Engine, void* Context,
                                            VXMlogCallbackWithContext Callback)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      // A null callback detaches the log, as _VXMengineSetLogCallBack does.
      std::unique_ptr<COLsink> Sink;
      // This sink is built from the callback and the host's context together, where the plain
      // export's sink has the callback alone.
      if (Callback != nullptr)
         Sink.reset(new VXMengineStubLogCallBackSink(Callback, Context));
      else
         Sink.reset(new COLsinkNull);
      Model.setLogCallBack(Sink.get(), true);
      (void)Sink.release();
   });
}

VXMhandle _VXMengineCompileFunction(VXMhandle Engine, const char* Source, const char** pError)
{
   return VXMIprotect(VXMIwrites(pError), [&] {
      COLstring& ErrorText = CompileErrorOfThread.get();
      // Emptied before any work, so a call that throws leaves no earlier script's message behind.
      // This also ends the life of the text an earlier call on this thread handed out.
      ErrorText = COLstring();
      // Function is local to this call: the host gets back only the message, not the compiled
      // script.
      LANfunction Function(engine(Engine).pythonEngine());
      Function.setCode(VXMItext(Source));
      // The outcome is read from errorText() afterwards, so a host must look at *pError as well as
      // the returned handle.
      Function.compile();
      // The interpreter's message names the script by the call that took it.
      ErrorText = LAGnameScript(Function.errorText(), "script given to _VXMengineCompileFunction");
      *pError = ErrorText.c_str();
   });
}

VXMhandle _VXMengineResetPythonEngine(VXMhandle Engine)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      // Declared before the reset so that it spans the whole of it and ends on every exit, a throw
      // included.
      const VXMengineCall Restarting(Model, VXMengineCallKind::Restart);
      Model.resetPythonEngine();
   });
}

VXMhandle _VXMengineExtendPythonLibraryPath(VXMhandle Engine, const char* Directories)
{
   return VXMIprotect([&] {
      LANengine& Python = *engine(Engine).pythonEngine();
      // The new path is made from the current one, so repeated calls build on each other.
      Python.setLibraryPath(LAGextendLibraryPath(Python.libraryPath(), VXMItext(Directories)));
   });
}

VXMhandle _VXMengineSetPythonKeyValuePair(VXMhandle Engine, const char* Key, const char* Value)
{
   return VXMIprotect([&] {
      // The c_str() pointers belong to temporaries that die at the end of this statement.
      LAGsetPythonKeyValuePair(*engine(Engine).pythonEngine(), VXMItext(Key).c_str(),
                               VXMItext(Value).c_str());
   });
}

VXMhandle _VXMengineSetPythonCallbackForTarsio(VXMhandle Engine, VXMqueryCallback Callback,
                                               void* Context)
{
   // A null engine returns before the handle is looked up, and the callback is not set.
   if (Engine == nullptr)
      return nullptr;
   return VXMIprotect(
      [&] { engine(Engine).pythonEngine()->setQueryCallback(Callback, Context); });
}

VXMhandle _VXMengineSetCreateDatabaseFp(VXMhandle Engine, void* Function)
{
   // The function and its context arrive through separate exports, so a host that needs both makes
   // two calls.
   return VXMIprotect([&] { engine(Engine).config().setCreateDatabaseFp(Function); });
}

VXMhandle _VXMengineSetCreateDatabaseFpContext(VXMhandle Engine, void* Context)
{
   return VXMIprotect([&] { engine(Engine).config().setCreateDatabaseFpContext(Context); });
}

VXMhandle _VXMputenv(const char* Name, const char* Value)
{
   // It takes no engine: the environment belongs to the process, and its engines share the change.
   return VXMIprotect([&] { PIPsetenv(VXMItext(Name), VXMItext(Value)); });
}

} // extern "C"
