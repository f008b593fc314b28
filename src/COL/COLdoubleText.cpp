#include "COLdoubleText.h"

#include "COLstring.h"

#include <charconv>
#include <cmath>

namespace
{
// Number is a double or a float: a float is written with six decimals of its exact value, as
// "%f" writes it, and otherwise with the fewest decimals that read back as the same float.
template <class Number> size_t writeNumber(Number Value, char* Buffer)
{
   char* const End = Buffer + COLdoubleTextCapacity;
   std::to_chars_result Result =
       std::to_chars(Buffer, End, static_cast<double>(Value), std::chars_format::fixed, 6);
   // Infinities and NaN come out as "%f" writes them: "inf", "-inf", "nan", "-nan".
   if (!std::isfinite(Value))
      return static_cast<size_t>(Result.ptr - Buffer);
   Number ReadBack = 0;
   std::from_chars(Buffer, Result.ptr, ReadBack, std::chars_format::fixed);
   if (ReadBack != Value)
      Result = std::to_chars(Buffer, End, Value, std::chars_format::fixed);
   return static_cast<size_t>(Result.ptr - Buffer);
}
} // namespace

size_t COLwriteDouble(double Value, char* Buffer) { return writeNumber(Value, Buffer); }

size_t COLwriteFloat(float Value, char* Buffer) { return writeNumber(Value, Buffer); }

COLstring COLfloatText(float Value)
{
   char Buffer[COLdoubleTextCapacity];
   return COLstring(Buffer, static_cast<int32_t>(COLwriteFloat(Value, Buffer)));
}

void COLdoubleText(double Value, COLstring& Text)
{
   char Buffer[COLdoubleTextCapacity];
   Text.assign(Buffer, static_cast<int32_t>(COLwriteDouble(Value, Buffer)));
}

COLstring COLdoubleText(double Value)
{
   COLstring Text;
   COLdoubleText(Value, Text);
   return Text;
}

COLstring COLshortDoubleText(double Value)
{
   char Buffer[32];
   const std::to_chars_result Result =
       std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::general, 6);
   return COLstring(Buffer, static_cast<int32_t>(Result.ptr - Buffer));
}
