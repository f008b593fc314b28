// Message definitions in the definition file. Engine-wide, inside "global" after the tables:
// one "message" element per message with its description and its table grammar tree. Per
// configuration, inside each config element: one "message" element per message with its flags
// and equations, its message grammar tree ("message_grammar", numbered in preorder), its
// identifiers and, per table grammar node, that configuration's binding to the message grammar.
// A load fails on a second message definition of a name and, naming the message and the
// configuration, on: a per-configuration message without a root message_grammar; a segment_ref
// that names no segment of the configuration; a second per-configuration message element for
// one message; a per-configuration table_grammar tree whose types or child counts differ from
// the engine-wide tree.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

class ARFelement;
class ARFreader;
class ARFwriter;
class VXMengineInternal;
class VXMmessageDefinitionInternal;
class VXMmessageGrammar;
class VXMsegmentGrammar;
class VXMtableGrammarInternal;

void ANTwriteMessages(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Global);
void ANTreadMessages(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Global);
void ANTwriteMessageConfigs(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Config);
void ANTreadMessageConfigs(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Config);

void ANTwriteTableGrammar(VXMengineInternal& Engine, const VXMtableGrammarInternal& Grammar,
                          ARFwriter& Writer, const ARFelement& Parent);
// Whether a table_grammar element was there to read.
bool ANTreadTableGrammar(VXMengineInternal& Engine, VXMtableGrammarInternal& Grammar,
                         ARFreader& Reader, const ARFelement& Parent);
void ANTwriteTableGrammarConfig(VXMengineInternal& Engine, VXMtableGrammarInternal& Grammar,
                                ARFwriter& Writer, const ARFelement& Parent);
bool ANTreadTableGrammarConfig(VXMengineInternal& Engine, VXMtableGrammarInternal& Grammar,
                               ARFreader& Reader, const ARFelement& Parent);

// The first message with exactly that name; none fails with "illegal reference to message
// `Name'" and where the name stands (the property Element on line Line, when Element is given).
VXMmessageDefinitionInternal* ANTfindMessage(VXMengineInternal& Engine, const COLstring& Name,
                                             const char* Element = nullptr, unsigned Line = 0);
// The index of a segment grammar in the current configuration; one that is not there fails
// with "Could not find equivalent segment to " and its name.
unsigned ANTsegmentIndex(const VXMengineInternal& Engine, const VXMsegmentGrammar& Segment);
// Preorder numbers of a message grammar tree: the root is 0, each node is followed by its
// descendants before its next sibling. ByPreorderId gives null past the last node.
unsigned ANTmessageGrammarPreorderId(const VXMmessageGrammar& Root, const VXMmessageGrammar& Node);
VXMmessageGrammar* ANTmessageGrammarByPreorderId(VXMmessageGrammar& Root, uint32_t Id);
