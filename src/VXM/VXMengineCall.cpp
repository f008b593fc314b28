#include "VXMengineCall.h"

#include "VXMengineInternal.h"
#include "VXMengineInternalPrivate.h"

#include "../COL/COLobjectPool.h"

namespace
{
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
   }
   return "";
}
} // namespace

VXMengineBusy::VXMengineBusy(VXMengineCallKind Kind)
    : COLerror(COLstring("the engine is running a call whose callback (a script's query(), the "
                         "log, the database or progress callback) made this one, and ") +
                   reasonOf(Kind) + "; make it after that call returns, or on another engine.",
               0x80000100)
{
}

void VXMrefuseWhileEngineRunsCall(const VXMengineInternal& Engine, VXMengineCallKind Kind)
{
   if (Engine.runsCall())
      throw VXMengineBusy(Kind);
}

VXMengineCall::VXMengineCall(VXMengineInternal& Engine, VXMengineCallKind Kind) : Engine(Engine)
{
   VXMrefuseWhileEngineRunsCall(Engine, Kind);
   ++Engine.pMember->CountOfRunningCall;
}

VXMengineCall::~VXMengineCall()
{
   --Engine.pMember->CountOfRunningCall;
   // A large message's pool blocks wait a second for the next one; once the host's calls went
   // on without them, their pages go back.
   COLobjectPoolGiveBackIdleIfDue();
}
