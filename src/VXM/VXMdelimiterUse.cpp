#include "VXMdelimiterUse.h"

#include "VXMconfig.h"
#include "VXMsepInfo.h"

namespace
{
bool same(const VXMdelimiterUse& A, VXMdelimiterUse::Kind What, unsigned Level)
{
   return A.What == What && (What == VXMdelimiterUse::Escape || A.Level == Level);
}
} // namespace

VXMdelimiterUse VXMfindDelimiter(const VXMconfig& Config, char Char, VXMdelimiterUse Self)
{
   VXMdelimiterUse Found;
   if (Char == 0)
      return Found;
   for (unsigned Level = 0; Level < Config.countOfLevel(); ++Level)
   {
      const VXMsepInfo& Info = Config.sepInfo(Level);
      if (Info.SepChar == Char && !same(Self, VXMdelimiterUse::Separator, Level))
      {
         Found.What = VXMdelimiterUse::Separator;
         Found.Level = Level;
         return Found;
      }
      if (Info.RepeatChar == Char && !same(Self, VXMdelimiterUse::Repeat, Level))
      {
         Found.What = VXMdelimiterUse::Repeat;
         Found.Level = Level;
         return Found;
      }
   }
   if (char(Config.escapeChar()) == Char && !same(Self, VXMdelimiterUse::Escape, 0))
      Found.What = VXMdelimiterUse::Escape;
   return Found;
}

VXMdelimiterUse VXMfindDelimiterAt(const VXMconfig& Config, uint32_t Position,
                                   VXMdelimiterUse Self)
{
   VXMdelimiterUse Found;
   if (Position == VXMsepInfo::npos)
      return Found;
   for (unsigned Level = 0; Level < Config.countOfLevel(); ++Level)
   {
      const VXMsepInfo& Info = Config.sepInfo(Level);
      if (Info.SepCharPosition == Position && !same(Self, VXMdelimiterUse::Separator, Level))
      {
         Found.What = VXMdelimiterUse::Separator;
         Found.Level = Level;
         return Found;
      }
      if (Info.RepeatCharPosition == Position && !same(Self, VXMdelimiterUse::Repeat, Level))
      {
         Found.What = VXMdelimiterUse::Repeat;
         Found.Level = Level;
         return Found;
      }
   }
   if (Config.escapeCharPosition() == Position && !same(Self, VXMdelimiterUse::Escape, 0))
      Found.What = VXMdelimiterUse::Escape;
   return Found;
}

COLstring VXMdelimiterText(char Char)
{
   const unsigned Code = static_cast<unsigned char>(Char);
   if (Code > 0x20 && Code < 0x7F)
      return COLstring("`") + COLstring(&Char, 1) + "' (" + COLstring::fromNumber(Code) + ")";
   return COLstring::fromNumber(Code);
}
