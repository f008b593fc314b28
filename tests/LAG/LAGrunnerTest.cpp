/*
 * Tests the runners that bind a C++ value to the Python name value, run a compiled script and read
 * the result back. Around them it checks the reserved global names, the library path helper and
 * the import of the varanex names. The tests share the fixture's engine and environment, and they
 * look at the Python globals after a run to see which bindings remain. The last test swaps the
 * interpreter's object allocator to make an import fail halfway, then repeats it.
 */
#include "LAGscriptFixture.h"

#include "../../src/LAG/LAGutils.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXM/VXMconfig.h"

TEST_F(LAGscriptTest, StringRunnerChangesValueAndRemovesBindings)
{
   LANfunction Function = compile("value = value + '-x'\n");
   COLstring Value("abc");
   bool IsNull = false;
   LAGexecuteStringScript(Function, Value, true, IsNull, LAGglobalInboundScript, Environment);
   EXPECT_STREQ("abc-x", Value.c_str());
   EXPECT_FALSE(IsNull);
   EXPECT_EQ("<unset>", global("value"));
   EXPECT_NE("<unset>", global("environment"));
   EXPECT_EQ(LAGglobalOutboundScript == Environment.context(), false);
}

TEST_F(LAGscriptTest, NullValuesFollowTheNoneSwitch)
{
   // A null input reaches the script as None, not as the text "old". The script leaves value
   // alone, so the null flag stays set and the C++ string keeps its content. The name seen is the
   // script's own global and outlives the run, which lets the test read it.
   LANfunction Keep = compile("seen = repr(value)\n");
   COLstring Value("old");
   bool IsNull = true;
   LAGexecuteStringScript(Keep, Value, false, IsNull, LAGparseCompleteScript, Environment);
   EXPECT_EQ("None", global("seen"));
   EXPECT_TRUE(IsNull);
   EXPECT_STREQ("old", Value.c_str());

   // Here the third argument is true, and a script that ends with value as None is refused with an
   // error naming NoneType.
   LANfunction SetNone = compile("value = None\n");
   IsNull = false;
   try
   {
      LAGexecuteStringScript(SetNone, Value, true, IsNull, LAGparseCompleteScript, Environment);
      ADD_FAILURE() << "None accepted";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(0x80000100u, Error.code());
      EXPECT_NE(-1, Error.description().find("NoneType")) << Error.description().c_str();
   }
}

TEST_F(LAGscriptTest, IntegerAndDoubleRunners)
{
   LANfunction Seven = compile("kind = type(value).__name__\nvalue = 7\n");
   int64_t Integer = 5;
   bool IsNull = false;
   LAGexecuteIntegerScript(Seven, Integer, true, IsNull, LAGtableEquation, Environment);
   EXPECT_EQ(7, Integer);
   EXPECT_EQ("int", global("kind"));

   // A fraction is refused rather than cut to 2, and 2**64 is refused because it exceeds the
   // int64_t maximum of 2**63 - 1. Neither failure may touch the caller's variable, which still
   // holds the 7 from the first script.
   LANfunction Fraction = compile("value = 2.5\n");
   EXPECT_THROW(
       LAGexecuteIntegerScript(Fraction, Integer, true, IsNull, LAGtableEquation, Environment),
       COLerror);
   LANfunction Huge = compile("value = 2**64\n");
   EXPECT_THROW(LAGexecuteIntegerScript(Huge, Integer, true, IsNull, LAGtableEquation, Environment),
                COLerror);
   EXPECT_EQ(7, Integer);

   double Double = 1.5;
   LANfunction Twice = compile("value = value * 2\n");
   LAGexecuteDoubleScript(Twice, Double, true, IsNull, LAGtableEquation, Environment);
   EXPECT_DOUBLE_EQ(3.0, Double);
}

// The same script is refused for two different reasons. With LAGsegmentEquation the precondition
// fails, and the exact message tells this apart from the second case, where the script runs but
// leaves no value to read back.
TEST_F(LAGscriptTest, ValueRunnersRefuseSegmentEquationsAndDeletedValues)
{
   LANfunction Function = compile("del value\n");
   COLstring Value("x");
   bool IsNull = false;
   try
   {
      LAGexecuteStringScript(Function, Value, true, IsNull, LAGsegmentEquation, Environment);
      ADD_FAILURE();
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ("Failed precondition: Context != LAGsegmentEquation",
                   Error.description().c_str());
   }
   EXPECT_THROW(LAGexecuteStringScript(Function, Value, true, IsNull, LAGmessageEquation,
                                       Environment),
                COLerror);
}

TEST_F(LAGscriptTest, ScriptErrorsCarryTheTraceback)
{
   try
   {
      run("raise ValueError('broken')\n");
      ADD_FAILURE();
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(0x80000100u, Error.code());
      EXPECT_NE(-1, Error.description().find("ValueError: broken"));
   }
   // The binding is removed on the error path too, so a failed script leaves no stale value for
   // the next one.
   EXPECT_EQ("<unset>", global("value"));
}

TEST_F(LAGscriptTest, ReservedNamesAreRefused)
{
   LANengine& Python = *Engine.pythonEngine();
   try
   {
      LAGsetPythonKeyValuePair(Python, "segment", "x");
      ADD_FAILURE();
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ("segment is a reserved variable in the global python context ",
                   Error.description().c_str());
      EXPECT_EQ(0x80000500u, Error.code());
   }
   const char* Reserved[] = {"value",        "environment", "field", "validation_field",
                             "vxmexception", "message_grammar_iterator"};
   for (const char* pName : Reserved)
      EXPECT_THROW(LAGsetPythonKeyValuePair(Python, pName, "x"), COLerror) << pName;
   // The name table is accepted, unlike those above. The lone byte 0xE9 is not valid UTF-8, yet it
   // must arrive as the one character U+00E9.
   LAGsetPythonKeyValuePair(Python, "table", "t\xE9");
   EXPECT_EQ("True", out("out = table == 't\\xe9'\n"));
}

TEST_F(LAGscriptTest, LibraryPathAndModuleImports)
{
   // Semicolons in the added part become colons, and an empty part still leaves the joining colon
   // behind.
   EXPECT_STREQ("/a:/b:/c", LAGextendLibraryPath("/a", "/b;/c").c_str());
   EXPECT_STREQ("/a:", LAGextendLibraryPath("/a", "").c_str());
   // Counts the names without a leading underscore, so adding or removing a public name in the
   // module means changing this number.
   EXPECT_EQ("18", out("import varanex\nout = len([n for n in dir(varanex) if not "
                       "n.startswith('_')])\n"));
   EXPECT_EQ("|", out("out = separator_char(environment, 1)\n"));
}

TEST_F(LAGscriptTest, EnvironmentStaysAndOtherBindingsGo)
{
   run("pass\n");
   for (const char* pName : {"value", "table", "field", "segment", "validation_field",
                             "message_grammar_iterator", "vxmexception"})
      EXPECT_EQ("<unset>", global(pName)) << pName;
   EXPECT_NE(std::string::npos, global("environment").find("Varanex Environment"));
}

namespace
{
// The interpreter's object allocator, with one allocation made to fail on demand.
PyMemAllocatorEx RealObjectAllocator;
// Shared by malloc and calloc, so whichever is called first uses up the failure. At zero both pass
// straight through.
int FailingAllocations = 0;

void* failingMalloc(void*, size_t Size)
{
   if (FailingAllocations > 0)
   {
      --FailingAllocations;
      return nullptr;
   }
   return RealObjectAllocator.malloc(RealObjectAllocator.ctx, Size);
}
void* failingCalloc(void*, size_t Count, size_t Size)
{
   if (FailingAllocations > 0)
   {
      --FailingAllocations;
      return nullptr;
   }
   return RealObjectAllocator.calloc(RealObjectAllocator.ctx, Count, Size);
}
void* passingRealloc(void*, void* pBlock, size_t Size)
{
   return RealObjectAllocator.realloc(RealObjectAllocator.ctx, pBlock, Size);
}
// Blocks allocated before the swap can be freed during it, and the other way round, because every
// block comes from the real allocator.
void passingFree(void*, void* pBlock)
{
   RealObjectAllocator.free(RealObjectAllocator.ctx, pBlock);
}
} // namespace

// One failed allocation while the module's names are copied into the globals: the next copy
// brings them all, rather than leaving scripts without them for good.
TEST_F(LAGscriptTest, VaranexNamesComeAfterACopyThatFailed)
{
   LANengine& Python = *Engine.pythonEngine();
   // Held to the end of the test, since the allocator swap and the direct Python calls need the
   // interpreter lock.
   LANengineLock Lock(Python);
   // Fetches the module before the allocator is swapped, so that the failure hits the copying of
   // names and not the creation of the module.
   LAGvaranexModule(Python);
   PyMem_GetAllocator(PYMEM_DOMAIN_OBJ, &RealObjectAllocator);
   PyMemAllocatorEx Failing = {nullptr, failingMalloc, failingCalloc, passingRealloc, passingFree};
   FailingAllocations = 1;
   PyMem_SetAllocator(PYMEM_DOMAIN_OBJ, &Failing);
   bool Failed = false;
   try
   {
      LAGimportVaranexNames(Python);
   }
   catch (const COLerror&)
   {
      Failed = true;
   }
   // Restored before the checks, so that nothing after this point runs on the failing allocator. A
   // count of zero then proves that the failure was really used.
   PyMem_SetAllocator(PYMEM_DOMAIN_OBJ, &RealObjectAllocator);
   EXPECT_TRUE(Failed);
   EXPECT_EQ(0, FailingAllocations);
   LAGimportVaranexNames(Python);
   PyObject* pName = nullptr;
   PyObject* pValue = nullptr;
   Py_ssize_t Place = 0;
   // Both dictionary calls give borrowed references, so nothing is released here. A missing name
   // yields null and fails the comparison, and equal pointers mean the globals hold the module's
   // own objects.
   while (PyDict_Next(PyModule_GetDict(LAGvaranexModule(Python)), &Place, &pName, &pValue))
      if (PyUnicode_READ_CHAR(pName, 0) != '_')
         EXPECT_EQ(pValue, PyDict_GetItem(Python.globals(), pName)) << PyUnicode_AsUTF8(pName);
}
