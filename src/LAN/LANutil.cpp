#include "LANutil.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"

namespace
{

[[noreturn]] void LANthrowRangeError(int64_t Value, const char* Relation, int64_t Bound,
                                     const char* Name, int Line)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << "Range index error. " << Name << " was " << static_cast<long long>(Value) << Relation
          << static_cast<long long>(Bound);
   throw COLerror(Text, Line, "LANutil", 0x80000100);
}

} // namespace

bool LANisBlank(const COLstring& Text)
{
   for (int32_t i = 0; i < Text.size(); ++i)
   {
      const char Byte = Text.c_str()[i];
      if (Byte != ' ' && Byte != '\r' && Byte != '\n' && Byte != '\t')
         return false;
   }
   return true;
}

void LANnormalizeLineEnds(COLstring& Text)
{
   // Byte by byte over the whole length: a zero byte in the text must not end the work early,
   // or a second pass would change the text again.
   const char* p = Text.c_str();
   const int32_t Size = Text.size();
   COLstring Result;
   for (int32_t i = 0; i < Size; ++i)
   {
      if (p[i] == '\r' || p[i] == '\n')
      {
         // CR LF, a lone CR and a lone LF are each one line end.
         if (p[i] == '\r' && i + 1 < Size && p[i + 1] == '\n')
            ++i;
         Result.append("\r\n", 2);
      }
      else
         Result += p[i];
   }
   const int32_t Length = Result.size();
   if (Length < 2 || Result[Length - 2] != '\r' || Result[Length - 1] != '\n')
      Result.append("\r\n", 2);
   Text = Result;
}

void LANremoveCarriageReturns(COLstring& Text)
{
   Text.remove('\r');
}

bool LANisDigit(char Byte)
{
   return Byte >= '0' && Byte <= '9';
}

void LANrequireAtLeast(int64_t Value, int64_t Minimum, const char* Name)
{
   if (Value < Minimum)
      LANthrowRangeError(Value, " when it should have been greater or equal to ", Minimum, Name,
                         __LINE__);
}

void LANrequireBelow(int64_t Value, int64_t Limit, const char* Name)
{
   if (Value >= Limit)
      LANthrowRangeError(Value, " when it should have been less than ", Limit, Name, __LINE__);
}
