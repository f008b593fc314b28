/*
 * Runs a configuration's whole-message scripts and turns raw message text into a named, identified
 * segment tree. Parsing goes in a fixed order: the inbound script may rewrite the text, the result
 * is split into the tree, segments are named, and the definition is looked up on that tree. The
 * two hooks that carry text share one helper, which hands the script a copy and takes its result
 * back. Script failures are rethrown under the prefix of their hook.
 */
#include "VXPglobalScripts.h"

#include "../COL/COLerror.h"
#include "../LAG/LAGenvironment.h"
#include "../LAG/LAGexecuteScript.h"
#include "../LAG/LAGscriptError.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "VXPhl7.h"
#include "VXPmessage.h"
#include "VXPparseContext.h"
#include "VXPparser.h"
#include "VXPuntypedMessageTree.h"

namespace
{
// Runs Function, when it holds a script, with `value` bound to Value; the script's value
// replaces Value unless it is None.
void runStringScript(const LANfunction& Function, const VXMconfig& Config, COLstring& Value,
                     LAGscriptContext Context, LAGenvironment& Environment, const char* Prefix,
                     const char* Kind)
{
   if (!LAGhasScript(Function))
      return;
   // The script works on a copy, so a None result or a script error leaves the caller's text as it
   // was.
   COLstring Result(Value);
   bool IsNull = false;
   try
   {
      LAGexecuteStringScript(Function, Result, Config.disablePythonNone(), IsNull, Context,
                             Environment);
   }
   catch (const COLerror& Error)
   {
      LAGthrowGlobalScriptError(Prefix, Error, LAGglobalScriptName(Kind, *Environment.engine()));
   }
   if (!IsNull)
      Value = Result;
}
} // namespace

void VXPparseAndIdentify(VXMengineInternal& Engine, VXPparseContext& Context,
                         const COLstring& Message, VXMuntypedMessageTree& Tree,
                         unsigned& MessageIndex)
{
   COLstring Scratch;
   // Text refers either to Message or to Scratch, so Scratch has to live until the split below is
   // done. The script runs before the tree and context are cleared, so its error leaves both
   // uncleared.
   const COLstring& Text = VXPrunInboundScript(Engine.config(), Message, Scratch,
                                               Context.environment());
   Tree.clear();
   Context.reset();
   VXPparseToUntypedTree(Text, Context.parser(), Context.escaper(), Tree);
   for (unsigned i = 0; i < Tree.countOfSubNode(); ++i)
   {
      VXMuntypedMessageTree& Segment = Tree.node(i, 0);
      if (Segment.countOfSubNode() == 0)
      {
         // A null node without fields ends the naming loop, while a non-null one is only skipped
         // and later segments are still named.
         if (Segment.isNull())
            break;
         continue;
      }
      if (Segment.constNode(0, 0).isNull())
         continue;
      VXPnameSegment(Engine, Segment);
   }
   const unsigned Index = VXPfindMessageIndex(Engine, Context, Tree);
   // The not-found value becomes the definition count: with 3 definitions, no match gives 3, one
   // past the last valid index 2.
   MessageIndex = Index == 0xFFFFFFFF ? Engine.countOfMessage() : Index;
}

int VXPidentifyMessageIndex(VXMengineInternal& Engine, VXPparseContext& Context,
                            const COLstring& Message)
{
   COLref<VXMuntypedMessageTree> pScratch(new VXMuntypedMessageTree);
   unsigned Index = 0;
   try
   {
      VXPparseAndIdentify(Engine, Context, Message, *pScratch, Index);
   }
   catch (const COLerror&)
   {
      // Other exception types pass through to the caller.
      return -1;
   }
   if (Index >= Engine.countOfMessage())
      return -1;
   return static_cast<int>(Index);
}

const COLstring& VXPrunInboundScript(const VXMconfig& Config, const COLstring& Message,
                                     COLstring& Scratch, LAGenvironment& Environment)
{
   // No message is identified before the parse, whatever an earlier operation identified, and
   // none is generated.
   Environment.setMessageIndex(-2);
   Environment.setCountOfGeneratedSegment(0);
   if (!LAGhasScript(Config.mainFunction()))
      return Message;
   // When the caller passes one string for both, the script's result overwrites the message in
   // place.
   if (&Scratch != &Message)
      Scratch = Message;
   runStringScript(Config.mainFunction(), Config, Scratch, LAGglobalInboundScript, Environment,
                   "Global Inbound Script error: ", "global inbound script");
   return Scratch;
}

void VXPrunOutboundPreprocessScript(const VXMconfig& Config, LAGenvironment& Environment)
{
   const LANfunction& Function = Config.outgoingMainFunction();
   if (!LAGhasScript(Function))
      return;
   try
   {
      // No text is passed in or taken back here; the script is given only the environment.
      LAGexecuteScript(Function, LAGglobalOutboundScript, Environment);
   }
   catch (const COLerror& Error)
   {
      LAGthrowGlobalScriptError(
          "Global Outbound Preprocess Script error: ", Error,
          LAGglobalScriptName("global outbound preprocess script", *Environment.engine()));
   }
}

void VXPrunOutboundPostProcessScript(const VXMconfig& Config, COLstring& Message,
                                     LAGenvironment& Environment)
{
   runStringScript(Config.outgoingPostProcessFunction(), Config, Message,
                   LAGoutboundPostProcessScript, Environment,
                   "Global Outbound Post Process Script error: ",
                   "global outbound post-process script");
}
