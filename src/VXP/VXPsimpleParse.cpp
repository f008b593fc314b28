/*
 * Runs the inbound script, tokenises its result into the caller's tree with the context's parser
 * and escaper, and matches the filled tree to a message definition.
 */
#include "VXPsimpleParse.h"

#include "../VXM/VXMengineInternal.h"
#include "VXPglobalScripts.h"
#include "VXPmessage.h"
#include "VXPparseContext.h"
#include "VXPparser.h"
#include "VXPuntypedMessageTree.h"

unsigned VXPsimpleParse(VXMengineInternal& Engine, VXPparseContext& Context,
                        const COLstring& Message, VXMuntypedMessageTree& Tree)
{
   // Its message goes into the host's tree, not the context's.
   Context.forgetTree("_VXMengineSimpleParse read it into the host's tree");
   COLstring Scratch;
   const COLstring& Text = VXPrunInboundScript(Engine.config(), Message, Scratch,
                                               Context.environment());
   // Cleared only after the script has run, so a script error leaves the tree's former content in
   // place.
   Tree.clear();
   Context.reset();
   VXPparseToUntypedTree(Text, Context.parser(), Context.escaper(), Tree);
   const unsigned Index = VXPfindMessageIndex(Engine, Context, Tree);
   // Any index past the last definition is folded into the count.
   return Index < Engine.countOfMessage() ? Index : Engine.countOfMessage();
}
