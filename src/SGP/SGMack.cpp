/*
 * Answers a message from its first segment alone: the text up to the first CR is parsed, and
 * chosen header values go into a new MSH and MSA written with the message's own delimiters. When
 * the parser reports an error or finds no segment, the caller gets a fixed text and false.
 */
#include "SGMack.h"

#include "SGPparser.h"
#include "SGPparserOptions.h"

#include "../SGM/SGMsegment.h"

COLstring SGMdefaultAck()
{
   return "MSH|^~\\&|UNKNOWN|UNKNOWN|UNKNOWN|UNKNOWN|||ACK|UNKNOWN|P|2.3|\rMSA|AA|UNKNOWN|\r";
}

namespace
{
void appendField(COLstring& Out, const SGMsegment& Header, int32_t Position)
{
   // A missing or empty field adds nothing; the caller still writes its delimiter, so later fields
   // keep their places.
   if (Position >= Header.countOfField())
      return;
   const SGMfield& Repeat = Header.field(Position);
   if (Repeat.countOfSubField() == 0 || Repeat.countOfSubSubField(0) == 0)
      return;
   // Only the first value of the first component is taken: LAB^1.2^ISO adds LAB.
   const SGMvalue& Value = Repeat.value(0, 0);
   if (Value.size() > 0)
      Out.append(Value.data(), static_cast<int32_t>(Value.size()));
}
} // namespace

bool SGMmakeAck(const COLstring& Message, COLstring& Result)
{
   const int32_t Cr = Message.findChar('\r');
   const int32_t Length = Cr < 0 ? Message.size() : Cr + 1;
   SGPparser Parser;
   SGPparserOptions Options;
   SGMdelimiters Delimiters;
   SGMsegmentList List;
   if (Parser.parse(Message.c_str(), static_cast<uint32_t>(Length), List, Delimiters, Options) !=
          0 ||
       List.countOfSegment() == 0)
   {
      Result = SGMdefaultAck();
      return false;
   }
   const SGMsegment& Header = List.segment(0);
   const char F = Delimiters.field;
   // Result must not be the same string as Message, whose text the header values still point into.
   Result.clear();
   Result.reserve(240);
   Result += "MSH";
   Result += F;
   Result += Delimiters.component;
   Result += Delimiters.repeat;
   Result += Delimiters.escape;
   Result += Delimiters.subComponent;
   Result += F;
   // Positions 4 and 5, the receiver, go before 2 and 3, the sender, because the reply travels the
   // other way.
   appendField(Result, Header, 4);
   Result += F;
   appendField(Result, Header, 5);
   Result += F;
   appendField(Result, Header, 2);
   Result += F;
   appendField(Result, Header, 3);
   Result += F;
   Result += F;
   Result += F;
   Result += "ACK";
   Result += F;
   // Id 123 becomes A123 here and goes back unchanged as 123 in the MSA segment.
   Result += 'A';
   appendField(Result, Header, 9);
   Result += F;
   appendField(Result, Header, 10);
   Result += F;
   appendField(Result, Header, 11);
   Result += F;
   Result += Delimiters.segment;
   Result += "MSA";
   Result += F;
   Result += "AA";
   Result += F;
   appendField(Result, Header, 9);
   Result += F;
   Result += Delimiters.segment;
   return true;
}
