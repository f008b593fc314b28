/*
 * Checks how delimiters and special bytes in message text are written as escape sequences and read
 * back. An escaper takes its separators, letters and escape character from an engine's
 * configuration. Escaping appends to the result, while unescaping replaces it and either throws on
 * a bad sequence (strict) or copies it (lenient). The two directions keep separate settings:
 * reconfigure and setDelimiters change decoding only, so text may be read with one set of
 * delimiters and written with another.
 */
#include "../../src/SCC/SCCescaper.h"

#include "../../src/COL/COLerror.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMsepInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string str(const COLstring& Text)
{
   // Copying by size keeps zero bytes in the comparison.
   return std::string(Text.c_str(), Text.size());
}

class SCCescaperTest : public ::testing::Test
{
protected:
   // Escapes into a string that already holds 7 bytes, checks that they are still in front, and
   // returns what was added behind them.
   std::string escaped(const SCCescaper& Escaper, const std::string& Text)
   {
      COLstring Result("prefix:");
      Escaper.escape(Result, COLstring(std::string_view(Text)));
      EXPECT_EQ(0u, str(Result).rfind("prefix:", 0)) << "escape must append";
      return str(Result).substr(7);
   }
   // The call must return true in both modes: a lenient pass over bad sequences is a success, and
   // a strict failure leaves by exception, not by a false result.
   std::string unescaped(const SCCescaper& Escaper, const std::string& Text, bool Strict)
   {
      COLstring Result;
      EXPECT_TRUE(Escaper.unescape(Result, Text.c_str(), Strict));
      return str(Result);
   }
   // The error text of a strict unescape, "" when none.
   std::string strictError(const SCCescaper& Escaper, const std::string& Text)
   {
      try
      {
         COLstring Result;
         Escaper.unescape(Result, Text.c_str(), true);
      }
      catch (const COLerror& Error)
      {
         EXPECT_EQ(0x80000100u, Error.code());
         // An error about the text names no source file, unlike the failed precondition in the
         // reconfigure test, which names SCCescaper.
         EXPECT_EQ(COLstring(""), Error.file());
         return str(Error.description());
      }
      return "";
   }

   // The framework builds a new fixture for each test, so a test may change this configuration
   // without affecting the others.
   VXMengineInternal Engine;
};
} // namespace

TEST_F(SCCescaperTest, DelimitersRoundTripWithTheDefaultConfiguration)
{
   SCCescaper Escaper(Engine.config());
   // The escape character is itself written as a sequence, \E\, because a reader would otherwise
   // take it for the start of one.
   EXPECT_EQ("a\\F\\b\\R\\c\\S\\d\\T\\e\\E\\f", escaped(Escaper, "a|b~c^d&e\\f"));
   EXPECT_EQ("a|b~c^d&e\\f", unescaped(Escaper, "a\\F\\b\\R\\c\\S\\d\\T\\e\\E\\f", true));
   EXPECT_EQ("\\E\\", escaped(Escaper, "\\"));
   EXPECT_EQ("x\\E\\", escaped(Escaper, "x\\"));
}

TEST_F(SCCescaperTest, EscapingByRangeAndPassThroughSequences)
{
   SCCescaper Escaper(Engine.config());
   struct Case
   {
      const char* Text;
      const char* Escaped;
   } Cases[] = {
      {"a\rb", "a\\X0D\\b"},
      {"\xE9", "\xE9"},
      {"x\\.br\\y", "x\\.br\\y"},
      {"\\H\\bold\\N\\", "\\H\\bold\\N\\"},
      {"\\CFE45\\", "\\CFE45\\"},
      {"\\MFE5423\\", "\\MFE5423\\"},
      {"\\F\\", "\\E\\F\\E\\"},
      {"\\X0D\\", "\\E\\X0D\\E\\"},
      {"\\.xx\\", "\\E\\.xx\\E\\"},
   };
   for (const Case& C : Cases)
      EXPECT_EQ(C.Escaped, escaped(Escaper, C.Text)) << C.Text;

   // With the limit at 0x7F (127), the byte 0xE9 (233) lies above it and is written in hex; under
   // the default it passed as it was. The second escaper is built after the change so that it
   // takes up the new limit.
   Engine.config().setHighestNonEscapedChar(0x7F);
   SCCescaper Narrow(Engine.config());
   EXPECT_EQ("\\XE9\\", escaped(Narrow, "\xE9"));
}

TEST_F(SCCescaperTest, UnescapingSequences)
{
   SCCescaper Escaper(Engine.config());
   // Hex digits must come in pairs: 4142 gives two bytes, while one digit or none fails. Sequences
   // that pass through are still checked for form: \C takes four digits here, \M four or six, and
   // .br refuses the number that .sp accepts.
   struct Case
   {
      const char* Text;
      const char* Plain; // nullptr: a strict unescape fails
   } Cases[] = {
      {"\\X41\\", "A"},
      {"\\X4142\\", "AB"},
      {"\\X4\\", nullptr},
      {"\\X\\", nullptr},
      {"\\XG1\\", nullptr},
      {"a\\X00\\b", nullptr}, // a zero byte never enters a value
      {"\\.sp3\\", "\\.sp3\\"},
      {"\\.in+4\\", "\\.in+4\\"},
      {"\\.ce\\", "\\.ce\\"},
      {"\\.br\\", "\\.br\\"},
      {"\\.br2\\", nullptr},
      {"\\.xx\\", nullptr},
      {"\\C1234\\", "\\C1234\\"},
      {"\\C12\\", nullptr},
      {"\\M1234\\", "\\M1234\\"},
      {"\\M123456\\", "\\M123456\\"},
      {"\\M12345678\\", nullptr},
      {"\\H\\x\\N\\", "\\H\\x\\N\\"},
      {"\\Q\\", nullptr},
      {"\\\\", nullptr},
      {"ab\\", nullptr},
      {"plain", "plain"},
   };
   for (const Case& C : Cases)
   {
      if (C.Plain)
         EXPECT_EQ(C.Plain, unescaped(Escaper, C.Text, true)) << C.Text;
      else
         EXPECT_NE("", strictError(Escaper, C.Text)) << C.Text;
   }
}

TEST_F(SCCescaperTest, StrictErrorsQuoteTheRestOfTheText)
{
   SCCescaper Escaper(Engine.config());
   // The quote runs from the escape character that opens the bad sequence to the end of the text,
   // so "a" is left out and "z" is included.
   EXPECT_EQ("This character sequence \\Q\\z is an unrecognized escape sequence.",
             strictError(Escaper, "a\\Q\\z"));
   EXPECT_EQ("This character sequence \\ab is an incomplete escape sequence - an escape char not "
             "followed by a terminating escape char.",
             strictError(Escaper, "x\\ab"));
   EXPECT_EQ("This character sequence \\\\ is an empty escape sequence - two escape chars with "
             "nothing between them.",
             strictError(Escaper, "\\\\"));
   EXPECT_EQ("This character sequence \\X4\\ is an invalid escape hex sequence. Normally the "
             "parser expects an escape sequence like /XFF/ or /XFE54/.",
             strictError(Escaper, "\\X4\\"));
   EXPECT_EQ("This character sequence \\.br2\\ is an unrecognized formatting sequence.",
             strictError(Escaper, "\\.br2\\"));
   EXPECT_EQ("This character sequence \\C12\\ is an invalid singlebyte character set code. "
             "Normally the parser expects a sequence like /CFE45/.",
             strictError(Escaper, "\\C12\\"));
   EXPECT_EQ("This character sequence \\M1\\ is an invalid multibyte character set code. "
             "Normally the parser expects a sequence like /MFFFE/ or /MFE5423/.",
             strictError(Escaper, "\\M1\\"));
   // However long the rest, the error quotes its first 2048 bytes and "...".
   const std::string Long = "\\" + std::string(5000, 'a');
   // Long has 5001 bytes; the quote keeps the backslash and the first 2047 letters.
   EXPECT_EQ("This character sequence " + Long.substr(0, 2048) +
                 "... is an incomplete escape sequence - an escape char not followed by a "
                 "terminating escape char.",
             strictError(Escaper, Long));
}

TEST_F(SCCescaperTest, LenientUnescapingCopiesBadSequences)
{
   SCCescaper Escaper(Engine.config());
   EXPECT_EQ("\\Q\\", unescaped(Escaper, "\\Q\\", false));
   EXPECT_EQ("ab\\", unescaped(Escaper, "ab\\", false));
   // The terminator of a bad sequence may start the next one.
   EXPECT_EQ("\\Q|", unescaped(Escaper, "\\Q\\F\\", false));
   // A zero byte is refused in lenient mode too, but the sequence stays as text instead of raising
   // an error.
   EXPECT_EQ("a\\X00\\b", unescaped(Escaper, "a\\X00\\b", false));
}

TEST_F(SCCescaperTest, CountedFormLeavesTheResultEmptyWithoutEscapes)
{
   SCCescaper Escaper(Engine.config());
   COLstring Result("old");
   // Without any escape character the counted form clears the result and does not copy the text,
   // so an empty result here does not mean empty input. The form without a count, used last, does
   // copy it.
   Escaper.unescape(Result, "plain text", 10, true);
   EXPECT_EQ("", str(Result));
   // Only Size bytes are read.
   Escaper.unescape(Result, "a\\F\\b\\T\\", 5, true);
   // The first five bytes are a\F\b, so the sequence behind them is not decoded.
   EXPECT_EQ("a|b", str(Result));
   EXPECT_TRUE(Escaper.unescape(Result, "plain text", true));
   EXPECT_EQ("plain text", str(Result));
}

TEST_F(SCCescaperTest, ReconfigureFollowsTheMessageHeaderForDecodingOnly)
{
   SCCescaper Escaper(Engine.config());
   // Two parallel lists, indexed like sepInfo: entry 1, '#', is what the letter F decodes to
   // below.
   LEGrefVect<char> Sep, Rep;
   for (char C : {'\r', '#', '^', '&'})
      Sep.push_back(C);
   for (char C : {'\0', '~', '\0', '\0'})
      Rep.push_back(C);
   Escaper.reconfigure(Sep, Rep, '!', Engine.config());
   EXPECT_EQ('!', Escaper.decodingEscapeChar());
   EXPECT_EQ('\\', Escaper.encodingEscapeChar());
   EXPECT_EQ("#x!", unescaped(Escaper, "!F!x!E!", true));
   // Writing still follows the configuration: "|" is escaped with a backslash, and "#" is ordinary
   // text.
   EXPECT_EQ("\\F\\#", escaped(Escaper, "|#"));

   // A level without a header position keeps its default.
   Engine.config().sepInfo(1).SepCharPosition = VXMsepInfo::npos;
   Escaper.reconfigure(Sep, Rep, '!', Engine.config());
   EXPECT_EQ("|", unescaped(Escaper, "!F!", true));

   // Leaves three entries against four, which breaks the rule that both lists have the same
   // length.
   Rep.pop_back();
   try
   {
      Escaper.reconfigure(Sep, Rep, '!', Engine.config());
      ADD_FAILURE() << "lists of different length accepted";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(COLstring("Failed precondition: SepChar.size() == RepChar.size()"),
                Error.description());
      EXPECT_EQ(COLstring("SCCescaper"), Error.file());
   }
   // The refused call must not leave half-applied settings: "!" still opens a sequence and F still
   // gives "|".
   EXPECT_EQ("|", unescaped(Escaper, "!F!", true));
}

TEST_F(SCCescaperTest, EscapeSequencesOfTheConfiguration)
{
   // Letters and escape character come from the configuration.
   Engine.config().setEscapeChar('$');
   Engine.config().setEscapeCharEscaped('Z');
   // Index 2 is the level of "^", whose letter changes from S to K.
   Engine.config().sepInfo(2).SepEscapedChar = 'K';
   SCCescaper Escaper(Engine.config());
   // With "$" as escape character, the backslash is plain text and needs no escaping.
   EXPECT_EQ("a$K$b$Z$c\\d", escaped(Escaper, "a^b$c\\d"));
   EXPECT_EQ("a^b$c", unescaped(Escaper, "a$K$b$Z$c", true));
   // S no longer belongs to a delimiter, so a strict pass rejects it.
   EXPECT_NE("", strictError(Escaper, "$S$"));

   // The four delimiters come first, then their letters in the same order, then the escape
   // character and its letter.
   Escaper.setDelimiters('|', '^', '&', '~', 'F', 'S', 'T', 'R', '\\', 'E');
   EXPECT_EQ("^|\\", unescaped(Escaper, "\\S\\\\F\\\\E\\", true));
   // Encoding is untouched by setDelimiters and keeps the configured "$" and K.
   EXPECT_EQ("$K$", escaped(Escaper, "^"));
}

TEST_F(SCCescaperTest, SegmentErrorParameters)
{
   unsigned Segment = Engine.addSegment();
   Engine.segment(Segment)->setName("PID");
   VXMmessageDefinitionInternal* pMessage = Engine.message(Engine.addMessage());
   VXMmessageGrammar* pNode =
      pMessage->messageGrammar().insertSegmentNode(Engine.segment(Segment), 0xFFFFFFFF);

   LEGerror Error("failed", 0x80002002);
   // Set beforehand to show that the call below overwrites an existing parameter.
   Error.setParameter("SegmentRepeatIndex", COLstring("old"));
   SCCsetSegmentErrorParameters(Error, pNode, "PIX", 4, 2);
   // The index passed in counts from zero, so 4 is reported as 5, while the repeat index 2 is
   // reported unchanged.
   EXPECT_EQ(COLstring("5"), Error.parameter("MessageSegmentIndex"));
   EXPECT_EQ(COLstring("2"), Error.parameter("SegmentRepeatIndex"));
   EXPECT_EQ(COLstring("PIX"), Error.parameter("MessageSegmentName"));
   // The name met in the message and the name in the grammar are kept apart, since they can differ
   // as here.
   EXPECT_EQ(COLstring("PID"), Error.parameter("GrammarSegmentName"));

   LEGerror Bare("failed", 0x80002002);
   // Without a node and a name just two parameters are set, and index 0 becomes "1".
   SCCsetSegmentErrorParameters(Bare, nullptr, nullptr, 0, 0);
   EXPECT_EQ(2, Bare.countOfParameter());
   EXPECT_EQ(COLstring("1"), Bare.parameter("MessageSegmentIndex"));
}
