/*
 * Escapes bytes on their way to the next sink, driven by 256-entry tables built at compile time.
 * The data and attribute filters hand their table to one shared loop, where a null entry means
 * that the byte passes as it is. The name filter classifies each byte instead and keeps a flag
 * between writes, so a name may arrive in several pieces. Each write returns the full input size,
 * whatever was sent on. The two free functions run a filter over a whole string into a string
 * sink.
 */
#include "SFIxmlEncodeFilter.h"

#include "../COL/COLsinkString.h"
#include "../COL/COLstring.h"

#include <array>
#include <cstring>

namespace
{
using ReplacementTable = std::array<const char*, 256>;

constexpr ReplacementTable DataReplacements = []
{
   ReplacementTable Table{};
   Table['<'] = "&lt;";
   Table['>'] = "&gt;";
   Table['&'] = "&amp;";
   Table['\''] = "&apos;";
   Table['"'] = "&quot;";
   return Table;
}();

constexpr ReplacementTable AttributeReplacements = []
{
   ReplacementTable Table{};
   Table['<'] = "&lt;";
   Table['&'] = "&amp;";
   Table['\''] = "&apos;";
   Table['"'] = "&quot;";
   Table['\t'] = "&#x9;";
   Table['\n'] = "&#xA;";
   Table['\r'] = "&#xD;";
   return Table;
}();

// Writes runs of unchanged bytes in one piece and each replacement on its own.
void writeReplaced(COLsink& Next, const ReplacementTable& Table, const void* Data, unsigned Size)
{
   // Unsigned bytes keep the table index within 0 to 255; a plain char can be negative from 0x80
   // on.
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   unsigned RunStart = 0;
   for (unsigned i = 0; i < Size; ++i)
   {
      const char* Replacement = Table[Bytes[i]];
      if (Replacement == nullptr)
         continue;
      // For "a<b" this sends "a", then "&lt;" follows, and the code after the loop sends "b". Two
      // special bytes in a row have no run between them, so no empty write is made.
      if (i > RunStart)
         Next.write(Bytes + RunStart, i - RunStart);
      Next.write(Replacement, static_cast<unsigned>(strlen(Replacement)));
      RunStart = i + 1;
   }
   if (Size > RunStart)
      Next.write(Bytes + RunStart, Size - RunStart);
}

// 1: may start a name; 2: name character after the start only.
constexpr std::array<unsigned char, 256> NameCharClass = []
{
   std::array<unsigned char, 256> Table{};
   for (int c = 'A'; c <= 'Z'; ++c)
      Table[c] = 1;
   for (int c = 'a'; c <= 'z'; ++c)
      Table[c] = 1;
   Table[':'] = Table['_'] = 1;
   for (int c = '0'; c <= '9'; ++c)
      Table[c] = 2;
   Table['-'] = Table['.'] = 2;
   return Table;
}();
} // namespace

SFIxmlDataEncodeFilter::~SFIxmlDataEncodeFilter() = default;

unsigned SFIxmlDataEncodeFilter::write(const void* Data, unsigned Size)
{
   writeReplaced(*next(), DataReplacements, Data, Size);
   return Size;
}

SFIxmlAttributeDataEncodeFilter::~SFIxmlAttributeDataEncodeFilter() = default;

unsigned SFIxmlAttributeDataEncodeFilter::write(const void* Data, unsigned Size)
{
   writeReplaced(*next(), AttributeReplacements, Data, Size);
   return Size;
}

SFIxmlTagEncodeFilter::~SFIxmlTagEncodeFilter() = default;

unsigned SFIxmlTagEncodeFilter::write(const void* Data, unsigned Size)
{
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   for (unsigned i = 0; i < Size; ++i)
   {
      const unsigned char Class = NameCharClass[Bytes[i]];
      if (Class == 0)
         continue;
      // "1a-b" becomes "_a-b": only the first kept byte is replaced. Dropped bytes leave AtStart
      // set, so " 1" gives "_".
      if (AtStart && Class == 2)
         next()->write("_", 1);
      else
         next()->write(Bytes + i, 1);
      AtStart = false;
   }
   return Size;
}

void SFIxmlDataEncode(const COLstring& Input, COLstring& Output)
{
   COLsinkString Sink(Output);
   SFIxmlDataEncodeFilter Filter(&Sink);
   Filter.write(Input.c_str(), static_cast<unsigned>(Input.size()));
}

void SFIxmlAttributeDataEncode(const COLstring& Input, COLstring& Output)
{
   COLsinkString Sink(Output);
   SFIxmlAttributeDataEncodeFilter Filter(&Sink);
   Filter.write(Input.c_str(), static_cast<unsigned>(Input.size()));
}
