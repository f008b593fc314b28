// A small host of the classes, built in each language standard the README names: npos used by
// reference, strings compared with texts in both orders, and an error of the classes caught as
// itself and as a std::exception.
#include "vxmw.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace
{
int Failures = 0;

void expect(bool Holds, const char* What, int Line)
{
   if (!Holds)
   {
      std::fprintf(stderr, "line %d: %s\n", Line, What);
      ++Failures;
   }
}

#define EXPECT(Condition) expect(Condition, #Condition, __LINE__)

// Binds its argument to a reference, as std::max and test macros do.
const uint64_t& same(const uint64_t& Value)
{
   return Value;
}
} // namespace

int main()
{
   // npos by reference: the object itself, one for the whole program.
   const uint64_t Small = 5;
   EXPECT(std::max(Small, VXMstring::npos) == 0xFFFFFFFFu);
   EXPECT(&same(VXMstring::npos) == &VXMstring::npos);
   const VXMstring Text("abc");
   EXPECT(Text.Find("x") == VXMstring::npos);

   // A string and a text compare in either order, two strings too, by their bytes (never by
   // the addresses of their texts: the later string holds the smaller text, and the other way).
   EXPECT(Text == "abc");
   EXPECT("abc" == Text);
   EXPECT(Text != "abd");
   EXPECT("abd" != Text);
   EXPECT(!("abc" != Text));
   const VXMstring Earlier("b"), Later("a"), Last("c");
   EXPECT(Later < Earlier && Earlier < Last && !(Earlier < Later) && !(Last < Earlier));
   EXPECT(Earlier > Later && Last > Earlier && !(Later > Earlier) && !(Earlier > Last));
   EXPECT(Later <= Earlier && Earlier <= Earlier && !(Earlier <= Later) && !(Last <= Earlier));
   EXPECT(Earlier >= Later && Earlier >= Earlier && !(Later >= Earlier) && !(Earlier >= Last));
   EXPECT(Earlier == VXMstring("b") && Earlier != Later);
   EXPECT(Earlier < "c" && "a" < Earlier && !(Earlier < "a") && !("c" < Earlier));
   EXPECT(Earlier > "a" && "c" > Earlier && !(Earlier > "c") && !("a" > Earlier));
   EXPECT(Earlier <= "b" && "b" <= Earlier && !(Earlier <= "a") && !("c" <= Earlier));
   EXPECT(Earlier >= "b" && "b" >= Earlier && !(Earlier >= "c") && !("a" >= Earlier));

   // A check of the classes that fails throws a VXMerror, also caught as a std::exception.
   try
   {
      Text.Find("a", 10);
      EXPECT(false);
   }
   catch (const VXMerror& Error)
   {
      EXPECT(Error.Code() == 0);
   }
   try
   {
      Text.Find("a", 10);
      EXPECT(false);
   }
   catch (const std::exception& Error)
   {
      EXPECT(VXMstring(Error.what()) == "Start <= Length()");
   }
   return Failures == 0 ? 0 : 1;
}
