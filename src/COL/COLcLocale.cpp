#include "COLcLocale.h"

#include <ctime>

locale_t COLcLocale()
{
   static const locale_t Locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
   return Locale;
}

size_t COLstrftime(char* Buffer, size_t Size, const char* Format, const struct tm* Time)
{
   const locale_t Locale = COLcLocale();
   return Locale == static_cast<locale_t>(0) ? ::strftime(Buffer, Size, Format, Time)
                                             : ::strftime_l(Buffer, Size, Format, Time, Locale);
}
