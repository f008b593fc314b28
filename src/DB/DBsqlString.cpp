// The string-literal writers that the dialects share. Each gathers its output in a small
// buffer and hands it to the sink in few writes.
#include "DBdatabase.h"

#include "COLostream.h"
#include "COLsink.h"
#include "COLsplit.h"
#include "DButf.h"

#include <cstring>
#include <initializer_list>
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
void DBrefusePostgreSqlZeroByte(const COLstring& Text)
{
   if (Text.findChar('\0') >= 0)
      throw COLerror("A zero byte cannot be written into a PostgreSQL text, which cannot hold "
                     "it; such data belongs in a binary (bytea) value.",
                     __LINE__, "DBdatabase", 0x80000100);
}

void DBwritePostgreSqlString(COLostream& Stream, const COLstring& Text)
{
   DBrefusePostgreSqlZeroByte(Text);
   const bool HasBackslash = Text.findChar('\\') >= 0;
   if (HasBackslash)
      Stream << 'E';
   writeQuoted(Stream, Text, HasBackslash);
}

namespace
{
// A character set name as the server gives it: letters, digits and underscores only.
bool isCharsetName(const COLstring& Name)
{
   if (Name.size() == 0)
      return false;
   for (int32_t i = 0; i < Name.size(); ++i)
   {
      const char Byte = Name[i];
      if (!((Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z') ||
            (Byte >= '0' && Byte <= '9') || Byte == '_'))
         return false;
   }
   return true;
}

bool mentionsAny(const COLstring& Sql, std::initializer_list<const char*> Words)
{
   for (const char* Word : Words)
   {
      const size_t Length = strlen(Word);
      for (int32_t i = 0; i + static_cast<int32_t>(Length) <= Sql.size(); ++i)
         if (strncasecmp(Sql.c_str() + i, Word, Length) == 0)
            return true;
   }
   return false;
}
} // namespace

void DBwriteMySqlString(COLostream& Stream, const COLstring& Text,
                        const DBmySqlLiteralRules& Rules)
{
   // A doubled quote reads as one quote in every mode; a backslash escape does not.
   if (Rules.Mode != eMySqlBackslashEscapes && Text.findChar('\0') >= 0)
      throw COLerror("A zero byte cannot be written into a MySQL string literal while the "
                     "session's sql_mode has NO_BACKSLASH_ESCAPES or could not be read.",
                     __LINE__, "DBdatabase", 0x80000100);
   if (!DBisAscii(Text))
   {
      // In GBK, Big5, SJIS and the like a byte above 0x7F joins the next byte into one
      // character, so a backslash or quote after it would not be read as written. Such a text
      // goes as hex digits under the session's character set, which reads as the same
      // characters as a quoted literal and holds no byte the server could join.
      if (!isCharsetName(Rules.Charset))
         throw COLerror("A text outside ASCII cannot be written into a MySQL string literal "
                        "while the session's character set could not be read.",
                        __LINE__, "DBdatabase", 0x80000100);
      Stream << '_' << Rules.Charset << " X'";
      DBwriteHex(*Stream.sink(), reinterpret_cast<const unsigned char*>(Text.c_str()),
                 static_cast<unsigned>(Text.size()));
      Stream << '\'';
      return;
   }
   LiteralBuffer Out(Stream);
   Out.put('\'');
   for (int32_t i = 0; i < Text.size(); ++i)
   {
      const char Byte = Text[i];
      if (Byte == '\'' || (Byte == '\\' && Rules.Mode != eMySqlNoBackslashEscapes))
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

const char* const DBmySqlLiteralRulesQuery =
   "SELECT @@SESSION.sql_mode, @@SESSION.character_set_client";

DBmySqlLiteralRules DBmySqlLiteralRulesOf(const COLstring& SqlMode, const COLstring& Charset)
{
   DBmySqlLiteralRules Rules;
   Rules.Mode = DBmySqlLiteralModeOf(SqlMode);
   Rules.Charset = Charset;
   return Rules;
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

bool DBmayChangeMySqlLiterals(const COLstring& Sql)
{
   // sql_mode; SET NAMES, SET CHARACTER SET, SET CHARSET and the character_set_ variables.
   return mentionsAny(Sql, {"sql_mode", "names", "character", "charset"});
}
