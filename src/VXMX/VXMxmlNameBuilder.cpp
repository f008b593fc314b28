/*
 * Produces names by sending their parts through an XML stream and collecting the output in a
 * string. The stream is kept between calls and writes to a null sink while idle.
 */
#include "VXMxmlNameBuilder.h"

#include "../COL/COLsinkNull.h"
#include "../COL/COLsinkString.h"
#include "../XML/XMLiosFilter.h"

namespace
{
// Runs Write on the stream in raw state and returns what it wrote.
template <class Write> COLstring VXMbuild(XMLiosStream& Stream, Write&& write)
{
   COLstring Result;
   COLsinkString Sink(Result);
   // The sink is a local that the stream must not delete, hence false.
   Stream.setOutput(&Sink, false);
   Stream << XMLiosRaw;
   write();
   // Flushing comes before the switch of output, so that all the text reaches Result; the switch
   // then keeps the stream from pointing at a dead local.
   Stream << XMLiosFlush;
   Stream.setOutput(new COLsinkNull, true);
   return Result;
}
} // namespace

VXMxmlNameBuilder::VXMxmlNameBuilder(char Delimiter, bool KeepDots)
    : Stream('.', new COLsinkNull, true)
{
   if (KeepDots)
      Stream.setTagFilter(new XMLiosTagFilterNoDelimiter);
   Stream.setDelimiter(Delimiter);
}

void VXMxmlNameBuilder::setDelimiter(char Delimiter)
{
   Stream.setDelimiter(Delimiter);
}

COLstring VXMxmlNameBuilder::name(const COLstring& Text)
{
   return VXMbuild(Stream, [&] { Stream << Text; });
}

COLstring VXMxmlNameBuilder::name(const COLstring& Text, unsigned Number)
{
   return VXMbuild(Stream, [&] { Stream << Text << XMLiosTagDelimiter << Number; });
}

COLstring VXMxmlNameBuilder::name(const COLstring& Text, unsigned Number, const COLstring& Part)
{
   return VXMbuild(
       Stream,
       [&] { Stream << Text << XMLiosTagDelimiter << Number << XMLiosTagDelimiter << Part; });
}
