/*
 * Checks URI escaping and unescaping, first through the string functions and then through the
 * stream filters that do the same work piece by piece. The filter tests also pin how output is cut
 * into writes, what remains after an error and that closing the unescaper closes its sink. The
 * round trip chains escaper, unescaper and sink, so bytes must come out as they went in wherever
 * the input is cut.
 */
#include "SFIuri.h"
#include "SFIuriFilter.h"

#include "SFItestSupport.h"

#include <memory>

TEST(SFIuri, EscapesAllButTheChosenSet)
{
   // The second argument chooses '+' or "%20" for a space; the third leaves the marks *!'() as
   // they are.
   EXPECT_EQ(SFIstd(SFIuriEscape("a b/~", true, false)), "a+b%2F~");
   EXPECT_EQ(SFIstd(SFIuriEscape("a b/~", false, false)), "a%20b%2F~");
   EXPECT_EQ(SFIstd(SFIuriEscape("*!'()", false, false)), "%2A%21%27%28%29");
   EXPECT_EQ(SFIstd(SFIuriEscape("*!'()", false, true)), "*!'()");
   EXPECT_EQ(SFIstd(SFIuriEscape("Az09-._~", false, false)), "Az09-._~");
   // The length is given because the text holds a zero byte, which would otherwise end it.
   EXPECT_EQ(SFIstd(SFIuriEscape(SFIcol(std::string("+%\x00\xE9", 4)), true, true)),
             "%2B%25%00%E9");
}

TEST(SFIuri, FilterWriteUsesTheUnreservedSetAndPlus)
{
   SFIrecordingSink Sink;
   SFIuriEscapeFilter Filter(&Sink);
   EXPECT_EQ(Filter.write("a *", 3), 3u);
   EXPECT_EQ(Sink.Bytes, "a+%2A");
   // The sink gets one write per input byte: "a", "+" and then the three characters "%2A".
   EXPECT_EQ(Sink.Writes, (std::vector<unsigned>{1, 1, 3}));
}

TEST(SFIuri, Unescapes)
{
   EXPECT_EQ(SFIstd(SFIuriUnescape("a+b%2f")), "a b/");
   EXPECT_EQ(SFIstd(SFIuriUnescape("%00%FF%e9")), std::string("\x00\xFF\xE9", 3));
   EXPECT_EQ(SFIstd(SFIuriUnescape("")), "");
}

TEST(SFIuri, MalformedEscapesRaiseClearErrors)
{
   SFIexpectError([] { SFIuriUnescape("%2"); }, "Incomplete %xx sequence.");
   SFIexpectError([] { SFIuriUnescape("abc%"); }, "Incomplete %xx sequence.");
   SFIexpectError([] { SFIuriUnescape("%zz"); }, "Invalid %xx sequence.");
   SFIexpectError([] { SFIuriUnescape("%4 "); }, "Invalid %xx sequence.");
   // A sign is refused although common number parsers would accept it, so both characters must be
   // hex digits.
   SFIexpectError([] { SFIuriUnescape("%+1"); }, "Invalid %xx sequence.");

   SFIrecordingSink Sink;
   SFIuriUnescapeFilter Filter(&Sink);
   SFIexpectError([&] { Filter.write("ok%x", 4); }, "Invalid %xx sequence.");
   EXPECT_EQ(Sink.Bytes, "") << "bytes of the failing call are not written";
   // After an error the filter is usable again once reset has been called; "%41" then decodes as
   // if nothing came before.
   Filter.reset();
   Filter.write("%41", 3);
   Filter.close();
   EXPECT_EQ(Sink.Bytes, "A");
   EXPECT_EQ(Sink.Closes, 1);
}

TEST(SFIuri, UnescaperWritesLongOutputInChunks)
{
   SFIrecordingSink Sink;
   SFIuriUnescapeFilter Filter(&Sink);
   std::string Input(1500, 'x');
   Filter.write(Input.data(), 1500);
   EXPECT_EQ(Sink.Writes, (std::vector<unsigned>{1024, 476}));
}

TEST(SFIuri, FilterRoundTripAcrossEverySplit)
{
   const std::string Input("a +%\x00\xFF~*", 8);
   std::unique_ptr<SFIrecordingSink> Sink;
   std::unique_ptr<SFIuriUnescapeFilter> Unescape;
   std::unique_ptr<SFIuriEscapeFilter> Escape;
   // Both split runs share this: each split gets a new chain, so no half-read escape leaks from
   // the split before.
   auto Start = [&]
   {
      Sink = std::make_unique<SFIrecordingSink>();
      Unescape = std::make_unique<SFIuriUnescapeFilter>(Sink.get());
      Escape = std::make_unique<SFIuriEscapeFilter>(Unescape.get());
   };
   SFIforEverySplit(
       Input, Start, [&](const char* Data, unsigned Size) { Escape->write(Data, Size); },
       [&](const std::string& Splits)
       {
          Escape->close();
          EXPECT_EQ(Sink->Bytes, Input) << Splits;
       });

   // Fed straight to the unescaper, so cuts also fall inside "%2B", between the percent sign and
   // its digits.
   const std::string Escaped = "a+%2B%25%00";
   SFIforEverySplit(
       Escaped, Start, [&](const char* Data, unsigned Size) { Unescape->write(Data, Size); },
       [&](const std::string& Splits)
       {
          Unescape->close();
          EXPECT_EQ(Sink->Bytes, std::string("a +%\x00", 5)) << Splits;
       });
}
