#include "VXPsimpleParse.h"

#include "../COL/COLerror.h"
#include "../LAG/LAGenvironment.h"
#include "../LAG/LAGexecuteScript.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "VXPmessage.h"
#include "VXPparseContext.h"
#include "VXPparser.h"
#include "VXPuntypedMessageTree.h"

unsigned VXPsimpleParse(VXMengineInternal& Engine, VXPparseContext& Context,
                        const COLstring& Message, VXMuntypedMessageTree& Tree)
{
   const VXMconfig& Config = Engine.config();
   COLstring Text = Message;
   if (Config.mainFunction().isValidAndCompiled())
   {
      try
      {
         bool IsNull = false;
         LAGexecuteStringScript(Config.mainFunction(), Text, Config.disablePythonNone(), IsNull,
                                LAGglobalInboundScript, Context.environment());
      }
      catch (const COLerror& Error)
      {
         throw COLerror("Global Inbound Script error: " + Error.description(), 0x80000100);
      }
   }
   Tree.clear();
   Context.reset();
   VXPparseToUntypedTree(Text, Context.parser(), Context.escaper(), Tree);
   const unsigned Index = VXPfindMessageIndex(Engine, Context, Tree);
   return Index < Engine.countOfMessage() ? Index : Engine.countOfMessage();
}
