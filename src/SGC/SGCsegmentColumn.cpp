/*
 * Computes where a value stands in a segment's text by adding up the widths of what comes before
 * it, and writes the caret line that points there. Widths build on each other from value to
 * component, repeat and field, with delimiters counted in. Indexes and start columns are
 * zero-based and end columns are exclusive, so a start and end pair can go straight to the marker
 * functions.
 */
#include "SGCsegmentColumn.h"

#include "../COL/COLostream.h"
#include "../SGM/SGMsegment.h"

#include <cstring>

namespace
{
// The header's field 0 is the field delimiter itself: no delimiter comes before it.
bool isHeader(const SGMsegment& Segment)
{
   const SGMvalue& Name = Segment.name();
   return Name.size() == 3 && std::memcmp(Name.data(), "MSH", 3) == 0;
}

int32_t index(uint32_t Value) { return static_cast<int32_t>(Value); }
} // namespace

uint32_t SGCvalueWidth(const SGMsegment& Segment, uint32_t Field, uint32_t Repeat,
                       uint32_t SubField, uint32_t Value)
{
   // The 1 is for the delimiter that goes with the value, so an empty value still takes up a
   // column.
   return Segment.field(index(Field), index(Repeat)).value(index(SubField), index(Value)).size() +
          1;
}

uint32_t SGCsubFieldWidth(const SGMsegment& Segment, uint32_t Field, uint32_t Repeat,
                          uint32_t SubField)
{
   const SGMsubField& Component = Segment.field(index(Field), index(Repeat)).subField(index(SubField));
   const int32_t Count = Component.countOfSubSubField();
   if (Count == 0)
      return 0;
   uint32_t Width = Component.value(0).size() + 1;
   // The header's field 0 has width 1 instead of 2: in "MSH|^~\&|" it stands at column 3 and field
   // 1 begins at column 4.
   if (Field == 0 && Repeat == 0 && SubField == 0 && isHeader(Segment))
      --Width;
   for (int32_t v = 1; v < Count; ++v)
      Width += Component.value(v).size() + 1;
   return Width;
}

uint32_t SGCfieldRepeatWidth(const SGMsegment& Segment, uint32_t Field, uint32_t Repeat)
{
   const SGMfield& Repeat0 = Segment.field(index(Field), index(Repeat));
   const int32_t Count = Repeat0.countOfSubField();
   // A repeat without components still takes up its own delimiter.
   if (Count == 0)
      return 1;
   uint32_t Width = 0;
   for (int32_t c = 0; c < Count; ++c)
      Width += SGCsubFieldWidth(Segment, Field, Repeat, static_cast<uint32_t>(c));
   return Width;
}

uint32_t SGCfieldWidth(const SGMsegment& Segment, uint32_t Field)
{
   uint32_t Width = 0;
   const int32_t Count = Segment.countOfFieldRepeat(index(Field));
   for (int32_t r = 0; r < Count; ++r)
      Width += SGCfieldRepeatWidth(Segment, Field, static_cast<uint32_t>(r));
   return Width;
}

uint32_t SGCsegmentStartColumn(const SGMsegment& Segment, uint32_t Field, uint32_t Repeat,
                               uint32_t SubField, uint32_t Value)
{
   // In "PID|1|A^B&C" field 0 starts at column 4 and takes 2, so field 1 starts at 6, its
   // component 1 at 8 and that component's value 1 at 10.
   uint32_t Column = Segment.name().size() + (isHeader(Segment) ? 0 : 1);
   for (uint32_t f = 0; f < Field; ++f)
      Column += SGCfieldWidth(Segment, f);
   for (uint32_t r = 0; r < Repeat; ++r)
      Column += SGCfieldRepeatWidth(Segment, Field, r);
   for (uint32_t c = 0; c < SubField; ++c)
      Column += SGCsubFieldWidth(Segment, Field, Repeat, c);
   // The component is fetched only when other values precede this one, so the start of an empty
   // repeat can be asked for with component 0 and value 0.
   if (Value > 0)
   {
      const SGMsubField& Component =
         Segment.field(index(Field), index(Repeat)).subField(index(SubField));
      for (uint32_t v = 0; v < Value; ++v)
         Column += Component.value(index(v)).size() + 1;
   }
   return Column;
}

uint32_t SGCsegmentEndColumn(const SGMsegment& Segment, uint32_t Field, uint32_t Repeat,
                             uint32_t SubField, uint32_t Value)
{
   return SGCsegmentStartColumn(Segment, Field, Repeat, SubField, Value) +
          Segment.field(index(Field), index(Repeat)).value(index(SubField), index(Value)).size();
}

uint32_t SGCsubFieldEndColumn(const SGMsegment& Segment, uint32_t Field, uint32_t Repeat,
                              uint32_t SubField)
{
   const int32_t Last =
      Segment.field(index(Field), index(Repeat)).countOfSubSubField(index(SubField)) - 1;
   return SGCsegmentEndColumn(Segment, Field, Repeat, SubField, static_cast<uint32_t>(Last));
}

uint32_t SGCfieldRepeatEndColumn(const SGMsegment& Segment, uint32_t Field, uint32_t Repeat)
{
   const int32_t Count = Segment.field(index(Field), index(Repeat)).countOfSubField();
   // An empty repeat has no value to end at, so the end is put one column past its start.
   if (Count == 0)
      return SGCsegmentStartColumn(Segment, Field, Repeat, 0, 0) + 1;
   return SGCsubFieldEndColumn(Segment, Field, Repeat, static_cast<uint32_t>(Count - 1));
}

uint32_t SGCsegmentEndOfText(const SGMsegment& Segment)
{
   // Goes down through the last field, repeat, component and value, so the result is the column
   // just after the segment's last value.
   const int32_t LastField = Segment.countOfField() - 1;
   const SGMfieldRepeats& Repeats = Segment.fieldRepeats(LastField);
   const int32_t LastRepeat = Repeats.countOfRepeat() - 1;
   const SGMfield& Repeat = Repeats.fieldRepeat(LastRepeat);
   const int32_t LastComponent = Repeat.countOfSubField() - 1;
   const int32_t LastValue = Repeat.countOfSubSubField(LastComponent) - 1;
   return SGCsegmentEndColumn(Segment, static_cast<uint32_t>(LastField),
                              static_cast<uint32_t>(LastRepeat),
                              static_cast<uint32_t>(LastComponent),
                              static_cast<uint32_t>(LastValue));
}

void SGCwriteMarker(uint32_t Start, uint32_t End, COLostream& Stream)
{
   if (Start == 0xFFFFFFFFu)
      return;
   COLstring Line(static_cast<int32_t>(Start), ' ');
   Line.append(End > Start ? static_cast<int32_t>(End - Start) : 1, '^');
   Stream << Line;
}

void SGCwriteMarkedText(const char* pText, uint32_t Size, uint32_t Start, uint32_t End,
                        COLostream& Stream)
{
   const uint32_t MarkEnd = End > Start ? End : Start + 1;
   // With 10000 bytes and columns 5000 to 5010 marked, the window runs from 2952 to 7058, and the
   // marker, moved by three for the leading dots, goes from 2051 to 2061.
   uint32_t From = Start > SGCquotedContext ? Start - SGCquotedContext : 0;
   if (From > Size)
      From = Size;
   // A marked value longer than the context is itself cut after its first bytes.
   uint64_t To = MarkEnd - Start > SGCquotedContext
                    ? static_cast<uint64_t>(Start) + SGCquotedContext
                    : static_cast<uint64_t>(MarkEnd) + SGCquotedContext;
   if (To > Size)
      To = Size;
   if (To < From)
      To = From;
   const char Cut[] = "...";
   const uint32_t Lead = From > 0 ? 3 : 0;
   if (From > 0)
      Stream << Cut;
   Stream.write(pText + From, static_cast<unsigned>(To - From));
   if (To < Size)
      Stream << Cut;
   Stream << COLendl;
   // Carets stop where the shown text stops: for a value from column 100 to 6000 the window ends
   // at 2148, which leaves 2048 carets. When Start is at or past the end of the text, the 0 passed
   // as the end makes the marker a single caret.
   const uint64_t Shown = MarkEnd < To ? MarkEnd : To;
   SGCwriteMarker(Start - From + Lead, static_cast<uint32_t>(Shown > Start ? Shown - From + Lead : 0),
                  Stream);
}
