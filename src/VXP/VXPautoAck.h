// Acknowledgement generation: answers an incoming message with the configuration's
// acknowledgement message. The incoming message is tokenized into the parse context, the
// incoming equations of the header segment's fields run on its header, and the acknowledgement
// is generated from an empty table while the incoming message stays in the context's untyped
// tree, so that the acknowledgement's scripts can read it.
#pragma once

class VXPparseContext;

// The acknowledgement text, held by the context (valid until it is used again).
const char* VXPgenerateAck(VXPparseContext& Context, const char* pMessage);
