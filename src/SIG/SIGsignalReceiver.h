// The base of every object whose member functions are connected to signals. Its destruction
// disconnects its slots from every signaller.
#pragma once

#include "../COL/COLtrackable.h"

class SIGsignalReceiver : public COLtrackable
{
};

// The result type of a signal without result.
struct TVoid
{
};
