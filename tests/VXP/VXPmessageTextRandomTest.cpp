#include "VXPgrammarTestSupport.h"
#include "VXPtestSupport.h"

#include <random>
#include <string>

// Random message text after a valid header: any parse ends in a result table or an error,
// never in a crash or a contract failure of the checkers.
TEST(VXPmessageTextRandom, AnyTextParsesOrFailsCleanly)
{
   std::mt19937 Random(1214);
   const std::string Alphabet = "ABCDEZ|^~\\&\r\n\"1xF";
   VXPgrammarHarness Harness;
   Harness.setGrammar("MSH [A] {(B [C])} <D E>");
   for (int Round = 0; Round < 400; ++Round)
   {
      std::string Text = "MSH|^~\\&|||||||T|1\r";
      int Length = static_cast<int>(Random() % 60);
      for (int i = 0; i < Length; ++i)
         Text += Alphabet[Random() % Alphabet.size()];
      Harness.pMessage->setIgnoreUnknownSegments(Random() % 2 == 0);
      for (unsigned Version : {0u, 1u})
      {
         Harness.Def.Engine.config().setParserVersion(Version);
         COLref<VXMtableInternal> pTable(new VXMtableInternal);
         uint64_t Index = 0;
         try
         {
            VXPparseMessage(Harness.Context, COLstring(std::string_view(Text)), Index, *pTable,
                            VXPtestSegmentText, VXPtestCheckSegment);
         }
         catch (const COLerror& Error)
         {
            std::string Description = Error.description().c_str();
            EXPECT_EQ(std::string::npos, Description.find("Failed p"))
                << Description << " v" << Version;
         }
      }
   }
}
