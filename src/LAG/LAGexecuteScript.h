// The script runners: each prepares the environment for the kind of script, binds the script's
// globals, runs a compiled script function in the engine's interpreter and reads the results
// back. Script errors come back as COLerror (a validation rule's own error object as LEGerror
// 0x80002006); a function whose script did not compile fails with the compile error
// (LAGrequireCompiled, LAGscriptError.h).
//
// Runners re-enter: a script may call back into the engine that runs it. Each binding made
// for a call is undone at its end, and an outer call's binding of the same name comes back.
// Objects handed to the script expire when the call ends.
#pragma once

#include "../COL/COLstring.h"
#include "LAGenvironment.h"

#include <cstdint>

class LANfunction;
class VXMmessageGrammar;
class VXMsegmentValidationRule;
class VXMtypedMessageTree;
struct LAGmessageGrammarObject;

// Told when a situational validation rule's script makes a grammar node required
// (set_situationally_required of the script's MessageGrammar object, LAGmessageGrammarObject.h,
// which carries the grammar node and the rule).
class LAGvaranexMessageGrammarObjectListener
{
public:
   virtual ~LAGvaranexMessageGrammarObjectListener() = default;
   virtual void onSetSituationallyRequired(LAGmessageGrammarObject* pGrammarObject,
                                           bool WasRequired) = 0;
};

// The name of the hook a script context stands for ("the global inbound script", ...).
const char* LAGscriptContextName(LAGscriptContext Context);

// Binds `environment`, stores the context and imports the names of "varanex" once per engine.
void LAGprepareEnvironment(const LANfunction& Function, LAGscriptContext Context,
                           LAGenvironment& Environment);

// Runs Function without a value.
void LAGexecuteScript(const LANfunction& Function, LAGscriptContext Context,
                      LAGenvironment& Environment);

// Run Function with `value` bound to Value and read it back; IsNull in/out carries the null
// value when DisablePythonNone is off.
void LAGexecuteStringScript(const LANfunction& Function, COLstring& Value, bool DisablePythonNone,
                            bool& IsNull, LAGscriptContext Context, LAGenvironment& Environment);
void LAGexecuteIntegerScript(const LANfunction& Function, int64_t& Value, bool DisablePythonNone,
                             bool& IsNull, LAGscriptContext Context, LAGenvironment& Environment);
void LAGexecuteDoubleScript(const LANfunction& Function, double& Value, bool DisablePythonNone,
                            bool& IsNull, LAGscriptContext Context, LAGenvironment& Environment);

// Table-column equations: `value` and a table object over Table that may set RemoveRow.
void LAGexecuteColumnStringEquation(const LANfunction& Function, VXMtableInternal& Table,
                                    bool& RemoveRow, COLstring& Value, bool DisablePythonNone,
                                    bool& IsNull, LAGenvironment& Environment);
void LAGexecuteColumnIntegerEquation(const LANfunction& Function, VXMtableInternal& Table,
                                     bool& RemoveRow, int64_t& Value, bool DisablePythonNone,
                                     bool& IsNull, LAGenvironment& Environment);
void LAGexecuteColumnDoubleEquation(const LANfunction& Function, VXMtableInternal& Table,
                                    bool& RemoveRow, double& Value, bool DisablePythonNone,
                                    bool& IsNull, LAGenvironment& Environment);

// A field equation on an untyped field node: `field` and `value` (the first leaf's text).
void LAGexecuteFieldEquation(const LANfunction& Function, VXMuntypedMessageTree* pField,
                             LAGenvironment& Environment);

// A validation rule's script over a typed segment; with pGrammarStart the script also gets a
// message grammar iterator that reports to pListener.
void LAGexecuteValidationRule(const LANfunction& Function, VXMtypedMessageTree* pSegment,
                              unsigned FieldIndex, VXMmessageGrammar* pGrammarStart,
                              LAGvaranexMessageGrammarObjectListener* pListener,
                              const VXMsegmentValidationRule* pRule, LAGenvironment& Environment);
