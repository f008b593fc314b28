#include "VXPgrammarTestSupport.h"
#include "VXPtestSupport.h"

#include <map>
#include <random>
#include <string>

namespace
{
// A random grammar in the compact form: up to three levels of groups over A to E.
std::string randomItems(std::mt19937& Random, int Depth)
{
   std::string Text;
   int Count = 1 + static_cast<int>(Random() % 3);
   for (int i = 0; i < Count; ++i)
   {
      std::string Item;
      if (Depth < 3 && Random() % 3 == 0)
      {
         std::string Inner = randomItems(Random, Depth + 1);
         Item = Random() % 4 == 0 ? "<" + Inner + ">" : "(" + Inner + ")";
      }
      else
         Item = std::string(1, static_cast<char>('A' + Random() % 5));
      if (Random() % 3 == 0)
         Item = "{" + Item + "}" + (Random() % 3 == 0 ? "#" + std::to_string(Random() % 3) : "");
      if (Random() % 3 == 0)
         Item = "[" + Item + "]";
      Text += (Text.empty() ? "" : " ") + Item;
   }
   return Text;
}
} // namespace

// Random grammars and segment lists: both checkers either place every segment or end with one
// of their own errors; no contract failure, no crash.
TEST(VXPgrammarRandom, ChecksEndWithPlacementOrTheirOwnErrors)
{
   std::mt19937 Random(20261214);
   std::map<uint32_t, int> Outcomes;
   VXPgrammarHarness Harness;
   for (int Round = 0; Round < 600; ++Round)
   {
      std::string Grammar = "MSH " + randomItems(Random, 0);
      std::string Segments = "MSH";
      int Count = 1 + static_cast<int>(Random() % 7);
      for (int i = 0; i < Count; ++i)
         Segments += Random() % 8 == 0 ? " ZZZ" : " " + std::string(1, static_cast<char>('A' + Random() % 5));
      bool Ignore = Random() % 2 == 0;
      for (unsigned Version : {0u, 1u})
      {
         Harness.setGrammar(Grammar);
         Harness.pMessage->setIgnoreUnknownSegments(Ignore);
         try
         {
            Harness.parse(Segments, Version);
            ++Outcomes[0];
         }
         catch (const COLerror& Error)
         {
            ++Outcomes[Error.code()];
            bool Own = Error.code() == 0x80002002 || Error.code() == 0x80002004 ||
                       Error.code() == 0x80002007 || Error.code() == 0x80002008 ||
                       Error.code() == 0x80002009 || Error.code() == 0x80002010 ||
                       Error.code() == 0x80000500;
            EXPECT_TRUE(Own) << Grammar << " / " << Segments << " / v" << Version
                             << (Ignore ? " ignore" : "") << ": " << Error.description().c_str();
         }
      }
   }
   // The rounds reach placements and each kind of grammar error.
   EXPECT_GT(Outcomes[0], 0);
   EXPECT_GT(Outcomes[0x80002004], 0);
   EXPECT_GT(Outcomes[0x80002007], 0);
   EXPECT_GT(Outcomes[0x80002008], 0);
}
