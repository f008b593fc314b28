/*
 * Writes the header fields to the header sink in the order the header filter decodes them, then
 * lets the base class write the instance tree to the body sink.
 */
#include "VXTvmdFileTreBinaryHeaderSource.h"

#include "COLostream.h"
#include "COLstring.h"
#include "VXTvmdFileTreBinary.h"

VXTvmdFileTreBinaryHeaderSource::VXTvmdFileTreBinaryHeaderSource(TREinstanceComplex& Top, COLsink* pHeaderSink,
                                                                 COLsink* pBodySink)
    : TREsourceBinary(Top, pBodySink), pHeaderSink(pHeaderSink)
{
}

VXTvmdFileTreBinaryHeaderSource::~VXTvmdFileTreBinaryHeaderSource() = default;

void VXTvmdFileTreBinaryHeaderSource::writeChunk(unsigned MaxSize)
{
   // Without this, a call after the end would write a second header.
   if (isEnd())
      return;
   const unsigned char Id[4] = {VXT_BINARY_TRE_ID & 0xFF, (VXT_BINARY_TRE_ID >> 8) & 0xFF,
                                (VXT_BINARY_TRE_ID >> 16) & 0xFF, VXT_BINARY_TRE_ID >> 24};
   pHeaderSink->write(Id, 4);
   COLstring Version;
   {
      COLostream Out(Version);
      Out << uint16_t(6) << '.' << uint16_t(2) << '.' << uint16_t(0);
   }
   // The 7 is 4 bytes of id, 2 of length and the zero byte: "6.2.0" gives 5 + 7 = 12, written as
   // the bytes 0C 00.
   const uint16_t HeaderLength = uint16_t(Version.size() + 7);
   const unsigned char Length[2] = {uint8_t(HeaderLength & 0xFF), uint8_t(HeaderLength >> 8)};
   pHeaderSink->write(Length, 2);
   pHeaderSink->write(Version.c_str(), unsigned(Version.size()));
   const char Terminator = 0;
   pHeaderSink->write(&Terminator, 1);
   TREsourceBinary::writeChunk(MaxSize);
}
