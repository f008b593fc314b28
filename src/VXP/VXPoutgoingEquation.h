// The outgoing equation of a message definition: a script that may rewrite the text of a
// message of that type as it leaves the engine. The text is tokenized and identified (no
// grammar or segment checks, no table mapping), and the identified definition's equation for
// the current configuration runs with the text as its value. Runs under the engine's mutex.
#pragma once

#include "../COL/COLstring.h"

class VXMtableInternal;
class VXPparseContext;

// pText null: the context's current message. MessageIndex receives the identified definition;
// pTable, when given, is bound to its table grammar and offered to the script. Returns the
// context's message text. A script error comes back with " when invoking the python function
// for message " and the definition's name added to its description.
const char* VXPrunOutgoingEquation(VXPparseContext& Context, const char* pText,
                                   unsigned& MessageIndex, VXMtableInternal* pTable);
// Swaps Message with the context's message text, then runs the equation on it.
const char* VXPswapAndRunOutgoingEquation(VXPparseContext& Context, COLstring& Message,
                                          unsigned& MessageIndex, VXMtableInternal* pTable);
