/*
 * Makes the acknowledgement for a received message. The message is parsed into the context's
 * untyped tree, the incoming equations of the header segment's fields run on the first segment,
 * and the reply is generated from an empty table of the acknowledgement message. The context
 * carries the data between these steps: its message() is the input at first and the reply at the
 * end.
 */
#include "VXPautoAck.h"

#include "../COL/COLerror.h"
#include "../COL/COLref.h"
#include "../LAG/LAGenvironment.h"
#include "../LAG/LAGexecuteScript.h"
#include "../LAG/LAGscriptError.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMtableInternal.h"
#include "VXPgen.h"
#include "VXPparseContext.h"
#include "VXPparser.h"
#include "VXPuntypedMessageTree.h"

// The returned text belongs to the context, so a caller must copy it before using the context
// again.
const char* VXPgenerateAck(VXPparseContext& Context, const char* pMessage)
{
   VXMengineInternal& Engine = *Context.engine();
   Context.reset();
   Context.setMessage(COLstring(pMessage));
   VXPparseToUntypedTree(Context.message(), Context.parser(), Context.escaper(),
                         Context.untypedTree());
   VXMuntypedMessageTree& Header = Context.untypedTree().node(0, 0);

   const COLstring& HeaderName = Engine.config().headerSegment();
   const int HeaderIndex = Engine.segmentByName(HeaderName);
   if (HeaderIndex == -1)
   {
      COLstring Text("Cannot generate ACK, as the VMD does not contain a definition for the header "
                     "segment:  ");
      Text += HeaderName;
      throw COLerror(Text, 0x80000100);
   }
   const VXMsegmentGrammar& Grammar = *Engine.segment(static_cast<unsigned>(HeaderIndex));
   LAGenvironment& Environment = Context.environment();
   for (unsigned i = 0; i < Grammar.countOfField(); ++i)
   {
      // The equation works on a field of the context's tree.
      VXPmessageInUse InUse(Context);
      // A field without a script is passed over before its node is asked for.
      const LANfunction& Function = Grammar.fieldIncomingFunction(i);
      if (!LAGhasScript(Function))
         continue;
      // Other errors of these equations pass on as they are, the script named.
      LAGrequireCompiledField("Incoming Script error: ", Function, Grammar, i);
      // Index 0 of a segment node is the segment's name, so field 0 of the grammar is at index 1.
      VXMuntypedMessageTree& Field = Header.node(i + 1, 0);
      try
      {
         LAGexecuteFieldEquation(Function, &Field, Environment);
      }
      catch (COLerror& Error)
      {
         // Error is caught by reference, so the plain throw passes on the same object with the
         // script's name added.
         LAGnameScriptError(Error, LAGfieldScriptName(Grammar, i));
         throw;
      }
   }

   const unsigned AckIndex = Engine.currentAckMessageIndex();
   if (AckIndex >= Engine.countOfMessage() && Engine.countOfMessage() != 0)
      throw COLerror("Cannot generate ACK, as configuration " +
                         VXMquotedName(Engine.configName(Engine.currentConfig())) +
                         " names no acknowledgement message.",
                     0x80000100);
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   VXPcreateEmptyMessageTable(Engine, AckIndex, *pTable);
   VXPgenerateMessage(Context, AckIndex, *pTable);
   return Context.message().c_str();
}
