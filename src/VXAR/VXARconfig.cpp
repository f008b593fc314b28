/*
 * Holds a configuration's separator levels, database entries, function texts and escape settings,
 * and streams part of them. Separator levels and database entries are kept by value in ordered
 * lists where position carries meaning: the levels are nested by index, and database entry 0 is
 * the default. VXARconfig::serialize runs the same statements for reading and writing, with later
 * fields guarded by the record version; the database list and the function texts are not among
 * what it streams.
 */
#include "VXARconfig.h"

#include "VXARcheck.h"

#include "../COL/COLerror.h"

VXARsepInfo::VXARsepInfo(char SepCharDefault, char RepeatCharDefault, char SepCharEscape,
                         char RepeatCharEscape, unsigned long SepCharPosition,
                         unsigned long RepeatCharPosition)
    : SepCharDefault(SepCharDefault), RepeatCharDefault(RepeatCharDefault),
      SepCharEscape(SepCharEscape), RepeatCharEscape(RepeatCharEscape),
      SepCharPosition(SepCharPosition), RepeatCharPosition(RepeatCharPosition)
{
}

// The base part is built fresh and the six fields come from the assignment operator, so a new
// field has to be added there to be copied at all.
VXARsepInfo::VXARsepInfo(const VXARsepInfo& Other) : VXARserializable()
{
   *this = Other;
}

VXARsepInfo& VXARsepInfo::operator=(const VXARsepInfo& Other)
{
   // Copies the fields alone; the base part of the target is left as it is.
   SepCharDefault = Other.SepCharDefault;
   RepeatCharDefault = Other.RepeatCharDefault;
   SepCharEscape = Other.SepCharEscape;
   RepeatCharEscape = Other.RepeatCharEscape;
   SepCharPosition = Other.SepCharPosition;
   RepeatCharPosition = Other.RepeatCharPosition;
   return *this;
}

void VXARsepInfo::serialize(VXARarchive& Archive, unsigned long)
{
   Archive.serialize(SepCharDefault);
   Archive.serialize(RepeatCharDefault);
   Archive.serialize(SepCharEscape);
   Archive.serialize(RepeatCharEscape);
   Archive.serialize(SepCharPosition);
   Archive.serialize(RepeatCharPosition);
}

VXARdbInfo::VXARdbInfo(const COLstring& Label, const COLstring& ApiName,
                       const COLstring& DatabaseName, const COLstring& UserName,
                       const COLstring& Password)
    : Label(Label), ApiName(ApiName), DatabaseName(DatabaseName), UserName(UserName),
      Password(Password)
{
}

VXARdbInfo::VXARdbInfo(const VXARdbInfo& Other) : VXARserializable()
{
   *this = Other;
}

// Serves the copy constructor too, and like it leaves the base part out of the copy.
VXARdbInfo& VXARdbInfo::operator=(const VXARdbInfo& Other)
{
   Label = Other.Label;
   ApiName = Other.ApiName;
   DatabaseName = Other.DatabaseName;
   UserName = Other.UserName;
   Password = Other.Password;
   return *this;
}

void VXARdbInfo::serialize(VXARarchive& Archive, unsigned long)
{
   Archive.serialize(Label);
   Archive.serialize(ApiName);
   Archive.serialize(DatabaseName);
   Archive.serialize(UserName);
   Archive.serialize(Password);
}

VXARconfig::VXARconfig()
{
   // The defaults run from the outermost level to the innermost and follow HL7. Positions count
   // from 0 in a header starting MSH|^~\&, where | is at 3, ^ at 4, ~ at 5 and & at 7.
   SepInfo.push_back(VXARsepInfo('\r', 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF));
   SepInfo.push_back(VXARsepInfo('|', '~', 'F', 'R', 3, 5));
   SepInfo.push_back(VXARsepInfo('^', 0, 'S', 0, 4, 0xFFFFFFFF));
   SepInfo.push_back(VXARsepInfo('&', 0, 'T', 0, 7, 0xFFFFFFFF));
}

VXARconfig::~VXARconfig() = default;

void VXARconfig::setStubFilePrefix(const COLstring& Text)
{
   // The stored prefix can differ from Text because spaces and underscores are removed from it.
   // Reading from an archive fills the member directly and skips this step.
   StubFilePrefix = Text;
   StubFilePrefix.remove(' ');
   StubFilePrefix.remove('_');
}

void VXARconfig::setMainFunction(const COLstring& Text)
{
   // Text is const, so the line ends are normalised in the stored copy, which may then differ from
   // what was passed. The other function setters work the same way.
   MainFunction = Text;
   VXARnormalizeLineEnds(MainFunction);
}

void VXARconfig::setParseCompleteFunction(const COLstring& Text)
{
   ParseCompleteFunction = Text;
   VXARnormalizeLineEnds(ParseCompleteFunction);
}

void VXARconfig::setPostProcessFunction(const COLstring& Text)
{
   PostProcessFunction = Text;
   VXARnormalizeLineEnds(PostProcessFunction);
}

void VXARconfig::setOutgoingMainFunction(const COLstring& Text)
{
   OutgoingMainFunction = Text;
   VXARnormalizeLineEnds(OutgoingMainFunction);
}

void VXARconfig::setOutgoingPostProcessFunction(const COLstring& Text)
{
   OutgoingPostProcessFunction = Text;
   VXARnormalizeLineEnds(OutgoingPostProcessFunction);
}

void VXARconfig::insertSepInfo(unsigned long CharIndex)
{
   // An index equal to the size appends a default-constructed level.
   COL_PRE(CharIndex <= SepInfo.size());
   SepInfo.insert(VXARsepInfo(), CharIndex);
}

void VXARconfig::moveSepInfo(unsigned long FromIndex, unsigned long ToIndex)
{
   COL_PRE(FromIndex < SepInfo.size());
   COL_PRE(ToIndex <= SepInfo.size());
   COL_PRE(FromIndex != ToIndex);
   // The copy is needed because remove drops the element from the list. ToIndex counts after the
   // removal: with the default levels, moving 0 to 2 gives | ^ \r &.
   const VXARsepInfo Level(SepInfo[FromIndex]);
   SepInfo.remove(FromIndex);
   // A target past the shortened list appends, so the level is never lost.
   SepInfo.insert(Level, ToIndex > SepInfo.size() ? SepInfo.size() : ToIndex);
}

void VXARconfig::removeSepInfo(unsigned long CharIndex)
{
   COL_PRE(CharIndex < SepInfo.size());
   SepInfo.remove(CharIndex);
}

void VXARconfig::setCountOfDatabase(uint32_t Count)
{
   // Trims from the end, so the remaining entries keep their indices and entry 0 stays the default
   // unless Count is 0.
   while (Database.size() > Count)
      Database.remove(Database.size() - 1);
   while (Database.size() < Count)
      Database.push_back(VXARdbInfo());
}

uint32_t VXARconfig::addDatabase()
{
   Database.push_back(VXARdbInfo());
   return static_cast<uint32_t>(Database.size() - 1);
}

VXARdbInfo* VXARconfig::database(uint32_t Index)
{
   // The pointer leads into the list itself, so do not keep it across calls that add, remove or
   // reorder entries.
   return Index < Database.size() ? &Database[Index] : nullptr;
}

const VXARdbInfo* VXARconfig::database(uint32_t Index) const
{
   return Index < Database.size() ? &Database[Index] : nullptr;
}

void VXARconfig::removeDatabase(uint32_t Index)
{
   // An index out of range is ignored, unlike in removeSepInfo. Removing entry 0 makes the next
   // one the default.
   if (Index < Database.size())
      Database.remove(Index);
}

int VXARconfig::databaseIndex(const COLstring& Label) const
{
   // With duplicate labels the first entry wins. The -1 for no match becomes 4294967295 if handed
   // on to database(), which then returns null.
   for (uint64_t i = 0; i < Database.size(); ++i)
      if (Database[i].Label == Label)
         return static_cast<int>(i);
   return -1;
}

void VXARconfig::setDefaultDatabaseIndex(uint32_t Index)
{
   // Entry 0 is the default already, and an unknown index changes nothing.
   if (Index >= Database.size() || Index == 0)
      return;
   // Moves the entry to the front and shifts those before it: index 2 in A B C gives C A B, so
   // indices obtained earlier may no longer fit.
   const VXARdbInfo Entry(Database[Index]);
   Database.remove(Index);
   Database.insert(Entry, 0);
}

void VXARconfig::serialize(VXARarchive& Archive, unsigned long Version)
{
   // Older layouts are only ever read; writing always uses the current one.
   VXAR_PRE(Version >= 6 || Archive.isReading(), "Archive.isReading()");
   Archive.serialize(HeaderSegment);
   Archive.serialize(EomChar);
   Archive.serialize(OctalEscapeChar);
   Archive.serialize(EscapeChar);
   Archive.serialize(EscapeCharEscaped);
   Archive.serialize(EscapeCharPosition);
   // Fields guarded by a version keep their present values when an older record is read.
   if (Version >= 2)
   {
      Archive.serialize(StubFileDir);
      Archive.serialize(StubFilePrefix);
      Archive.serialize(StubFileLanguage);
      // Holds a place in the layout: written as true, and dropped after reading.
      bool Ignored = true;
      Archive.serialize(Ignored);
   }
   if (Version >= 3)
      Archive.serialize(IgnoredNumber);
   // The flag takes 16 bits in the stream, and just the value 1 reads back as true; 2 would give
   // false.
   unsigned short TrailingWord = OutputTrailingSeparators ? 1 : 0;
   Archive.serialize(TrailingWord);
   OutputTrailingSeparators = TrailingWord == 1;
   // Each level takes its object header and six fields.
   unsigned long Count = SepInfo.size();
   // The 20 bytes are 8 for the header, 4 for the characters and 8 for the two positions. With 100
   // bytes left, a count of 5 passes and 6 is refused.
   Archive.serializeCount(Count, 20);
   if (Archive.isReading())
   {
      // The constructor has already put in four levels, so a record with two must drop the surplus
      // before the levels are read in place.
      while (SepInfo.size() > Count)
         SepInfo.remove(SepInfo.size() - 1);
      while (SepInfo.size() < Count)
         SepInfo.push_back(VXARsepInfo());
   }
   for (unsigned long i = 0; i < Count; ++i)
      SepInfo[i].serializeObject(Archive);
   // Came with version 3 like IgnoredNumber but is stored after the levels, so the two checks
   // cannot be merged without changing the layout.
   if (Version >= 3)
      Archive.serialize(ParseSeparatorChars);
   if (Version >= 4)
   {
      Archive.serialize(LowestNonEscapedChar);
      Archive.serialize(HighestNonEscapedChar);
   }
   if (Version >= 5)
      Archive.serialize(PresetConfig);
   if (Version >= 6)
   {
      Archive.serialize(IgnoredGuid1);
      Archive.serialize(IgnoredGuid2);
   }
}
