// The module "davo": the string-pool message model and error objects for scripts, as flat
// functions over integer handles (DAVOhandles.h).
#include <Python.h>

#include "DAVOmodule.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLref.h"
#include "../COL/COLrepeatLimit.h"
#include "../COL/COLstring.h"
#include "../LAG/LAGutils.h"
#include "../LAN/LANstringConversion.h"
#include "../LEG/LEGerror.h"
#include "../SFI/SFIguid.h"
#include "../SGM/SGMdelimiters.h"
#include "../SGM/SGMfield.h"
#include "../SGM/SGMsegment.h"
#include "../SGM/SGMstringPool.h"
#include "../SGM/SGMvalue.h"
#include "../SGP/SGPparser.h"
#include "../SGP/SGPparserOptions.h"
#include "DAVOhandles.h"

#include <climits>
#include <utility>

namespace
{
// A count a script may set: the repeats a message may hold, or the components and
// sub-components one field may hold.
constexpr long long MaximumRepeats = COLmaximumRepeats;
// Like every maximum handed to countOf, this has to fit int32_t, because countOf narrows the
// accepted number without a further test.
constexpr long long MaximumParts = 100000;
// The strongest guid: far beyond any use, short of a text that exhausts memory.
constexpr long long MaximumGuidBits = 65536;

// A wrong argument of the script, raised as the Python exception Type.
struct ArgumentError
{
   // One of Python's own exception objects, such as PyExc_IndexError. It is borrowed: no reference
   // is taken when the error is thrown and none is dropped after it is raised.
   PyObject* pType;
   COLstring Text;
};

// Runs Work, a callable returning PyObject*; an argument error becomes its Python exception and
// any other C++ exception a RuntimeError, each "<text> while calling <Name>".
template <class Body> PyObject* guard(const char* Name, Body&& Work) noexcept
{
   // Python calls these functions through C frames, which a C++ exception must not cross, and
   // since guard is noexcept an escaping one would end the process. Work that fails through the
   // Python API itself returns nullptr with the exception already set, and that result passes
   // through unchanged.
   try
   {
      return Work();
   }
   catch (const ArgumentError& Error)
   {
      // PyErr_Format builds its own copy of the text, so Error may die with the handler. A full
      // message reads "repeat index 3 is out of range: the SGMfieldRepeats has 2 (0 to 1) while
      // calling SGMsegmentGetField".
      PyErr_Format(Error.pType, "%s while calling %s", Error.Text.c_str(), Name);
      return nullptr;
   }
   catch (...)
   {
      // Only the name is passed, so the text has to come from the exception being handled. The
      // call therefore belongs inside this handler.
      LAGsetRuntimeErrorFromCurrent(Name);
      return nullptr;
   }
}

// The cast back from void* holds only when T is the class that was entered under Kind, because the
// table checks Kind and knows nothing of T. Error objects cannot be reached this way: their
// entries keep pObject null and hold the object in pError, so they go through DAVOerrorObject.
template <class T> T& object(int64_t Handle, DAVOkind Kind)
{
   return *static_cast<T*>(DAVOobject(Handle, Kind));
}

// This accessor and the six after it each tie one class to its kind, so that the functions below
// cannot mix up the pair. They throw COLerror for a handle the running call does not know and so
// are called inside guard. The reference stays good while the call runs, as the table holds a
// counted reference to the object.
SGMsegmentList& segmentList(int64_t Handle)
{
   return object<SGMsegmentList>(Handle, DAVOsegmentList);
}
SGMsegment& segment(int64_t Handle)
{
   return object<SGMsegment>(Handle, DAVOsegment);
}
SGMfieldRepeats& fieldRepeats(int64_t Handle)
{
   return object<SGMfieldRepeats>(Handle, DAVOfieldRepeats);
}
SGMstringPool& stringPool(int64_t Handle)
{
   return object<SGMstringPool>(Handle, DAVOstringPool);
}
SGMvalue& value(int64_t Handle)
{
   return object<SGMvalue>(Handle, DAVOvalue);
}
SGMfield& field(int64_t Handle)
{
   return object<SGMfield>(Handle, DAVOfield);
}
SGMsubField& subField(int64_t Handle)
{
   return object<SGMsubField>(Handle, DAVOsubField);
}

// Index (the argument named What) of one of the Count parts of an object of Kind; an
// IndexError naming the valid range otherwise.
int32_t indexOf(long long Index, int32_t Count, const char* What, DAVOkind Kind)
{
   // The test is made on the full long long before narrowing: 4294967296 cast first would become
   // index 0 and be accepted. Negative numbers are refused and do not count from the end as in a
   // Python list, and a Count of 0 refuses every index.
   if (Index >= 0 && Index < Count)
      return static_cast<int32_t>(Index);
   COLstring Text;
   {
      // The block ends the stream's life before Text is copied into the exception.
      COLostream Stream(Text);
      Stream << What << " " << Index << " is out of range: the " << DAVOkindName(Kind);
      // Without this case an empty object would be reported with the range "0 to -1". With a Count
      // of 2 the other branch gives "has 2 (0 to 1)".
      if (Count == 0)
         Stream << " has none";
      else
         Stream << " has " << Count << " (0 to " << Count - 1 << ")";
   }
   throw ArgumentError{PyExc_IndexError, Text};
}

// A count to set (the argument named What), from 0 to Maximum; a ValueError otherwise.
int32_t countOf(long long Count, long long Maximum, const char* What)
{
   // Both ends are allowed, so a script may set a count of 0. As in indexOf, the comparison comes
   // before the cast, so that a huge number cannot wrap into the range.
   if (Count >= 0 && Count <= Maximum)
      return static_cast<int32_t>(Count);
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << What << " " << Count << " is out of range 0 to " << Maximum;
   }
   throw ArgumentError{PyExc_ValueError, Text};
}

// The caller gets a new reference, or nullptr with the Python exception set when the integer
// cannot be made. Either one can be returned straight from a guarded body.
PyObject* handle(int64_t Handle)
{
   return DAVOhandleToPython(Handle);
}

// The handle of Part, reached from the object of handle Whole (of kind WholeKind): it belongs
// to whom Whole belongs to.
template <class T> PyObject* partHandle(T& Part, DAVOkind Kind, int64_t Whole, DAVOkind WholeKind)
{
   // The owner is passed down at each step, from list to segment to field to value, so a value
   // still shows whether it is part of the engine's message when poolSetValue asks. Whole is
   // looked up again here, and reaching the same Part twice in a call gives the same handle.
   return handle(DAVOhandleOf(Part, Kind, DAVOownerOf(Whole, WholeKind)));
}

// The result of functions that change something and have nothing to report. It is a new reference
// each time, as Python expects of a returned object.
PyObject* one()
{
   return PyLong_FromLong(1);
}

// One-handle functions: Body gets the handle. Errors name the function by Context, which is
// its own name but for one function whose errors have always named it otherwise.
template <class Body>
PyObject* withHandle(PyObject* pArgs, const char* Name, const char* Context, Body&& Work)
{
   int64_t Handle = 0;
   // The text after the colon is the function name that PyArg_ParseTuple puts into its own
   // messages, as in "O&:SGMvalueGetSize".
   const COLstring Format = COLstring("O&:") + Name;
   // The converter checks only that the argument is a non-zero integer. Its TypeError is raised
   // outside guard and so carries no "while calling" text. Whether the handle names anything is
   // found out later, when Work looks it up.
   if (!PyArg_ParseTuple(pArgs, Format.c_str(), DAVOhandleFromPython, &Handle))
      return nullptr;
   // Capturing by reference is fine here because guard runs the callable before it returns, while
   // Handle and Work still exist.
   return guard(Context, [&] { return Work(Handle); });
}

template <class Body> PyObject* withHandle(PyObject* pArgs, const char* Name, Body&& Work)
{
   // Chosen when three arguments are given. One name then serves both the argument errors and the
   // errors raised by the body.
   return withHandle(pArgs, Name, Name, std::forward<Body>(Work));
}

// Handle and one integer.
template <class Body> PyObject* withIndex(PyObject* pArgs, const char* Name, Body&& Work)
{
   int64_t Handle = 0;
   long long Index = 0;
   // "L" reads a Python int into a long long and raises OverflowError when it does not fit.
   // Anything that does fit reaches Work unchecked, so the body has to pass it through indexOf or
   // countOf, depending on whether it is an index or a count.
   const COLstring Format = COLstring("O&L:") + Name;
   if (!PyArg_ParseTuple(pArgs, Format.c_str(), DAVOhandleFromPython, &Handle, &Index))
      return nullptr;
   return guard(Name, [&] { return Work(Handle, Index); });
}

// Handle and two integers.
template <class Body> PyObject* withTwo(PyObject* pArgs, const char* Name, Body&& Work)
{
   int64_t Handle = 0;
   long long First = 0, Second = 0;
   // Both integers are required. The setters that use this pass an index first and the new count
   // second.
   const COLstring Format = COLstring("O&LL:") + Name;
   if (!PyArg_ParseTuple(pArgs, Format.c_str(), DAVOhandleFromPython, &Handle, &First, &Second))
      return nullptr;
   return guard(Name, [&] { return Work(Handle, First, Second); });
}

// Handle and one text.
template <class Body> PyObject* withText(PyObject* pArgs, const char* Name, Body&& Work)
{
   int64_t Handle = 0;
   COLstring Text;
   const COLstring Format = COLstring("O&O&:") + Name;
   // The second "O&" hands Text's address to LANpythonToString, which needs a constructed
   // COLstring there. Text then lives until Work has returned, so a body that keeps the text for
   // longer has to copy it.
   if (!PyArg_ParseTuple(pArgs, Format.c_str(), DAVOhandleFromPython, &Handle, LANpythonToString,
                         &Text))
      return nullptr;
   return guard(Name, [&] { return Work(Handle, Text); });
}

// These are named arrays because a string literal cannot be a template argument, while an array
// with static storage can. Family::name takes them as its Operation.
constexpr char CreateName[] = "Create";
constexpr char AddRefName[] = "AddRef";
constexpr char ReleaseName[] = "Release";

// Create, AddRef and Release of one class.
template <class T, DAVOkind Kind> struct Family
{
   // "<class name><Operation>", the name of the function in errors.
   template <const char* Operation> static const char* name()
   {
      // Each pair of class and operation has a static string of its own, built on first use, so
      // the returned pointer stays good for as long as scripts run. For SGMvalue with AddRefName
      // it reads "SGMvalueAddRef", the same as the name in the function table.
      static const COLstring Name = COLstring(DAVOkindName(Kind)) + Operation;
      return Name.c_str();
   }
   static PyObject* create(PyObject*, PyObject*)
   {
      // Creating needs a running script call, because the handle goes into that call's table.
      // Without one the COLerror becomes a RuntimeError and New frees the object.
      return guard(name<CreateName>(), [] {
         // The table's reference keeps the new object; this one only covers a refusal.
         COLref<T> New(new T);
         // DAVOscript has to be given, since DAVOhandleOf takes DAVOmessage by default. With the
         // default, SGMparse would refuse a new list, and a new string pool would replace the
         // message's pool for the call.
         return handle(DAVOhandleOf(*New, Kind, DAVOscript));
      });
   }
   static PyObject* addRef(PyObject*, PyObject* pArgs)
   {
      return withHandle(pArgs, name<AddRefName>(), [](int64_t Handle) {
         // This raises only the count that the table keeps for the script, not the object's own
         // reference count, so it does not lengthen the object's life beyond the call.
         DAVOaddReference(Handle, Kind);
         return one();
      });
   }
   static PyObject* release(PyObject*, PyObject* pArgs)
   {
      return withHandle(pArgs, name<ReleaseName>(), [](int64_t Handle) {
         // A new object starts with a count of 0, because Create adds none: Release needs an
         // AddRef before it, otherwise it raises a RuntimeError. When the count is back at 0 the
         // handle still works until the call ends.
         DAVOreleaseReference(Handle, Kind);
         return one();
      });
   }
};

using SegmentListFamily = Family<SGMsegmentList, DAVOsegmentList>;
using SegmentFamily = Family<SGMsegment, DAVOsegment>;
using FieldRepeatsFamily = Family<SGMfieldRepeats, DAVOfieldRepeats>;
using StringPoolFamily = Family<SGMstringPool, DAVOstringPool>;
using ValueFamily = Family<SGMvalue, DAVOvalue>;
using FieldFamily = Family<SGMfield, DAVOfield>;
using SubFieldFamily = Family<SGMsubField, DAVOsubField>;

PyObject* parse(PyObject*, PyObject* pArgs)
{
   int64_t Handle = 0;
   COLstring Text;
   if (!PyArg_ParseTuple(pArgs, "O&O&:SGMparse", DAVOhandleFromPython, &Handle,
                         LANpythonToString, &Text))
      return nullptr;
   // The return type is spelled out because the body returns both nullptr and an object, from
   // which no single type could be deduced.
   return guard("SGMparse", [&]() -> PyObject* {
      // The lookup comes before the owner test, so an unknown handle is reported as such. Nothing
      // in the list has been touched when either check fails.
      SGMsegmentList& List = segmentList(Handle);
      // The message's values point into its text: only a list the script made is parsed again.
      if (DAVOownerOf(Handle, DAVOsegmentList) != DAVOscript)
         throw ArgumentError{PyExc_ValueError, "the segment list belongs to the message the "
                                               "engine runs; parse into a list of the script's own"};
      // The values point into the list's own copy of the text, which lives with the list.
      List.text() = Text;
      // Parser, options and delimiters are made afresh for each call, so nothing carries over from
      // one parse to the next.
      SGPparser Parser;
      SGPparserOptions Options;
      SGMdelimiters Delimiters;
      // The parser reads from the list's copy and not from Text, which is gone once this function
      // returns. Any result other than 0 counts as failure.
      if (Parser.parse(List.text().c_str(), static_cast<uint32_t>(List.text().size()), List,
                       Delimiters, Options) != 0)
      {
         // Set directly instead of thrown as an ArgumentError, so the script sees exactly this
         // text without "while calling SGMparse". The list's text has been replaced by then.
         PyErr_SetString(PyExc_ValueError, "Not a valid message?");
         return nullptr;
      }
      // Success gives None here, unlike the setters, which return 1.
      Py_RETURN_NONE;
   });
}

PyObject* listCountOfSegment(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMsegmentListGetCountOfSegment",
                     [](int64_t H) { return PyLong_FromLong(segmentList(H).countOfSegment()); });
}

PyObject* listSegment(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMsegmentListGetSegment", [](int64_t H, long long I) {
      SGMsegmentList& List = segmentList(H);
      // The count is read anew on each call, so the accepted range follows the list as it stands,
      // for instance after it has been parsed.
      const int32_t Index = indexOf(I, List.countOfSegment(), "segment index", DAVOsegmentList);
      return partHandle(List.segment(Index), DAVOsegment, H, DAVOsegmentList);
   });
}

PyObject* segmentName(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMsegmentGetName", [](int64_t H) {
      // The name is handed out as a value like any other, with the segment's owner, so it can be
      // read with SGMvalueGetData and set through SGMstringPoolSetValue.
      return partHandle(segment(H).name(), DAVOvalue, H, DAVOsegment);
   });
}

// The field index argument of a segment's function.
int32_t fieldIndexOf(SGMsegment& Segment, long long Index)
{
   // Indexes start at 0, and the range depends on the segment at hand: one with 5 fields takes 0
   // to 4.
   return indexOf(Index, Segment.countOfField(), "field index", DAVOsegment);
}

PyObject* segmentField(PyObject*, PyObject* pArgs)
{
   int64_t Handle = 0;
   long long FieldIndex = 0, RepeatIndex = 0;
   // The repeat index may be left out and is then 0, the first repeat. A field without repeats
   // raises an IndexError even so, because 0 is outside an empty range.
   if (!PyArg_ParseTuple(pArgs, "O&L|L:SGMsegmentGetField", DAVOhandleFromPython, &Handle,
                         &FieldIndex, &RepeatIndex))
      return nullptr;
   return guard("SGMsegmentGetField", [&] {
      SGMsegment& Segment = segment(Handle);
      // The field index has to be checked before it is used to ask for the number of repeats,
      // which is the range for the second index.
      const int32_t Field = fieldIndexOf(Segment, FieldIndex);
      const int32_t Repeat =
          indexOf(RepeatIndex, Segment.countOfFieldRepeat(Field), "repeat index", DAVOfieldRepeats);
      // The owner comes from the segment, since the script gave no handle for the repeats in
      // between and none is made.
      return partHandle(Segment.field(Field, Repeat), DAVOfield, Handle, DAVOsegment);
   });
}

PyObject* segmentFieldRepeats(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMsegmentGetFieldRepeats", [](int64_t H, long long I) {
      SGMsegment& Segment = segment(H);
      // Gives the repeats of one field as an object of their own, through which the script can
      // count, reach and resize them without naming the segment again.
      return partHandle(Segment.fieldRepeats(fieldIndexOf(Segment, I)), DAVOfieldRepeats, H,
                        DAVOsegment);
   });
}

PyObject* segmentCountOfField(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMsegmentGetCountOfField",
                     [](int64_t H) { return PyLong_FromLong(segment(H).countOfField()); });
}

PyObject* segmentCountOfFieldRepeat(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMsegmentGetCountOfFieldRepeat", [](int64_t H, long long I) {
      SGMsegment& Segment = segment(H);
      return PyLong_FromLong(Segment.countOfFieldRepeat(fieldIndexOf(Segment, I)));
   });
}

PyObject* segmentSetCountOfFieldRepeat(PyObject*, PyObject* pArgs)
{
   return withTwo(pArgs, "SGMsegmentSetCountOfFieldRepeat",
                  [](int64_t H, long long I, long long Count) {
                     // Asked before anything is looked up, so that in a validation rule the
                     // refusal comes first, even when the handle or an index is wrong too.
                     DAVOrequireWritable("SGMsegmentSetCountOfFieldRepeat");
                     SGMsegment& Segment = segment(H);
                     // The field has to exist already: this function changes how often a field
                     // repeats and cannot add a field to the segment.
                     const int32_t Field = fieldIndexOf(Segment, I);
                     Segment.setCountOfFieldRepeat(Field,
                                                   countOf(Count, MaximumRepeats, "repeat count"));
                     return one();
                  });
}

PyObject* repeatsFieldRepeat(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMfieldRepeatsGetFieldRepeat", [](int64_t H, long long I) {
      SGMfieldRepeats& Repeats = fieldRepeats(H);
      // The same range that SGMsegmentGetField applies to its repeat index, here asked of the
      // repeats object itself.
      const int32_t Index = indexOf(I, Repeats.countOfRepeat(), "repeat index", DAVOfieldRepeats);
      return partHandle(Repeats.fieldRepeat(Index), DAVOfield, H, DAVOfieldRepeats);
   });
}

PyObject* repeatsCountOfFieldRepeat(PyObject*, PyObject* pArgs)
{
   // The two names differ on purpose: wrong arguments are reported under the function's own name,
   // while errors from the body say "while calling SGMfieldRepeatsGetCountOfRepeat". Joining them
   // would change the text that scripts see.
   return withHandle(pArgs, "SGMfieldRepeatsGetCountOfFieldRepeat",
                     "SGMfieldRepeatsGetCountOfRepeat", [](int64_t H) { return PyLong_FromLong(fieldRepeats(H).countOfRepeat()); });
}

PyObject* repeatsSetCountOfFieldRepeat(PyObject*, PyObject* pArgs)
{
   // The integer is a new count and not an index. withIndex is used only because the arguments
   // have the same shape.
   return withIndex(pArgs, "SGMfieldRepeatsSetCountOfFieldRepeat", [](int64_t H, long long C) {
      DAVOrequireWritable("SGMfieldRepeatsSetCountOfFieldRepeat");
      fieldRepeats(H).setCountOfFieldRepeat(countOf(C, MaximumRepeats, "repeat count"));
      return one();
   });
}

PyObject* poolSetValue(PyObject*, PyObject* pArgs)
{
   int64_t Pool = 0, Value = 0;
   COLstring Text;
   if (!PyArg_ParseTuple(pArgs, "O&O&O&:SGMstringPoolSetValue", DAVOhandleFromPython, &Pool,
                         DAVOhandleFromPython, &Value, LANpythonToString, &Text))
      return nullptr;
   return guard("SGMstringPoolSetValue", [&] {
      DAVOrequireWritable("SGMstringPoolSetValue");
      // Kept as a pointer because the pool may be exchanged below. The script's pool handle is
      // looked up in any case, so a wrong one raises an error even when another pool ends up being
      // used.
      SGMstringPool* pPool = &stringPool(Pool);
      SGMvalue& Target = value(Value);
      // A value of the message outlives the call and the pools the script made: its text goes
      // into the message's own pool.
      if (DAVOownerOf(Value, DAVOvalue) == DAVOmessage &&
          DAVOownerOf(Pool, DAVOstringPool) == DAVOscript)
      {
         // Of the four combinations of owners only this one, a message value with a script's pool,
         // changes pools. Text kept in the script's pool would go with that pool when the call
         // ends, while the message goes on. The result is null when no string pool was entered as
         // part of the message during this call.
         pPool = DAVOmessagePool();
         if (!pPool)
            throw ArgumentError{PyExc_ValueError,
                                "the value belongs to the message the engine runs, whose pool "
                                "this call does not hold"};
      }
      // The length goes along with the pointer, so it does not depend on a terminating zero.
      Target.setValue(*pPool, Text.c_str(), static_cast<uint32_t>(Text.size()));
      return one();
   });
}

PyObject* valueData(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMvalueGetData", [](int64_t H) {
      const SGMvalue& Value = value(H);
      // Data may be null, so an empty text stands in for it. The size is passed separately, which
      // means the data needs no terminating zero.
      return LANstringToPython(Value.data() ? Value.data() : "", static_cast<int>(Value.size()));
   });
}

PyObject* valueSize(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMvalueGetSize",
                     [](int64_t H) { return PyLong_FromUnsignedLong(value(H).size()); });
}

// The component index argument of a field's function.
int32_t componentIndexOf(SGMfield& Field, long long Index)
{
   // Shared by the functions that take a component index, so that they accept the same range and
   // word the IndexError alike.
   return indexOf(Index, Field.countOfSubField(), "component index", DAVOfield);
}

PyObject* fieldSubField(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMfieldGetSubField", [](int64_t H, long long I) {
      SGMfield& Field = field(H);
      return partHandle(Field.subField(componentIndexOf(Field, I)), DAVOsubField, H, DAVOfield);
   });
}

PyObject* fieldValue(PyObject*, PyObject* pArgs)
{
   int64_t Handle = 0;
   long long Component = 0, Value = 0;
   // Both indexes may be left out and are then 0, which gives the first sub-component of the first
   // component. For a field holding DOE^JANE^Q, component 1 alone leads to JANE.
   if (!PyArg_ParseTuple(pArgs, "O&|LL:SGMfieldGetValue", DAVOhandleFromPython, &Handle,
                         &Component, &Value))
      return nullptr;
   return guard("SGMfieldGetValue", [&] {
      SGMfield& Field = field(Handle);
      const int32_t Index = componentIndexOf(Field, Component);
      // The range depends on the component chosen, so Index has to be checked first. The error
      // names SGMsubField, the part whose count was exceeded, although the script passed the
      // handle of a field.
      const int32_t Sub = indexOf(Value, Field.countOfSubSubField(Index), "sub-component index",
                                  DAVOsubField);
      return partHandle(Field.value(Index, Sub), DAVOvalue, Handle, DAVOfield);
   });
}

PyObject* fieldCountOfSubField(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMfieldGetCountOfSubField",
                     [](int64_t H) { return PyLong_FromLong(field(H).countOfSubField()); });
}

PyObject* fieldSetCountOfSubField(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMfieldSetCountOfSubField", [](int64_t H, long long C) {
      DAVOrequireWritable("SGMfieldSetCountOfSubField");
      // The limit is inclusive: 100000 is accepted and 100001 raises a ValueError before the field
      // is touched.
      field(H).setCountOfSubField(countOf(C, MaximumParts, "component count"));
      return one();
   });
}

PyObject* fieldCountOfSubSubField(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMfieldGetCountOfSubSubField", [](int64_t H, long long I) {
      SGMfield& Field = field(H);
      return PyLong_FromLong(Field.countOfSubSubField(componentIndexOf(Field, I)));
   });
}

PyObject* fieldSetCountOfSubSubField(PyObject*, PyObject* pArgs)
{
   return withTwo(pArgs, "SGMfieldSetCountOfSubSubField",
                  [](int64_t H, long long I, long long Count) {
                     DAVOrequireWritable("SGMfieldSetCountOfSubSubField");
                     SGMfield& Field = field(H);
                     // Only a component the field already has can be resized. A script that needs
                     // a further one raises the component count first.
                     const int32_t Index = componentIndexOf(Field, I);
                     Field.setCountOfSubSubField(
                         Index, countOf(Count, MaximumParts, "sub-component count"));
                     return one();
                  });
}

PyObject* subFieldSetCountOfSubSubField(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMsubFieldSetCountOfSubSubField", [](int64_t H, long long C) {
      DAVOrequireWritable("SGMsubFieldSetCountOfSubSubField");
      // Does the work of SGMfieldSetCountOfSubSubField for a script that already holds the
      // component's handle, with the same limit.
      subField(H).setCountOfSubSubField(countOf(C, MaximumParts, "sub-component count"));
      return one();
   });
}

PyObject* subFieldCountOfSubSubField(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMsubFieldGetCountOfSubSubField",
                     [](int64_t H) { return PyLong_FromLong(subField(H).countOfSubSubField()); });
}

PyObject* subFieldValue(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMsubFieldGetValue", [](int64_t H, long long I) {
      SGMsubField& Part = subField(H);
      // The range check gives the same wording as SGMfieldGetValue, so a script sees one kind of
      // error whichever way it reaches a value.
      const int32_t Index =
          indexOf(I, Part.countOfSubSubField(), "sub-component index", DAVOsubField);
      return partHandle(Part.value(Index), DAVOvalue, H, DAVOsubField);
   });
}

PyObject* errorCreate(PyObject*, PyObject*)
{
   return guard("COLerrorCreate", [] {
      // DAVOhandleOfNewError puts the pointer into a unique_ptr before it does anything that can
      // throw, so the object is freed when no script call is running.
      return handle(DAVOhandleOfNewError(new LEGerror(COLstring(), 0x80000100)));
   });
}

// Errors do not use Family: the table owns them through a unique_ptr instead of a counted
// reference, and their functions begin with COLerror while their kind is called LEGerror. A
// message about a wrong handle can therefore contain both names.
PyObject* errorAddRef(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "COLerrorAddRef", [](int64_t H) {
      DAVOaddReference(H, DAVOerror);
      return one();
   });
}

PyObject* errorRelease(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "COLerrorRelease", [](int64_t H) {
      DAVOreleaseReference(H, DAVOerror);
      return one();
   });
}

PyObject* errorSetDescription(PyObject*, PyObject* pArgs)
{
   return withText(pArgs, "COLerrorSetDescription", [](int64_t H, const COLstring& Text) {
      // No writable check is made here or in COLerrorSetParameter. An error object is not part of
      // the message, so a validation rule may still fill one in.
      DAVOerrorObject(H).setDescription(Text);
      return one();
   });
}

PyObject* errorDescription(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "COLerrorGetDescription",
                     [](int64_t H) { return LAGstringToPython(DAVOerrorObject(H).description()); });
}

PyObject* errorCountOfParameter(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "COLerrorGetCountOfParameter", [](int64_t H) {
      return PyLong_FromLong(DAVOerrorObject(H).countOfParameter());
   });
}

PyObject* errorHasParameter(PyObject*, PyObject* pArgs)
{
   return withText(pArgs, "COLerrorGetHasParameter", [](int64_t H, const COLstring& Key) {
      // The answer is the integer 1 or 0, not a Python bool.
      return PyLong_FromLong(DAVOerrorObject(H).hasParameter(Key) ? 1 : 0);
   });
}

PyObject* errorParameter(PyObject*, PyObject* pArgs)
{
   return withText(pArgs, "COLerrorGetParameter", [](int64_t H, const COLstring& Key) {
      return LAGstringToPython(DAVOerrorObject(H).parameter(Key));
   });
}

PyObject* errorSetParameter(PyObject*, PyObject* pArgs)
{
   int64_t Handle = 0;
   COLstring Key, Value;
   if (!PyArg_ParseTuple(pArgs, "O&O&O&:COLerrorSetParameter", DAVOhandleFromPython, &Handle,
                         LANpythonToString, &Key, LANpythonToString, &Value))
      return nullptr;
   return guard("COLerrorSetParameter", [&] {
      DAVOerrorObject(Handle).setParameter(Key, Value);
      return one();
   });
}

PyObject* errorKey(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "COLerrorGetKey", [](int64_t H, long long I) {
      LEGerror& Error = DAVOerrorObject(H);
      // Together with COLerrorGetCountOfParameter this lets a script walk through the parameters:
      // indexes 0 to count - 1 give the keys, and each key can be passed to COLerrorGetParameter.
      return LAGstringToPython(
          Error.key(indexOf(I, Error.countOfParameter(), "parameter index", DAVOerror)));
   });
}

// Uses no handle and no table, so unlike the functions above it does not need a running script
// call.
PyObject* guidGenerate(PyObject*, PyObject* pArgs)
{
   long long Bits = 0;
   if (!PyArg_ParseTuple(pArgs, "L:SGPYguidGenerate", &Bits))
      return nullptr;
   return guard("SGPYguidGenerate", [&] {
      // Comes first so that zero and negative numbers, some of which are multiples of 8, get the
      // message about the minimum.
      if (Bits < 128)
         throw COLerror("Minimum bit strength of guid is 128", __LINE__, "SGPYguid", 0x80000500);
      // 128 and 136 pass, while 130 leaves a remainder of 2 and is refused.
      if (Bits % 8 != 0)
         throw COLerror("Bit strength must be a multiple of 8", __LINE__, "SGPYguid", 0x80000500);
      // Called only for its check, and the result is dropped. Above 65536 the script gets a
      // ValueError, whereas the two tests before raise COLerror and so end as RuntimeError.
      countOf(Bits, MaximumGuidBits, "bit strength");
      return LAGstringToPython(SFIguidGenerate(Bits));
   });
}

// Prefix has to be a string literal, because it is joined to "Create", "AddRef" and "Release" by
// placing the literals side by side. It should equal the kind's name, from which Family builds the
// names in its errors. The last entry has no comma, so each use supplies one.
#define DAVO_FAMILY_ENTRIES(Prefix, F)                                                             \
   {Prefix "Create", F::create, METH_NOARGS, nullptr},                                             \
       {Prefix "AddRef", F::addRef, METH_VARARGS, nullptr},                                        \
       {Prefix "Release", F::release, METH_VARARGS, nullptr}

// Python keeps pointers into this table, so it has static storage, and the entry of nulls at the
// end marks where it stops. The names are written a second time in the functions themselves for
// their error texts, so a renamed entry needs both places changed.
PyMethodDef DavoFunctions[] = {
    {"SGMparse", parse, METH_VARARGS, "Parse an HL7 message."},
    DAVO_FAMILY_ENTRIES("SGMsegmentList", SegmentListFamily),
    {"SGMsegmentListGetCountOfSegment", listCountOfSegment, METH_VARARGS, nullptr},
    {"SGMsegmentListGetSegment", listSegment, METH_VARARGS, nullptr},
    DAVO_FAMILY_ENTRIES("SGMsegment", SegmentFamily),
    {"SGMsegmentGetName", segmentName, METH_VARARGS, nullptr},
    {"SGMsegmentGetField", segmentField, METH_VARARGS, nullptr},
    {"SGMsegmentGetFieldRepeats", segmentFieldRepeats, METH_VARARGS, nullptr},
    {"SGMsegmentGetCountOfField", segmentCountOfField, METH_VARARGS, nullptr},
    {"SGMsegmentGetCountOfFieldRepeat", segmentCountOfFieldRepeat, METH_VARARGS, nullptr},
    {"SGMsegmentSetCountOfFieldRepeat", segmentSetCountOfFieldRepeat, METH_VARARGS, nullptr},
    DAVO_FAMILY_ENTRIES("SGMfieldRepeats", FieldRepeatsFamily),
    {"SGMfieldRepeatsGetFieldRepeat", repeatsFieldRepeat, METH_VARARGS, nullptr},
    {"SGMfieldRepeatsGetCountOfFieldRepeat", repeatsCountOfFieldRepeat, METH_VARARGS, nullptr},
    {"SGMfieldRepeatsSetCountOfFieldRepeat", repeatsSetCountOfFieldRepeat, METH_VARARGS, nullptr},
    DAVO_FAMILY_ENTRIES("SGMstringPool", StringPoolFamily),
    {"SGMstringPoolSetValue", poolSetValue, METH_VARARGS, nullptr},
    DAVO_FAMILY_ENTRIES("SGMvalue", ValueFamily),
    {"SGMvalueGetData", valueData, METH_VARARGS, nullptr},
    {"SGMvalueGetSize", valueSize, METH_VARARGS, nullptr},
    DAVO_FAMILY_ENTRIES("SGMfield", FieldFamily),
    {"SGMfieldGetSubField", fieldSubField, METH_VARARGS, nullptr},
    {"SGMfieldGetValue", fieldValue, METH_VARARGS, nullptr},
    {"SGMfieldGetCountOfSubField", fieldCountOfSubField, METH_VARARGS, nullptr},
    {"SGMfieldSetCountOfSubField", fieldSetCountOfSubField, METH_VARARGS, nullptr},
    {"SGMfieldGetCountOfSubSubField", fieldCountOfSubSubField, METH_VARARGS, nullptr},
    {"SGMfieldSetCountOfSubSubField", fieldSetCountOfSubSubField, METH_VARARGS, nullptr},
    DAVO_FAMILY_ENTRIES("SGMsubField", SubFieldFamily),
    {"SGMsubFieldSetCountOfSubSubField", subFieldSetCountOfSubSubField, METH_VARARGS, nullptr},
    {"SGMsubFieldGetCountOfSubSubField", subFieldCountOfSubSubField, METH_VARARGS, nullptr},
    {"SGMsubFieldGetValue", subFieldValue, METH_VARARGS, nullptr},
    {"COLerrorCreate", errorCreate, METH_NOARGS, nullptr},
    {"COLerrorAddRef", errorAddRef, METH_VARARGS, nullptr},
    {"COLerrorRelease", errorRelease, METH_VARARGS, nullptr},
    {"COLerrorSetDescription", errorSetDescription, METH_VARARGS, nullptr},
    {"COLerrorGetDescription", errorDescription, METH_VARARGS, nullptr},
    {"COLerrorGetCountOfParameter", errorCountOfParameter, METH_VARARGS, nullptr},
    {"COLerrorGetHasParameter", errorHasParameter, METH_VARARGS, nullptr},
    {"COLerrorGetParameter", errorParameter, METH_VARARGS, nullptr},
    {"COLerrorSetParameter", errorSetParameter, METH_VARARGS, nullptr},
    {"COLerrorGetKey", errorKey, METH_VARARGS, nullptr},
    {"SGPYguidGenerate", guidGenerate, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// Each segment ends with a carriage return. Neighbouring literals join into one text, so the PID
// segment runs over two of them and has its "\r" only after the second. The doubled backslash is a
// single one in the message.
const char TestMessage[] =
    "MSH|^~\\&|ADMIT|GENERAL HOSPITAL|LAB|GENERAL HOSPITAL|200401011230||ADT^A04|MSG00001|P|2.3\r"
    "EVN|A04|200401011230\r"
    "PID|1||123456^^^GH||DOE^JANE^Q||19700315|F|||12 MAIN ST^^SPRINGFIELD^IL^62701||"
    "(217)555-0100\r"
    "NK1|1|DOE^JOHN|SPO|12 MAIN ST^^SPRINGFIELD^IL^62701|(217)555-0101\r"
    "PV1|1|O|CLINIC^101^1||||1234^SMITH^ANNA\r";

// Runs as the module's exec step, once for each module object made. It passes on 0 for success or
// -1 with a Python exception set, which is what that step has to return.
int addConstants(PyObject* pModule)
{
   return PyModule_AddStringConstant(pModule, "test_message", TestMessage);
}

// Multi-phase initialisation: every interpreter gets a module object, and function objects, of
// its own, so that nothing a script stores there reaches another engine.
PyModuleDef_Slot DavoSlots[] = {{Py_mod_exec, reinterpret_cast<void*>(&addConstants)},
                                {0, nullptr}};

// The 0 is the size of per-module state: there is none, and multi-phase initialisation does not
// accept a negative size. The definition itself is shared by all interpreters.
PyModuleDef DavoModule = {PyModuleDef_HEAD_INIT, "davo", nullptr, 0,      DavoFunctions,
                          DavoSlots,             nullptr, nullptr, nullptr};
} // namespace

// Returns the definition and not a finished module. Python's import machinery recognises it,
// creates the module object and then runs the slots, so a caller must not use the result as a
// module.
PyObject* DAVOinitModule()
{
   return PyModuleDef_Init(&DavoModule);
}
