// The config family: the settings of one configuration, reached through the VXMconfig that
// _VXMengineConfig hands out. The engine owns every configuration, so the family never creates
// or frees one; bounds and value checks are the model's.
#include "vxm.h"

#include "VXMIdefinitionText.h"
#include "VXMIframe.h"

#include "../COL/COLostream.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdbInfo.h"
#include "../VXM/VXMdefinitionOwners.h"
#include "../VXM/VXMdelimiterUse.h"
#include "../VXM/VXMelementName.h"
#include "../VXM/VXMengineConfig.h"
#include "../VXM/VXMheaderFieldsToSkip.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMsepInfo.h"

namespace
{
// Each export that uses its handle resolves it here, inside the lambda given to VXMIprotect, so an
// error thrown for the handle takes the same way out as one thrown by the model. Call it only from
// within such a lambda. The reference is to the engine's own object, so changes made through it
// take effect at once.
VXMconfig& config(VXMhandle Handle)
{
   return VXMIdefinition<VXMconfig>(Handle, VXMdefinitionKind::Configuration, "VXMconfigDll");
}

// Resolves the handle anew on every call, so a setter that calls it twice gets the same stored
// level and not a copy. A missing level is refused by sepInfo before the caller can read or write
// a member.
VXMsepInfo& level(VXMhandle Handle, uint32_t LevelIndex)
{
   return config(Handle).sepInfo(LevelIndex);
}

COLstring configOf(const VXMconfig& Model)
{
   return VXMconfigDescription(Model);
}

// A 64-bit argument stored in a narrower member: a value past Maximum would be stored cut to
// another value, so it is refused. What names the member ("repeat character"); the level is
// tested first, so that a missing level fails as before.
void checkLevelValue(VXMhandle Handle, uint32_t LevelIndex, uint64_t Value, uint64_t Maximum,
                     const char* What)
{
   VXMconfig& Model = config(Handle);
   // Called for its bounds check alone; the result is dropped. Without it, a value that is too
   // large for a level that does not exist would be reported as a bad value and not as a missing
   // level.
   Model.sepInfo(LevelIndex);
   // Maximum itself is allowed. For a one-byte member with Maximum 255, the value 321 (0x141)
   // would be stored as 65 (0x41), a different character, so it is refused, while 255 passes.
   if (Value > Maximum)
      throw COLerror(COLstring("The ") + What + " " +
                         COLstring::fromNumber((unsigned long long)Value) + " of level " +
                         COLstring::fromNumber(LevelIndex) + " of " + configOf(Model) +
                         " is past " + COLstring::fromNumber((unsigned long long)Maximum) + ".",
                     __LINE__, "VXMconfigDll", 0x80000100);
}

COLstring levelText(uint32_t LevelIndex)
{
   return "level " + COLstring::fromNumber(LevelIndex);
}

// A header position: none (0xFFFFFFFF), or within the header's first bytes as a definition file
// holds it; past them a parse would look for the character past any header (and a position
// next to 0xFFFFFFFF wraps the header's minimum size). Values past 32 bits keep their own text.
// A delimiter stated in the header has a character (a message would carry a zero byte there)
// and a place of its own (two at one place overwrite each other). Level is "level 2 of " or "";
// Char is the delimiter's character and Self the delimiter.
void checkHeaderPosition(const VXMconfig& Model, uint64_t Position, const char* What,
                         const COLstring& Level, char Char, VXMdelimiterUse Self)
{
   // None ends the checks at once, so a delimiter can give up its place in the header even while
   // its character is 0.
   if (Position == VXMsepInfo::npos)
      return;
   // Each refusal below begins with this text, for example "The separator position 2 of level 1 of
   // " and the configuration's description. The position is printed from its full 64 bits, before
   // any cast.
   const COLstring Where = COLstring("The ") + What + " " +
                           COLstring::fromNumber((unsigned long long)Position) + " of " + Level +
                           configOf(Model);
   // This test has to come before the cast to 32 bits in the search further down: a larger value
   // would be cut there and looked up as another position. The maximum itself is allowed.
   if (Position > VXMmaximumHeaderPosition)
      throw COLerror(Where + " is past " + COLstring::fromNumber(VXMmaximumHeaderPosition) +
                         ": a header position is 4294967295 (none) or at most " +
                         COLstring::fromNumber(VXMmaximumHeaderPosition) + ".",
                     __LINE__, "VXMconfigDll", 0x80000100);
   const COLstring& Header = Model.headerSegment();
   // With the name "MSH" the positions 0 to 2 are refused and 3 is the first that a delimiter can
   // take. With an empty name the condition is never true, so the size() - 1 in the message is not
   // reached with a size of 0.
   if (Position < uint64_t(Header.size()))
      throw COLerror(Where + " is refused: the header segment's name " + VXMquotedName(Header) +
                         " stands at positions 0 to " + COLstring::fromNumber(Header.size() - 1) +
                         ".",
                     __LINE__, "VXMconfigDll", 0x80000100);
   // The character judged is the one stored at the time of the call. A caller that gives a
   // delimiter both a character and a position has to set the character first; in the other order
   // the position is refused here.
   if (Char == 0)
      throw COLerror(Where + " is refused: " + VXMdelimiterHolderText(Self) +
                         " is none (0), and only a character stands in the header.",
                     __LINE__, "VXMconfigDll", 0x80000100);
   // Self goes along so that the search can tell the delimiter being placed from the others;
   // giving a delimiter the position it already has is no clash. The cast loses nothing, as the
   // range was tested above.
   const VXMdelimiterUse Other = VXMfindDelimiterAt(Model, uint32_t(Position), Self);
   if (Other.What != VXMdelimiterUse::None)
      throw COLerror(Where + " is refused: " + VXMdelimiterHolderText(Other) +
                         " stands there already; each delimiter has its own place in the header.",
                     __LINE__, "VXMconfigDll", 0x80000100);
}

// A new level's separator: the first of these (then any other byte) that is no delimiter yet,
// so that the level is usable and saved as it is.
char freeSeparator(const VXMconfig& Model, uint32_t LevelIndex)
{
   // The order is the order of choice: if '#' and '$' are already delimiters and '!' is not, the
   // new level gets '!'. Changing the order changes which separator new levels receive.
   static const char Preferred[] = "#$!@*%+=;:,./?-_'\"`()<>[]{}";
   // The new level does not exist yet, so the search is given an index that no real level has.
   // With the index of an existing level, that level's own separator could be taken for the one
   // being placed.
   const VXMdelimiterUse New = VXMdelimiterOf(VXMdelimiterUse::Separator, 0xFFFFFFFFu);
   for (const char* p = Preferred; *p != 0; ++p)
      if (VXMfindDelimiter(Model, *p, New).What == VXMdelimiterUse::None)
         return *p;
   // Starts at 1 because 0 stands for no character. The counter is an unsigned and not a char,
   // since a one-byte counter could never reach 256 and the loop would not end. The preferred
   // characters come up again here, but each was found taken above.
   for (unsigned Code = 1; Code < 256; ++Code)
      if (VXMfindDelimiter(Model, char(Code), New).What == VXMdelimiterUse::None)
         return char(Code);
   // Reached only when all 255 non-zero byte values are in use. It is thrown before the caller has
   // added the level, so the configuration stays as it was.
   throw COLerror("Separator " + levelText(LevelIndex) + " of " + configOf(Model) +
                      " cannot be added: every character is a delimiter of the configuration "
                      "already.",
                  __LINE__, "VXMconfigDll", 0x80000100);
}

// The fields the parsers skip in the header segment are counted before its first field: more
// than the header segment has (with its name), or 3 without one, would make a parse number the
// header's fields from an index no message reaches (a huge count takes all memory), and a
// definition file holding it does not load.
void checkHeaderFieldsToSkip(const VXMconfig& Model, uint32_t Count)
{
   // Starts with the type's own limit and the reason that goes with it. Both are replaced together
   // below when a grammar can be consulted, so that the message gives the reason that belongs to
   // the limit it names.
   VXMheaderFieldsToSkipLimit Bound;
   Bound.Reason = "without a header segment grammar at most 3 fields are skipped";
   const VXMengineInternal* pEngine = Model.rootEngine();
   // The index is -1 when the model has no engine or the engine does not list it. It stays signed
   // until that has been tested; cast to unsigned too early, -1 would become a huge index for
   // engineConfig.
   const int ConfigIndex = pEngine ? VXMconfigOwning(*pEngine, &Model) : -1;
   if (ConfigIndex >= 0)
      Bound = VXMheaderFieldsToSkipLimitOf(pEngine->engineConfig(unsigned(ConfigIndex)),
                                           Model.headerSegment());
   // The limit itself is allowed: where at most 3 fields may be skipped, 3 passes and 4 is
   // refused.
   if (Count > Bound.Limit)
      throw COLerror("The count of header fields to skip " + COLstring::fromNumber(Count) +
                         " of " + configOf(Model) + " is past " +
                         COLstring::fromNumber(Bound.Limit) + ": " + Bound.Reason + ".",
                     __LINE__, "VXMconfigDll", 0x80000100);
}

// The two switch rules of the family.
bool anyNonZero(uint64_t Value)
{
   // A flag of 2 means on here but off under onlyOne. The two rules are not interchangeable:
   // swapping them in a setter changes the result for every flag other than 0 and 1.
   return Value != 0;
}
bool onlyOne(uint64_t Value)
{
   // The whole 64-bit value is compared, so 2 and 0x100000001 both mean off, although the low 32
   // bits of the second are 1.
   return Value == 1;
}

// The database-field exports: an index past the list reads as a null text and ignores writes.
template <class Read>
VXMhandle getDatabaseText(VXMhandle Config, uint32_t DatabaseIndex, const char** pValue, Read Field,
                          const char* Where = __builtin_FUNCTION())
{
   // Field must return a reference to the text held in the record. If it returned a string by
   // value, the temporary would be gone at the end of the statement and *pValue would point to
   // freed memory. Where is a default argument, which __builtin_FUNCTION fills in at the place of
   // the call, so it carries the name of the export and not of this helper.
   return VXMIprotect(
       VXMIwrites(pValue),
       [&]
       {
          const VXMdbInfo* pInfo = config(Config).database(DatabaseIndex);
          *pValue = pInfo == nullptr ? nullptr : Field(*pInfo).c_str();
       },
       Where);
}

// "the <Which> of database <index> of configuration `<name>'".
COLstring databaseText(const char* Which, uint32_t DatabaseIndex, const VXMconfig& Model)
{
   return COLstring("the ") + Which + " of database " + COLstring::fromNumber(DatabaseIndex) +
          " of " + configOf(Model);
}

// Which names the text ("label").
template <class Write>
VXMhandle setDatabaseText(VXMhandle Config, uint32_t DatabaseIndex, const char* Value,
                          const char* Which, Write Field, const char* Where = __builtin_FUNCTION())
{
   return VXMIprotect(
       [&]
       {
          VXMconfig& Model = config(Config);
          // The text is converted before the record is looked up, so a text that the conversion
          // refuses is an error even for an index past the list, where a good text is silently
          // ignored. The lambda puts the description together only if it is called.
          const COLstring Text =
              VXMIdefinitionText(Value, [&] { return databaseText(Which, DatabaseIndex, Model); });
          VXMdbInfo* pInfo = Model.database(DatabaseIndex);
          if (pInfo != nullptr)
             Field(*pInfo, Text);
       },
       Where);
}

VXMhandle getScript(VXMhandle Config, const char** pSource, LANfunction& (VXMconfig::*Which)(),
                    const char* Where = __builtin_FUNCTION())
{
   // Which selects one of the configuration's script accessors; the parentheses around the .*
   // expression are required, because a call binds tighter than .* does. The caller gets a pointer
   // to the script's text and no buffer of its own to free.
   return VXMIprotect(VXMIwrites(pSource),
                      [&] { *pSource = (config(Config).*Which)().code().c_str(); }, Where);
}

// Kind names the script ("global inbound script").
VXMhandle setScript(VXMhandle Config, const char* Source, LANfunction& (VXMconfig::*Which)(),
                    const char* Kind, const char* Where = __builtin_FUNCTION())
{
   return VXMIprotect(
       [&]
       {
          // The source passes through VXMIscriptText before setCode sees it, so if that throws,
          // the script in place is kept. Kind and the configuration's description serve only to
          // name the script in a message.
          VXMconfig& Model = config(Config);
          (Model.*Which)().setCode(VXMIscriptText(
              Source, [&] { return COLstring("the ") + Kind + " of " + configOf(Model); }));
       },
       Where);
}
} // namespace

extern "C" {

VXMhandle _VXMconfigCreate(VXMhandle* pConfig)
{
   // Unlike the AddRef and Release exports, which do nothing and return null, this one answers
   // with an error, since a caller would otherwise go on to use a configuration it never received.
   return VXMIrefuseCreate(VXMIwrites(pConfig),
                           "VXMconfigCreate should not have been called.  Contact Quorvane "
                           "about issue #4427.",
                           "VXMconfigDll");
}

VXMhandle _VXMconfigAddRef(VXMhandle /*Config*/)
{
   // No reference is counted, so an AddRef does not keep a configuration alive. A handle is good
   // only as long as the engine that owns the configuration.
   return nullptr;
}

VXMhandle _VXMconfigRelease(VXMhandle /*Config*/)
{
   // The handle is not looked at and nothing is freed. Freeing here would destroy an object that
   // the engine still holds.
   return nullptr;
}

VXMhandle _VXMconfigDump(VXMhandle Config, char** pBuffer)
{
   return VXMIprotect(VXMIwrites(pBuffer), [&] {
      const VXMconfig& Model = config(Config);
      // Declared outside the block below because the stream writes into it and it is read after
      // the stream is gone.
      COLstring Text;
      {
         // The block ends the stream's life before Text is read, so the dump is complete by the
         // time it is copied to the caller's buffer.
         COLostream Stream(Text);
         Model.dump(Stream);
      }
      VXMIdumpBuffer(Text, pBuffer);
   });
}

// ---- separator levels

VXMhandle _VXMconfigGetCountOfLevel(VXMhandle Config, uint64_t* pCount)
{
   // As in the other getters, the lambda writes through its out pointer without a null test of its
   // own. The pointer is therefore announced to VXMIprotect through VXMIwrites, and a new getter
   // has to do the same.
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = config(Config).countOfLevel(); });
}

VXMhandle _VXMconfigGetSepChar(VXMhandle Config, uint32_t LevelIndex, unsigned char* pChar)
{
   return VXMIprotect(VXMIwrites(pChar),
                      [&] { *pChar = (unsigned char)level(Config, LevelIndex).SepChar; });
}

VXMhandle _VXMconfigSetSepChar(VXMhandle Config, uint32_t LevelIndex, unsigned char Char)
{
   return VXMIprotect([&] {
      // The level is looked up before the character is judged, so that a missing level is the
      // error reported when both are wrong.
      VXMsepInfo& Level = level(Config, LevelIndex);
      // Judged before it is stored: if the check throws, the level keeps its old separator.
      VXMcheckSeparatorChar(config(Config), LevelIndex, char(Char));
      Level.SepChar = char(Char);
   });
}

VXMhandle _VXMconfigGetRepeatChar(VXMhandle Config, uint32_t LevelIndex, uint64_t* pChar)
{
   // The cast to unsigned char comes before the widening to 64 bits. Where char is signed, the
   // byte 0xE9 would otherwise arrive as 0xFFFFFFFFFFFFFFE9; with the cast it arrives as 233, a
   // value that the setter accepts back.
   return VXMIprotect(VXMIwrites(pChar),
                      [&] { *pChar = (unsigned char)level(Config, LevelIndex).RepeatChar; });
}

VXMhandle _VXMconfigSetRepeatChar(VXMhandle Config, uint32_t LevelIndex, uint64_t Char)
{
   return VXMIprotect([&] {
      // The width test has to stand before the next line, which already casts the value to char:
      // without it, 0x17C would be judged and stored as 0x7C.
      checkLevelValue(Config, LevelIndex, Char, 0xFF, "repeat character");
      VXMcheckRepeatChar(config(Config), LevelIndex, char(Char));
      level(Config, LevelIndex).RepeatChar = char(Char);
   });
}

VXMhandle _VXMconfigGetSepEscapedChar(VXMhandle Config, uint32_t LevelIndex, uint64_t* pChar)
{
   return VXMIprotect(VXMIwrites(pChar),
                      [&] { *pChar = (unsigned char)level(Config, LevelIndex).SepEscapedChar; });
}

VXMhandle _VXMconfigSetSepEscapedChar(VXMhandle Config, uint32_t LevelIndex, uint64_t Char)
{
   return VXMIprotect([&] {
      // Any value from 0 to 255 passes. Only the width is tested for the escape letters, whereas
      // the separator and the repeat character are also checked as delimiters.
      checkLevelValue(Config, LevelIndex, Char, 0xFF, "escape letter of the separator");
      level(Config, LevelIndex).SepEscapedChar = char(Char);
   });
}

VXMhandle _VXMconfigGetEscapedRepeatChar(VXMhandle Config, uint32_t LevelIndex, uint64_t* pChar)
{
   return VXMIprotect(VXMIwrites(pChar),
       [&] { *pChar = (unsigned char)level(Config, LevelIndex).EscapedRepeatChar; });
}

VXMhandle _VXMconfigSetEscapedRepeatChar(VXMhandle Config, uint32_t LevelIndex, uint64_t Char)
{
   return VXMIprotect([&] {
      checkLevelValue(Config, LevelIndex, Char, 0xFF, "escape letter of the repeat character");
      level(Config, LevelIndex).EscapedRepeatChar = char(Char);
   });
}

VXMhandle _VXMconfigGetSepCharPosition(VXMhandle Config, uint32_t LevelIndex, uint64_t* pPosition)
{
   // A separator with no place in the header reads as 4294967295, the 32-bit none, and not as a
   // 64-bit -1. Callers should compare with that number.
   return VXMIprotect(VXMIwrites(pPosition),
                      [&] { *pPosition = level(Config, LevelIndex).SepCharPosition; });
}

VXMhandle _VXMconfigSetSepCharPosition(VXMhandle Config, uint32_t LevelIndex, uint64_t Position)
{
   return VXMIprotect([&] {
      // Two limits apply in turn. This one refuses what does not fit 32 bits: 4294967296 would be
      // stored as 0. It lets 4294967295 (none) through, and the next check then holds every other
      // value to the header's range.
      checkLevelValue(Config, LevelIndex, Position, 0xFFFFFFFFu, "separator position");
      checkHeaderPosition(config(Config), Position, "separator position",
                          levelText(LevelIndex) + " of ", level(Config, LevelIndex).SepChar,
                          VXMdelimiterOf(VXMdelimiterUse::Separator, LevelIndex));
      level(Config, LevelIndex).SepCharPosition = uint32_t(Position);
   });
}

VXMhandle _VXMconfigGetRepeatCharPosition(VXMhandle Config, uint32_t LevelIndex, uint64_t* pPosition)
{
   return VXMIprotect(VXMIwrites(pPosition),
                      [&] { *pPosition = level(Config, LevelIndex).RepeatCharPosition; });
}

VXMhandle _VXMconfigSetRepeatCharPosition(VXMhandle Config, uint32_t LevelIndex, uint64_t Position)
{
   return VXMIprotect([&] {
      checkLevelValue(Config, LevelIndex, Position, 0xFFFFFFFFu, "repeat character position");
      // The level's stored repeat character is passed along, so a level without one can only be
      // given the position none. The Repeat use marks this delimiter off from the separator of the
      // same level, which has a position of its own.
      checkHeaderPosition(config(Config), Position, "repeat character position",
                          levelText(LevelIndex) + " of ", level(Config, LevelIndex).RepeatChar,
                          VXMdelimiterOf(VXMdelimiterUse::Repeat, LevelIndex));
      level(Config, LevelIndex).RepeatCharPosition = uint32_t(Position);
   });
}

VXMhandle _VXMconfigAddSepCharAt(VXMhandle Config, uint32_t LevelIndex)
{
   return VXMIprotect([&] {
      // An index equal to the count is allowed and appends: with 5 levels, 5 is handled below and
      // gets a separator. An index of 6 goes straight to the model, whose bounds check decides, so
      // no separator is searched for a level that cannot exist.
      VXMconfig& Model = config(Config);
      // A level without its character could be neither parsed with nor saved.
      if (LevelIndex <= Model.countOfLevel())
      {
         // Chosen before the level is added. If no character is free, the error leaves the set of
         // levels untouched, and no level without a separator is left behind.
         const char Separator = freeSeparator(Model, LevelIndex);
         Model.addSepCharAt(LevelIndex);
         // After the insertion LevelIndex names the new level, so this fills in the separator of
         // that level and not of the one that stood there before.
         Model.sepInfo(LevelIndex).SepChar = Separator;
      }
      else
         Model.addSepCharAt(LevelIndex);
   });
}

VXMhandle _VXMconfigRemoveSepChar(VXMhandle Config, uint32_t LevelIndex)
{
   return VXMIprotect([&] {
      VXMconfig& Model = config(Config);
      // The parsers split segments at level 0 and fields at level 1, and a definition file
      // without both does not load: the last two levels stay.
      if (LevelIndex < Model.countOfLevel() && Model.countOfLevel() <= 2)
         throw COLerror("Separator level " + COLstring::fromNumber(LevelIndex) + " of " +
                            configOf(Model) +
                            " cannot be removed: a configuration keeps at least 2 separator "
                            "levels (segment and field).",
                        __LINE__, "VXMconfigDll", 0x80000100);
      // Reached with more than 2 levels, or with an index past the end, which is left to the
      // model's bounds check. Starting from 3 levels, one removal succeeds and the next is
      // refused.
      Model.removeSepChar(LevelIndex);
   });
}

VXMhandle _VXMconfigMoveSepChar(VXMhandle Config, uint32_t FromIndex, uint32_t ToIndex)
{
   // A move only reorders the levels, so the minimum of 2 needs no test here. The parsers go by
   // the index, however: whichever level ends up at 0 splits segments and the one at 1 splits
   // fields.
   return VXMIprotect([&] { config(Config).moveSepChar(FromIndex, ToIndex); });
}

// ---- escaping and the header

VXMhandle _VXMconfigGetEscapeChar(VXMhandle Config, unsigned char* pChar)
{
   return VXMIprotect(VXMIwrites(pChar), [&] { *pChar = config(Config).escapeChar(); });
}

VXMhandle _VXMconfigSetEscapeChar(VXMhandle Config, unsigned char Char)
{
   return VXMIprotect([&] {
      VXMconfig& Model = config(Config);
      // Checked first, so that a refused character leaves the old escape character in force.
      VXMcheckEscapeChar(Model, char(Char));
      Model.setEscapeChar(Char);
   });
}

VXMhandle _VXMconfigGetEscapeCharEscaped(VXMhandle Config, uint64_t* pChar)
{
   return VXMIprotect(VXMIwrites(pChar), [&] { *pChar = config(Config).escapeCharEscaped(); });
}

VXMhandle _VXMconfigSetEscapeCharEscaped(VXMhandle Config, unsigned char Char)
{
   // The argument is a single byte already, so it needs no width test like the one for the 64-bit
   // escape letters of a level.
   return VXMIprotect([&] { config(Config).setEscapeCharEscaped(Char); });
}

VXMhandle _VXMconfigGetEscapeCharPosition(VXMhandle Config, uint64_t* pPosition)
{
   return VXMIprotect(VXMIwrites(pPosition),
                      [&] { *pPosition = config(Config).escapeCharPosition(); });
}

VXMhandle _VXMconfigSetEscapeCharPosition(VXMhandle Config, uint32_t Position)
{
   return VXMIprotect([&] {
      VXMconfig& Model = config(Config);
      // The position arrives in 32 bits, so no width test comes first. The level text is empty
      // because the escape character belongs to the whole configuration, and the 0 given to
      // VXMdelimiterOf names no level. Set the escape character before its position: the stored
      // one is judged here.
      checkHeaderPosition(Model, Position, "escape character position", "",
                          char(Model.escapeChar()), VXMdelimiterOf(VXMdelimiterUse::Escape, 0));
      Model.setEscapeCharPosition(Position);
   });
}

VXMhandle _VXMconfigGetHeaderSegment(VXMhandle Config, const char** pName)
{
   // The pointer leads to the configuration's text and is not a copy made for the caller, who
   // should copy it before changing the header segment.
   return VXMIprotect(VXMIwrites(pName), [&] { *pName = config(Config).headerSegment().c_str(); });
}

VXMhandle _VXMconfigSetHeaderSegment(VXMhandle Config, const char* Name)
{
   return VXMIprotect([&] {
      VXMconfig& Model = config(Config);
      const COLstring Header =
          VXMIdefinitionText(Name, [&] { return "the header segment of " + configOf(Model); });
      // Every message begins with the header segment's name: the parsers find no header
      // without one, and acknowledgements would begin with a separator.
      if (Header.size() == 0)
         throw COLerror("The header segment of " + configOf(Model) +
                            " cannot be empty: a message begins with its name.",
                        __LINE__, "VXMconfigDll", 0x80000100);
      // The delimiters the header states stand after the name.
      for (unsigned Position = 0; Position < unsigned(Header.size()); ++Position)
      {
         // No delimiter is exempt from this search, since the name may cover none of them. With a
         // separator at position 3, "MSH" covers 0 to 2 and is accepted, while a four-letter name
         // also covers 3 and is refused. For a longer name, move the delimiters out of the way
         // first.
         const VXMdelimiterUse There =
             VXMfindDelimiterAt(Model, Position, VXMdelimiterUse());
         if (There.What != VXMdelimiterUse::None)
            throw COLerror("The header segment " + VXMquotedName(Header) + " of " +
                               configOf(Model) + " is refused: " + VXMdelimiterHolderText(There) +
                               " stands at position " + COLstring::fromNumber(Position) +
                               " of the header, within the name.",
                           __LINE__, "VXMconfigDll", 0x80000100);
      }
      // The count of header fields to skip stays within the new header's grammar.
      if (const VXMengineInternal* pEngine = Model.rootEngine())
      {
         // An index of -1 means that the engine does not list this model; there is then no grammar
         // to measure the count against, and the test is skipped. The new name is passed on, not
         // the stored one, because the limit depends on the grammar of the header that is about to
         // apply.
         const int ConfigIndex = VXMconfigOwning(*pEngine, &Model);
         if (ConfigIndex >= 0)
            VXMrefuseHeaderFieldsToSkipPast(pEngine->engineConfig(unsigned(ConfigIndex)), Header,
                                            VXMsegmentEdit(),
                                            [&]
                                            {
                                               return "The header segment " +
                                                      VXMquotedName(Header) + " of " +
                                                      configOf(Model);
                                            });
      }
      // Stored last, after the checks for an empty name, for delimiters within it and for the
      // count of skipped fields. A refusal by one of them leaves the old name in place.
      Model.setHeaderSegment(Header);
   });
}

VXMhandle _VXMconfigGetDefaultHeader(VXMhandle /*Config*/, const char** pHeader)
{
   // The same constant for each configuration, whatever its own header segment and delimiters are.
   // The doubled backslash is a single character, so the text is 8 characters long. A string
   // literal lasts as long as the program, so the pointer does not go stale.
   return VXMIprotect(VXMIwrites(pHeader), [&] { *pHeader = "MSH|^~\\&"; });
}

VXMhandle _VXMconfigGetCountOfHeaderFieldToSkip(VXMhandle Config, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount),
                      [&] { *pCount = config(Config).countOfHeaderFieldToSkip(); });
}

VXMhandle _VXMconfigSetCountOfHeaderFieldToSkip(VXMhandle Config, uint32_t Count)
{
   return VXMIprotect([&] {
      VXMconfig& Model = config(Config);
      // The count is measured against the header segment now stored, while the header setter
      // measures a new name against the count now stored. When both change, the order matters:
      // going to a header with fewer fields, lower the count first; for a higher count, set the
      // larger header first.
      checkHeaderFieldsToSkip(Model, Count);
      Model.setCountOfHeaderFieldToSkip(Count);
   });
}

VXMhandle _VXMconfigGetLowestNonEscapedChar(VXMhandle Config, uint16_t* pChar)
{
   return VXMIprotect(VXMIwrites(pChar), [&] { *pChar = config(Config).lowestNonEscapedChar(); });
}

VXMhandle _VXMconfigSetLowestNonEscapedChar(VXMhandle Config, uint16_t Char)
{
   // The lowest and highest characters are set by separate calls and are not compared with each
   // other here, so a caller can move the range in either order.
   return VXMIprotect([&] { config(Config).setLowestNonEscapedChar(Char); });
}

VXMhandle _VXMconfigGetHighestNonEscapedChar(VXMhandle Config, uint16_t* pChar)
{
   return VXMIprotect(VXMIwrites(pChar), [&] { *pChar = config(Config).highestNonEscapedChar(); });
}

VXMhandle _VXMconfigSetHighestNonEscapedChar(VXMhandle Config, uint16_t Char)
{
   return VXMIprotect([&] { config(Config).setHighestNonEscapedChar(Char); });
}

// ---- switches

VXMhandle _VXMconfigGetParseSeparatorChars(VXMhandle Config, uint64_t* pFlag)
{
   // The answer is spelled out as 1 or 0, and 1 is a value that both switch rules read as on, so a
   // flag that was read can be written back unchanged.
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = config(Config).parseSeparatorChars() ? 1 : 0; });
}

VXMhandle _VXMconfigSetParseSeparatorChars(VXMhandle Config, uint64_t Flag)
{
   // Under this rule 1 alone switches it on; a caller that passes another non-zero number, such as
   // -1 for true, switches it off.
   return VXMIprotect([&] { config(Config).setParseSeparatorChars(onlyOne(Flag)); });
}

VXMhandle _VXMconfigGetOutputTrailingSeparators(VXMhandle Config, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = config(Config).outputTrailingSeparators() ? 1 : 0; });
}

VXMhandle _VXMconfigSetOutputTrailingSeparators(VXMhandle Config, uint64_t Flag)
{
   // Here each non-zero flag switches on, so the -1 that would clear the switch above sets this
   // one.
   return VXMIprotect([&] { config(Config).setOutputTrailingSeparators(anyNonZero(Flag)); });
}

VXMhandle _VXMconfigGetOutputSegmentLineFeeds(VXMhandle Config, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = config(Config).outputSegmentLineFeeds() ? 1 : 0; });
}

VXMhandle _VXMconfigSetOutputSegmentLineFeeds(VXMhandle Config, uint64_t Flag)
{
   return VXMIprotect([&] { config(Config).setOutputSegmentLineFeeds(onlyOne(Flag)); });
}

VXMhandle _VXMconfigGetXmlSchemaSingleFile(VXMhandle Config, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = config(Config).xmlSchemaSingleFile() ? 1 : 0; });
}

VXMhandle _VXMconfigSetXmlSchemaSingleFile(VXMhandle Config, uint64_t Flag)
{
   return VXMIprotect([&] { config(Config).setXmlSchemaSingleFile(anyNonZero(Flag)); });
}

VXMhandle _VXMconfigGetUseSegmentChecker3(VXMhandle Config, uint64_t* pFlag)
{
   // This switch has no storage of its own: it is a view of the parser version, on when that is 1
   // and off for each other version.
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = config(Config).parserVersion() == 1 ? 1 : 0; });
}

VXMhandle _VXMconfigSetUseSegmentChecker3(VXMhandle Config, uint64_t Flag)
{
   // Switching off writes version 0 whatever was stored before, so an earlier version set through
   // _VXMconfigSetParserVersion is not restored. The later of the two calls wins.
   return VXMIprotect([&] { config(Config).setParserVersion(onlyOne(Flag) ? 1 : 0); });
}

VXMhandle _VXMconfigGetDisableUntypedTreeInException(VXMhandle Config, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = config(Config).disableUntypedTreeInException() ? 1 : 0; });
}

VXMhandle _VXMconfigSetDisableUntypedTreeInException(VXMhandle Config, uint64_t Flag)
{
   return VXMIprotect([&] { config(Config).setDisableUntypedTreeInException(onlyOne(Flag)); });
}

VXMhandle _VXMconfigGetDisablePythonNone(VXMhandle Config, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = config(Config).disablePythonNone() ? 1 : 0; });
}

VXMhandle _VXMconfigSetDisablePythonNone(VXMhandle Config, uint64_t Flag)
{
   return VXMIprotect([&] { config(Config).setDisablePythonNone(anyNonZero(Flag)); });
}

VXMhandle _VXMconfigGetIsDatabaseFunctionOn(VXMhandle Config, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = config(Config).isDatabaseFunctionOn() ? 1 : 0; });
}

VXMhandle _VXMconfigSetIsDatabaseFunctionOn(VXMhandle Config, uint64_t Flag)
{
   return VXMIprotect([&] { config(Config).setIsDatabaseFunctionOn(anyNonZero(Flag)); });
}

VXMhandle _VXMconfigGetEscapeDataForXmlToHL7(VXMhandle Config, unsigned char* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = config(Config).escapeDataForXmlToHL7() ? 1 : 0; });
}

VXMhandle _VXMconfigSetEscapeDataForXmlToHL7(VXMhandle Config, unsigned char Flag)
{
   // The flag is one byte wide, unlike the 64-bit switches. An integer of 256 is cut to 0 on its
   // way in and so means off, while 2 means on.
   return VXMIprotect([&] { config(Config).setEscapeDataForXmlToHL7(Flag != 0); });
}

VXMhandle _VXMconfigGetValidateDataForXmlToHL7(VXMhandle Config, unsigned char* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = config(Config).validateDataForXmlToHL7() ? 1 : 0; });
}

VXMhandle _VXMconfigSetValidateDataForXmlToHL7(VXMhandle Config, unsigned char Flag)
{
   return VXMIprotect([&] { config(Config).setValidateDataForXmlToHL7(Flag != 0); });
}

// ---- parser and limits

VXMhandle _VXMconfigGetParserVersion(VXMhandle Config, uint64_t* pVersion)
{
   return VXMIprotect(VXMIwrites(pVersion), [&] { *pVersion = config(Config).parserVersion(); });
}

VXMhandle _VXMconfigSetParserVersion(VXMhandle Config, uint32_t Version)
{
   // The number goes to the model as it is. It also decides what _VXMconfigGetUseSegmentChecker3
   // answers, which is 1 for version 1 only.
   return VXMIprotect([&] { config(Config).setParserVersion(Version); });
}

VXMhandle _VXMconfigGetMaximumRepeatMappingLimit(VXMhandle Config, uint32_t* pLimit)
{
   return VXMIprotect(VXMIwrites(pLimit),
                      [&] { *pLimit = config(Config).maximumRepeatMappingLimit(); });
}

VXMhandle _VXMconfigSetMaximumRepeatMappingLimit(VXMhandle Config, uint32_t Limit)
{
   return VXMIprotect([&] { config(Config).setMaximumRepeatMappingLimit(Limit); });
}

// The message character set is not kept: the getter answers the empty text.
VXMhandle _VXMconfigGetMessageCharSet(VXMhandle /*Config*/, const char** pCharSet)
{
   return VXMIprotect(VXMIwrites(pCharSet), [&] { *pCharSet = VXMIemptyText; });
}

VXMhandle _VXMconfigSetMessageCharSet(VXMhandle /*Config*/, const char* /*CharSet*/)
{
   // Neither argument is read, so any text, even a null pointer, gives the same null answer and
   // changes nothing.
   return nullptr;
}

// ---- preset and stub files

VXMhandle _VXMconfigGetPresetConfig(VXMhandle Config, const char** pName)
{
   return VXMIprotect(VXMIwrites(pName), [&] { *pName = config(Config).presetConfig().c_str(); });
}

VXMhandle _VXMconfigSetPresetConfig(VXMhandle Config, const char* Name)
{
   return VXMIprotect([&] {
      VXMconfig& Model = config(Config);
      // Converted first, so that the comparison below is made on the very text that would be
      // stored. "True" would come back from a definition file as "HL7" and "False" as "Custom".
      const COLstring Preset =
          VXMIdefinitionText(Name, [&] { return "the preset of " + configOf(Model); });
      // A definition file reads these two as the names of older files: stored, they would not
      // come back as themselves.
      if (Preset == "True" || Preset == "False")
         throw COLerror("The preset " + VXMquotedName(Preset) + " of " + configOf(Model) +
                            " is refused: a definition file reads it back as " +
                            VXMquotedName(Preset == "True" ? "HL7" : "Custom") + ".",
                        __LINE__, "VXMconfigDll", 0x80000100);
      Model.setPresetConfig(Preset);
   });
}

VXMhandle _VXMconfigGetStubFileDir(VXMhandle Config, const char** pDir)
{
   return VXMIprotect(VXMIwrites(pDir), [&] { *pDir = config(Config).stubFileDir().c_str(); });
}

VXMhandle _VXMconfigSetStubFileDir(VXMhandle Config, const char* Dir)
{
   return VXMIprotect(
       [&]
       {
          VXMconfig& Model = config(Config);
          // Only the text is dealt with here; whether the directory exists is not tested. The
          // model is fetched beforehand because the lambda needs it to name the configuration in a
          // message.
          Model.setStubFileDir(VXMIdefinitionText(
              Dir, [&] { return "the stub-file directory of " + configOf(Model); }));
       });
}

VXMhandle _VXMconfigGetStubFileLanguage(VXMhandle Config, const char** pLanguage)
{
   return VXMIprotect(VXMIwrites(pLanguage),
                      [&] { *pLanguage = config(Config).stubFileLanguage().c_str(); });
}

VXMhandle _VXMconfigSetStubFileLanguage(VXMhandle Config, const char* Language)
{
   return VXMIprotect(
       [&]
       {
          VXMconfig& Model = config(Config);
          // Stored as given once the text is converted. The language is not compared with a list
          // here, so a misspelt name is not noticed by this call.
          Model.setStubFileLanguage(VXMIdefinitionText(
              Language, [&] { return "the stub-file language of " + configOf(Model); }));
       });
}

VXMhandle _VXMconfigGetStubFilePrefix(VXMhandle Config, const char** pPrefix)
{
   return VXMIprotect(VXMIwrites(pPrefix),
                      [&] { *pPrefix = config(Config).stubFilePrefix().c_str(); });
}

VXMhandle _VXMconfigSetStubFilePrefix(VXMhandle Config, const char* Prefix)
{
   return VXMIprotect(
       [&]
       {
          VXMconfig& Model = config(Config);
          Model.setStubFilePrefix(VXMIdefinitionText(
              Prefix, [&] { return "the stub-file prefix of " + configOf(Model); }));
       });
}

// ---- XML

VXMhandle _VXMconfigGetXmlDelimiter(VXMhandle Config, uint64_t* pChar)
{
   // Goes through signed char on purpose, unlike the other character getters: 0xE9 becomes -23 and
   // arrives as 18446744073709551593, not as 233. The explicit cast gives the same result on
   // platforms where plain char is unsigned. For codes up to 127 the two ways agree.
   return VXMIprotect(VXMIwrites(pChar),
       [&] { *pChar = uint64_t(int64_t((signed char)config(Config).xmlDelimiter())); });
}

VXMhandle _VXMconfigSetXmlDelimiter(VXMhandle Config, unsigned char Char)
{
   return VXMIprotect([&] {
      VXMconfig& Model = config(Config);
      // Tested before the store, so a refused character leaves the old delimiter. The message
      // shows the code as a number, because a control character such as 9 could not be read in it.
      if (!VXMisXmlDelimiter(char(Char)))
         throw COLerror("The XML delimiter " + COLstring::fromNumber(unsigned(Char)) + " of " +
                            configOf(Model) + " is refused: " + VXMxmlDelimiterRule() + ".",
                        __LINE__, "VXMconfigDll", 0x80000100);
      Model.setXmlDelimiter(char(Char));
   });
}

VXMhandle _VXMconfigGetXmlEncoder(VXMhandle Config, const char** pName)
{
   return VXMIprotect(VXMIwrites(pName), [&] { *pName = config(Config).xmlEncoder(); });
}

VXMhandle _VXMconfigSetXmlEncoder(VXMhandle Config, const char* TranslationName)
{
   // The name is passed on untouched, without the text conversion that the other text setters use,
   // so a null or unknown name is for the model to judge.
   return VXMIprotect([&] { config(Config).setXmlEncoder(TranslationName); });
}

VXMhandle _VXMconfigGetXmlEncodingEnum(const char* TranslationName, uint32_t* pEncoding)
{
   // Needs no configuration, only the name. The precondition stands before the COLstring is built
   // from the pointer, so a null name is caught before anything reads from it.
   return VXMIprotect(VXMIwrites(pEncoding), [&] {
      COL_PRE_AT("VXMconfigDll", TranslationName != NULL);
      *pEncoding = VXMxmlEncodingFromName(COLstring(TranslationName));
   });
}

// ---- scripts

VXMhandle _VXMconfigGetMainFunction(VXMhandle Config, const char** pSource)
{
   // A getter and its setter have to name the same accessor; otherwise a script stored through one
   // would not be read back through the other.
   return getScript(Config, pSource, &VXMconfig::mainFunction);
}

VXMhandle _VXMconfigSetMainFunction(VXMhandle Config, const char* Source)
{
   return setScript(Config, Source, &VXMconfig::mainFunction, "global inbound script");
}

VXMhandle _VXMconfigGetParseCompleteFunction(VXMhandle Config, const char** pSource)
{
   return getScript(Config, pSource, &VXMconfig::parseCompleteFunction);
}

VXMhandle _VXMconfigSetParseCompleteFunction(VXMhandle Config, const char* Source)
{
   return setScript(Config, Source, &VXMconfig::parseCompleteFunction,
                    "global inbound parse-complete script");
}

VXMhandle _VXMconfigGetPostProcessFunction(VXMhandle Config, const char** pSource)
{
   return getScript(Config, pSource, &VXMconfig::postProcessFunction);
}

VXMhandle _VXMconfigSetPostProcessFunction(VXMhandle Config, const char* Source)
{
   return setScript(Config, Source, &VXMconfig::postProcessFunction,
                    "global inbound post-process script");
}

VXMhandle _VXMconfigGetOutgoingMainFunction(VXMhandle Config, const char** pSource)
{
   return getScript(Config, pSource, &VXMconfig::outgoingMainFunction);
}

VXMhandle _VXMconfigSetOutgoingMainFunction(VXMhandle Config, const char* Source)
{
   // The error text calls this the preprocess script, while the accessor is outgoingMainFunction:
   // both mean the same script.
   return setScript(Config, Source, &VXMconfig::outgoingMainFunction,
                    "global outbound preprocess script");
}

VXMhandle _VXMconfigGetOutgoingPostProcessFunction(VXMhandle Config, const char** pSource)
{
   return getScript(Config, pSource, &VXMconfig::outgoingPostProcessFunction);
}

VXMhandle _VXMconfigSetOutgoingPostProcessFunction(VXMhandle Config, const char* Source)
{
   return setScript(Config, Source, &VXMconfig::outgoingPostProcessFunction,
                    "global outbound post-process script");
}

// ---- database connection records

VXMhandle _VXMconfigGetDatabaseCount(VXMhandle Config, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = config(Config).countOfDatabase(); });
}

VXMhandle _VXMconfigAddDatabase(VXMhandle Config, uint64_t* pDatabaseIndex)
{
   // The index goes through uint32_t before it is widened, so it arrives in the range that the
   // other database exports take as DatabaseIndex.
   return VXMIprotect(VXMIwrites(pDatabaseIndex),
                      [&] { *pDatabaseIndex = uint32_t(config(Config).addDatabase()); });
}

VXMhandle _VXMconfigRemoveDatabase(VXMhandle Config, uint32_t DatabaseIndex)
{
   return VXMIprotect([&] { config(Config).removeDatabase(DatabaseIndex); });
}

VXMhandle _VXMconfigGetDatabaseIndex(VXMhandle Config, const char* Label, int64_t* pDatabaseIndex)
{
   // The out value is signed, so a negative index from the model stays negative here. The
   // default-index getter below answers in unsigned 32 bits instead, so the two results need
   // different tests.
   return VXMIprotect(VXMIwrites(pDatabaseIndex), [&] {
      const VXMconfig& Model = config(Config);
      *pDatabaseIndex = Model.databaseIndex(VXMItext(Label));
   });
}

VXMhandle _VXMconfigGetDefaultDatabaseIndex(VXMhandle Config, uint64_t* pDatabaseIndex)
{
   // The 32-bit index, -1 arriving as 4294967295.
   return VXMIprotect(VXMIwrites(pDatabaseIndex),
       [&] { *pDatabaseIndex = uint32_t(config(Config).defaultDatabaseIndex()); });
}

VXMhandle _VXMconfigSetDefaultDatabaseIndex(VXMhandle Config, uint32_t DatabaseIndex)
{
   return VXMIprotect([&] { config(Config).setDefaultDatabaseIndex(DatabaseIndex); });
}

VXMhandle _VXMconfigGetDatabaseLabel(VXMhandle Config, uint32_t DatabaseIndex, const char** pLabel)
{
   // The return type is written out because a lambda without one would return the string by value,
   // and getDatabaseText would then hand out a pointer into a destroyed copy. The same holds for
   // the other database getters.
   return getDatabaseText(Config, DatabaseIndex, pLabel,
                          [](const VXMdbInfo& Info) -> const COLstring& { return Info.label(); });
}

VXMhandle _VXMconfigSetDatabaseLabel(VXMhandle Config, uint32_t DatabaseIndex, const char* Label)
{
   // "label" is used only to name the text in a message; the lambda decides which member is
   // written. The two have to be kept in step when an export is copied for a new field.
   return setDatabaseText(Config, DatabaseIndex, Label, "label",
                          [](VXMdbInfo& Info, const COLstring& Value) { Info.setLabel(Value); });
}

VXMhandle _VXMconfigGetDatabaseAPI(VXMhandle Config, uint32_t DatabaseIndex, const char** pApi)
{
   return getDatabaseText(Config, DatabaseIndex, pApi,
                          [](const VXMdbInfo& Info) -> const COLstring& { return Info.api(); });
}

VXMhandle _VXMconfigSetDatabaseAPI(VXMhandle Config, uint32_t DatabaseIndex, const char* Api)
{
   return setDatabaseText(Config, DatabaseIndex, Api, "API",
                          [](VXMdbInfo& Info, const COLstring& Value) { Info.setApi(Value); });
}

VXMhandle _VXMconfigGetDatabaseName(VXMhandle Config, uint32_t DatabaseIndex, const char** pName)
{
   return getDatabaseText(
       Config, DatabaseIndex, pName,
       [](const VXMdbInfo& Info) -> const COLstring& { return Info.databaseName(); });
}

VXMhandle _VXMconfigSetDatabaseName(VXMhandle Config, uint32_t DatabaseIndex, const char* Name)
{
   return setDatabaseText(Config, DatabaseIndex, Name, "database name",
                          [](VXMdbInfo& Info, const COLstring& Value)
                          { Info.setDatabaseName(Value); });
}

VXMhandle _VXMconfigGetDatabaseUserName(VXMhandle Config, uint32_t DatabaseIndex, const char** pName)
{
   return getDatabaseText(
       Config, DatabaseIndex, pName,
       [](const VXMdbInfo& Info) -> const COLstring& { return Info.userName(); });
}

VXMhandle _VXMconfigSetDatabaseUserName(VXMhandle Config, uint32_t DatabaseIndex, const char* Name)
{
   return setDatabaseText(Config, DatabaseIndex, Name, "user name",
                          [](VXMdbInfo& Info, const COLstring& Value) { Info.setUserName(Value); });
}

VXMhandle _VXMconfigGetDatabasePassword(VXMhandle Config, uint32_t DatabaseIndex, const char** pPassword)
{
   // Hands out the stored text itself. No copy is made on the way, so there is none to wipe,
   // unlike in the setter.
   return getDatabaseText(
       Config, DatabaseIndex, pPassword,
       [](const VXMdbInfo& Info) -> const COLstring& { return Info.password(); });
}

VXMhandle _VXMconfigSetDatabasePassword(VXMhandle Config, uint32_t DatabaseIndex, const char* Password)
{
   // Does not use setDatabaseText, because the converted text there is a local that is released
   // without being wiped.
   return VXMIprotect(
       [&]
       {
          VXMconfig& Model = config(Config);
          // The temporary copy is wiped as well, not only the stored one.
          COLstring Value = VXMItext(Password);
          // Covers the text check, the lookup and the store, as an error from any of them would
          // otherwise leave the lambda with the password still in Value.
          try
          {
             // Runs before the lookup, as in setDatabaseText, so a refused password is an error
             // even for an index past the list. The description names the database and never
             // contains the password.
             VXMIrequireDefinitionText(Value, [&]
                                       { return databaseText("password", DatabaseIndex, Model); });
             VXMdbInfo* pInfo = Model.database(DatabaseIndex);
             if (pInfo != nullptr)
                pInfo->setPassword(Value);
          }
          catch (...)
          {
             VXMdbInfo::wipe(Value);
             // The bare throw passes on the original exception, so VXMIprotect sees the same error
             // as it would without the wipe.
             throw;
          }
          // Also reached when the index is past the list: nothing was stored then, but the copy
          // still held the password.
          VXMdbInfo::wipe(Value);
       });
}

} // extern "C"
