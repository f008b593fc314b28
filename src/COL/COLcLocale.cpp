#include "COLcLocale.h"

#include "COLenvironment.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace
{
// A width past this is taken as this: no date text needs more, and a pattern cannot make the
// library build a text of any size it names.
constexpr unsigned LongestWidth = 1024;

// Format with every %s conversion (with its flags, width and modifier, as strftime reads them)
// replaced by the seconds of Time, padded as strftime pads them. strftime would find them with
// mktime, which sets the C library's zone state: COLmakeTime reads it only. Answers whether
// Format held one.
bool writeSeconds(const char* Format, const struct tm& Time, std::string& Rewritten)
{
   bool Found = false;
   std::string Seconds;
   for (const char* p = Format; *p != '\0'; ++p)
   {
      if (*p != '%')
      {
         Rewritten += *p;
         continue;
      }
      const char* Start = p++;
      char Pad = ' ';
      while (*p == '_' || *p == '-' || *p == '0' || *p == '^' || *p == '#')
      {
         if (*p == '0')
            Pad = '0';
         else if (*p == '_')
            Pad = ' ';
         ++p;
      }
      unsigned Width = 0;
      while (*p >= '0' && *p <= '9')
      {
         Width = Width * 10 + unsigned(*p - '0');
         if (Width > LongestWidth)
            Width = LongestWidth;
         ++p;
      }
      if (*p == 'E' || *p == 'O')
         ++p;
      if (*p != 's')
      {
         // Another conversion (or "%%"), left to strftime as it stands.
         if (*p == '\0')
         {
            Rewritten.append(Start);
            break;
         }
         Rewritten.append(Start, size_t(p - Start) + 1);
         continue;
      }
      if (!Found)
      {
         struct tm Copy = Time;
         char Digits[32];
         std::snprintf(Digits, sizeof Digits, "%lld", static_cast<long long>(COLmakeTime(Copy)));
         Seconds = Digits;
         Found = true;
      }
      if (Width > Seconds.size())
         Rewritten.append(Width - Seconds.size(), Pad);
      Rewritten += Seconds;
   }
   return Found;
}
} // namespace

locale_t COLcLocale()
{
   static const locale_t Locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
   return Locale;
}

size_t COLstrftime(char* Buffer, size_t Size, const char* Format, const struct tm* Time)
{
   std::string Rewritten;
   if (std::strchr(Format, 's') != nullptr && writeSeconds(Format, *Time, Rewritten))
      Format = Rewritten.c_str();
   const locale_t Locale = COLcLocale();
   return Locale == static_cast<locale_t>(0) ? ::strftime(Buffer, Size, Format, Time)
                                             : ::strftime_l(Buffer, Size, Format, Time, Locale);
}
