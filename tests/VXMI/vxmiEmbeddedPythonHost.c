/* A host that embeds Python itself: it starts its interpreter, then opens the library with
 * dlopen. Definitions without scripts work; a call that runs a script fails, saying why; the
 * host's interpreter, its thread state and its lock stay the host's, before and after the
 * engine, with the lock held across the calls and given up around them. */
#include <Python.h>
/* The harness defines it its own way. */
#undef _GNU_SOURCE

#include "vxmiDefinition.h"

static const char TypeScript[] =
    "    <main_equation><![CDATA[value = value.replace('XYZ', 'ADT')]]></main_equation>\n";

static void useEngine(void)
{
   VXMhandle Engine = NULL, Table = NULL;
   uint64_t Index = 99;
   char Plain[300], Scripted[300];
   const char* Text;
   writeDefinition("plain", "X12", "", 0, Plain, sizeof Plain);
   writeDefinition("scripted", "X12", TypeScript, 0, Scripted, sizeof Scripted);
   Engine = newHeldEngine();
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Plain)), "(no error)");
   Table = newTable();
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, Adt, &Index, Table)), "(no error)");
   CHECK(Index == 0);
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Scripted)), "(no error)");
   Text = takeError(X(_VXMengineParseMessageNoPostProcessA)(Engine, Unknown, &Index, Table));
   CHECK(strstr(Text, "Scripts cannot run in this process") != NULL);
   CHECK(strstr(Text, "started by the host") != NULL);
   CHECK((uint32_t)LastCode == 0x80000100u);
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

/* The host's own code runs and finds its globals and modules as it left them. */
static void checkHostInterpreter(const char* Marker)
{
   char Code[200];
   PyObject* pMain;
   PyObject* pValue;
   snprintf(Code, sizeof Code,
            "import sys\nmarker = '%s'\nleaked = [m for m in ('_qorv_io', 'varanex') "
            "if m in sys.modules]\n",
            Marker);
   CHECK(PyRun_SimpleString(Code) == 0);
   pMain = PyImport_AddModule("__main__");
   pValue = pMain ? PyObject_GetAttrString(pMain, "leaked") : NULL;
   CHECK(pValue != NULL && PyList_Check(pValue) && PyList_Size(pValue) == 0);
   Py_XDECREF(pValue);
}

int main(int argc, char** argv)
{
   PyThreadState* pSaved;
   Py_Initialize();
   if (openHarness(argc, argv) != 0)
      return 2;
   checkHostInterpreter("before");
   /* The host holds the interpreter lock across the calls. */
   useEngine();
   checkHostInterpreter("held");
   /* The host gives the lock up around the calls. */
   pSaved = PyEval_SaveThread();
   useEngine();
   PyEval_RestoreThread(pSaved);
   checkHostInterpreter("after");
   CHECK(Py_FinalizeEx() == 0);
   return closeHarness();
}
