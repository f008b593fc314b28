/*
 * Gives the cells of a result table their behaviour by kind: string, double, integer, date-time
 * and invalid. A cell prints itself to a stream, and typed access either yields the value or
 * throws a COLerror that quotes the cell's text and the type asked for. Nothing is converted
 * between kinds; only a string cell with no real value answers for another type, with zero or a
 * date-time object. The date-time object lives in the base, is made on first need and is then
 * reused.
 */
#include "VXMtableItem.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"

#include <charconv>

namespace
{
const uint32_t ConversionErrorCode = 0x80000100;

// Being noreturn lets the getters below end in this call without a return value. An integer cell
// holding 5 asked for its string gives "Trying to access integer '5' as a string".
[[noreturn]] void conversionFailed(const char* Kind, const COLstring& Value, const char* Target)
{
   throw COLerror(COLstring("Trying to access ") + Kind + " '" + Value + "' " + Target,
                  ConversionErrorCode);
}

COLstring doubleText(double Value)
{
   COLstring Text;
   COLostream(Text) << Value;
   return Text;
}

COLstring integerText(int64_t Value)
{
   COLstring Text;
   VXMtableInternalIntegerItem::writeText(Value, Text);
   return Text;
}

COLstring dateTimeTextOf(const VXMdateTimeInternal& Value)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << Value;
   return Text;
}
} // namespace

// --- Base ----------------------------------------------------------------------

VXMtableItem::~VXMtableItem()
{
   try
   {
      DateTime = nullptr;
   }
   catch (const COLerror&)
   {
      // A failure while letting the date-time go must not escape a destructor.
   }
}

// Overwrites the object in place, so a pointer obtained earlier from ensureDateTime() still refers
// to this cell's object. A cell that has none yet stays without one.
void VXMtableItem::resetDateTime()
{
   if (DateTime)
      *DateTime = VXMdateTimeInternal();
}

// Callable from const members such as print(), although the first call creates the object; later
// calls return the same one, never null.
VXMdateTimeInternal* VXMtableItem::ensureDateTime() const
{
   if (!DateTime)
      DateTime = new VXMdateTimeInternal;
   return DateTime;
}

COLostream& operator<<(COLostream& Out, const VXMtableItem& Item)
{
   Item.print(Out);
   return Out;
}

// --- String --------------------------------------------------------------------

void VXMtableInternalStringItem::print(COLostream& Out) const
{
   Out << '"' << Text << '"';
}

// Size is tested first, so an empty text has no byte read. Exactly two quote characters are an
// explicit null; a lone quote or a quoted word is an ordinary value.
unsigned VXMtableInternalStringItem::stateOfText(const char* Text, size_t Size)
{
   if (Size == 0)
      return EmptyState;
   if (Size == 2 && Text[0] == '"' && Text[1] == '"')
      return ExplicitNullState;
   return ValueState;
}

unsigned VXMtableInternalStringItem::state() const
{
   return stateOfText(Text.c_str(), size_t(Text.size()));
}

// The text is never parsed: even "12" throws. Empty and explicit-null texts read as 0.0.
double VXMtableInternalStringItem::getDouble() const
{
   if (state() == ValueState)
      conversionFailed("string", Text, "as a double");
   return 0.0;
}

int64_t VXMtableInternalStringItem::getInteger() const
{
   if (state() == ValueState)
      conversionFailed("string", Text, "as an integer");
   return 0;
}

// Handing out the object leaves Text as it was, so state() still goes by the text.
VXMdateTimeInternal* VXMtableInternalStringItem::getDateTime()
{
   if (state() == ValueState)
      conversionFailed("string", Text, "as a datetime");
   return ensureDateTime();
}

// --- Double --------------------------------------------------------------------

void VXMtableInternalDoubleItem::print(COLostream& Out) const
{
   Out << Value;
}
COLstring VXMtableInternalDoubleItem::valueAsString() const
{
   return doubleText(Value);
}

// Returns a reference to a stored string, which a double cell lacks, so it throws; valueAsString()
// gives the text instead.
COLstring& VXMtableInternalDoubleItem::getString()
{
   conversionFailed("double", doubleText(Value), "as a string");
}

int64_t VXMtableInternalDoubleItem::getInteger() const
{
   conversionFailed("double", doubleText(Value), "as an integer");
}

VXMdateTimeInternal* VXMtableInternalDoubleItem::getDateTime()
{
   conversionFailed("double", doubleText(Value), "as a datetime");
}

// --- Integer -------------------------------------------------------------------

// Integers are written in full: the text of a cell must not lose the high bits of its value.
void VXMtableInternalIntegerItem::writeText(int64_t Value, COLstring& Text)
{
   // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
   // room.
   char Digits[24];
   const std::to_chars_result End = std::to_chars(Digits, Digits + sizeof Digits, Value);
   // to_chars writes no terminator, so the length comes from the end pointer: -42 gives 3.
   Text.assign(Digits, static_cast<int32_t>(End.ptr - Digits));
}

void VXMtableInternalIntegerItem::print(COLostream& Out) const
{
   Out << integerText(Value);
}
COLstring VXMtableInternalIntegerItem::valueAsString() const
{
   return integerText(Value);
}

COLstring& VXMtableInternalIntegerItem::getString()
{
   conversionFailed("integer", integerText(Value), "as a string");
}

double VXMtableInternalIntegerItem::getDouble() const
{
   conversionFailed("integer", integerText(Value), "as an double");
}

VXMdateTimeInternal* VXMtableInternalIntegerItem::getDateTime()
{
   conversionFailed("integer", integerText(Value), "as a datetime");
}

// --- Date-time -----------------------------------------------------------------

COLstring VXMtableInternalDateTimeItem::dateTimeText() const
{
   return dateTimeTextOf(*ensureDateTime());
}

void VXMtableInternalDateTimeItem::print(COLostream& Out) const
{
   Out << *ensureDateTime();
}
COLstring VXMtableInternalDateTimeItem::valueAsString() const
{
   return dateTimeText();
}

COLstring& VXMtableInternalDateTimeItem::getString()
{
   conversionFailed("datetime", dateTimeText(), "as an string");
}

double VXMtableInternalDateTimeItem::getDouble() const
{
   conversionFailed("datetime", dateTimeText(), "as an double");
}

int64_t VXMtableInternalDateTimeItem::getInteger() const
{
   conversionFailed("datetime", dateTimeText(), "as an integer");
}

// Assigns into the cell's own object, so pointers from an earlier getDateTime() see the new value
// and Value itself is not retained.
void VXMtableInternalDateTimeItem::setDateTime(const VXMdateTimeInternal& Value)
{
   *ensureDateTime() = Value;
}

// --- Invalid -------------------------------------------------------------------

void VXMtableInternalInvalidItem::print(COLostream& Out) const
{
   Out << "<invalid_value>";
}

// Unlike the base version, this creates the object if there is none, since the invalid status has
// to be stored in it.
void VXMtableInternalInvalidItem::resetDateTime()
{
   VXMdateTimeInternal* pDateTime = ensureDateTime();
   *pDateTime = VXMdateTimeInternal();
   // Must follow the assignment, which would otherwise replace the status with that of a default
   // date-time.
   pDateTime->setStatus(VXMdateTimeInternal::invalid);
}
