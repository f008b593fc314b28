// The module "davo": the string-pool message model and error objects for scripts, as flat
// functions over integer handles (DAVOhandles.h).
#include <Python.h>

#include "DAVOmodule.h"

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"
#include "../LAG/LAGutils.h"
#include "../LAN/LANinterpreter.h"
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

namespace
{
PyObject* const NoResult = nullptr;

template <class T> T& object(int64_t Handle, DAVOkind Kind)
{
   return *static_cast<T*>(DAVOobject(Handle, Kind));
}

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

// Indexes and counts cross as 32-bit numbers; outside that range they fail as the index
// checks of the model do.
int32_t index32(long long Value)
{
   if (Value < INT_MIN || Value > INT_MAX)
      throw COLerror("Failed precondition: i >= 0 && i < CurrentSize", 0x80000100);
   return static_cast<int32_t>(Value);
}

int32_t count32(long long Value)
{
   if (Value < 0 || Value > INT_MAX)
      throw COLerror("Failed precondition: Count >= 0", 0x80000100);
   return static_cast<int32_t>(Value);
}

PyObject* handle(int64_t Handle)
{
   return DAVOhandleToPython(Handle);
}

PyObject* one()
{
   return PyLong_FromLong(1);
}

// One-handle functions: Body gets the handle.
template <class Body> PyObject* withHandle(PyObject* pArgs, const char* Name, const char* Context, Body&& Work)
{
   int64_t Handle = 0;
   const COLstring Format = COLstring("O&:") + Name;
   if (!PyArg_ParseTuple(pArgs, Format.c_str(), DAVOhandleFromPython, &Handle))
      return nullptr;
   return LAGguard(Context, NoResult, [&] { return Work(Handle); });
}

// Handle and one integer.
template <class Body> PyObject* withIndex(PyObject* pArgs, const char* Name, Body&& Work)
{
   int64_t Handle = 0;
   long long Index = 0;
   const COLstring Format = COLstring("O&L:") + Name;
   if (!PyArg_ParseTuple(pArgs, Format.c_str(), DAVOhandleFromPython, &Handle, &Index))
      return nullptr;
   return LAGguard(Name, NoResult, [&] { return Work(Handle, Index); });
}

// Handle and two integers.
template <class Body> PyObject* withTwo(PyObject* pArgs, const char* Name, Body&& Work)
{
   int64_t Handle = 0;
   long long First = 0, Second = 0;
   const COLstring Format = COLstring("O&LL:") + Name;
   if (!PyArg_ParseTuple(pArgs, Format.c_str(), DAVOhandleFromPython, &Handle, &First, &Second))
      return nullptr;
   return LAGguard(Name, NoResult, [&] { return Work(Handle, First, Second); });
}

// Handle, an index and a count, for a count kept per part of the object: Reach reaches the part
// at the index, which checks the index before the count is checked and Set changes it.
template <class Object, class ReachPart, class SetCount>
PyObject* withCountAt(PyObject* pArgs, const char* Name, Object& (*Get)(int64_t), ReachPart&& Reach,
                      SetCount&& Set)
{
   return withTwo(pArgs, Name, [&](int64_t H, long long I, long long Count) {
      DAVOrequireWritable(Name);
      Object& Owner = Get(H);
      const int32_t Index = index32(I);
      Reach(Owner, Index);
      Set(Owner, Index, count32(Count));
      return one();
   });
}

// Handle and one text.
template <class Body> PyObject* withText(PyObject* pArgs, const char* Name, Body&& Work)
{
   int64_t Handle = 0;
   COLstring Text;
   const COLstring Format = COLstring("O&O&:") + Name;
   if (!PyArg_ParseTuple(pArgs, Format.c_str(), DAVOhandleFromPython, &Handle, LANpythonToString,
                         &Text))
      return nullptr;
   return LAGguard(Name, NoResult, [&] { return Work(Handle, Text); });
}

// Create, AddRef and Release of one class.
template <class T, DAVOkind Kind> struct Family
{
   static const char* context();
   static PyObject* create(PyObject*, PyObject*)
   {
      return LAGguard(context(), NoResult, [] {
         T* pObject = new T;
         return handle(DAVOhandleOf(*pObject, Kind));
      });
   }
   static PyObject* addRef(PyObject*, PyObject* pArgs)
   {
      return withHandle(pArgs, context(), context(), [](int64_t Handle) {
         DAVOaddReference(Handle, Kind);
         return one();
      });
   }
   static PyObject* release(PyObject*, PyObject* pArgs)
   {
      return withHandle(pArgs, context(), context(), [](int64_t Handle) {
         DAVOreleaseReference(Handle, Kind);
         return one();
      });
   }
};

#define DAVO_FAMILY(Type, Kind, Name)                                                              \
   template <> const char* Family<Type, Kind>::context() { return Name; }
DAVO_FAMILY(SGMsegmentList, DAVOsegmentList, "SGMsegmentList")
DAVO_FAMILY(SGMsegment, DAVOsegment, "SGMsegment")
DAVO_FAMILY(SGMfieldRepeats, DAVOfieldRepeats, "SGMfieldRepeats")
DAVO_FAMILY(SGMstringPool, DAVOstringPool, "SGMstringPool")
DAVO_FAMILY(SGMvalue, DAVOvalue, "SGMvalue")
DAVO_FAMILY(SGMfield, DAVOfield, "SGMfield")
DAVO_FAMILY(SGMsubField, DAVOsubField, "SGMsubField")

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
   return LAGguard("SGMparse", NoResult, [&]() -> PyObject* {
      SGMsegmentList& List = segmentList(Handle);
      // The values point into the list's own copy of the text, which lives with the list.
      List.text() = Text;
      SGPparser Parser;
      SGPparserOptions Options;
      SGMdelimiters Delimiters;
      if (Parser.parse(List.text().c_str(), static_cast<uint32_t>(List.text().size()), List,
                       Delimiters, Options) != 0)
      {
         PyErr_SetString(PyExc_ValueError, "Not a valid message?");
         return nullptr;
      }
      Py_RETURN_NONE;
   });
}

PyObject* listCountOfSegment(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMsegmentListGetCountOfSegment", "SGMsegmentListGetCountOfSegment",
                     [](int64_t H) { return PyLong_FromLong(segmentList(H).countOfSegment()); });
}

PyObject* listSegment(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMsegmentListGetSegment", [](int64_t H, long long I) {
      return handle(DAVOhandleOf(segmentList(H).segment(index32(I)), DAVOsegment));
   });
}

PyObject* segmentName(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMsegmentGetName", "SGMsegmentGetName", [](int64_t H) {
      return handle(DAVOhandleOf(segment(H).name(), DAVOvalue));
   });
}

PyObject* segmentField(PyObject*, PyObject* pArgs)
{
   int64_t Handle = 0;
   long long FieldIndex = 0, RepeatIndex = 0;
   if (!PyArg_ParseTuple(pArgs, "O&L|L:SGMsegmentGetField", DAVOhandleFromPython, &Handle,
                         &FieldIndex, &RepeatIndex))
      return nullptr;
   return LAGguard("SGMsegmentGetField", NoResult, [&] {
      return handle(DAVOhandleOf(segment(Handle).field(index32(FieldIndex), index32(RepeatIndex)),
                                 DAVOfield));
   });
}

PyObject* segmentFieldRepeats(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMsegmentGetFieldRepeats", [](int64_t H, long long I) {
      return handle(DAVOhandleOf(segment(H).fieldRepeats(index32(I)), DAVOfieldRepeats));
   });
}

PyObject* segmentCountOfField(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMsegmentGetCountOfField", "SGMsegmentGetCountOfField",
                     [](int64_t H) { return PyLong_FromLong(segment(H).countOfField()); });
}

PyObject* segmentCountOfFieldRepeat(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMsegmentGetCountOfFieldRepeat", [](int64_t H, long long I) {
      return PyLong_FromLong(segment(H).countOfFieldRepeat(index32(I)));
   });
}

PyObject* segmentSetCountOfFieldRepeat(PyObject*, PyObject* pArgs)
{
   return withCountAt(
      pArgs, "SGMsegmentSetCountOfFieldRepeat", segment,
      [](SGMsegment& Segment, int32_t Field) { Segment.fieldRepeats(Field); },
      [](SGMsegment& Segment, int32_t Field, int32_t Count) {
         Segment.setCountOfFieldRepeat(Field, Count);
      });
}

PyObject* repeatsFieldRepeat(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMfieldRepeatsGetFieldRepeat", [](int64_t H, long long I) {
      return handle(DAVOhandleOf(fieldRepeats(H).fieldRepeat(index32(I)), DAVOfield));
   });
}

PyObject* repeatsCountOfFieldRepeat(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMfieldRepeatsGetCountOfFieldRepeat",
                     "SGMfieldRepeatsGetCountOfRepeat",
                     [](int64_t H) { return PyLong_FromLong(fieldRepeats(H).countOfRepeat()); });
}

PyObject* repeatsSetCountOfFieldRepeat(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMfieldRepeatsSetCountOfFieldRepeat", [](int64_t H, long long C) {
      DAVOrequireWritable("SGMfieldRepeatsSetCountOfFieldRepeat");
      fieldRepeats(H).setCountOfFieldRepeat(count32(C));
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
   return LAGguard("SGMstringPoolSetValue", NoResult, [&] {
      DAVOrequireWritable("SGMstringPoolSetValue");
      SGMstringPool& StringPool = stringPool(Pool);
      value(Value).setValue(StringPool, Text.c_str(), static_cast<uint32_t>(Text.size()));
      return one();
   });
}

PyObject* valueData(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMvalueGetData", "SGMvalueGetData", [](int64_t H) {
      const SGMvalue& Value = value(H);
      return LANstringToPython(Value.data() ? Value.data() : "", static_cast<int>(Value.size()));
   });
}

PyObject* valueSize(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMvalueGetSize", "SGMvalueGetSize",
                     [](int64_t H) { return PyLong_FromUnsignedLong(value(H).size()); });
}

PyObject* fieldSubField(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMfieldGetSubField", [](int64_t H, long long I) {
      return handle(DAVOhandleOf(field(H).subField(index32(I)), DAVOsubField));
   });
}

PyObject* fieldValue(PyObject*, PyObject* pArgs)
{
   int64_t Handle = 0;
   long long Component = 0, Value = 0;
   if (!PyArg_ParseTuple(pArgs, "O&|LL:SGMfieldGetValue", DAVOhandleFromPython, &Handle,
                         &Component, &Value))
      return nullptr;
   return LAGguard("SGMfieldGetValue", NoResult, [&] {
      return handle(
          DAVOhandleOf(field(Handle).value(index32(Component), index32(Value)), DAVOvalue));
   });
}

PyObject* fieldCountOfSubField(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMfieldGetCountOfSubField", "SGMfieldGetCountOfSubField",
                     [](int64_t H) { return PyLong_FromLong(field(H).countOfSubField()); });
}

PyObject* fieldSetCountOfSubField(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMfieldSetCountOfSubField", [](int64_t H, long long C) {
      DAVOrequireWritable("SGMfieldSetCountOfSubField");
      field(H).setCountOfSubField(count32(C));
      return one();
   });
}

PyObject* fieldCountOfSubSubField(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMfieldGetCountOfSubSubField", [](int64_t H, long long I) {
      return PyLong_FromLong(field(H).countOfSubSubField(index32(I)));
   });
}

PyObject* fieldSetCountOfSubSubField(PyObject*, PyObject* pArgs)
{
   return withCountAt(
      pArgs, "SGMfieldSetCountOfSubSubField", field,
      [](SGMfield& Field, int32_t Component) { Field.subField(Component); },
      [](SGMfield& Field, int32_t Component, int32_t Count) {
         Field.setCountOfSubSubField(Component, Count);
      });
}

PyObject* subFieldSetCountOfSubSubField(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMsubFieldSetCountOfSubSubField", [](int64_t H, long long C) {
      DAVOrequireWritable("SGMsubFieldSetCountOfSubSubField");
      subField(H).setCountOfSubSubField(count32(C));
      return one();
   });
}

PyObject* subFieldCountOfSubSubField(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "SGMsubFieldGetCountOfSubSubField",
                     "SGMsubFieldGetCountOfSubSubField",
                     [](int64_t H) { return PyLong_FromLong(subField(H).countOfSubSubField()); });
}

PyObject* subFieldValue(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "SGMsubFieldGetValue", [](int64_t H, long long I) {
      return handle(DAVOhandleOf(subField(H).value(index32(I)), DAVOvalue));
   });
}

PyObject* errorCreate(PyObject*, PyObject*)
{
   return LAGguard("LEGerror", NoResult, [] {
      return handle(DAVOhandleOfNewError(new LEGerror(COLstring(), 0x80000100)));
   });
}

PyObject* errorAddRef(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "COLerrorAddRef", "LEGerror", [](int64_t H) {
      DAVOaddReference(H, DAVOerror);
      return one();
   });
}

PyObject* errorRelease(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "COLerrorRelease", "LEGerror", [](int64_t H) {
      DAVOreleaseReference(H, DAVOerror);
      return one();
   });
}

PyObject* errorSetDescription(PyObject*, PyObject* pArgs)
{
   return withText(pArgs, "COLerrorSetDescription", [](int64_t H, const COLstring& Text) {
      DAVOerrorObject(H).setDescription(Text);
      return one();
   });
}

PyObject* errorDescription(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "COLerrorGetDescription", "COLerrorGetDescription",
                     [](int64_t H) { return LAGstringToPython(DAVOerrorObject(H).description()); });
}

PyObject* errorCountOfParameter(PyObject*, PyObject* pArgs)
{
   return withHandle(pArgs, "COLerrorGetCountOfParameter", "COLerrorGetCountOfParameter",
                     [](int64_t H) {
                        return PyLong_FromLong(DAVOerrorObject(H).countOfParameter());
                     });
}

PyObject* errorHasParameter(PyObject*, PyObject* pArgs)
{
   return withText(pArgs, "COLerrorGetHasParameter", [](int64_t H, const COLstring& Key) {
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
   return LAGguard("COLerrorSetParameter", NoResult, [&] {
      DAVOerrorObject(Handle).setParameter(Key, Value);
      return one();
   });
}

PyObject* errorKey(PyObject*, PyObject* pArgs)
{
   return withIndex(pArgs, "COLerrorGetKey", [](int64_t H, long long I) {
      LEGerror& Error = DAVOerrorObject(H);
      int32_t Index = I < INT_MIN ? INT_MIN : I > INT_MAX ? INT_MAX : static_cast<int32_t>(I);
      return LAGstringToPython(Error.key(Index));
   });
}

PyObject* guidGenerate(PyObject*, PyObject* pArgs)
{
   long long Bits = 0;
   if (!PyArg_ParseTuple(pArgs, "L:SGPYguidGenerate", &Bits))
      return nullptr;
   return LAGguard("SGPYguidGenerate", NoResult, [&] {
      if (Bits < 128)
         throw COLerror("Minimum bit strength of guid is 128", __LINE__, "SGPYguid", 0x80000500);
      if (Bits % 8 != 0)
         throw COLerror("Bit strength must be a multiple of 8", __LINE__, "SGPYguid", 0x80000500);
      return LAGstringToPython(SFIguidGenerate(Bits));
   });
}

#define DAVO_FAMILY_ENTRIES(Prefix, F)                                                             \
   {Prefix "Create", F::create, METH_NOARGS, nullptr},                                             \
       {Prefix "AddRef", F::addRef, METH_VARARGS, nullptr},                                        \
       {Prefix "Release", F::release, METH_VARARGS, nullptr}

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

const char TestMessage[] =
    "MSH|^~\\&|ADMIT|GENERAL HOSPITAL|LAB|GENERAL HOSPITAL|200401011230||ADT^A04|MSG00001|P|2.3\r"
    "EVN|A04|200401011230\r"
    "PID|1||123456^^^GH||DOE^JANE^Q||19700315|F|||12 MAIN ST^^SPRINGFIELD^IL^62701||"
    "(217)555-0100\r"
    "NK1|1|DOE^JOHN|SPO|12 MAIN ST^^SPRINGFIELD^IL^62701|(217)555-0101\r"
    "PV1|1|O|CLINIC^101^1||||1234^SMITH^ANNA\r";

// Single-phase initialisation, as for "varanex": later imports reuse the module's dictionary.
PyModuleDef DavoModule = {PyModuleDef_HEAD_INIT, "davo", nullptr, -1, DavoFunctions,
                          nullptr, nullptr, nullptr, nullptr};
} // namespace

PyObject* DAVOinitModule()
{
   LANinterpreterLockScope Lock;
   LAGsetViewScopeEndHook(&DAVOscopeEnded);
   PyObject* pModule = PyModule_Create(&DavoModule);
   if (pModule && PyModule_AddStringConstant(pModule, "test_message", TestMessage) < 0)
   {
      Py_DECREF(pModule);
      return nullptr;
   }
   return pModule;
}
