/*
 * Gives scripts a cursor over the segments of the untyped message tree: one index into the tree's
 * top-level nodes, which the moves advance and the readers turn into text, a field count or Field
 * objects. Methods enter through live, which checks that the view is still valid, and the readers
 * go on through currentSegment, which checks the index. Tree, engine and environment are borrowed
 * pointers. A reset with a text parses the new message into the parse context's tree and starts
 * again at its first segment.
 */
#include "LAGsegmentIteratorObject.h"

#include "../COL/COLerror.h"
#include "../LAN/LANpythonError.h"
#include "../LAN/LANstringConversion.h"
#include "../LAN/LANutil.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMsepInfo.h"
#include "../VXP/VXPhl7.h"
#include "../VXP/VXPmessageWriter.h"
#include "../VXP/VXPparseContext.h"
#include "../VXP/VXPparser.h"
#include "../VXP/VXPuntypedMessageTree.h"
#include "LAGenvironment.h"
#include "LAGenvironmentObjectParts.h"
#include "LAGfieldObject.h"
#include "LAGviewObject.h"

#include <algorithm>
#include <optional>

namespace
{
using Self = LAGsegmentIteratorObject;
PyObject* const NoResult = nullptr;

Self* live(PyObject* pObject)
{
   Self* self = reinterpret_cast<Self*>(pObject);
   LAGviewCheck(self->Link, "SegmentIterator");
   return self;
}

// The current segment of a valid iterator.
VXMuntypedMessageTree& currentSegment(Self* self)
{
   COL_PRE_AT("LAGsegmentIteratorObject", self->pSegmentList != NULL);
   // An empty tree fails here too: with 0 segments the starting index 0 is already past the end.
   // The count is read anew on each call because the tree is shared and can change between calls.
   if (self->SegmentIndex >= self->pSegmentList->countOfSubNode())
      throw COLerror("Invalid iterator must be reset before being used", 0x80000100);
   return self->pSegmentList->node(static_cast<unsigned>(self->SegmentIndex), 0);
}

// A segment's name is the first leaf of its field 0. A segment without fields has an empty name,
// and constNode is not asked for a node that does not exist.
const char* segmentName(const VXMuntypedMessageTree& Segment)
{
   return Segment.countOfSubNode() > 0 ? Segment.constNode(0, 0).firstLeafValue() : "";
}

// Searches from the segment after the current one, so on the first of two PID segments
// move_next("PID") goes to the second, and right after a reset the first segment is not found by
// name. Without a later match the result is 0 and the index stays where it was.
PyObject* moveNext(PyObject* pObject, PyObject* pArgs)
{
   COLstring Name;
   if (!PyArg_ParseTuple(pArgs, "O&:move_next", LANpythonToString, &Name))
      return nullptr;
   return LAGguard(
       "move_next", NoResult,
       [&]
       {
          Self* self = live(pObject);
          if (!self->pSegmentList)
             return PyLong_FromLong(0);
          const unsigned Count = self->pSegmentList->countOfSubNode();
          for (uint64_t i = self->SegmentIndex + 1; i < Count; ++i)
             if (Name == segmentName(self->pSegmentList->constNode(static_cast<unsigned>(i), 0)))
             {
                self->SegmentIndex = i;
                return PyLong_FromLong(1);
             }
          return PyLong_FromLong(0);
       });
}

// Stops on the last segment, not past it: with 3 segments and index 2, 2 + 1 >= 3 returns 0 and
// the index stays 2, so the last segment remains readable after a loop ends.
PyObject* moveOne(PyObject* pObject, PyObject*)
{
   return LAGguard("move_one", NoResult,
                   [&]
                   {
                      Self* self = live(pObject);
                      if (!self->pSegmentList ||
                          self->SegmentIndex + 1 >= self->pSegmentList->countOfSubNode())
                         return PyLong_FromLong(0);
                      ++self->SegmentIndex;
                      return PyLong_FromLong(1);
                   });
}

PyObject* reset(PyObject* pObject, PyObject* pArgs)
{
   COLstring Message;
   // Decided by the argument count, not the text: reset("") replaces the message with an empty
   // one, while reset() keeps the current message.
   const bool HasMessage = PyTuple_GET_SIZE(pArgs) > 0;
   if (HasMessage && !PyArg_ParseTuple(pArgs, "O&:reset", LANpythonToString, &Message))
   {
      // Too many arguments and an argument that LANpythonToString refuses both end here; the first
      // error is dropped so that both give the same TypeError.
      PyErr_Clear();
      PyErr_SetString(PyExc_TypeError, "'reset' expects at most one argument, the message to use "
                                       "instead of the current one.");
      return nullptr;
   }
   return LAGguard("reset", NoResult,
                   [&]
                   {
                      Self* self = live(pObject);
                      if (!self->pSegmentList)
                         throw COLerror("Iterator is invalid", 0x80000100);
                      // Set before the message is looked at, so a reset refused below still leaves
                      // the iterator on the first segment of the tree it had.
                      self->SegmentIndex = 0;
                      if (HasMessage)
                      {
                         VXPparseContext* pParseContext = self->pEnvironment->parseContext();
                         if (!pParseContext)
                            throw COLerror("There is no message to replace here", 0x80000100);
                         // The parse, generation or equation running under this script reads
                         // the message, its tokens and its tree, or writes the message: replacing
                         // them would pull them from under it or mix two messages.
                         if (pParseContext->isMessageInUse())
                            throw COLerror("The message cannot be replaced while it is being "
                                           "parsed or generated: reset with a message text "
                                           "works in the inbound, parse-complete, post-process "
                                           "and message scripts",
                                           0x80000100);
                         // The parse reads the text back from the context, so the text has to be
                         // stored first. The iterator is then pointed at the context's tree, since
                         // it may have been walking another one.
                         pParseContext->setMessage(Message);
                         VXPparseToUntypedTree(pParseContext->message(), pParseContext->parser(),
                                               pParseContext->escaper(),
                                               pParseContext->untypedTree());
                         self->pSegmentList = &pParseContext->untypedTree();
                      }
                      return PyLong_FromLong(1);
                   });
}

PyObject* segmentId(PyObject* pObject, PyObject*)
{
   return LAGguard("segment_id", NoResult,
                   [&]
                   { return LAGstringToPython(currentSegment(live(pObject)).firstLeafValue()); });
}

PyObject* countOfField(PyObject* pObject, PyObject*)
{
   return LAGguard(
       "count_of_field", NoResult,
       [&] { return PyLong_FromUnsignedLong(currentSegment(live(pObject)).countOfSubNode()); });
}

// Fields count from 0, and field 0 holds the segment's name. For a segment of 5 fields the bound
// is 100000; for one of 150000 fields it is 150000, so that its last index, 149999, still passes.
PyObject* field(PyObject* pObject, PyObject* pArgs)
{
   long long Index = 0;
   if (!PyArg_ParseTuple(pArgs, "L:field", &Index))
      return nullptr;
   return LAGguard("field", NoResult,
                   [&]
                   {
                      VXMuntypedMessageTree& Segment = currentSegment(live(pObject));
                      LANrequireAtLeast(Index, 0, "Field Index");
                      // Every field the segment has is reached; past them the segment grows up
                      // to the field asked for: bound it.
                      LANrequireBelow(Index,
                                      std::max<int64_t>(100000, Segment.countOfSubNode()),
                                      "Field Index");
                      return LAGmakeFieldObject(Segment.node(static_cast<unsigned>(Index), 0));
                   });
}

// The current segment as message text: its fields from level 1 on, trailing separators as the
// configuration says.
COLstring segmentText(Self* self, const VXMuntypedMessageTree& Segment)
{
   COLstring Text;
   Segment.flatwire(Text, self->pEngine->config(), 1);
   return Text;
}

// The length of the text that the header fields written in place of the header block take at
// the start of Text: each of the first Count fields with its separator.
size_t headerFieldsLength(const VXMuntypedMessageTree& Segment, const VXMconfig& Config,
                          unsigned Count, size_t TextLength)
{
   // The separator at level 1 is needed below, and a configuration with fewer than two levels has
   // none; no text is then taken for header fields.
   if (Config.countOfLevel() < 2)
      return 0;
   COLstring Fields;
   const VXPmessageWriter Writer;
   for (unsigned i = 0; i < Count && i < Segment.countOfSubNode(); ++i)
   {
      Writer.writeRepeats(Fields, Segment.constNode(i, 0), 1, Config);
      Fields += Config.sepInfo(1).SepChar;
   }
   const size_t Length = static_cast<size_t>(Fields.size());
   // The last field is counted with a separator that the text may lack. Fields A and B measure 4
   // characters as A|B|; if the text is just A|B, 3 is returned, so the caller's remaining length
   // cannot fall below 0.
   return Length < TextLength ? Length : TextLength;
}

PyObject* applyTransform(PyObject* pObject, PyObject*)
{
   return LAGguard("apply_transform", NoResult,
                   [&]
                   {
                      Self* self = live(pObject);
                      VXMuntypedMessageTree& Segment = currentSegment(self);
                      COL_PRE_AT("LAGsegmentIteratorObject", self->pEngine != NULL);
                      // The equations work on the current segment of the context's tree.
                      VXPparseContext* pParseContext = self->pEnvironment->parseContext();
                      // Marks the message as in use while the equations run, so that a reset with
                      // a new text from one of them is refused and the tree that Segment refers to
                      // stays in place. The mark ends with this scope, also when an equation
                      // throws. Without a parse context there is nothing to mark.
                      std::optional<VXPmessageInUse> InUse;
                      if (pParseContext)
                         InUse.emplace(*pParseContext);
                      VXPapplyOutgoingFieldEquations(*self->pEngine, Segment, *self->pEnvironment);
                      return PyLong_FromLong(1);
                   });
}

PyObject* output(PyObject* pObject, PyObject*)
{
   return LAGguard(
       "output", NoResult,
       [&]
       {
          Self* self = live(pObject);
          COL_PRE_AT("LAGsegmentIteratorObject", self->pEngine != NULL);
          const VXMconfig& Config = self->pEngine->config();
          COL_PRE_AT("LAGsegmentIteratorObject", Config.countOfLevel() > 0);
          const VXMuntypedMessageTree& Segment = currentSegment(self);
          COLstring Text = segmentText(self, Segment);
          // The header's leading fields hold the separators as parsed; the configured header block
          // takes their place, whatever length they have.
          if (self->SegmentIndex == 0 && Config.countOfHeaderFieldToSkip() == 3)
          {
             COLstring Prefix;
             VXPwriteHeaderPrefix(Prefix, Config);
             const size_t Replaced =
                 headerFieldsLength(Segment, Config, 3, static_cast<size_t>(Text.size()));
             // Keeps what follows the replaced fields: if they take 9 characters of a 40-character
             // text, the configured prefix is followed by the last 31.
             Prefix.append(Text.c_str() + Replaced, static_cast<int32_t>(Text.size() - Replaced));
             Text = Prefix;
          }
          Text += Config.sepInfo(0).SepChar;
          return LAGstringToPython(Text);
       });
}

// Gives the header fields as parsed and no closing segment separator, so the text can differ from
// that of output(). An iterator without a current segment raises an error even here.
PyObject* iteratorRepr(PyObject* pObject)
{
   return LAGguard("print", NoResult,
                   [&]
                   {
                      Self* self = live(pObject);
                      const VXMuntypedMessageTree& Segment = currentSegment(self);
                      COL_PRE_AT("LAGsegmentIteratorObject", self->pEngine != NULL);
                      return LAGstringToPython(segmentText(self, Segment));
                   });
}

PyMethodDef IteratorMethods[] = {
    {"move_next", moveNext, METH_VARARGS,
     "Move to next segment named by provided parameter.  Returns false if no such segment "
     "exists"},
    {"move_one", moveOne, METH_NOARGS,
     "Move forward by one segment.  Returns false if no segment exists"},
    {"reset", reset, METH_VARARGS,
     "Resets iterator to the top of the message or a new message if provided."},
    {"segment_id", segmentId, METH_VARARGS, "Returns the label of the current segment"},
    {"apply_transform", applyTransform, METH_NOARGS,
     "Applies python equations to current segment."},
    {"count_of_field", countOfField, METH_NOARGS, "Returns the number of fields in a segment"},
    {"field", field, METH_VARARGS, "Returns a field object."},
    {"output", output, METH_VARARGS, "Returns a string with the current segment."},
    {nullptr, nullptr, 0, nullptr}};
} // namespace

PyTypeObject LAGsegmentIteratorObjectType = []
{
   PyTypeObject Type = LAGmakeViewType<Self>("SegmentIterator", IteratorMethods);
   Type.tp_repr = iteratorRepr;
   return Type;
}();

// Starts with no tree and no engine. Until the caller sets them, the moves return 0 and reset
// raises an error; index 0 makes the first segment current as soon as a tree is set.
LAGsegmentIteratorObject* LAGnewSegmentIteratorObject(LAGenvironment& Environment)
{
   return LAGnewViewObject<Self>(LAGsegmentIteratorObjectType, [&](Self& Object) {
      Object.pSegmentList = nullptr;
      Object.SegmentIndex = 0;
      Object.pEngine = nullptr;
      Object.pEnvironment = &Environment;
   });
}

PyObject* LAGmakeInputSegmentIterator(LAGenvironment& Environment)
{
   Self* pObject = LAGnewSegmentIteratorObject(Environment);
   LANcheckPythonResult(reinterpret_cast<PyObject*>(pObject));
   pObject->pSegmentList = Environment.untypedTree();
   pObject->pEngine = Environment.engine();
   // A missing tree is named first, even if the engine is missing too. The new object is released
   // before the failure is reported, because this function holds its one reference and an
   // exception would lose it.
   const char* pFailed = !pObject->pSegmentList ? "SegmentIterator->pSegmentList != NULL"
                         : !pObject->pEngine    ? "SegmentIterator->pEngine != NULL"
                                                : nullptr;
   if (pFailed)
   {
      Py_DECREF(pObject);
      COLcheckFailed(1, pFailed, nullptr, __LINE__, "LAGenvironmentObject");
   }
   return reinterpret_cast<PyObject*>(pObject);
}
