/*
 * Wraps an error from starting Python in a longer explanation that adds the current library path
 * setting, the working directory and the original description, then throws it.
 */
#include "LAGpythonStartupError.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../FIL/FILutils.h"
#include "../PIP/PIPutils.h"


void LAGpythonStartupError(const COLerror& Error)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << "An error occured within Python. The most likely cause is that "
          << "the Python engine cannot find its initialization files, or "
          << "the user ID that you are running your program under does "
          << "not have the correct permissions to read these files. "
          << "By default Varanex looks in a directory called 'python_lib'. "
          << "If these files are located elsewhere, you can set the variable "
          << "VXM_PYTHON_LIB_PATH"
          << " appropriately. Currently ";
   COLstring Value;
   // The result tells a variable that is set, whose value is quoted, from one that is not defined.
   if (PIPgetenv("VXM_PYTHON_LIB_PATH", Value))
      Stream << "'" << Value << "'. ";
   else
      Stream << "this variable is not defined. ";
   Stream << "Your current working directory is '" << FILgetCurrentDirectory() << "'. "
          << "Please consult the manual "
          << "on Unix deployment before contacting support." << COLendl << COLendl
          << "Original Error:" << COLendl << Error.description();
   // Only the description of the original error is carried over; its code is replaced by this
   // fixed one.
   throw COLerror(Text, 0x80000100);
}
