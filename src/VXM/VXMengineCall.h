// VXMengineCall: marks an engine as running one of the host's calls. A running call may call the
// host back (a script's query(), what a script prints, the database callback, schema progress
// lines), and the host may call the library again from there: on other engines freely, and on
// this one with what leaves the running call's ground in place (reads of the definition and of
// tables, the script settings). A call that would take that ground away is refused instead,
// changing nothing: another call that works on the engine's message state or binds a script
// environment in its interpreter (a parse, an ACK, a translation, a generation, a
// transformation, a comparison, schema files), a load, a restart of the engine's interpreter, or
// the release of its last reference.
#pragma once

#include "../COL/COLerror.h"

class VXMengineInternal;

// What the refused call would have done; it names the reason in the refusal.
enum class VXMengineCallKind
{
   MessageWork,
   Load,
   Restart,
   LastRelease,
   // Any call on a handle whose last release is freeing its engine (the running call is that
   // release): the engine is going, and a fresh one must not be built in its place.
   Freeing,
   // In per-thread mode, any call from a thread on which the library's thread-key destructor
   // has run (from a later key destructor of the host's): no engine is made for it.
   ThreadEnd
};

// The refusal: "the engine is running a call whose callback ... made this one, and <reason>; ...",
// for a call of another thread running "the engine is running a call of another thread ...",
// or for ThreadEnd "the calling thread is ending, ...", code 0x80000100. The export frame puts
// the export's name before it ("<export> refused the call: ...").
class VXMengineBusy : public COLerror
{
public:
   VXMengineBusy(VXMengineCallKind Kind, bool OfAnotherThread);
};

// Throws VXMengineBusy when the engine runs a call (VXMengineInternal::runsCall).
void VXMrefuseWhileEngineRunsCall(const VXMengineInternal& Engine, VXMengineCallKind Kind);

// Refuses Kind as above, else marks the engine for the life of the mark.
class VXMengineCall
{
public:
   VXMengineCall(VXMengineInternal& Engine, VXMengineCallKind Kind);
   ~VXMengineCall();
   VXMengineCall(const VXMengineCall&) = delete;
   VXMengineCall& operator=(const VXMengineCall&) = delete;

private:
   VXMengineInternal& Engine;
};
