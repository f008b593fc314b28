// The string-literal writers that the dialects share. Each gathers its output in a small
// buffer and hands it to the sink in few writes.
#include "DBdatabase.h"

#include "COLostream.h"
#include "COLsink.h"
#include "DButf.h"

#include <cstring>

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
} // namespace

bool DBisPlainSqlText(const COLstring& Text)
{
   for (int32_t i = 0; i < Text.size(); ++i)
   {
      const unsigned char Byte = static_cast<unsigned char>(Text[i]);
      if (Byte == 0 || Byte > 0x7F || Byte == '\\')
         return false;
   }
   return true;
}

void DBwriteMySqlString(COLostream& Stream, const COLstring& Text,
                        const std::function<COLstring()>& Charset)
{
   // A doubled quote reads as one quote in every mode.
   if (DBisPlainSqlText(Text))
   {
      writeQuoted(Stream, Text, false);
      return;
   }
   // Hex digits leave nothing to the session's backslash mode, and no byte of them can join a
   // byte before it into one character in GBK, Big5, SJIS and the like. The introducer of the
   // set the session reads its statements in makes them the same characters a quoted literal
   // would be (no other set will do: SJIS and CP932 convert an ASCII backslash to another
   // character).
   const COLstring Name = Charset();
   if (!isCharsetName(Name))
      throw COLerror("A text with a backslash, a zero byte or a byte above 0x7F cannot be "
                     "written into a MySQL string literal while the session's character set "
                     "(character_set_client) cannot be read.",
                     __LINE__, "DBdatabase", 0x80000100);
   Stream << '_' << Name << " X'";
   DBwriteHex(*Stream.sink(), reinterpret_cast<const unsigned char*>(Text.c_str()),
              static_cast<unsigned>(Text.size()));
   Stream << '\'';
}

const char* const DBmySqlCharsetQuery = "SELECT @@SESSION.character_set_client";

void DBwritePostgreSqlText(COLostream& Stream, const COLstring& Text,
                           const std::function<COLstring()>& Encoding)
{
   DBrefusePostgreSqlZeroByte(Text);
   if (DBisAscii(Text))
   {
      DBwritePostgreSqlString(Stream, Text);
      return;
   }
   // The server turns the statement into its own encoding before it reads the literal: under
   // SJIS, GBK or Big5 a byte above 0x7F can take the backslash or quote after it into one
   // character. Hex digits are ASCII in every encoding, and convert_from reads them as the
   // characters the session's encoding makes of them, as a quoted literal would.
   const COLstring Name = Encoding();
   if (!isCharsetName(Name))
      throw COLerror("A text with a byte above 0x7F cannot be written into a PostgreSQL literal "
                     "while the session's client_encoding cannot be read.",
                     __LINE__, "DBdatabase", 0x80000100);
   Stream << "convert_from(decode('";
   DBwriteHex(*Stream.sink(), reinterpret_cast<const unsigned char*>(Text.c_str()),
              static_cast<unsigned>(Text.size()));
   Stream << "','hex'), '" << Name << "')";
}
