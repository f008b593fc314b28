// Message generation from result tables (the outgoing direction of parser versions 0 and 1).
// A table bound to a message's table grammar fills a typed tree shaped like the message
// grammar; the present segments are flattened in message order, the message identifiers are
// stamped into the header, every segment is written into an untyped tree through segment and
// composite generation, and the message writer turns that tree into text.
#pragma once

#include "../COL/COLstring.h"

class LAGenvironment;
class VXMengineInternal;
class VXMmessageGrammar;
class VXMtableGrammarInternal;
class VXMtableInternal;
class VXMtypedMessageTree;
class VXPparseContext;

// The text of message definition Index generated from Table; held by the context (valid until
// it is used again). Throws COLerror on every failure.
const char* VXPgenerateMessage(VXPparseContext& Context, unsigned Index, VXMtableInternal& Table);
// Fills pMessageTree (shaped after pMessageGrammar) from pTable under pTableGrammar.
void VXPgenerateTreeFromTable(bool DisablePythonNone, VXMtableGrammarInternal* pTableGrammar,
                              VXMmessageGrammar* pMessageGrammar, VXMtableInternal* pTable,
                              VXMtypedMessageTree* pMessageTree, LAGenvironment& Environment);
// The empty generation tree of Grammar in Tree: every node labelled and not present.
void VXPbuildTreeSkeleton(const VXMmessageGrammar& Grammar, VXMtypedMessageTree& Tree);
// Binds Table to the table grammar of message definition Index.
void VXPcreateEmptyMessageTable(VXMengineInternal& Engine, unsigned Index,
                                VXMtableInternal& Table);
// True when an identifier's pattern stands for one literal text (optionally anchored by a
// leading '^' and a trailing '$', with metacharacters escaped by a backslash); Literal receives
// that text.
bool VXPidentifierLiteral(const char* pPattern, COLstring& Literal);
