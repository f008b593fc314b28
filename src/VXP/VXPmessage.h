// The parse driver of parser versions 0 and 1 and message identification.
//
// VXPparseMessage runs one parse from message text to a filled result table: it resets the
// parse context, tokenizes the message, identifies the message definition through the current
// configuration's match order, types the segments (version 0), runs the grammar check of the
// version and maps the structured typed tree into the result table.
//
// The message operations hand in two functions of their own, used only when the engine's
// reject-bad-segment-grammar flag is set: one writes a segment back as delimited text with the
// message's separators, the other checks that text against the segment grammar and throws
// when it fails.
#pragma once

#include "../COL/COLstring.h"
#include "../VXM/VXMmessageNodeAddress.h"

#include <cstdint>

class LAGenvironment;
class SCCescaper;
class VXMengineInternal;
class VXMmessageDefinitionInternal;
class VXMsegmentGrammar;
class VXMtableInternal;
class VXMtypedMessageTree;
class VXMuntypedMessageTree;
class VXPparseContext;
class VXPparser;

typedef void (*VXPsegmentTextFunction)(COLstring& Text, VXPparser& Parser,
                                       VXMuntypedMessageTree& Segment);
typedef void (*VXPcheckUntypedTreeSegmentFunction)(VXPparser& Parser,
                                                   VXMuntypedMessageTree& Segment,
                                                   VXMsegmentGrammar& Grammar,
                                                   const COLstring& Text);

// Parser versions of the first-generation parser.
enum
{
   VXM_MESSAGE_CHECKER_2 = 0,
   VXM_MESSAGE_CHECKER_3 = 1
};

// The handle of the message unit; it holds nothing.
class VXPmessage
{
public:
   VXPmessage();
   ~VXPmessage();

private:
   char Unused;
};

// Parses Message into ResultTable; MessageIndex receives the identified definition's index as
// soon as identification succeeds. Throws on every failure.
void VXPparseMessage(VXPparseContext& Context, const COLstring& Message, uint64_t& MessageIndex,
                     VXMtableInternal& ResultTable, VXPsegmentTextFunction pSegmentTextFunction,
                     VXPcheckUntypedTreeSegmentFunction pCheckUntypedTreeSegmentFunction);

// The values of the header's message type field (MSH-9) that identification compares: message
// code, trigger event and message structure.
struct VXPmessageTypeValues
{
   bool HasHeader = false; // false when the message does not start with the header segment
   COLstring Values[3];
};
// The values of a message that starts with its header: Read(Address, Value) fills Value with
// the value at the address of MSH-9.1, MSH-9.2 and MSH-9.3 in turn (left empty when absent).
template <class ReadValue>
VXPmessageTypeValues VXPmessageTypeValuesOf(ReadValue&& Read)
{
   VXPmessageTypeValues Result;
   Result.HasHeader = true;
   VXMmessageNodeAddress Address;
   Address.setNodeAndRepeatIndex(0, 8, 0);
   for (unsigned i = 0; i < 3; ++i)
   {
      Address.setNodeAndRepeatIndex(1, i, 0);
      Read(static_cast<const VXMmessageNodeAddress&>(Address), Result.Values[i]);
   }
   return Result;
}
// Throws the "Message type is unidentified." error (0x80002001); a message with a header gets
// the named parameters "MessageType", "TriggerEvent" and "MessageStructure" as well, so that a
// host can say what was received.
// The text names, after its own, an identifier of the configuration's messages that names a
// segment the configuration does not define, which no message can match unless it carries that
// segment: a definition edited after its identifiers were set (a segment renamed or removed)
// or written so by hand.
[[noreturn]] void VXPthrowUnidentified(const VXMengineInternal& Engine,
                                       const VXPmessageTypeValues& MessageType);

// The identified definition of the context's untyped tree; throws 0x80002001 when none.
unsigned VXPidentifyMessage(VXMengineInternal& Engine, VXPparseContext& Context);
// The identified definition of Tree, or 0xFFFFFFFF; the environment's message index follows.
unsigned VXPfindMessageIndex(VXMengineInternal& Engine, VXPparseContext& Context,
                             VXMuntypedMessageTree& Tree);
// True when every identifier of the definition matches the tree (values unescaped first).
bool VXPmessageMatches(const VXMmessageDefinitionInternal& Message, VXMuntypedMessageTree& Tree,
                       const SCCescaper& Escaper);

// Version 0: finds the segment grammar of every segment and types it into SegmentList.
void VXPcheckSegmentDefinitions(VXMengineInternal& Engine, VXMmessageDefinitionInternal& Message,
                                VXPparser& Parser, SCCescaper& Escaper,
                                VXMuntypedMessageTree& Tree, VXMtypedMessageTree& SegmentList,
                                LAGenvironment& Environment, bool RejectBadSegmentGrammar,
                                VXPsegmentTextFunction pSegmentTextFunction,
                                VXPcheckUntypedTreeSegmentFunction pCheckUntypedTreeSegmentFunction);

// Runs the grammar check of the version into a fresh structured typed tree of the context.
void VXPcheckMessageGrammar(VXMengineInternal& Engine, VXPparseContext& Context,
                            VXMmessageDefinitionInternal& Message,
                            VXPsegmentTextFunction pSegmentTextFunction,
                            VXPcheckUntypedTreeSegmentFunction pCheckUntypedTreeSegmentFunction,
                            unsigned ParserVerion);

// Throws a LEGerror with MessageSegmentIndex (SegmentIndex + 1), SegmentRepeatIndex and, when
// given, MessageSegmentName.
[[noreturn]] void VXPthrowSegmentError(const COLstring& Text, uint32_t Code,
                                       unsigned SegmentIndex, unsigned SegmentRepeatIndex,
                                       const char* pSegmentName);

// Writes the pattern texts of the definition's identifiers of segment SegmentName into the
// typed segment, so a generated message carries the values that identify it.
void VXPsetIdentifierValues(VXMmessageDefinitionInternal& Message, const COLstring& SegmentName,
                            VXMtypedMessageTree& Segment);
