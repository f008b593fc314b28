#include "SGPparser.h"

#include "SGPparserOptions.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../SGM/SGMsegment.h"

#include <atomic>
#include <cstring>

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
                          uint32_t& Start, uint8_t& PreviousClass, bool& NameSet);
   void assignClass(uint8_t Class, uint8_t Byte);
   void tokenize(const char* Text, uint32_t Start, uint32_t Length, uint8_t PreviousClass);

   // Appends the value of a text token at the current counters.
   void handleText(const char* Start, const char* End);
   SGMsegment& currentSegment();
   void leaveComponent();
   void leaveRepeat();
   void leaveField();
   void leaveSegment();

   uint8_t ClassTable[256];
   uint8_t ClassChar[7];
   uint32_t S = 0, F = 0, R = 0, C = 0, SC = 0;
   SGMsegmentList* pList = nullptr;
   SGMvalue ErrorValue;
   DelimiterList DelimiterArray;

   // The objects at the current counters, found once and kept until a delimiter moves on.
   SGMsegment* pSegment = nullptr;
   SGMfieldRepeats* pRepeats = nullptr;
   SGMfield* pField = nullptr;
   SGMsubField* pSubField = nullptr;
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
                                         uint8_t& PreviousClass, bool& NameSet)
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
      // The name is the first token: the text after it is read as any other segment's.
      Start = NameLength;
      PreviousClass = TextClass;
      return 0;
   }

   F = 3;
   if (Field == 0)
      throw COLerror("In HL7 mode, the field delimiter must be enabled.", 0x80000100);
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
   PreviousClass = FieldClass;
   return 0;
}

// The list is refilled in place: an element the previous message left at a position is
// overwritten, and when the parse leaves an element its child count is cut to what this
// message gave it (the surplus children are emptied). Every kept object is touched once, and
// nothing of the previous message remains.

SGMsegment& SGPparserPrivate::currentSegment()
{
   if (!pSegment)
   {
      SGMvector<SGMsegment>& Segments = pList->segments();
      while (static_cast<uint32_t>(Segments.size()) <= S)
         Segments.grow();
      pSegment = &Segments.at(static_cast<int32_t>(S));
   }
   return *pSegment;
}

void SGPparserPrivate::handleText(const char* Start, const char* End)
{
   SGMsegment& Segment = currentSegment();
   const uint32_t Size = static_cast<uint32_t>(End - Start);
   if (F == 0)
   {
      Segment.name().set(Start, Size);
      return;
   }
   if (!pSubField)
   {
      if (!pField)
      {
         if (!pRepeats)
         {
            if (static_cast<uint32_t>(Segment.countOfField()) < F)
               Segment.setCountOfField(static_cast<int32_t>(F));
            pRepeats = &Segment.fields().at(static_cast<int32_t>(F - 1));
         }
         SGMvector<SGMfield>& Repeats = pRepeats->repeats();
         while (static_cast<uint32_t>(Repeats.size()) <= R)
            Repeats.grow();
         pField = &Repeats.at(static_cast<int32_t>(R));
      }
      SGMvector<SGMsubField>& Components = pField->subFields();
      while (static_cast<uint32_t>(Components.size()) <= C)
      {
         // A component always has a value.
         SGMsubField& New = Components.grow();
         if (New.countOfSubSubField() == 0)
            New.values().grow();
      }
      pSubField = &Components.at(static_cast<int32_t>(C));
   }
   SGMvector<SGMvalue>& Values = pSubField->values();
   while (static_cast<uint32_t>(Values.size()) <= SC)
      Values.grow();
   Values.at(static_cast<int32_t>(SC)).set(Start, Size);
}

void SGPparserPrivate::leaveComponent()
{
   if (pSubField)
   {
      pSubField->values().resize(static_cast<int32_t>(SC + 1));
      pSubField = nullptr;
   }
}

void SGPparserPrivate::leaveRepeat()
{
   leaveComponent();
   if (pField)
   {
      pField->subFields().resize(static_cast<int32_t>(C + 1));
      pField = nullptr;
   }
}

void SGPparserPrivate::leaveField()
{
   leaveRepeat();
   if (pRepeats)
   {
      pRepeats->repeats().resize(static_cast<int32_t>(R + 1));
      pRepeats = nullptr;
   }
}

void SGPparserPrivate::leaveSegment()
{
   leaveField();
   currentSegment().fields().resize(static_cast<int32_t>(F));
   pSegment = nullptr;
   ++S;
   F = R = C = SC = 0;
}

void SGPparserPrivate::tokenize(const char* Text, uint32_t Start, uint32_t Length,
                                uint8_t PreviousClass)
{
   const uint8_t* const Table = ClassTable;
   const char* p = Text + Start;
   const char* const End = Text + Length;
   while (p != End)
   {
      const char* TokenStart = p;
      const uint8_t Class = Table[static_cast<uint8_t>(*p)];
      if (Class == TextClass)
      {
         ++p;
         while (p != End && Table[static_cast<uint8_t>(*p)] == TextClass)
            ++p;
         handleText(TokenStart, p);
         PreviousClass = TextClass;
         continue;
      }
      if (Class == EndClass)
         break;
      ++p;
      // Two delimiters in a row (or one at the start) enclose an empty value.
      if (PreviousClass != TextClass)
         handleText(TokenStart, TokenStart);
      switch (Class)
      {
      case SegmentClass:
         // One LF after the segment delimiter belongs to it.
         if (p != End && *p == '\n')
            ++p;
         leaveSegment();
         break;
      case FieldClass:
         leaveField();
         ++F;
         R = C = SC = 0;
         if (static_cast<uint32_t>(currentSegment().countOfField()) < F)
            currentSegment().setCountOfField(static_cast<int32_t>(F));
         break;
      case RepeatClass:
         leaveRepeat();
         ++R;
         C = SC = 0;
         break;
      case SubFieldClass:
         leaveComponent();
         ++C;
         SC = 0;
         break;
      default:
         ++SC;
         break;
      }
      PreviousClass = Class;
   }
   if (PreviousClass != TextClass && PreviousClass != SegmentClass)
      handleText(p, p);
   if (PreviousClass != SegmentClass)
      leaveSegment();
   pList->segments().resize(static_cast<int32_t>(S));
}

SGPparser::SGPparser() : pMember(new SGPparserPrivate) {}

SGPparser::~SGPparser() { delete pMember; }

const SGMvalue& SGPparser::errorValue() const { return pMember->ErrorValue; }

uint32_t SGPparser::parse(const char* Text, uint32_t Length, SGMsegmentList& List,
                          SGMdelimiters& Delimiters, const SGPparserOptions& Options)
{
   SGPparserPrivate& d = *pMember;
   d.pList = &List;
   d.pSegment = nullptr;
   d.pRepeats = nullptr;
   d.pField = nullptr;
   d.pSubField = nullptr;
   d.S = d.F = d.R = d.C = d.SC = 0;
   SGMsegment& Header = d.currentSegment();
   bool NameSet = false;

   uint32_t Start = 0;
   uint8_t PreviousClass = FieldClass;
   const uint32_t Code =
      d.analyseHeader(Text, Length, Header, Delimiters, Options, Start, PreviousClass, NameSet);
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
   d.tokenize(Text, Start, Length, PreviousClass);
   return 0;
}
