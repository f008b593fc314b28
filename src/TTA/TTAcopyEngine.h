// TTAcopyEngine: fills a new archive definition (VXARengineInternal) from a runtime engine
// (VXMengineInternal); the mirror of ATTcopyEngine. Composites are paired by name, a message
// grammar's segment by its position in the configuration's segment list, and numeric rule
// properties are written as decimal text.
#pragma once

class VXARengineInternal;
class VXARmessageNodeAddress;
class VXMengineInternal;
class VXMmessageNodeAddress;

// Source's current configuration is switched while the copy runs and set back afterwards.
void TTAcopyEngine(const VXMengineInternal& Source, VXARengineInternal& Target);
void TTAcopyNodeAddress(const VXMmessageNodeAddress& From, VXARmessageNodeAddress& To);
