#include "SGPparser.h"

#include "SGPparserOptions.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../SGM/SGMsegment.h"

#include <atomic>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
std::atomic<bool> OptimizeForUtf8(false);

enum TokenClass : uint8_t
{
   TextClass = 0,
   EndClass = 1,
   SegmentClass = 2,
   FieldClass = 3,
   RepeatClass = 4,
   SubFieldClass = 5,
   SubSubFieldClass = 6
};

// The delimiters of one message in class order: segment, field, repeat, sub-field, sub-sub-field.
struct DelimiterList
{
   char Items[5];
   int Count = 0;
   int size() const { return Count; }
   void clear() { Count = 0; }
   void append(char Byte) { Items[Count++] = Byte; }
};
// A field of one repeat, one component and one value.
void setSingleValue(SGMfieldRepeats& Field, const char* Data, uint32_t Size)
{
   Field.repeats().resize(1);
   SGMfield& Repeat = Field.repeats().at(0);
   Repeat.subFields().resize(1);
   SGMsubField& Component = Repeat.subFields().at(0);
   Component.values().resize(1);
   Component.values().at(0).set(Data, Size);
}
} // namespace

void SGPsetOptimizeForUtf8(bool On) { OptimizeForUtf8.store(On, std::memory_order_relaxed); }

bool SGPoptimizeForUtf8() { return OptimizeForUtf8.load(std::memory_order_relaxed); }

class SGPparserPrivate
{
public:
   SGPparserPrivate();

   uint32_t analyseHeader(const char* Text, uint32_t Length, SGMsegment& Header,
                          SGMdelimiters& Delimiters, const SGPparserOptions& Options,
                          uint32_t& Start, bool& NameSet);
   void assignClass(uint8_t Class, uint8_t Byte);
   void tokenize(const char* Text, uint32_t Start, uint32_t Length);


   uint8_t ClassTable[256];
   uint8_t ClassChar[7];
   uint32_t F = 0;
   SGMsegmentList* pList = nullptr;
   SGMvalue ErrorValue;
   // Where a field passed the repeat limit; TooManyRepeats ends the tokenizing there.
   bool TooManyRepeats = false;
   uint32_t ErrorSegment = 0;
   uint32_t ErrorField = 0;
   DelimiterList DelimiterArray;

};

SGPparserPrivate::SGPparserPrivate()
{
   std::memset(ClassTable, TextClass, sizeof ClassTable);
   ClassTable[0] = EndClass;
   const uint8_t Initial[7] = {0, 0, '\r', '|', '~', '^', '&'};
   std::memcpy(ClassChar, Initial, sizeof ClassChar);
   for (uint8_t Class = SegmentClass; Class <= SubSubFieldClass; ++Class)
      ClassTable[ClassChar[Class]] = Class;
}

// Class k gets byte b: the byte it had becomes text, a class that had b is left without a
// byte, and byte 0 always stays the end of the text.
void SGPparserPrivate::assignClass(uint8_t Class, uint8_t Byte)
{
   if (Byte != 0 && ClassChar[Class] == Byte)
      return;
   const uint8_t Old = ClassChar[Class];
   if (Old != 0 && ClassTable[Old] == Class)
      ClassTable[Old] = TextClass;
   ClassChar[Class] = 0;
   if (Byte != 0)
   {
      const uint8_t Previous = ClassTable[Byte];
      if (Previous >= SegmentClass && Previous != Class)
         ClassChar[Previous] = 0;
      ClassTable[Byte] = Class;
      ClassChar[Class] = Byte;
   }
}

uint32_t SGPparserPrivate::analyseHeader(const char* Text, uint32_t Length, SGMsegment& Header,
                                         SGMdelimiters& Delimiters,
                                         const SGPparserOptions& Options, uint32_t& Start,
                                         bool& NameSet)
{
   const uint32_t Code = Options.validate();
   if (Code != 0)
      return Code;
   DelimiterArray.clear();
   const COLstring& Name = Options.headerSegment();
   if (Name.size() == 0)
   {
      // The tokenizer reads the first segment's name from the text, and the header position
      // it starts in gets what the text gives it.
      DelimiterArray.append(Options.segmentDelimiter());
      DelimiterArray.append(Options.fieldDelimiter().Character);
      DelimiterArray.append(Options.repeatDelimiter().Character);
      DelimiterArray.append(Options.subFieldDelimiter().Character);
      DelimiterArray.append(Options.subSubFieldDelimiter().Character);
      Delimiters.field = Options.fieldDelimiter().Character;
      Delimiters.repeat = Options.repeatDelimiter().Character;
      Delimiters.component = Options.subFieldDelimiter().Character;
      Delimiters.subComponent = Options.subSubFieldDelimiter().Character;
      Delimiters.escape = Options.escapeCharacter().Character;
      return 0;
   }

   const uint32_t NameLength = static_cast<uint32_t>(Name.size());
   if (static_cast<int64_t>(Length) < Options.maxPosition())
   {
      ErrorValue.set(Text, Length);
      return 2;
   }
   if (std::memcmp(Text, Name.c_str(), NameLength) != 0)
   {
      ErrorValue.set(Text, NameLength);
      return 4;
   }
   Header.name().set(Text, NameLength);
   NameSet = true;

   // Every position read lies below maxPosition, which the length check above guarantees.
   auto Read = [&](const SGPdelimiterOption& Option) -> char
   {
      if (Option.Character == 0)
         return 0;
      if (Option.Position < 0)
         return Option.Character;
      return Text[NameLength + static_cast<uint32_t>(Option.Position)];
   };
   DelimiterArray.append(Options.segmentDelimiter());
   const char Field = Read(Options.fieldDelimiter());
   const char Repeat = Read(Options.repeatDelimiter());
   const char SubField = Read(Options.subFieldDelimiter());
   const char SubSubField = Read(Options.subSubFieldDelimiter());
   const char Escape = Read(Options.escapeCharacter());
   DelimiterArray.append(Field);
   DelimiterArray.append(Repeat);
   DelimiterArray.append(SubField);
   DelimiterArray.append(SubSubField);
   Delimiters.field = Field;
   Delimiters.repeat = Repeat;
   Delimiters.component = SubField;
   Delimiters.subComponent = SubSubField;
   Delimiters.escape = Escape;

   // The same character in two roles cannot be told apart.
   bool Duplicate = false;
   char Offending = 0;
   for (int i = DelimiterArray.size() - 1; i >= 1 && !Duplicate; --i)
   {
      const char Candidate = DelimiterArray.Items[i];
      if (Candidate == 0)
         continue;
      for (int j = 0; j < i; ++j)
      {
         if (DelimiterArray.Items[j] == Candidate)
         {
            Duplicate = true;
            Offending = Candidate;
            break;
         }
      }
   }
   if (!Duplicate && Escape != 0)
   {
      for (int i = 0; i < DelimiterArray.size(); ++i)
      {
         if (DelimiterArray.Items[i] == Escape)
         {
            Duplicate = true;
            Offending = Escape;
            break;
         }
      }
   }
   if (Duplicate)
   {
      const void* First = std::memchr(Text, Offending, Length);
      if (First)
         ErrorValue.set(static_cast<const char*>(First), 1);
      else
         ErrorValue.set(Text, Length);
      return 1;
   }

   if (!Options.hl7Mode())
   {
      // The header is read as any other segment, from its name on.
      Start = 0;
      return 0;
   }

   F = 3;
   if (Field == 0)
   {
      // A NUL byte where the header gives the field delimiter disables it, as an option
      // would: the text cannot be cut into fields.
      ErrorValue.set(Text + NameLength + Options.fieldDelimiter().Position, 1);
      return 7;
   }
   uint32_t P1 = NameLength;
   while (P1 < Length && Text[P1] != Field && Text[P1] != 0)
      ++P1;
   if (P1 >= Length || Text[P1] != Field)
   {
      ErrorValue.set(Text, Length);
      return 3;
   }
   uint32_t P2 = P1 + 1;
   while (P2 < Length && Text[P2] != Field && Text[P2] != 0)
      ++P2;
   if (P2 >= Length || Text[P2] != Field)
   {
      ErrorValue.set(Text, Length);
      return 3;
   }
   if (Header.countOfField() < 2)
      Header.setCountOfField(2);
   setSingleValue(Header.fields().at(0), Text + P1, 1);
   setSingleValue(Header.fields().at(1), Text + P1 + 1, P2 - P1 - 1);
   Start = P2 + 1;
   return 0;
}

// The list is refilled in place: an element the previous message left at a position is
// overwritten, and when the parse leaves an element its child count is cut to what this
// message gave it (the surplus children are emptied). Every kept object is touched once, and
// nothing of the previous message remains.
//
// Between two delimiters lies exactly one text token, empty when they are adjacent; so every
// delimiter decides at once which value the next text goes to (Target), and a text token is a
// single store.

namespace
{
template <class T> inline T& slot(SGMvector<T>& Vector, uint32_t Index)
{
   while (static_cast<uint32_t>(Vector.size()) <= Index)
      Vector.grow();
   return Vector.at(static_cast<int32_t>(Index));
}

// Component C of a repeat; a component always has a value.
inline SGMsubField& component(SGMfield& Field, uint32_t C)
{
   SGMvector<SGMsubField>& Components = Field.subFields();
   while (static_cast<uint32_t>(Components.size()) <= C)
   {
      SGMsubField& New = Components.grow();
      if (New.countOfSubSubField() == 0)
         New.values().grow();
   }
   return Components.at(static_cast<int32_t>(C));
}
} // namespace

namespace
{
// The end of the run of text at p: the first byte of another class, or End. Values are short,
// so the first eight bytes are looked up one at a time in the class table; a longer run then
// goes sixteen bytes a round while sixteen remain (p below Stop16), the bytes compared at once
// with the message's delimiters and with byte 0 (the bytes of every class but text); then four
// bytes a round while four remain (p below Stop), which saves the end test on most bytes; then
// one.
struct ClassBytes
{
#if defined(__SSE2__)
   __m128i Delimiter[5];
#endif
};

inline const char* scanText(const uint8_t* Table, const ClassBytes& Classes, const char* p,
                            const char* Stop16, const char* Stop, const char* End)
{
#if defined(__SSE2__)
   if (p < Stop16)
   {
      if (Table[static_cast<uint8_t>(p[0])] != TextClass)
         return p;
      if (Table[static_cast<uint8_t>(p[1])] != TextClass)
         return p + 1;
      if (Table[static_cast<uint8_t>(p[2])] != TextClass)
         return p + 2;
      if (Table[static_cast<uint8_t>(p[3])] != TextClass)
         return p + 3;
      if (Table[static_cast<uint8_t>(p[4])] != TextClass)
         return p + 4;
      if (Table[static_cast<uint8_t>(p[5])] != TextClass)
         return p + 5;
      if (Table[static_cast<uint8_t>(p[6])] != TextClass)
         return p + 6;
      if (Table[static_cast<uint8_t>(p[7])] != TextClass)
         return p + 7;
      p += 8;
   }
   while (p < Stop16)
   {
      const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i* const D = Classes.Delimiter;
      const __m128i Hit = _mm_or_si128(
         _mm_or_si128(_mm_cmpeq_epi8(Bytes, _mm_setzero_si128()), _mm_cmpeq_epi8(Bytes, D[0])),
         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(Bytes, D[1]), _mm_cmpeq_epi8(Bytes, D[2])),
                      _mm_or_si128(_mm_cmpeq_epi8(Bytes, D[3]), _mm_cmpeq_epi8(Bytes, D[4]))));
      const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Hit));
      if (Mask != 0)
         return p + __builtin_ctz(Mask);
      p += 16;
   }
#else
   (void)Classes;
   (void)Stop16;
#endif
   while (p < Stop)
   {
      if (Table[static_cast<uint8_t>(p[0])] != TextClass)
         return p;
      if (Table[static_cast<uint8_t>(p[1])] != TextClass)
         return p + 1;
      if (Table[static_cast<uint8_t>(p[2])] != TextClass)
         return p + 2;
      if (Table[static_cast<uint8_t>(p[3])] != TextClass)
         return p + 3;
      p += 4;
   }
   while (p != End && Table[static_cast<uint8_t>(*p)] == TextClass)
      ++p;
   return p;
}
} // namespace

void SGPparserPrivate::tokenize(const char* Text, uint32_t Start, uint32_t Length)
{
   const uint8_t* const Table = ClassTable;
   const char* p = Text + Start;
   const char* const End = Text + Length;
   // Where fewer than four bytes remain; the start when the whole text is shorter.
   const char* const Stop = Length - Start >= 3 ? End - 3 : p;
   const char* const Stop16 = Length - Start >= 15 ? End - 15 : p;
   ClassBytes Classes;
#if defined(__SSE2__)
   for (int i = 0; i < 5; ++i)
      Classes.Delimiter[i] = _mm_set1_epi8(static_cast<char>(ClassChar[SegmentClass + i]));
#endif
   SGMvector<SGMsegment>& Segments = pList->segments();

   uint32_t S = 0, F = this->F, R = 0, C = 0, SC = 0;
   SGMsegment* pSegment = &slot(Segments, 0);
   SGMfieldRepeats* pRepeats = nullptr;
   SGMfield* pField = nullptr;
   SGMsubField* pSubField = nullptr;
   SGMvalue* Target;

   // The field a field delimiter (or the header) opens: repeat 0, component 0, value 0.
   auto openField = [&]() __attribute__((always_inline))
   {
      SGMvector<SGMfieldRepeats>& Fields = pSegment->fields();
      if (static_cast<uint32_t>(Fields.size()) < F)
      {
         // A new field comes empty; its first repeat is made below.
         if (static_cast<uint32_t>(Fields.size()) + 1 == F)
            Fields.grow();
         else
            pSegment->setCountOfField(static_cast<int32_t>(F));
      }
      pRepeats = &Fields.at(static_cast<int32_t>(F - 1));
      SGMvector<SGMfield>& Repeats = pRepeats->repeats();
      if (Repeats.size() == 0)
         Repeats.grow();
      pField = &Repeats.at(0);
      if (pField->subFields().size() == 0)
         component(*pField, 0);
      pSubField = &pField->subFields().at(0);
      Target = &pSubField->values().at(0);
   };
   auto leaveField = [&]() __attribute__((always_inline))
   {
      if (pRepeats)
      {
         pSubField->values().resize(static_cast<int32_t>(SC + 1));
         pField->subFields().resize(static_cast<int32_t>(C + 1));
         pRepeats->repeats().resize(static_cast<int32_t>(R + 1));
      }
   };

   if (F == 0)
      Target = &pSegment->name();
   else
      openField();

   uint8_t Last = FieldClass;
   for (;;)
   {
      const char* TokenStart = p;
      p = scanText(Table, Classes, p, Stop16, Stop, End);
      const uint8_t Class = p == End ? static_cast<uint8_t>(EndClass)
                                     : Table[static_cast<uint8_t>(*p)];
      if (Class == EndClass)
      {
         // A text that ends on a segment delimiter has no segment after it.
         if (p != TokenStart || Last != SegmentClass)
         {
            Target->set(TokenStart, static_cast<uint32_t>(p - TokenStart));
            leaveField();
            pSegment->fields().resize(static_cast<int32_t>(F));
            ++S;
         }
         break;
      }
      Target->set(TokenStart, static_cast<uint32_t>(p - TokenStart));
      ++p;
      Last = Class;
      switch (Class)
      {
      case SubSubFieldClass:
         if (F == 0)
         {
            ++SC;
            break;
         }
         Target = &slot(pSubField->values(), ++SC);
         break;
      case SubFieldClass:
         if (F == 0)
         {
            ++C;
            SC = 0;
            break;
         }
         pSubField->values().resize(static_cast<int32_t>(SC + 1));
         SC = 0;
         pSubField = &component(*pField, ++C);
         Target = &pSubField->values().at(0);
         break;
      case RepeatClass:
         if (F == 0)
         {
            ++R;
            C = SC = 0;
            break;
         }
         if (R + 1 >= SGPparser::MaximumRepeats) [[unlikely]]
         {
            // The list ends with this segment, as complete as a text ending here makes it.
            TooManyRepeats = true;
            ErrorSegment = S;
            ErrorField = F;
            leaveField();
            pSegment->fields().resize(static_cast<int32_t>(F));
            Segments.resize(static_cast<int32_t>(S + 1));
            return;
         }
         pSubField->values().resize(static_cast<int32_t>(SC + 1));
         pField->subFields().resize(static_cast<int32_t>(C + 1));
         C = SC = 0;
         pField = &slot(pRepeats->repeats(), ++R);
         pSubField = &component(*pField, 0);
         Target = &pSubField->values().at(0);
         break;
      case FieldClass:
         leaveField();
         ++F;
         R = C = SC = 0;
         openField();
         break;
      default:
         // Segment delimiter; one LF after it belongs to it, and so does a CR LF pair after a
         // delimiter other than CR (what the writer puts there when segment line feeds are on).
         if (p != End && *p == '\n')
            ++p;
         else if (End - p >= 2 && p[0] == '\r' && p[1] == '\n' &&
                  Table[static_cast<uint8_t>('\r')] == TextClass)
            p += 2;
         leaveField();
         pSegment->fields().resize(static_cast<int32_t>(F));
         ++S;
         F = R = C = SC = 0;
         pRepeats = nullptr;
         pField = nullptr;
         pSubField = nullptr;
         pSegment = &slot(Segments, S);
         Target = &pSegment->name();
         break;
      }
   }
   Segments.resize(static_cast<int32_t>(S));
}

SGPparser::SGPparser() : pMember(new SGPparserPrivate) {}

SGPparser::~SGPparser() { delete pMember; }

const SGMvalue& SGPparser::errorValue() const { return pMember->ErrorValue; }

uint32_t SGPparser::parse(const char* Text, uint32_t Length, SGMsegmentList& List,
                          SGMdelimiters& Delimiters, const SGPparserOptions& Options)
{
   SGPparserPrivate& d = *pMember;
   d.pList = &List;
   d.F = 0;
   d.TooManyRepeats = false;
   SGMsegment& Header = slot(List.segments(), 0);
   bool NameSet = false;

   uint32_t Start = 0;
   const uint32_t Code = d.analyseHeader(Text, Length, Header, Delimiters, Options, Start, NameSet);
   if (Code != 0)
   {
      // Nothing of the previous message stays; the header keeps a name it was given.
      if (NameSet && Header.name().size() > 0)
      {
         Header.fields().resize(0);
         List.setCountOfSegment(1);
      }
      else
      {
         List.setCountOfSegment(0);
      }
      return Code;
   }
   const DelimiterList& DelimiterArray = d.DelimiterArray;
   COL_PRE(DelimiterArray.size() == 5);
   for (uint8_t Class = SegmentClass; Class <= SubSubFieldClass; ++Class)
      d.assignClass(Class, static_cast<uint8_t>(DelimiterArray.Items[Class - SegmentClass]));
   d.tokenize(Text, Start, Length);
   return d.TooManyRepeats ? 9 : 0;
}

uint32_t SGPparser::errorSegment() const { return pMember->ErrorSegment; }

uint32_t SGPparser::errorField() const { return pMember->ErrorField; }
