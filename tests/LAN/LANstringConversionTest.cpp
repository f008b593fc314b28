#include "LANtestSupport.h"

#include "../../src/LAN/LANinterpreter.h"

#include <cstring>

namespace
{

// Restores the default converters after each test.
class LANstringConversionTest : public ::testing::Test
{
protected:
   void SetUp() override { LANinterpreterStart(); }
   void TearDown() override
   {
      LANenableUnicode(0);
      LANoptimizeForUtf8(0);
   }
};

// What a script-side str of the given UTF-8 text comes back as.
COLstring BackFromPython(const char* Utf8)
{
   LANinterpreterLockScope Lock;
   PyObject* pText = PyUnicode_FromString(Utf8);
   COLstring Result;
   if (!LANpythonToString(pText, &Result))
   {
      PyErr_Clear();
      Result = "<failed>";
   }
   Py_DECREF(pText);
   return Result;
}

// The text a script receives for the bytes, as its ascii() shows it.
COLstring IntoPython(const char* Bytes)
{
   LANinterpreterLockScope Lock;
   PyObject* pText = LANstringToPython(Bytes, static_cast<int>(std::strlen(Bytes)));
   PyObject* pShown = PyObject_ASCII(pText);
   COLstring Result(PyUnicode_AsUTF8(pShown));
   Py_DECREF(pShown);
   Py_DECREF(pText);
   return Result;
}

// The bytes a script's text of the bytes writes back.
COLstring RoundTrip(const char* Bytes)
{
   LANinterpreterLockScope Lock;
   PyObject* pText = LANstringToPython(Bytes, static_cast<int>(std::strlen(Bytes)));
   COLstring Result;
   if (!LANpythonToString(pText, &Result))
   {
      PyErr_Clear();
      Result = "<failed>";
   }
   Py_DECREF(pText);
   return Result;
}

TEST_F(LANstringConversionTest, SwitchesChooseTheConverters)
{
   struct Case
   {
      int Utf8;
      int Unicode;
      LANpythonToStringFunction ToString;
      LANstringToPythonFunction ToPython;
   } Cases[] = {{0, 0, &LANpythonToStringDefault, &LANstringToPythonBytes},
                {0, 1, &LANpythonToStringDefault, &LANstringToPythonUnicode},
                {1, 0, &LANpythonToStringUtf8, &LANstringToPythonUtf8},
                {1, 1, &LANpythonToStringUtf8, &LANstringToPythonUtf8}};
   for (const Case& C : Cases)
   {
      // Either order gives the same converters.
      LANoptimizeForUtf8(C.Utf8);
      LANenableUnicode(C.Unicode);
      EXPECT_EQ(C.ToString, LANpythonToString);
      EXPECT_EQ(C.ToPython, LANstringToPython);
      LANenableUnicode(0);
      LANoptimizeForUtf8(0);
      LANenableUnicode(C.Unicode);
      LANoptimizeForUtf8(C.Utf8);
      EXPECT_EQ(C.ToString, LANpythonToString);
      EXPECT_EQ(C.ToPython, LANstringToPython);
   }
}

TEST_F(LANstringConversionTest, Utf8OptimisationEncodesResultsAsUtf8)
{
   EXPECT_STREQ("abc\xe9", BackFromPython("abc\xc3\xa9").c_str());
   LANoptimizeForUtf8(1);
   EXPECT_STREQ("abc\xc3\xa9", BackFromPython("abc\xc3\xa9").c_str());
}

TEST_F(LANstringConversionTest, TextsReachScriptsByTheSwitches)
{
   // Latin-1: every byte one character.
   EXPECT_STREQ("'\\xe9\\xc3\\xa9'", IntoPython("\xe9\xc3\xa9").c_str());
   LANenableUnicode(1);
   EXPECT_STREQ("'\\xe9\\xc3\\xa9'", IntoPython("\xe9\xc3\xa9").c_str());
   // UTF-8: a byte that is not UTF-8 becomes the surrogate U+DC00 + byte, every character
   // reaches the script, with or without Unicode.
   LANoptimizeForUtf8(1);
   EXPECT_STREQ("'\\udce9\\xe9\\u20ac'", IntoPython("\xe9\xc3\xa9\xe2\x82\xac").c_str());
   LANenableUnicode(0);
   EXPECT_STREQ("'\\udce9\\xe9\\u20ac\\U0001f600'",
                IntoPython("\xe9\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80").c_str());
   EXPECT_STREQ("'\\xe9'", IntoPython("\xc3\xa9").c_str());
}

// Whatever the bytes, the text a script reads writes them back unchanged, in every mode.
TEST_F(LANstringConversionTest, TextsReadWriteBackTheirBytes)
{
   const char* const Texts[] = {
       "plain",        "\xff",         "\xc3",         "abc\xe9",        "\xc3\xa9",
       "\xe2\x82",     "\xe2\x82\xac", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc0\xaf",
       "\xef\xbf\xbd", "\x80\xbf",     "\xf0\x9f\x98\x80",
   };
   for (const int Utf8 : {0, 1})
      for (const int Unicode : {0, 1})
      {
         LANoptimizeForUtf8(Utf8);
         LANenableUnicode(Unicode);
         for (const char* Text : Texts)
         {
            EXPECT_STREQ(Text, RoundTrip(Text).c_str())
                << "UTF-8 " << Utf8 << ", Unicode " << Unicode << ": " << IntoPython(Text).c_str();
         }
      }
}

TEST_F(LANstringConversionTest, NonTextAndWideCharactersFail)
{
   LANinterpreterLockScope Lock;
   COLstring Result;
   PyObject* pNumber = PyLong_FromLong(7);
   EXPECT_EQ(0, LANpythonToString(pNumber, &Result));
   PyObject *pType, *pValue, *pTraceback;
   PyErr_Fetch(&pType, &pValue, &pTraceback);
   EXPECT_EQ(PyExc_TypeError, pType);
   EXPECT_STREQ("expected string or Unicode object, int found", PyUnicode_AsUTF8(pValue));
   Py_XDECREF(pType);
   Py_XDECREF(pValue);
   Py_XDECREF(pTraceback);
   Py_DECREF(pNumber);

   PyObject* pEuro = PyUnicode_FromString("\xe2\x82\xac");
   EXPECT_EQ(0, LANpythonToString(pEuro, &Result));
   EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_UnicodeEncodeError));
   PyErr_Clear();
   Py_DECREF(pEuro);
}

} // namespace
