// Parse diagnostics: every operation that reads message text raises its failures through
// VXJthrowDiagnosticError, so the host gets one error that holds what a support case needs -
// the error itself, the message with one segment per line, a hex dump of its bytes (both up to
// VXJdiagnosticMessageBytes) and the engine version - while the error's code and parameters stay
// testable and "PlainError" keeps the short text. Beside it the small message text functions of
// the exported interface.
#pragma once

#include "../COL/COLstring.h"

class COLerror;
class LEGerror;
class VXMconfig;

// The most bytes of the message that the diagnostic text shows, with line ends and as a hex
// dump; each is followed by a notice that gives the message's whole length when it is longer.
const unsigned VXJdiagnosticMessageBytes = 64u * 1024u;

// Raises a copy of Error (code, file, line, parameters kept) whose description is the
// diagnostic text and whose "PlainError" parameter is Error's own description. A Hint that is
// not empty stands on a line of its own after the error, before the diagnostic info.
[[noreturn]] void VXJthrowDiagnosticError(const LEGerror& Error, const COLstring& LineEnd,
                                          const COLstring& Message,
                                          const COLstring& Hint = COLstring());
// The same for a plain COLerror, first copied into a LEGerror without parameters.
[[noreturn]] void VXJthrowDiagnosticError(const COLerror& Error, const COLstring& LineEnd,
                                          const COLstring& Message,
                                          const COLstring& Hint = COLstring());

// The hint for the error of a message read as HL7 text whose segments end in line feeds alone
// (a file's lines passed as they are): such a text is one long segment to a configuration that
// ends segments with a CR, and fails in ways that do not point at the line ends. Empty unless
// Config ends segments with a CR and Message holds an LF but no CR.
COLstring VXJlineFeedHint(const VXMconfig& Config, const COLstring& Message);

// Message with every line end, carriage return and line feed turned into LineEnd.
COLstring VXJmakePrintable(const COLstring& Message, const COLstring& LineEnd);
// Message with every Separator replaced by a carriage return; an empty Separator changes
// nothing.
COLstring VXJmakeParseable(const COLstring& Message, const COLstring& Separator);
// "6.2 Build: 0".
COLstring VXJversionString();

// The same three for the exported interface: the text stays valid until the same function is
// called again on the same thread (each thread has its own result texts).
const char* VXJmakePrintableText(const char* pMessage, const char* pLineEnd);
const char* VXJmakeParseableText(const char* pMessage, const char* pSeparator);
const char* VXJversionText();
