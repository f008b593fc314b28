// VXMstring: size classes, copy on write, and the edits and searches over positions.
#include "VXMstringRef.h"
#include "vxmw.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace
{
// The null test has to come first: typeid of a dereferenced null pointer to a polymorphic class
// throws std::bad_typeid. A string without a buffer gives nullptr, so callers that dereference the
// result must pass text that has a buffer. The type_info itself has static lifetime and outlives
// the string.
const std::type_info* classOf(const VXMstring& Text)
{
   return Text.Buffer() == nullptr ? nullptr : &typeid(*Text.Buffer());
}
} // namespace

TEST(VXMstring, BufferSizeClassFollowsLength)
{
   // Each pair of rows sits on both sides of a class limit: 16 still fits VXMstringRef16, while 17
   // moves to VXMstringRef64. Past 256 the capacity is no longer fixed but twice the length, as
   // with 257 giving 514.
   struct Case
   {
      size_t Length;
      const std::type_info* Class;
      uint64_t Capacity;
   } Cases[] = {{1, &typeid(VXMstringRef16), 16},    {16, &typeid(VXMstringRef16), 16},
                {17, &typeid(VXMstringRef64), 64},   {64, &typeid(VXMstringRef64), 64},
                {65, &typeid(VXMstringRef256), 256}, {256, &typeid(VXMstringRef256), 256},
                {257, &typeid(VXMstringRefN), 514},  {5000, &typeid(VXMstringRefN), 10000}};
   for (const Case& C : Cases)
   {
      std::string Source(C.Length, 'x');
      VXMstring Text(Source.c_str());
      EXPECT_EQ(C.Length, Text.Length());
      EXPECT_EQ(Source, Text.c_str());
      // The type_info objects are compared by value, because one type need not have a single
      // type_info address.
      EXPECT_EQ(*C.Class, *classOf(Text)) << C.Length;
      EXPECT_EQ(C.Capacity, Text.Buffer()->Capacity) << C.Length;
   }
   // Empty and null sources both leave the string without a buffer, yet c_str() must still return
   // a readable empty text.
   EXPECT_EQ(nullptr, VXMstring("").Buffer());
   EXPECT_EQ(nullptr, VXMstring((const char*)nullptr).Buffer());
   EXPECT_STREQ("", VXMstring().c_str());
   EXPECT_EQ(typeid(VXMstringRef16), *classOf(VXMstring('q')));
}

TEST(VXMstring, AppendStaysInPlaceOnlyBelowCapacity)
{
   VXMstring Fourteen("abcdefghijklmn");
   const VXMstringRef* Before = Fourteen.Buffer();
   // 16 is greater than 14 + 1, so the character goes into the existing buffer and the pointer
   // stays the same.
   Fourteen.Append('o');
   EXPECT_EQ(Before, Fourteen.Buffer());

   // 16 is not greater than 15 + 1: a new buffer of the same class.
   Fourteen.Append('p');
   EXPECT_NE(Before, Fourteen.Buffer());
   EXPECT_EQ(typeid(VXMstringRef16), *classOf(Fourteen));
   EXPECT_STREQ("abcdefghijklmnop", Fourteen.c_str());

   Fourteen.Append('q');
   EXPECT_EQ(typeid(VXMstringRef64), *classOf(Fourteen));
   EXPECT_STREQ("abcdefghijklmnopq", Fourteen.c_str());

   // Across every size class, the text survives each growth.
   VXMstring Grown;
   std::string Expected;
   // 1200 steps cross the limits at 16, 64 and 256 and then growth within VXMstringRefN. The
   // cycling letters make a lost or shifted character visible, which a single repeated letter
   // would hide.
   for (int i = 0; i < 1200; ++i)
   {
      Grown.Append(char('a' + i % 26));
      Expected += char('a' + i % 26);
   }
   EXPECT_EQ(Expected, Grown.c_str());
   EXPECT_EQ(Expected.size(), Grown.Length());
   // The source is the string being changed, so growth must not give up the old text before it has
   // been copied: 1200 characters have to become 2400.
   Grown.Append(Grown);
   EXPECT_EQ(Expected + Expected, Grown.c_str());
}

TEST(VXMstring, CopiesShareUntilOneChanges)
{
   // One length for each size class: 5, 40, 200 and 900 land in the 16, 64, 256 and N buffers.
   for (size_t Length : {5u, 40u, 200u, 900u})
   {
      std::string Source(Length, 'k');
      VXMstring Original(Source.c_str());
      VXMstring Copy(Original);
      EXPECT_EQ(Original.Buffer(), Copy.Buffer());
      EXPECT_EQ(2, Original.Buffer()->CountOfRef);

      *Copy.WritableAt(0) = 'Z';
      EXPECT_NE(Original.Buffer(), Copy.Buffer());
      EXPECT_EQ(Source, Original.c_str());
      EXPECT_EQ('Z', Copy.c_str()[0]);
      EXPECT_EQ(typeid(*Original.Buffer()), *classOf(Copy)) << Length;

      VXMstring Third(Original);
      // The extra character would fit at every one of these lengths (for 5, 16 is greater than 6),
      // so only the sharing forces a new buffer here.
      Third.Append("!");
      EXPECT_EQ(Source, Original.c_str());
      EXPECT_EQ(Source + "!", Third.c_str());

      VXMstring Fourth(Original);
      Fourth.ReplaceCharacter('k', 'm');
      Fourth.RemoveCharacter('x');
      EXPECT_EQ(Source, Original.c_str());
      EXPECT_EQ(std::string(Length, 'm'), Fourth.c_str());
      // Assignment gives up the separate buffer made by the edits and shares the original's again.
      Fourth = Original;
      EXPECT_EQ(Original.Buffer(), Fourth.Buffer());
      EXPECT_EQ(0, Fourth.Compare(Original));
   }
}

TEST(VXMstring, Searches)
{
   VXMstring Text("abcabc");
   EXPECT_EQ(4u, Text.Find("b", 2));
   EXPECT_EQ(VXMstring::npos, Text.Find("x"));
   // Searching for a string without a buffer yields 4294967295, whereas the "" literal on the next
   // line is found at its start position.
   EXPECT_EQ(4294967295u, Text.Find(VXMstring()));
   EXPECT_EQ(2u, Text.Find("", 2));
   EXPECT_EQ(3u, Text.FindBackward("abc"));
   // The position limits where a match may begin: the one at 3 lies past 2, so the one at 0 is
   // returned. A limit beyond the end, such as 100 below, is accepted.
   EXPECT_EQ(0u, Text.FindBackward("abc", 2));
   EXPECT_EQ(4u, Text.FindBackward("bc", 100));
   EXPECT_EQ(VXMstring::npos, Text.FindBackward(""));
   EXPECT_EQ(VXMstring::npos, VXMstring().FindBackward("a"));
   EXPECT_EQ(VXMstring::npos, Text.FindBackward("abcabcabc"));
   EXPECT_EQ(6u, Text.Find("", 6));
}

TEST(VXMstring, PositionsPastTheEndAreRefused)
{
   VXMstring Text("abc");
   // Find and Insert accept a position equal to the length, 3 here, and refuse 4. WritableAt
   // already refuses 3, as no character stands there.
   EXPECT_THROW(Text.Find("a", 4), VXMerror);
   EXPECT_THROW(Text.WritableAt(3), VXMerror);
   EXPECT_THROW(Text.Insert(4, "x"), VXMerror);
   EXPECT_THROW(VXMstring("abc", 4, 1), VXMerror);
   EXPECT_THROW(VXMstring("abc", 4, VXMstring::npos), VXMerror);
   try
   {
      Text.WritableAt(7);
      FAIL();
   }
   catch (const VXMerror& Error)
   {
      // The error's description is the text of the condition that failed, and its code is 0.
      EXPECT_STREQ("Index < Length()", Error.Description());
      EXPECT_EQ(0, Error.Code());
   }
   EXPECT_STREQ("abc", Text.c_str());
}

TEST(VXMstring, StartAndCount)
{
   EXPECT_STREQ("cd", VXMstring("abcdef", 2, 2).c_str());
   EXPECT_STREQ("cdef", VXMstring("abcdef", 2, 100).c_str());
   EXPECT_STREQ("cdef", VXMstring("abcdef", 2, VXMstring::npos).c_str());
   EXPECT_STREQ("", VXMstring("abcdef", 6, 3).c_str());
   // Only Start + Count characters are read: the text need not end there.
   const char Unterminated[3] = {'x', 'y', 'z'};
   EXPECT_STREQ("yz", VXMstring(Unterminated, 1, 2).c_str());

   VXMstring Text("abcdef");
   // A substring covering the whole text shares the buffer instead of copying it.
   EXPECT_EQ(Text.Buffer(), Text.Substring(0).Buffer());
   EXPECT_EQ(Text.Buffer(), Text.Substring(0, 6).Buffer());
   EXPECT_STREQ("bcd", Text.Substring(1, 3).c_str());
   EXPECT_STREQ("ef", Text.Substring(4, 99).c_str());
   // Substring answers a start past the end with an empty string, where the constructor with the
   // same kind of start throws.
   VXMstring Past = Text.Substring(9, 1);
   EXPECT_EQ(nullptr, Past.Buffer());
   EXPECT_STREQ("", Past.c_str());
}

TEST(VXMstring, Edits)
{
   struct Case
   {
      uint64_t Start, Count;
      const char* Expected;
   } Erases[] = {{1, VXMstring::npos, "a"}, {1, 2, "adef"}, {0, 6, ""},
                 {2, 100, "ab"},           {9, 1, "abcdef"}, {0, 0, "abcdef"}};
   // Counts are cut at the end of the text, so 2,100 removes four characters. A start past the end
   // changes nothing.
   for (const Case& C : Erases)
   {
      VXMstring Text("abcdef");
      Text.Erase(C.Start, C.Count);
      EXPECT_STREQ(C.Expected, Text.c_str()) << C.Start << "," << C.Count;
   }
   VXMstring Empty;
   EXPECT_TRUE(Empty.Erase(0, 1).IsEmpty());

   VXMstring Text("abcdef");
   EXPECT_STREQ("abXYcdef", Text.Insert(2, "XY").c_str());
   EXPECT_STREQ("abXYcdef", Text.Insert(1, nullptr).c_str());
   EXPECT_STREQ("abXYcdef!", Text.Insert(8, "!").c_str());
   EXPECT_STREQ("2abXYcdef!", Text.Prepend("123", 1, 1).c_str());
   VXMstring Fresh;
   EXPECT_STREQ("ell", Fresh.Insert(0, "hello", 1, 3).c_str());
   VXMstring Fresh2;
   EXPECT_STREQ("lo", Fresh2.Prepend("hello", 3).c_str());

   VXMstring Replaced("abcdef");
   EXPECT_STREQ("aXYZdef", Replaced.Replace(1, 2, VXMstring("XYZ")).c_str());
   EXPECT_STREQ("aXYZdef", Replaced.Replace(99, 2, VXMstring("Q")).c_str());
   // Everything from position 4, "def", is replaced by two characters of "0123" taken from
   // position 1, "12".
   EXPECT_STREQ("aXYZ12", Replaced.Replace(4, VXMstring::npos, VXMstring("0123"), 1, 2).c_str());

   EXPECT_STREQ("", VXMstring("   ").Strip(VXMstring::StripBoth, ' ').c_str());
   EXPECT_EQ(nullptr, VXMstring("   ").Strip(VXMstring::StripBoth, ' ').Buffer());
   EXPECT_STREQ("a  ", VXMstring("  a  ").Strip(VXMstring::StripLeading).c_str());
   EXPECT_STREQ("  a", VXMstring("  a  ").Strip(VXMstring::StripTrailing).c_str());
   EXPECT_STREQ("a", VXMstring("--a--").Strip(VXMstring::StripBoth, '-').c_str());

   VXMstring Removed("a,b,,c");
   EXPECT_STREQ("abc", Removed.RemoveCharacter(',').c_str());
   EXPECT_EQ(3u, Removed.Length());
   VXMstring Cut("ab|cd");
   // Writing a zero character ends the text there, so the length must drop from 5 to 2.
   Cut.ReplaceCharacter('|', '\0');
   EXPECT_EQ(2u, Cut.Length());

   VXMstring Filled(3, 'z');
   EXPECT_STREQ("zzz", Filled.c_str());
   EXPECT_STREQ("yyyyy", Filled.Assign(5, 'y').c_str());
   Filled.Clear();
   EXPECT_TRUE(Filled.IsEmpty());
   EXPECT_STREQ("", Filled.c_str());
}

TEST(VXMstring, CompareAndConcatenate)
{
   EXPECT_EQ(0, VXMstring().Compare(VXMstring()));
   EXPECT_EQ(0, VXMstring().Compare(VXMstring("abc", 3, 0)));
   EXPECT_LT(VXMstring("abc").Compare(VXMstring("abd")), 0);
   EXPECT_GT(VXMstring("b").Compare("a"), 0);
   EXPECT_EQ(0, VXMstring().Compare((const char*)nullptr));
   EXPECT_TRUE(VXMstring("x") == "x");

   EXPECT_STREQ("ab", ("a" + VXMstring("b")).c_str());
   EXPECT_STREQ("ab", (VXMstring("a") + "b").c_str());
   EXPECT_STREQ("ab", ('a' + VXMstring("b")).c_str());
   EXPECT_STREQ("ab", (VXMstring("a") + 'b').c_str());
   EXPECT_STREQ("ab", (VXMstring("a") + VXMstring("b")).c_str());
   // A line feed is added after each carriage return, even one that already has its own, hence the
   // doubled "\n" at the end.
   EXPECT_STREQ("a\r\nb\r\n\n", VXMaddLineFeeds("a\rb\r\n").c_str());
}

// Copies of one string made and dropped on two threads at once, the original never changed: the
// shared buffer's count must not lose a step, or a copy frees the buffer the others still read.
TEST(VXMstringThreads, CopiesOfOneStringOnTwoThreads)
{
   const VXMstring Shared("a text long enough for a buffer of sixty-four characters");
   std::atomic<int> Ready{0};
   std::vector<std::thread> Threads;
   for (int Thread = 0; Thread < 2; ++Thread)
      Threads.emplace_back(
          [&Shared, &Ready]
          {
             // Both threads start copying together.
             ++Ready;
             // Without this wait the first thread could finish its rounds before the second
             // starts, and the count would see no contention.
             while (Ready < 2)
                std::this_thread::yield();
             for (int Round = 0; Round < 200000; ++Round)
             {
                VXMstring Copy(Shared);
                VXMstring Part(Shared, 0, VXMstring::npos);
                Copy = Part;
                // A failed ASSERT returns from the lambda only, so the thread ends and can still
                // be joined.
                ASSERT_EQ('a', Copy.c_str()[0]);
             }
          });
   // Both threads must be joined before the count is read and before Shared and Ready, which they
   // hold by reference, go out of scope.
   for (std::thread& Thread : Threads)
      Thread.join();
   EXPECT_STREQ("a text long enough for a buffer of sixty-four characters", Shared.c_str());
   // Only the original holds the buffer again: a change happens in place.
   VXMstring Original(Shared);
   // The copy raises the count to 2 and this assignment lowers it again. A decrement lost in the
   // threads would leave more than 1 below.
   Original = VXMstring();
   EXPECT_EQ(1, Shared.Buffer()->CountOfRef);
}

// The writable text of empty strings on two threads: nothing they share is written.
TEST(VXMstringThreads, WritableTextOfEmptyStringsOnTwoThreads)
{
   std::vector<std::thread> Threads;
   for (int Thread = 0; Thread < 2; ++Thread)
      Threads.emplace_back(
          []
          {
             for (int Round = 0; Round < 1000; ++Round)
             {
                VXMstring Empty;
                // An empty string has no buffer to hand out, so WritableText must still supply
                // text holding at least the terminator.
                ASSERT_EQ(0, Empty.WritableText()[0]);
             }
          });
   for (std::thread& Thread : Threads)
      Thread.join();
}
