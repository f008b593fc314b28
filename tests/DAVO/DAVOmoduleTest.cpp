/*
 * Runs short Python scripts against the davo module and compares their results, or the errors they
 * raise, as text. A script leaves its result in the variable out, and the fixture hands it back as
 * a string. The scripts work on integer handles: they parse the module's sample message, walk from
 * segment list to segment, field and value, build objects by hand and provoke errors. Because a
 * handle serves one script call, everything a script needs must be created within the same call to
 * davo().
 */
#include "../LAG/LAGscriptFixture.h"

#include <regex>

namespace
{
class DAVOmoduleTest : public LAGscriptTest
{
protected:
   // Puts both forms of import in front of the code, so scripts can call the functions by their
   // bare names and still reach davo.test_message. An error that escapes the script comes back as
   // text beginning with "script failed: ", so the comparison in the test fails with the reason in
   // view instead of the exception ending the test.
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
   // Indexes count from 0, so segment 2 is the third one, PID. Its field 4 holds the name:
   // SGMfieldGetValue() without indexes gives the first component, DOE, and with (1, 0) the
   // second, JANE. The 2 and JOHN come from field 1 of segment 3. The final 56 counts the public
   // names in davo apart from test_message, so adding or removing a function means changing that
   // number.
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
   // The size and text of v are saved in a before v is emptied, because the later call overwrites
   // the same value object; that explains 3 and 'abc' followed by 0. Setting component 1 to zero
   // sub-components still leaves one, hence the 1. The last two numbers are the 2 components and 3
   // repeats that were asked for.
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
   // Asking for the unknown parameter 'k' returns empty text and also creates it, so after 'a' is
   // set the count is 2. Index 1 is 'k' although it was created first, so the keys do not follow
   // the order of creation. A guid has one hex digit for 4 bits: 128 / 4 = 32 and 256 / 4 = 64.
   EXPECT_EQ("('', 1, 'k', 'd', 1, 32, 64)",
             davo("e = COLerrorCreate()\n"
                  "p = COLerrorGetParameter(e, 'k')\n"
                  "COLerrorSetDescription(e, 'd'); COLerrorSetParameter(e, 'a', 'b')\n"
                  "out = (p, COLerrorGetHasParameter(e, 'a'), COLerrorGetKey(e, 1), "
                  "COLerrorGetDescription(e), 1 if COLerrorGetCountOfParameter(e) == 2 else 0, "
                  "len(SGPYguidGenerate(128)), len(SGPYguidGenerate(256)))\n"));
   // One statement that must raise an error, and how the error text must begin once its handle
   // number is replaced by #. Creating an object does not give the script a reference to release,
   // so Release without AddRef is an error. Index errors name the valid range counted from 0, as
   // in "5 (0 to 4)", while a count outside its limits is a ValueError.
   struct Case
   {
      const char* Statement;
      // The rows with 2**40 make sure that large numbers are not cut to 32 bits: the lower 32 bits
      // are all zero, so a cut component index would become 0 and pass as valid. Where both the
      // index and the count are wrong, as in SGMfieldSetCountOfSubSubField() on a new field, the
      // index is reported.
      const char* Expected;
   } Errors[] = {
       {"SGMparse(SGMsegmentListCreate(), 'PID|1')", "ValueError: Not a valid message?"},
       {"SGMsegmentListRelease(SGMsegmentListCreate())",
        "RuntimeError: handle # (SGMsegmentList) holds no reference that AddRef added, so there "
        "is none to release while calling SGMsegmentListRelease"},
       {"l = SGMsegmentListCreate(); SGMparse(l, davo.test_message); "
        "SGMsegmentListGetSegment(l, 5)",
        "IndexError: segment index 5 is out of range: the SGMsegmentList has 5 (0 to 4) while "
        "calling SGMsegmentListGetSegment"},
       {"SGMsegmentListGetSegment(SGMsegmentListCreate(), -1)",
        "IndexError: segment index -1 is out of range: the SGMsegmentList has none while calling "
        "SGMsegmentListGetSegment"},
       {"SGMsegmentGetName(0)", "TypeError: handle must be an integer"},
       {"SGMsegmentGetName('x')", "TypeError: handle must be an integer"},
       {"SGMsegmentGetName(123456789)",
        "RuntimeError: handle # names no SGMsegment of this script call: a davo handle, "
        "and a field or segment object built on it, serves only the call that made it while "
        "calling SGMsegmentGetName"},
       {"SGMsegmentGetName(SGMvalueCreate())",
        "RuntimeError: handle # names an SGMvalue, not an SGMsegment while calling "
        "SGMsegmentGetName"},
       {"SGPYguidGenerate(120)",
        "RuntimeError: Minimum bit strength of guid is 128 while calling SGPYguidGenerate"},
       {"SGPYguidGenerate(130)", "RuntimeError: Bit strength must be a multiple of 8 while "
                                 "calling SGPYguidGenerate"},
       {"SGPYguidGenerate(2**40)", "ValueError: bit strength 1099511627776 is out of range 0 to "
                                   "65536 while calling SGPYguidGenerate"},
       {"SGMsegmentSetCountOfFieldRepeat(SGMsegmentCreate(), 0)",
        "TypeError: SGMsegmentSetCountOfFieldRepeat() takes exactly 3 arguments (2 given)"},
       {"SGMsegmentSetCountOfFieldRepeat(SGMsegmentCreate(), 3, 1)",
        "IndexError: field index 3 is out of range: the SGMsegment has none while calling "
        "SGMsegmentSetCountOfFieldRepeat"},
       {"r = SGMfieldRepeatsCreate(); SGMfieldRepeatsSetCountOfFieldRepeat(r, 10001)",
        "ValueError: repeat count 10001 is out of range 0 to 10000 while calling "
        "SGMfieldRepeatsSetCountOfFieldRepeat"},
       {"f = SGMfieldCreate(); SGMfieldSetCountOfSubField(f, 2); SGMfieldGetValue(f, 1, -1)",
        "IndexError: sub-component index -1 is out of range: the SGMsubField has 1 (0 to 0) "
        "while calling SGMfieldGetValue"},
       {"f = SGMfieldCreate(); SGMfieldSetCountOfSubField(f, 2); SGMfieldGetValue(f, 2**40)",
        "IndexError: component index 1099511627776 is out of range: the SGMfield has 2 (0 to 1) "
        "while calling SGMfieldGetValue"},
       {"SGMfieldSetCountOfSubSubField(SGMfieldCreate(), 0, -1)",
        "IndexError: component index 0 is out of range: the SGMfield has none while calling "
        "SGMfieldSetCountOfSubSubField"},
       {"SGMsubFieldSetCountOfSubSubField(SGMsubFieldCreate(), -1)",
        "ValueError: sub-component count -1 is out of range 0 to 100000 while calling "
        "SGMsubFieldSetCountOfSubSubField"},
       {"e = COLerrorCreate(); COLerrorRelease(e)",
        "RuntimeError: handle # (LEGerror) holds no reference that AddRef added, so there is "
        "none to release while calling COLerrorRelease"},
       {"e = COLerrorCreate(); COLerrorSetParameter(e, 'a', 'b'); COLerrorGetKey(e, 1)",
        "IndexError: parameter index 1 is out of range: the LEGerror has 1 (0 to 0) while "
        "calling COLerrorGetKey"},
   };
   for (const Case& Item : Errors)
   {
      // Handle numbers are never reused, so they differ from run to run.
      const std::string Text =
          std::regex_replace(davo(LAGcatch(Item.Statement)), std::regex("handle [0-9]+"), "handle #");
      // A position of 0 means the text starts with Expected; whatever follows it is not compared.
      // The statement and the full text are printed on failure to identify the row.
      EXPECT_EQ(0u, Text.find(Item.Expected)) << Item.Statement << "\n" << Text;
   }
}

// A handle serves only the call that made it: one the script counted itself (AddRef) and never
// released ends with the call as well, and any use afterwards names the handle.
TEST_F(DAVOmoduleTest, HandlesEndWithTheirCall)
{
   // The variables outlive this call, and the scripts below use them again. So what fails there is
   // the handle and not the name: a NameError would not match the expected beginning. kept, child
   // and val are counted through AddRef, whereas loose is not, which covers both kinds.
   davo("import builtins\n"
        "kept = SGMsegmentListCreate(); SGMsegmentListAddRef(kept)\n"
        "SGMparse(kept, davo.test_message)\n"
        "child = SGMsegmentListGetSegment(kept, 0); SGMsegmentAddRef(child)\n"
        "val = SGMsegmentGetName(child); SGMvalueAddRef(val)\n"
        "loose = SGMsegmentListCreate()\n");
   // Both reading and releasing must fail. The reference that AddRef added to kept ended with its
   // call, so even SGMsegmentListRelease() finds nothing to release. Each statement runs in a
   // script call of its own, and once more for the message if the check fails.
   for (const char* Statement :
        {"SGMsegmentGetName(child)", "SGMsegmentListGetCountOfSegment(loose)",
         "SGMsegmentListGetCountOfSegment(kept)", "SGMsegmentListRelease(kept)",
         "SGMvalueGetData(val)"})
      EXPECT_EQ(0u, davo(LAGcatch(Statement)).find("RuntimeError: handle "))
          << Statement << "\n" << davo(LAGcatch(Statement));
   // A thread the script starts gets no handle.
   EXPECT_EQ("A davo object cannot be used by a thread that a script started: it serves only the "
             "script the engine runs while calling SGMstringPoolCreate",
             davo("import threading\nresult = []\n"
                  "def run():\n"
                  "    try:\n"
                  "        SGMstringPoolCreate()\n"
                  "    except RuntimeError as e:\n"
                  "        result.append(str(e))\n"
                  "t = threading.Thread(target=run); t.start(); t.join()\nout = result[0]\n"));
   // Within its call, a released object stays readable until the call ends.
   EXPECT_EQ("('MSH', 'x', 1)",
             davo("l = SGMsegmentListCreate(); SGMsegmentListAddRef(l)\n"
                  "SGMparse(l, davo.test_message)\n"
                  "v = SGMsegmentGetName(SGMsegmentListGetSegment(l, 0))\n"
                  "p = SGMstringPoolCreate(); SGMstringPoolAddRef(p)\n"
                  "w = SGMvalueCreate(); SGMstringPoolSetValue(p, w, 'x')\n"
                  "SGMsegmentListRelease(l); SGMstringPoolRelease(p)\n"
                  "out = (SGMvalueGetData(v), SGMvalueGetData(w), 1)\n"));
}
