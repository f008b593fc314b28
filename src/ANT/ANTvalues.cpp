/*
 * Turns single values into the text of the XML definition file and back, and moves them through an
 * ARFreader or ARFwriter as properties. The integer readers share one path: ANTreadValue fetches
 * the text, Reader.success() tells a present property from an absent one, ANTtextToNumber checks
 * syntax and range, and a cast cuts the result to the field. Text that does not fit goes to
 * ANTrefuse, which words the message and ends in ANTthrow. Scripts take their own path, where the
 * engine's text mode counts. The reader's success and line belong to the latest read, so they are
 * asked before the next one.
 */
#include "ANTvalues.h"

#include "../ARFX/ARFXcharacters.h"
#include "../COL/COLerror.h"
#include "../LAN/LANsourceText.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../XML/XMLtextMode.h"

#include <cstring>

const char* ANTboolText(bool Value)
{
   return Value ? "True" : "False";
}

COLstring ANTintText(int Value)
{
   return COLstring::fromNumber(Value);
}

COLstring ANTunsignedText(unsigned Value)
{
   return COLstring::fromNumber(Value);
}

COLstring ANTshortText(unsigned short Value)
{
   return COLstring::fromNumber(static_cast<unsigned>(Value));
}

COLstring ANTindexText(uint32_t Value)
{
   // Only this one value is written signed: 0xFFFFFFFE still becomes "4294967294". ANTtextToInt
   // turns "-1" back into 0xFFFFFFFF.
   if (Value == 0xFFFFFFFF)
      return COLstring("-1");
   return COLstring::fromNumber(static_cast<unsigned>(Value));
}

void ANTthrow(const COLstring& Description, int Line, const char* File)
{
   throw COLerror(Description, Line, File, 0x80000100);
}

COLstring ANTcurrentConfigQuoted(const VXMengineInternal& Engine)
{
   return VXMquotedName(Engine.configName(Engine.currentConfig()));
}

COLstring ANTonLine(unsigned Line)
{
   if (Line == 0)
      return COLstring();
   return " on line " + COLstring::fromNumber(Line);
}

COLstring ANTwhere(const char* Element, unsigned Line)
{
   return Element + ANTonLine(Line);
}

COLstring ANTplaced(const COLstring& Where)
{
   return Where.size() == 0 ? COLstring(".") : " (" + Where + ").";
}

COLstring ANTplaced(const char* Element, unsigned Line)
{
   // Null is tested first because ANTwhere joins Element to the line text without a test of its
   // own.
   return Element == nullptr ? COLstring(".") : ANTplaced(ANTwhere(Element, Line));
}

namespace
{
bool isBlank(char Byte)
{
   return Byte == ' ' || (Byte >= '\t' && Byte <= '\r');
}

[[noreturn]] void refuseValue(const COLstring& Text, const char* PropertyName, unsigned Line,
                              const COLstring& Reason)
{
   ANTrefuse(PropertyName, Text, Line, COLstring(), Reason);
}
} // namespace

void ANTrefuse(const char* Element, const COLstring& Value, unsigned Line, const COLstring& Owner,
               const COLstring& Reason)
{
   COLstring Text = COLstring("illegal ") + Element + " " + VXMquotedName(Value) + ANTonLine(Line);
   if (Owner.size() != 0)
      Text += " (" + Owner + ")";
   ANTthrow(Text + ": " + Reason + ".", __LINE__, "ANTvalues");
}

// Works in 64 bits so that one scan serves signed and unsigned fields alike: INT32_MIN and
// UINT32_MAX both fit in the bounds.
int64_t ANTtextToNumber(const COLstring& Text, const char* PropertyName, int64_t Minimum,
                        int64_t Maximum, unsigned Line)
{
   // Decimal digits after an optional sign; blanks around them are allowed, as a file edited by
   // hand may hold them. A NUL byte ends the scan early, so the length is compared as well.
   const char* p = Text.c_str();
   while (isBlank(*p))
      ++p;
   bool Negative = false;
   // One sign at most is taken: in "+-5" the minus stands where a digit is due, so the text is
   // refused for having no digits.
   if (*p == '+' || *p == '-')
      Negative = *p++ == '-';
   const char* Digits = p;
   // Saturates far beyond any field, so no overflow can occur however long the digits run.
   int64_t Value = 0;
   // Once Value reaches 2^40 further digits are stepped over but not added. The scan thus still
   // reaches the end of the text, and the value left is above UINT32_MAX, so the range check of
   // the callers below refuses it.
   for (; *p >= '0' && *p <= '9'; ++p)
      if (Value < (int64_t(1) << 40))
         Value = Value * 10 + (*p - '0');
   const bool HasDigits = p != Digits;
   while (isBlank(*p))
      ++p;
   // " 12 " passes, as the scan ends where the text does; "12a" stops at the letter, and a text of
   // blanks alone has no digits.
   if (!HasDigits || p != Text.c_str() + Text.size())
   {
      // The bound UINT8_MAX marks a character field, as ANTtextToChar passes it. The text "A"
      // there gets the hint that its code is 65; the cast through unsigned char keeps a byte above
      // 127 from showing as negative.
      COLstring Reason = "a number is written as decimal digits, after a minus sign when negative";
      // A character setting holds the character's code, not the character.
      if (Text.size() == 1 && Maximum == UINT8_MAX)
         Reason +=
             ", and a character as its code (" +
             COLstring::fromNumber(static_cast<unsigned>(static_cast<unsigned char>(Text[0]))) +
             " for " + VXMquotedName(Text) + ")";
      refuseValue(Text, PropertyName, Line, Reason);
   }
   if (Negative)
      Value = -Value;
   if (Value < Minimum || Value > Maximum)
      refuseValue(Text, PropertyName, Line,
                  "the number is out of range (" +
                      COLstring::fromNumber(static_cast<long long>(Minimum)) + " to " +
                      COLstring::fromNumber(static_cast<long long>(Maximum)) + ")");
   return Value;
}

uint32_t ANTtextToInt(const COLstring& Text, const char* PropertyName, unsigned Line)
{
   // "-1" and "4294967295" both give 0xFFFFFFFF; "4294967296" is refused before the cast could cut
   // it to 0.
   return static_cast<uint32_t>(ANTtextToNumber(Text, PropertyName, INT32_MIN, UINT32_MAX, Line));
}

uint16_t ANTtextToShort(const COLstring& Text, const char* PropertyName, unsigned Line)
{
   return static_cast<uint16_t>(ANTtextToNumber(Text, PropertyName, INT16_MIN, UINT16_MAX, Line));
}

char ANTtextToChar(const COLstring& Text, const char* PropertyName, unsigned Line)
{
   // "200" and "-56" give the same byte, so a file may hold either the signed or the unsigned
   // form.
   return static_cast<char>(ANTtextToNumber(Text, PropertyName, INT8_MIN, UINT8_MAX, Line));
}

bool ANTtextToFlag(const COLstring& Text, const char* PropertyName, unsigned Line)
{
   // No blanks are trimmed here, unlike around a number.
   if (Text == "True")
      return true;
   if (Text != "False")
      refuseValue(Text, PropertyName, Line, "a flag is True or False");
   return false;
}

COLstring ANTreadValue(ARFreader& Reader, const ARFelement& Parent, const char* Name)
{
   ARFproperty Property(&Parent, Name);
   Reader.readProperty(Property);
   return Property.value;
}

COLstring ANTreadCode(ARFreader& Reader, const ARFelement& Parent, const char* Name)
{
   ARFproperty Property(&Parent, Name);
   // Set before the read, which takes the property as it is set up. The characters are then
   // brought into the form the current text mode holds.
   Property.utf8 = true;
   Reader.readProperty(Property);
   return LANsourceFromCharacters(Property.value, XMLutf8Text());
}

// An absent property reads as false or 0; one that is present holds a flag or a number.
bool ANTreadFlag(ARFreader& Reader, const ARFelement& Parent, const char* Name)
{
   const COLstring Text = ANTreadValue(Reader, Parent, Name);
   // The test of success comes first because an absent property yields "", which ANTtextToFlag
   // would refuse.
   return Reader.success() && ANTtextToFlag(Text, Name, Reader.line());
}

uint32_t ANTreadInt(ARFreader& Reader, const ARFelement& Parent, const char* Name)
{
   const COLstring Text = ANTreadValue(Reader, Parent, Name);
   // A property that holds 0 and one that is absent give the same result; a caller that must tell
   // them apart asks Reader.success() right after.
   return Reader.success() ? ANTtextToInt(Text, Name, Reader.line()) : 0;
}

uint16_t ANTreadShort(ARFreader& Reader, const ARFelement& Parent, const char* Name)
{
   const COLstring Text = ANTreadValue(Reader, Parent, Name);
   return Reader.success() ? ANTtextToShort(Text, Name, Reader.line()) : 0;
}

char ANTreadChar(ARFreader& Reader, const ARFelement& Parent, const char* Name)
{
   const COLstring Text = ANTreadValue(Reader, Parent, Name);
   return Reader.success() ? ANTtextToChar(Text, Name, Reader.line()) : 0;
}

void ANTwriteText(ARFwriter& Writer, const ARFelement& Parent, const char* Name,
                  const COLstring& Value)
{
   Writer.writeProperty(ARFproperty(&Parent, Name, Value));
}

namespace
{
// In 8-bit text a script that declares UTF-8 is UTF-8 bytes; in UTF-8 text every text is.
bool codeIsUtf8(const COLstring& Code)
{
   return LANsourceDeclaresUtf8(Code);
}
} // namespace

void ANTwriteCode(ARFwriter& Writer, const ARFelement& Parent, const char* Name,
                  const COLstring& Value)
{
   ARFproperty Property(&Parent, Name, LANsourceToSave(Value, XMLutf8Text()));
   // Asks Value as the engine holds it, not the text to save, from which LANsourceToSave takes the
   // line that loading put before it.
   Property.utf8 = codeIsUtf8(Value);
   Writer.writePropertyCdata(Property);
}

int32_t ANTfirstUnsavable(const COLstring& Value, bool Code)
{
   // Uses the same test of the script as ANTwriteCode, so that the check and the write agree on
   // which scripts are UTF-8. Outside UTF-8 text, a value that is not Code is checked as plain
   // 8-bit text.
   return ARFXfirstUnwritable(Value, XMLutf8Text() || (Code && codeIsUtf8(Value)));
}

// One carriage return anywhere is enough to choose escaped text. The search runs over the full
// size, so a zero byte does not hide a carriage return behind it.
void ANTwriteExpression(ARFwriter& Writer, const ARFelement& Parent, const char* Name,
                        const COLstring& Value)
{
   // An XML reader turns the CR LF of a CDATA section into LF; escaped text keeps it.
   if (std::memchr(Value.c_str(), '\r', static_cast<size_t>(Value.size())) != nullptr)
      ANTwriteText(Writer, Parent, Name, Value);
   else
      Writer.writePropertyCdata(ARFproperty(&Parent, Name, Value));
}

void ANTwriteFlag(ARFwriter& Writer, const ARFelement& Parent, const char* Name, bool Value)
{
   ANTwriteText(Writer, Parent, Name, ANTboolText(Value));
}

void ANTwriteIndex(ARFwriter& Writer, const ARFelement& Parent, const char* Name, uint32_t Value)
{
   ANTwriteText(Writer, Parent, Name, ANTindexText(Value));
}

void ANTwriteUnsigned(ARFwriter& Writer, const ARFelement& Parent, const char* Name, unsigned Value)
{
   ANTwriteText(Writer, Parent, Name, ANTunsignedText(Value));
}

void ANTwriteInt(ARFwriter& Writer, const ARFelement& Parent, const char* Name, int Value)
{
   ANTwriteText(Writer, Parent, Name, ANTintText(Value));
}

void ANTwriteNodeAddress(ARFwriter& Writer, const ARFelement& Parent,
                         const VXMmessageNodeAddress& Address)
{
   // Opened before the loop, so an address of depth 0 still gets its node_address element. Pair
   // closes at the end of each turn, before the next level opens.
   ARFwriteScope NodeAddress(Writer, ARFelement(&Parent, "node_address"));
   for (unsigned Level = 0; Level < Address.depth(); ++Level)
   {
      ARFwriteScope Pair(Writer, ARFelement(&NodeAddress.element(), "pair"));
      ANTwriteUnsigned(Writer, Pair.element(), "node_index", Address.nodeIndex(Level));
      ANTwriteUnsigned(Writer, Pair.element(), "repeat_index", Address.repeatIndex(Level));
   }
}

bool ANTreadNodeAddress(ARFreader& Reader, const ARFelement& Parent, VXMmessageNodeAddress& Address)
{
   ARFreadScope NodeAddress(Reader, ARFelement(&Parent, "node_address"));
   if (!NodeAddress.found())
      return false;
   ARFelement Pair(&NodeAddress.element(), "pair");
   while (Reader.beginElement(Pair))
   {
      const COLstring NodeIndex = ANTreadValue(Reader, Pair, "node_index");
      const bool HasNodeIndex = Reader.success();
      // Kept now because the read of repeat_index moves the reader's line; a refusal below must
      // name the line of the value at fault.
      const unsigned NodeIndexLine = Reader.line();
      const COLstring RepeatIndex = ANTreadValue(Reader, Pair, "repeat_index");
      const bool HasRepeatIndex = Reader.success();
      const unsigned RepeatIndexLine = Reader.line();
      // The writer writes both: a pair that lacks one is a level lost.
      if (!HasNodeIndex || !HasRepeatIndex)
         ANTthrow(COLstring("pair") + ANTonLine(NodeIndexLine) + " has no " +
                      (HasNodeIndex ? "repeat_index" : "node_index") +
                      ": a pair of a node_address holds node_index and repeat_index.",
                  __LINE__, "ANTvalues");
      // The current depth is the index of the next free level, so each pair goes below the last:
      // an Address that comes in with two levels gets the first pair at level 2. A caller that
      // wants only the file's levels passes an empty Address.
      Address.setNodeAndRepeatIndex(Address.depth(),
                                    ANTtextToInt(NodeIndex, "node_index", NodeIndexLine),
                                    ANTtextToInt(RepeatIndex, "repeat_index", RepeatIndexLine));
      // The pair is closed before beginElement looks for its next sibling.
      Reader.endElement(Pair);
   }
   return true;
}
