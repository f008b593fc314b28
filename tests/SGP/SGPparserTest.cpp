/*
 * Feeds texts to the parser and compares the resulting tree, return code and error value with what
 * is expected. The parse helpers turn a result into strings, with the tree in SGMtestDescribe's
 * notation. Fixed cases cover cutting, options and errors. The refill tests parse several texts
 * into one list and demand the same result as a fresh list, with nothing left in kept objects at
 * any level. The tests with long random runs check against expectedTree, a plain splitter that
 * shares no code with the parser.
 */
#include "../SGM/SGMtestSupport.h"

#include "../../src/SGM/SGMsegment.h"
#include "../../src/SGP/SGPparser.h"
#include "../../src/SGP/SGPparserOptions.h"

#include <string>
#include <vector>

namespace
{
// Tree is left empty when Code is not 0, so two failed parses compare equal by tree and need their
// codes compared too. The strings are copies and outlive the parser, the list and the text.
struct Parsed
{
   uint32_t Code;
   std::string Tree;
   std::string Error;
};

// Parses Text (the whole string, NUL bytes included) into List.
Parsed parse(SGPparser& Parser, SGMsegmentList& List, const std::string& Text,
             const SGPparserOptions& Options = SGPparserOptions())
{
   SGMdelimiters Delimiters;
   const uint32_t Code = Parser.parse(Text.data(), static_cast<uint32_t>(Text.size()), List,
                                      Delimiters, Options);
   // The tree is described here, while Text is still alive, because the values point into it.
   // Callers that pass a temporary text may look at the list's counts afterwards but not at its
   // values.
   return {Code, Code == 0 ? SGMtestDescribe(List) : std::string(),
           SGMtestText(Parser.errorValue())};
}

Parsed parse(const std::string& Text, const SGPparserOptions& Options = SGPparserOptions())
{
   SGPparser Parser;
   SGMsegmentList List;
   return parse(Parser, List, Text, Options);
}
} // namespace

// Name becomes part of the test's name, so it must be letters and digits. Tree is written with
// '~', '^' and '&' whichever delimiters the message uses.
struct TreeCase
{
   const char* Name;
   std::string Text;
   const char* Tree;
};

class SGPparserTrees : public testing::TestWithParam<TreeCase>
{
};

TEST_P(SGPparserTrees, CutsTheText)
{
   const Parsed Result = parse(GetParam().Text);
   EXPECT_EQ(0u, Result.Code);
   EXPECT_EQ(GetParam().Tree, Result.Tree);
}

// The header lists its delimiters as component, repeat, escape, sub-component. With "~^\&" the '~'
// therefore cuts components and '^' cuts repeats, so a~b^c gives [a]^[b]~[c]. A CR at the very end
// closes the last segment without opening another, whereas two in a row leave an empty segment
// between them. LFs directly after a CR are dropped, but an LF elsewhere is text. Texts with a NUL
// inside need an explicit length, or the string would stop at it.
INSTANTIATE_TEST_SUITE_P(
   Texts, SGPparserTrees,
   testing::Values(
      TreeCase{"Header", "MSH|^~\\&|A", "MSH {[|]} {[^~\\&]} {[A]}\n"},
      TreeCase{"HeaderEndsAfterSecondDelimiter", "MSH|^~\\&|",
               "MSH {[|]} {[^~\\&]} {[]}\n"},
      TreeCase{"Levels", "MSH|^~\\&|\rPID|a^b&c~d||e^",
               "MSH {[|]} {[^~\\&]} {[]}\nPID {[a]^[b]&[c]~[d]} {[]} {[e]^[]}\n"},
      TreeCase{"Cr", "MSH|^~\\&|1\rA|x\r", "MSH {[|]} {[^~\\&]} {[1]}\nA {[x]}\n"},
      TreeCase{"CrLf", "MSH|^~\\&|1\r\nA|x\r\n", "MSH {[|]} {[^~\\&]} {[1]}\nA {[x]}\n"},
      TreeCase{"CrLfLf", "MSH|^~\\&|1\r\n\nA|x",
               "MSH {[|]} {[^~\\&]} {[1]}\n\nA {[x]}\n"},
      TreeCase{"TwoCrGiveAnEmptySegment", "MSH|^~\\&|1\r\rA",
               "MSH {[|]} {[^~\\&]} {[1]}\n\nA\n"},
      TreeCase{"TextAfterTheLastCrIsASegment", "MSH|^~\\&|1\rA|x\rtail",
               "MSH {[|]} {[^~\\&]} {[1]}\nA {[x]}\ntail\n"},
      TreeCase{"NulEndsTheText", std::string("MSH|^~\\&|1\rA|x\0|y\rB", 20),
               "MSH {[|]} {[^~\\&]} {[1]}\nA {[x]}\n"},
      TreeCase{"SwappedDelimiters", std::string("MSH|~^\\&|a~b^c\rX|p^q~r\0~z", 25),
               "MSH {[|]} {[~^\\&]} {[a]^[b]~[c]}\nX {[p]~[q]^[r]}\n"},
      TreeCase{"UnusualDelimiters", "MSH*:%!#*a:b%c#d!e\rZ*1:2",
               "MSH {[*]} {[:%!#]} {[a]^[b]~[c]&[d!e]}\nZ {[1]^[2]}\n"},
      TreeCase{"LfIsText", "MSH|^~\\&|a\nb", "MSH {[|]} {[^~\\&]} {[a\nb]}\n"},
      TreeCase{"EscapeStaysInTheValue", "MSH|^~\\&|a\\F\\b", "MSH {[|]} {[^~\\&]} {[a\\F\\b]}\n"},
      TreeCase{"SubComponentsWithoutComponents", "MSH|^~\\&|\rA|&x",
               "MSH {[|]} {[^~\\&]} {[]}\nA {[]&[x]}\n"},
      TreeCase{"MultibyteTextKeepsDelimiters", "MSH|^~\\&|\xE3\x81\x82|\xC3|x",
               "MSH {[|]} {[^~\\&]} {[\xE3\x81\x82]} {[\xC3]} {[x]}\n"}),
   [](const testing::TestParamInfo<TreeCase>& Info) { return std::string(Info.param.Name); });

TEST(SGPparser, DelimitersComeFromTheHeader)
{
   SGPparser Parser;
   SGMsegmentList List;
   SGMdelimiters Delimiters;
   // The segment delimiter does not come from the header, so this odd value must survive the parse
   // while the other five are overwritten.
   Delimiters.segment = 'Q';
   const std::string Text = "MSH*:%!#*a";
   ASSERT_EQ(0u, Parser.parse(Text.data(), Text.size(), List, Delimiters, SGPparserOptions()));
   EXPECT_EQ('Q', Delimiters.segment);
   EXPECT_EQ('*', Delimiters.field);
   EXPECT_EQ('%', Delimiters.repeat);
   EXPECT_EQ(':', Delimiters.component);
   EXPECT_EQ('#', Delimiters.subComponent);
   EXPECT_EQ('!', Delimiters.escape);

   // Long runs end at the delimiters the header gives, and the usual ones are text in them.
   const std::string Run(37, 'x');
   // With ':' for components, '%' for repeats and '#' for sub-components, this field has two
   // repeats: the first of two components, the second of one component with two values. The usual
   // "|^~&" falls inside the second component and must not cut it.
   const std::string Long = "MSH*:%!#*" + Run + ":" + Run + "|^~&" + Run + "%" + Run + "#" + Run;
   ASSERT_EQ(0u, Parser.parse(Long.data(), Long.size(), List, Delimiters, SGPparserOptions()));
   // Fields 0 and 1 of the header are the delimiters themselves, so the first data field is number
   // 2.
   const SGMfieldRepeats& Field = List.segment(0).fieldRepeats(2);
   ASSERT_EQ(2, Field.countOfRepeat());
   ASSERT_EQ(2, Field.fieldRepeat(0).countOfSubField());
   EXPECT_EQ(Run, SGMtestText(Field.fieldRepeat(0).value(0)));
   EXPECT_EQ(Run + "|^~&" + Run, SGMtestText(Field.fieldRepeat(0).value(1)));
   ASSERT_EQ(2, Field.fieldRepeat(1).countOfSubSubField(0));
   EXPECT_EQ(Run, SGMtestText(Field.fieldRepeat(1).value(0, 0)));
   EXPECT_EQ(Run, SGMtestText(Field.fieldRepeat(1).value(0, 1)));
}

struct ErrorCase
{
   const char* Name;
   std::string Text;
   uint32_t Code;
   const char* ErrorValue;
   int ErrorOffset; // where the error value starts in Text; -1 when not checked
};

class SGPparserErrors : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(SGPparserErrors, ReportsTheCodeAndWhatItObjectsTo)
{
   SGPparser Parser;
   SGMsegmentList List;
   SGMdelimiters Delimiters;
   const std::string& Text = GetParam().Text;
   EXPECT_EQ(GetParam().Code, Parser.parse(Text.data(), Text.size(), List, Delimiters,
                                           SGPparserOptions()));
   EXPECT_EQ(GetParam().ErrorValue, SGMtestText(Parser.errorValue()));
   if (GetParam().ErrorOffset >= 0)
   {
      // Comparing addresses shows that the error value points into the caller's text and is not a
      // copy, so it is valid no longer than that text.
      EXPECT_EQ(Text.data() + GetParam().ErrorOffset, Parser.errorValue().data());
   }
}

// When two delimiters clash, the error value is the earlier of the pair: in "MSH|^~\^|x" it is the
// '^' at offset 4, not the one at 7, and in "MSH|^~|&|x" the '|' at offset 3, not the one in the
// escape's place at 6. Length and closing-delimiter errors return the text from its start, and a
// wrong header returns just the name found.
INSTANTIATE_TEST_SUITE_P(
   Texts, SGPparserErrors,
   testing::Values(ErrorCase{"SameComponentAndSubComponent", "MSH|^~\\^|x", 1, "^", 4},
                   ErrorCase{"EscapeEqualsADelimiter", "MSH|^~|&|x", 1, "|", 3},
                   ErrorCase{"TooShort", "MSH|^~\\", 2, "MSH|^~\\", 0},
                   ErrorCase{"NoSecondFieldDelimiter", "MSH|^~\\&abc", 3, "MSH|^~\\&abc", 0},
                   ErrorCase{"NotTheHeader", "PID|^~\\&|x", 4, "PID", 0}),
   [](const testing::TestParamInfo<ErrorCase>& Info) { return std::string(Info.param.Name); });

TEST(SGPparser, OptionCodes)
{
   struct
   {
      // A lambda without captures converts to this plain function pointer, so each row can carry
      // its own change.
      void (*Change)(SGPparserOptions&);
      uint32_t Code;
   } Cases[] = {
      {[](SGPparserOptions& o) { o.setHeaderSegment(""); }, 5},
      {[](SGPparserOptions& o) { o.setSegmentDelimiter(0); }, 6},
      {[](SGPparserOptions& o) { o.fieldDelimiter().Character = 0; }, 7},
      {[](SGPparserOptions& o) { o.subFieldDelimiter().Character = 0; }, 8},
   };
   for (const auto& Case : Cases)
   {
      SGPparserOptions Options;
      Case.Change(Options);
      // validate() and the parse must agree on the code.
      EXPECT_EQ(Case.Code, Options.validate());
      SGPparser Parser;
      SGMsegmentList List;
      // The list is filled beforehand, so an early return that forgot to clear it would be
      // noticed.
      List.setCountOfSegment(3);
      List.segment(0).name().assign("OLD");
      const Parsed Result = parse(Parser, List, "MSH|^~\\&|x", Options);
      EXPECT_EQ(Case.Code, Result.Code);
      // A failed parse leaves nothing of the earlier message.
      EXPECT_EQ(0, List.countOfSegment());
   }
   SGPparserOptions Options;
   EXPECT_EQ(8, Options.maxPosition());
   Options.setHl7Mode(false);
   Options.setSegmentDelimiter(0);
   // Leaving HL7 mode does not lift the need for a segment delimiter.
   EXPECT_EQ(6u, Options.validate());
}

TEST(SGPparser, NulFieldDelimiterInHl7ModeIsReportedLikeADisabledOne)
{
   SGPparser Parser;
   SGMsegmentList List;
   List.setCountOfSegment(2);
   // The length 10 keeps the NULs in the string: index 3 is where the field delimiter belongs, and
   // index 8 where it is repeated.
   const std::string Text("MSH\0^~\\&\0x", 10);
   const Parsed Result = parse(Parser, List, Text);
   EXPECT_EQ(7u, Result.Code);
   // The reported value is one NUL byte, which differs from an empty string, so it is built with
   // an explicit count.
   EXPECT_EQ(std::string(1, '\0'), Result.Error);
   EXPECT_EQ(Text.data() + 3, Parser.errorValue().data());
   // The header keeps its name; nothing of the earlier message stays.
   ASSERT_EQ(1, List.countOfSegment());
   EXPECT_EQ("MSH", SGMtestText(List.segment(0).name()));
   EXPECT_EQ(0, List.segment(0).countOfField());
}

TEST(SGPparser, FixedDelimitersAndNonHl7Mode)
{
   SGPparserOptions Options;
   Options.setHl7Mode(false);
   // Position -1 means the delimiter is the option's own character and is not read from the
   // header. The header is then cut like other segments: a^b is its first field, with no delimiter
   // fields before it.
   Options.fieldDelimiter().Position = -1;
   Options.subFieldDelimiter().Position = -1;
   Options.subSubFieldDelimiter().Position = -1;
   Options.repeatDelimiter().Position = -1;
   Options.escapeCharacter().Position = -1;
   const Parsed Result = parse("MSH|a^b|c\rPID|1", Options);
   EXPECT_EQ(0u, Result.Code);
   EXPECT_EQ("MSH {[a]^[b]} {[c]}\nPID {[1]}\n", Result.Tree);

   // An empty header name is refused with code 5 in HL7 mode, but here it lets the text begin with
   // a segment of another name.
   Options.setHeaderSegment("");
   const Parsed NoName = parse("ABC|1\rDEF|2", Options);
   EXPECT_EQ(0u, NoName.Code);
   EXPECT_EQ("ABC {[1]}\nDEF {[2]}\n", NoName.Tree);

   // A disabled repeat delimiter leaves '~' as text.
   SGPparserOptions NoRepeat;
   NoRepeat.repeatDelimiter().Character = 0;
   const Parsed Plain = parse("MSH|^~\\&|a~b", NoRepeat);
   EXPECT_EQ(0u, Plain.Code);
   EXPECT_EQ("MSH {[|]} {[^~\\&]} {[a~b]}\n", Plain.Tree);
}

TEST(SGPparser, RefillingLeavesNoStaleValues)
{
   SGPparser Parser;
   SGMsegmentList List;
   const Parsed Long =
      parse(Parser, List, "MSH|^~\\&|a^b^c~d|e&f\rPID|1|2|3^4&5~6\rOBX|x|y|z\rNTE|n");
   ASSERT_EQ(0u, Long.Code);
   const Parsed Short = parse(Parser, List, "MSH|^~\\&|q\rPID|1");
   ASSERT_EQ(0u, Short.Code);
   EXPECT_EQ("MSH {[|]} {[^~\\&]} {[q]}\nPID {[1]}\n", Short.Tree);
   // The short message uses two segments while the list keeps those of the long one. The third
   // parse must fit into these again, leaving the number kept unchanged.
   const int Kept = List.segments().countOfKept();
   const Parsed Again =
      parse(Parser, List, "MSH|^~\\&|a^b^c~d|e&f\rPID|1|2|3^4&5~6\rOBX|x|y|z\rNTE|n");
   EXPECT_EQ(Long.Tree, Again.Tree);
   EXPECT_EQ(Kept, List.segments().countOfKept());

   // Non-HL7 mode refills the header segment in place as well.
   SGPparserOptions Options;
   Options.setHl7Mode(false);
   for (SGPdelimiterOption* Option :
        {&Options.fieldDelimiter(), &Options.subFieldDelimiter(), &Options.subSubFieldDelimiter(),
         &Options.repeatDelimiter(), &Options.escapeCharacter()})
      Option->Position = -1;
   // The second parse has fewer fields and components than the first, so leftovers of b, c or d
   // would appear in its tree.
   ASSERT_EQ(0u, parse(Parser, List, "MSH|a^b^c|d", Options).Code);
   EXPECT_EQ("MSH {[x]}\n", parse(Parser, List, "MSH|x", Options).Tree);
}

TEST(SGPparser, SegmentDelimiterLfAndTheScannerSwitch)
{
   SGPparserOptions Options;
   Options.setSegmentDelimiter('\n');
   // With LF as the segment delimiter, a CR is ordinary text and stays in the name.
   EXPECT_EQ("MSH {[|]} {[^~\\&]} {[1]}\nA\rB\n", parse("MSH|^~\\&|1\nA\rB", Options).Tree);
   // This switch is global and not part of the options, so it must be turned off again for the
   // tests that follow. \xE3 starts a three-byte character but is followed by '|' here; the
   // delimiter must be seen with the switch on or off.
   SGPsetOptimizeForUtf8(true);
   EXPECT_TRUE(SGPoptimizeForUtf8());
   const Parsed Bytes = parse("MSH|^~\\&|\xE3|x");
   SGPsetOptimizeForUtf8(false);
   EXPECT_EQ(Bytes.Tree, parse("MSH|^~\\&|\xE3|x").Tree);
}

namespace
{
// True when every kept object beyond a vector's current size holds nothing, at every level.
template <class T> bool keptAreEmpty(const SGMvector<T>& Vector);

// Both parts count: a pointer left behind with size 0 would still refer to the text of an earlier
// message.
bool isEmpty(const SGMvalue& Value) { return Value.data() == nullptr && Value.size() == 0; }
bool isEmpty(const SGMsubField& Component) { return Component.countOfSubSubField() == 0; }
bool isEmpty(const SGMfield& Field) { return Field.countOfSubField() == 0; }
bool isEmpty(const SGMfieldRepeats& Field) { return Field.countOfRepeat() == 0; }
bool isEmpty(const SGMsegment& Segment)
{
   return Segment.countOfField() == 0 && isEmpty(Segment.name());
}
// Values have no children, so this overload ends the recursion; the others descend one level
// through keptAreEmpty.
bool childrenClean(const SGMvalue&) { return true; }
bool childrenClean(const SGMsubField& Component) { return keptAreEmpty(Component.values()); }
bool childrenClean(const SGMfield& Field) { return keptAreEmpty(Field.subFields()); }
bool childrenClean(const SGMfieldRepeats& Field) { return keptAreEmpty(Field.repeats()); }
bool childrenClean(const SGMsegment& Segment) { return keptAreEmpty(Segment.fields()); }

template <class T> bool keptAreEmpty(const SGMvector<T>& Vector)
{
   // Goes over the kept objects and not just those in use, since what lies past the current size
   // is the point of the check.
   for (int i = 0; i < Vector.countOfKept(); ++i)
   {
      if (i >= Vector.size() && !isEmpty(Vector.at(i)))
         return false;
      // Children are checked for objects in use as well: a field that is part of the message may
      // itself keep stale components past its own count.
      if (!childrenClean(Vector.at(i)))
         return false;
   }
   return true;
}
} // namespace

TEST(SGPparser, AnyRefillEqualsAFreshParse)
{
   const std::string Texts[] = {
      "MSH|^~\\&|a^b^c~d|e&f\rPID|1|2|3^4&5~6\rOBX|x|y|z\rNTE|n",
      "MSH|^~\\&|q\rPID|1",
      "MSH|^~\\&|\r\rA|&&&^^^~~~|||\r\n",
      "MSH|^~\\&|1^2^3^4^5^6^7^8^9|a~b~c~d~e~f~g~h~i~j\rZZ1|a&b&c&d&e&f&g&h&i",
      "MSH|^~\\&",
      "MSH*:%!#*a:b%c#d!e\rZ*1:2",
      "PID|wrong header",
      "MSH|^~\\&|tail\rA|1\rB",
   };
   // Every text follows every other and itself, 64 pairs in all. The wrong header is among them,
   // so a failed parse is tested both before and after a good one.
   for (const std::string& First : Texts)
   {
      for (const std::string& Second : Texts)
      {
         SGPparser Parser;
         SGMsegmentList Reused;
         // The result is ignored; what matters is the state it leaves in Reused.
         parse(Parser, Reused, First);
         const Parsed Refilled = parse(Parser, Reused, Second);
         const Parsed Fresh = parse(Second);
         EXPECT_EQ(Fresh.Code, Refilled.Code) << First << " then " << Second;
         EXPECT_EQ(Fresh.Tree, Refilled.Tree) << First << " then " << Second;
         EXPECT_TRUE(keptAreEmpty(Reused.segments())) << First << " then " << Second;
      }
   }
}

TEST(SGPparser, RandomTextsRefillLikeFreshParses)
{
   // Texts from an alphabet rich in delimiters, parsed one after another into one list: each
   // result equals a parse into a fresh list, and no kept object holds anything.
   const char Alphabet[] = "MSH|^~\\&|\r\n\rAB12|^~&\xE3\x81\x82";
   // A fixed seed gives the same texts on each run, so the index printed with a failure is enough
   // to find the text again.
   uint32_t Seed = 12345;
   auto next = [&Seed]() { return Seed = Seed * 1103515245u + 12345u; };
   SGPparser Parser;
   SGMsegmentList Reused;
   for (int i = 0; i < 400; ++i)
   {
      // Texts without the header prefix mostly fail, which puts refused parses among the good ones
      // on the same list.
      std::string Text = (next() % 4 == 0) ? "" : "MSH|^~\\&|";
      const int Length = static_cast<int>(next() % 120);
      // The low bits of such a generator repeat after few steps, so they are shifted out before
      // choosing a character. The size minus 1 leaves out the literal's terminating NUL.
      for (int j = 0; j < Length; ++j)
         Text += Alphabet[(next() >> 8) % (sizeof Alphabet - 1)];
      if (next() % 10 == 0)
         Text += '\0';
      const Parsed Refilled = parse(Parser, Reused, Text);
      const Parsed Fresh = parse(Text);
      ASSERT_EQ(Fresh.Code, Refilled.Code) << i;
      ASSERT_EQ(Fresh.Tree, Refilled.Tree) << i;
      ASSERT_TRUE(keptAreEmpty(Reused.segments())) << i;
   }
}

namespace
{
std::vector<std::string> splitOn(const std::string& Text, char Delimiter)
{
   // Starts with one empty piece, so there is always at least one: "" gives one empty piece and
   // "a||" gives "a", "" and "".
   std::vector<std::string> Pieces(1);
   for (char c : Text)
   {
      if (c == Delimiter)
         Pieces.emplace_back();
      else
         Pieces.back() += c;
   }
   return Pieces;
}

// The tree of one field, written the way SGMtestDescribe writes it.
std::string describeField(const std::string& Field)
{
   // Because splitOn never returns nothing, an empty field becomes "{[]}", one repeat with one
   // component holding one empty value, just as the parser builds it.
   std::string Out = "{";
   const std::vector<std::string> Repeats = splitOn(Field, '~');
   for (size_t r = 0; r < Repeats.size(); ++r)
   {
      if (r)
         Out += '~';
      const std::vector<std::string> Components = splitOn(Repeats[r], '^');
      for (size_t c = 0; c < Components.size(); ++c)
      {
         if (c)
            Out += '^';
         const std::vector<std::string> Values = splitOn(Components[c], '&');
         for (size_t v = 0; v < Values.size(); ++v)
            Out += (v ? "&[" : "[") + Values[v] + "]";
      }
   }
   return Out + "}";
}

// What "MSH|^~\&|" followed by Body (no LF, no NUL) parses into with the default options.
std::string expectedTree(const std::string& Body)
{
   const std::vector<std::string> Segments = splitOn(Body, '\r');
   std::string Out = "MSH {[|]} {[^~\\&]}";
   // Segments[0] is the rest of the header line, so its fields follow the two delimiter fields
   // already written.
   for (const std::string& Field : splitOn(Segments[0], '|'))
      Out += " " + describeField(Field);
   Out += "\n";
   for (size_t s = 1; s < Segments.size(); ++s)
   {
      // A CR at the end closes the last segment: "a\r" splits into "a" and "", and the second is
      // dropped. Empty pieces in the middle stay as empty segments.
      if (s + 1 == Segments.size() && Segments[s].empty())
         break;
      const std::vector<std::string> Fields = splitOn(Segments[s], '|');
      // Before the first field delimiter every piece replaces the one before as the name.
      const size_t NameStart = Fields[0].find_last_of("~^&");
      // For example, "a^b&c|x" gives a segment named c with one field.
      Out += NameStart == std::string::npos ? Fields[0] : Fields[0].substr(NameStart + 1);
      for (size_t f = 1; f < Fields.size(); ++f)
         Out += " " + describeField(Fields[f]);
      Out += "\n";
   }
   return Out;
}
} // namespace

TEST(SGPparser, LongTextRunsEndAtEveryDelimiter)
{
   // Runs of text from empty to several blocks of bytes long, multibyte bytes among them,
   // broken by every delimiter at every offset; a few thousand bytes per segment.
   const char Delimiters[] = "\r|~^&";
   uint32_t Seed = 777;
   auto next = [&Seed]() { return (Seed = Seed * 1103515245u + 12345u) >> 8; };
   SGPparser Parser;
   SGMsegmentList Reused;
   for (int i = 0; i < 200; ++i)
   {
      std::string Body;
      const int Runs = static_cast<int>(next() % 300);
      for (int j = 0; j < Runs; ++j)
      {
         const int Length = static_cast<int>(next() % 41);
         for (int k = 0; k < Length; ++k)
         {
            const uint32_t Pick = next() % 8;
            // The two bytes of one UTF-8 character are drawn separately, so broken sequences occur
            // as well as whole ones. Pick 2 adds the escape character and 3 to 7 give the letters
            // d to h.
            Body += Pick == 0 ? '\xC3' : Pick == 1 ? '\xA9' : Pick == 2 ? '\\' : char('a' + Pick);
         }
         // The modulus 5 covers the five delimiters without the literal's terminator.
         Body += Delimiters[next() % 5];
      }
      if (next() % 2)
         Body.resize(Body.size() - 1);
      const std::string Text = "MSH|^~\\&|" + Body;
      const Parsed Refilled = parse(Parser, Reused, Text);
      ASSERT_EQ(0u, Refilled.Code) << i;
      ASSERT_EQ(expectedTree(Body), Refilled.Tree) << i;
      // A NUL ends the text wherever it falls.
      const size_t Cut = next() % (Text.size() + 1);
      std::string Cropped = Text;
      if (Cut >= 9)
      {
         Cropped[Cut < Text.size() ? Cut : Text.size() - 1] = '\0';
         // One text really ends at the cut; the other has a NUL there with its remaining bytes
         // still behind it. Equal trees show that nothing past the NUL was read into the message.
         ASSERT_EQ(parse(Text.substr(0, Cut < Text.size() ? Cut : Text.size() - 1)).Tree,
                   parse(Parser, Reused, Cropped).Tree)
            << i;
      }
   }
}

TEST(SGPparser, AFieldMayRepeatUpToTheLimit)
{
   SGPparser Parser;
   SGMsegmentList List;
   const std::string Head = "MSH|^~\\&|a\rPID|1|";
   // One delimiter fewer than the repeats wanted: two '~' make three repeats. They are empty here
   // and count all the same.
   const std::string AtLimit(SGPparser::MaximumRepeats - 1, '~');
   const Parsed Most = parse(Parser, List, Head + AtLimit + "|x\rOBX|1");
   ASSERT_EQ(0u, Most.Code);
   EXPECT_EQ(int32_t(SGPparser::MaximumRepeats), List.segment(1).countOfFieldRepeat(1));
   EXPECT_EQ(3, List.countOfSegment());

   // One more repeat is refused, in a later field too, and the place is reported.
   for (const std::string& Text : {Head + AtLimit + "~|x\rOBX|1", Head + "a|" + AtLimit + "~"})
   {
      const Parsed TooMany = parse(Parser, List, Text);
      EXPECT_EQ(9u, TooMany.Code);
      // The segment is counted from 0, so PID is 1, but the field is counted from 1, giving 2 and
      // 3. "a|" occurs in just the second text, since the header's a is followed by a CR, so it
      // tells the two apart.
      EXPECT_EQ(1u, Parser.errorSegment());
      EXPECT_EQ(Text.find("a|") == std::string::npos ? 2u : 3u, Parser.errorField());
      // The list holds the segments up to the refused one; the next parse refills it whole.
      EXPECT_EQ(2, List.countOfSegment());
      // The same parser and list are used again to show that the refusal does not carry over into
      // the next parse.
      const Parsed After = parse(Parser, List, "MSH|^~\\&|q\rPID|1~2");
      ASSERT_EQ(0u, After.Code);
      EXPECT_EQ(parse("MSH|^~\\&|q\rPID|1~2").Tree, After.Tree);
   }
}
