// The engine's message-to-XML translation exports.
#include "vxm.h"

#include "VXMIframe.h"

#include "../VXF/VXMengineHandle.h"
#include "../VXJ/VXJparseState.h"
#include "../VXJ/VXJtranslate.h"

extern "C" {

// The message in the XML encoding that the current configuration names; the text stays valid
// until the next operation on the same engine.
VXMhandle _VXMengineTranslateMessageToHl7StandardXml(VXMhandle Engine, const char* Message,
                                                     const char** pXml)
{
   return VXMIprotect([&] {
      VXJparseState& State = VXMengineHandle::fromHandle(Engine).parseState();
      uint64_t Index = 0;
      *pXml = VXJhl7ToXml(State, VXMItext(Message), Index);
   });
}

VXMhandle _VXMengineTranslateMessageToHl7StandardXmlWithIndex(VXMhandle Engine,
                                                              const char* Message,
                                                              const char** pXml,
                                                              uint64_t* pMessageIndex)
{
   return VXMIprotect([&] {
      VXJparseState& State = VXMengineHandle::fromHandle(Engine).parseState();
      uint64_t Index = 0;
      *pXml = VXJhl7ToXml(State, VXMItext(Message), Index);
      *pMessageIndex = Index;
   });
}

} // extern "C"
