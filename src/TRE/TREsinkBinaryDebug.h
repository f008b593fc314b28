// TREsinkBinaryDebug: the binary stream reader that also writes one trace line per field it
// reads: position, size, indentation by nesting, label and value. It reads into the top
// instance with the same effects and failures as TREsinkBinary; the trace written before a
// failure stays and shows the last field read.
#pragma once

#include "COLostream.h"
#include "TREsinkBinary.h"

class TREsinkBinaryDebug : public TREsinkBinary
{
public:
   // The trace sink is not owned.
   TREsinkBinaryDebug(TREinstanceComplex* pRootInstance, COLsink* pTraceSink);
   ~TREsinkBinaryDebug() override;

private:
   COLostream TraceStream;
};
