#include "VXJtranslate.h"

#include "VXJcheckUntypedTreeSegment.h"
#include "VXJdiagnostic.h"
#include "VXJhl7.h"
#include "VXJparseState.h"
#include "VXJtreeEncodingLimits.h"

#include "../COL/COLauto.h"
#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../LAG/LAGenvironment.h"
#include "../LEG/LEGerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLref.h"
#include "../SCC/SCCescaper.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMelementNameClash.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "../VXM/VXMxmlNames.h"
#include "../VXMX/VXMxmlHl7Converter.h"
#include "../VXMX/VXMxmlTableConverter.h"
#include "../VXP/VXPgen.h"
#include "../VXP/VXPglobalScripts.h"
#include "../VXP/VXPhl7.h"
#include "../VXP/VXPmessage.h"
#include "../VXP/VXPoutgoingEquation.h"
#include "../VXP/VXPparseContext.h"
#include "../VXP/VXPparser.h"
#include "../VXP/VXPuntypedMessageTree.h"
#include "../VXX/VXXconverterNames.h"

#include <cstring>
#include <exception>

namespace
{
// The caller's text, after the global inbound script, tokenised into the context's untyped
// tree. The context's message keeps the caller's text.
void tokenise(VXPparseContext& Context, const COLstring& Message)
{
   COLstring Scratch;
   const COLstring& Text = VXPrunInboundScript(Context.engine()->config(), Message, Scratch,
                                               Context.environment());
   VXPparseToUntypedTree(Text, Context.parser(), Context.escaper(), Context.untypedTree());
   Context.markTreeRead();
}

// Names the segment nodes in order, up to the first node without sub-nodes and value.
void labelSegments(VXMengineInternal& Engine, VXMuntypedMessageTree& Tree)
{
   for (unsigned i = 0; i < Tree.countOfSubNode(); ++i)
   {
      VXMuntypedMessageTree& Segment = Tree.node(i, 0);
      if (Segment.countOfSubNode() == 0 && Segment.isNull())
         break;
      if (Segment.countOfSubNode() == 0 || Segment.constNode(0, 0).isNull())
         continue;
      VXPnameSegment(Engine, Segment);
   }
}

// Throws the escaper's error for the first malformed escape sequence below Node.
void checkEscapeSequences(const VXMuntypedMessageTree& Node, const SCCescaper& Escaper)
{
   if (!Node.isNull())
   {
      const char* pText = Node.getValue();
      if (*pText != '\0' && std::strchr(pText, Escaper.decodingEscapeChar()))
      {
         COLstring Plain;
         Escaper.unescape(Plain, pText, true);
      }
   }
   for (unsigned i = 0; i < Node.countOfSubNode(); ++i)
      for (unsigned r = 0; r < Node.constNode(i, 0).countOfRepeat(); ++r)
         checkEscapeSequences(Node.constNode(i, r), Escaper);
}

// The same for every segment of a message. The encoding characters of a header (MSH-2) hold
// the escape character itself and are no escape sequence: they are not checked.
void checkMessageEscapeSequences(const VXMuntypedMessageTree& Message, const SCCescaper& Escaper)
{
   for (unsigned s = 0; s < Message.countOfSubNode(); ++s)
   {
      const VXMuntypedMessageTree& Segment = Message.constNode(s, 0);
      const bool IsHeader = Segment.countOfSubNode() > 0 && !Segment.constNode(0, 0).isNull() &&
                            std::strcmp(Segment.constNode(0, 0).getValue(), "MSH") == 0;
      for (unsigned f = 0; f < Segment.countOfSubNode(); ++f)
      {
         if (IsHeader && f == 2)
            continue;
         for (unsigned r = 0; r < Segment.constNode(f, 0).countOfRepeat(); ++r)
            checkEscapeSequences(Segment.constNode(f, r), Escaper);
      }
   }
}

// The checks the parse of the configured version makes, run on the context's untyped tree into
// its typed tree: the segment definitions (version 0), the message grammar, and each segment's
// fields and escape sequences. They may let the untyped segments go as they place them.
void checkAsTheParse(VXPparseContext& Context, VXMmessageDefinitionInternal& Definition)
{
   VXMengineInternal& Engine = *Context.engine();
   // Versions 1 and 2 both check with checker 3 of the first-generation parser.
   const unsigned Version = Engine.config().parserVersion();
   if (Version == 0)
      VXPcheckSegmentDefinitions(Engine, Definition, Context.parser(), Context.escaper(),
                                 Context.untypedTree(), Context.typedTree(), Context.environment(),
                                 Engine.rejectBadSegmentGrammarFlag(), VXJuntypedTreeSegmentText,
                                 VXJcheckUntypedTreeSegment);
   VXPcheckMessageGrammar(Engine, Context, Definition, VXJuntypedTreeSegmentText,
                          VXJcheckUntypedTreeSegment,
                          Version == 0 ? VXM_MESSAGE_CHECKER_2 : VXM_MESSAGE_CHECKER_3);
}

void untypedTreeToXml(VXPparseContext& Context, VXMxmlHl7Converter& Converter,
                      const COLstring& Message, uint64_t& MessageIndex)
{
   VXMengineInternal& Engine = *Context.engine();
   Context.setMessage(Message);
   COLstring Scratch;
   const COLstring& Text = VXPrunInboundScript(Engine.config(), Message, Scratch,
                                               Context.environment());
   // The encoding writes the segments as sent, yet accepts only what the parse accepts: the
   // parse's checks run first, on a tree of their own, since their equations change values.
   unsigned Index = 0;
   {
      VXPparseToUntypedTree(Text, Context.parser(), Context.escaper(), Context.untypedTree());
      Context.markTreeRead();
      VXPmessageInUse InUse(Context);
      Index = VXPidentifyMessage(Engine, Context);
      checkAsTheParse(Context, *Engine.message(Index));
   }
   VXPparseToUntypedTree(Text, Context.parser(), Context.escaper(), Context.untypedTree());
   labelSegments(Engine, Context.untypedTree());
   MessageIndex = Index;
   VXJcheckGrammarPlacesSegments(VXJsegmentNames(Context.untypedTree()), *Engine.message(Index),
                                 Engine.config().xmlEncoder());
   VXJcheckTreeKeepsValues(Engine, Context.untypedTree(), Engine.config().xmlEncoder());
   Converter.setCurrentMessageDefinition(Engine.message(Index));
   // The formatter resolves the escape sequences of every value as it writes it; resolving
   // them here as well would resolve them twice (a value \E\T\E\ would be written as &amp;).
   // The malformed sequences that the engine rejects are still found before anything is written.
   if (Engine.rejectBadSegmentGrammarFlag())
      checkMessageEscapeSequences(Context.untypedTree(), Context.escaper());
   COLstring Xml;
   Converter.treeToXml(Context.untypedTree(), Xml, Context.escaper(),
                       Engine.config().xmlDelimiter());
   // The text is handed over, not copied: a large message's XML is many times its size.
   Context.message().swap(Xml);
}

void typedTreeToXml(VXPparseContext& Context, VXMxmlHl7Converter& Converter,
                    const COLstring& Message, uint64_t& MessageIndex)
{
   VXMengineInternal& Engine = *Context.engine();
   tokenise(Context, Message);
   // The checks and their equations read the tokenizer's buffer and the tree.
   VXPmessageInUse InUse(Context);
   const unsigned Index = VXPidentifyMessage(Engine, Context);
   MessageIndex = Index;
   VXMmessageDefinitionInternal& Definition = *Engine.message(Index);
   // Read before the check, which may let the untyped segments go as it places them.
   const std::vector<COLstring> Sent = VXJsegmentNames(Context.untypedTree());
   VXJcheckTreeDepth(Context.untypedTree(), Engine.config().xmlEncoder());
   // A value the encoding cannot carry is looked for while the untyped tree is whole, and
   // reported only once the message passed its own checks: a message that fails them fails with
   // the error its parse gives.
   std::exception_ptr Uncarried;
   try
   {
      VXJcheckTreeKeepsValues(Engine, Context.untypedTree(), Engine.config().xmlEncoder());
   }
   catch (const COLerror&)
   {
      Uncarried = std::current_exception();
   }
   checkAsTheParse(Context, Definition);
   if (Uncarried)
      std::rethrow_exception(Uncarried);
   VXJcheckTreeKeepsSegments(Sent, Definition, *Context.mappingTree(),
                             Engine.config().xmlEncoder());
   COLstring Xml;
   Converter.typedTreeToXml(*Context.mappingTree(), Definition, Engine.currentConfig(), Xml,
                            Engine.config().xmlDelimiter());
   // The text is handed over, not copied: a large message's XML is many times its size.
   Context.message().swap(Xml);
}

const unsigned NotIdentified = 0xFFFFFFFF;

void resultTableToXml(VXJparseState& State, VXMxmlHl7Converter& Converter, const COLstring& Message,
                      uint64_t& MessageIndex)
{
   VXPparseContext& Context = State.parseContext();
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   Context.setMessage(Message);
   VXJparseMessage(State, Message, MessageIndex, *pTable);
   VXJpostProcessMessage(State, Message, pTable.get());
   COLstring Xml;
   Converter.tableToXml(Xml, *pTable);
   // The text is handed over, not copied: a large message's XML is many times its size.
   Context.message().swap(Xml);
}

// "Config Index of '<i>' is not a valid index. Maximum index is '<n-1>' and minimum index is 0"
void checkConfigIndex(const VXMengineInternal& Engine, uint64_t ConfigIndex)
{
   if (ConfigIndex < Engine.countOfConfig())
      return;
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << "Config Index of '" << ConfigIndex << "' is not a valid index. Maximum index is '"
             << static_cast<int64_t>(Engine.countOfConfig()) - 1 << "' and minimum index is 0";
   }
   throw COLerror(Text, 0x80000100);
}
} // namespace

const char* VXJhl7ToXml(VXJparseState& State, const COLstring& Message, uint64_t& MessageIndex)
{
   VXPparseContext& Context = State.parseContext();
   Context.reset();
   Context.forgetTree("it did not get to read its message into a tree");
   VXMengineInternal& Engine = *Context.engine();
   const VXMconfig& Config = Engine.config();
   COLauto<VXMxmlHl7Converter> pConverter(VXXconverterByName(COLstring(Config.xmlEncoder())));
   pConverter->setConfig(&Config);
   State.xmlNames().require(Engine, pConverter->isTableConverter());
   try
   {
      // The tree encodings read the message with checkers of their own; a parser version
      // without a parser fails them as it fails the parse.
      VXJcheckParserVersion(Config);
      if (!pConverter->isStandard())
         untypedTreeToXml(Context, *pConverter, Message, MessageIndex);
      else if (!pConverter->isTableConverter())
         typedTreeToXml(Context, *pConverter, Message, MessageIndex);
      else
         resultTableToXml(State, *pConverter, Message, MessageIndex);
      VXPrunOutboundPostProcessScript(Engine.config(), Context.message(), Context.environment());
   }
   catch (const COLerror& Error)
   {
      // A transaction a script opened must not take in the writes of the next call.
      Context.environment().rollBackDatabases();
      // The parse of the table encodings already reports its failures with the diagnostics;
      // wrapping them again would bury the error's own text under a second report.
      const LEGerror* pReported = dynamic_cast<const LEGerror*>(&Error);
      if (pReported != nullptr && pReported->hasParameter("PlainError"))
         throw;
      Context.setMessage(Message);
      VXJthrowDiagnosticError(Error, Engine.newLine(), Context.message(),
                              VXJlineFeedHint(Engine.config(), Message));
   }
   return Context.message().c_str();
}

const char* VXJhl7ToTableXml(VXJparseState& State, const COLstring& Message, uint64_t& MessageIndex)
{
   COLauto<VXMxmlHl7Converter> pConverter(VXXconverterByName(COLstring("TABLE - Long Tags")));
   COL_PRE(pConverter.get() != nullptr);
   VXPparseContext& Context = State.parseContext();
   State.xmlNames().require(*Context.engine(), true);
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   VXJparseMessage(State, Message, MessageIndex, *pTable);
   VXJpostProcessMessage(State, Message, pTable.get());
   COLstring Xml;
   pConverter->tableToXml(Xml, *pTable);
   // The text is handed over, not copied: a large message's XML is many times its size.
   Context.message().swap(Xml);
   return Context.message().c_str();
}

const char* VXJtransformMessage(VXJparseState& State, const char* pMessage, uint64_t IncomingConfig,
                                uint64_t OutgoingConfig, uint64_t& MessageIndex)
{
   VXPparseContext& Context = State.parseContext();
   Context.reset();
   Context.forgetTree("it did not get to read its message into a tree");
   VXMengineInternal& Engine = *Context.engine();
   const COLstring Message(pMessage != nullptr ? pMessage : "");
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   VXMcurrentConfigRestorer Guard(Engine, Engine.currentConfig());
   const auto Diagnose = [&](const COLerror& Error)
   {
      // A transaction a script opened must not take in the writes of the next call.
      Context.environment().rollBackDatabases();
      Context.setMessage(Message);
      VXJthrowDiagnosticError(Error, Engine.newLine(), Context.message(),
                              VXJlineFeedHint(Engine.config(), Message));
   };
   if (Engine.isUsingPassthruMapping())
   {
      // The message keeps its own format: only its definition's outgoing script runs, in the
      // current configuration; the configuration indexes are not used.
      // Written as soon as the message is identified, also when its script then fails.
      unsigned Index = NotIdentified;
      try
      {
         // A copy: the outgoing equation works on the text in place.
         COLstring Scratch;
         COLstring Text =
             VXPrunInboundScript(Engine.config(), Message, Scratch, Context.environment());
         VXPswapAndRunOutgoingEquation(Context, Text, Index, nullptr);
         MessageIndex = Index;
      }
      catch (const COLerror& Error)
      {
         if (Index != NotIdentified)
            MessageIndex = Index;
         Diagnose(Error);
      }
      return Context.message().c_str();
   }
   try
   {
      // Both indexes are checked before any script runs, so a bad outgoing index costs no
      // inbound side effects.
      checkConfigIndex(Engine, IncomingConfig);
      checkConfigIndex(Engine, OutgoingConfig);
      Engine.setCurrentConfig(static_cast<unsigned>(IncomingConfig));
   }
   catch (const COLerror& Error)
   {
      Diagnose(Error);
   }
   // The parse and the post-process script report their own errors with the diagnostics.
   VXJparseMessage(State, Message, MessageIndex, *pTable);
   VXJpostProcessMessage(State, Message, pTable.get());
   try
   {
      Engine.setCurrentConfig(static_cast<unsigned>(OutgoingConfig));
      VXPgenerateMessage(Context, static_cast<unsigned>(MessageIndex), *pTable);
   }
   catch (const COLerror& Error)
   {
      Diagnose(Error);
   }
   return Context.message().c_str();
}

void VXJwriteTableXmlSchema(VXMengineInternal& Engine, COLostream& Out)
{
   COLauto<VXMxmlHl7Converter> pConverter(VXXconverterByName(COLstring("TABLE - Long Tags")));
   COL_PRE(pConverter.get() != nullptr);
   VXMrequireXmlNames(Engine, true);
   VXMrequireXmlRoadNames(Engine, VXMroadTableRoot, "VXJtranslate");
   VXMxmlTableConverter::writeXdrSchema(Engine, Out, true);
}
