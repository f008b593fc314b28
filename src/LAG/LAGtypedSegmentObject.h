// LAGtypedSegmentObject: the script type "TypedSegment", the segment that a Python validation
// rule checks, as a node of the typed message tree. A view that expires with its script call.
#pragma once

#include <Python.h>

#include "LAGutils.h"

class VXMtypedMessageTree;

struct LAGtypedSegmentObject
{
   PyObject_HEAD
   LAGviewLink Link;
   VXMtypedMessageTree* pTypedSegment;
};

extern PyTypeObject LAGtypedSegmentObjectType;

LAGtypedSegmentObject* LAGnewTypedSegmentObject();
PyObject* LAGmakeTypedSegmentObject(VXMtypedMessageTree& Segment);
