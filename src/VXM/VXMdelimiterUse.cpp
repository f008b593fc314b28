/*
 * Finds which delimiter of a configuration already holds a character or a header position, and
 * refuses a new character that another delimiter holds. The three check functions describe the
 * delimiter being set with VXMdelimiterOf and hand it to the search as Self, so that its own
 * present value does not count as a clash. The remaining functions turn a character or a search
 * result into words for the error texts. Nothing here changes the configuration.
 */
#include "VXMdelimiterUse.h"

#include "VXMconfig.h"
#include "VXMdefinitionOwners.h"
#include "VXMsepInfo.h"

#include "../COL/COLerror.h"

namespace
{
// Level takes no part for the escape character, since a configuration has one for all levels. A
// default A (None) matches nothing, so a search given it skips no delimiter.
bool same(const VXMdelimiterUse& A, VXMdelimiterUse::Kind What, unsigned Level)
{
   return A.What == What && (What == VXMdelimiterUse::Escape || A.Level == Level);
}
} // namespace

VXMdelimiterUse VXMfindDelimiter(const VXMconfig& Config, char Char, VXMdelimiterUse Self)
{
   VXMdelimiterUse Found;
   // Zero means that there is no such character. Without this return, a level with no repeat
   // character would be found as a holder of zero.
   if (Char == 0)
      return Found;
   // The order decides which holder an error names when several match: levels from 0 up, in each
   // the separator before the repeat character, and the escape character last.
   for (unsigned Level = 0; Level < Config.countOfLevel(); ++Level)
   {
      const VXMsepInfo& Info = Config.sepInfo(Level);
      if (Info.SepChar == Char && !same(Self, VXMdelimiterUse::Separator, Level))
      {
         Found.What = VXMdelimiterUse::Separator;
         Found.Level = Level;
         return Found;
      }
      // With Self as Repeat of level 1, a match at level 1 is passed over and the search goes on,
      // while the same character as the repeat of level 0 is still found.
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

// Goes by positions alone: a delimiter whose character is 0 is still found if it has a position.
VXMdelimiterUse VXMfindDelimiterAt(const VXMconfig& Config, uint32_t Position, VXMdelimiterUse Self)
{
   VXMdelimiterUse Found;
   // All delimiters that the header does not state share npos, so it must not count as a place
   // that two of them claim.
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
   // Going through unsigned char keeps bytes from 0x80 up positive: 0xE9 gives 233, where a signed
   // char would give -23.
   const unsigned Code = static_cast<unsigned char>(Char);
   // The blank (0x20) and DEL (0x7F) lie just outside the range and are shown as 32 and 127,
   // because quoting them would show nothing readable.
   if (Code > 0x20 && Code < 0x7F)
      return COLstring("`") + COLstring(&Char, 1) + "' (" + COLstring::fromNumber(Code) + ")";
   return COLstring::fromNumber(Code);
}

// Use must name a delimiter: None would fall through to the escape character's text, which is why
// checkDistinct returns on None before it calls this.
COLstring VXMdelimiterHolderText(const VXMdelimiterUse& Use)
{
   const COLstring Level = "level " + COLstring::fromNumber(Use.Level);
   if (Use.What == VXMdelimiterUse::Separator)
      return "the separator of " + Level;
   if (Use.What == VXMdelimiterUse::Repeat)
      return "the repeat character of " + Level;
   return "the escape character";
}

VXMdelimiterUse VXMdelimiterOf(VXMdelimiterUse::Kind What, unsigned Level)
{
   VXMdelimiterUse Use;
   Use.What = What;
   Use.Level = Level;
   return Use;
}

namespace
{

// "level 2 of configuration `A'".
COLstring levelOf(const VXMconfig& Config, unsigned Level)
{
   return "level " + COLstring::fromNumber(Level) + " of " + VXMconfigDescription(Config);
}

// A delimiter set to none (0) while the header states it: the header would carry a zero byte.
void checkNoneNotInHeader(char Char, uint32_t Position, const COLstring& Text)
{
   // Zero passes only once the position is none, so a delimiter is cleared in two steps, the
   // position first and the character after it.
   if (Char == 0 && Position != VXMsepInfo::npos)
      throw COLerror(Text + " is refused: the header states it at position " +
                         COLstring::fromNumber(Position) +
                         "; set that position to 4294967295 (none) first.",
                     __LINE__, "VXMdelimiterUse", 0x80000100);
}

// The parsers refuse a header that repeats a delimiter, and a writer would join what it
// separates. What names the delimiter ("separator"), Where its place.
void checkDistinct(const VXMconfig& Config, char Char, VXMdelimiterUse Self, const char* What,
                   const COLstring& Where)
{
   const VXMdelimiterUse Other = VXMfindDelimiter(Config, Char, Self);
   if (Other.What == VXMdelimiterUse::None)
      return;
   throw COLerror(COLstring("The ") + What + " " + VXMdelimiterText(Char) + " of " + Where +
                      " is refused: it is " + VXMdelimiterHolderText(Other) +
                      " already; the separators, repeat characters and escape character of a "
                      "configuration are distinct.",
                  __LINE__, "VXMdelimiterUse", 0x80000100);
}
} // namespace

void VXMcheckSeparatorChar(const VXMconfig& Config, unsigned Level, char Char)
{
   const COLstring Where = levelOf(Config, Level);
   // This test has to stand on its own, since the search in checkDistinct never finds zero and
   // would let it pass.
   if (Char == 0)
      throw COLerror("The separator 0 of " + Where +
                         " is refused: a separator is a character other than 0.",
                     __LINE__, "VXMdelimiterUse", 0x80000100);
   checkDistinct(Config, Char, VXMdelimiterOf(VXMdelimiterUse::Separator, Level), "separator",
                 Where);
}

void VXMcheckRepeatChar(const VXMconfig& Config, unsigned Level, char Char)
{
   const COLstring Where = levelOf(Config, Level);
   checkNoneNotInHeader(Char, Config.sepInfo(Level).RepeatCharPosition,
                        "The repeat character 0 of " + Where);
   // A zero that got past the header check passes here too, so any number of levels can go without
   // a repeat character.
   checkDistinct(Config, Char, VXMdelimiterOf(VXMdelimiterUse::Repeat, Level), "repeat character",
                 Where);
}

void VXMcheckEscapeChar(const VXMconfig& Config, char Char)
{
   checkNoneNotInHeader(Char, Config.escapeCharPosition(),
                        "The escape character 0 of " + VXMconfigDescription(Config));
   // The level 0 is only a filler, as same() ignores it for the escape character.
   checkDistinct(Config, Char, VXMdelimiterOf(VXMdelimiterUse::Escape, 0), "escape character",
                 VXMconfigDescription(Config));
}
