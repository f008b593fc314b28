#include "VXJautoAck.h"

#include "VXJdiagnostic.h"
#include "VXJhl7.h"
#include "VXJparseState.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMsepInfo.h"
#include "../VXP/VXPautoAck.h"
#include "../VXP/VXPglobalScripts.h"
#include "../VXP/VXPparseContext.h"

#include <cstring>

const char* VXJautoAck(VXJparseState& State, const char* pMessage)
{
   VXPparseContext& Context = State.parseContext();
   VXMengineInternal& Engine = *Context.engine();
   const COLstring Message(pMessage ? pMessage : "");
   try
   {
      COL_PRE_AT("VXJautoAck", Engine.config().countOfLevel() > 0);
      // Only the header segment, up to and including its segment delimiter, is read.
      const char Delimiter = Engine.config().sepInfo(0).SepChar;
      const char* pEnd = static_cast<const char*>(
         std::memchr(Message.c_str(), Delimiter, static_cast<size_t>(Message.size())));
      COLstring Header = pEnd ? COLstring(Message.c_str(),
                                          static_cast<int32_t>(pEnd - Message.c_str()) + 1)
                              : Message;
      VXPrunInboundScript(Engine.config(), Header, Header, Context.environment());
      return VXPgenerateAck(Context, Header.c_str());
   }
   catch (const COLerror& Error)
   {
      VXJthrowDiagnosticError(Error, Engine.newLine(), Message,
                              VXJlineFeedHint(Engine.config(), Message));
   }
}
