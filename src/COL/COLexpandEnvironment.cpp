/*
 * Copies the text once from left to right, replacing references as it meets them.
 */
#include "COLexpandEnvironment.h"

#include <cstdlib>
#include <cstring>

COLstring COLexpandEnvironment(const COLstring& Text)
{
   COLstring Result;
   Result.reserve(Text.size());
   const char* p = Text.c_str();
   const char* End = p + Text.size();
   while (p < End)
   {
      if (p[0] == '$' && p + 1 < End && p[1] == '{')
      {
         const char* Close = static_cast<const char*>(std::memchr(p + 2, '}', End - (p + 2)));
         // Without a closing brace the '$' is copied as plain text, so "a${B" comes out unchanged.
         if (Close != nullptr)
         {
            const COLstring Name(p + 2, static_cast<int32_t>(Close - (p + 2)));
            if (!Name.is_null())
            {
               if (const char* Value = std::getenv(Name.c_str()))
                  Result += Value;
            }
            // Continues behind the brace, so a "${" inside a value is never looked at.
            p = Close + 1;
            continue;
         }
      }
      Result += *p++;
   }
   return Result;
}
