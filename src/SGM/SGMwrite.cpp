#include "SGMwrite.h"

#include "SGMsegment.h"

#include "../COL/COLostream.h"
#include "../COL/COLstring.h"

#include <cstring>

namespace
{
// The two targets of the writers: a stream, or a string appended to directly (no call through a
// sink per piece). The writers below are written once for both.
struct StreamTarget
{
   COLostream& Stream;
   void put(char Byte) { Stream << Byte; }
   void put(const SGMvalue& Value) { Stream << Value; }
};

struct StringTarget
{
   COLstring& Text;
   void put(char Byte) { Text += Byte; }
   void put(const SGMvalue& Value)
   {
      if (Value.size() > 0)
         Text.append(Value.data(), static_cast<int32_t>(Value.size()));
   }
};

template <class Target>
void writeSubField(const SGMfield& Field, int32_t SubFieldIndex, const SGMdelimiters& Delimiters,
                   Target& Out)
{
   const SGMsubField& Component = Field.subField(SubFieldIndex);
   Out.put(Component.value(0));
   for (int32_t i = 1; i < Component.countOfSubSubField(); ++i)
   {
      Out.put(Delimiters.subComponent);
      Out.put(Component.value(i));
   }
}

template <class Target>
void writeField(const SGMfield& Field, const SGMdelimiters& Delimiters, Target& Out)
{
   if (Field.countOfSubField() == 0)
      return;
   writeSubField(Field, 0, Delimiters, Out);
   for (int32_t i = 1; i < Field.countOfSubField(); ++i)
   {
      Out.put(Delimiters.component);
      writeSubField(Field, i, Delimiters, Out);
   }
}

template <class Target>
void writeSegmentField(const SGMsegment& Segment, int32_t FieldIndex,
                       const SGMdelimiters& Delimiters, Target& Out)
{
   const SGMfieldRepeats& Repeats = Segment.fieldRepeats(FieldIndex);
   writeField(Repeats.fieldRepeat(0), Delimiters, Out);
   for (int32_t i = 1; i < Repeats.countOfRepeat(); ++i)
   {
      Out.put(Delimiters.repeat);
      writeField(Repeats.fieldRepeat(i), Delimiters, Out);
   }
}

template <class Target>
void writeSegment(const SGMsegment& Segment, const SGMdelimiters& Delimiters, Target& Out)
{
   const SGMvalue& Name = Segment.name();
   Out.put(Name);
   const bool IsHeader = Name.size() == 3 && std::memcmp(Name.data(), "MSH", 3) == 0;
   for (int32_t i = IsHeader ? 1 : 0; i < Segment.countOfField(); ++i)
   {
      Out.put(Delimiters.field);
      writeSegmentField(Segment, i, Delimiters, Out);
   }
}
} // namespace

void SGMwriteSubField(const SGMfield& Field, int32_t SubFieldIndex,
                      const SGMdelimiters& Delimiters, COLostream& Stream)
{
   StreamTarget Out{Stream};
   writeSubField(Field, SubFieldIndex, Delimiters, Out);
}

void SGMwriteField(const SGMfield& Field, const SGMdelimiters& Delimiters, COLostream& Stream)
{
   StreamTarget Out{Stream};
   writeField(Field, Delimiters, Out);
}

void SGMwriteSegmentField(const SGMsegment& Segment, int32_t FieldIndex,
                          const SGMdelimiters& Delimiters, COLostream& Stream)
{
   StreamTarget Out{Stream};
   writeSegmentField(Segment, FieldIndex, Delimiters, Out);
}

void SGMwriteSegment(const SGMsegment& Segment, const SGMdelimiters& Delimiters,
                     COLostream& Stream)
{
   StreamTarget Out{Stream};
   writeSegment(Segment, Delimiters, Out);
}

void SGMappendSegment(const SGMsegment& Segment, const SGMdelimiters& Delimiters, COLstring& Text)
{
   StringTarget Out{Text};
   writeSegment(Segment, Delimiters, Out);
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
