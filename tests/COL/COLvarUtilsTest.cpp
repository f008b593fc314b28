/*
 * Exercises the COLvarUtils helpers and the variant forms of COLsplit and COLjoin. The helpers
 * read settings from a map, convert values strictly, and carry data between variants and plain
 * string containers. Much of the checking concerns what must stay as it was: the output of a
 * failed conversion, a member that a default would replace, or a target whose source has the wrong
 * type. Within a test, later steps reuse values that earlier ones built, so the order of the
 * statements matters.
 */
#include "COLerror.h"
#include "COLvarUtils.h"

#include <gtest/gtest.h>

TEST(COLvarUtils, RequiredMembersAndDefaults)
{
   COLvar Settings;
   Settings.member("host") = "example";
   Settings.member("port") = "8080";
   Settings.member("secure") = true;
   EXPECT_EQ(COLvarUtils::requireString(Settings, "host"), "example");
   // The port is stored as text, so a required integer may also come from a string that converts.
   EXPECT_EQ(COLvarUtils::requireInt(Settings, "port"), 8080);
   EXPECT_TRUE(COLvarUtils::requireBool(Settings, "secure"));
   try
   {
      COLvarUtils::requireInt(Settings, "timeout");
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(Error.description(), "timeout parameter is required.");
      EXPECT_EQ(Error.code(), 0x80000100u);
   }
   // Asking for "timeout" must not have created it as a side effect.
   EXPECT_EQ(Settings.size(), 3);

   COLstring Fallback("fallback");
   EXPECT_EQ(COLvarUtils::getStringRef(Settings, "host", Fallback), "example");
   // The addresses are compared because the caller's own Fallback is returned by reference; it has
   // to outlive the use of the result.
   EXPECT_EQ(&COLvarUtils::getStringRef(Settings, "user", Fallback), &Fallback);
   EXPECT_EQ(COLvarUtils::getStringRef(Settings, "secure", Fallback), ""); // not a string
   EXPECT_EQ(COLvarUtils::getInt(Settings, "port", 1), 8080);
   EXPECT_EQ(COLvarUtils::getInt(Settings, "retries", 3), 3);

   COLvarUtils::setDefault(Settings, "host", "other");
   COLvarUtils::setDefault(Settings, "user", "guest");
   COLvarUtils::setDefault(Settings, "retries", 3);
   COLvarUtils::setDefault(Settings, "verbose", false);
   COLvarUtils::setDefault(Settings, "extra", COLvar(1.5));
   COLvarUtils::ensureMap(Settings, "options");
   COLvarUtils::ensureArray(Settings, "list");
   COLvarUtils::ensureArray(Settings, "host"); // present: untouched
   EXPECT_EQ(Settings.memberString("host"), "example");
   EXPECT_EQ(Settings.memberString("user"), "guest");
   // The stored types are checked as well as the values, since the converting readers would hide a
   // boolean stored as an integer or a number stored as text.
   EXPECT_TRUE(Settings.memberOrNullVar("retries").isInt());
   EXPECT_TRUE(Settings.memberOrNullVar("verbose").isBool());
   EXPECT_EQ(Settings.memberDouble("extra"), 1.5);
   EXPECT_TRUE(Settings.memberOrNullVar("options").isMap());
   EXPECT_TRUE(Settings.memberOrNullVar("list").isArray());
}

TEST(COLvarUtils, StrictConversions)
{
   // The whole text must be a number, unlike asInt(), which takes 12 from "12abc". The prefix
   // selects the base: "0x1F" is 16 + 15 = 31 and "017" is 8 + 7 = 15, so "08" fails because 8 is
   // no octal digit. A double converts if it is whole and fits an int, which rules out 3.5 and
   // 1e12. Booleans and null are refused.
   struct IntCase
   {
      COLvar Value;
      bool Converts;
      int Result;
   } IntCases[] = {
      {COLvar("0x1F"), true, 31},  {COLvar("017"), true, 15},  {COLvar("-10"), true, -10},
      {COLvar("0"), true, 0},      {COLvar("-0"), true, 0},    {COLvar("-0x10"), true, -16},
      {COLvar("0xff"), true, 255}, {COLvar("0x"), false, 0},   {COLvar("08"), false, 0},
      {COLvar(""), false, 0},      {COLvar("-"), false, 0},    {COLvar("12a"), false, 0},
      {COLvar(" 1"), false, 0},    {COLvar(7), true, 7},       {COLvar(3.0), true, 3},
      {COLvar(3.5), false, 0},     {COLvar(1e12), false, 0},   {COLvar(true), false, 0},
      {COLvar(), false, 0},
   };
   for (const IntCase& c : IntCases)
   {
      // 12345 is not the result of any row, so finding it afterwards proves that a failed
      // conversion wrote nothing.
      int Out = 12345;
      EXPECT_EQ(COLvarUtils::toInt(c.Value, Out), c.Converts) << c.Value.toText().c_str();
      EXPECT_EQ(Out, c.Converts ? c.Result : 12345) << c.Value.toText().c_str();
   }

   // Words are accepted in lower case, in capitals or with a leading capital, but not in a mix
   // such as "tRUE". The integer 1 is refused, though asBool() would give true for it.
   struct BoolCase
   {
      COLvar Value;
      bool Converts;
      bool Result;
   } BoolCases[] = {
      {COLvar("TRUE"), true, true}, {COLvar("t"), true, true},      {COLvar("True"), true, true},
      {COLvar("F"), true, false},   {COLvar("false"), true, false}, {COLvar("yes"), false, false},
      {COLvar("tRUE"), false, false}, {COLvar(false), true, false}, {COLvar(1), false, false},
   };
   for (const BoolCase& c : BoolCases)
   {
      // Starting from true makes a failed conversion that wrote false visible in the last branch.
      bool Out = true;
      bool Converted = COLvarUtils::toBool(c.Value, Out);
      EXPECT_EQ(Converted, c.Converts) << c.Value.toText().c_str();
      if (Converted)
         EXPECT_EQ(Out, c.Result) << c.Value.toText().c_str();
      else
         EXPECT_TRUE(Out);
   }

   COLstring Text("untouched");
   EXPECT_TRUE(COLvarUtils::toString(COLvar(2.5), Text));
   EXPECT_EQ(Text, "2.5");
   // Null converts and empties the text, whereas the array further down is refused and leaves it
   // alone.
   EXPECT_TRUE(COLvarUtils::toString(COLvar(), Text));
   EXPECT_EQ(Text, "");
   Text = "untouched";
   COLvar Array;
   Array.append(1);
   EXPECT_FALSE(COLvarUtils::toString(Array, Text));
   EXPECT_EQ(Text, "untouched");
}

TEST(COLvarUtils, StringContainers)
{
   COLvector<COLstring> Strings;
   Strings.push_back("a");
   Strings.push_back("");
   Strings.push_back("c");
   // Starts as a number to show that fromStrings() replaces the old value.
   COLvar Array(5);
   COLvarUtils::fromStrings(Strings, Array);
   EXPECT_EQ(Array.toText(), "[\"a\",\"\",\"c\"]");
   EXPECT_TRUE(COLvarUtils::isArrayOfStrings(Array));
   Array.append(1);
   EXPECT_FALSE(COLvarUtils::isArrayOfStrings(Array));
   COLvar Empty;
   Empty.setType(COLvar::Array);
   // No element breaks the condition, so an empty array qualifies.
   EXPECT_TRUE(COLvarUtils::isArrayOfStrings(Empty));

   COLvector<COLstring> Back;
   COLvarUtils::toStrings(Array, Back);
   // The integer appended above is converted to "1" and not skipped, which makes four.
   ASSERT_EQ(Back.size(), 4);
   EXPECT_EQ(Back[3], "1");
   COLvarUtils::toStrings(COLvar("not an array"), Back);
   EXPECT_EQ(Back.size(), 4);

   COLvar Map;
   // With true the empty string is left out, giving "a" and "c". The second call, with false, adds
   // it and does not duplicate the two keys already there.
   COLvarUtils::addKeys(Strings, Map, true);
   EXPECT_EQ(Map.size(), 2);
   COLvarUtils::addKeys(Strings, Map, false);
   EXPECT_EQ(Map.size(), 3);
   EXPECT_TRUE(Map.findMember("") != nullptr);
   Map.member("a") = 1;
   COLvector<COLstring> Keys;
   // A leftover entry shows that keys() clears its output before filling it.
   Keys.push_back("stale");
   COLvarUtils::keys(Map, Keys);
   ASSERT_EQ(Keys.size(), 3);
   EXPECT_EQ(Keys[0], "");
   EXPECT_EQ(Keys[1], "a");
   EXPECT_EQ(Keys[2], "c");

   COLstringHashMap Hash;
   Hash["old"] = "gone";
   // The old contents of the hash are replaced, and values arrive as text: the 1 under "a" becomes
   // "1".
   COLvarUtils::toHashMap(Map, Hash);
   EXPECT_EQ(Hash.size(), 3u);
   EXPECT_EQ(Hash.find("old"), nullptr);
   EXPECT_EQ(Hash["a"], "1");
   COLvarUtils::toHashMap(COLvar(1), Hash); // not a map: untouched
   EXPECT_EQ(Hash.size(), 3u);
   COLvar FromHash;
   COLvarUtils::fromHashMap(Hash, FromHash);
   // The map sorts its keys, so this text does not depend on the order in which the hash is
   // walked.
   EXPECT_EQ(FromHash.toText(), "{\"\":\"\",\"a\":\"1\",\"c\":\"\"}");
}

TEST(COLvarUtils, AppendItemsAndReverse)
{
   COLvar Items;
   Items.append(1);
   Items.append(2);
   Items.append(3);
   COLvar Target(7);
   // A target that is not an array gives up its value, so the 7 does not appear in the result.
   COLvarUtils::appendItems(Target, Items);
   EXPECT_EQ(Target.toText(), "[1,2,3]");
   // Source and target are the same array here. The number of items has to be fixed before the
   // first append, or the loop would chase the growing end.
   COLvarUtils::appendItems(Target, Target);
   EXPECT_EQ(Target.toText(), "[1,2,3,1,2,3]");
   COLvarUtils::reverse(Items);
   EXPECT_EQ(Items.toText(), "[3,2,1]");
   COLvar Map;
   Map.member("x") = 1;
   try
   {
      COLvarUtils::appendItems(Target, Map);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(Error.description(), "Failed precondition: NewItems.isArray()");
   }
}

TEST(COLvarUtils, SplitAndJoinWithVariants)
{
   COLvar Pieces(3);
   COLsplit(Pieces, "", ",");
   EXPECT_EQ(Pieces.asInt(), 3); // empty text: untouched
   // Two separators in a row enclose an empty piece, and the old number is replaced by the array.
   COLsplit(Pieces, "a,b,,c", ",");
   EXPECT_EQ(Pieces.toText(), "[\"a\",\"b\",\"\",\"c\"]");

   COLvar Mixed;
   Mixed.append("x");
   Mixed.append(2);
   Mixed.append("y");
   COLstring Out("=");
   // Elements that are not strings are left out together with their separator, so 2 leaves no
   // trace. The result is added behind the text already in Out.
   COLjoin(Out, Mixed, ";", false);
   EXPECT_EQ(Out, "=x;y");
   Out = "";
   // The last argument puts each piece in quotes.
   COLjoin(Out, Mixed, ", ", true);
   EXPECT_EQ(Out, "\"x\", \"y\"");
   COLjoin(Out, COLvar("not an array"), ",", false);
   EXPECT_EQ(Out, "\"x\", \"y\"");
}
