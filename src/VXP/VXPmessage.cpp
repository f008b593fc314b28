/*
 * Carries a parse through three trees held by the parse context: the tokenizer fills the untyped
 * tree, the segment and grammar checks turn that into typed segments, and the mapping tree
 * arranges them in the shape of the message grammar for the table mapping. Identification reads
 * the untyped tree and has to come first, because the definition it finds supplies both grammars
 * and the flags for unknown segments and segment order. Version 0 types the segment list in a step
 * of its own before the grammar check, while version 1 hands the untyped tree straight to its
 * checker. Failures leave as exceptions.
 */
#include "VXPmessage.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAG/LAGenvironment.h"
#include "../LEG/LEGerror.h"
#include "../SCC/SCCescaper.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMidentifier.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "VXPmapMessageToTable.h"
#include "VXPmessageChecker2.h"
#include "VXPmessageChecker3.h"
#include "VXPmessageNode.h"
#include "VXPparseContext.h"
#include "VXPparser.h"
#include "VXPsegmentChecker.h"
#include "VXPsegmentOrderTolerantGrammarParser.h"
#include "VXPtypedMessageTree.h"
#include "VXPuntypedMessageTree.h"

#include <cstring>

VXPmessage::VXPmessage() : Unused(0) {}

VXPmessage::~VXPmessage() = default;

namespace
{
const unsigned NoMessage = 0xFFFFFFFF;

const char UnidentifiedText[] =
    "Message type is unidentified.   Often this means that a "
    "new message needs to be defined or that the identifier fields were in the wrong place or "
    "that the values "
    "were different from what was expected i.e. wrong case or a zero character instead of the "
    "letter 'O' "
    "you can add a default message handler in the option screen which will be invoked every "
    "time an "
    "unidentified message is encountered.  See the manual for details.";

// The segment an identifier of segment Name is tested on: the first whose field 0 is null or
// equals Name; null when the walk reaches the end.
VXMuntypedMessageTree* identifierSegment(VXMuntypedMessageTree& Tree, const COLstring& Name)
{
   // Only the first hit is returned, so an identifier is not tried on a second segment of the same
   // name. A null field 0 also ends the search: with the names A, null, B, a search for B stops at
   // the null segment.
   for (unsigned i = 0; i < Tree.countOfSubNode(); ++i)
   {
      VXMuntypedMessageTree& Segment = Tree.node(i, 0);
      if (Segment.countOfSubNode() == 0)
      {
         // A segment without fields is its own field 0.
         if (Segment.isNull() || std::strcmp(Segment.getValue(), Name.c_str()) == 0)
            return &Segment;
         continue;
      }
      VXMuntypedMessageTree& Field0 = Segment.node(0, 0);
      if (Field0.isNull() || std::strcmp(Field0.getValue(), Name.c_str()) == 0)
         return &Segment;
   }
   return nullptr;
}

bool identifierMatches(const VXMmessageDefinitionInternal& Message, unsigned IdentIndex,
                       VXMuntypedMessageTree& Tree, const SCCescaper& Escaper)
{
   VXMuntypedMessageTree* pSegment = identifierSegment(Tree, Message.identSegment(IdentIndex));
   if (pSegment == nullptr)
      return false;
   const VXMmessageNodeAddress& Address = Message.identAddress(IdentIndex);
   // An address without levels names no field, so the identifier cannot match.
   if (Address.depth() == 0)
      return false;
   // Node 0 of an untyped segment is its name, so address index 8 means field node 9. A segment
   // too short to hold that node fails outright, even for an identifier that would accept an empty
   // value.
   unsigned FieldNumber = Address.nodeIndex(0) + 1;
   if (pSegment->countOfSubNode() <= FieldNumber)
      return false;
   VXMuntypedMessageTree& Field = pSegment->node(FieldNumber, 0);
   if (Address.repeatIndex(0) >= Field.countOfRepeat())
      return false;
   COLstring Raw;
   const VXMidentifier& Identifier = Message.identifier(IdentIndex);
   // The field and its repeat are already chosen, so the lookup goes on at address level 1. A
   // value absent below an existing field counts as empty, and the identifier decides whether that
   // is a match.
   if (!VXPuntypedValueAt(Address, Raw, Field.repeatedNode(Address.repeatIndex(0)), 1))
      return Identifier.matchesEmpty();
   COLstring Plain;
   Escaper.unescape(Plain, Raw.c_str(), true);
   return Identifier.matches(Plain);
}

// Index is printed as passed, counting from 0: index 2 gives "Segment 2", while
// VXPthrowSegmentError reports the same segment as MessageSegmentIndex 3.
COLstring segmentNumberText(const char* pBefore, unsigned Index, const char* pAfter)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << pBefore << Index << pAfter;
   return Text;
}
} // namespace

bool VXPmessageMatches(const VXMmessageDefinitionInternal& Message, VXMuntypedMessageTree& Tree,
                       const SCCescaper& Escaper)
{
   unsigned Count = Message.countOfIdentifier();
   // Without this test a definition that has no identifiers would fall through the loop and match
   // whatever arrives. Identification can reach such a definition only through the last-message
   // rule in VXPfindMessageIndex.
   if (Count == 0)
      return false;
   for (unsigned k = 0; k < Count; ++k)
      if (!identifierMatches(Message, k, Tree, Escaper))
         return false;
   return true;
}

unsigned VXPfindMessageIndex(VXMengineInternal& Engine, VXPparseContext& Context,
                             VXMuntypedMessageTree& Tree)
{
   const SCCescaper& Escaper = Context.escaper();
   unsigned Result = NoMessage;
   // The first definition that matches wins, so of two that fit the same message the one earlier
   // in the match order hides the other. Places whose index lies outside the engine's message list
   // are skipped.
   for (COLlistPlace Place = Engine.firstMessage(); Place != nullptr;
        Place = Engine.nextMessage(Place))
   {
      unsigned Index = Engine.messageIndexFromMatchIndex(Place);
      if (Index < Engine.countOfMessage() &&
          VXPmessageMatches(*Engine.message(Index), Tree, Escaper))
      {
         Result = Index;
         break;
      }
   }
   // The catch-all is consulted only after the whole order has failed, and it is taken without
   // regard to its identifiers.
   if (Result == NoMessage && Engine.lastMessageMatchesAll() && Engine.lastMessage() != nullptr)
      Result = Engine.messageIndexFromMatchIndex(Engine.lastMessage());
   // Set on failure too: NoMessage arrives as -1, so the environment does not keep the index of an
   // earlier message.
   Context.environment().setMessageIndex(static_cast<int32_t>(Result));
   return Result;
}

namespace
{
// " Identifier N of message `M' names the segment `S', which configuration `C' does not
// define." for the first such identifier in the match order, or "".
COLstring undefinedIdentifierSegment(const VXMengineInternal& Engine)
{
   for (COLlistPlace Place = Engine.firstMessage(); Place != nullptr;
        Place = Engine.nextMessage(Place))
   {
      const unsigned Index = Engine.messageIndexFromMatchIndex(Place);
      if (Index >= Engine.countOfMessage())
         continue;
      const VXMmessageDefinitionInternal& Message = *Engine.message(Index);
      // k + 1 makes the number in the text count from 1. The leading blank separates this sentence
      // from UnidentifiedText, to which VXPthrowUnidentified appends it.
      for (unsigned k = 0; k < Message.countOfIdentifier(); ++k)
         if (Engine.segmentByName(Message.identSegment(k)) < 0)
            return " Identifier " + COLstring::fromNumber(k + 1) + " of message " +
                   VXMquotedName(Message.name()) + " names the segment " +
                   VXMquotedName(Message.identSegment(k)) + ", which configuration " +
                   VXMquotedName(Engine.configName(Engine.currentConfig())) + " does not define.";
   }
   return COLstring();
}
} // namespace

void VXPthrowUnidentified(const VXMengineInternal& Engine, const VXPmessageTypeValues& MessageType)
{
   static const char* const Names[] = {"MessageType", "TriggerEvent", "MessageStructure"};
   LEGerror Error(COLstring(UnidentifiedText) + undefinedIdentifierSegment(Engine), 0x80002001);
   // Without a header the parameters are left off altogether, so a host can tell that case from a
   // header whose values are empty.
   if (MessageType.HasHeader)
      for (unsigned i = 0; i < 3; ++i)
         Error.setParameter(Names[i], MessageType.Values[i]);
   throw Error;
}

namespace
{
// MSH-9 of the first segment when it is the header: field node 9 of the untyped tree, its
// first three components, unescaped. A sequence that does not decode is copied as received: the
// values only describe the unidentified message and must not replace its error with another.
VXPmessageTypeValues messageTypeValues(VXMengineInternal& Engine, VXMuntypedMessageTree& Tree,
                                       const SCCescaper& Escaper)
{
   if (Tree.countOfSubNode() == 0)
      return VXPmessageTypeValues();
   VXMuntypedMessageTree& Header = Tree.node(0, 0);
   // The name is compared with the configured header segment, not with a fixed text. The null test
   // has to come before strcmp reads the value.
   if (Header.countOfSubNode() == 0 || Header.node(0, 0).isNull() ||
       std::strcmp(Header.node(0, 0).getValue(), Engine.config().headerSegment().c_str()) != 0)
      return VXPmessageTypeValues();
   // The addresses passed in differ only at level 1. Their level 0 holds index 8, but the field is
   // taken directly as node 9, so the lookup starts at level 1. A header with nine nodes or fewer
   // leaves the values empty.
   return VXPmessageTypeValuesOf([&](const VXMmessageNodeAddress& Address, COLstring& Value) {
      COLstring Raw;
      if (Header.countOfSubNode() > 9 && VXPuntypedValueAt(Address, Raw, Header.node(9, 0), 1))
         Escaper.unescape(Value, Raw.c_str(), false);
   });
}
} // namespace

unsigned VXPidentifyMessage(VXMengineInternal& Engine, VXPparseContext& Context)
{
   unsigned Index = VXPfindMessageIndex(Engine, Context, Context.untypedTree());
   if (Index == NoMessage)
      VXPthrowUnidentified(Engine,
                           messageTypeValues(Engine, Context.untypedTree(), Context.escaper()));
   return Index;
}

void VXPthrowSegmentError(const COLstring& Text, uint32_t Code, unsigned SegmentIndex,
                          unsigned SegmentRepeatIndex, const char* pSegmentName)
{
   LEGerror Error(Text, Code);
   // The segment index comes in counting from 0 and is stored counting from 1, but the repeat
   // index is stored as it comes.
   Error.setParameter("MessageSegmentIndex", SegmentIndex + 1);
   if (pSegmentName != nullptr)
      Error.setParameter("MessageSegmentName", COLstring(pSegmentName));
   Error.setParameter("SegmentRepeatIndex", SegmentRepeatIndex);
   throw Error;
}

// Walks the untyped segments in order and throws at the first one it cannot accept. It changes the
// untyped tree as it goes: the header's field 2 is emptied, and a segment that has only a name
// receives a field 0. Identification, which reads the same tree, therefore runs before it.
void VXPcheckSegmentDefinitions(VXMengineInternal& Engine, VXMmessageDefinitionInternal& Message,
                                VXPparser& Parser, SCCescaper& Escaper,
                                VXMuntypedMessageTree& Tree, VXMtypedMessageTree& SegmentList,
                                LAGenvironment& Environment, bool RejectBadSegmentGrammar,
                                VXPsegmentTextFunction pSegmentTextFunction,
                                VXPcheckUntypedTreeSegmentFunction pCheckUntypedTreeSegmentFunction)
{
   COL_PRE(pCheckUntypedTreeSegmentFunction != 0);
   // The encoding characters hold the escape character: they must not reach the checks as data.
   COLstring EncodingCharacters;
   if (Tree.countOfSubNode() > 0)
   {
      VXMuntypedMessageTree& Header = Tree.node(0, 0);
      if (Header.countOfSubNode() > 2)
      {
         VXMuntypedMessageTree& Field = Header.node(2, 0);
         if (!Field.isNull())
         {
            // Copied before the field is emptied, since this copy is what goes into the typed
            // header after the loop.
            EncodingCharacters = COLstring(Field.getValue());
            Field.setStringValue(COLstring());
         }
      }
   }
   SegmentList.clear();

   for (unsigned i = 0; i < Tree.countOfSubNode(); ++i)
   {
      VXMuntypedMessageTree& Segment = Tree.node(i, 0);
      if (Segment.countOfSubNode() == 0)
      {
         // A segment with neither fields nor a value ends the walk, so the segments after it are
         // not typed. One with a value alone gets that value as its field 0, where the name lookup
         // below reads it.
         if (Segment.isNull())
            break;
         Segment.node(0, 0).setValue(Segment.getValue());
      }
      VXMuntypedMessageTree& Field0 = Segment.node(0, 0);
      if (Field0.isNull())
      {
         COLstring Text = segmentNumberText("Segment ", i, " has no identifier.");
         Tree.addError(9, Text);
         throw COLerror(Text, 0x80002005);
      }
      COLstring Name(Field0.getValue());
      VXMsegmentGrammar* pGrammar = nullptr;
      // Two failures are told apart: no grammar has this name, or none that has it accepts the
      // segment. Both use code 0x80002002, but only the first carries the segment parameters. When
      // the definition ignores unknown segments neither throws, and pGrammar stays null.
      if (Engine.segmentByName(Name) == -1)
      {
         if (!Message.ignoreUnknownSegments())
            VXPthrowSegmentError(segmentNumberText("Segment ", i, ": ") + Name +
                                     " is not defined.  A new segment grammar needs to be "
                                     "defined for it.",
                                 0x80002002, i, 0, Name.c_str());
      }
      else
      {
         // Several grammars may share a name, so finding the name is not enough: the first one in
         // engine order that also matches the segment is used, and changing that order can change
         // how a segment is typed.
         for (unsigned g = 0; g < Engine.countOfSegment() && pGrammar == nullptr; ++g)
         {
            VXMsegmentGrammar* pCandidate = Engine.segment(g);
            if (pCandidate->name() == Name && VXMsegmentGrammarMatchSegment(*pCandidate, Segment))
               pGrammar = pCandidate;
         }
         if (pGrammar == nullptr && !Message.ignoreUnknownSegments())
            throw COLerror(segmentNumberText("Segment ", i, ": ") + Name +
                               " did not match a defined segment.  A new segment grammar "
                               "needs to be defined for it.",
                           0x80002002);
      }
      if (pGrammar == nullptr)
      {
         // An unknown segment keeps its place in the list as a labelled node without fields.
         unsigned Index = SegmentList.countOfSubNode();
         // The index equals the current count, so the node goes at the end. Its label is what the
         // version 0 grammar check compares with grammar names.
         SegmentList.makeNode(Index, 0).setLabel(Name);
         continue;
      }
      if (RejectBadSegmentGrammar)
      {
         // The text function is needed only when the flag is set, so it is tested here and not at
         // the top like the check function.
         COL_PRE(pSegmentTextFunction != 0);
         COLstring Text;
         pSegmentTextFunction(Text, Parser, Segment);
         pCheckUntypedTreeSegmentFunction(Parser, Segment, *pGrammar, Text);
      }
      VXPsegmentChecker Checker;
      Checker.checkSegment(Engine.pythonEngine(), Segment, SegmentList, *pGrammar, Escaper,
                           Tree.buffer(), Environment);
   }
   // Typed segments have no name node, so untyped field 2 is typed node 1. The characters go back
   // only now, after the header has been through the checks with the field empty.
   if (EncodingCharacters.size() > 0 && SegmentList.countOfSubNode() > 0)
      SegmentList.node(0, 0).makeNode(1, 0).setString(EncodingCharacters);
   if (Parser.roomMayGo())
      SegmentList.trimKeptSubNodes();
}

// For version 0 the context's typed tree must already hold the list made by
// VXPcheckSegmentDefinitions; for version 1 the checker starts from the untyped tree. In both
// cases the result is the context's mapping tree.
void VXPcheckMessageGrammar(VXMengineInternal& Engine, VXPparseContext& Context,
                            VXMmessageDefinitionInternal& Message,
                            VXPsegmentTextFunction pSegmentTextFunction,
                            VXPcheckUntypedTreeSegmentFunction pCheckUntypedTreeSegmentFunction,
                            unsigned ParserVerion)
{
   COL_PRE(pCheckUntypedTreeSegmentFunction != 0);
   COL_PRE(ParserVerion == VXM_MESSAGE_CHECKER_3 || ParserVerion == VXM_MESSAGE_CHECKER_2);
   VXPmessageInUse InUse(Context);
   Context.resetMappingTree();
   VXMtypedMessageTree& Output = *Context.mappingTree();
   if (ParserVerion == VXM_MESSAGE_CHECKER_2)
   {
      // With segment order ignored a different parser does the matching, and it is not given the
      // unknown-segments flag.
      if (Message.ignoreSegmentOrder())
      {
         VXPsegmentOrderTolerantGrammarParser Parser;
         Parser.run(Message.messageGrammar(), Context.typedTree(), Output);
      }
      else
      {
         VXMmessageChecker2 Checker;
         Checker.run(Message.messageGrammar(), Context.typedTree(), Output,
                     Message.ignoreUnknownSegments());
      }
      // Version 0 leaves here, so the trimming below is for version 1; the typed list of version 0
      // was trimmed at the end of VXPcheckSegmentDefinitions.
      return;
   }
   const VXMconfig& Config = Engine.config();
   // The last message's structured tree is gone: its segments are to be reused.
   Context.typedTree().releaseRepeatsOfSubNodes();
   VXMmessageChecker3 Checker(Context.typedTree());
   Checker.check(Engine.rejectBadSegmentGrammarFlag(), Engine.pythonEngine(),
                 Context.environment(), Context.parser(), Context.escaper(),
                 Message.messageGrammar(), Context.untypedTree(), Output,
                 Message.ignoreUnknownSegments(), Config.countOfHeaderFieldToSkip() > 2,
                 Config.disableUntypedTreeInException(), pSegmentTextFunction,
                 pCheckUntypedTreeSegmentFunction);
   // Trees that held a large message keep no more than this one needs.
   if (Context.parser().roomMayGo())
   {
      Context.typedTree().trimKeptSubNodes();
      Context.untypedTree().trimKept();
   }
}

void VXPparseMessage(VXPparseContext& Context, const COLstring& Message, uint64_t& MessageIndex,
                     VXMtableInternal& ResultTable, VXPsegmentTextFunction pSegmentTextFunction,
                     VXPcheckUntypedTreeSegmentFunction pCheckUntypedTreeSegmentFunction)
{
   COL_PRE(pCheckUntypedTreeSegmentFunction != 0);
   VXMengineInternal& Engine = *Context.engine();
   Context.reset();
   unsigned Version = Engine.config().parserVersion();
   // The version is tested before the message is tokenized, and on this error MessageIndex stays
   // as the caller set it.
   if (Version >= 2)
   {
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "Unknown/Invalid Parser Version : " << static_cast<int32_t>(Version);
      }
      throw COLerror(Text, 0x80000100);
   }
   // The checks, equations and mapping below read the tokenizer's buffer and the tree.
   VXPmessageInUse InUse(Context);
   VXPparseToUntypedTree(Message, Context.parser(), Context.escaper(), Context.untypedTree());
   Context.markTreeRead();
   unsigned Index = VXPidentifyMessage(Engine, Context);
   // Stored before the checks run, so a caller that catches an error from them still knows which
   // definition was identified.
   MessageIndex = Index;
   VXMmessageDefinitionInternal* pMessageDef = Engine.message(Index);
   // The count is that of the untyped tree, so it includes segments that the checks may later pass
   // over as unknown.
   Context.environment().setCountOfSegment(Context.untypedTree().countOfSubNode());
   if (Version == VXM_MESSAGE_CHECKER_2)
   {
      // The last message's structured tree shares the typed segments: letting it go first
      // lets the segment list reuse their nodes.
      Context.resetMappingTree();
      // The reset inside VXPcheckMessageGrammar would come too late for this, since the segment
      // list is refilled first.
      Context.typedTree().releaseRepeatsOfSubNodes();
      VXPcheckSegmentDefinitions(Engine, *pMessageDef, Context.parser(), Context.escaper(),
                                 Context.untypedTree(), Context.typedTree(),
                                 Context.environment(), Engine.rejectBadSegmentGrammarFlag(),
                                 pSegmentTextFunction, pCheckUntypedTreeSegmentFunction);
   }
   VXPcheckMessageGrammar(Engine, Context, *pMessageDef, pSegmentTextFunction,
                          pCheckUntypedTreeSegmentFunction, Version);
   // The table is bound only once the checks have passed, so a message that fails them leaves the
   // table's grammar as it was.
   ResultTable.setTableGrammar(&pMessageDef->tableGrammar());
   VXPmapMessageToTable(Engine, ResultTable, &pMessageDef->tableGrammar(),
                        &pMessageDef->messageGrammar(), *Context.mappingTree(), nullptr,
                        Context.environment());
   // A table that held a large message keeps no more than this one needs.
   if (Context.parser().roomMayGo())
      ResultTable.trimKept();
}

void VXPsetIdentifierValues(VXMmessageDefinitionInternal& Message, const COLstring& SegmentName,
                            VXMtypedMessageTree& Segment)
{
   for (unsigned k = 0; k < Message.countOfIdentifier(); ++k)
   {
      // More than one identifier may lie in the same segment, so the loop goes on after a hit.
      if (Message.identSegment(k) != SegmentName)
         continue;
      // The address is applied from level 0 without a shift, since typed segments have no name
      // node: index 8 stays 8 here, where identifierMatches reads node 9.
      VXMtypedMessageTree* pIdentifierNode = &VXPmakeTypedNode(Message.identAddress(k), Segment, 0);
      COL_POST(pIdentifierNode != NULL);
      pIdentifierNode->setString(Message.identValue(k));
   }
}
