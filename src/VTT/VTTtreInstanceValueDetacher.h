// VTTtreInstanceValueDetacher: a walk task that makes every member object bound to an
// instance of the tree drop its cached value (an object it built for a complex value is
// deleted). The walk always goes on.
#pragma once

#include "TREinstanceIteration.h"

class VTTtreInstanceValueDetacher : public TREinstanceTask
{
public:
   bool visitSimple(TREinstance& Instance, TREinstanceIterationParameters&) override;
   bool enterComplex(TREinstance& Instance, TREinstanceIterationParameters&) override;
   bool enterVector(TREinstance& Instance, TREinstanceIterationParameters&) override;

private:
   static bool detach(TREinstance& Instance);
};
