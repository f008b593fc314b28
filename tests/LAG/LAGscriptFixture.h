// A definition engine with its Python engine and a script environment, and helpers that run a
// script through the runners and read back what it left in the global `out`.
#pragma once

#include <Python.h>

#include "../../src/COL/COLerror.h"
#include "../../src/LAG/LAGenvironment.h"
#include "../../src/LAG/LAGexecuteScript.h"
#include "../../src/LAN/LANengine.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/LAN/LANobjectPtr.h"
#include "../../src/VXM/VXMengineInternal.h"

#include <gtest/gtest.h>

#include <string>

class LAGscriptTest : public ::testing::Test
{
protected:
   LAGscriptTest() { Environment.setEngine(&Engine); }

   LANfunction compile(const std::string& Code)
   {
      LANfunction Function(Engine.pythonEngine());
      Function.setCode(COLstring(Code.c_str()));
      EXPECT_TRUE(Function.isValidAndCompiled()) << Function.errorText().c_str();
      return Function;
   }

   // Runs Code as a global outbound script (no value).
   void run(const std::string& Code, LAGscriptContext Context = LAGglobalOutboundScript)
   {
      LANfunction Function = compile(Code);
      LAGexecuteScript(Function, Context, Environment);
   }

   // str() of a global of the engine, or "<unset>".
   std::string global(const char* Name)
   {
      LANengineLock Lock(*Engine.pythonEngine());
      PyObject* pValue = PyDict_GetItemString(Engine.pythonEngine()->globals(), Name);
      if (!pValue)
         return "<unset>";
      LANobjectPtr Text(PyObject_Str(pValue));
      if (!Text.get())
      {
         PyErr_Clear();
         return "<str failed>";
      }
      Py_ssize_t Size = 0;
      const char* pText = PyUnicode_AsUTF8AndSize(Text.get(), &Size);
      return std::string(pText, static_cast<size_t>(Size));
   }

   // Runs Code and gives the text of `out`.
   std::string out(const std::string& Code, LAGscriptContext Context = LAGglobalOutboundScript)
   {
      run("out = '<unset>'\n" + Code, Context);
      return global("out");
   }

   VXMengineInternal Engine;
   LAGenvironment Environment;
};

// Python text that runs Statement and stores str(error) (or "no error") in `out`.
inline std::string LAGcatch(const std::string& Statement)
{
   return "try:\n    " + Statement +
          "\n    out = 'no error'\nexcept Exception as e:\n    out = type(e).__name__ + ': ' + "
          "str(e)\n";
}
