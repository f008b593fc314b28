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
   Text.replaceAll("\r\n", "\n");
   Text.replaceAll("\r", "\n");
   Text.replaceAll("\n", "\r\n");
   const int32_t Last = Text.rfind(COLstring("\r\n"));
   if (Last < 0 || Last + 2 < Text.size())
      Text.append("\r\n");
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
