// A list of counts given on a benchmark's command line ("1,6,50"), read for the option Option.
#pragma once

#include <cctype>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

inline std::vector<unsigned> VXMhostNumberList(const char* List, const char* Option)
{
   std::vector<unsigned> Found;
   const char* p = List;
   while (*p)
   {
      char* End = nullptr;
      const unsigned long Count =
          std::isdigit(static_cast<unsigned char>(*p)) ? std::strtoul(p, &End, 10) : 0;
      if (End == nullptr || Count > UINT_MAX || (*End != ',' && *End != '\0'))
         throw std::runtime_error(std::string(Option) + " takes numbers separated by commas");
      Found.push_back(unsigned(Count));
      p = *End == ',' ? End + 1 : End;
   }
   return Found;
}
