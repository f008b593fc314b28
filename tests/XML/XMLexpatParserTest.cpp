#include "../../src/XML/XMLexpatParser.h"
#include "../../src/XML/XMLtextMode.h"
#include "../../src/COL/COLerror.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Records every handler call as one text; consecutive character data is joined, since one
// run of text may arrive in several calls.
class RecordingParser : public XMLexpatParser
{
public:
   void startElement(const char* Name, const char** Attributes) override
   {
      std::string Event = std::string("start ") + Name;
      for (int i = 0; Attributes[i]; i += 2)
         Event += std::string(" ") + Attributes[i] + "=" + Attributes[i + 1];
      Events.push_back(Event);
      if (ThrowOnStart)
         throw COLerror("handler failed", 0x1234);
      if (ThrowForeignOnStart)
         throw std::runtime_error("foreign failure");
   }
   void endElement(const char* Name) override { Events.push_back(std::string("end ") + Name); }
   void characterData(const char* Data, int Length) override
   {
      if (!Events.empty() && Events.back().rfind("text ", 0) == 0)
         Events.back().append(Data, Length);
      else
         Events.push_back("text " + std::string(Data, Length));
   }
   void comment(const char* Text) override { Events.push_back(std::string("comment ") + Text); }
   void startCdataSection() override { Events.push_back("cdata"); }
   void endCdataSection() override { Events.push_back("/cdata"); }

   std::vector<std::string> Events;
   bool ThrowOnStart = false;
   bool ThrowForeignOnStart = false;
};

const char Document[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!-- a comment -->\n"
                        "<MSG id=\"1\" note='a &amp; b'>\n"
                        "  <PID.3>caf\xC3\xA9 &lt;&#65;&#x42;&gt; \xE2\x82\xAC</PID.3>\n"
                        "  <![CDATA[<raw> & text]]>\n"
                        "  <empty/>\n"
                        "</MSG>";

std::string errorText(const std::function<void()>& Action)
{
   try
   {
      Action();
   }
   catch (const COLerror& Error)
   {
      return Error.description().c_str();
   }
   return "no error";
}
} // namespace

TEST(XMLexpatParser, DeliversEveryEventInOrder)
{
   RecordingParser Parser;
   Parser.parse(COLstring(Document));
   const std::vector<std::string> Expected = {
       "comment  a comment ",
       "start MSG id=1 note=a & b",
       "text \n  ",
       "start PID.3",
       "text caf\xC3\xA9 <AB> \xE2\x82\xAC",
       "end PID.3",
       "text \n  ",
       "cdata",
       "text <raw> & text",
       "/cdata",
       "text \n  ",
       "start empty",
       "end empty",
       "text \n",
       "end MSG",
   };
   EXPECT_EQ(Expected, Parser.Events);
   EXPECT_EQ(3u, Parser.countOfStartElements());
   EXPECT_EQ(3u, Parser.countOfEndElements());
   EXPECT_FALSE(Parser.isInElement());
}

TEST(XMLexpatParser, DocumentSplitAtEveryByteGivesTheSameEvents)
{
   RecordingParser Whole;
   Whole.parse(COLstring(Document));
   const unsigned Length = sizeof(Document) - 1;
   for (unsigned Split = 0; Split <= Length; ++Split)
   {
      RecordingParser Chunked;
      Chunked.parseBegin();
      Chunked.parseChunk(Document, Split, false);
      Chunked.parseChunk(Document + Split, Length - Split, false);
      Chunked.parseFinish();
      Chunked.parseEnd();
      ASSERT_EQ(Whole.Events, Chunked.Events) << "split at " << Split;
   }
   RecordingParser ByteByByte;
   ByteByByte.parseBegin();
   for (unsigned i = 0; i < Length; ++i)
      ByteByByte.parseChunk(Document + i, 1, i + 1 == Length);
   ByteByByte.parseEnd();
   EXPECT_EQ(Whole.Events, ByteByByte.Events);
}

namespace
{
// Records each piece of text.
class PieceParser : public XMLexpatParser
{
public:
   void startElement(const char*, const char**) override {}
   void endElement(const char*) override {}
   void characterData(const char* Data, int Length) override
   {
      Pieces += std::string(Data, Length) + "|";
   }
   std::string Pieces;
};

std::string bytesOf(const std::string& Document, bool Utf8)
{
   struct Mode
   {
      explicit Mode(bool On) { XMLsetUtf8Text(On); }
      ~Mode() { XMLsetUtf8Text(false); }
   } InMode(Utf8);
   PieceParser Parser;
   Parser.setTextAsBytes(true);
   Parser.parse(COLstring(std::string_view(Document)));
   return Parser.Pieces;
}
} // namespace

// The characters of a document decide the text, whatever its declared encoding; the text mode
// decides their bytes. The stand-ins of control bytes come back as those bytes, written as
// references or as characters.
TEST(XMLexpatParser, TextAsBytesFollowsTheTextMode)
{
   const std::string Utf8Document = "<a>caf\xC3\xA9 &#xE9;&#xE001;&#x0D;\xEE\x80\x81</a>";
   const std::string Latin1Document =
       "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>caf\xE9 &#xE9;&#xE01F;</a>";
   EXPECT_EQ("caf\xE9 |\xE9|\x01|\r|\x01|", bytesOf(Utf8Document, false));
   EXPECT_EQ("caf\xC3\xA9 |\xC3\xA9|\x01|\r|\x01|", bytesOf(Utf8Document, true));
   EXPECT_EQ("caf\xE9 |\xE9|\x1F|", bytesOf(Latin1Document, false));
   EXPECT_EQ("caf\xC3\xA9 |\xC3\xA9|\x1F|", bytesOf(Latin1Document, true));
   // US-ASCII with references is not read twice.
   EXPECT_EQ("M|\xC3\xBC|ller|",
             bytesOf("<?xml version='1.0' encoding='us-ascii'?><a>M&#252;ller</a>", true));
   // Off, the text is what expat gives.
   PieceParser Plain;
   Plain.parse(COLstring("<a>&#xE001;</a>"));
   EXPECT_EQ("\xEE\x80\x81|", Plain.Pieces);

   for (const bool Utf8 : {false, true})
      EXPECT_EQ("xml error on line 1 column 7. The text holds the character U+E000, the "
                "stand-in for a NUL byte, which a message cannot hold.",
                errorText([Utf8] { bytesOf("<a>x<b>&#xE000;</b></a>", Utf8); }));
   EXPECT_EQ("xml error on line 1 column 46. The text holds the character U+20AC, which the "
             "engine's 8-bit text cannot hold as one byte (with _VXMoptimizeForUtf8 on, text is "
             "UTF-8 and holds it).",
             errorText([] {
                bytesOf("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>&#x20AC;</a>", false);
             }));
   EXPECT_EQ("\xE2\x82\xAC|", bytesOf("<a>&#x20AC;</a>", true));
}

// An entity that is not read refuses the document, naming it; nothing is fetched.
TEST(XMLexpatParser, RefusesEntitiesItDoesNotRead)
{
   EXPECT_EQ("xml error on line 1 column 59. The document uses the entity 'e' (SYSTEM "
             "\"file:///etc/hostname\"), which is not read: external entities and entities "
             "declared outside the document are never fetched, so the text must stand in the "
             "document itself.",
             errorText([] {
                bytesOf("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a>&e;</a>",
                        false);
             }));
   EXPECT_NE(std::string::npos,
             errorText([] { bytesOf("<!DOCTYPE a SYSTEM \"http://x/a.dtd\"><a>&nbsp;</a>", false); })
                 .find("uses the entity 'nbsp', which is not read"));
   // An internal entity is read.
   EXPECT_EQ("Haddad|", bytesOf("<!DOCTYPE a [<!ENTITY e \"Haddad\">]><a>&e;</a>", false));
   // A long name and SYSTEM id are quoted by their start: the refusal stays short.
   const std::string Long(100000, 'e');
   const std::string Refusal = errorText(
       [&]
       {
          bytesOf("<!DOCTYPE a [<!ENTITY " + Long + " SYSTEM \"" + Long + "\">]><a>&" + Long +
                      ";</a>",
                  false);
       });
   EXPECT_NE(std::string::npos, Refusal.find("uses the entity '" + Long.substr(0, 64) + "...' (SYSTEM \"" +
                                             Long.substr(0, 64) + "...\")"))
       << Refusal.substr(0, 300);
   EXPECT_LT(Refusal.size(), 400u);
}

namespace
{
// The text of a document whose declaration names Encoding and whose element holds Body, in
// the text mode; or the refusal's text.
std::string declaredTextOf(const std::string& Encoding, const std::string& Body, bool Utf8)
{
   const std::string Document =
       "<?xml version='1.0' encoding='" + Encoding + "'?>\n<a>" + Body + "</a>";
   std::string Text;
   const std::string Refusal = errorText(
       [&]
       {
          for (const char C : bytesOf(Document, Utf8))
             if (C != '|')
                Text += C;
       });
   return Refusal == "no error" ? Text : Refusal;
}

// A document declaring Encoding whose element holds Body, and what each text mode makes of it.
struct DeclaredCase
{
   const char* Encoding;
   const char* Body;
   const char* Latin1Text; // what 8-bit text holds, or the start of the refusal
   const char* Utf8Text;   // what UTF-8 text holds, or the start of the refusal
};

void expectDeclaredTexts(std::span<const DeclaredCase> Cases)
{
   for (const DeclaredCase& c : Cases)
      for (const bool Utf8 : {false, true})
      {
         const std::string Expected = Utf8 ? c.Utf8Text : c.Latin1Text;
         const std::string Text = declaredTextOf(c.Encoding, c.Body, Utf8);
         if (Expected.rfind("xml error", 0) == 0)
            EXPECT_EQ(0u, Text.rfind(Expected, 0))
                << c.Encoding << " " << c.Body << (Utf8 ? " (UTF-8 text)\n" : "\n") << Text;
         else
            EXPECT_EQ(Expected, Text)
                << c.Encoding << " " << c.Body << (Utf8 ? " (UTF-8 text)" : "");
      }
}
} // namespace

// The encodings tools write under their own names are read by their characters, each byte as
// the encoding has it; the text mode decides the bytes. A byte the encoding has no character
// for, and an encoding that is not read, are refused by name.
TEST(XMLexpatParser, DeclaredEncodingsAreReadByTheirCharacters)
{
   const char* const No20AC = "xml error on line 2 column 3. The text holds the character U+20AC";
   const DeclaredCase Cases[] = {
       // ASCII, é, € (and Š, which windows-1252 has at 0x8A), a control byte's stand-in.
       {"ASCII", "Haddad", "Haddad", "Haddad"},
       {"ASCII", "&#x20AC;", No20AC, "\xE2\x82\xAC"},
       {"ASCII", "caf&#xE9;", "caf\xE9", "caf\xC3\xA9"},
       {"ASCII", "caf\xE9",
        "xml error on line 2 column 6. not well-formed (invalid token): the byte 0xE9 is no "
        "character of the encoding 'ASCII' the document declares.",
        "xml error on line 2 column 6. not well-formed (invalid token): the byte 0xE9"},
       {"LATIN1", "caf\xE9\xA4\x80", "caf\xE9\xA4\x80", "caf\xC3\xA9\xC2\xA4\xC2\x80"},
       {"latin1", "&#xE001;\t", "\x01\t", "\x01\t"},
       {"UTF8", "caf\xC3\xA9", "caf\xE9", "caf\xC3\xA9"},
       {"UTF8", "\xE2\x82\xAC", No20AC, "\xE2\x82\xAC"},
       {"UTF8", "\xF0\x9F\x98\x80",
        "xml error on line 2 column 3. The text holds the character "
        "U+1F600",
        "\xF0\x9F\x98\x80"},
       {"UTF8", "caf\xE9!",
        "xml error on line 2 column 6. not well-formed (invalid token): the byte 0xE9 is no "
        "character of the encoding 'UTF8' the document declares.",
        "xml error on line 2 column 6. not well-formed (invalid token): the byte 0xE9"},
       {"utf-8", "caf\xE9!",
        "xml error on line 2 column 6. not well-formed (invalid token): the "
        "byte 0xE9 is no character of the encoding 'utf-8'",
        "xml error on line 2 column 6"},
       {"windows-1252", "caf\xE9", "caf\xE9", "caf\xC3\xA9"},
       {"windows-1252", "\x80", No20AC, "\xE2\x82\xAC"},
       {"windows-1252", "\x8A", "xml error on line 2 column 3. The text holds the character U+0160",
        "\xC5\xA0"},
       {"windows-1252", "\x81",
        "xml error on line 2 column 3. not well-formed (invalid token): the byte 0x81 is no "
        "character of the encoding 'windows-1252' the document declares.",
        "xml error on line 2 column 3. not well-formed (invalid token): the byte 0x81"},
       {"cp1252", "\x9F", "xml error on line 2 column 3. The text holds the character U+0178",
        "\xC5\xB8"},
       {"ISO-8859-15", "caf\xE9 \xA4",
        "xml error on line 2 column 3. The text holds the "
        "character U+20AC",
        "caf\xC3\xA9 \xE2\x82\xAC"},
       {"ISO-8859-2", "\xB9", "xml error on line 2 column 3. The text holds the character U+0161",
        "\xC5\xA1"},
       {"KOI8-R", "\xC1", "xml error on line 2 column 3. The text holds the character U+0430",
        "\xD0\xB0"},
       // Converters that hold a character back for a combining one to follow: still one byte
       // to a character, as Python's codecs read them.
       {"windows-1255", "\xE0\xC8",
        "xml error on line 2 column 3. The text holds the character U+05D0", "\xD7\x90\xD6\xB8"},
       {"CP1255", "caf\xE9", "xml error on line 2 column 3. The text holds the character U+05D9",
        "caf\xD7\x99"},
       {"MS-HEBR", "\xA0", "\xA0", "\xC2\xA0"},
       {"windows-1258", "\xC3\xEC",
        "xml error on line 2 column 3. The text holds the character U+0102", "\xC4\x82\xCC\x81"},
       {"CP1258", "a\xDE", "xml error on line 2 column 3. The text holds the character U+0303",
        "a\xCC\x83"},
       // A raw control byte is no XML character in any encoding.
       {"windows-1252", "a\x01",
        "xml error on line 2 column 4. not well-formed (invalid token): the control byte 0x01, "
        "which an XML 1.0 document cannot hold.",
        "xml error on line 2 column 4. not well-formed (invalid token): the control byte 0x01"},
       {"UTF-8", "a\x1F",
        "xml error on line 2 column 4. not well-formed (invalid token): the "
        "control byte 0x1F",
        "xml error on line 2 column 4. not well-formed (invalid token): the "
        "control byte 0x1F"},
       // Encodings that are not read, whatever the text.
       {"Shift_JIS", "Haddad",
        "xml error on line 1 column 30. unknown encoding: the document declares the encoding "
        "'Shift_JIS', which writes characters in several bytes (of those, only UTF-8 is read). "
        "A document is read in UTF-8 or in an encoding of one byte to a character that keeps "
        "ASCII's bytes (such as US-ASCII, ISO-8859-1 to ISO-8859-16 and windows-1250 to "
        "windows-1258), under any of their names.",
        "xml error on line 1 column 30. unknown encoding: the document declares the encoding "
        "'Shift_JIS', which writes characters in several bytes"},
       {"UTF-32", "Haddad",
        "xml error on line 1 column 30. unknown encoding: the document "
        "declares the encoding 'UTF-32', which writes characters in several bytes",
        "xml error on line 1 column 30. unknown encoding: the document declares the encoding "
        "'UTF-32'"},
       // A byte from 0x80 up read as a character of the markup, which expat takes from ASCII's
       // byte only.
       {"ARMSCII-8", "Haddad",
        "xml error on line 1 column 30. unknown encoding: the document declares the encoding "
        "'ARMSCII-8', which reads its byte 0xA4 as U+0029 ')', a character of XML's markup, names "
        "or blanks, which the reader takes only from ASCII's byte for it. A document is read",
        "xml error on line 1 column 30. unknown encoding: the document declares the encoding "
        "'ARMSCII-8', which reads its byte 0xA4 as U+0029 ')'"},
       {"IBM-1133", "Haddad",
        "xml error on line 1 column 30. unknown encoding: the document declares the encoding "
        "'IBM-1133', which reads its byte 0xDF as U+006B 'k', a character of XML's markup",
        "xml error on line 1 column 30. unknown encoding: the document declares the encoding "
        "'IBM-1133', which reads its byte 0xDF as U+006B 'k'"},
       {"ISIRI-3342", "Haddad",
        "xml error on line 1 column 30. unknown encoding: the document declares the encoding "
        "'ISIRI-3342', which reads its byte 0x89 as U+0009, a character of XML's markup",
        "xml error on line 1 column 30. unknown encoding: the document declares the encoding "
        "'ISIRI-3342', which reads its byte 0x89 as U+0009,"},
       {"TSCII", "Haddad",
        "xml error on line 1 column 30. unknown encoding: the document declares the encoding "
        "'TSCII', which reads its byte 0x82 as several characters (U+0BB8 and more), where a "
        "table of one byte to a character holds one. A document is read",
        "xml error on line 1 column 30. unknown encoding: the document declares the encoding "
        "'TSCII', which reads its byte 0x82 as several characters"},
       {"IBM037", "Haddad",
        "xml error on line 1 column 30. unknown encoding: the document "
        "declares the encoding 'IBM037', which does not write ASCII's characters as ASCII's "
        "bytes.",
        "xml error on line 1 column 30. unknown encoding: the document declares the "
        "encoding 'IBM037'"},
       {"x-no-such", "Haddad",
        "xml error on line 1 column 30. unknown encoding: the document "
        "declares the encoding 'x-no-such', which is not a known encoding.",
        "xml error on line 1 column 30. unknown encoding: the document declares the encoding "
        "'x-no-such', which is not a known encoding."},
       // UTF-16 declared in a document of single bytes, under each name expat reads it by.
       {"UTF-16", "Haddad",
        "xml error on line 1 column 30. encoding specified in XML declaration is incorrect: the "
        "document declares the encoding 'UTF-16', which writes each character in two bytes or "
        "more, but the document, its declaration too, is written one byte to a character: "
        "declare the encoding its bytes are in. A document is read in UTF-8 or in an encoding of "
        "one byte to a character that keeps ASCII's bytes (such as US-ASCII, ISO-8859-1 to "
        "ISO-8859-16 and windows-1250 to windows-1258), under any of their names.",
        "xml error on line 1 column 30. encoding specified in XML declaration is incorrect: the "
        "document declares the encoding 'UTF-16', which writes each character in two bytes or "
        "more"},
       {"utf-16le", "Haddad",
        "xml error on line 1 column 30. encoding specified in XML declaration is incorrect: the "
        "document declares the encoding 'utf-16le', which writes each character in two bytes",
        "xml error on line 1 column 30. encoding specified in XML declaration is incorrect: the "
        "document declares the encoding 'utf-16le', which writes each character in two bytes"},
       {"UTF-16BE", "Haddad",
        "xml error on line 1 column 30. encoding specified in XML declaration is incorrect: the "
        "document declares the encoding 'UTF-16BE', which writes",
        "xml error on line 1 column 30. encoding specified in XML declaration is incorrect: the "
        "document declares the encoding 'UTF-16BE', which writes"},
   };
   expectDeclaredTexts(Cases);
}

// A document in UTF-16 that declares another encoding is refused naming the encoding it
// declares and what its bytes show.
TEST(XMLexpatParser, AUtf16DocumentDeclaringAnotherEncodingIsRefusedNamingIt)
{
   std::string Document;
   for (const char C : std::string("<?xml version='1.0' encoding='UTF-8'?><a>Haddad</a>"))
      Document += std::string{C, '\0'};
   for (const std::string& Start : {std::string("\xFF\xFE"), std::string()})
   {
      SCOPED_TRACE(Start.empty() ? "without a mark" : "with a mark");
      const std::string Refusal = errorText([&] { bytesOf(Start + Document, false); });
      EXPECT_NE(std::string::npos,
                Refusal.find("encoding specified in XML declaration is incorrect: the document "
                             "declares the encoding 'UTF-8', but its bytes begin as UTF-16's "
                             "do, which is not read. A document is read in UTF-8"))
          << Refusal;
   }
}

// The C library's tables read a few bytes as characters U+E000 to U+E01F (the Apple logo of
// MACINTOSH at 0xF0, for one), where the writers put the stand-ins of control bytes. Such a
// character read from its byte is the document's own: UTF-8 text keeps it, 8-bit text refuses
// it naming the byte and the encoding; a reference to it, or a stand-in in an entity's text
// written as a reference, stays the stand-in of its control byte.
TEST(XMLexpatParser, ACharacterReadFromItsByteIsNoStandIn)
{
   const DeclaredCase Cases[] = {
       {"MACINTOSH", "x\xF0&#xE01E;",
        "xml error on line 2 column 4. The text of element 'a' holds the character U+E01E, the "
        "byte 0xF0 of the encoding 'MACINTOSH', which the engine's 8-bit text cannot hold as one "
        "byte (with _VXMoptimizeForUtf8 on, text is UTF-8 and holds it).",
        "x\xEE\x80\x9E\x1E"},
       {"MAC", "&#xE01E;\xF0",
        "xml error on line 2 column 11. The text of element 'a' holds the "
        "character U+E01E, the byte 0xF0 of the encoding 'MAC'",
        "\x1E\xEE\x80\x9E"},
       {"MAC-IS", "\xF0",
        "xml error on line 2 column 3. The text of element 'a' holds the "
        "character U+E01E, the byte 0xF0 of the encoding 'MAC-IS'",
        "\xEE\x80\x9E"},
       {"IBM868", "\x90",
        "xml error on line 2 column 3. The text of element 'a' holds the "
        "character U+E016, the byte 0x90 of the encoding 'IBM868'",
        "\xEE\x80\x96"},
       {"CWI", "ab\x9F",
        "xml error on line 2 column 5. The text of element 'a' holds the "
        "character U+E01F, the byte 0x9F of the encoding 'CWI'",
        "ab\xEE\x80\x9F"},
       {"CP-HU", "\x9F",
        "xml error on line 2 column 3. The text of element 'a' holds the "
        "character U+E01F, the byte 0x9F of the encoding 'CP-HU'",
        "\xEE\x80\x9F"},
       {"ISO_10367-BOX", "\xCB",
        "xml error on line 2 column 3. The text of element 'a' holds the "
        "character U+E019, the byte 0xCB of the encoding 'ISO_10367-BOX'",
        "\xEE\x80\x99"},
       // In a CDATA section, after a line end, after a reference.
       {"MACINTOSH", "<![CDATA[&\xF0]]>",
        "xml error on line 2 column 13. The text of element 'a' "
        "holds the character U+E01E, the byte 0xF0",
        "&\xEE\x80\x9E"},
       {"MACINTOSH", "\r\n&amp;\xF0",
        "xml error on line 3 column 5. The text of element 'a' "
        "holds the character U+E01E, the byte 0xF0",
        "\n&\xEE\x80\x9E"},
       // The stand-ins, as references, are read as their control bytes.
       {"MACINTOSH", "&#xE001;&#xE01E;", "\x01\x1E", "\x01\x1E"},
   };
   expectDeclaredTexts(Cases);

   // The document split at every byte reads the same.
   const std::string Document =
       "<?xml version='1.0' encoding='MACINTOSH'?><a>x\xF0&#xE01E;y\xF0\xF0</a>";
   for (size_t Split = 0; Split <= Document.size(); ++Split)
   {
      XMLsetUtf8Text(true);
      PieceParser Parser;
      Parser.setTextAsBytes(true);
      Parser.parseBegin();
      Parser.parseChunk(Document.data(), static_cast<unsigned>(Split), false);
      Parser.parseChunk(Document.data() + Split, static_cast<unsigned>(Document.size() - Split),
                        true);
      Parser.parseEnd();
      XMLsetUtf8Text(false);
      std::string Text;
      for (const char C : Parser.Pieces)
         if (C != '|')
            Text += C;
      EXPECT_EQ("x\xEE\x80\x9E\x1Ey\xEE\x80\x9E\xEE\x80\x9E", Text) << "split at " << Split;
   }
}

// A reader that takes every character U+E000 to U+E01F of a text or an attribute for a stand-in
// (the definition loader's) refuses the byte read as one, naming it, the encoding and where it
// stands; an entity's text holding such a byte is refused by every reader, since its reference
// tells nothing of the bytes. References to the stand-ins pass as they are.
TEST(XMLexpatParser, AByteReadAsAStandInIsRefusedWhereItWouldBeOne)
{
   const std::string Declaration = "<?xml version='1.0' encoding='MACINTOSH'?>\n";
   const std::string Reason =
       " is the character U+E01E of the encoding 'MACINTOSH' the document declares: the reader "
       "takes the characters U+E000 to U+E01F there for the stand-ins of the control bytes 0x00 "
       "to 0x1F, so it cannot read this one as itself.";
   struct Case
   {
      const char* Body;
      const char* Refusal; // the start of the refusal, followed by Reason; "" when read
   };
   const Case Cases[] = {
       {"<a>x\xF0</a>", "xml error on line 2 column 4. The byte 0xF0 in the text of element 'a'"},
       {"<a><b>\n<![CDATA[\xF0]]></b></a>",
        "xml error on line 3 column 9. The byte 0xF0 in the text of element 'b'"},
       {"<a b='1' c=\"x\r\ny&#xE01E;'\xF0\"/>",
        "xml error on line 3 column 10. The byte 0xF0 in the attribute 'c' of element 'a'"},
       {"<a\n  b = 'q\xF0'/>",
        "xml error on line 3 column 8. The byte 0xF0 in the attribute 'b' of element 'a'"},
       {"<!DOCTYPE a [\n<!ENTITY e \"x&#xE01E;\xF0\">]><a>&e;</a>",
        "xml error on line 3 column 21. The byte 0xF0 in the entity 'e'"},
       {"<!DOCTYPE a [<!ATTLIST a d CDATA 'q\xF0'>]><a/>",
        "xml error on line 2 column 35. The byte 0xF0 in the default of the attribute 'd' of "
        "element 'a'"},
       // A comment is not read.
       {"<a b='&#xE01E;'>&#xE01E;<!-- \xF0 --></a>", ""},
       {"<!DOCTYPE a [<!ENTITY e '&#xE01E;'>]><a b='&e;'>&e;</a>", ""},
   };
   for (const Case& c : Cases)
   {
      RecordingParser Parser;
      const std::string Refusal = errorText([&] { Parser.parse(COLstring(Declaration + c.Body)); });
      if (*c.Refusal == '\0')
      {
         EXPECT_EQ("no error", Refusal) << c.Body;
         EXPECT_NE(Parser.Events.end(),
                   std::find(Parser.Events.begin(), Parser.Events.end(), "text \xEE\x80\x9E"))
             << c.Body;
      }
      else
         EXPECT_EQ(c.Refusal + Reason, Refusal) << c.Body;
   }
   // An entity is refused on every reader; an attribute's default does not reach the text of a
   // message.
   for (const bool Utf8 : {false, true})
   {
      EXPECT_EQ("xml error on line 2 column 26. The byte 0xF0 in the entity 'e'" + Reason,
                errorText(
                    [&] {
                       bytesOf(Declaration + "<!DOCTYPE a [<!ENTITY e 'x\xF0'>]><a>&e;</a>", Utf8);
                    }));
      EXPECT_EQ("x|",
                bytesOf(Declaration + "<!DOCTYPE a [<!ATTLIST a d CDATA 'q\xF0'>]><a>x</a>", Utf8));
   }
}

// The bytes of a document of 16-bit units are not judged one by one: the character U+0000 is
// refused with expat's text alone, not as a control byte.
TEST(XMLexpatParser, Utf16BytesAreNotJudgedAsSingleBytes)
{
   const char Nul[] = "\xFF\xFE<\0a\0>\0\0\0<\0/\0a\0>\0";
   RecordingParser Parser;
   EXPECT_EQ("xml error on line 1 column 4. not well-formed (invalid token)",
             errorText([&] { Parser.parse(COLstring(Nul, sizeof Nul - 1)); }));
   const std::string NoDeclaration = "<a>caf\xE9</a>";
   EXPECT_EQ("xml error on line 1 column 6. not well-formed (invalid token): the byte 0xE9 is no "
             "character of UTF-8, which a document that declares no encoding is read in.",
             errorText([&] { bytesOf(NoDeclaration, false); }));
   // A byte that is a character of ISO-8859-1 where the syntax wants another one is not blamed.
   EXPECT_EQ(
       "xml error on line 1 column 46. not well-formed (invalid token)",
       errorText([]
                 { bytesOf("<?xml version='1.0' encoding='ISO-8859-1'?><a \xD7='1'/>", false); }));
}

// A document that declares UTF-8 under another name is read again as UTF-8 from its start;
// when its declaration does not come whole in the first piece, it is refused by name.
TEST(XMLexpatParser, AnotherNameOfUtf8IsReadInPieces)
{
   const std::string Document = "<?xml version='1.0' encoding='UTF8'?><a>caf\xC3\xA9</a>";
   RecordingParser Whole;
   Whole.parseBegin();
   Whole.parseChunk(Document.data(), static_cast<unsigned>(Document.size()), false);
   Whole.parseFinish();
   Whole.parseEnd();
   const std::vector<std::string> Expected = {"start a", "text caf\xC3\xA9", "end a"};
   EXPECT_EQ(Expected, Whole.Events);
   RecordingParser Split;
   Split.parseBegin();
   Split.parseChunk(Document.data(), 20, false);
   const unsigned Rest = static_cast<unsigned>(Document.size()) - 20;
   EXPECT_NE(std::string::npos,
             errorText([&] { Split.parseChunk(Document.data() + 20, Rest, true); })
                 .find("the encoding 'UTF8', another name of UTF-8, which is read only when the "
                       "declaration comes whole in the first piece of the document."));
   Split.parseEnd();
}

TEST(XMLexpatParser, CountsOpenElementsDuringAChunkedParse)
{
   RecordingParser Parser;
   Parser.parseBegin();
   Parser.parseChunk("<a><b>", 6, false);
   EXPECT_TRUE(Parser.isInElement());
   EXPECT_EQ(2u, Parser.countOfStartElements());
   EXPECT_EQ(0u, Parser.countOfEndElements());
   Parser.parseChunk("</b></a>", 8, true);
   EXPECT_FALSE(Parser.isInElement());
   Parser.parseEnd();
   EXPECT_EQ(2u, Parser.countOfEndElements());
}

TEST(XMLexpatParser, SyntaxErrorsAreLocated)
{
   struct Case
   {
      const char* Text;
      const char* Expected;
   };
   const Case Cases[] = {
       {"", "xml error on line 1 column 0. no element found"},
       {"<a>\n  <b></a>", "xml error on line 2 column 7. mismatched tag"},
       {"<a>\n\n x=&undefined;</a>",
        "xml error on line 3 column 3. undefined entity: the document uses the entity "
        "'undefined', which it does not declare. Only the entities of XML (amp, lt, gt, apos, "
        "quot) and those a document declares in itself are read."},
       {"<!DOCTYPE a [<!ENTITY e 'x'>]><a b='&e;&amp;&#38;&fam;'/>",
        "xml error on line 1 column 30. undefined entity: the document uses the entity 'fam', "
        "which it does not declare. Only the entities of XML (amp, lt, gt, apos, quot) and "
        "those a document declares in itself are read."},
       {"<a b='1' b='2'/>", "xml error on line 1 column 9. duplicate attribute"},
       {"<a>&#1;</a>", "xml error on line 1 column 3. reference to invalid character number"},
       {"<a/><b/>", "xml error on line 1 column 4. junk after document element"},
   };
   for (const Case& c : Cases)
   {
      RecordingParser Parser;
      try
      {
         Parser.parse(COLstring(c.Text));
         ADD_FAILURE() << "no error for " << c.Text;
      }
      catch (const COLerror& Error)
      {
         EXPECT_STREQ(c.Expected, Error.description().c_str()) << c.Text;
         EXPECT_EQ(0x80000500u, Error.code());
      }
   }
}

TEST(XMLexpatParser, ChunkedSyntaxErrorKeepsItsPosition)
{
   RecordingParser Parser;
   Parser.parseBegin();
   Parser.parseChunk("<a>\n<b>", 7, false);
   try
   {
      Parser.parseChunk("</c>", 4, false);
      FAIL() << "no error";
   }
   catch (const XMLexpatParserError& Error)
   {
      EXPECT_EQ(2u, Error.lineNumber());
      EXPECT_EQ(5u, Error.columnNumber());
      EXPECT_EQ(9, Error.byteIndex());
      EXPECT_STREQ("xml error on line 2 column 5. mismatched tag", Error.description().c_str());
   }
   EXPECT_EQ(2u, Parser.currentLineNumber());
   EXPECT_EQ(5u, Parser.currentColumnNumber());
   Parser.parseEnd();
   EXPECT_EQ("Failed precondition: pMember->parser != NULL",
             errorText([&] { Parser.currentLineNumber(); }));
}

TEST(XMLexpatParser, HandlerFailureStopsEventsAndIsThrownAfterwards)
{
   RecordingParser Parser;
   Parser.ThrowOnStart = true;
   try
   {
      Parser.parse(COLstring("<a><b/>text</a>"));
      FAIL() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ("handler failed", Error.description().c_str());
      EXPECT_EQ(0x1234u, Error.code());
   }
   EXPECT_EQ(std::vector<std::string>{"start a"}, Parser.Events);

   // The object is idle again and parses the next text.
   Parser.ThrowOnStart = false;
   Parser.Events.clear();
   Parser.parse(COLstring("<x/>"));
   EXPECT_EQ((std::vector<std::string>{"start x", "end x"}), Parser.Events);
}

// A handler's failure stops the reading where it happened: what follows, a syntax error
// included, is never read (a refused element cannot make expat read on to the end). A syntax
// error met before the failure is the error.
TEST(XMLexpatParser, HandlerFailureStopsTheReading)
{
   RecordingParser Parser;
   Parser.ThrowOnStart = true;
   EXPECT_EQ("handler failed", errorText([&] { Parser.parse(COLstring("<a><b></a>")); }));
   EXPECT_EQ("xml error on line 1 column 1. not well-formed (invalid token)",
             errorText([&] { Parser.parse(COLstring("<<a><b></a>")); }));
}

TEST(XMLexpatParser, HandlerFailureInAChunkIsThrownByEveryLaterChunk)
{
   RecordingParser Parser;
   Parser.ThrowOnStart = true;
   Parser.parseBegin();
   EXPECT_EQ("handler failed", errorText([&] { Parser.parseChunk("<a>", 3, false); }));
   EXPECT_EQ("handler failed", errorText([&] { Parser.parseChunk("</a>", 4, true); }));
   Parser.parseEnd();
   EXPECT_EQ(1u, Parser.Events.size());
}

TEST(XMLexpatParser, OtherExceptionsLeaveUnchangedAfterExpatReturns)
{
   RecordingParser Parser;
   Parser.ThrowForeignOnStart = true;
   EXPECT_THROW(Parser.parse(COLstring("<a><b/></a>")), std::runtime_error);
   EXPECT_EQ(std::vector<std::string>{"start a"}, Parser.Events);
   Parser.ThrowForeignOnStart = false;
   EXPECT_NO_THROW(Parser.parse(COLstring("<a/>")));
}

TEST(XMLexpatParser, StateMisuseFailsPreconditions)
{
   RecordingParser Parser;
   EXPECT_EQ("Failed precondition: pMember->parser != NULL",
             errorText([&] { Parser.parseChunk("<a/>", 4, true); }));
   EXPECT_EQ("Failed precondition: pMember->parser != NULL",
             errorText([&] { Parser.parseFinish(); }));
   Parser.parseBegin();
   Parser.parseBegin(); // harmless
   EXPECT_EQ("Failed precondition: parser == NULL",
             errorText([&] { Parser.parse(COLstring("<a/>")); }));
   Parser.parseChunk("<a/>", 4, true);
   Parser.parseEnd();
   EXPECT_EQ("Failed precondition: pMember->parser != NULL",
             errorText([&] { Parser.parseChunk("<a/>", 4, true); }));
}

TEST(XMLexpatParser, OverriddenCreateErrorWordsSyntaxErrors)
{
   class Custom : public RecordingParser
   {
   public:
      XMLexpatParserError createError(const COLstring& Message, unsigned Line, unsigned Column,
                                      long ByteIndex, int ByteCount) override
      {
         return XMLexpatParserError(COLstring("custom: ") + Message, 7, Line, Column, ByteIndex,
                                    ByteCount);
      }
   } Parser;
   try
   {
      Parser.parse(COLstring("<a>"));
      FAIL() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ("custom: no element found", Error.description().c_str());
      EXPECT_EQ(7u, Error.code());
   }
}

// A document from outside must never make the reader open what it names.
class XMLexpatParserExternal : public ::testing::Test
{
protected:
   void SetUp() override
   {
      char Template[] = "/tmp/xmlexternalXXXXXX";
      ASSERT_NE(nullptr, mkdtemp(Template));
      Directory = Template;
      std::ofstream(Directory + "/secret.txt") << "SECRET-MARKER";
      std::ofstream(Directory + "/subset.dtd")
          << "<!ENTITY fromSubset 'SUBSET-MARKER'>\n<!ENTITY % p SYSTEM 'secret.txt'>\n%p;";
   }
   void TearDown() override
   {
      remove((Directory + "/secret.txt").c_str());
      remove((Directory + "/subset.dtd").c_str());
      rmdir(Directory.c_str());
   }

   std::string joinedText(const RecordingParser& Parser)
   {
      std::string All;
      for (const std::string& Event : Parser.Events)
         All += Event + "\n";
      return All;
   }

   std::string Directory;
};

// Nothing is fetched: a document that uses an external entity, or an entity declared where the
// reader does not look (an external subset, a parameter entity), is refused, naming it.
TEST_F(XMLexpatParserExternal, ExternalGeneralEntityIsRefusedUnread)
{
   const std::string Text = "<!DOCTYPE r [<!ENTITY ext SYSTEM 'file://" + Directory +
                            "/secret.txt'>]><r>before&ext;after</r>";
   RecordingParser Parser;
   const std::string Error = errorText([&] { Parser.parse(COLstring(Text.c_str())); });
   EXPECT_NE(std::string::npos, Error.find("uses the entity 'ext' (SYSTEM \"file://")) << Error;
   EXPECT_EQ((std::vector<std::string>{"start r", "text before"}), Parser.Events);
}

TEST_F(XMLexpatParserExternal, ExternalSubsetAndParameterEntitiesAreNotRead)
{
   const std::string Text = "<!DOCTYPE r SYSTEM '" + Directory +
                            "/subset.dtd' [<!ENTITY % q SYSTEM '" + Directory +
                            "/secret.txt'> %q;]><r>&fromSubset;</r>";
   RecordingParser Parser;
   const std::string Error = errorText([&] { Parser.parse(COLstring(Text.c_str())); });
   EXPECT_NE(std::string::npos, Error.find("uses the entity 'fromSubset', which is not read"))
       << Error;
   const std::string All = joinedText(Parser);
   EXPECT_EQ(std::string::npos, All.find("MARKER")) << All;
   EXPECT_EQ((std::vector<std::string>{"start r"}), Parser.Events);
}

TEST(XMLexpatParser, BillionLaughsIsRefused)
{
   std::string Text = "<!DOCTYPE lolz [<!ENTITY lol0 'lol'>";
   for (int i = 1; i <= 9; ++i)
      Text += "<!ENTITY lol" + std::to_string(i) + " '" +
              [&]
      {
         std::string Ten;
         for (int k = 0; k < 10; ++k)
            Ten += "&lol" + std::to_string(i - 1) + ";";
         return Ten;
      }() + "'>";
   Text += "]><lolz>&lol9;</lolz>";

   class CountingParser : public RecordingParser
   {
   public:
      void characterData(const char*, int Length) override { Delivered += Length; }
      unsigned long long Delivered = 0;
   } Parser;
   const std::string Error = errorText([&] { Parser.parse(COLstring(Text.c_str())); });
   EXPECT_NE(std::string::npos, Error.find("amplification")) << Error;
   EXPECT_LT(Parser.Delivered, 64ull * 1024 * 1024);
}
