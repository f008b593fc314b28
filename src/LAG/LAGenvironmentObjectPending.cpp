// Environment methods whose object types are not part of this build yet: each fails clearly.
#include "../COL/COLerror.h"
#include "LAGenvironmentObjectParts.h"

PyObject* LAGmakeInputSegmentIterator(LAGenvironment&)
{
   throw COLerror("Segment iterators are not available to scripts in this build.", 0x80000100);
}
