/*
 * Tests a string class that keeps short text inside the object and longer text on the heap. The
 * storage tests pin the exact capacity after each kind of construction, assignment and append,
 * because the point where text moves to the heap differs between operations. The others cover
 * searching, splitting, editing, derived copies, comparison and wide conversion, including texts
 * that overlap the string itself. Misuse shows up either as a thrown COLerror or as a fatal
 * assertion, and the latter is checked in death tests.
 */
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLstring.h"

#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>


TEST(COLstringStorage, DefaultIsEmptyInline)
{
   COLstring s;
   // An empty string needs no heap: 16 bytes sit in the object, terminator included.
   EXPECT_EQ(0, s.size());
   EXPECT_TRUE(s.is_null());
   EXPECT_EQ(16, s.capacity());
   EXPECT_STREQ("", s.c_str());
}

TEST(COLstringStorage, ConstructionFromCTextBoundaries)
{
   // For C text the capacity is 16 as long as length + 2 fits in it, and otherwise length + 2 but
   // at least 32. So 14 stays inline, 15 moves to 32, 30 still fits in 32, and 31 takes 33.
   struct Case
   {
      int length;
      int capacity;
   } cases[] = {{1, 16}, {14, 16}, {15, 32}, {30, 32}, {31, 33}, {100, 102}};
   for (const Case& c : cases)
   {
      std::string source(c.length, 'a');
      COLstring s(source.c_str());
      EXPECT_EQ(c.length, s.size()) << c.length;
      EXPECT_EQ(c.capacity, s.capacity()) << c.length;
      EXPECT_EQ(source, s.c_str());
   }
}

TEST(COLstringStorage, ConstructionRulesPerOperation)
{
   EXPECT_EQ(16, COLstring(15, 'a').capacity()); // Count copies: inline up to 15
   EXPECT_EQ(32, COLstring(16, 'a').capacity()); // max(16, 31) + 1
   EXPECT_EQ(41, COLstring(40, 'a').capacity());
   // A string view follows the C text rule, so 15 bytes already leave the inline storage, while 15
   // repeated characters do not.
   EXPECT_EQ(16, COLstring(std::string_view("abcdefghijklmn")).capacity());   // 14
   EXPECT_EQ(32, COLstring(std::string_view("abcdefghijklmno")).capacity());  // 15
   COLstring big(40, 'b');
   EXPECT_EQ(16, COLstring(big, 0, 15).capacity()); // substring: inline up to 15
   EXPECT_EQ(32, COLstring(big, 0, 16).capacity());
   EXPECT_EQ(40, COLstring(big, 1).capacity()); // tail of 39: max(40, 32)
   // A negative count gives an empty string instead of an error.
   EXPECT_EQ(16, COLstring(-3, 'z').capacity());
   EXPECT_TRUE(COLstring(-3, 'z').is_null());
   EXPECT_TRUE(COLstring(std::string_view()).is_null());
}

TEST(COLstringStorage, CopyConstruction)
{
   COLstring inline15(15, 'q');
   EXPECT_EQ(16, COLstring(inline15).capacity()); // inline source copied whole
   COLstring heap("abcdefghijklmnopqrstuvwxyz");
   // Shortens the text but leaves it on the heap, so the copy below has to choose its storage by
   // length and not by where the source keeps its bytes.
   heap.setSize(14);
   EXPECT_EQ(16, COLstring(heap).capacity()); // heap source short enough goes inline
   COLstring heap15("abcdefghijklmno");
   EXPECT_EQ(32, COLstring(heap15).capacity());
   // The explicit length carries the zero byte in. The comparison covers 4 bytes so that the
   // terminator after "b" is checked as well.
   COLstring withZero(std::string_view("a\0b", 3));
   COLstring copy(withZero);
   EXPECT_EQ(3, copy.size());
   EXPECT_EQ(0, std::memcmp(copy.c_str(), "a\0b", 4));
}

TEST(COLstringStorage, AssignmentGrowth)
{
   COLstring s;
   // Assigning another string keeps 15 bytes inline, while the same length assigned as C text
   // below moves to 32.
   s = COLstring(15, 'a');
   EXPECT_EQ(16, s.capacity()); // capacity 16 is above 15
   COLstring t;
   t = "abcdefghijklmno"; // C text of 15 bytes
   EXPECT_EQ(32, t.capacity());
   EXPECT_STREQ("abcdefghijklmno", t.c_str());
   t = "";
   EXPECT_EQ(32, t.capacity()); // emptied, capacity kept
   EXPECT_TRUE(t.is_null());
   // Self-assignment must neither free nor refill the storage it reads from.
   t = t;
   EXPECT_TRUE(t.is_null());
}

TEST(COLstringStorage, AssignCTextFromInside)
{
   COLstring s("the quick brown fox jumps");
   // The source is the string's own tail, so the bytes move down over themselves, and the old text
   // must not be cleared first.
   s = s.c_str() + 4;
   EXPECT_STREQ("quick brown fox jumps", s.c_str());
   COLstring t("short");
   t.assign(t.c_str(), 3);
   EXPECT_STREQ("sho", t.c_str());
}

TEST(COLstringStorage, AppendGrowthRule)
{
   COLstring s;
   // Appending to an empty string: 20 bytes do not fit inline and take the smallest heap size seen
   // here, 32.
   s.append(std::string(20, 'a').c_str(), 20);
   EXPECT_EQ(32, s.capacity());
   COLstring t(29, 'b');
   t.reserve(31); // capacity 32
   ASSERT_EQ(32, t.capacity());
   // Text appends need length + 2. At 30 bytes that is 32 and still fits; one more byte needs 33,
   // and the capacity doubles to 64.
   t += "c";
   EXPECT_EQ(32, t.capacity());
   t += "d";
   EXPECT_EQ(64, t.capacity());
   EXPECT_EQ(31, t.size());
   COLstring u;
   u.append(15, 'x'); // grows only when the capacity is at most length + Count
   EXPECT_EQ(16, u.capacity());
   u.append(1, 'y');
   EXPECT_EQ(32, u.capacity());
   // A single appended character follows the rule for counts: 15 bytes fit in 16, and the
   // sixteenth moves the text to 32.
   COLstring v(14, 'c');
   v += 'd'; // 15 bytes still fit inline
   EXPECT_EQ(16, v.capacity());
   v += 'e';
   EXPECT_EQ(32, v.capacity());
   EXPECT_STREQ("ccccccccccccccde", v.c_str());
}

TEST(COLstringStorage, AppendOwnTail)
{
   COLstring s("0123456789abcdef");
   s.append(s.c_str() + 10, 6);
   EXPECT_STREQ("0123456789abcdefabcdef", s.c_str());
   COLstring t("abc");
   // Source and target are one string, so the length to copy has to be fixed beforehand; copying
   // up to the terminator would chase an end that the copy itself overwrites.
   t += t;
   EXPECT_STREQ("abcabc", t.c_str());
}

TEST(COLstringStorage, ReserveShrinkResetAssignCount)
{
   COLstring s;
   // The request counts text bytes without the terminator, so 16 needs 17 and goes to the heap,
   // where 32 is the least. A request for 100 gives 101.
   s.reserve(16);
   EXPECT_EQ(32, s.capacity());
   s.reserve(100);
   EXPECT_EQ(101, s.capacity());
   s = "abc";
   // Shrinking stops at the heap minimum of 32, even though "abc" would fit inline. An assignment
   // of no characters and reset do go back to the inline 16.
   s.shrink(0);
   EXPECT_EQ(32, s.capacity());
   EXPECT_STREQ("abc", s.c_str());
   s.assign(0, 'x');
   EXPECT_EQ(16, s.capacity());
   EXPECT_TRUE(s.is_null());
   s.assign(20, 'y');
   EXPECT_EQ(32, s.capacity());
   s.reset();
   EXPECT_EQ(16, s.capacity());
}

TEST(COLstringStorage, SwapExchangesInlineAndHeap)
{
   COLstring a("short");
   COLstring b("a rather long text on the heap");
   // One text lives inside its object and the other on the heap, so exchanging pointers alone
   // would leave one string pointing into the other.
   a.swap(b);
   EXPECT_STREQ("a rather long text on the heap", a.c_str());
   EXPECT_STREQ("short", b.c_str());
   // Swapping a string with itself has to leave the text alone.
   a.swap(a);
   EXPECT_STREQ("a rather long text on the heap", a.c_str());
}

TEST(COLstring, FromNumber)
{
   EXPECT_STREQ("-12", COLstring::fromNumber(-12).c_str());
   // All 64 bits set, the largest unsigned value.
   EXPECT_STREQ("18446744073709551615", COLstring::fromNumber(~0ull).c_str());
   // The smallest long is written as a subtraction because its positive digits do not fit in a
   // long.
   EXPECT_STREQ("-9223372036854775808",
                COLstring::fromNumber(static_cast<long>(-9223372036854775807L - 1)).c_str());
}

TEST(COLstring, Searches)
{
   COLstring s("abcab");
   EXPECT_EQ(3, s.rfind("ab"));
   // The second argument bounds the search from the right: the match at 3 lies past 2, so the one
   // at 0 is found.
   EXPECT_EQ(0, s.rfind("ab", 2));
   // Searching for an empty text finds nothing in either direction, unlike in std::string.
   EXPECT_EQ(-1, s.rfind(""));
   EXPECT_EQ(-1, s.find(""));
   // A start past the end, 6 in a text of 5, is a plain miss.
   EXPECT_EQ(-1, s.find("ab", 6));
   EXPECT_EQ(3, s.find("ab", 1));
   EXPECT_EQ(2, s.findChar('c'));
   EXPECT_EQ(-1, s.findChar('c', 3));
   uint32_t pos = 0;
   EXPECT_FALSE(s.find(pos, "zz"));
   // A miss still writes to the position, leaving -1 as an unsigned value, so the returned bool
   // has to be checked before pos is used.
   EXPECT_EQ(0xFFFFFFFFu, pos);
   EXPECT_TRUE(s.find(pos, COLstring("ca")));
   EXPECT_EQ(2u, pos);
   COLstring path("/usr/lib/x");
   EXPECT_EQ(8, path.findLastOf("/"));
   // The slashes stand at 0, 4 and 8. Starting from 7 leaves out the last one.
   EXPECT_EQ(4, path.findLastOf("/", 7));
   EXPECT_EQ(0, COLstring("/x").findLastOf("/"));
}

TEST(COLstring, EmbeddedZeroComparesByCText)
{
   COLstring a(std::string_view("ab\0x", 4));
   COLstring b(std::string_view("ab\0y", 4));
   // Equality stops at the first zero byte, so texts that differ only behind it are equal. A
   // string of size 4 even equals "ab", and equal strings need not have the same size.
   EXPECT_TRUE(a == b);
   EXPECT_EQ(4, a.size());
   EXPECT_TRUE(a == "ab");
   EXPECT_NE(a.size(), COLstring("ab").size());
}

TEST(COLstring, Split)
{
   // On a miss the whole text goes to the first part when splitting from the front, and to the
   // second when splitting from the back. An empty separator matches at position 0 from the front,
   // but is a miss from the back.
   struct Case
   {
      const char* separator;
      bool last;
      bool found;
      const char* before;
      const char* after;
   } cases[] = {
       {"=", false, true, "a", "b=c"},  {"=", true, true, "a=b", "c"},
       {";", false, false, "a=b=c", ""}, {";", true, false, "", "a=b=c"},
       {"", false, true, "", "a=b=c"},  {"", true, false, "", "a=b=c"},
       {"b=", false, true, "a=", "c"},
   };
   const COLstring s("a=b=c");
   for (const Case& c : cases)
   {
      // Both start with old text, so an output that a miss leaves untouched would show.
      COLstring before("old"), after("old");
      bool found = c.last ? s.splitLast(before, after, c.separator)
                          : s.split(before, after, c.separator);
      EXPECT_EQ(c.found, found) << c.separator << c.last;
      EXPECT_STREQ(c.before, before.c_str()) << c.separator << c.last;
      EXPECT_STREQ(c.after, after.c_str()) << c.separator << c.last;
   }
   COLstring before, after;
   // Cuts before index 2 and drops no character, unlike a split at a separator.
   EXPECT_TRUE(s.splitAt(before, after, 2));
   EXPECT_STREQ("a=", before.c_str());
   EXPECT_STREQ("b=c", after.c_str());
   // Position 6 lies past the 5 characters, so the call reports false and gives the whole text to
   // the first part.
   EXPECT_FALSE(s.splitAt(before, after, 6));
   EXPECT_STREQ("a=b=c", before.c_str());
   EXPECT_STREQ("", after.c_str());
   // The string may split into itself.
   COLstring self("key=value");
   // The first output is the source itself, so the second part has to be taken before the source
   // is overwritten.
   self.split(self, after, "=");
   EXPECT_STREQ("key", self.c_str());
   EXPECT_STREQ("value", after.c_str());
}

TEST(COLstring, ReplaceAll)
{
   COLstring s("aaaa");
   // Matches do not overlap, and the search goes on behind each one, so four letters hold two.
   EXPECT_EQ(2, s.replaceAll("aa", "b"));
   EXPECT_STREQ("bb", s.c_str());
   // An empty search text replaces nothing, where matching at every position would never end.
   EXPECT_EQ(0, s.replaceAll("", "x"));
   EXPECT_STREQ("bb", s.c_str());
   COLstring t("x|y|z");
   // Each bar becomes three characters, so the text grows; the replacements below are empty and
   // shrink it again by its four backslashes.
   EXPECT_EQ(2, t.replaceAll("|", "\\F\\"));
   EXPECT_STREQ("x\\F\\y\\F\\z", t.c_str());
   EXPECT_EQ(4, t.replaceAll("\\", ""));
   EXPECT_STREQ("xFyFz", t.c_str());
}

TEST(COLstring, EditOperations)
{
   COLstring s("abcdef");
   s.insert(0, "<");
   s.insert(s.size(), ">");
   EXPECT_STREQ("<abcdef>", s.c_str());
   // Positions outside the text are ignored without an error, on either side. The size itself is
   // valid and appends, as above.
   s.insert(99, "x");
   s.insert(-1, "x");
   EXPECT_STREQ("<abcdef>", s.c_str());
   s.erase(1, 2);
   EXPECT_STREQ("<cdef>", s.c_str());
   // Without a count, everything from the position to the end goes.
   s.erase(4);
   EXPECT_STREQ("<cde", s.c_str());
   // The last argument is an offset into the replacement: "cd" gives way to "XYZ" from offset 1,
   // which is "YZ".
   s.replace(1, 2, COLstring("XYZ"), 1);
   EXPECT_STREQ("<YZe", s.c_str());
   // A count of -1 reaches to the end of the text.
   s.replace(0, -1, COLstring("new"));
   EXPECT_STREQ("new", s.c_str());
   s.eraseFront(1);
   EXPECT_STREQ("ew", s.c_str());
   COLstring r("a-b-c");
   r.remove('-');
   EXPECT_STREQ("abc", r.c_str());
   // Removal closes the gaps and lowers the size as well, from 5 to 3.
   EXPECT_EQ(3, r.size());
   r.replaceChar('b', 'B');
   r.toUpper();
   EXPECT_STREQ("ABC", r.c_str());
   EXPECT_STREQ("abc", r.toLowerCopy().c_str());
}

TEST(COLstring, DerivedCopies)
{
   EXPECT_STREQ("a", COLstring("xxaxx").stripped(3, 'x').c_str());
   // The first argument chooses the ends: 1 strips only the front, 3 strips both.
   EXPECT_STREQ("axx", COLstring("xxaxx").stripped(1, 'x').c_str());
   EXPECT_STREQ("", COLstring("xxx").stripped(3, 'x').c_str());
   EXPECT_STREQ("a b", COLstring(" \ta b\n").trimmed(true, true).c_str());
   EXPECT_STREQ("a b\n", COLstring(" \ta b\n").trimmed(true, false).c_str());
   // Besides blanks and line ends, the alert and backspace characters are dropped here as well.
   EXPECT_STREQ("ab", COLstring("a\a\b \t\r\nb").withoutWhitespace().c_str());
   // A vertical tab does not count as whitespace, but an empty string does.
   EXPECT_FALSE(COLstring(" \v").isWhitespace());
   EXPECT_TRUE(COLstring(" \t\r\n").isWhitespace());
   EXPECT_TRUE(COLstring().isWhitespace());
   // Each run becomes one character, also at the ends and also where the run is a single
   // character.
   EXPECT_STREQ("_a_b_", COLstring("  a \t b\n").collapsedWhitespace('_').c_str());
   COLstring c("a  b  c");
   EXPECT_EQ(2, c.collapseWhitespace(' '));
   EXPECT_STREQ("a b c", c.c_str());
   EXPECT_STREQ("ac", COLstring("a-b-c").withoutChars("-b").c_str());
   EXPECT_STREQ("a-b", COLstring("a-b").withoutChars("").c_str());
   EXPECT_STREQ("\\0DA", COLstring("\rA").escapedNonPrintable('\\').c_str());
   // Unprintable bytes become the escape character and two hex digits. An escape character already
   // in the text is left as it is, so the result cannot always be turned back.
   EXPECT_STREQ("%FF%", COLstring("\xFF%").escapedNonPrintable('%').c_str());
   EXPECT_STREQ("cd", COLstring("abcd").substr(2).c_str());
   // A start equal to the size is allowed and gives an empty string.
   EXPECT_STREQ("", COLstring("abcd").substr(4).c_str());
   EXPECT_STREQ("bc", COLstring("abcd").substr(1, 2).c_str());
}

TEST(COLstring, FreeFunctions)
{
   EXPECT_LT(COLcompareNoCase("abc", "ABD"), 0);
   EXPECT_EQ(0, COLcompareNoCase(COLstring("Msh"), "MSH"));
   EXPECT_TRUE(COLequalNoCase(COLstring("Msh"), "MSH"));
   EXPECT_TRUE(COLstring("a") < "b");
   EXPECT_TRUE("b" > COLstring("a"));
   EXPECT_TRUE(COLequal(COLstring("x"), "x"));
   EXPECT_STREQ("ab", ("a" + COLstring("b")).c_str());
   EXPECT_STREQ("ab", (COLstring("a") + 'b').c_str());
   EXPECT_STREQ("ab", ('a' + COLstring("b")).c_str());
   // Adding a null pointer adds nothing.
   EXPECT_STREQ("a", (COLstring("a") + static_cast<const char*>(nullptr)).c_str());
   EXPECT_TRUE(COLhasPrefix("MSH|x", "MSH"));
   EXPECT_FALSE(COLhasPrefix("MS", "MSH"));
   EXPECT_STREQ("|x", COLremovePrefix("MSH|x", "MSH").c_str());
}

TEST(COLstring, RemovePrefixFailure)
{
   try
   {
      // The text is shorter than the prefix, so the size check has to come first in the condition
      // quoted below.
      COLremovePrefix("MS", "MSH");
      FAIL() << "no error";
   }
   catch (const COLerror& e)
   {
      EXPECT_EQ(0x80000100u, e.code());
      EXPECT_STREQ("Failed precondition: String.size() >= Prefix.size() && "
                   "String.substr(0, Prefix.size()) == Prefix",
                   e.description().c_str());
      EXPECT_STREQ("COLstring", e.file().c_str());
   }
}

// A length a string cannot hold is refused before anything is computed or copied; the string
// keeps its text.
TEST(COLstring, LengthPastWhatItHolds)
{
   COLstring Text("abc");
   // The total of 3 + (INT32_MAX - 1) does not fit in an int, so the check has to avoid computing
   // that sum.
   EXPECT_THROW(Text.append(INT32_MAX - 1, 'x'), COLerror);
   const char Byte = 'y';
   // Only one byte stands behind this pointer, so the refusal has to come before any copying.
   EXPECT_THROW(Text.append(&Byte, INT32_MAX - 2), COLerror);
   EXPECT_STREQ(Text.c_str(), "abc");
}

TEST(COLstring, WideConversion)
{
   // The conversion follows the current locale. The accented letter takes two bytes in UTF-8, and
   // after the switch to the C locale below the euro sign has no form at all.
   std::setlocale(LC_ALL, "C.UTF-8");
   COLstring s(L"h\u00e9llo");
   EXPECT_STREQ("h\xC3\xA9llo", s.c_str());
   COLstring t;
   t.assignWide(L"abc");
   EXPECT_STREQ("abc", t.c_str());
   std::setlocale(LC_ALL, "C");
   // A character the C locale cannot express.
   EXPECT_TRUE(COLstring(L"\u20ac").is_null());
   try
   {
      // The constructor above turns the same failure into an empty string; assignWide reports it
      // by throwing.
      t.assignWide(L"\u20ac");
      FAIL() << "no error";
   }
   catch (const COLerror& e)
   {
      EXPECT_EQ(0x80000500u, e.code());
      EXPECT_STREQ("Unable to convert wide char string to multibyte string, locale may be "
                   "incorrect.",
                   e.description().c_str());
   }
}

// The fatal texts go to standard output; send it to standard error, which the death test reads.
#define COL_EXPECT_FATAL(Statement, Regex)                                                         \
   EXPECT_DEATH(                                                                                   \
       {                                                                                           \
          dup2(2, 1);                                                                              \
          Statement;                                                                               \
       },                                                                                          \
       Regex)

TEST(COLstringDeath, IndexOutOfRange)
{
   // The fatal statements run in child processes, so the string stays "abc" from one check to the
   // next. Index 3 is the terminator and is refused for writing.
   COLstring s("abc");
   COL_EXPECT_FATAL(s[3] = 'x', "COLstring:[0-9]+ Assertion failed: CharIndex >= 0 && CharIndex < size\\(\\)");
   const COLstring& c = s;
   COL_EXPECT_FATAL((void)c[-1], "Assertion failed: pos >= 0 && pos < _length");
   // The size must stay below the capacity of 16 because the terminator needs the last byte.
   COL_EXPECT_FATAL(s.setSize(16), "Assertion failed: NewSize < _capacity");
   // Erasing all 3 characters would be allowed; 4 is one more than there are.
   COL_EXPECT_FATAL(s.eraseFront(4), "Assertion failed: n <= _length");
}
