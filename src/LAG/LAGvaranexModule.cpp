// The module "varanex": its eighteen functions and its init function, which readies every
// type of the script bridge.
#include <Python.h>

#include "LAGtypes.h"
#include "LAGvaranexModule.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../FMT/FMTlineFeedConvert.h"
#include "../LAN/LANioRedirectModule.h"
#include "../LAN/LANstringConversion.h"
#include "../LAN/LANutil.h"
#include "../VXM/VXMconfig.h"
#include "LAGenvironment.h"
#include "LAGenvironmentObject.h"
#include "LAGutils.h"

namespace
{
// Typed as PyObject* so that LAGguard returns that type; each wrapper here gives it back after a
// C++ exception.
PyObject* const NoResult = nullptr;

// The pattern of the wrappers here: arguments are parsed outside LAGguard, since PyArg_ParseTuple
// sets its own Python error, and the work that may throw runs inside it. An integer too large for
// long long is already refused by the parsing.
PyObject* separatorChar(PyObject*, PyObject* pArgs)
{
   PyObject* pEnvironment = nullptr;
   long long Index = 0;
   if (!PyArg_ParseTuple(pArgs, "OL:separator_char", &pEnvironment, &Index))
      return nullptr;
   return LAGguard("separator_char", NoResult, [&] {
      LAGenvironment& Environment = LAGenvironmentOf(pEnvironment);
      LANrequireAtLeast(Index, 0, "Char Index (2nd argument)");
      // With 5 levels the indexes 0 to 4 pass. Both checks come before the cast, where a negative
      // index would turn into a huge size_t.
      LANrequireBelow(Index, Environment.config().countOfLevel(), "CharIndex (2nd Argument)");
      return LAGcharToPython(Environment.separatorChar(static_cast<size_t>(Index)));
   });
}

PyObject* setSeparatorChar(PyObject*, PyObject* pArgs)
{
   PyObject* pEnvironment = nullptr;
   long long Index = 0;
   char C = 0;
   if (!PyArg_ParseTuple(pArgs, "OLO&:set_separator_char", &pEnvironment, &Index,
                         LAGcharFromPython, &C))
      return nullptr;
   return LAGguard("set_separator_char", NoResult, [&] {
      LAGenvironment& Environment = LAGenvironmentOf(pEnvironment);
      LANrequireAtLeast(Index, 0, "Char Index (2nd argument)");
      LANrequireBelow(Index, Environment.config().countOfLevel(), "CharIndex (2nd Argument)");
      // A NUL leaves the separator unchanged, yet the index is still checked and the result is
      // still 1, so a script cannot tell the two cases apart.
      if (C != '\0')
         Environment.setSeparatorChar(static_cast<size_t>(Index), C);
      return PyLong_FromLong(1);
   });
}

// The escape or the repeat character of the environment (Get) as a one-character str.
PyObject* environmentChar(PyObject* pArgs, const char* Format, const char* Operation,
                          char (LAGenvironment::*Get)() const)
{
   PyObject* pEnvironment = nullptr;
   if (!PyArg_ParseTuple(pArgs, Format, &pEnvironment))
      return nullptr;
   // Get picks the character, so one body serves both readers. The environment is resolved inside
   // the guard, so a C++ error raised there becomes a Python one.
   return LAGguard(Operation, NoResult,
                   [&] { return LAGcharToPython((LAGenvironmentOf(pEnvironment).*Get)()); });
}

// Sets that character through Set; a NUL character leaves it as it is.
PyObject* setEnvironmentChar(PyObject* pArgs, const char* Format, const char* Operation,
                             void (LAGenvironment::*Set)(char))
{
   PyObject* pEnvironment = nullptr;
   char C = 0;
   if (!PyArg_ParseTuple(pArgs, Format, &pEnvironment, LAGcharFromPython, &C))
      return nullptr;
   return LAGguard(Operation, NoResult, [&] {
      LAGenvironment& Environment = LAGenvironmentOf(pEnvironment);
      // The environment is resolved before this test, so a bad first argument is reported even
      // when the character is NUL.
      if (C != '\0')
         (Environment.*Set)(C);
      return PyLong_FromLong(1);
   });
}

// The script's name for the function is passed twice: after the colon in the format, where Python
// takes it for argument errors, and as the operation that ends the text of a RuntimeError. Keep
// both equal to the name in VaranexFunctions.
PyObject* escapeChar(PyObject*, PyObject* pArgs)
{
   return environmentChar(pArgs, "O:escape_char", "escape_char", &LAGenvironment::escapeChar);
}

// "O&" consumes two C arguments, a converter and its target, which setEnvironmentChar supplies; a
// format with other codes would make the parser misread its variable arguments.
PyObject* setEscapeChar(PyObject*, PyObject* pArgs)
{
   return setEnvironmentChar(pArgs, "OO&:set_escape_char", "set_escape_char",
                             &LAGenvironment::setEscapeChar);
}

PyObject* repeatChar(PyObject*, PyObject* pArgs)
{
   return environmentChar(pArgs, "O:repeat_char", "repeat_char", &LAGenvironment::repeatChar);
}

PyObject* setRepeatChar(PyObject*, PyObject* pArgs)
{
   return setEnvironmentChar(pArgs, "OO&:set_repeat_char", "set_repeat_char",
                             &LAGenvironment::setRepeatChar);
}

// Takes the environment alone and answers 1, as the setters do; a failure shows as an exception,
// not as another number.
PyObject* clearField(PyObject*, PyObject* pArgs)
{
   PyObject* pEnvironment = nullptr;
   if (!PyArg_ParseTuple(pArgs, "O:clearfield", &pEnvironment))
      return nullptr;
   return LAGguard("clearfield", NoResult, [&] {
      LAGenvironmentOf(pEnvironment).clearField();
      return PyLong_FromLong(1);
   });
}

// Accepts 0 to 99999 for each index, so 100000 is the first value refused. Throws on failure, so
// it must be called inside LAGguard and before the indexes are cast to size_t.
void checkComponentIndexes(long long FieldIndex, long long RepeatIndex)
{
   LANrequireAtLeast(FieldIndex, 0, "FieldIndex (2nd argument)");
   LANrequireAtLeast(RepeatIndex, 0, "RepeatIndex (3rd Argument)");
   // The setter creates every repeat and component up to the ones named.
   LANrequireBelow(FieldIndex, 100000, "FieldIndex (2nd argument)");
   LANrequireBelow(RepeatIndex, 100000, "RepeatIndex (3rd Argument)");
}

PyObject* setSubfield(PyObject*, PyObject* pArgs)
{
   PyObject* pEnvironment = nullptr;
   long long FieldIndex = 0, RepeatIndex = 0;
   // Declared outside the guard because the converter fills it during parsing; its destructor
   // releases the text on every way out, including a failed parse.
   COLstring Text;
   if (!PyArg_ParseTuple(pArgs, "OLLO&:setsubfield", &pEnvironment, &FieldIndex, &RepeatIndex,
                         LANpythonToString, &Text))
      return nullptr;
   return LAGguard("setsubfield", NoResult, [&] {
      LAGenvironment& Environment = LAGenvironmentOf(pEnvironment);
      // Must precede the call below: it bounds how much the setter may create and keeps negative
      // indexes out of the casts.
      checkComponentIndexes(FieldIndex, RepeatIndex);
      Environment.setSubfield(static_cast<size_t>(FieldIndex), static_cast<size_t>(RepeatIndex),
                              Text.c_str());
      return PyLong_FromLong(1);
   });
}

// Only negative indexes are refused here, unlike in setSubfield; what an index past the end gives
// is up to LAGenvironment::subfield.
PyObject* subfield(PyObject*, PyObject* pArgs)
{
   PyObject* pEnvironment = nullptr;
   long long FieldIndex = 0, RepeatIndex = 0;
   if (!PyArg_ParseTuple(pArgs, "OLL:subfield", &pEnvironment, &FieldIndex, &RepeatIndex))
      return nullptr;
   return LAGguard("subfield", NoResult, [&] {
      LAGenvironment& Environment = LAGenvironmentOf(pEnvironment);
      LANrequireAtLeast(FieldIndex, 0, "FieldIndex (2nd argument)");
      LANrequireAtLeast(RepeatIndex, 0, "RepeatIndex (3rd Argument)");
      return LAGstringToPython(Environment.subfield(static_cast<size_t>(FieldIndex),
                                                    static_cast<size_t>(RepeatIndex)));
   });
}

// This and the next two functions differ only in the count they ask for. The conversion from
// size_t keeps the full range, where a conversion through long could cut it on platforms with a
// 32-bit long.
PyObject* countOfSegment(PyObject*, PyObject* pArgs)
{
   PyObject* pEnvironment = nullptr;
   if (!PyArg_ParseTuple(pArgs, "O:count_of_segment", &pEnvironment))
      return nullptr;
   return LAGguard("count_of_segment", NoResult, [&] {
      return PyLong_FromSize_t(LAGenvironmentOf(pEnvironment).countOfSegment());
   });
}

PyObject* countOfRepeat(PyObject*, PyObject* pArgs)
{
   PyObject* pEnvironment = nullptr;
   if (!PyArg_ParseTuple(pArgs, "O:count_of_repeat", &pEnvironment))
      return nullptr;
   return LAGguard("count_of_repeat", NoResult, [&] {
      return PyLong_FromSize_t(LAGenvironmentOf(pEnvironment).countOfRepeat());
   });
}

PyObject* countOfSubfield(PyObject*, PyObject* pArgs)
{
   PyObject* pEnvironment = nullptr;
   if (!PyArg_ParseTuple(pArgs, "O:count_of_subfield", &pEnvironment))
      return nullptr;
   return LAGguard("count_of_subfield", NoResult, [&] {
      return PyLong_FromSize_t(LAGenvironmentOf(pEnvironment).countOfSubfield());
   });
}

// Copies the digits one by one in their order: "a1-2b" gives "12". A text without digits gives an
// empty str, not an error, and signs and decimal points are dropped too, so "-1.5" gives "15".
PyObject* stripNonNumericChars(PyObject*, PyObject* pArgs)
{
   COLstring Text;
   if (!PyArg_ParseTuple(pArgs, "O&:strip_non_numeric_chars", LANpythonToString, &Text))
      return nullptr;
   return LAGguard("strip_non_numeric_chars", NoResult, [&] {
      COLstring Digits;
      for (int32_t i = 0; i < Text.size(); ++i)
         if (LANisDigit(Text.c_str()[i]))
            Digits.append(Text.c_str() + i, 1);
      return LAGstringToPython(Digits);
   });
}

// Serves the three strip functions. Format must name the character first and the text second,
// matching the two converter and target pairs given to the parser.
PyObject* stripWith(PyObject* pArgs, const char* Format, const char* Context, int Mode)
{
   char C = 0;
   COLstring Text;
   if (!PyArg_ParseTuple(pArgs, Format, LAGcharFromPython, &C, LANpythonToString, &Text))
      return nullptr;
   return LAGguard(Context, NoResult, [&] {
      // Mode 0 is this function's own mark for COLstring::remove, which changes Text in place;
      // modes 1 and 2 are handed on to COLstring::stripped and must keep the meaning it gives
      // them. Text is a local copy, so the script's str is not altered.
      if (Mode == 0)
      {
         Text.remove(C);
         return LAGstringToPython(Text);
      }
      return LAGstringToPython(Text.stripped(Mode, C));
   });
}

PyObject* stripLeadingChars(PyObject*, PyObject* pArgs)
{
   return stripWith(pArgs, "O&O&:strip_leading_chars", "strip_leading_chars", 1);
}

PyObject* stripTrailingChars(PyObject*, PyObject* pArgs)
{
   return stripWith(pArgs, "O&O&:strip_trailing_chars", "strip_trailing_chars", 2);
}

PyObject* stripChars(PyObject*, PyObject* pArgs)
{
   return stripWith(pArgs, "O&O&:strip_chars", "strip_chars", 0);
}

// Hands its arguments unchanged to LANioWrite, which therefore decides what log accepts, and then
// ends the line. If the write fails, its Python error is passed on and no line end is written.
PyObject* log(PyObject* pSelf, PyObject* pArgs)
{
   PyObject* pResult = LANioWrite(pSelf, pArgs);
   if (!pResult)
      return nullptr;
   // Only success mattered: the object returned by the write is released, and log answers None.
   Py_DECREF(pResult);
   return LAGguard("log", NoResult, [&]() -> PyObject* {
      LANwriteLineEnd();
      Py_RETURN_NONE;
   });
}

PyObject* convertLinefeeds(PyObject*, PyObject* pArgs)
{
   COLstring Text;
   if (!PyArg_ParseTuple(pArgs, "O&:convert_linefeeds", LANpythonToString, &Text))
      return nullptr;
   // The second argument is the line ending to convert to, so scripts always ask for carriage
   // return plus line feed and cannot choose another.
   return LAGguard("convert_linefeeds", NoResult,
                   [&] { return LAGstringToPython(FMTlineFeedConvert(Text, "\r\n")); });
}

// The names scripts call. METH_VARARGS makes Python pass the arguments as one tuple, as
// PyArg_ParseTuple needs, and the null entry ends the table. A new function needs its row before
// that entry.
PyMethodDef VaranexFunctions[] = {
    {"separator_char", separatorChar, METH_VARARGS, nullptr},
    {"set_separator_char", setSeparatorChar, METH_VARARGS, nullptr},
    {"escape_char", escapeChar, METH_VARARGS, nullptr},
    {"set_escape_char", setEscapeChar, METH_VARARGS, nullptr},
    {"repeat_char", repeatChar, METH_VARARGS, nullptr},
    {"set_repeat_char", setRepeatChar, METH_VARARGS, nullptr},
    {"clearfield", clearField, METH_VARARGS, nullptr},
    {"setsubfield", setSubfield, METH_VARARGS, nullptr},
    {"subfield", subfield, METH_VARARGS, nullptr},
    {"count_of_segment", countOfSegment, METH_VARARGS, nullptr},
    {"count_of_repeat", countOfRepeat, METH_VARARGS, nullptr},
    {"count_of_subfield", countOfSubfield, METH_VARARGS, nullptr},
    {"strip_non_numeric_chars", stripNonNumericChars, METH_VARARGS, nullptr},
    {"strip_leading_chars", stripLeadingChars, METH_VARARGS, nullptr},
    {"strip_trailing_chars", stripTrailingChars, METH_VARARGS, nullptr},
    {"strip_chars", stripChars, METH_VARARGS, nullptr},
    {"log", log, METH_VARARGS, nullptr},
    {"convert_linefeeds", convertLinefeeds, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// Multi-phase initialisation: every interpreter gets a module object, and function objects, of
// its own, so that nothing a script stores there (through varanex.log.__self__, say) reaches
// another engine.
PyModuleDef_Slot VaranexSlots[] = {{0, nullptr}};

// The size 0 says that the module keeps no C state of its own. A slot array that is not null, even
// an empty one, is what selects multi-phase initialisation; a null there would select the
// single-phase kind.
PyModuleDef VaranexModule = {PyModuleDef_HEAD_INIT, "varanex", nullptr, 0,      VaranexFunctions,
                             VaranexSlots,          nullptr,   nullptr, nullptr};
} // namespace

// Returns the module definition, not a module: the import machinery creates the module object from
// it for each interpreter. LAGregisterModules passes this function on as the init function.
PyObject* LAGinitVaranex()
{
   return PyModuleDef_Init(&VaranexModule);
}
