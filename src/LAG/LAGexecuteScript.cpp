#include "LAGexecuteScript.h"

#include "../COL/COLerror.h"
#include "../LAN/LANfunction.h"

#define RUNNER_PRE(Cond, Text) COL_CHECK_IMPL_(0, (Cond), Text, nullptr, __FILE__)

namespace
{
[[noreturn]] void runnerUnavailable(const char* Hook)
{
   COLstring Text("Python scripts cannot run yet: the script runner for ");
   Text += Hook;
   Text += " is not available, so its script was not run.";
   throw COLerror(Text, 0x80000100);
}

void checkValueRunner(const LANfunction& Function, LAGscriptContext Context,
                      const LAGenvironment& Environment)
{
   RUNNER_PRE(Context != LAGsegmentEquation, "Context != LAGsegmentEquation");
   RUNNER_PRE(Function.isValidAndCompiled(), "Function.isValidAndCompiled()");
   RUNNER_PRE(Environment.engine() != NULL, "Environment.engine() != NULL");
}

void checkColumnRunner(const LANfunction& Function, const LAGenvironment& Environment)
{
   RUNNER_PRE(Function.isValidAndCompiled(), "Function.isValidAndCompiled()");
   RUNNER_PRE(Environment.engine() != NULL, "Environment.engine() != NULL");
}
} // namespace

const char* LAGscriptContextName(LAGscriptContext Context)
{
   switch (Context)
   {
   case LAGglobalInboundScript:
      return "the global inbound script";
   case LAGparseCompleteScript:
      return "the parse-complete script";
   case LAGpostProcessScript:
      return "the post-process script";
   case LAGglobalOutboundScript:
      return "the global outbound script";
   case LAGoutboundPostProcessScript:
      return "the outbound post-process script";
   case LAGtableEquation:
      return "table equations";
   case LAGsegmentEquation:
      return "segment field equations";
   case LAGmessageEquation:
      return "message equations";
   }
   return "an unknown script kind";
}

void LAGexecuteScript(const LANfunction& /*Function*/, LAGscriptContext Context,
                      LAGenvironment& Environment)
{
   Environment.setContext(Context);
   runnerUnavailable(LAGscriptContextName(Context));
}

void LAGexecuteStringScript(const LANfunction& Function, COLstring& /*Value*/,
                            bool /*DisablePythonNone*/, bool& /*IsNull*/, LAGscriptContext Context,
                            LAGenvironment& Environment)
{
   checkValueRunner(Function, Context, Environment);
   Environment.setContext(Context);
   runnerUnavailable(LAGscriptContextName(Context));
}

void LAGexecuteIntegerScript(const LANfunction& Function, int64_t& /*Value*/,
                             bool /*DisablePythonNone*/, bool& /*IsNull*/, LAGscriptContext Context,
                             LAGenvironment& Environment)
{
   checkValueRunner(Function, Context, Environment);
   Environment.setContext(Context);
   runnerUnavailable(LAGscriptContextName(Context));
}

void LAGexecuteDoubleScript(const LANfunction& Function, double& /*Value*/,
                            bool /*DisablePythonNone*/, bool& /*IsNull*/, LAGscriptContext Context,
                            LAGenvironment& Environment)
{
   checkValueRunner(Function, Context, Environment);
   Environment.setContext(Context);
   runnerUnavailable(LAGscriptContextName(Context));
}

void LAGexecuteColumnStringEquation(const LANfunction& Function, VXMtableInternal& /*Table*/,
                                    bool& /*RemoveRow*/, COLstring& /*Value*/,
                                    bool /*DisablePythonNone*/, bool& /*IsNull*/,
                                    LAGenvironment& Environment)
{
   checkColumnRunner(Function, Environment);
   Environment.setContext(LAGtableEquation);
   runnerUnavailable(LAGscriptContextName(LAGtableEquation));
}

void LAGexecuteColumnIntegerEquation(const LANfunction& Function, VXMtableInternal& /*Table*/,
                                     bool& /*RemoveRow*/, int64_t& /*Value*/,
                                     bool /*DisablePythonNone*/, bool& /*IsNull*/,
                                     LAGenvironment& Environment)
{
   checkColumnRunner(Function, Environment);
   Environment.setContext(LAGtableEquation);
   runnerUnavailable(LAGscriptContextName(LAGtableEquation));
}

void LAGexecuteColumnDoubleEquation(const LANfunction& Function, VXMtableInternal& /*Table*/,
                                    bool& /*RemoveRow*/, double& /*Value*/,
                                    bool /*DisablePythonNone*/, bool& /*IsNull*/,
                                    LAGenvironment& Environment)
{
   checkColumnRunner(Function, Environment);
   Environment.setContext(LAGtableEquation);
   runnerUnavailable(LAGscriptContextName(LAGtableEquation));
}

void LAGexecuteFieldEquation(const LANfunction& /*Function*/, VXMuntypedMessageTree* pField,
                             LAGenvironment& Environment)
{
   COL_PRE(pField != NULL);
   Environment.setContext(LAGsegmentEquation);
   runnerUnavailable(LAGscriptContextName(LAGsegmentEquation));
}

void LAGexecuteValidationRule(const LANfunction& /*Function*/, VXMtypedMessageTree* /*pSegment*/,
                              unsigned /*FieldIndex*/, VXMmessageGrammar* /*pGrammarStart*/,
                              LAGvaranexMessageGrammarObjectListener* /*pListener*/,
                              const VXMsegmentValidationRule* /*pRule*/,
                              LAGenvironment& /*Environment*/)
{
   runnerUnavailable("Python validation rules");
}
