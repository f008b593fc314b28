#include <Python.h>

#include "LANsubInterpreterEnd.h"

#include "../COL/COLimage.h"
#include "LANinterpreter.h"
#include "LANioRedirectModule.h"

#include <mutex>
#include <vector>

namespace
{

// A sub-interpreter left to its threads, with the engine's last thread state, kept so that the
// interpreter always holds one (a sub-interpreter whose list of thread states ran empty cannot
// get a new one) and used to end it.
struct LANleftInterpreter
{
   PyInterpreterState* pInterpreter;
   PyThreadState* pKeeper;
};

struct LANleftToThreads
{
   std::mutex Lock;
   std::vector<LANleftInterpreter> Interpreters;
};

// Never destroyed while the process runs: the process's end may still look at it.
LANleftToThreads& LANleft()
{
   static LANleftToThreads* pLeft = COLimageKeep(new LANleftToThreads);
   return *pLeft;
}

// Whether a thread state other than pOwn lives in the interpreter.
bool LANotherThreadIn(PyInterpreterState* pInterpreter, PyThreadState* pOwn)
{
   for (PyThreadState* pState = PyInterpreterState_ThreadHead(pInterpreter); pState;
        pState = PyThreadState_Next(pState))
   {
      if (pState != pOwn)
         return true;
   }
   return false;
}

// Runs the functions the scripts registered with atexit (the interpreter's end would run them);
// they may start a thread, which the check after them then sees.
void LANrunExitFunctions()
{
   PyObject* pAtexit = PyImport_ImportModule("atexit");
   PyObject* pResult = pAtexit ? PyObject_CallMethod(pAtexit, "_run_exitfuncs", nullptr) : nullptr;
   Py_XDECREF(pResult);
   Py_XDECREF(pAtexit);
   if (!pResult)
      PyErr_Clear();
}

// Ends the interpreter of pMine (current) when it is the only thread state left; true then.
// Otherwise pMine stays current.
bool LANendWhenAlone(PyThreadState* pMine)
{
   PyInterpreterState* pInterpreter = PyThreadState_GetInterpreter(pMine);
   if (LANotherThreadIn(pInterpreter, pMine))
      return false;
   LANrunExitFunctions();
   if (LANotherThreadIn(pInterpreter, pMine))
      return false;
   Py_EndInterpreter(pMine);
   return true;
}

void LANleave(PyThreadState* pKeeper)
{
   PyThreadState_Swap(nullptr);
   LANleftToThreads& Left = LANleft();
   std::lock_guard<std::mutex> Guard(Left.Lock);
   Left.Interpreters.push_back({PyThreadState_GetInterpreter(pKeeper), pKeeper});
}

} // namespace

void LANendSubInterpreter(PyThreadState* pMine)
{
   if (LANendWhenAlone(pMine))
      return;
   // Its threads keep the sub-interpreter, which counts as an engine, so that the process's end
   // does not finalise the interpreter under them.
   LANinterpreterEngineCreated();
   // The engine's output stream ends with the engine: the interpreter's own end, later, reports
   // nowhere.
   LANforgetOutputStream();
   LANleave(pMine);
}

void LANendFinishedSubInterpreters()
{
   LANleftToThreads& Left = LANleft();
   std::vector<LANleftInterpreter> Finished;
   {
      std::lock_guard<std::mutex> Guard(Left.Lock);
      for (size_t Index = 0; Index < Left.Interpreters.size();)
      {
         const LANleftInterpreter& Item = Left.Interpreters[Index];
         if (LANotherThreadIn(Item.pInterpreter, Item.pKeeper))
         {
            ++Index;
            continue;
         }
         Finished.push_back(Item);
         Left.Interpreters.erase(Left.Interpreters.begin() + static_cast<long>(Index));
      }
   }
   if (Finished.empty())
      return;
   PyThreadState* pBefore = PyThreadState_Swap(nullptr);
   for (const LANleftInterpreter& Item : Finished)
   {
      // The end waits for the state of the thread that threading took for its main thread
      // unless that is the ending thread: a keeper of another thread goes first (the same
      // order as an engine's end on another thread).
      PyThreadState* pEnd = Item.pKeeper;
      if (pEnd->thread_id != PyThread_get_thread_ident())
      {
         pEnd = PyThreadState_New(Item.pInterpreter);
         if (!pEnd)
         {
            LANleave(Item.pKeeper);
            continue;
         }
         PyThreadState_Swap(Item.pKeeper);
         PyThreadState_Clear(Item.pKeeper);
         PyThreadState_Swap(nullptr);
         PyThreadState_Delete(Item.pKeeper);
      }
      PyThreadState_Swap(pEnd);
      if (LANendWhenAlone(pEnd))
         LANinterpreterEngineDestroyed();
      else
         // An exit function started a thread: the sub-interpreter waits for it in turn.
         LANleave(pEnd);
   }
   PyThreadState_Swap(pBefore);
}

bool LANsubInterpretersLeftToThreads()
{
   LANleftToThreads& Left = LANleft();
   std::lock_guard<std::mutex> Guard(Left.Lock);
   return !Left.Interpreters.empty();
}
