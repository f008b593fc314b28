/*
 * Turns raw bytes into XML text on their way to the next sink. Each filter's write runs the shared
 * pump loop over a 256-entry table: null entries go through in runs, the others call one of the
 * small handler functions here. Element data filters share one table and differ in a virtual call
 * for bytes outside printable ASCII; attribute filters share another and carry a space flag from
 * byte to byte. Tag filters own their table, because the delimiter changes it. The next sink must
 * be set before the first write.
 */
#include "XMLiosFilter.h"

#include "../COL/COLerror.h"
#include "../FMT/FMThex.h"

namespace
{
using Handler = XMLiosFilter::Handler;

// N counts the literal's terminating NUL, so N - 1 bytes go out: 5 for "&amp;".
template <unsigned N> void writeText(XMLiosFilter& Filter, const char (&Text)[N])
{
   Filter.m_pSink->write(Text, N - 1);
}

void writeAmp(XMLiosFilter& Filter, unsigned char)
{
   writeText(Filter, "&amp;");
}
void writeLt(XMLiosFilter& Filter, unsigned char)
{
   writeText(Filter, "&lt;");
}
void writeGt(XMLiosFilter& Filter, unsigned char)
{
   writeText(Filter, "&gt;");
}
void writeQuot(XMLiosFilter& Filter, unsigned char)
{
   writeText(Filter, "&quot;");
}
void writeApos(XMLiosFilter& Filter, unsigned char)
{
   writeText(Filter, "&apos;");
}
void writeNothing(XMLiosFilter&, unsigned char) {}
void writeUnderscore(XMLiosFilter& Filter, unsigned char)
{
   Filter.m_pSink->write("_", 1);
}

// XML 1.0 allows no control character but tab, line feed and carriage return, not even as
// a character reference.
bool isForbiddenControl(unsigned char Byte)
{
   return Byte < 0x20 && Byte != '\t' && Byte != '\n' && Byte != '\r';
}

// "&#xNN;", or "&#xE0NN;" (U+E000 + byte) for the control bytes XML 1.0 cannot hold.
void writeReference(COLsink& Output, unsigned char Byte)
{
   if (isForbiddenControl(Byte))
      Output.write("&#xE0", 5);
   else
      Output.write("&#x", 3);
   FMTwriteHexByte(Output, Byte);
   Output.write(";", 1);
}

// One table serves the whole data filter family because the choice is made here, by virtual call:
// 0xE9 becomes "&#xE9;" in XMLiosDataFilter but stays a raw byte in the null and byte filters. The
// cast holds because this handler is only in the table those filters return.
void escapeData(XMLiosFilter& Filter, unsigned char Byte)
{
   static_cast<XMLiosDataFilter&>(Filter).escapeCharacter(Byte, *Filter.m_pSink);
}

// Leaves the space flag as it was, unlike attributeControl: in space, tab, space the second space
// is still written as "&#x20;".
void attributeReference(XMLiosFilter& Filter, unsigned char Byte)
{
   writeReference(*Filter.m_pSink, Byte);
}

// Two spaces between a and b come out as "a &#x20;b": the first sets the flag, the second finds it
// set. The flag outlives a write call, so spaces split over two calls are treated alike.
void attributeSpace(XMLiosFilter& Filter, unsigned char)
{
   XMLiosAttributeDataFilter& Attribute = static_cast<XMLiosAttributeDataFilter&>(Filter);
   if (Attribute.m_SpaceFlag)
   {
      writeText(Filter, "&#x20;");
      return;
   }
   Filter.m_pSink->write(" ", 1);
   Attribute.m_SpaceFlag = true;
}

// A control byte that an attribute value cannot hold: written as a reference, and like an
// unchanged byte it clears the space flag.
void attributeControl(XMLiosFilter& Filter, unsigned char Byte)
{
   writeReference(*Filter.m_pSink, Byte);
   static_cast<XMLiosAttributeDataFilter&>(Filter).m_SpaceFlag = false;
}

struct DataTable
{
   Handler Entries[256];
   DataTable()
   {
      for (unsigned Byte = 0; Byte < 256; ++Byte)
         Entries[Byte] = Byte >= 0x20 && Byte <= 0x7E ? nullptr : &escapeData;
      // These five lie inside 0x20 to 0x7E, so they must be set after the loop, which makes them
      // null.
      Entries['&'] = &writeAmp;
      Entries['<'] = &writeLt;
      Entries['>'] = &writeGt;
      Entries['"'] = &writeQuot;
      Entries['\''] = &writeApos;
   }
};

struct AttributeTable
{
   Handler Entries[256];
   AttributeTable()
   {
      for (unsigned Byte = 0; Byte < 256; ++Byte)
      {
         // An XML parser normalizes a literal tab, line feed or carriage return in an attribute
         // value to a space; a reference keeps the character.
         if (Byte >= 0x80 || Byte == '\t' || Byte == '\n' || Byte == '\r')
            Entries[Byte] = &attributeReference;
         else if (isForbiddenControl(static_cast<unsigned char>(Byte)))
            Entries[Byte] = &attributeControl;
         else
            Entries[Byte] = nullptr;
      }
      Entries['&'] = &writeAmp;
      Entries['<'] = &writeLt;
      Entries['"'] = &writeQuot;
      Entries['\''] = &writeApos;
      // Having a handler keeps spaces out of unchanged runs, so clearing the flag after a run
      // cannot hide a space.
      Entries[' '] = &attributeSpace;
   }
};

const DataTable& dataTable()
{
   static const DataTable Table;
   return Table;
}

const AttributeTable& attributeTable()
{
   static const AttributeTable Table;
   return Table;
}
} // namespace

unsigned XMLiosFilter::write(const void* Data, unsigned Length)
{
   COL_PRE(m_pSink != 0);
   pump(Data, Length, [] {});
   // Counts the input bytes taken, not the output: "&" returns 1 though five bytes are written.
   return Length;
}

XMLiosDataFilter::XMLiosDataFilter(COLsink* pSink) : XMLiosFilter(pSink)
{
   dataTable();
}

unsigned XMLiosDataFilter::write(const void* Data, unsigned Length)
{
   COL_PRE_AT("XMLiosDataFilter", m_pSink != 0);
   pump(Data, Length, [] {});
   return Length;
}

void XMLiosDataFilter::escapeCharacter(unsigned char Character, COLsink& Output)
{
   writeReference(Output, Character);
}

XMLiosFilter::Handler const* XMLiosDataFilter::table() const
{
   return dataTable().Entries;
}

void XMLiosNullDataFilter::escapeCharacter(unsigned char Character, COLsink& Output)
{
   COL_PRE_AT("XMLiosNullDataFilter", m_pSink == &Output);
   Output.write(&Character, 1);
}

void XMLiosByteDataFilter::escapeCharacter(unsigned char Character, COLsink& Output)
{
   // Bytes ahead of the NUL in the same write have already reached the sink when this throws.
   if (Character == 0)
      throw COLerror("A NUL byte cannot be written as XML text", __LINE__, "XMLiosByteDataFilter",
                     0x80000500);
   if (Character == '\t' || Character == '\n' || Character >= 0x7F)
      Output.write(&Character, 1);
   else
      writeReference(Output, Character);
}

XMLiosAttributeDataFilter::XMLiosAttributeDataFilter(COLsink* pSink)
    : XMLiosFilter(pSink), m_SpaceFlag(false)
{
   attributeTable();
}

unsigned XMLiosAttributeDataFilter::write(const void* Data, unsigned Length)
{
   COL_PRE_AT("XMLiosAttributeDataFilter", m_pSink != 0);
   pump(Data, Length, [this] { m_SpaceFlag = false; });
   return Length;
}

XMLiosFilter::Handler const* XMLiosAttributeDataFilter::table() const
{
   return attributeTable().Entries;
}

XMLiosTagFilter::XMLiosTagFilter(char Delimiter, COLsink* pSink)
    : XMLiosFilter(pSink), m_Delimiter(Delimiter)
{
   for (unsigned Byte = 0; Byte < 256; ++Byte)
   {
      const bool NameCharacter = (Byte >= 'A' && Byte <= 'Z') || (Byte >= 'a' && Byte <= 'z') ||
                                 (Byte >= '0' && Byte <= '9') || Byte == '.' || Byte == '_';
      m_Table[Byte] = NameCharacter ? nullptr : &writeNothing;
   }
   m_Table[':'] = &writeUnderscore;
   m_Table[';'] = &writeUnderscore;
   // Set last so that the delimiter is dropped even if it is a name character, ':' or ';'.
   m_Table[static_cast<unsigned char>(Delimiter)] = &writeNothing;
}

unsigned XMLiosTagFilter::write(const void* Data, unsigned Length)
{
   COL_PRE_AT("XMLiosTagFilter", m_pSink != 0);
   pump(Data, Length, [] {});
   return Length;
}

void XMLiosTagFilter::setDelimiter(char Delimiter)
{
   // Clearing the old entry before setting the new one keeps the delimiter dropped when both are
   // the same.
   m_Table[static_cast<unsigned char>(m_Delimiter)] = nullptr;
   m_Table[static_cast<unsigned char>(Delimiter)] = &writeNothing;
   m_Delimiter = Delimiter;
}

XMLiosTagFilterNoDelimiter::XMLiosTagFilterNoDelimiter() : XMLiosTagFilter('.')
{
   // The base constructor has just marked '.' as dropped; this lets it through again.
   m_Table[static_cast<unsigned char>('.')] = nullptr;
}

void XMLiosTagFilterNoDelimiter::setDelimiter(char) {}
