#include "../LAG/LAGscriptFixture.h"

namespace
{
class DAVOmoduleTest : public LAGscriptTest
{
protected:
   std::string davo(const std::string& Code)
   {
      try
      {
         return out("from davo import *\nimport davo\n" + Code);
      }
      catch (const COLerror& Error)
      {
         return std::string("script failed: ") + Error.description().c_str();
      }
   }
};
} // namespace

TEST_F(DAVOmoduleTest, ParsesAndWalksTheSampleMessage)
{
   EXPECT_EQ("(5, 'PID', 'DOE', 'JANE', 2, 'JOHN', 56)",
             davo("l = SGMsegmentListCreate(); SGMsegmentListAddRef(l)\n"
                  "SGMparse(l, davo.test_message)\n"
                  "pid = SGMsegmentListGetSegment(l, 2)\n"
                  "name = SGMvalueGetData(SGMsegmentGetName(pid))\n"
                  "f = SGMsegmentGetField(pid, 4)\n"
                  "family = SGMvalueGetData(SGMfieldGetValue(f))\n"
                  "given = SGMvalueGetData(SGMfieldGetValue(f, 1, 0))\n"
                  "nk1 = SGMsegmentListGetSegment(l, 3)\n"
                  "nf = SGMsegmentGetField(nk1, 1)\n"
                  "out = (SGMsegmentListGetCountOfSegment(l), name, family, given, "
                  "SGMfieldGetCountOfSubField(nf), SGMvalueGetData(SGMsubFieldGetValue("
                  "SGMfieldGetSubField(nf, 1), 0)), len([n for n in dir(davo) if "
                  "n[0] != '_' and n != 'test_message']))\n"
                  "SGMsegmentListRelease(l)\n"));
}

TEST_F(DAVOmoduleTest, ValuesPoolsAndResizing)
{
   EXPECT_EQ("(3, 'abc', 0, 1, 2, 3)",
             davo("p = SGMstringPoolCreate(); v = SGMvalueCreate()\n"
                  "SGMstringPoolSetValue(p, v, 'abc')\n"
                  "a = (SGMvalueGetSize(v), SGMvalueGetData(v))\n"
                  "SGMstringPoolSetValue(p, v, '')\n"
                  "f = SGMfieldCreate(); SGMfieldSetCountOfSubField(f, 2)\n"
                  "SGMfieldSetCountOfSubSubField(f, 1, 0)\n"
                  "r = SGMfieldRepeatsCreate(); SGMfieldRepeatsSetCountOfFieldRepeat(r, 3)\n"
                  "out = a + (SGMvalueGetSize(v), SGMfieldGetCountOfSubSubField(f, 1), "
                  "SGMfieldGetCountOfSubField(f), SGMfieldRepeatsGetCountOfFieldRepeat(r))\n"));
}

TEST_F(DAVOmoduleTest, ErrorsAndGuids)
{
   EXPECT_EQ("('', 1, 'k', 'd', 1, 32, 64)",
             davo("e = COLerrorCreate()\n"
                  "p = COLerrorGetParameter(e, 'k')\n"
                  "COLerrorSetDescription(e, 'd'); COLerrorSetParameter(e, 'a', 'b')\n"
                  "out = (p, COLerrorGetHasParameter(e, 'a'), COLerrorGetKey(e, 1), "
                  "COLerrorGetDescription(e), 1 if COLerrorGetCountOfParameter(e) == 2 else 0, "
                  "len(SGPYguidGenerate(128)), len(SGPYguidGenerate(256)))\n"));
   struct Case
   {
      const char* Statement;
      const char* Expected;
   } Errors[] = {
       {"SGMparse(SGMsegmentListCreate(), 'PID|1')", "ValueError: Not a valid message?"},
       {"SGMsegmentListRelease(SGMsegmentListCreate())",
        "RuntimeError: Failed precondition: m_CountOfRef > 0 while calling SGMsegmentList"},
       {"l = SGMsegmentListCreate(); SGMparse(l, davo.test_message); "
        "SGMsegmentListGetSegment(l, 5)",
        "RuntimeError: Failed precondition: i >= 0 && i < CurrentSize while calling "
        "SGMsegmentListGetSegment"},
       {"SGMsegmentGetName(0)", "TypeError: handle must be an integer"},
       {"SGMsegmentGetName('x')", "TypeError: handle must be an integer"},
       {"SGMsegmentGetName(123456789)", "RuntimeError: Invalid handle 123456789: it names no "
                                        "live SGMsegment object while calling SGMsegmentGetName"},
       {"SGMsegmentGetName(SGMvalueCreate())", "RuntimeError: Invalid handle"},
       {"SGPYguidGenerate(120)",
        "RuntimeError: Minimum bit strength of guid is 128 while calling SGPYguidGenerate"},
       {"SGPYguidGenerate(130)", "RuntimeError: Bit strength must be a multiple of 8 while "
                                 "calling SGPYguidGenerate"},
       {"SGMsegmentSetCountOfFieldRepeat(SGMsegmentCreate(), 0)",
        "TypeError: SGMsegmentSetCountOfFieldRepeat() takes exactly 3 arguments (2 given)"},
       {"SGMsegmentSetCountOfFieldRepeat(SGMsegmentCreate(), 3, 1)",
        "RuntimeError: Failed precondition: i >= 0 && i < CurrentSize while calling "
        "SGMsegmentSetCountOfFieldRepeat"},
       {"e = COLerrorCreate(); COLerrorSetParameter(e, 'a', 'b'); COLerrorGetKey(e, 1)",
        "RuntimeError: "},
   };
   for (const Case& Item : Errors)
   {
      std::string Text = davo(LAGcatch(Item.Statement));
      EXPECT_EQ(0u, Text.find(Item.Expected)) << Item.Statement << "\n" << Text;
   }
}

TEST_F(DAVOmoduleTest, HandlesEndWithTheirCallUnlessKept)
{
   davo("import builtins\n"
        "kept = SGMsegmentListCreate(); SGMsegmentListAddRef(kept)\n"
        "SGMparse(kept, davo.test_message)\n"
        "child = SGMsegmentListGetSegment(kept, 0)\n"
        "loose = SGMsegmentListCreate()\n");
   EXPECT_EQ("(5, 'MSH')", davo("out = (SGMsegmentListGetCountOfSegment(kept), "
                                "SGMvalueGetData(SGMsegmentGetName(SGMsegmentListGetSegment(kept, "
                                "0))))\n"));
   EXPECT_EQ(0u, davo(LAGcatch("SGMsegmentGetName(child)")).find("RuntimeError: Invalid handle"));
   EXPECT_EQ(0u, davo(LAGcatch("SGMsegmentListGetCountOfSegment(loose)"))
                     .find("RuntimeError: Invalid handle"));
   EXPECT_EQ("1", davo("out = SGMsegmentListRelease(kept)\n"));
   EXPECT_EQ(0u, davo(LAGcatch("SGMsegmentListGetCountOfSegment(kept)"))
                     .find("RuntimeError: Invalid handle"));
}
