// Inside each config element: the message match order ("match" elements naming messages) and
// the configuration's settings ("app_settings": separators, escapes, scripts, XML options,
// parser version, database connections, acknowledgement and catch-all messages).
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

class ARFelement;
class ARFreader;
class ARFwriter;
class VXMengineInternal;

void ANTwriteMatchOrder(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Config);
void ANTreadMatchOrder(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Config);
void ANTwriteAppSettings(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Config);
void ANTreadAppSettings(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Config);

// The message the name names as a reference (ANTmessageReference); an empty name gives
// 0xFFFFFFFF, an unknown one the number of messages (neither names a message).
uint32_t ANTmessageIndexByName(const VXMengineInternal& Engine, const COLstring& Name);
