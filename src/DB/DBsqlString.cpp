// The string-literal writers that the dialects share. Each gathers its output in a small
// buffer and hands it to the sink in few writes.
#include "DBdatabase.h"

#include "COLostream.h"
#include "COLsink.h"
#include "COLsplit.h"
#include "DButf.h"

#include <strings.h>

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

void DBwriteMySqlString(COLostream& Stream, const COLstring& Text, DBmySqlLiteralMode Mode)
{
   // A doubled quote reads as one quote in every mode; a backslash escape does not.
   if (Mode != eMySqlBackslashEscapes && Text.findChar('\0') >= 0)
      throw COLerror("A zero byte cannot be written into a MySQL string literal while the "
                     "session's sql_mode has NO_BACKSLASH_ESCAPES or could not be read.",
                     __LINE__, "DBdatabase", 0x80000100);
   LiteralBuffer Out(Stream);
   Out.put('\'');
   for (int32_t i = 0; i < Text.size(); ++i)
   {
      const char Byte = Text[i];
      if (Byte == '\'' || (Byte == '\\' && Mode != eMySqlNoBackslashEscapes))
         Out.put(Byte);
      if (Byte == '\0')
      {
         Out.put('\\');
         Out.put('0');
      }
      else
         Out.put(Byte);
   }
   Out.put('\'');
}

DBmySqlLiteralMode DBmySqlLiteralModeOf(const COLstring& SqlMode)
{
   COLvector<COLstring> Names;
   COLsplit(Names, SqlMode, ",");
   for (const COLstring& Name : Names)
      if (Name.trimmed().toUpperCopy() == "NO_BACKSLASH_ESCAPES")
         return eMySqlNoBackslashEscapes;
   return eMySqlBackslashEscapes;
}

bool DBmentionsSqlMode(const COLstring& Sql)
{
   static const char Name[] = "sql_mode";
   const size_t Length = sizeof Name - 1;
   for (int32_t i = 0; i + static_cast<int32_t>(Length) <= Sql.size(); ++i)
      if (strncasecmp(Sql.c_str() + i, Name, Length) == 0)
         return true;
   return false;
}
