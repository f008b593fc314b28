// The acknowledgement operation: answers an incoming message from its header segment alone.
// The global inbound script sees (and may rewrite) only the header segment; the acknowledgement
// is generated from it into the parse context's message text.
#pragma once

class VXJparseState;

// The acknowledgement text, held in the parse context's message text: valid until the next
// operation on the same engine. Failures are raised as the diagnostic error quoting the whole
// message.
const char* VXJautoAck(VXJparseState& State, const char* pMessage);
