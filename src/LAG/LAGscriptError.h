// How the operations report a user script that cannot run or that failed: a script that did not
// compile fails where it would run, and the wrappers name the hook and the place of the script
// (segment and field, or table and column) below the script's own error text. Every script's
// syntax error and traceback name the script itself (LAGnameScript): its configuration, field,
// column, validation rule or message.
#pragma once

#include "../COL/COLstring.h"

class COLerror;
class LANfunction;
class VXMengineInternal;
class VXMmessageDefinitionInternal;
class VXMsegmentGrammar;
class VXMsegmentValidationRule;
class VXMtableDefinitionInternal;

// Whether Function holds a script: a blank source leaves it empty, and an empty function is
// skipped. A script that did not compile still counts, so that running it fails.
bool LAGhasScript(const LANfunction& Function);

// Throws COLerror 0x80000100 "The script does not compile: " + the interpreter's message when
// Function holds a script the compiler refused; does nothing otherwise. A compile that failed
// for want of memory throws its own error, and the next call compiles again. The message names the
// file LANscriptFileName: the caller's wrapper names the script (LAGthrowGlobalScriptError,
// LAGthrowFieldScriptError, LAGthrowColumnScriptError or LAGnameScriptError).
void LAGrequireCompiled(const LANfunction& Function);

// LAGrequireCompiled for callers that pass script errors on unchanged: the compile error is
// thrown as LAGthrowFieldScriptError or LAGthrowColumnScriptError throws it, naming the place.
void LAGrequireCompiledField(const char* pPrefix, const LANfunction& Function,
                             const VXMsegmentGrammar& Grammar, unsigned FieldIndex);
void LAGrequireCompiledColumn(const char* pPrefix, const LANfunction& Function,
                              const VXMtableDefinitionInternal& Definition, unsigned ColumnIndex);

// Prefix + Description, ended with a line end so that location lines start on a line of
// their own.
COLstring LAGscriptErrorText(const char* pPrefix, const COLstring& Description);

// Description with the script's file name (LANscriptFileName) in its tracebacks and syntax
// errors replaced by Name, which says which script it is.
COLstring LAGnameScript(const COLstring& Description, const COLstring& Name);

// Error with its description's script named (LAGnameScript) and all else kept, for callers that
// pass a script's error on as it is: catch it by reference, name it, rethrow it.
void LAGnameScriptError(COLerror& Error, const COLstring& Name);

// The name of a global script of the engine's current configuration: Kind (for instance
// "global inbound script") + " of configuration `<name>'".
COLstring LAGglobalScriptName(const char* pKind, const VXMengineInternal& Engine);

// "field <n> (<field name>) of segment `<name>'"; FieldIndex counts from 0, n from 1.
COLstring LAGfieldScriptName(const VXMsegmentGrammar& Grammar, unsigned FieldIndex);

// "column `<column>' of table `<table>'".
COLstring LAGcolumnScriptName(const VXMtableDefinitionInternal& Definition, unsigned ColumnIndex);

// "validation rule <k> of " + the field's name (LAGfieldScriptName), k counting the rules of the
// field from 1; with OnError "on-error script of " before it, for a situational rule's script
// that runs when its grammar is missing.
COLstring LAGruleScriptName(const VXMsegmentValidationRule& Rule, bool OnError);

// The outgoing equation of a message in the engine's current configuration: "outgoing equation
// of message `<name>' of configuration `<name>'".
COLstring LAGmessageScriptName(const VXMmessageDefinitionInternal& Message,
                               const VXMengineInternal& Engine);

// Throws the error of a global script (one that runs around a whole message), named ScriptName
// (LAGglobalScriptName): Prefix + the error's text, code 0x80000100. A script that stopped with
// SystemExit and a text has said what the host is to be told: that text alone is thrown.
[[noreturn]] void LAGthrowGlobalScriptError(const char* pPrefix, const COLerror& Error,
                                            const COLstring& ScriptName);
// The error LAGthrowGlobalScriptError throws, for a caller that reports it further.
COLerror LAGglobalScriptError(const char* pPrefix, const COLerror& Error,
                              const COLstring& ScriptName);

// Throws Prefix + the error's text (the script named "field <n> (<field name>) of segment
// `<name>'") + "Segment: " name, "Field  : " number " (" field name ")",
// each line ended with a line feed; the error's code is kept. FieldIndex counts from 0.
[[noreturn]] void LAGthrowFieldScriptError(const char* pPrefix, const COLerror& Error,
                                           const VXMsegmentGrammar& Grammar, unsigned FieldIndex);

// Throws Prefix + the error's text (the script named "column `<column>' of table `<table>'") +
// "Table  : " name, "Column : " name, each line ended with a
// line feed, code 0x80000100.
[[noreturn]] void LAGthrowColumnScriptError(const char* pPrefix, const COLerror& Error,
                                            const VXMtableDefinitionInternal& Definition,
                                            unsigned ColumnIndex);
