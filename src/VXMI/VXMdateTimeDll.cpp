// The date-time, date-time-grammar and OLE-date families.
#include "vxm.h"

#include "VXMIdefinitionText.h"
#include "VXMIframe.h"
#include "VXMIhostObjects.h"

#include "../COL/COLdateTime.h"
#include "../COL/COLdoubleText.h"
#include "../COL/COLenvironment.h"
#include "../ANT/ANTcomposites.h"
#include "../COL/COLostream.h"
#include "../COL/COLthreadLocal.h"
#include "../VXM/VXMconfigNameTaken.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMquotedName.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

namespace
{
// The formatted text, kept per thread until the thread's next call.
COLthreadLocal<COLstring> FormattedOfThread;

// Looks the date-time up for each export that takes one. The exports call it inside the
// VXMIprotect callback, so an error thrown for a bad handle is raised there and not across the
// extern "C" boundary.
VXMdateTimeInternal& dateTime(VXMhandle Handle)
{
   return VXMIhostDateTime(Handle, "VXMdateTimeDll");
}

// The kind given here has to match the one the engine's _VXMengineGetDateTimeGrammar hands its
// handles out under, VXMdefinitionKind::DateTimeGrammar.
VXMdateTimeGrammar& grammar(VXMhandle Handle)
{
   return VXMIdefinition<VXMdateTimeGrammar>(Handle, VXMdefinitionKind::DateTimeGrammar,
                                             "VXMdateTimeGrammarDll");
}

// "date-time grammar `<name>'".
COLstring grammarText(const VXMdateTimeGrammar& Grammar)
{
   return "date-time grammar " + VXMquotedName(Grammar.name());
}

// The whole hours of a zone offset kept in 16-bit minutes.
constexpr int32_t MinimumZoneHours = INT16_MIN / 60;
// Integer division drops the remainder towards zero: 32767 / 60 is 546 and -32768 / 60 is -546.
// Turned back into minutes, 546 * 60 = 32760 still fits in 16 bits.
constexpr int32_t MaximumZoneHours = INT16_MAX / 60;

// A 64-bit index the model cannot hold becomes one that fails its bounds check.
unsigned index32(uint64_t Index)
{
   // A plain cast would keep the low 32 bits, so the index 0x100000001 would become 1 and name a
   // real item. Clamped to 0xFFFFFFFF it stays out of range, and smaller indexes pass unchanged.
   return Index > 0xFFFFFFFFu ? 0xFFFFFFFFu : unsigned(Index);
}
} // namespace

extern "C" {

VXMhandle _VXMdateTimeCreate(VXMhandle* pDateTime)
{
   return VXMIprotect(VXMIwrites(pDateTime), [&] {
      // The unique_ptr owns the object until its handle is written: if handing it out throws, the
      // new date-time is freed.
      std::unique_ptr<VXMdateTimeInternal> Made(new VXMdateTimeInternal);
      *pDateTime = VXMIhandOutDateTime(Made.get());
      // Ownership is given up only once the handle is in the caller's variable. From here on the
      // host's references decide how long the object lives.
      Made.release();
   });
}

// A created date-time starts without a host reference, so the host calls this before its first
// release. Unlike the release, it passes a null handle on to the lookup.
VXMhandle _VXMdateTimeAddRef(VXMhandle DateTime)
{
   return VXMIprotect([&] { dateTime(DateTime).hostAddRef(); });
}

VXMhandle _VXMdateTimeRelease(VXMhandle DateTime)
{
   // Releasing null is success with nothing done, so a host can release a handle it never filled.
   if (DateTime == nullptr)
      return nullptr;
   return VXMIprotect(
       [&]
       {
          // The text tells the host why a release without a reference of its own is refused. Both
          // sources need an add first: a created date-time has no reference yet, and a cell's
          // date-time belongs to its table.
          VXMIhostRelease(dateTime(DateTime), "date-time",
                          "take one with _VXMdateTimeAddRef first (a date-time from "
                          "_VXMdateTimeCreate starts with none, and a cell's date-time from "
                          "_VXMtableGetDateTime is its table's until the host takes one).",
                          "VXMdateTimeDll");
       });
}

VXMhandle _VXMdateTimeGetDATE(VXMhandle DateTime, double* pDate)
{
   return VXMIprotect(VXMIwrites(pDate), [&] { *pDate = dateTime(DateTime).asDATE(); });
}

VXMhandle _VXMdateTimeSetDATE(VXMhandle DateTime, double Date)
{
   return VXMIprotect([&] { dateTime(DateTime).setDATE(Date); });
}

VXMhandle _VXMdateTimeGetSecondFraction(VXMhandle DateTime, double* pFraction)
{
   return VXMIprotect(VXMIwrites(pFraction),
                      [&] { *pFraction = dateTime(DateTime).secondFraction(); });
}

VXMhandle _VXMdateTimeSetSecondFraction(VXMhandle DateTime, double Fraction)
{
   return VXMIprotect([&] {
      VXMdateTimeInternal& Value = dateTime(DateTime);
      // Written as a negation so that a NaN is refused too: NaN < 1 is false, as is 1.0 < 1, while
      // 0.999 passes. The test Fraction >= 1 would let a NaN through.
      if (!(Fraction < 1))
      {
         throw COLerror(COLstring("The second fraction ") + COLshortDoubleText(Fraction) +
                            " is not below 1: it is the part of a second beyond the whole seconds.",
                        __LINE__, "VXMdateTimeDll", 0x80000100);
      }
      Value.setSecondFraction(Fraction);
   });
}

VXMhandle _VXMdateTimeGetZone(VXMhandle DateTime, int16_t* pHours)
{
   // The division drops the odd minutes towards zero: an offset of 330 minutes gives 5 hours and
   // -210 gives -3. A caller that needs the exact zone reads _VXMdateTimeGetOffsetInMinutes.
   return VXMIprotect(VXMIwrites(pHours),
                      [&] { *pHours = int16_t(dateTime(DateTime).offsetInMinutes() / 60); });
}

VXMhandle _VXMdateTimeSetZone(VXMhandle DateTime, int32_t Hours)
{
   return VXMIprotect([&] {
      VXMdateTimeInternal& Value = dateTime(DateTime);
      // The offset is kept in 16-bit minutes: hours past them would be stored as another zone.
      if (Hours < MinimumZoneHours || Hours > MaximumZoneHours)
         throw COLerror("The zone of " + COLstring::fromNumber(Hours) +
                            " hours is refused: a zone is kept in minutes from -32768 to 32767, "
                            "so its hours are " + COLstring::fromNumber(MinimumZoneHours) +
                            " to " + COLstring::fromNumber(MaximumZoneHours) + ".",
                        __LINE__, "VXMdateTimeDll", 0x80000100);
      // The range check above makes the narrowing exact: -5 hours become -300 minutes, and the
      // extremes of 546 and -546 become 32760 and -32760. The true marks the offset as defined,
      // which _VXMdateTimeGetOffsetIsDefined then reports.
      Value.setOffsetInMinutes(int16_t(Hours * 60), true);
   });
}

VXMhandle _VXMdateTimeGetOffsetInMinutes(VXMhandle DateTime, int16_t* pMinutes)
{
   return VXMIprotect(VXMIwrites(pMinutes),
                      [&] { *pMinutes = int16_t(dateTime(DateTime).offsetInMinutes()); });
}

VXMhandle _VXMdateTimeSetOffsetInMinutes(VXMhandle DateTime, int16_t Minutes, int16_t Defined)
{
   // The minutes arrive in 16 bits already, so the range check of _VXMdateTimeSetZone has no
   // counterpart here. Any nonzero Defined counts as true.
   return VXMIprotect([&] { dateTime(DateTime).setOffsetInMinutes(Minutes, Defined != 0); });
}

VXMhandle _VXMdateTimeGetOffsetIsDefined(VXMhandle DateTime, int16_t* pDefined)
{
   return VXMIprotect(VXMIwrites(pDefined),
                      [&] { *pDefined = dateTime(DateTime).offsetIsDefined() ? 1 : 0; });
}

VXMhandle _VXMdateTimeGetIsNull(VXMhandle DateTime, int16_t* pIsNull)
{
   return VXMIprotect(VXMIwrites(pIsNull), [&] { *pIsNull = dateTime(DateTime).isNull() ? 1 : 0; });
}

VXMhandle _VXMdateTimeSetNull(VXMhandle DateTime)
{
   return VXMIprotect([&] { dateTime(DateTime).setNull(); });
}

VXMhandle _VXMdateTimeGetTimeT(VXMhandle DateTime, int64_t* pTime)
{
   return VXMIprotect(VXMIwrites(pTime), [&] { *pTime = int64_t(dateTime(DateTime).timeT()); });
}

VXMhandle _VXMdateTimeSetTimeT(VXMhandle DateTime, int64_t Time)
{
   return VXMIprotect([&] {
      VXMdateTimeInternal& Value = dateTime(DateTime);
      // Only a time whose local date the value's readers serve (Format, GetTimeT) is stored; any
      // other is refused and the value stays as it was, never left invalid or changed.
      const time_t Converted = time_t(Time);
      struct tm Local;
      // The new time is tried on a copy, so the caller's value is untouched until every check has
      // passed.
      VXMdateTimeInternal Made(Value);
      COLdateTimeParts Parts;
      // Only the success of the breakdown matters; the fields in Local are not read. The copy is
      // given the time only if it worked.
      const bool BrokenDown = COLlocalTime(Converted, Local);
      if (BrokenDown)
         Made.setTimeT(Converted);
      // The order of the tests matters: asDATE is asked only of a copy that was set and whose
      // status is valid. Parts is a by-product, and what counts is whether the date can be taken
      // apart at all.
      if (!BrokenDown || Made.status() != VXMdateTimeInternal::valid ||
          !VXMdateTimeFromDATE(Made.asDATE(), Parts))
         throw COLerror("The time " + COLstring::fromNumber((long long)Time) +
                            " is refused: its local date is outside 1 January 100 00:00:00 to "
                            "31 December 9999 00:00:00, the dates a date-time is read in.",
                        __LINE__, "VXMdateTimeDll", 0x80000100);
      // The one step that changes the caller's value, reached only when nothing was refused.
      Value = Made;
   });
}

VXMhandle _VXMdateTimeSetNow(VXMhandle DateTime)
{
   return VXMIprotect([&] {
      VXMdateTimeInternal& Value = dateTime(DateTime);
      Value.setTimeT(std::time(nullptr));
      // std::time counts whole seconds, so the fraction is set to zero explicitly. This comes
      // after the time is set, so the value ends at the start of the current second whatever
      // fraction it had before.
      Value.setSecondFraction(0.0);
   });
}

VXMhandle _VXMdateTimeFormat(VXMhandle DateTime, const char* Pattern, const char** pText)
{
   return VXMIprotect(VXMIwrites(pText), [&] {
      // One text serves all the date-times of a thread: formatting a second one replaces the text
      // handed out for the first. A caller that needs both has to copy the first before the second
      // call.
      COLstring& Text = FormattedOfThread.get();
      Text = dateTime(DateTime).format(Pattern == nullptr ? "" : Pattern);
      *pText = Text.c_str();
   });
}

VXMhandle _VXMdateTimeGrammarDump(VXMhandle Grammar, char** pBuffer)
{
   return VXMIprotect(VXMIwrites(pBuffer), [&] {
      COLstring Text;
      {
         // The inner block ends the stream before Text is read, so output the stream might still
         // hold cannot be missing from the buffer.
         COLostream Stream(Text);
         VXMdateTimeGrammarDump(Stream, grammar(Grammar));
      }
      VXMIdumpBuffer(Text, pBuffer);
   });
}

VXMhandle _VXMdateTimeGrammarGetName(VXMhandle Grammar, const char** pName)
{
   // The grammar's own text is handed out without a copy here, so a caller should copy it before
   // renaming or removing the grammar.
   return VXMIprotect(VXMIwrites(pName), [&] { *pName = grammar(Grammar).name().c_str(); });
}

VXMhandle _VXMdateTimeGrammarSetName(VXMhandle Grammar, const char* Name)
{
   return VXMIprotect([&] {
      VXMdateTimeGrammar& Model = grammar(Grammar);
      // Both checks, first of the text itself and then of its use by another grammar, come before
      // setName. A refused name therefore leaves the old one in place.
      const COLstring Text =
          VXMIdefinitionText(Name, [&] { return "the name of " + grammarText(Model); });
      // The two callables give the shared check the number of Date/Time grammars in a
      // configuration and the grammar at an index, so it can search this kind without knowing it.
      VXMrefuseNameTakenInConfig(
          Model, Text, "Date/Time grammar " + VXMquotedName(Model.name()), "Date/Time grammar",
          [](const VXMengineConfig& Owner) { return Owner.countOfDateTimeGrammar(); },
          [](const VXMengineConfig& Owner, unsigned i) { return Owner.dateTimeGrammar(i); },
          "VXMdateTimeGrammarDll");
      Model.setName(Text);
   });
}

VXMhandle _VXMdateTimeGrammarGetDescription(VXMhandle Grammar, const char** pDescription)
{
   return VXMIprotect(VXMIwrites(pDescription),
                      [&] { *pDescription = grammar(Grammar).description().c_str(); });
}

VXMhandle _VXMdateTimeGrammarSetDescription(VXMhandle Grammar, const char* Description)
{
   return VXMIprotect(
       [&]
       {
          VXMdateTimeGrammar& Model = grammar(Grammar);
          // The description is checked as a definition text before it is stored, but unlike the
          // name it may repeat that of another grammar.
          Model.setDescription(VXMIdefinitionText(
              Description, [&] { return "the description of " + grammarText(Model); }));
       });
}

VXMhandle _VXMdateTimeGrammarGetCountOfMaskItem(VXMhandle Grammar, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = grammar(Grammar).countOfMaskItem(); });
}

VXMhandle _VXMdateTimeGrammarGetMaskItem(VXMhandle Grammar, uint64_t ItemIndex, uint64_t* pCode)
{
   // Going through uint32_t makes the code widen with zeros: one with its top bit set would
   // otherwise, if kept as a signed value, fill the upper half of the 64 bits with ones.
   return VXMIprotect(VXMIwrites(pCode),
      [&] { *pCode = uint32_t(grammar(Grammar).maskItem(index32(ItemIndex))); });
}

VXMhandle _VXMdateTimeGrammarSetMaskItem(VXMhandle Grammar, uint64_t ItemIndex, uint32_t Code)
{
   return VXMIprotect([&] {
      VXMdateTimeGrammar& Target = grammar(Grammar);
      // A parse stops at an unknown item, and a definition file has no name for it. An index
      // past the items fails the model's bounds check as before.
      if (ItemIndex < Target.countOfMaskItem() && !ANTfindDateTimeMaskItemName(Code))
         throw COLerror("Unknown date time mask item code " + COLstring::fromNumber(Code) +
                            " for item " + COLstring::fromNumber(unsigned(ItemIndex)) +
                            " of Date/Time grammar " + VXMquotedName(Target.name()) + ".",
                        __LINE__, "VXMdateTimeGrammarDll", 0x80000100);
      Target.setMaskItem(index32(ItemIndex), Code);
   });
}

// Makes room for an item without taking its code; _VXMdateTimeGrammarSetMaskItem gives it one.
VXMhandle _VXMdateTimeGrammarAddMaskItemAt(VXMhandle Grammar, int32_t ItemIndex)
{
   return VXMIprotect([&] {
      VXMdateTimeGrammar& Target = grammar(Grammar);
      // The count itself is a good index here, since it adds after the last item: with 3 items, 0
      // to 3 are accepted, and 4 and -1 are refused. The sign is tested before the cast, which
      // would turn -1 into 4294967295.
      COL_PRE_AT("VXMdateTimeGrammarDll",
                 ItemIndex >= 0 && unsigned(ItemIndex) <= Target.countOfMaskItem());
      Target.addMaskItemAt(unsigned(ItemIndex));
   });
}

VXMhandle _VXMdateTimeGrammarRemoveMaskItem(VXMhandle Grammar, uint64_t ItemIndex)
{
   return VXMIprotect([&] { grammar(Grammar).removeMaskItem(index32(ItemIndex)); });
}

VXMhandle _VXMdateTimeGrammarMoveMaskItem(VXMhandle Grammar, uint64_t FromIndex, uint64_t ToIndex)
{
   // Both indexes are clamped on their own. Cut to 32 bits instead, a FromIndex of 4294967296
   // would move item 0.
   return VXMIprotect(
      [&] { grammar(Grammar).moveMaskItem(index32(FromIndex), index32(ToIndex)); });
}

VXMhandle _VXMdateTimeGrammarGetAllFieldsRequired(VXMhandle Grammar, uint64_t* pRequired)
{
   return VXMIprotect(VXMIwrites(pRequired),
                      [&] { *pRequired = grammar(Grammar).allFieldsRequired() ? 1 : 0; });
}

VXMhandle _VXMdateTimeGrammarSetAllFieldsRequired(VXMhandle Grammar, uint64_t Required)
{
   // Only 1 turns the setting on: 0, 2 and other values turn it off. The getter answers 1 or 0, so
   // a value read from it can be written back unchanged.
   return VXMIprotect([&] { grammar(Grammar).setAllFieldsRequired(Required == 1); });
}

VXMhandle _VXMoleDateToTimeT(double OleDate, int32_t* pTime)
{
   return VXMIprotect(VXMIwrites(pTime), [&] {
      // The time is held in 64 bits until the range test is done. Narrowed first, 2147483648, one
      // second past the largest 32-bit time, would wrap to -2147483648 and pass as a date in 1901.
      const int64_t Time = int64_t(COLdateTime(OleDate).asTimeT());
      // The out-parameter has 32 bits: a time past them would be handed back as another one.
      if (Time < INT32_MIN || Time > INT32_MAX)
         throw COLerror("The OLE date " + COLshortDoubleText(OleDate) + " is the time " +
                            COLstring::fromNumber((long long)Time) +
                            ", which a 32-bit time does not hold (from -2147483648 to "
                            "2147483647 seconds after 1970); _VXMdateTimeGetTimeT gives the "
                            "time in 64 bits.",
                        __LINE__, "VXMdateTimeDll", 0x80000100);
      *pTime = int32_t(Time);
   });
}

VXMhandle _VXMtimeTToOleDate(int32_t Time, double* pOleDate)
{
   // This direction needs no range test on the time, as each 32-bit value fits in 64 bits. The
   // sign is kept, so times before 1970 stay negative.
   return VXMIprotect(VXMIwrites(pOleDate),
                      [&] { *pOleDate = COLdateTime(time_t(int64_t(Time))).asOleDate(); });
}

} // extern "C"
