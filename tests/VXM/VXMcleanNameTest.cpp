/*
 * Runs two name cleaners over inputs with known results. One edits its argument in place, the
 * other writes to a separate output and returns a reference to it, so a small wrapper for each
 * turns the result into a std::string to compare.
 */
#include "../../src/VXM/VXMcleanName.h"
#include "VXMsegmentTestSupport.h"

namespace
{
std::string cleanGrammar(const COLstring& Name)
{
   COLstring Copy(Name);
   VXMcleanGrammarName(Copy);
   return VXMtestText(Copy);
}

std::string cleanTag(const char* pExtra, const COLstring& Input)
{
   // Starts with old text, so a cleaner that appended instead of replacing would fail, even for
   // empty input.
   COLstring Output = "old";
   COLstring& Result = VXMcleanXmlTagName(pExtra, Input, Output);
   EXPECT_EQ(&Output, &Result);
   return VXMtestText(Output);
}
} // namespace

TEST(VXMcleanGrammarName, Cases)
{
   struct Case
   {
      const char* Input;
      const char* Expected;
   };
   // Whitespace at the ends is dropped, while each inner whitespace character becomes an
   // underscore: "A  B" gives "A__B", and "-- !!" keeps just the "_" of its inner space.
   const Case Cases[] = {
       {"  ADT A01\t", "ADT_A01"},
       {"Lab-Result (rev 2)", "LabResult_rev_2"},
       {"ADT\tA01\tX", "ADT_A01_X"},
       {"\r\nORU R01\n", "ORU_R01"},
       {"a.b_c", "a.b_c"},
       {"  --!!() ", ""},
       {"-- !!", "_"},
       {"", ""},
       {"A  B", "A__B"},
       {"caf\xe9 ok", "caf_ok"},
   };
   for (const Case& C : Cases)
      EXPECT_EQ(C.Expected, cleanGrammar(C.Input)) << C.Input;
}

TEST(VXMcleanXmlTagName, Cases)
{
   EXPECT_EQ("PID3PatientID_Ext", cleanTag(".", "PID.3 - Patient ID: Ext"));
   EXPECT_EQ("AB", cleanTag(":", "A:B"));
   EXPECT_EQ("A_B", cleanTag("|", "A;B"));
   EXPECT_EQ("ABCDEFGHIJ", cleanTag(nullptr, "A/B-C(D)E&F[G]H'I,J\"`.#\x92*+"));
   EXPECT_EQ("Nme", cleanTag(nullptr, "N\xe4\xffme"));
   EXPECT_EQ("Name", cleanTag("x", "Namxe"));
   EXPECT_EQ("", cleanTag(nullptr, ""));
}
