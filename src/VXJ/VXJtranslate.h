// Translation of message text into XML and transformation of a message from one configuration's
// format into another's. Every operation works on the engine's parse state: the parse
// context's message string is the working text and, on success, the result, which stays valid
// until the next operation on the same engine changes it.
#pragma once
#include "../COL/COLstring.h"
#include <cstdint>
class COLostream;
class VXJparseState;
class VXMengineInternal;

// Message written in the XML encoding that the current configuration names
// ("xml_translation_type"): the untyped tree for "EXPANDED" encodings, the grammar-checked
// typed tree for the standard ones, the result table for the table encodings. The outgoing
// post-process script then sees the XML as its value. MessageIndex is written as soon as the
// message is identified. Failures after the converter lookup carry the diagnostic report.
const char* VXJhl7ToXml(VXJparseState& State, const COLstring& Message, uint64_t& MessageIndex);

// Message parsed and post-processed into a result table, written as "TABLE - Long Tags" XML.
const char* VXJhl7ToTableXml(VXJparseState& State, const COLstring& Message,
                             uint64_t& MessageIndex);

// Message parsed with configuration IncomingConfig into a result table, then generated from
// that table with configuration OutgoingConfig. Both indexes are checked before anything runs.
// The configuration current on entry is current again on every exit. An engine that uses
// passthru mapping ignores both indexes: the message only goes through its definition's
// outgoing script in the current configuration.
const char* VXJtransformMessage(VXJparseState& State, const char* pMessage, uint64_t IncomingConfig,
                                uint64_t OutgoingConfig, uint64_t& MessageIndex);

// The BizTalk XDR schema of the long-tag table XML of every message of Engine.
void VXJwriteTableXmlSchema(VXMengineInternal& Engine, COLostream& Out);
