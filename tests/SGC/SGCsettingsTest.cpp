/*
 * Checks how a VXMconfig is carried over into parser options, delimiters and an escaper, and how
 * SGCcheckEscapes then decodes field values. The first test changes one configuration step by
 * step, so each expected string builds on the changes before it. The escape tests parse real text
 * first, because decoding works on the values of a parsed segment and puts its results into a
 * string pool.
 */
#include "SGCtestSupport.h"
#include "../SGM/SGMtestSupport.h"

#include "../../src/COL/COLostream.h"
#include "../../src/SCC/SCCescaper.h"
#include "../../src/SGC/SGCsettings.h"
#include "../../src/SGM/SGMstringPool.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMsepInfo.h"

namespace
{
// Writes each delimiter as its character and position, in the order field, repeat, sub-field,
// sub-sub-field, escape. An unset character is written as "0", so "0-1" means no character and no
// position.
std::string options(const SGPparserOptions& o)
{
   std::string Out;
   for (const SGPdelimiterOption* p :
        {&o.fieldDelimiter(), &o.repeatDelimiter(), &o.subFieldDelimiter(),
         &o.subSubFieldDelimiter(), &o.escapeCharacter()})
      Out += (p->Character ? std::string(1, p->Character) : std::string("0")) +
             std::to_string(p->Position) + " ";
   Out += o.hl7Mode() ? "hl7" : "plain";
   return Out;
}

std::string delimiters(const SGMdelimiters& d)
{
   return {d.segment, d.field, d.repeat, d.component, d.subComponent, d.escape};
}
} // namespace

TEST(SGCsettings, OptionsAndDelimitersFromTheConfiguration)
{
   SGCgrammarFixture Fixture;
   VXMconfig& Config = Fixture.Engine.config();
   // The configuration counts positions from the start of the line, the options from the end of
   // the header name: 6 less the three characters of "MSH" gives the 3 in "\3".
   Config.setEscapeCharPosition(6);
   SGPparserOptions Options;
   SGCsetParserOptions(Config, Options);
   EXPECT_EQ("|0 ~2 ^1 &4 \\3 hl7", options(Options));
   EXPECT_EQ('\r', Options.segmentDelimiter());
   EXPECT_EQ("MSH", SGCtestText(Options.headerSegment()));

   // A position inside the header name is not read; nor is any when the flag is off.
   Config.sepInfo(1).SepCharPosition = 2;
   Config.setCountOfHeaderFieldToSkip(2);
   SGCsetParserOptions(Config, Options);
   EXPECT_EQ("|-1 ~2 ^1 &4 \\3 plain", options(Options));
   Config.setParseSeparatorChars(false);
   SGCsetParserOptions(Config, Options);
   EXPECT_EQ("|-1 ~-1 ^-1 &-1 \\-1 plain", options(Options));

   // Two levels: no component and sub-component characters; the delimiters keep theirs.
   Config.sepInfo(0).SepChar = '\n';
   Config.removeLastSepChar();
   Config.removeLastSepChar();
   SGCsetParserOptions(Config, Options);
   EXPECT_EQ("|-1 ~-1 0-1 0-1 \\-1 plain", options(Options));
   EXPECT_EQ('\n', Options.segmentDelimiter());
   SGMdelimiters Delimiters;
   // A value that differs from the configured '|' shows that SGCsetDelimiters really overwrites
   // the field delimiter.
   Delimiters.field = '*';
   SGCsetDelimiters(Config, Delimiters);
   EXPECT_EQ("\n|~^&\\", delimiters(Delimiters));
}

TEST(SGCsettings, EscapeCheck)
{
   SGCgrammarFixture Fixture;
   VXMconfig& Config = Fixture.Engine.config();
   VXMsegmentGrammar& Grammar = *Fixture.segment("MSH");
   Grammar.addField();
   const std::string Text = "MSH|^~\\&|a\\T\\b|x\\Q\\y|plain|\\T\\";
   SGMsegmentList List;
   SGMdelimiters Delimiters;
   SGPparser Parser;
   SCCescaper Escaper(Config);
   SGCsetEscaper(Config, Delimiters, Escaper);

   // Parses the text afresh on each call, so a value decoded by one run is not seen by the next.
   // Returns the index of each field with an error, as in "3:".
   auto run = [&](bool Header, bool Strict, SGMstringPool* pPool)
   {
      EXPECT_EQ(0u, Parser.parse(Text.data(), Text.size(), List, Delimiters, SGPparserOptions()));
      SGCerrorList Errors;
      SGCcheckEscapes(Escaper, true, Header, List.segment(0), 0, Grammar, pPool, Errors, Strict);
      std::string Out;
      for (int32_t i = 0; i < Errors.size(); ++i)
      {
         const SGCerror& Error = *Errors[i];
         Out += std::to_string(Error.fieldIndex()) + ":";
      }
      return Out;
   };

   SGMstringPool Pool;
   EXPECT_EQ("3:", run(true, true, &Pool));
   EXPECT_EQ("a&b", SGMtestText(List.segment(0).field(2).value()));
   EXPECT_EQ("plain", SGMtestText(List.segment(0).field(4).value()));
   EXPECT_EQ("&", SGMtestText(List.segment(0).field(5).value()));
   // The decoded text is shorter than its source and cannot be a slice of the message, so its
   // bytes must come from the pool.
   EXPECT_TRUE(Pool.contains(List.segment(0).field(2).value().data()));
   // Lenient: no error; without a pool nothing changes.
   EXPECT_EQ("", run(true, false, nullptr));
   EXPECT_EQ("a\\T\\b", SGMtestText(List.segment(0).field(2).value()));
   // Outside HL7 mode the encoding characters are decoded too.
   EXPECT_EQ("1:3:", run(false, true, nullptr));
}

TEST(SGCsettings, EscapeCheckAfterOtherSegmentsWereDecoded)
{
   SGCgrammarFixture Fixture;
   VXMconfig& Config = Fixture.Engine.config();
   VXMsegmentGrammar& Grammar = *Fixture.segment("MSH");
   const std::string Text = "MSH|^~\\&|a\\T\\b\rNTE|1|plain\rNTE|2|c\\S\\d\rNTE|3|e";
   SGMsegmentList List;
   SGMdelimiters Delimiters;
   SGPparser Parser;
   SCCescaper Escaper(Config);
   SGCsetEscaper(Config, Delimiters, Escaper);
   ASSERT_EQ(0u, Parser.parse(Text.data(), Text.size(), List, Delimiters, SGPparserOptions()));
   SGMstringPool Pool;
   SGCerrorList Errors;
   // One escaper, pool and error list serve all four segments, so anything left over from decoding
   // one segment would show up in the next. Segments with and without escapes alternate for that
   // reason.
   for (int32_t s = 0; s < List.countOfSegment(); ++s)
      SGCcheckEscapes(Escaper, s == 0, true, List.segment(s), uint32_t(s), Grammar, &Pool, Errors,
                      true, true);
   EXPECT_EQ(0, Errors.size());
   EXPECT_EQ("a&b", SGMtestText(List.segment(0).field(2).value()));
   EXPECT_EQ("plain", SGMtestText(List.segment(1).field(1).value()));
   EXPECT_EQ("c^d", SGMtestText(List.segment(2).field(1).value()));
   // Only a\T\b and c\S\d needed decoding; values without escapes take no buffer.
   EXPECT_EQ(2u, Pool.countOfBuffer());

   // A value written through the pool into the segment itself may hold escapes the message
   // text does not show: unless the caller vouches otherwise, every value is decoded.
   SGMvalue& Written = List.segment(3).field(1).value();
   Written.setValue(Pool, "f\\T\\g", 5);
   // The last argument of the loop's call is left out here. The message text of this segment has
   // no escape, so a check that relied on that text would miss the one just written.
   SGCcheckEscapes(Escaper, false, true, List.segment(3), 3, Grammar, &Pool, Errors, true);
   EXPECT_EQ("f&g", SGMtestText(Written));
}
