/*
 * Checks the escaping of text for XML, HTML, JSON and SQL, the truncation of HTML and the test of
 * whether a text can stand in quotes. Small wrappers take a std::string and pass its length on, so
 * zero bytes count as data. Some tests write to a recording sink instead, to see the size of each
 * chunk or to feed the input in pieces. The SQL function works differently from the others: its
 * output must be given the exact size beforehand, and a wrong size ends the process.
 */
#include "SFIhtml.h"
#include "SFIjson.h"
#include "SFIsql.h"
#include "SFIxmlEncodeFilter.h"

#include "SFItestSupport.h"

#include <memory>

using namespace std::string_literals;

namespace
{
std::string xmlData(const std::string& Input)
{
   COLstring Out;
   SFIxmlDataEncode(SFIcol(Input), Out);
   return SFIstd(Out);
}

std::string xmlAttribute(const std::string& Input)
{
   COLstring Out;
   SFIxmlAttributeDataEncode(SFIcol(Input), Out);
   return SFIstd(Out);
}

std::string tagName(const std::string& Input)
{
   SFIrecordingSink Sink;
   SFIxmlTagEncodeFilter Filter(&Sink);
   Filter.write(Input.data(), static_cast<unsigned>(Input.size()));
   return Sink.Bytes;
}

using HtmlFunction = void (*)(const char*, int32_t, COLstring&);

std::string html(HtmlFunction Function, const std::string& Input)
{
   COLstring Out;
   Function(Input.data(), static_cast<int32_t>(Input.size()), Out);
   return SFIstd(Out);
}

// Gives a function that returns its result the appending form of the others, so html() can call
// them all through one pointer type.
void htmlEscapeText(const char* Text, int32_t Length, COLstring& Out)
{
   Out += SFIhtmlEscapeText(COLstring(Text, Length));
}

std::string truncated(const std::string& Input, unsigned MaxVisible)
{
   // An unterminated copy: nothing may be read past the given length.
   std::unique_ptr<char[]> Block(new char[Input.size() + 1]);
   memcpy(Block.get(), Input.data(), Input.size());
   COLstring Out;
   SFIhtmlTruncate(Block.get(), static_cast<unsigned>(Input.size()), "...", MaxVisible, Out);
   return SFIstd(Out);
}

std::string json(const std::string& Input)
{
   COLstring Out;
   SFIjsonEscape(Input.data(), static_cast<int32_t>(Input.size()), Out);
   return SFIstd(Out);
}

bool quotable(const std::string& Input, char Quote)
{
   return SFIisQuotable(Input.data(), static_cast<int64_t>(Input.size()), Quote);
}

std::string sqlEscaped(const std::string& Input)
{
   const COLstring In = SFIcol(Input);
   // The size has to be asked for first, since the output string must already have exactly that
   // length when it is filled.
   const int32_t Size = SFIsqlEscapedSize(In);
   COLstring Out(Size, ' ');
   char* End = SFIsqlEscape(In, &Out, static_cast<unsigned>(Size));
   // The function returns the position behind the last character written, so this shows that the
   // whole string was filled.
   EXPECT_EQ(End, Out.c_str() + Size);
   return SFIstd(Out);
}
} // namespace

TEST(SFIxml, DataAndAttributeEscapingOfEverySpecialCharacter)
{
   EXPECT_EQ(xmlData("<a>&'\"\t\n\r"), "&lt;a&gt;&amp;&apos;&quot;\t\n\r");
   // Attributes keep '>' but write tab, newline and carriage return as references, because an XML
   // parser would turn the bare characters into spaces there.
   EXPECT_EQ(xmlAttribute("<a>&'\"\t\n\r"), "&lt;a>&amp;&apos;&quot;&#x9;&#xA;&#xD;");
   // A length of 17 takes in the literal's closing zero, so a zero byte is tried inside the text
   // and at its end.
   const std::string Other("plain \x00\x01\x7F\x80\xFF text", 17);
   EXPECT_EQ(xmlData(Other), Other);
   EXPECT_EQ(xmlAttribute(Other), Other);

   COLstring Out("kept:");
   SFIxmlDataEncode("<", Out);
   EXPECT_EQ(SFIstd(Out), "kept:&lt;");
}

TEST(SFIxml, EscapingIsTheSameInEverySplit)
{
   const std::string Input = "a<&>'\"\nb";
   SFIrecordingSink Sink;
   std::unique_ptr<SFIxmlDataEncodeFilter> Filter;
   SFIforEverySplit(
       Input,
       [&]
       {
          // The sink is kept for all splits and only its bytes are cleared; the filter is made
          // anew each time.
          Sink.Bytes.clear();
          Filter = std::make_unique<SFIxmlDataEncodeFilter>(&Sink);
       },
       [&](const char* Data, unsigned Size) { EXPECT_EQ(Filter->write(Data, Size), Size); },
       [&](const std::string& Splits)
       { EXPECT_EQ(Sink.Bytes, "a&lt;&amp;&gt;&apos;&quot;\nb") << Splits; });
}

TEST(SFIxml, TagNames)
{
   // A first character that may not start a name is replaced by "_", so the "1" is lost. Later
   // characters that are not allowed are simply dropped, as the space is here.
   EXPECT_EQ(tagName("1st name"), "_stname");
   EXPECT_EQ(tagName("-x"), "_x");
   EXPECT_EQ(tagName(".x"), "_x");
   // A leading space is dropped without counting as the first character, so ":" still starts the
   // name.
   EXPECT_EQ(tagName(" :a b"), ":ab");
   EXPECT_EQ(tagName("   "), "");
   EXPECT_EQ(tagName("a-1.b_c:d\xE9<>&"), "a-1.b_c:d");

   SFIrecordingSink Sink;
   SFIxmlTagEncodeFilter Filter(&Sink);
   Filter.write("a", 1);
   Filter.write("9", 1);
   // After reset the next character counts as the first again: the same "9" that was kept after
   // "a" becomes "_".
   Filter.reset();
   Filter.write("9", 1);
   EXPECT_EQ(Sink.Bytes, "a9_");
}

TEST(SFIhtml, EscapeFamiliesOverEverySpecialCharacter)
{
   const std::string Input("\"&;<>\n\r\n\r\0x", 11);
   EXPECT_EQ(html(SFIhtmlEscape, Input), "&quot;&amp;&#59;&lt;&gt;\n\r\n\r\0x"s);
   // Only '\n' becomes a break here, and '\r' stays as it is.
   EXPECT_EQ(html(SFIhtmlEscapeWithBreaks, Input), "&quot;&amp;&#59;&lt;&gt;<br>\r<br>\r\0x"s);
   // This form reads "\n\r\n\r" as '\n', "\r\n" and '\r', which makes three breaks, and turns the
   // zero byte into a space.
   EXPECT_EQ(html(htmlEscapeText, Input), "&quot;&amp;&#59;&lt;&gt;<br><br><br> x");
   EXPECT_EQ(html(SFIhtmlLineBreaks, Input), "\"&;<><br><br><br>\0x"s);
   EXPECT_EQ(html(htmlEscapeText, "a\r\nb"), "a<br>b");
   EXPECT_EQ(html(SFIhtmlEscape, "\x80\xFF"), "\x80\xFF");

   COLstring Out("x");
   // A length of zero or below adds nothing, although the pointer leads to a character that would
   // be escaped.
   SFIhtmlEscape("<", 0, Out);
   SFIhtmlEscape("<", -1, Out);
   EXPECT_EQ(SFIstd(Out), "x");
}

TEST(SFIhtml, LongOutputArrivesWhole)
{
   // Replacements that straddle the chunk threshold must not be split or lost.
   std::string Input;
   // Every third character is a quote, so 100 quotes of six characters and 200 letters give 800
   // characters, several chunks' worth.
   for (int i = 0; i < 300; ++i)
      Input += i % 3 ? "a" : "\"";
   std::string Expected;
   for (char c : Input)
      Expected += c == '"' ? "&quot;" : "a";
   SFIrecordingSink Sink;
   SFIhtmlEscape(Input.data(), static_cast<int32_t>(Input.size()), Sink);
   EXPECT_EQ(Sink.Bytes, Expected);
   for (unsigned Size : Sink.Writes)
      EXPECT_LE(Size, 256u);
}

TEST(SFIhtml, TruncateKeepsClosingTagsOfElementsOpenAtTheCut)
{
   EXPECT_EQ(truncated("abc", 5), "abc");
   EXPECT_EQ(truncated("abc", 3), "abc");
   EXPECT_EQ(truncated("abcdef", 3), "abc...");
   // The limit counts visible characters: tags are free and a reference such as "&amp;" counts as
   // one.
   EXPECT_EQ(truncated("a&amp;b", 2), "a&amp;...");
   EXPECT_EQ(truncated("<i>ab</i>cd", 1), "<i>a</i>...");
   // An element opened behind the cut leaves neither of its tags.
   EXPECT_EQ(truncated("ab<i>cd</i>", 2), "ab...");
   EXPECT_EQ(truncated("<b>Hello world</b>", 5), "<b>Hello</b>...");
   // "x" and "y" use up the limit and "z" is dropped. The first "</p>" stays because its element
   // is open at the cut, while the second paragraph goes with both tags.
   EXPECT_EQ(truncated("<p><b>x</b>yz</p><p>more</p>", 2), "<p><b>x</b>y</p>...");
   EXPECT_EQ(truncated("<b>ab</b>", 2), "<b>ab</b>");
   EXPECT_EQ(truncated("ab<br>", 2), "ab") << "no text dropped, no ellipsis";
   // Tag names match in either case, and the closing tag keeps its own spelling.
   EXPECT_EQ(truncated("<B>ab</b>c", 1), "<B>a</b>...");
}

TEST(SFIhtml, TruncateReadsNothingPastTheLength)
{
   // Unfinished references and tags end at the length instead of running on.
   EXPECT_EQ(truncated("a&amp", 5), "a&amp");
   EXPECT_EQ(truncated("a&amp", 1), "a...");
   EXPECT_EQ(truncated("ab<i", 1), "a...");
   EXPECT_EQ(truncated("ab</i", 1), "a</i...");
   EXPECT_EQ(truncated("", 0), "");
   EXPECT_EQ(truncated("abc", 0), "...");
   EXPECT_EQ(truncated("a\0b<i>c</i>"s, 1), "a...");
}

TEST(SFIjson, EscapesControlCharactersAndQuotes)
{
   EXPECT_EQ(json("a\"\t\x01"), "a\\\"\\t\\u0001");
   EXPECT_EQ(json("\b\t\n\f\r\"\\/"), "\\b\\t\\n\\f\\r\\\"\\\\/");
   // 0x7F is escaped along with the control characters below 0x20; the next check shows bytes from
   // 0x80 up passing unchanged.
   EXPECT_EQ(json("\x00\x1F\x7F"s), "\\u0000\\u001F\\u007F");
   EXPECT_EQ(json("caf\xC3\xA9"), "caf\xC3\xA9");

   // Long output in chunks, nothing lost.
   SFIrecordingSink Sink;
   std::string Input(300, '\x02');
   SFIjsonEscape(Input.data(), 300, Sink);
   EXPECT_EQ(Sink.Bytes.size(), 1800u);
}

TEST(SFIjson, Quotable)
{
   EXPECT_TRUE(quotable("it's", '"'));
   EXPECT_FALSE(quotable("it's", '\''));
   EXPECT_FALSE(quotable("it's", 0));
   // A backslash at the end would escape the closing quote.
   EXPECT_FALSE(quotable("end\\", '"'));
   EXPECT_FALSE(quotable("a\tb", '"'));
   EXPECT_TRUE(quotable("a\\\"b", '"')) << "an escaped quote is accepted";
   // A backslash in front does not make a control character acceptable.
   EXPECT_FALSE(quotable("a\\\tb", '"'));
   EXPECT_TRUE(quotable("", 0));
   // A negative size is treated like empty text: the tab is not looked at.
   EXPECT_TRUE(SFIisQuotable("\t", -1, 0));
   EXPECT_FALSE(quotable("a\0b"s, '"'));
}

TEST(SFIsql, EscapesQuotesAndBackslashes)
{
   EXPECT_EQ(SFIsqlEscapedSize("O'Neil"), 7);
   EXPECT_EQ(sqlEscaped("O'Neil"), "O\\'Neil");
   EXPECT_EQ(sqlEscaped("a\"b'c\\d"), "a\\\"b\\'c\\\\d");
   // Backslash and quote are escaped separately. If only the quote were, the two backslashes would
   // pair up and leave the quote free to end the SQL string.
   EXPECT_EQ(sqlEscaped("\\'; DROP TABLE t; --"), "\\\\\\'; DROP TABLE t; --");
   EXPECT_EQ(sqlEscaped(""), "");
   EXPECT_EQ(sqlEscaped("\xE9\xFF"), "\xE9\xFF");
}

TEST(SFIsqlDeath, AnOutputOfTheWrongSizeEndsTheProcess)
{
   COLstring In("it's");
   COLstring Small(3, ' ');
   // "it's" needs 5 characters. Here string and stated size agree on 3 but are too small; below,
   // the string has the right 5 but the stated size is 4.
   EXPECT_DEATH(SFIsqlEscape(In, &Small, 3), "Assertion failed: SFIsqlEscapedSize");
   COLstring Other(5, ' ');
   EXPECT_DEATH(SFIsqlEscape(In, &Other, 4), "Assertion failed: pEscaped->size\\(\\) == NewSize");
}
