/*
 * Pins down how COLvar, a variant that holds null, a boolean, an integer, a double, a string, an
 * array or a map, converts, grows, compares, copies and prints. Values are built through
 * arrayOf(), through constructors, or by writing elements and members of a null variant, which
 * then takes the type it needs. They are read back through the typed accessors, or through
 * toText() when the whole structure matters. Tables of cases drive the conversions, failed
 * preconditions, comparisons and escapes, so a new case there is one more row. The tests share no
 * state.
 */
#include "COLerror.h"
#include "COLostream.h"
#include "COLvar.h"

#include <gtest/gtest.h>

namespace
{
// The type is set before anything is appended, so an empty list gives an empty array and not a
// null variant. The tests that use arrayOf({}) depend on this.
COLvar arrayOf(std::initializer_list<COLvar> Items)
{
   COLvar Result;
   Result.setType(COLvar::Array);
   for (const COLvar& Item : Items)
      Result.append(Item);
   return Result;
}
} // namespace

TEST(COLvar, ScalarConversions)
{
   // One value and what each conversion must give. Doubles are cut towards zero (2.5 gives 2, -2.5
   // gives -2), and 1e10 is held at the largest int. Text is read up to the first character that
   // does not fit a number, so "12abc" gives 12. As a boolean, "False" and "0" are false while
   // "12abc" is true.
   struct Case
   {
      COLvar Value;
      const char* Text;
      bool Bool;
      int Int;
      double Double;
   } Cases[] = {
      {COLvar(), "", false, 0, 0.0},
      {COLvar(true), "true", true, 1, 1.0},
      {COLvar(false), "false", false, 0, 0.0},
      {COLvar(-42), "-42", true, -42, -42.0},
      {COLvar(2.0), "2", true, 2, 2.0},
      {COLvar(2.5), "2.5", true, 2, 2.5},
      {COLvar(-2.5), "-2.5", true, -2, -2.5},
      {COLvar(1e10), "1e+10", true, 2147483647, 1e10},
      {COLvar("TRUE"), "TRUE", true, 0, 0.0},
      {COLvar("False"), "False", false, 0, 0.0},
      {COLvar("12abc"), "12abc", true, 12, 12.0},
      {COLvar("0"), "0", false, 0, 0.0},
      {COLvar("3.75"), "3.75", true, 3, 3.75},
   };
   for (const Case& c : Cases)
   {
      EXPECT_EQ(c.Value.asString(), c.Text);
      EXPECT_EQ(c.Value.asBool(), c.Bool) << c.Text;
      EXPECT_EQ(c.Value.asInt(), c.Int) << c.Text;
      EXPECT_EQ(c.Value.asDouble(), c.Double) << c.Text;
   }
   // An array has no scalar form; these conversions give empty text and 0 instead of raising an
   // error.
   COLvar Array = arrayOf({1, 2});
   EXPECT_EQ(Array.asString(), "");
   EXPECT_EQ(Array.asInt(), 0);
   // stringRef() does not convert as asString() does, so an integer yields empty text.
   EXPECT_EQ(COLvar(5).stringRef(), "");
}

TEST(COLvar, IndexedWritesGrowArraysOrTurnIntoMaps)
{
   COLvar Value;
   // A null variant written at index 5 becomes an array of 5 + 1 elements, and the gap in front is
   // padded with nulls.
   Value.element(5) = 7;
   ASSERT_TRUE(Value.isArray());
   EXPECT_EQ(Value.size(), 6);
   EXPECT_TRUE(Value.elementOrNullVar(0).isNull());
   EXPECT_EQ(Value.elementInt(5), 7);

   COLvar Ten;
   for (int i = 0; i < 10; ++i)
      Ten.element(i) = i + 1;
   // Index 2000 is too far beyond ten elements to pad, so the array turns into a map keyed by
   // decimal text: ten old entries and "2000" make 11.
   Ten.element(2000) = COLvar("far");
   ASSERT_TRUE(Ten.isMap());
   EXPECT_EQ(Ten.size(), 11);
   EXPECT_EQ(Ten.memberInt("0"), 1);
   EXPECT_EQ(Ten.memberInt("9"), 10);
   EXPECT_EQ(Ten.memberString("2000"), "far");
   EXPECT_EQ(Ten.elementInt(9), 10); // elements of a map are read by their decimal key

   COLvar Negative;
   // A negative index cannot be an array position, so a null variant goes straight to a map.
   Negative.element(-1) = true;
   ASSERT_TRUE(Negative.isMap());
   EXPECT_TRUE(Negative.memberBool("-1"));

   // Far indexes are fine while the array is big enough.
   COLvar Big;
   Big.setType(COLvar::Array);
   Big.resize(600);
   // The jump from 600 elements to index 1200 is padded, leaving 1200 + 1 elements.
   Big.element(1200) = 1;
   EXPECT_TRUE(Big.isArray());
   EXPECT_EQ(Big.size(), 1201);

   // A scalar written by index is released first.
   COLvar Text("abc");
   Text.element(0) = 1;
   EXPECT_TRUE(Text.isArray());
   EXPECT_EQ(Text.size(), 1);
}

TEST(COLvar, ArrayToMapDropsNullElements)
{
   COLvar Value = arrayOf({1, COLvar(), 3});
   // Elements move to the key of their old index. Index 1 held null, so no key "1" is made, and
   // the others are not renumbered.
   Value.setType(COLvar::Map);
   EXPECT_EQ(Value.size(), 2);
   EXPECT_EQ(Value.memberInt("0"), 1);
   EXPECT_EQ(Value.findMember("1"), nullptr);
   EXPECT_EQ(Value.memberInt("2"), 3);

   COLvar Text("gone");
   // Member access on a string discards the text and starts a map, so "k" is its sole entry.
   Text.member("k") = 1;
   EXPECT_TRUE(Text.isMap());
   EXPECT_EQ(Text.size(), 1);
}

TEST(COLvar, ArrayOperationsAndTheirChecks)
{
   COLvar Value;
   Value.append(1);
   Value.append("two");
   EXPECT_EQ(Value.size(), 2);
   Value.append(Value.array()[0]); // appending one of its own elements
   EXPECT_EQ(Value.elementInt(2), 1);
   Value.removeElement(0);
   EXPECT_EQ(Value.elementString(0), "two");
   // "two" and the appended 1 are still there, so it takes two calls to empty the array. The first
   // two checks below need it empty but still an array.
   Value.removeLast();
   Value.removeLast();
   EXPECT_EQ(Value.size(), 0);

   // A call that must throw and the exact description expected. The description quotes the failed
   // condition, so renaming a variable in that condition changes the text needed here. The one for
   // removeElement() is the same condition that COLvectorTest expects from remove().
   struct Check
   {
      std::function<void()> Call;
      const char* Text;
   } Checks[] = {
      {[&] { Value.removeLast(); },
       "Failed precondition: type_ == Array && u_.vec_ != NULL && u_.vec_->size() > 0"},
      {[&] { Value.removeElement(0); },
       "Failed precondition: ItemIndex >= 0 && ItemIndex < size_"},
      {[] { COLvar(3).append(1); }, "Failed precondition: type_ == Array"},
      {[] { COLvar(3).array(); }, "Failed precondition: type_ == Array && u_.vec_"},
      {[] { COLvar(3).map(); }, "Failed precondition: type_ == Map"},
   };
   for (const Check& c : Checks)
   {
      try
      {
         c.Call();
         // Reached only if the call did not throw; without this line a dropped check would pass
         // unnoticed.
         ADD_FAILURE() << c.Text;
      }
      catch (const COLerror& Error)
      {
         EXPECT_EQ(Error.description(), c.Text);
         EXPECT_EQ(Error.code(), 0x80000100u);
      }
   }
   COLvar Scalar(4);
   Scalar.removeElement(7); // not an array: nothing
   EXPECT_EQ(Scalar.asInt(), 4);
}

TEST(COLvar, MapsKeepCaseInsensitiveKeyOrder)
{
   COLvar Value;
   Value.member("cherry") = 4;
   Value.member("banana") = 3;
   Value.member("Banana") = 2;
   Value.member("apple") = 1;
   Value.member("_") = 0; // after the letters: '_' sorts above 'Z'
   COLstring Keys;
   const COLvarMap& Members = Value.map();
   for (COLmapPlace Place = Members.first(); Place; Place = Members.next(Place))
      Keys += Members.key(Place) + " ";
   // Case decides only between keys that are otherwise equal: "Banana" comes before "banana"
   // though it was added later, and both are kept. The place of '_' shows that letters compare as
   // upper case, since '_' is 0x5F, above 'Z' (0x5A) but below 'a' (0x61).
   EXPECT_EQ(Keys, "apple Banana banana cherry _ ");
   EXPECT_EQ(Value.memberOrNullVar("missing").isNull(), true);
   // Removal goes by exact spelling, so "Banana" stays. The missing key is ignored, and five
   // members become four.
   Value.removeMember("banana");
   Value.removeMember("missing");
   EXPECT_EQ(Value.size(), 4);
   EXPECT_EQ(Value.memberInt("Banana"), 2);
   EXPECT_EQ(Value.memberDouble("apple"), 1.0);
}

TEST(COLvar, CopiesAreDeepAndSelfAssignmentIsSafe)
{
   COLvar Original;
   Original.member("list") = arrayOf({1, 2});
   COLvar Copy(Original);
   // Appending to the nested list of the copy must not reach the original, so containers inside
   // containers are duplicated too.
   Copy.member("list").append(3);
   EXPECT_EQ(Original.memberOrNullVar("list").size(), 2);
   EXPECT_EQ(Copy.memberOrNullVar("list").size(), 3);

   COLvar Nested = arrayOf({arrayOf({5, 6}), 7});
   // The source lives inside the value being replaced, so its contents must be taken before the
   // old array is released.
   Nested = Nested.array()[0]; // assign one of its own elements
   EXPECT_EQ(Nested.toText(), "[5,6]");

   COLvar A(1), B("b");
   A.swap(B);
   EXPECT_EQ(A.asString(), "b");
   EXPECT_EQ(B.asInt(), 1);
}

TEST(COLvar, AppendText)
{
   COLvar Value(12);
   // The number becomes its text first, so 12 and "ab" give the string "12ab".
   Value.appendText("ab");
   EXPECT_EQ(Value.stringRef(), "12ab");
   COLvar Array = arrayOf({1});
   // An array has no text to extend; it is dropped and the appended text is all that remains.
   Array.appendText(COLstring("x"));
   EXPECT_EQ(Array.stringRef(), "x");
   COLvar Half(0.5);
   Half.appendText("!", 1);
   EXPECT_EQ(Half.stringRef(), "0.5!");
}

TEST(COLvar, Compare)
{
   // Sign is the expected sign of Left.compare(Right). Strings and arrays go by length before
   // contents, so "b" precedes "ab" and [9] precedes [1,1]. Null sorts before 0 and true before 1,
   // though they convert alike. The rows with extreme integers would fail if compare() subtracted,
   // because 2147483647 - (-1) does not fit an int.
   struct Case
   {
      COLvar Left, Right;
      int Sign;
   } Cases[] = {
      {COLvar(), COLvar(), 0},
      {COLvar(), COLvar(0), -1},
      {COLvar(1), COLvar(2), -1},
      {COLvar(2147483647), COLvar(-1), 1},
      {COLvar(-2147483647 - 1), COLvar(1), -1},
      {COLvar(2.5), COLvar(2.25), 1},
      {COLvar("b"), COLvar("ab"), -1}, // shorter first
      {COLvar("ab"), COLvar("ac"), -1},
      {arrayOf({1, 2}), arrayOf({1, 3}), -1},
      {arrayOf({9}), arrayOf({1, 1}), -1},
      {COLvar(true), COLvar(1), -1},
      {arrayOf({}), arrayOf({}), 0},
   };
   for (const Case& c : Cases)
   {
      int Result = c.Left.compare(c.Right);
      int Sign = Result < 0 ? -1 : (Result > 0 ? 1 : 0);
      EXPECT_EQ(Sign, c.Sign) << c.Left.toText().c_str() << " vs " << c.Right.toText().c_str();
      // Swapping the operands must flip the sign, or sorting by compare() would not be consistent.
      int Back = c.Right.compare(c.Left);
      EXPECT_EQ(Back < 0 ? -1 : (Back > 0 ? 1 : 0), -c.Sign);
   }
   COLvar M1, M2;
   M1.member("a") = 1;
   M2.member("a") = 2;
   EXPECT_LT(M1.compare(M2), 0);
   M2.member("a") = 1;
   EXPECT_EQ(M1.compare(M2), 0);
}

TEST(COLvar, CompactAndIndentedText)
{
   COLvar Map;
   Map.member("b") = 1;
   Map.member("A") = arrayOf({true, COLvar()});
   EXPECT_EQ(Map.toText(), "{\"A\":[true,null],\"b\":1}");
   EXPECT_EQ(COLvar().toText(), "null");
   // An empty container prints on one line even when indentation is asked for.
   EXPECT_EQ(arrayOf({}).toText(1), "[]");
   COLvar EmptyMap;
   EmptyMap.setType(COLvar::Map);
   EXPECT_EQ(EmptyMap.toText(), "{}");

   COLvar Nested = arrayOf({1, arrayOf({2})});
   // The argument is the level of the items, at four spaces each: at 1 the items get 4 spaces and
   // the closing bracket none, and the nested list adds 4 to both.
   EXPECT_EQ(Nested.toText(1), "[\n    1,\n    [\n        2\n    ]\n]");
   EXPECT_EQ(Map.toText(1),
             "{\n    \"A\": [\n        true,\n        null\n    ],\n    \"b\": 1\n}");

   // Deep levels: the indentation stops growing at 4,000 spaces.
   COLstring Deep = arrayOf({1}).toText(1200);
   // Items at level 1200 would need 4,800 spaces and the bracket at level 1199 would need 4,796,
   // so both reach the limit.
   EXPECT_EQ(Deep, "[\n" + COLstring(4000, ' ') + "1\n" + COLstring(4000, ' ') + "]");

   COLstring Printed;
   {
      // The inner block destroys the stream before Printed is read, so the check does not depend
      // on when the stream hands over its text.
      COLostream Stream(Printed);
      Stream << Map;
   }
   EXPECT_EQ(Printed, "{\"A\":[true,null],\"b\":1}");
}

TEST(COLvar, Escaping)
{
   // In mode 1 each byte of a malformed UTF-8 sequence becomes a dot. The rows cover a missing
   // continuation byte, an overlong form (E0 80 80), a surrogate (ED A0 80), a code point above
   // U+10FFFF (F4 90 80 80) and a cut-off sequence. One literal is split before "a" because the
   // compiler would otherwise read that letter as part of the hex escape.
   struct Case
   {
      COLstring Text;
      int Mode;
      const char* Escaped;
   } Cases[] = {
      {COLstring("\xC3\xA9"), 1, "\xC3\xA9"},
      {COLstring("\xC3"), 1, "."},
      {COLstring("\xC3" "a"), 1, ".a"},
      {COLstring("\x7F"), 1, "\\u007F"},
      {COLstring("\x0B"), 1, "\\u000B"},
      {COLstring("\x0B"), 0, "\\v"},
      {COLstring("\xC3\xA9"), 0, "\\xC3\\xA9"},
      {COLstring("\x01"), 0, "\\x01"},
      {COLstring("a\"b\\c\b\t\n\f\r"), 0, "a\\\"b\\\\c\\b\\t\\n\\f\\r"},
      {COLstring("\xE0\x80\x80"), 1, "..."},
      {COLstring("\xE0\xA0\x80"), 1, "\xE0\xA0\x80"},
      {COLstring("\xED\xA0\x80"), 1, "..."},
      {COLstring("\xF0\x90\x80\x80"), 1, "\xF0\x90\x80\x80"},
      {COLstring("\xF4\x90\x80\x80"), 1, "...."},
      {COLstring("\xF0\x90\x80"), 1, "..."},
      {COLstring("q\"\x01\xC3"), 2, "q\"\x01\xC3"},
   };
   for (const Case& c : Cases)
   {
      EXPECT_EQ(COLvar::escape(c.Text, c.Mode), c.Escaped) << c.Mode;
   }
   COLvar Text(COLstring("\"q\""));
   // toText() adds the outer quotes itself, and mode 2 leaves the inner ones bare; escapedString()
   // adds no outer quotes.
   EXPECT_EQ(Text.toText(0, 2), "\"\"q\"\"");
   EXPECT_EQ(Text.escapedString(0), "\\\"q\\\"");
   EXPECT_EQ(COLvar(7).escapedString(1), "7");
}

TEST(COLvar, NullVarStaysNull)
{
   COLvar Value = arrayOf({1});
   EXPECT_TRUE(Value.elementOrNullVar(5).isNull());
   // A miss yields the one shared null variant, which is why the addresses can be compared.
   EXPECT_EQ(&Value.elementOrNullVar(5), &COLvar::nullVar());
   // The pointer form reports a miss as a null pointer, both for a bad index and for a value that
   // is not a container.
   EXPECT_EQ(Value.elementOrNull(-1), nullptr);
   EXPECT_EQ(COLvar(1).elementOrNull(0), nullptr);
   // Typed readers give what null converts to when the index is past the end.
   EXPECT_FALSE(Value.elementBool(3));
   EXPECT_EQ(Value.elementDouble(3), 0.0);
   EXPECT_EQ(Value.elementString(3), "");
}
