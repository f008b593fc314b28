// The parse operation: the entry of every road that takes message text into an engine. It runs
// the configuration's global inbound script on the text, parses the result with the parser
// the configuration names (versions 0 and 1: the first-generation parser; version 2: the
// string-pool parser), and runs the parse-complete script. Post-processing runs the
// post-process script afterwards. Every parse failure reaches the caller as the diagnostic
// error (VXJdiagnostic.h) with the failure's code and parameters.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

class VXJparseState;
class VXMconfig;
class VXMtableInternal;

// Fails ("Unknown Parser Version : 7", code 0x80000100) unless Config names a version that has
// a parser: 0, 1 or 2. Every road that reads a message against the definition asks it first.
void VXJcheckParserVersion(const VXMconfig& Config);

// Parses Message into ResultTable; MessageIndex receives the identified definition. The table
// is emptied first and is left empty when the parse fails.
void VXJparseMessage(VXJparseState& State, const COLstring& Message, uint64_t& MessageIndex,
                     VXMtableInternal& ResultTable);
// Runs the post-process script, if there is one, with pResultTable (may be null) as the output
// table. Its failure is "Global Inbound Post Process Script error: ..." (or a SystemExit's text):
// with a table, after a parse, as the parse's diagnostic error whose PlainError holds it;
// without one, a plain COLerror.
void VXJpostProcessMessage(VXJparseState& State, const COLstring& Message,
                           VXMtableInternal* pResultTable);
