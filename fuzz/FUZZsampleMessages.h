// The messages of a sample message file as the targets parse them: a line that starts with MSH
// starts a message, batch and file header and trailer lines are skipped, and each segment is
// ended by a carriage return.
#pragma once

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> FUZZsampleMessages(const std::string& File)
{
   std::vector<std::string> Found;
   std::istringstream Lines(File);
   std::string Line;
   while (std::getline(Lines, Line))
   {
      if (!Line.empty() && Line.back() == '\r')
         Line.pop_back();
      if (Line.empty() || Line.compare(0, 3, "FHS") == 0 || Line.compare(0, 3, "BHS") == 0 ||
          Line.compare(0, 3, "BTS") == 0 || Line.compare(0, 3, "FTS") == 0)
         continue;
      if (Line.compare(0, 3, "MSH") == 0 || Found.empty())
         Found.emplace_back();
      Found.back() += Line + "\r";
   }
   return Found;
}
