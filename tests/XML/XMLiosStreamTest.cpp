/*
 * Pins down the exact text that the XML filters and the stream built on them produce, by writing
 * into a string-backed sink and comparing the result. The first tests push bytes through one
 * filter at a time; the later ones drive a stream whose manipulators choose which escaping the
 * next text gets. Tag text is held back until the tag is finished, so most stream tests flush
 * before they read the output. Misuse is checked by comparing the text of the thrown error.
 */
#include "../../src/XML/XMLiosStream.h"
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLsinkString.h"
#include "../../src/XML/XMLiosFilter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
std::string text(const COLstring& String)
{
   // The size is passed along so that a NUL byte inside the output is compared too, instead of
   // ending the text early.
   return std::string(String.c_str(), String.size());
}

// Output of one filter for one input.
template <class Filter> std::string filtered(const std::string& Input)
{
   COLstring Output;
   COLsinkString Sink(Output);
   Filter F(&Sink);
   F.write(Input.data(), static_cast<unsigned>(Input.size()));
   return text(Output);
}

// Turns a thrown COLerror into its description so that failures can be compared as text. An action
// that does not throw yields "no error", which matches no expected message; exceptions of other
// types pass through.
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

struct StreamFixture
{
   COLstring Output;
   // Must stay declared after Output: the sink refers to that string, and members are destroyed in
   // reverse order. Destroying a stream can still write a pending tag, so the string has to
   // outlive it.
   XMLiosStream Xml{'.', new COLsinkString(Output), true};
   std::string written()
   {
      Xml << XMLiosFlush;
      return text(Output);
   }
};
} // namespace

TEST(XMLiosFilter, ElementDataEscapesEntitiesAndControlBytes)
{
   EXPECT_EQ("a&lt;b &amp; &apos;c&apos;", filtered<XMLiosDataFilter>("a<b & 'c'"));
   EXPECT_EQ("&quot;x&gt;", filtered<XMLiosDataFilter>("\"x>"));
   EXPECT_EQ("&#x09;&#x0A;&#x0D;&#x7F;&#x80;&#xE9;&#xFF;",
             filtered<XMLiosDataFilter>("\t\n\r\x7F\x80\xE9\xFF"));
   // Control bytes that XML 1.0 cannot hold become private-use characters.
   EXPECT_EQ("&#xE000;&#xE001;&#xE00B;&#xE01F;",
             filtered<XMLiosDataFilter>(std::string("\0\x01\x0B\x1F", 4)));
   EXPECT_EQ(" ~", filtered<XMLiosDataFilter>(" ~"));
}

TEST(XMLiosFilter, NullDataFilterWritesEntitiesButNoReferences)
{
   EXPECT_EQ("\t&lt;\x01\xE9&amp;", filtered<XMLiosNullDataFilter>("\t<\x01\xE9&"));
   COLstring Output, Other;
   COLsinkString Sink(Output), OtherSink(Other);
   XMLiosNullDataFilter Filter(&Sink);
   // The sink handed to escapeCharacter must be the very one the filter was built with; another
   // sink of the same type is refused.
   EXPECT_EQ("Failed precondition: m_pSink == &Output",
             errorText([&] { Filter.escapeCharacter('\t', OtherSink); }));
}

TEST(XMLiosFilter, ByteDataFilterCarriesEveryByteButNul)
{
   // Tab, line feed, DEL and the bytes from 0x80 stay; a carriage return is a reference, since a
   // parser reads a raw one as a line feed.
   EXPECT_EQ("\t\n&#x0D;\x7F\x80\xE9\xFF&lt;&amp;",
             filtered<XMLiosByteDataFilter>("\t\n\r\x7F\x80\xE9\xFF<&"));
   EXPECT_EQ("&#xE001;&#xE00B;&#xE01F;", filtered<XMLiosByteDataFilter>("\x01\x0B\x1F"));
   EXPECT_EQ("A NUL byte cannot be written as XML text",
             errorText([] { filtered<XMLiosByteDataFilter>(std::string("a\0b", 3)); }));
}

TEST(XMLiosFilter, AttributeValueEscaping)
{
   struct Case
   {
      const char* Input;
      const char* Expected;
   };
   // A space that follows another space becomes a reference, so a run keeps its length when a
   // parser normalizes the value. In "a b c" the letter between the spaces clears the flag, so
   // both stay plain. Unlike element data, '>' and 0x7F pass unchanged.
   const Case Cases[] = {
       {"a>b", "a>b"},
       {"a  b", "a &#x20;b"},
       {"a & b", "a &amp;&#x20;b"}, // the entity does not clear the space flag
       {"   ", " &#x20;&#x20;"},
       {"a b c", "a b c"},
       {"<\"'&", "&lt;&quot;&apos;&amp;"},
       {"\t\n\r", "&#x09;&#x0A;&#x0D;"},
       {"\xE9\x80\x7F", "&#xE9;&#x80;\x7F"},
       {"\x01 \x02", "&#xE001; &#xE002;"},
   };
   for (const Case& c : Cases)
      EXPECT_EQ(c.Expected, filtered<XMLiosAttributeDataFilter>(c.Input)) << c.Input;
}

TEST(XMLiosFilter, FiltersWithoutNextSinkFail)
{
   XMLiosDataFilter Data;
   XMLiosAttributeDataFilter Attribute;
   // Building a filter without a sink is allowed; the precondition is checked on the write.
   EXPECT_EQ("Failed precondition: m_pSink != 0", errorText([&] { Data.write("x", 1); }));
   EXPECT_EQ("Failed precondition: m_pSink != 0", errorText([&] { Attribute.write("x", 1); }));
}

TEST(XMLiosFilter, TagNamesAreCleaned)
{
   COLstring Output;
   COLsinkString Sink(Output);
   XMLiosTagFilter Dotted('.', &Sink);
   Dotted.write("PID-3:1", 7);
   EXPECT_EQ("PID3_1", text(Output));
   Output.clear();
   XMLiosTagFilter Filter('-', &Sink);
   // Here '-' is the delimiter and is dropped, '.' stays and ';' turns into '_'. The space and the
   // last two bytes vanish, leaving "ab.c_d".
   Filter.write("a-b.c;d \xE9\x01", 10);
   EXPECT_EQ("ab.c_d", text(Output));
   // Changing the delimiter also lets the former one through: '-' now survives and '.' is dropped,
   // whereas the filter built with '.' above removed '-'.
   Filter.setDelimiter('.');
   Output.clear();
   Filter.write("a-b.c", 5);
   EXPECT_EQ("a-bc", text(Output));
}

TEST(XMLiosStream, WritesAnElement)
{
   StreamFixture F;
   F.Xml << XMLiosOpenStartTag << "PID" << XMLiosTagDelimiter << 3;
   F.Xml.addAttribute("type", "a \"b\"  c");
   F.Xml << XMLiosCloseTag << "x<y" << XMLiosOpenEndTag << "PID" << XMLiosTagDelimiter << 3
         << XMLiosCloseTagNewline;
   EXPECT_EQ("<PID.3 type=\"a &quot;b&quot; &#x20;c\">x&lt;y</PID.3>\n", F.written());
}

TEST(XMLiosStream, TagNamesDropTheDelimiterAndLeadingDigit)
{
   StreamFixture F;
   F.Xml << XMLiosOpenStartTag << "PID.3" << XMLiosCloseTag;
   // A name cannot start with a digit, so the first one is replaced by '_' and the second stays:
   // "12ab" becomes "_2ab".
   F.Xml << XMLiosOpenStartTag << "12ab" << XMLiosCloseTag;
   F.Xml << XMLiosOpenStartTag << "PID-3:1" << XMLiosCloseTag;
   EXPECT_EQ("<PID3><_2ab><PID3_1>", F.written());

   StreamFixture Dots;
   Dots.Xml.setTagFilter(new XMLiosTagFilterNoDelimiter);
   Dots.Xml << XMLiosOpenStartTag << "PID.3" << XMLiosCloseTag;
   EXPECT_EQ("<PID.3>", Dots.written());
}

TEST(XMLiosStream, ConfiguredDelimiterJoinsNameParts)
{
   StreamFixture F;
   F.Xml.setDelimiter('_');
   // The configured '_' is stripped from the name text, so the one in the result comes from
   // XMLiosTagDelimiter alone.
   F.Xml << XMLiosOpenStartTag << "PID_x.y" << XMLiosTagDelimiter << 3u << XMLiosCloseTag;
   EXPECT_EQ("<PIDx.y_3>", F.written());
}

TEST(XMLiosStream, EmptyElementIsNeverShortened)
{
   StreamFixture F;
   F.Xml << XMLiosOpenStartTag << "a" << XMLiosCloseTag << XMLiosOpenEndTag << "a"
         << XMLiosCloseTag;
   EXPECT_EQ("<a></a>", F.written());
}

TEST(XMLiosStream, ValuesOfEveryKind)
{
   StreamFixture F;
   // The smallest 64-bit value is written as a subtraction because 9223372036854775808 does not
   // fit in a long long literal.
   F.Xml << -42 << ' ' << 4294967295u << ' ' << -9223372036854775807LL - 1 << ' '
         << 18446744073709551615ULL << ' ' << 1.5 << ' ' << COLstring("s&") << 'c';
   EXPECT_EQ("-42 4294967295 -9223372036854775808 18446744073709551615 1.500000 s&amp;c",
             F.written());
}

TEST(XMLiosStream, RawUnescapedAndAttributeValueStates)
{
   COLstring Name;
   XMLiosStream Xml('.', new COLsinkString(Name), true);
   // Raw text is cleaned like a tag name, losing its '-', but gets no angle brackets.
   Xml << XMLiosRaw << "OBX" << XMLiosTagDelimiter << "5-x" << XMLiosFlush;
   EXPECT_EQ("OBX.5x", text(Name));

   StreamFixture F;
   // XMLiosCloseTag ends the attribute value here without writing '>'. The newline after it is
   // therefore element data and becomes a reference.
   F.Xml << XMLiosUnescaped << "<already & done/>" << XMLiosAttributeValue << "a  &"
         << XMLiosCloseTag << "\n";
   EXPECT_EQ("<already & done/>a &#x20;&amp;&#x0A;", F.written());
}

TEST(XMLiosStream, NewlineTextIsConfigurable)
{
   StreamFixture F;
   F.Xml.setNewline("\r\n");
   F.Xml << XMLiosOpenEndTag << "a" << XMLiosCloseTagNewline;
   EXPECT_EQ("</a>\r\n", F.written());
}

TEST(XMLiosStream, MisuseFails)
{
   StreamFixture F;
   EXPECT_EQ("Failed precondition: pMember->State == XMLiosStreamPrivate::eInStartTag",
             errorText([&] { F.Xml.addAttribute("a", "b"); }));
   EXPECT_EQ("Failed precondition: _outs.pMember->State != XMLiosStreamPrivate::eInData",
             errorText([&] { F.Xml << XMLiosTagDelimiter; }));
   // The refused calls above leave the stream usable, so the same fixture can move on to the next
   // state.
   F.Xml << XMLiosUnescaped;
   EXPECT_EQ("Failed precondition: _outs.pMember->State != XMLiosStreamPrivate::eUnescaped",
             errorText([&] { F.Xml << XMLiosTagDelimiter; }));
   // A delimiter in attribute-value state leaves pending text that cannot be written.
   F.Xml << XMLiosAttributeValue << XMLiosTagDelimiter;
   // The error surfaces when the state is left, not when the delimiter is written.
   EXPECT_EQ("Invalid State", errorText([&] { F.Xml << XMLiosCloseTag; }));
}

TEST(XMLiosStream, BorrowedOutputLosesAnUnfinishedTag)
{
   COLstring Output;
   COLsinkString Sink(Output);
   {
      // With false the stream borrows the sink, and its destructor drops the pending tag. With
      // true, in the second block, the destructor completes it as "<kept>". The inner scopes make
      // the destructor run before the output is read.
      XMLiosStream Xml('.', &Sink, false);
      Xml << XMLiosOpenStartTag << "lost";
   }
   EXPECT_EQ("", text(Output));
   {
      XMLiosStream Xml('.', new COLsinkString(Output), true);
      Xml << XMLiosOpenStartTag << "kept";
   }
   EXPECT_EQ("<kept>", text(Output));
}

TEST(XMLiosStream, SetOutputDiscardsPendingTextAndRedirects)
{
   COLstring First, Second;
   XMLiosStream Xml('.', new COLsinkString(First), true);
   Xml << XMLiosOpenStartTag << "dropped";
   Xml.setOutput(new COLsinkString(Second), true);
   Xml << "a&" << XMLiosOpenStartTag << "b" << XMLiosCloseTag;
   EXPECT_EQ("", text(First));
   EXPECT_EQ("a&amp;<b>", text(Second));

   // Resetting keeps the current output, so the next text is appended to Second. The replacement
   // filter is created without a sink and still writes there, because the stream connects it.
   Xml.reset();
   Xml.setDataFilter(new XMLiosNullDataFilter);
   Xml << "\t\xE9<";
   EXPECT_EQ("a&amp;<b>\t\xE9&lt;", text(Second));
}

// The depth a reader meets: the most elements open at once, counted again for each output.
TEST(XMLiosStream, CountsTheDeepestLevelOfEachOutput)
{
   StreamFixture F;
   EXPECT_EQ(0u, F.Xml.deepestLevel());
   // Depth goes A 1, B 2, back to 1, C 2, D 3, so four elements give a maximum of 3. An end tag
   // opened while another is pending completes that one first, which is why D and C need no
   // XMLiosCloseTag.
   F.Xml << XMLiosOpenStartTag << "A" << XMLiosCloseTag << XMLiosOpenStartTag << "B"
         << XMLiosCloseTag << XMLiosOpenEndTag << "B" << XMLiosCloseTag << XMLiosOpenStartTag
         << "C" << XMLiosCloseTag << XMLiosOpenStartTag << "D" << XMLiosCloseTag
         << XMLiosOpenEndTag << "D" << XMLiosOpenEndTag << "C" << XMLiosOpenEndTag << "A"
         << XMLiosCloseTag;
   EXPECT_EQ("<A><B></B><C><D></D></C></A>", F.written());
   EXPECT_EQ(3u, F.Xml.deepestLevel());
   COLstring Other;
   F.Xml.setOutput(new COLsinkString(Other), true);
   EXPECT_EQ(0u, F.Xml.deepestLevel());
   F.Xml << XMLiosOpenStartTag << "E" << XMLiosCloseTag << XMLiosOpenEndTag << "E"
         << XMLiosFlush;
   EXPECT_EQ(1u, F.Xml.deepestLevel());
}
