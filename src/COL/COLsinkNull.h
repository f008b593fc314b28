// COLsinkNull: a sink that takes every byte and discards it.
#pragma once

#include "COLsink.h"

class COLsinkNull : public COLsink
{
public:
   unsigned write(const void* Data, unsigned Size) override { return Size; }
};
