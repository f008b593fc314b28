#include "VXJautoAck.h"

#include "VXJdiagnostic.h"
#include "VXJhl7.h"
#include "VXJparseState.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../LAG/LAGenvironment.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMsepInfo.h"
#include "../VXP/VXPautoAck.h"
#include "../VXP/VXPglobalScripts.h"
#include "../VXP/VXPparseContext.h"
#include "../VXP/VXPuntypedMessageTree.h"

#include <cstring>

namespace
{
// The incoming header is the input of this acknowledgement alone: no earlier message is its
// input, and once it is made (or has failed), no later generation may read the header as its
// own incoming message, whichever message definition the acknowledgement is and whatever its
// scripts did with the header.
const char* const AckKeepsNoTree = "_VXMengineGenerateAckFromMessage read only the header of its "
                                   "message, which it keeps in no tree";

class IncomingHeaderScope
{
public:
   explicit IncomingHeaderScope(VXPparseContext& Context) : Context(Context)
   {
      Context.forgetTree(AckKeepsNoTree);
   }
   ~IncomingHeaderScope() { Context.forgetTree(AckKeepsNoTree); }
   IncomingHeaderScope(const IncomingHeaderScope&) = delete;
   IncomingHeaderScope& operator=(const IncomingHeaderScope&) = delete;

private:
   VXPparseContext& Context;
};
} // namespace

const char* VXJautoAck(VXJparseState& State, const char* pMessage)
{
   VXPparseContext& Context = State.parseContext();
   VXMengineInternal& Engine = *Context.engine();
   const COLstring Message(pMessage ? pMessage : "");
   const IncomingHeaderScope HeaderScope(Context);
   try
   {
      COL_PRE_AT("VXJautoAck", Engine.config().countOfLevel() > 0);
      // Only the header segment, up to and including its segment delimiter, goes to the inbound
      // script; the ACK reads the first segment of what the script gives back.
      const char Delimiter = Engine.config().sepInfo(0).SepChar;
      const char* pEnd = static_cast<const char*>(
         std::memchr(Message.c_str(), Delimiter, static_cast<size_t>(Message.size())));
      COLstring Header =
          pEnd ? COLstring(Message.c_str(), static_cast<int32_t>(pEnd - Message.c_str()) + 1)
               : Message;
      VXPrunInboundScript(Engine.config(), Header, Header, Context.environment());
      const char* pHeaderEnd = static_cast<const char*>(
         std::memchr(Header.c_str(), Delimiter, static_cast<size_t>(Header.size())));
      const size_t HeaderLength = pHeaderEnd ? static_cast<size_t>(pHeaderEnd - Header.c_str())
                                             : static_cast<size_t>(Header.size());
      // No parser version ends a segment at a line feed of its own: a header that holds one
      // runs on into the next segment, whose values the ACK would take as header fields.
      if (std::memchr(Header.c_str(), '\n', HeaderLength) != nullptr)
         throw COLerror("Cannot generate ACK, as the header segment holds a line feed (LF), "
                        "which does not end a segment here: the ACK would take fields from the "
                        "text after it.",
                        __LINE__, "VXJautoAck", 0x80000100);
      return VXPgenerateAck(Context, Header.c_str());
   }
   catch (const COLerror& Error)
   {
      // A transaction the inbound script opened must not take in the writes of the next call.
      Context.environment().rollBackDatabases();
      VXJthrowDiagnosticError(Error, Engine.newLine(), Message,
                              VXJlineFeedHint(Engine.config(), Message));
   }
}
