// VXMmanualResetEvent: an event of the library that stays signalled until reset.
#include "VXMWcall.h"

// Keeps one library event handle from constructor to destructor; the operations between them pass
// that handle to a library call through VXMW_CALL.
#define VXMW_FILE "VXMmanualResetEvent"

VXMmanualResetEvent::VXMmanualResetEvent() : EventHandle(nullptr)
{
   VXMW_CALL(_VXMeventCreate(&EventHandle, 1));
}

VXMmanualResetEvent::~VXMmanualResetEvent()
{
   VXMWdropError(_VXMeventDestroy(EventHandle));
}

void VXMmanualResetEvent::Reset()
{
   VXMW_CALL(_VXMeventReset(EventHandle));
}

void VXMmanualResetEvent::Signal()
{
   VXMW_CALL(_VXMeventSignal(EventHandle));
}

void VXMmanualResetEvent::Wait()
{
   VXMW_CALL(_VXMeventWait(EventHandle));
}

bool VXMmanualResetEvent::WaitWithTimeout(unsigned TimeoutInMilliseconds)
{
   // Starts at 0, so a flag the call leaves unwritten reads as false.
   unsigned char Signalled = 0;
   VXMW_CALL(_VXMeventWaitWithTimeout(EventHandle, TimeoutInMilliseconds, &Signalled));
   return Signalled != 0;
}
