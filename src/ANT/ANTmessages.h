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

// A message's name is read as VXMmessageDefinitionInternal::setName cleans it, and a reference
// to a message in the file (a configuration's message element, match, ack_message,
// ignore_message) by the same rule: it names the message of that name as written, else the one
// of the name the text is read as ("ADT-A01" names ADTA01, "ADT A01" ADT_A01). The name as
// written comes first: a message whose table grammar root is a table node bears the table's
// name, which is not cleaned. The index, or -1 for none.
int ANTmessageReference(const VXMengineInternal& Engine, const COLstring& Name);
// Fails the load: "illegal reference to message `Name' (Where)" and, when Name is read as
// another name, that neither names a message.
[[noreturn]] void ANTrefuseMessageReference(const COLstring& Name, const COLstring& Where);
// The message a reference names (ANTmessageReference); none fails naming the property Element
// and its line.
VXMmessageDefinitionInternal* ANTfindMessage(VXMengineInternal& Engine, const COLstring& Name,
                                             const char* Element, unsigned Line);
// The index of a segment grammar in the current configuration; one that is not there fails
// with "Could not find equivalent segment to " and its name.
unsigned ANTsegmentIndex(const VXMengineInternal& Engine, const VXMsegmentGrammar& Segment);
// Preorder numbers of a message grammar tree: the root is 0, each node is followed by its
// descendants before its next sibling. ByPreorderId gives null past the last node.
unsigned ANTmessageGrammarPreorderId(const VXMmessageGrammar& Root, const VXMmessageGrammar& Node);
VXMmessageGrammar* ANTmessageGrammarByPreorderId(VXMmessageGrammar& Root, uint32_t Id);
