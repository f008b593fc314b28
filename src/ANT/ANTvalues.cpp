#include "ANTvalues.h"

#include "../COL/COLerror.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageNodeAddress.h"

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
   if (Value == 0xFFFFFFFF)
      return COLstring("-1");
   return COLstring::fromNumber(static_cast<unsigned>(Value));
}

bool ANTtextIsTrue(const COLstring& Text)
{
   return Text == "True";
}

void ANTthrow(const COLstring& Description, int Line, const char* File)
{
   throw COLerror(Description, Line, File, 0x80000100);
}

COLstring ANTcurrentConfigQuoted(const VXMengineInternal& Engine)
{
   return VXMquotedName(Engine.configName(Engine.currentConfig()));
}

int64_t ANTtextToNumber(const COLstring& Text, const char* PropertyName, int64_t Minimum,
                        int64_t Maximum)
{
   // Read as atoi reads it, as files written before have it: leading blanks and a sign, then
   // the digits up to the first other byte; no digits give 0.
   const char* p = Text.c_str();
   while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
      ++p;
   bool Negative = false;
   if (*p == '+' || *p == '-')
      Negative = *p++ == '-';
   // Saturates far beyond any field, so no overflow can occur however long the digits run.
   int64_t Value = 0;
   for (; *p >= '0' && *p <= '9'; ++p)
      if (Value < (int64_t(1) << 40))
         Value = Value * 10 + (*p - '0');
   if (Negative)
      Value = -Value;
   if (Value < Minimum || Value > Maximum)
      ANTthrow(COLstring("number `") + Text + "' of property `" + PropertyName +
                   "' is out of range.",
               __LINE__, "ANTvalues");
   return Value;
}

uint32_t ANTtextToInt(const COLstring& Text, const char* PropertyName)
{
   return static_cast<uint32_t>(ANTtextToNumber(Text, PropertyName, INT32_MIN, UINT32_MAX));
}

uint16_t ANTtextToShort(const COLstring& Text, const char* PropertyName)
{
   return static_cast<uint16_t>(ANTtextToNumber(Text, PropertyName, INT16_MIN, UINT16_MAX));
}

char ANTtextToChar(const COLstring& Text, const char* PropertyName)
{
   return static_cast<char>(ANTtextToNumber(Text, PropertyName, INT8_MIN, UINT8_MAX));
}

COLstring ANTreadValue(ARFreader& Reader, const ARFelement& Parent, const char* Name)
{
   ARFproperty Property(&Parent, Name);
   Reader.readProperty(Property);
   return Property.value;
}

bool ANTreadFlag(ARFreader& Reader, const ARFelement& Parent, const char* Name)
{
   return ANTtextIsTrue(ANTreadValue(Reader, Parent, Name));
}

uint32_t ANTreadInt(ARFreader& Reader, const ARFelement& Parent, const char* Name)
{
   const COLstring Text = ANTreadValue(Reader, Parent, Name);
   // An absent property reads as 0; one that is present holds a number.
   return Reader.success() ? ANTtextToInt(Text, Name) : 0;
}

uint16_t ANTreadShort(ARFreader& Reader, const ARFelement& Parent, const char* Name)
{
   const COLstring Text = ANTreadValue(Reader, Parent, Name);
   // An absent property reads as 0; one that is present holds a number.
   return Reader.success() ? ANTtextToShort(Text, Name) : 0;
}

char ANTreadChar(ARFreader& Reader, const ARFelement& Parent, const char* Name)
{
   const COLstring Text = ANTreadValue(Reader, Parent, Name);
   // An absent property reads as 0; one that is present holds a number.
   return Reader.success() ? ANTtextToChar(Text, Name) : 0;
}

void ANTwriteText(ARFwriter& Writer, const ARFelement& Parent, const char* Name,
                  const COLstring& Value)
{
   Writer.writeProperty(ARFproperty(&Parent, Name, Value));
}

void ANTwriteCode(ARFwriter& Writer, const ARFelement& Parent, const char* Name,
                  const COLstring& Value)
{
   Writer.writePropertyCdata(ARFproperty(&Parent, Name, Value));
}

void ANTwriteExpression(ARFwriter& Writer, const ARFelement& Parent, const char* Name,
                        const COLstring& Value)
{
   // An XML reader turns the CR LF of a CDATA section into LF; escaped text keeps it.
   if (std::memchr(Value.c_str(), '\r', static_cast<size_t>(Value.size())) != nullptr)
      ANTwriteText(Writer, Parent, Name, Value);
   else
      ANTwriteCode(Writer, Parent, Name, Value);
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
      const COLstring RepeatIndex = ANTreadValue(Reader, Pair, "repeat_index");
      if (HasNodeIndex && Reader.success())
         Address.setNodeAndRepeatIndex(Address.depth(), ANTtextToInt(NodeIndex, "node_index"),
                                       ANTtextToInt(RepeatIndex, "repeat_index"));
      Reader.endElement(Pair);
   }
   return true;
}
