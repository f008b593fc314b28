/*
 * Checks the error that LAGpythonStartupError throws when it is handed the original Python
 * failure. A helper catches that error and returns it, and one parameterised test compares its
 * whole text and code for three states of VXM_PYTHON_LIB_PATH. The variable belongs to the
 * process, so each case sets or clears it before the call and the fixture clears it afterwards.
 */
#include "../../src/LAG/LAGpythonStartupError.h"

#include "../../src/COL/COLerror.h"
#include "../../src/FIL/FILutils.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Ends in "Currently " with its space, because the text of each case is appended directly to it.
const char* const Lead =
    "An error occured within Python. The most likely cause is that the Python engine cannot "
    "find its initialization files, or the user ID that you are running your program under "
    "does not have the correct permissions to read these files. By default Varanex looks in a "
    "directory called 'python_lib'. If these files are located elsewhere, you can set the "
    "variable VXM_PYTHON_LIB_PATH appropriately. Currently ";

// Turns the throw into a return value. If nothing is thrown, the test is marked as failed and an
// empty error with code 0 comes back, so the caller's comparisons still have an object to work on.
COLerror StartupErrorOf(const COLerror& Original)
{
   try
   {
      LAGpythonStartupError(Original);
   }
   catch (const COLerror& Error)
   {
      return Error;
   }
   ADD_FAILURE() << "no error thrown";
   return COLerror("", 0);
}

struct LibPathCase
{
   const char* Value; // null: the variable is unset
   const char* Currently;
};

class LAGpythonStartupErrorTest : public ::testing::TestWithParam<LibPathCase>
{
protected:
   void TearDown() override { unsetenv("VXM_PYTHON_LIB_PATH"); }
};

TEST_P(LAGpythonStartupErrorTest, NamesVariableDirectoryAndOriginalError)
{
   // The null case has to unset the variable explicitly, since the environment running the tests
   // may already define it.
   if (GetParam().Value)
      setenv("VXM_PYTHON_LIB_PATH", GetParam().Value, 1);
   else
      unsetenv("VXM_PYTHON_LIB_PATH");

   const COLerror Error =
       StartupErrorOf(COLerror("Traceback line 1\r\nImportError: No module named string", 7));

   // Starting from a COLstring makes each + a string append rather than pointer arithmetic. The
   // original text is expected unchanged, with its \r\n.
   const COLstring Expected = COLstring(Lead) + GetParam().Currently +
                              "Your current working directory is '" + FILgetCurrentDirectory() +
                              "'. Please consult the manual on Unix deployment before contacting "
                              "support.\n\nOriginal Error:\nTraceback line 1\r\nImportError: No "
                              "module named string";
   EXPECT_STREQ(Expected.c_str(), Error.description().c_str());
   // The new error has its own code; the 7 of the original error is not passed on.
   EXPECT_EQ(0x80000100u, Error.code());
}

// An empty variable counts as defined: it is reported as '' and not as missing.
INSTANTIATE_TEST_SUITE_P(Variable, LAGpythonStartupErrorTest,
                         ::testing::Values(LibPathCase{nullptr, "this variable is not defined. "},
                                           LibPathCase{"/opt/py:/srv/lib", "'/opt/py:/srv/lib'. "},
                                           LibPathCase{"", "''. "}));

} // namespace
