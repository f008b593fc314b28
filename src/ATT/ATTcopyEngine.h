// ATTcopyEngine: copies a loaded archive definition (VXARengineInternal) into the caller's
// runtime engine (VXMengineInternal). The target is emptied first. Runtime objects are made in
// the order and number of their archive counterparts, then references between them are
// resolved through maps from archive object to runtime object.
#pragma once

class VXARengineInternal;
class VXARmessageNodeAddress;
class VXMengineInternal;
class VXMmessageNodeAddress;

// Refuses, with the error the copy would raise, a definition the copy could not finish: the
// target is then left untouched.
void ATTcheckEngine(const VXARengineInternal& Source);
void ATTcopyEngine(const VXARengineInternal& Source, VXMengineInternal& Target);
void ATTcopyNodeAddress(const VXARmessageNodeAddress& From, VXMmessageNodeAddress& To);
