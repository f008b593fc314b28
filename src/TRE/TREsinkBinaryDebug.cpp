/*
 * Hands the inherited reader a stream over the given sink, so its trace hooks write lines instead
 * of doing nothing.
 */
#include "TREsinkBinaryDebug.h"

TREsinkBinaryDebug::TREsinkBinaryDebug(TREinstanceComplex* pRoot, COLsink* pTraceSink)
    : TREsinkBinary(pRoot), TraceStream(pTraceSink)
{
   pTrace = &TraceStream;
}

TREsinkBinaryDebug::~TREsinkBinaryDebug() = default;
