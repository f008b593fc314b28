/*
 * Converts between date-time text and values by walking a grammar's mask item by item. Parsing
 * collects the items in local numbers, sets the value from them in one step, and adds the fraction
 * and zone only once its status is valid. Formatting walks the same kind of mask and appends each
 * part to the output. The signed zone text has its own reader, which the parser calls for a zone
 * item.
 */
#include "VXPdateTime.h"

#include "../COL/COLerror.h"
#include "../PIP/PIPutils.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMdateTimeInternal.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
bool isDigit(char C)
{
   return C >= '0' && C <= '9';
}

// Reads exactly Count digits; a missing digit gives 0, leaves Position at the character that
// is not a digit and returns false.
bool readDigits(const char*& Position, int Count, int& Value)
{
   Value = 0;
   for (int i = 0; i < Count; ++i)
   {
      if (!isDigit(*Position))
      {
         Value = 0;
         return false;
      }
      Value = Value * 10 + (*Position++ - '0');
   }
   return true;
}

void appendNumber(COLstring& Output, const char* Format, int Value)
{
   // Wide enough for any int under the formats used here: the longest, -2147483648, takes 11
   // characters and the closing zero.
   char Text[16];
   const int Size = std::snprintf(Text, sizeof Text, Format, Value);
   Output.append(Text, Size);
}
} // namespace

bool VXPparseZoneOffset(const char*& Position, int& OffsetInMinutes)
{
   const char Sign = *Position;
   if (Sign != '+' && Sign != '-')
      return false;
   // The sign is consumed before the digit test, so a false return can leave Position one
   // character further on.
   ++Position;
   if (!isDigit(*Position))
      return false;
   int Count = 0;
   while (Count < 4 && isDigit(Position[Count]))
      ++Count;
   auto digit = [&](int i) { return Position[i] - '0'; };
   int Hours = 0;
   int Minutes = 0;
   // The digit count decides the split: "+0530" and "+530" both give 330 minutes, "+05" and "+5"
   // both give 300, and "-0530" gives -330.
   switch (Count)
   {
   case 4:
      Hours = digit(0) * 10 + digit(1);
      Minutes = digit(2) * 10 + digit(3);
      break;
   case 3:
      Hours = digit(0);
      Minutes = digit(1) * 10 + digit(2);
      break;
   case 2:
      Hours = digit(0) * 10 + digit(1);
      break;
   default:
      Hours = digit(0);
      break;
   }
   Position += Count;
   OffsetInMinutes = Hours * 60 + Minutes;
   if (Sign == '-')
      OffsetInMinutes = -OffsetInMinutes;
   return true;
}

bool VXPparseDateTime(const VXMdateTimeGrammar& Grammar, const char* pString,
                      VXMdateTimeInternal& Value)
{
   const size_t StringLength = std::strlen(pString);
   if (StringLength == 0 || std::strcmp(pString, "\"\"") == 0)
   {
      Value.setNull();
      return true;
   }
   // These defaults stand for items the text does not reach: "2024" under a mask that starts with
   // the year becomes 1 January 2024, 00:00:00. Year 0 marks a value without a date.
   int Year = 0, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
   double Fraction = 0;
   int Offset = 0;
   bool ZoneDefined = false;
   bool ZoneMinus = false;
   bool Result = true;
   const char* pIndex = pString;
   unsigned ItemIndex = 0;
   const unsigned CountOfItem = Grammar.countOfMaskItem();
   // The walk ends at the first failed item, the end of the mask or the end of the text.
   // Characters left after the last mask item are not looked at.
   for (; ItemIndex < CountOfItem && Result && *pIndex != '\0'; ++ItemIndex)
   {
      switch (Grammar.maskItem(ItemIndex))
      {
      case VXMdateTimeGrammar::Year:
         Result = readDigits(pIndex, 4, Year);
         break;
      case VXMdateTimeGrammar::Month:
         Result = readDigits(pIndex, 2, Month);
         break;
      case VXMdateTimeGrammar::Day:
         Result = readDigits(pIndex, 2, Day);
         break;
      case VXMdateTimeGrammar::Hour:
         Result = readDigits(pIndex, 2, Hour);
         if (Hour == 24)
            Hour = 0; // read as midnight of the same day
         break;
      case VXMdateTimeGrammar::Minute:
         Result = readDigits(pIndex, 2, Minute);
         break;
      case VXMdateTimeGrammar::Second:
         Result = readDigits(pIndex, 2, Second);
         break;
      case VXMdateTimeGrammar::SecondFraction:
      {
         // Without a dot the item consumes nothing, so a zone offset can follow the seconds
         // directly.
         if (*pIndex != '.')
            break;
         ++pIndex;
         int Digits = 0;
         int Number = 0;
         int Scale = 1;
         // Only the end of the text ends the digits early.
         while (Digits < 4 && *pIndex != '\0')
         {
            if (!isDigit(*pIndex))
            {
               Result = false;
               break;
            }
            Number = Number * 10 + (*pIndex++ - '0');
            Scale *= 10;
            ++Digits;
         }
         // Scale grows with the digits read, so ".5" gives 5/10 and ".5539" gives 5539/10000. At
         // most four digits are taken; a fifth is left for the next mask item.
         if (Result)
            Fraction = double(Number) / Scale;
         break;
      }
      case VXMdateTimeGrammar::ZoneOffset:
         if (*pIndex != '+' && *pIndex != '-')
         {
            Result = false;
            break;
         }
         // The sign is kept apart from the offset because "-0000" gives offset 0, which cannot
         // show a minus.
         ZoneMinus = *pIndex == '-';
         Result = VXPparseZoneOffset(pIndex, Offset);
         ZoneDefined = Result;
         break;
      default:
         COL_CHECK_IMPL_(0, false, "1==0", nullptr, __FILE__);
      }
   }
   COL_PRE(pIndex <= pString + StringLength);

   // Applies only when the text stops between items. A text that stops inside one, such as a
   // single month digit, has already cleared Result and returns false instead of throwing. An
   // absent fraction counts as a missing item here too.
   if (Result && *pIndex == '\0' && ItemIndex < CountOfItem && Grammar.allFieldsRequired())
   {
      COLstring Text("Invalid date/time format '");
      Text += pString;
      Text += "'. ";
      Text += "It might be an idea to change the Date/Time format '";
      Text += Grammar.name();
      Text += "' to *not* require all the date/time fields.";
      throw COLerror(Text, 0x80000600);
   }

   // Without a year only the time is stored, and any month or day read is dropped.
   if (Year == 0)
      Value.setTime(static_cast<unsigned>(Hour), static_cast<unsigned>(Minute),
                    static_cast<unsigned>(Second));
   else
      Value.setDateTime(Year, Month, Day, Hour, Minute, Second);
   if (Value.status() != VXMdateTimeInternal::valid)
      return false;
   Value.setSecondFraction(Fraction);
   Value.setOffsetInMinutes(static_cast<int16_t>(Offset), ZoneDefined, ZoneMinus);
   // After a failed item this can be false although Value was set: it then holds the items read
   // before, with the failed one at 0 if it was a digit field. Callers must go by the result, not
   // by Value.
   return Result;
}

void VXPformatDateTime(const VXMdateTimeGrammar& Grammar, const VXMdateTimeInternal& DateTime,
                       COLstring& Output)
{
   Output.clear();
   // A null value writes nothing. A valid value at DATE 0 (midnight of the time-only day) is
   // written like any other, so a midnight time is not lost on the wire.
   if (DateTime.isNull())
      return;
   // A status other than valid suppresses the text only together with DATE 0; with another DATE
   // the items are still written.
   if (DateTime.status() != VXMdateTimeInternal::valid && DateTime.asDATE() == 0)
      return;
   for (unsigned i = 0; i < Grammar.countOfMaskItem(); ++i)
   {
      switch (Grammar.maskItem(i))
      {
      case VXMdateTimeGrammar::Year:
         appendNumber(Output, "%04i", DateTime.year());
         break;
      case VXMdateTimeGrammar::Month:
         appendNumber(Output, "%02i", DateTime.month());
         break;
      case VXMdateTimeGrammar::Day:
         appendNumber(Output, "%02i", DateTime.day());
         break;
      case VXMdateTimeGrammar::Hour:
         appendNumber(Output, "%02i", DateTime.hour());
         break;
      case VXMdateTimeGrammar::Minute:
         appendNumber(Output, "%02i", DateTime.minute());
         break;
      case VXMdateTimeGrammar::Second:
         appendNumber(Output, "%02i", DateTime.second());
         break;
      case VXMdateTimeGrammar::SecondFraction:
         COL_PRE(DateTime.secondFraction() < 1);
         // A zero fraction is left out unless the grammar requires all fields. Then ".0000" is
         // written, because the parser would throw on a text that ended before this item.
         if (DateTime.secondFraction() > 0 || Grammar.allFieldsRequired())
         {
            Output += '.';
            // Rounded, not cut: the fraction is a double, and .5539 is held as 0.55389999...
            const double Scaled = std::round(DateTime.secondFraction() * 10000);
            // The cap keeps four digits: 0.99996 scales to 9999.6 and rounds to 10000, which would
            // print five digits, so 9999 is written and nothing carries into the seconds.
            appendNumber(Output, "%04i", Scaled > 9999 ? 9999 : static_cast<int>(Scaled));
         }
         break;
      case VXMdateTimeGrammar::ZoneOffset:
      {
         // An undefined offset is normally left out; setting this environment variable to "yes"
         // has zoneText asked for it as well.
         const bool PrintUndefined = PIPgetenv("VXM_PRINT_UNDEFINED_TIMEZONE") == "yes";
         if (DateTime.offsetIsDefined() || PrintUndefined)
            Output += DateTime.zoneText(PrintUndefined);
         break;
      }
      default:
         break;
      }
   }
}
