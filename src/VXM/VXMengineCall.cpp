/*
 * Keeps an engine to one marked call at a time. A VXMengineCall object first refuses if the engine
 * already runs a call, then sets the mark, and its destructor clears it.
 * VXMrefuseWhileEngineRunsCall makes the same test without marking, and VXMengineBusy carries the
 * text that explains the refusal.
 */
#include "VXMengineCall.h"

#include "VXMengineInternal.h"
#include "VXMengineInternalPrivate.h"

#include "../COL/COLobjectPool.h"

#include <thread>

namespace
{
// Each text continues the sentence begun in textOf after "and ", so it starts in lower case and
// has no full stop.
const char* reasonOf(VXMengineCallKind Kind)
{
   switch (Kind)
   {
   case VXMengineCallKind::MessageWork:
      return "a second parse, ACK, translation, generation, transformation, comparison or schema "
             "writing would replace the message, trees, results and script environment that "
             "call works on";
   case VXMengineCallKind::Load:
      return "a load would replace the definition that call works with";
   case VXMengineCallKind::Restart:
      return "a restart would end the interpreter that call runs its scripts in";
   case VXMengineCallKind::LastRelease:
      return "releasing the last reference would free the engine under that call";
   case VXMengineCallKind::Freeing:
      return "that call is the release of the engine's last reference, which is freeing the "
             "engine";
   case VXMengineCallKind::ThreadEnd:
      break;
   }
   return "";
}

COLstring textOf(VXMengineCallKind Kind, bool OfAnotherThread)
{
   // Handled first because it concerns the thread and not a running call; OfAnotherThread plays no
   // part, and reasonOf has no text for it.
   if (Kind == VXMengineCallKind::ThreadEnd)
      return "the calling thread is ending, and its engines end with it (per-thread mode): once "
             "the library's thread-key destructor has run on a thread, a call the thread makes "
             "from a later key destructor (the host's) gets no engine; make it before the "
             "thread ends.";
   if (OfAnotherThread)
      return COLstring("the engine is running a call of another thread (an engine serves one "
                       "thread at a time: the host keeps the calls of threads that share one "
                       "from overlapping), and ") +
             reasonOf(Kind) + "; make it after that call returns, or on another engine.";
   return COLstring("the engine is running a call whose callback (a script's query(), the log, "
                    "the database or progress callback) made this one, and ") +
          reasonOf(Kind) + "; make it after that call returns, or on another engine.";
}
} // namespace

VXMengineBusy::VXMengineBusy(VXMengineCallKind Kind, bool OfAnotherThread)
   : COLerror(textOf(Kind, OfAnotherThread), 0x80000100)
{
}

void VXMrefuseWhileEngineRunsCall(const VXMengineInternal& Engine, VXMengineCallKind Kind)
{
   if (Engine.runsCall())
      throw VXMengineBusy(Kind, Engine.runsCallOfAnotherThread());
}

VXMengineCall::VXMengineCall(VXMengineInternal& Engine, VXMengineCallKind Kind) : Engine(Engine)
{
   // A throw here leaves the object unbuilt, so its destructor does not run and the mark of the
   // call already running stays set.
   VXMrefuseWhileEngineRunsCall(Engine, Kind);
   // Refused above while any call runs, so this is the outermost.
   Engine.pMember->RunningThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
   // The count is only ever 0 or 1 here, since a nested mark is refused; that is why the
   // destructor can store 0 instead of subtracting.
   Engine.pMember->CountOfRunningCall.store(1, std::memory_order_relaxed);
}

VXMengineCall::~VXMengineCall()
{
   Engine.pMember->CountOfRunningCall.store(0, std::memory_order_relaxed);
   // A large message's pool blocks wait a second for the next one; once the host's calls went
   // on without them, their pages go back.
   COLobjectPoolGiveBackIdleIfDue();
}
