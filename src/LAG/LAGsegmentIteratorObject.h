// LAGsegmentIteratorObject: the script type "SegmentIterator", a walk through the segments of
// the message being processed in the untyped tree: segment names, fields as Field objects, and
// a new message text parsed into the same tree. A view that expires with its script call.
#pragma once

#include <Python.h>

#include "LAGutils.h"

#include <cstdint>

class LAGenvironment;
class VXMengineInternal;
class VXMuntypedMessageTree;

struct LAGsegmentIteratorObject
{
   PyObject_HEAD
   LAGviewLink Link;
   VXMuntypedMessageTree* pSegmentList;
   uint64_t SegmentIndex;
   VXMengineInternal* pEngine;
   LAGenvironment* pEnvironment;
};

extern PyTypeObject LAGsegmentIteratorObjectType;

LAGsegmentIteratorObject* LAGnewSegmentIteratorObject(LAGenvironment& Environment);
