/*
 * Turns the model back into delimited text, each level calling the one below it, from list down to
 * component. Below a segment, the first child is written bare and each later one after its
 * delimiter, so nothing trails. That first child is read without a test: a field needs at least
 * one repeat and a component at least one value, while a repeat may have no components.
 */
#include "SGMwrite.h"

#include "SGMsegment.h"

#include "../COL/COLostream.h"

#include <cstring>

void SGMwriteSubField(const SGMfield& Field, int32_t SubFieldIndex,
                      const SGMdelimiters& Delimiters, COLostream& Stream)
{
   const SGMsubField& Component = Field.subField(SubFieldIndex);
   Stream << Component.value(0);
   for (int32_t i = 1; i < Component.countOfSubSubField(); ++i)
      Stream << Delimiters.subComponent << Component.value(i);
}

void SGMwriteField(const SGMfield& Field, const SGMdelimiters& Delimiters, COLostream& Stream)
{
   // A field just added by setCountOfField is in this state and leaves nothing between its
   // delimiters.
   if (Field.countOfSubField() == 0)
      return;
   SGMwriteSubField(Field, 0, Delimiters, Stream);
   for (int32_t i = 1; i < Field.countOfSubField(); ++i)
   {
      Stream << Delimiters.component;
      SGMwriteSubField(Field, i, Delimiters, Stream);
   }
}

void SGMwriteSegmentField(const SGMsegment& Segment, int32_t FieldIndex,
                          const SGMdelimiters& Delimiters, COLostream& Stream)
{
   const SGMfieldRepeats& Repeats = Segment.fieldRepeats(FieldIndex);
   SGMwriteField(Repeats.fieldRepeat(0), Delimiters, Stream);
   for (int32_t i = 1; i < Repeats.countOfRepeat(); ++i)
   {
      Stream << Delimiters.repeat;
      SGMwriteField(Repeats.fieldRepeat(i), Delimiters, Stream);
   }
}

void SGMwriteSegment(const SGMsegment& Segment, const SGMdelimiters& Delimiters,
                     COLostream& Stream)
{
   const SGMvalue& Name = Segment.name();
   Stream << Name;
   const bool IsHeader = Name.size() == 3 && std::memcmp(Name.data(), "MSH", 3) == 0;
   // Fields "|", "^~\&" and "LAB" give MSH|^~\&|LAB; from position 0 they would give
   // MSH|||^~\&|LAB.
   for (int32_t i = IsHeader ? 1 : 0; i < Segment.countOfField(); ++i)
   {
      Stream << Delimiters.field;
      SGMwriteSegmentField(Segment, i, Delimiters, Stream);
   }
}

void SGMwriteSegmentList(const SGMsegmentList& List, const SGMdelimiters& Delimiters,
                         COLostream& Stream)
{
   for (int32_t i = 0; i < List.countOfSegment(); ++i)
   {
      SGMwriteSegment(List.segment(i), Delimiters, Stream);
      Stream << COLendl;
   }
}
