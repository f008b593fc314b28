// The string-literal writers that the dialects share. Each gathers its output in a small
// buffer and hands it to the sink in few writes.
#include "DBdatabase.h"

#include "COLostream.h"
#include "COLsink.h"
#include "DButf.h"

namespace
{
class LiteralBuffer
{
public:
   explicit LiteralBuffer(COLostream& Stream) : Sink(*Stream.sink()), Used(0) {}
   ~LiteralBuffer() { flush(); }
   void put(char Byte)
   {
      Buffer[Used++] = Byte;
      if (Used >= 252)
         flush();
   }
   void flush()
   {
      if (Used)
         Sink.write(Buffer, Used);
      Used = 0;
   }

private:
   COLsink& Sink;
   char Buffer[256];
   unsigned Used;
};

// Quote, Text with every quote doubled (and every backslash too when asked), quote.
void writeQuoted(COLostream& Stream, const COLstring& Text, bool DoubleBackslash)
{
   LiteralBuffer Out(Stream);
   Out.put('\'');
   for (int32_t i = 0; i < Text.size(); ++i)
   {
      const char Byte = Text[i];
      if (Byte == '\'' || (DoubleBackslash && Byte == '\\'))
         Out.put(Byte);
      Out.put(Byte);
   }
   Out.put('\'');
}
} // namespace

void DBwriteSqlString(COLostream& Stream, const COLstring& Text) { writeQuoted(Stream, Text, false); }

void DBwriteNationalSqlString(COLostream& Stream, const COLstring& Text)
{
   if (!DBisAscii(Text))
      Stream << 'N';
   writeQuoted(Stream, Text, false);
}

// A text without backslashes is a plain standard literal. One with backslashes becomes an
// escape string (E'...') with the backslashes doubled, which reads the same whether or not the
// server treats backslashes in plain literals as escapes.
void DBwritePostgreSqlString(COLostream& Stream, const COLstring& Text)
{
   const bool HasBackslash = Text.findChar('\\') >= 0;
   if (HasBackslash)
      Stream << 'E';
   writeQuoted(Stream, Text, HasBackslash);
}

void DBwriteMySqlString(COLostream& Stream, const COLstring& Text)
{
   LiteralBuffer Out(Stream);
   Out.put('\'');
   for (int32_t i = 0; i < Text.size(); ++i)
   {
      const char Byte = Text[i];
      if (Byte == '\\' || Byte == '\'')
      {
         Out.put('\\');
         Out.put(Byte);
      }
      else if (Byte == '\0')
      {
         Out.put('\\');
         Out.put('0');
      }
      else
         Out.put(Byte);
   }
   Out.put('\'');
}
