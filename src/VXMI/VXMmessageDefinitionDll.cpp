// The message-definition family: name, description, table grammar, the identifiers and switches
// of the engine's current configuration, and the incoming and outgoing scripts by configuration
// index. The engine owns every message definition, so handles are borrowed: AddRef and Release
// do nothing and Create always fails.
#include "vxm.h"

#include "VXMIframe.h"

#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMtableGrammarInternal.h"

namespace
{
VXMmessageDefinitionInternal& message(VXMhandle Handle)
{
   VXMIcheckHandle(Handle, "VXMmessageDll");
   return *static_cast<VXMmessageDefinitionInternal*>(Handle);
}
} // namespace

extern "C" {

VXMhandle _VXMmessageCreate(VXMhandle*)
{
   return VXMIprotect([&] {
      throw COLerror(COLstring("VXMmessageCreate should not have been called.  Contact Quorvane "
                               "about issue #4427."),
                     0, "VXMmessageDll", 0x80000100u);
   });
}

VXMhandle _VXMmessageAddRef(VXMhandle)
{
   return nullptr;
}

VXMhandle _VXMmessageRelease(VXMhandle)
{
   return nullptr;
}

VXMhandle _VXMmessageGetName(VXMhandle Message, const char** pName)
{
   return VXMIprotect([&] {
      VXMmessageDefinitionInternal& Model = message(Message);
      // The model builds the name on each call; this thread keeps it until its next call.
      thread_local COLstring Name;
      Name = Model.name();
      *pName = Name.c_str();
   });
}

VXMhandle _VXMmessageSetName(VXMhandle Message, const char* Name)
{
   return VXMIprotect([&] { message(Message).setName(VXMItext(Name)); });
}

VXMhandle _VXMmessageGetDescription(VXMhandle Message, const char** pDescription)
{
   return VXMIprotect([&] {
      const char* Text = message(Message).description().c_str();
      *pDescription = Text;
   });
}

VXMhandle _VXMmessageSetDescription(VXMhandle Message, const char* Description)
{
   return VXMIprotect([&] { message(Message).setDescription(VXMItext(Description)); });
}

VXMhandle _VXMmessageGetTableGrammar(VXMhandle Message, VXMhandle* pGrammar)
{
   return VXMIprotect([&] {
      VXMtableGrammarInternal* Grammar = &message(Message).tableGrammar();
      *pGrammar = Grammar;
   });
}

VXMhandle _VXMmessageGetGrammar(VXMhandle Message, VXMhandle* pGrammar)
{
   return VXMIprotect([&] {
      VXMmessageGrammar* Grammar = &message(Message).messageGrammar();
      *pGrammar = Grammar;
   });
}

VXMhandle _VXMmessageGetIgnoreUnknownSegments(VXMhandle Message, uint64_t* pFlag)
{
   return VXMIprotect([&] {
      const uint64_t Flag = message(Message).ignoreUnknownSegments() ? 1 : 0;
      *pFlag = Flag;
   });
}

VXMhandle _VXMmessageSetIgnoreUnknownSegments(VXMhandle Message, uint64_t Flag)
{
   return VXMIprotect([&] { message(Message).setIgnoreUnknownSegments(Flag == 1); });
}

VXMhandle _VXMmessageGetIgnoreSegmentOrder(VXMhandle Message, uint64_t* pFlag)
{
   return VXMIprotect([&] {
      const uint64_t Flag = message(Message).ignoreSegmentOrder() ? 1 : 0;
      *pFlag = Flag;
   });
}

VXMhandle _VXMmessageSetIgnoreSegmentOrder(VXMhandle Message, uint64_t Flag)
{
   return VXMIprotect([&] { message(Message).setIgnoreSegmentOrder(Flag == 1); });
}

VXMhandle _VXMmessageGetCountOfIdentifier(VXMhandle Message, uint64_t* pCount)
{
   return VXMIprotect([&] {
      const uint64_t Count = message(Message).countOfIdentifier();
      *pCount = Count;
   });
}

VXMhandle _VXMmessageAddIdentifier(VXMhandle Message)
{
   return VXMIprotect([&] { message(Message).addIdentifier(); });
}

VXMhandle _VXMmessageAddIdentifierAt(VXMhandle Message, uint32_t IdentIndex)
{
   return VXMIprotect([&] { message(Message).addIdentifierAt(IdentIndex); });
}

VXMhandle _VXMmessageRemoveIdentifier(VXMhandle Message, uint32_t IdentIndex)
{
   return VXMIprotect([&] { message(Message).removeIdentifier(IdentIndex); });
}

VXMhandle _VXMmessageGetIdentSegment(VXMhandle Message, uint32_t IdentIndex, const char** pSegment)
{
   return VXMIprotect([&] {
      const char* Text = message(Message).identSegment(IdentIndex).c_str();
      *pSegment = Text;
   });
}

VXMhandle _VXMmessageSetIdentSegment(VXMhandle Message, uint32_t IdentIndex, const char* Segment)
{
   return VXMIprotect([&] { message(Message).setIdentSegment(IdentIndex, VXMItext(Segment)); });
}

VXMhandle _VXMmessageGetIdentAddress(VXMhandle Message, uint32_t IdentIndex, VXMhandle* pAddress)
{
   return VXMIprotect([&] {
      VXMmessageNodeAddress* Address = &message(Message).identAddress(IdentIndex);
      *pAddress = Address;
   });
}

VXMhandle _VXMmessageGetIdentValue(VXMhandle Message, uint32_t IdentIndex, const char** pValue)
{
   return VXMIprotect([&] {
      const char* Text = message(Message).identValue(IdentIndex).c_str();
      *pValue = Text;
   });
}

VXMhandle _VXMmessageSetIdentValue(VXMhandle Message, uint32_t IdentIndex, const char* Value)
{
   return VXMIprotect([&] { message(Message).setIdentValue(IdentIndex, VXMItext(Value)); });
}

VXMhandle _VXMmessageIdentifierValidRegex(VXMhandle Message, uint32_t IdentIndex, uint64_t* pValid)
{
   return VXMIprotect([&] {
      const uint64_t Valid = message(Message).identifierValidRegex(IdentIndex) ? 1 : 0;
      *pValid = Valid;
   });
}

VXMhandle _VXMmessageGetIncomingEquation(VXMhandle Message, uint32_t ConfigIndex, const char** pCode)
{
   return VXMIprotect([&] {
      const char* Text = message(Message).incomingEquation(ConfigIndex).c_str();
      *pCode = Text;
   });
}

VXMhandle _VXMmessageSetIncomingEquation(VXMhandle Message, uint32_t ConfigIndex, const char* Code)
{
   return VXMIprotect([&] { message(Message).setIncomingEquation(ConfigIndex, VXMItext(Code)); });
}

VXMhandle _VXMmessageGetOutgoingEquation(VXMhandle Message, uint32_t ConfigIndex, const char** pCode)
{
   return VXMIprotect([&] {
      const char* Text = message(Message).outgoingEquation(ConfigIndex).c_str();
      *pCode = Text;
   });
}

VXMhandle _VXMmessageSetOutgoingEquation(VXMhandle Message, uint32_t ConfigIndex, const char* Code)
{
   return VXMIprotect([&] { message(Message).setOutgoingEquation(ConfigIndex, VXMItext(Code)); });
}

} // extern "C"
