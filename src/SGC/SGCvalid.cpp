#include "SGCvalid.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLmath.h"
#include "../COL/COLostream.h"
#include "../SGM/SGMvalue.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMdateTimeInternal.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The bytes as a zero-terminated text, on the stack when short.
class TextCopy
{
public:
   explicit TextCopy(const SGMvalue& Value)
   {
      const uint32_t Size = Value.size();
      if (Size < sizeof m_Buffer)
      {
         if (Size)
            std::memcpy(m_Buffer, Value.data(), Size);
         m_Buffer[Size] = 0;
         m_pText = m_Buffer;
      }
      else
      {
         m_Long.assign(Value.data(), Size);
         m_pText = m_Long.c_str();
      }
   }
   const char* c_str() const { return m_pText; }

private:
   char m_Buffer[64];
   std::string m_Long;
   const char* m_pText;
};

// An optional sign, then digits only, into Result; false, with Result untouched, when another
// character comes or the number does not fit in 64 bits (it is never cut to a different one).
// Empty, or a sign alone, reads as 0.
bool readInteger(const SGMvalue& Value, int64_t& Result)
{
   const char* p = Value.data();
   const char* const End = p + Value.size();
   bool Negative = false;
   if (p < End && (*p == '+' || *p == '-'))
      Negative = *p++ == '-';
   int64_t Number = 0;
   if (!COLreadDecimalInt64(p, End, Negative, Number) || p != End)
      return false;
   Result = Number;
   return true;
}

// Sign, point or digit, digits, an optional point and digits, and an optional exponent mark
// followed by a sign or a digit and then digits.
bool hasDoubleSyntax(const char* p, uint32_t Size)
{
   if (p[0] != '+' && p[0] != '-' && p[0] != '.' && !isDigit(p[0]))
      return false;
   uint32_t i = 1;
   while (i < Size && isDigit(p[i]))
      ++i;
   if (i == Size)
      return true;
   if (p[i] == '.')
   {
      ++i;
      while (i < Size && isDigit(p[i]))
         ++i;
      if (i == Size)
         return true;
   }
   if (p[i] != 'E' && p[i] != 'e')
      return false;
   ++i;
   if (i == Size || (p[i] != '+' && p[i] != '-' && !isDigit(p[i])))
      return false;
   for (++i; i < Size; ++i)
   {
      if (!isDigit(p[i]))
         return false;
   }
   return true;
}
} // namespace

bool SGCisValidInteger(const SGMvalue& Value)
{
   int64_t Ignored;
   return readInteger(Value, Ignored);
}

bool SGCisValidDouble(const SGMvalue& Value)
{
   double Ignored;
   return SGCtoDouble(Value, Ignored);
}

bool SGCisValidDateTime(const SGMvalue& Value, const VXMdateTimeGrammar& Grammar)
{
   if (Value.size() == 0)
      return true;
   VXMdateTimeInternal Temporary;
   return SGCparseDateTime(Grammar, Value, Temporary);
}

bool SGCtoInteger(const SGMvalue& Value, int64_t& Result)
{
   return readInteger(Value, Result);
}

// A value beyond the range of a double is no double: it is never made infinite.
bool SGCtoDouble(const SGMvalue& Value, double& Result)
{
   if (Value.size() == 0)
   {
      Result = 0;
      return true;
   }
   if (!hasDoubleSyntax(Value.data(), Value.size()))
      return false;
   const TextCopy Text(Value);
   const double Number = COLleadingDouble(Text.c_str());
   if (!std::isfinite(Number))
      return false;
   Result = Number;
   return true;
}

bool SGCtoDateTime(const SGMvalue& Value, const VXMdateTimeGrammar& Grammar,
                   VXMdateTimeInternal& Result)
{
   if (Value.size() == 0)
   {
      Result.setNull();
      return true;
   }
   return SGCparseDateTime(Grammar, Value, Result);
}

bool SGCparseDateTime(const VXMdateTimeGrammar& Grammar, const SGMvalue& Value,
                      VXMdateTimeInternal& Result)
{
   const uint32_t Size = Value.size();
   const char* p = Value.data();
   if (Size == 0 || (Size == 2 && p[0] == '"' && p[1] == '"'))
   {
      Result.setNull();
      return true;
   }

   int Year = 0, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
   double Fraction = 0;
   int ZoneSign = 0, ZoneHours = 0, ZoneMinutes = 0;
   uint32_t Position = 0;
   bool Ok = true;

   // Width digits as a number; false when they do not all lie in the value or one is not a
   // digit.
   auto fixed = [&](uint32_t Width, int& Out) -> bool
   {
      if (Size - Position < Width)
         return false;
      int Number = 0;
      for (uint32_t i = 0; i < Width; ++i)
      {
         const char c = p[Position + i];
         if (!isDigit(c))
            return false;
         Number = Number * 10 + (c - '0');
      }
      Position += Width;
      Out = Number;
      return true;
   };
   // Up to Width digits, stopping at a non-digit or the end.
   auto upTo = [&](uint32_t Width) -> int
   {
      int Number = 0;
      for (uint32_t i = 0; i < Width && Position < Size && isDigit(p[Position]); ++i, ++Position)
         Number = Number * 10 + (p[Position] - '0');
      return Number;
   };

   const unsigned Count = Grammar.countOfMaskItem();
   unsigned Item = 0;
   for (; Item < Count && Position < Size && Ok; ++Item)
   {
      switch (Grammar.maskItem(Item))
      {
      case VXMdateTimeGrammar::Year:
         Ok = fixed(4, Year);
         break;
      case VXMdateTimeGrammar::Month:
         Ok = fixed(2, Month);
         break;
      case VXMdateTimeGrammar::Day:
         Ok = fixed(2, Day);
         break;
      case VXMdateTimeGrammar::Hour:
         Ok = fixed(2, Hour);
         if (Hour == 24)
            Hour = 0;
         break;
      case VXMdateTimeGrammar::Minute:
         Ok = fixed(2, Minute);
         break;
      case VXMdateTimeGrammar::Second:
         Ok = fixed(2, Second);
         break;
      case VXMdateTimeGrammar::SecondFraction:
         if (p[Position] == '.')
         {
            ++Position;
            // Whole digits over a whole scale: the double nearest the text, as the
            // first-generation parser reads it.
            int Digits = 0;
            int Scale = 1;
            for (int i = 0; i < 4 && Position < Size && isDigit(p[Position]); ++i, ++Position)
            {
               Digits = Digits * 10 + (p[Position] - '0');
               Scale *= 10;
            }
            Fraction = double(Digits) / Scale;
         }
         break;
      case VXMdateTimeGrammar::ZoneOffset:
         if (p[Position] == '+' || p[Position] == '-')
         {
            ZoneSign = p[Position] == '+' ? 1 : -1;
            ++Position;
            ZoneHours = upTo(2);
            ZoneMinutes = upTo(2);
         }
         else
         {
            Ok = false;
         }
         break;
      default:
         COL_PRE(1==0);
      }
   }

   if (Ok && Position >= Size && Item < Count && Grammar.allFieldsRequired())
   {
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "Invalid date/time format '" << Value << "'. "
                << "It might be an idea to change the Date/Time format '" << Grammar.name()
                << "' to *not* require all the date/time fields.";
      }
      throw COLerror(Text, 0x80000600);
   }

   if (Year == 0)
      Result.setTime(static_cast<unsigned>(Hour), static_cast<unsigned>(Minute),
                     static_cast<unsigned>(Second));
   else
      Result.setDateTime(Year, Month, Day, Hour, Minute, Second);

   if (Result.status() != VXMdateTimeInternal::valid)
      return false;
   if (Fraction < 1)
      Result.setSecondFraction(Fraction);
   Result.setOffsetInMinutes(
      static_cast<int16_t>(ZoneSign * (ZoneHours * 60 + ZoneMinutes)), ZoneSign != 0,
      ZoneSign < 0);
   return Ok;
}
