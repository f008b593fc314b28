// Environment methods whose object types are not part of this build yet: each fails clearly.
#include "../COL/COLerror.h"
#include "LAGenvironmentObjectParts.h"

namespace
{
[[noreturn]] void notAvailable(const char* What)
{
   throw COLerror(COLstring(What) + " are not available to scripts in this build.", 0x80000100);
}
} // namespace

PyObject* LAGmakeInputSegmentIterator(LAGenvironment&)
{
   notAvailable("Segment iterators");
}

PyObject* LAGmakeDatabaseObject(LAGenvironment&, const COLstring&, const COLstring&,
                                const COLstring&, const COLstring&)
{
   notAvailable("Database objects");
}

PyObject* LAGmakeDefaultDatabaseObject(LAGenvironment&)
{
   notAvailable("Database objects");
}

