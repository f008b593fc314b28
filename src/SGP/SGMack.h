// The general acknowledgement ("ACK" with "MSA|AA") of a received message, built from its header
// segment with the raw parser, and the fixed acknowledgement used when that header cannot be
// read. Values are copied byte for byte.
#pragma once

#include "../COL/COLstring.h"

COLstring SGMdefaultAck();
// True when the acknowledgement was built from the message's header; false when Result holds
// the fixed text.
bool SGMmakeAck(const COLstring& Message, COLstring& Result);
