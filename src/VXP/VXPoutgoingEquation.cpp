/*
 * Reads a message into the context's untyped tree, identifies its definition and lets that
 * definition's outgoing script rewrite the context's message text. The steps depend on each other:
 * identification uses the tree just parsed, and its index selects both the table grammar and the
 * script. The result stays in the context, and callers get a pointer to it.
 */
#include "VXPoutgoingEquation.h"

#include "../COL/COLerror.h"
#include "../COL/COLmutex.h"
#include "../LAG/LAGenvironment.h"
#include "../LAG/LAGexecuteScript.h"
#include "../LAG/LAGscriptError.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "VXPmessage.h"
#include "VXPparseContext.h"
#include "VXPparser.h"

#include <mutex>

const char* VXPrunOutgoingEquation(VXPparseContext& Context, const char* pText,
                                   unsigned& MessageIndex, VXMtableInternal* pTable)
{
   VXMengineInternal& Engine = *Context.engine();
   // Held from before the message is replaced until the function returns. The returned pointer
   // outlives the lock and refers to the context's text, so it is good only until that text
   // changes.
   std::lock_guard<COLmutex> Lock(Engine.mutex());
   if (pText != nullptr)
      Context.setMessage(COLstring(pText));
   VXPparseToUntypedTree(Context.message(), Context.parser(), Context.escaper(),
                         Context.untypedTree());
   // Reached only when the parse did not throw; otherwise the context keeps the reason it had for
   // a missing tree.
   Context.markTreeRead();
   const unsigned Index = VXPidentifyMessage(Engine, Context);
   // Set before the script runs, so the caller knows the definition even when the script fails.
   MessageIndex = Index;
   VXMmessageDefinitionInternal* pMessage = Engine.message(Index);
   if (pTable != nullptr)
      pTable->setTableGrammar(&pMessage->tableGrammar());
   LAGenvironment& Environment = Context.environment();
   Environment.setEngine(Context.engine());
   LAGoutputTableBinding BindTable(Environment, pTable);
   try
   {
      const LANfunction& Equation = pMessage->outgoingFunction();
      // A definition without a script leaves the message text as it came.
      if (LAGhasScript(Equation))
      {
         bool IsNull = false;
         LAGexecuteStringScript(Equation, Context.message(), Engine.config().disablePythonNone(),
                                IsNull, LAGmessageEquation, Environment);
      }
   }
   catch (const COLerror& Error)
   {
      // The error is thrown anew with its original line, file and code; only the description
      // grows.
      COLstring Text(LAGnameScript(Error.description(), LAGmessageScriptName(*pMessage, Engine)));
      Text += " when invoking the python function for message ";
      Text += pMessage->name();
      throw COLerror(Text, Error.line(), Error.file().c_str(), Error.code());
   }
   return Context.message().c_str();
}

const char* VXPswapAndRunOutgoingEquation(VXPparseContext& Context, COLstring& Message,
                                          unsigned& MessageIndex, VXMtableInternal* pTable)
{
   // The swap is not undone, not even on an error: afterwards Message holds the context's former
   // text, and the new text is reached through the returned pointer or the context.
   Message.swap(Context.message());
   return VXPrunOutgoingEquation(Context, nullptr, MessageIndex, pTable);
}
