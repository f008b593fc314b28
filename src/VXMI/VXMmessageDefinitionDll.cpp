// The message-definition family: name, description, table grammar, the identifiers and switches
// of the engine's current configuration, and the incoming and outgoing scripts by configuration
// index. The engine owns every message definition, so handles are borrowed: AddRef and Release
// do nothing and Create always fails.
#include "vxm.h"

#include "VXMIdefinitionText.h"
#include "VXMIframe.h"

#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMtableGrammarInternal.h"

namespace
{
// Turns a handle from the caller into the message it stands for. It returns a reference and so has
// no way to report failure by value; call it inside a VXMIprotect body, as the functions below do,
// and not before one.
VXMmessageDefinitionInternal& message(VXMhandle Handle)
{
   return VXMIdefinition<VXMmessageDefinitionInternal>(Handle, VXMdefinitionKind::Message,
                                                       "VXMmessageDll");
}

// "message `<name>'".
COLstring messageText(const VXMmessageDefinitionInternal& Message)
{
   return "message " + VXMquotedName(Message.name());
}

// "the <Which> of identifier <index> of message `<name>'".
COLstring identifierText(const char* Which, uint32_t IdentIndex,
                         const VXMmessageDefinitionInternal& Message)
{
   // For Which "value", index 2 and a message named ADT this gives "the value of identifier 2 of
   // message `ADT'". The index is printed as passed in, whether or not such an identifier exists.
   return COLstring("the ") + Which + " of identifier " + COLstring::fromNumber(IdentIndex) +
          " of " + messageText(Message);
}

// "the <Which> of message `<name>' in configuration `<name>'", for a script kept by configuration.
COLstring equationText(const char* Which, const VXMmessageDefinitionInternal& Message,
                       uint32_t ConfigIndex)
{
   // The configuration's name is read only when an engine exists and ConfigIndex is below its
   // count; otherwise the bare number is printed. With three configurations, index 1 gives the
   // quoted name and index 5 gives "in configuration 5". The setters build this text before the
   // model has seen the index, so it has to cope with one out of range.
   const VXMengineInternal* pEngine = Message.rootEngine();
   return COLstring("the ") + Which + " of " + messageText(Message) + " in configuration " +
          (pEngine != nullptr && ConfigIndex < pEngine->countOfConfig()
               ? VXMquotedName(pEngine->configName(ConfigIndex))
               : COLstring::fromNumber(ConfigIndex));
}

// An identifier names a segment grammar of the current configuration: with none, it has nothing
// to name.
void checkIdentifiableSegment(VXMmessageDefinitionInternal& Message)
{
   // A message without a root engine passes the check, since there is no segment count to ask for.
   const VXMengineInternal* pEngine = Message.rootEngine();
   if (pEngine != nullptr && pEngine->countOfSegment() == 0)
      throw COLerror("Message " + VXMquotedName(Message.name()) +
                         " cannot take an identifier: the configuration has no segment grammar "
                         "for it to name yet (add one with _VXMengineAddSegment).",
                     __LINE__, "VXMmessageDefinitionDll", 0x80000100);
}
} // namespace

extern "C" {

VXMhandle _VXMmessageCreate(VXMhandle* pMessage)
{
   return VXMIrefuseCreate(VXMIwrites(pMessage),
                           "VXMmessageCreate should not have been called.  Contact Quorvane "
                           "about issue #4427.",
                           "VXMmessageDll");
}

// Returns null without looking at the handle, so no count changes and a null handle is accepted
// too.
VXMhandle _VXMmessageAddRef(VXMhandle) { return nullptr; }

VXMhandle _VXMmessageRelease(VXMhandle) { return nullptr; }

VXMhandle _VXMmessageGetName(VXMhandle Message, const char** pName)
{
   // The caller gets a pointer to the characters and no buffer to free. Do not rely on it after
   // the message has been renamed.
   return VXMIprotect(VXMIwrites(pName), [&] {
      VXMmessageDefinitionInternal& Model = message(Message);
      *pName = Model.name().c_str();
   });
}

VXMhandle _VXMmessageSetName(VXMhandle Message, const char* Name)
{
   return VXMIprotect(
       [&]
       {
          VXMmessageDefinitionInternal& Model = message(Message);
          // The argument is evaluated before rename runs, so text that VXMIdefinitionText refuses
          // leaves the message as it was, and the wording built by the lambda still carries the
          // old name.
          Model.rename(
              VXMIdefinitionText(Name, [&] { return "the name of " + messageText(Model); }));
       });
}

VXMhandle _VXMmessageGetDescription(VXMhandle Message, const char** pDescription)
{
   return VXMIprotect(VXMIwrites(pDescription),
                      [&] { *pDescription = message(Message).description().c_str(); });
}

VXMhandle _VXMmessageSetDescription(VXMhandle Message, const char* Description)
{
   return VXMIprotect(
       [&]
       {
          VXMmessageDefinitionInternal& Model = message(Message);
          // The lambda is handed over instead of a finished string, so the wording is put together
          // only if VXMIdefinitionText calls for it.
          Model.setDescription(VXMIdefinitionText(
              Description, [&] { return "the description of " + messageText(Model); }));
       });
}

VXMhandle _VXMmessageGetTableGrammar(VXMhandle Message, VXMhandle* pGrammar)
{
   // The grammar's address goes out together with its kind. The kind must match the object,
   // because handles are resolved by kind on the way back in, as message() does for messages.
   return VXMIprotect(VXMIwrites(pGrammar),
       [&] {
          *pGrammar =
              VXMIhandOut(&message(Message).tableGrammar(), VXMdefinitionKind::TableGrammar);
       });
}

VXMhandle _VXMmessageGetGrammar(VXMhandle Message, VXMhandle* pGrammar)
{
   return VXMIprotect(VXMIwrites(pGrammar),
       [&]
       {
          *pGrammar =
              VXMIhandOut(&message(Message).messageGrammar(), VXMdefinitionKind::MessageGrammar);
       });
}

VXMhandle _VXMmessageGetIgnoreUnknownSegments(VXMhandle Message, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = message(Message).ignoreUnknownSegments() ? 1 : 0; });
}

VXMhandle _VXMmessageSetIgnoreUnknownSegments(VXMhandle Message, uint64_t Flag)
{
   // Only the value 1 turns the switch on. Any other value turns it off, so 2 stores false
   // although C would count it as true.
   return VXMIprotect([&] { message(Message).setIgnoreUnknownSegments(Flag == 1); });
}

VXMhandle _VXMmessageGetIgnoreSegmentOrder(VXMhandle Message, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = message(Message).ignoreSegmentOrder() ? 1 : 0; });
}

VXMhandle _VXMmessageSetIgnoreSegmentOrder(VXMhandle Message, uint64_t Flag)
{
   // Compares with 1 in the same way as the switch for unknown segments: 0 and 2 both store false.
   return VXMIprotect([&] { message(Message).setIgnoreSegmentOrder(Flag == 1); });
}

VXMhandle _VXMmessageGetCountOfIdentifier(VXMhandle Message, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = message(Message).countOfIdentifier(); });
}

VXMhandle _VXMmessageAddIdentifier(VXMhandle Message)
{
   return VXMIprotect([&] {
      VXMmessageDefinitionInternal& Model = message(Message);
      // This has to come before addIdentifier: when it throws, the message has gained no
      // identifier.
      checkIdentifiableSegment(Model);
      Model.addIdentifier();
   });
}

VXMhandle _VXMmessageAddIdentifierAt(VXMhandle Message, uint32_t IdentIndex)
{
   return VXMIprotect([&] {
      VXMmessageDefinitionInternal& Model = message(Message);
      // Runs before the index is used, so without a segment grammar the caller gets that refusal
      // whatever IdentIndex is. The index itself is passed on unchecked.
      checkIdentifiableSegment(Model);
      Model.addIdentifierAt(IdentIndex);
   });
}

VXMhandle _VXMmessageRemoveIdentifier(VXMhandle Message, uint32_t IdentIndex)
{
   return VXMIprotect([&] { message(Message).removeIdentifier(IdentIndex); });
}

VXMhandle _VXMmessageGetIdentSegment(VXMhandle Message, uint32_t IdentIndex, const char** pSegment)
{
   return VXMIprotect(VXMIwrites(pSegment),
                      [&] { *pSegment = message(Message).identSegment(IdentIndex).c_str(); });
}

VXMhandle _VXMmessageSetIdentSegment(VXMhandle Message, uint32_t IdentIndex, const char* Segment)
{
   return VXMIprotect(
       [&]
       {
          VXMmessageDefinitionInternal& Model = message(Message);
          // VXMIdefinitionText finishes before setIdentSegment is entered, so refused text is
          // reported ahead of a bad IdentIndex. Nothing here compares the index with
          // countOfIdentifier; that is left to the model.
          Model.setIdentSegment(
              IdentIndex,
              VXMIdefinitionText(Segment,
                                 [&] { return identifierText("segment", IdentIndex, Model); }));
       });
}

VXMhandle _VXMmessageGetIdentAddress(VXMhandle Message, uint32_t IdentIndex, VXMhandle* pAddress)
{
   // The handle is the plain address of the object the message holds, not a copy, so a change made
   // through it changes the identifier. Treat it as dead once the identifier is removed.
   return VXMIprotect(VXMIwrites(pAddress),
                      [&] { *pAddress = &message(Message).identAddress(IdentIndex); });
}

VXMhandle _VXMmessageGetIdentValue(VXMhandle Message, uint32_t IdentIndex, const char** pValue)
{
   return VXMIprotect(VXMIwrites(pValue),
                      [&] { *pValue = message(Message).identValue(IdentIndex).c_str(); });
}

VXMhandle _VXMmessageSetIdentValue(VXMhandle Message, uint32_t IdentIndex, const char* Value)
{
   return VXMIprotect(
       [&]
       {
          VXMmessageDefinitionInternal& Model = message(Message);
          // Follows the same order as the segment setter: first the text, then the index inside
          // the model.
          Model.setIdentValue(
              IdentIndex, VXMIdefinitionText(
                              Value, [&] { return identifierText("value", IdentIndex, Model); }));
       });
}

VXMhandle _VXMmessageIdentifierValidRegex(VXMhandle Message, uint32_t IdentIndex, uint64_t* pValid)
{
   // A pattern found invalid is an answer of 0 in pValid, not a failure of the call.
   return VXMIprotect(VXMIwrites(pValid),
                      [&] { *pValid = message(Message).identifierValidRegex(IdentIndex) ? 1 : 0; });
}

VXMhandle _VXMmessageGetIncomingEquation(VXMhandle Message, uint32_t ConfigIndex, const char** pCode)
{
   // ConfigIndex goes to the model unchecked. The identifier calls take no such index, since they
   // work on the current configuration.
   return VXMIprotect(VXMIwrites(pCode),
                      [&] { *pCode = message(Message).incomingEquation(ConfigIndex).c_str(); });
}

VXMhandle _VXMmessageSetIncomingEquation(VXMhandle Message, uint32_t ConfigIndex, const char* Code)
{
   return VXMIprotect(
       [&]
       {
          VXMmessageDefinitionInternal& Model = message(Message);
          // Scripts pass through VXMIscriptText, while names and values pass through
          // VXMIdefinitionText; keep the two apart when adding a setter. ConfigIndex may still be
          // out of range when the lambda runs, and equationText allows for that.
          Model.setIncomingEquation(
              ConfigIndex,
              VXMIscriptText(Code, [&]
                             { return equationText("incoming equation", Model, ConfigIndex); }));
       });
}

VXMhandle _VXMmessageGetOutgoingEquation(VXMhandle Message, uint32_t ConfigIndex, const char** pCode)
{
   return VXMIprotect(VXMIwrites(pCode),
                      [&] { *pCode = message(Message).outgoingEquation(ConfigIndex).c_str(); });
}

VXMhandle _VXMmessageSetOutgoingEquation(VXMhandle Message, uint32_t ConfigIndex, const char* Code)
{
   return VXMIprotect(
       [&]
       {
          VXMmessageDefinitionInternal& Model = message(Message);
          // Mirrors the incoming setter, with its own model call and its own label. Change both
          // when the handling of scripts changes.
          Model.setOutgoingEquation(
              ConfigIndex,
              VXMIscriptText(Code, [&]
                             { return equationText("outgoing equation", Model, ConfigIndex); }));
       });
}

} // extern "C"
