// What a version-2 field equation's script holds: davo handles that serve only its call, the
// message's values set through any pool, the engine's own qorv objects whatever the script
// binds, and index errors in the script's terms.
#include <Python.h>

#include "SGCtestSupport.h"

#include "../../src/LAG/LAGenvironment.h"
#include "../../src/LAG/LAGexecuteScript.h"
#include "../../src/LAN/LANengine.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/LAN/LANobjectPtr.h"
#include "../../src/SGC/SGCequations.h"
#include "../../src/SGM/SGMstringPool.h"

#include <regex>

namespace
{
struct EquationScripts : testing::Test
{
   EquationScripts() { Environment.setEngine(&Engine); }

   // A new message "MSH...\rPID|a^b|1" with a pool of its own.
   void parse()
   {
      Pool = new SGMstringPool;
      Segments = new SGMsegmentList;
      SGMdelimiters Delimiters;
      SGPparser Parser;
      ASSERT_EQ(0u, Parser.parse(Text.data(), Text.size(), *Segments, Delimiters,
                                 SGPparserOptions()));
   }

   // Runs Code as the field equation of PID-1 (field 0); "" or the error's last line.
   std::string equation(const char* Code, VXMengineInternal& Runner)
   {
      LANfunction Function(Runner.pythonEngine());
      Function.setCode(Code);
      Function.compile();
      EXPECT_TRUE(Function.isValidAndCompiled()) << Function.errorText().c_str();
      try
      {
         SGCexecuteSegmentEquations(Function, Pool, Segments, 1, 0);
         return "";
      }
      catch (const COLerror& Error)
      {
         return lastLine(Error.description().c_str());
      }
   }
   std::string equation(const char* Code) { return equation(Code, Engine); }

   static std::string lastLine(std::string Text)
   {
      while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r'))
         Text.pop_back();
      const size_t Break = Text.find_last_of('\n');
      return Break == std::string::npos ? Text : Text.substr(Break + 1);
   }

   // Runs Code as a global script of Runner and gives str(out), handle numbers as "#".
   std::string script(const std::string& Code, VXMengineInternal& Runner)
   {
      LAGenvironment RunnerEnvironment;
      RunnerEnvironment.setEngine(&Runner);
      LANfunction Function(Runner.pythonEngine());
      Function.setCode(("out = None\n" + Code).c_str());
      Function.compile();
      EXPECT_TRUE(Function.isValidAndCompiled()) << Function.errorText().c_str();
      LAGexecuteScript(Function, LAGglobalOutboundScript, RunnerEnvironment);
      LANengineLock Lock(*Runner.pythonEngine());
      LANobjectPtr Out(PyObject_Str(PyDict_GetItemString(Runner.pythonEngine()->globals(), "out")));
      const std::string Result = PyUnicode_AsUTF8(Out.get());
      return std::regex_replace(Result, std::regex("handle [0-9]+"), "handle #");
   }

   std::string first() const
   {
      const SGMvalue& Value = Segments->segment(1).field(0).value(0, 0);
      return std::string(Value.data(), Value.size());
   }

   const std::string Text = "MSH|^~\\&|app\rPID|a^b|1\r";
   VXMengineInternal Engine;
   LAGenvironment Environment;
   COLref<SGMstringPool> Pool;
   COLref<SGMsegmentList> Segments;
};

// Python that reads every davo value handle from 1 to 999 and leaves how many it read in out.
const char ScanHandles[] = "import davo\n"
                           "out = 0\n"
                           "for h in range(1, 1000):\n"
                           "    try:\n"
                           "        davo.SGMvalueGetData(h)\n"
                           "        out += 1\n"
                           "    except RuntimeError:\n"
                           "        pass\n";
} // namespace

// A value handle the equation counted and kept names nothing after its call: in a later script
// of the engine, and in another engine's script, using or guessing a handle reads no value.
TEST_F(EquationScripts, ValueHandlesServeOnlyTheirCall)
{
   parse();
   ASSERT_EQ("", equation("import davo\n"
                          "v = davo.SGMfieldGetValue(field._field(), 0, 0)\n"
                          "davo.SGMvalueAddRef(v)\n"
                          "kept = v\n"
                          "kept_field = field\n"));
   EXPECT_EQ("RuntimeError: handle # names no SGMvalue of this script call: a davo handle, and a "
             "field or segment object built on it, serves only the call that made it while calling "
             "SGMvalueGetData",
             script("import davo\n"
                    "try:\n    davo.SGMvalueGetData(kept)\n"
                    "except RuntimeError as e:\n    out = 'RuntimeError: ' + str(e)\n",
                    Engine));
   EXPECT_EQ("RuntimeError: handle # names no SGMfieldRepeats of this script call: a davo "
             "handle, and a field or segment object built on it, serves only the call that made "
             "it while calling SGMfieldRepeatsGetCountOfFieldRepeat",
             script("try:\n    kept_field.value = 'x'\n"
                    "except RuntimeError as e:\n    out = 'RuntimeError: ' + str(e)\n",
                    Engine));
   EXPECT_EQ("0", script(ScanHandles, Engine));
   VXMengineInternal Other;
   EXPECT_EQ("0", script(ScanHandles, Other));
   EXPECT_EQ("a", first());
}

// A handle counted and never released goes with its call: the message and the engine are then
// released as always.
TEST_F(EquationScripts, AHandleNeverReleasedEndsWithItsCall)
{
   parse();
   ASSERT_EQ("", equation("import davo\n"
                          "f = field._field()\n"
                          "for h in (davo.SGMfieldGetValue(f, 0, 0), davo.SGMfieldGetValue(f, 1, 0)):\n"
                          "    davo.SGMvalueAddRef(h)\n"
                          "davo.SGMfieldAddRef(f)\n"));
   Segments = nullptr;
   Pool = nullptr;
   parse();
   EXPECT_EQ("", equation("value = value + field.subfield(1).value\n"));
   EXPECT_EQ("ab", first());
}

// A value of the message set through a pool the script made is kept by the message's own pool:
// the text outlives the script's pool, released or not.
TEST_F(EquationScripts, MessageValuesSetThroughAScriptPoolStayTheMessages)
{
   parse();
   ASSERT_EQ("", equation("import davo\n"
                          "pool = davo.SGMstringPoolCreate(); davo.SGMstringPoolAddRef(pool)\n"
                          "davo.SGMstringPoolSetValue(pool, davo.SGMfieldGetValue(field._field(), "
                          "0, 0), 'x' * 40)\n"
                          "davo.SGMstringPoolRelease(pool)\n"));
   EXPECT_EQ(std::string(40, 'x'), first());
   EXPECT_TRUE(Pool->contains(Segments->segment(1).field(0).value(0, 0).data()));
   EXPECT_EQ("", equation("value = value + '!'\n"));
   EXPECT_EQ(std::string(40, 'x') + "!", first());
}

// The engine's own qorv objects serve its equations whatever a script binds or deletes.
TEST_F(EquationScripts, ScriptsCannotReplaceTheEnginesObjects)
{
   parse();
   script("import sys\n"
          "qorv = 'a name the site uses'\n"
          "sys.modules['qorv.SGM'] = 42\n"
          "sys.modules['qorv.SGMvaranexFieldObject'] = None\n",
          Engine);
   EXPECT_EQ("", equation("value = value + field.subfield(1).value\n"));
   EXPECT_EQ("ab", first());
   EXPECT_EQ("", equation("qorv = 'again'\nimport sys\nsys.modules['davo'] = 1\n"));
   EXPECT_EQ("", equation("value = value + '+'\n"));
   EXPECT_EQ("ab+", first());
   EXPECT_EQ("again", script("out = qorv\n", Engine));
}

// The field object's index arguments fail in its own terms.
TEST_F(EquationScripts, FieldIndexesFailInTheScriptsTerms)
{
   parse();
   const struct
   {
      const char* Code;
      const char* Error;
   } Cases[] = {
       {"field.subfield(-1)", "IndexError: component index -1 is out of range 0 to 99999"},
       {"field.subfield(0, 10**12)",
        "IndexError: sub-component index 1000000000000 is out of range 0 to 99999"},
       {"field.repeat_field(-1)", "IndexError: repeat index -1 is out of range 0 to 9999"},
       {"field.repeat_field('1')", "TypeError: repeat index must be an integer, not str"},
   };
   for (const auto& Case : Cases)
      EXPECT_EQ(Case.Error, equation((std::string(Case.Code) + "\n").c_str())) << Case.Code;
   EXPECT_EQ("a", first());
}
