// VXTvmdFileTreBinaryHeaderSource: the writer of a TREBIN file. Its one chunk writes the header
// (file id, header length, version text "6.2.0" and a zero byte) to the header sink, then the
// whole reflective binary stream of the instance tree to the body sink (its next sink).
#pragma once

#include "TREsourceBinary.h"

class VXTvmdFileTreBinaryHeaderSource : public TREsourceBinary
{
public:
   VXTvmdFileTreBinaryHeaderSource(TREinstanceComplex& Top, COLsink* pHeaderSink, COLsink* pBodySink);
   ~VXTvmdFileTreBinaryHeaderSource() override;

   void writeChunk(unsigned MaxSize) override;

private:
   COLsink* pHeaderSink;
};
