// The script bridge's types: each belongs to the module varanex, and keeps its own name in what
// scripts see.
#include "LAGscriptFixture.h"

#include "../../src/LAG/LAGdatabaseObject.h"
#include "../../src/LAG/LAGdatabaseResultSetObject.h"
#include "../../src/LAG/LAGenvironmentObject.h"
#include "../../src/LAG/LAGerrorColObject.h"
#include "../../src/LAG/LAGfieldObject.h"
#include "../../src/LAG/LAGmessageGrammarIteratorObject.h"
#include "../../src/LAG/LAGmessageGrammarObject.h"
#include "../../src/LAG/LAGsegmentIteratorObject.h"
#include "../../src/LAG/LAGtableAccess.h"
#include "../../src/LAG/LAGtableDefinitionObject.h"
#include "../../src/LAG/LAGtableIteratorObject.h"
#include "../../src/LAG/LAGtableObject.h"
#include "../../src/LAG/LAGtypedFieldObject.h"
#include "../../src/LAG/LAGtypedSegmentObject.h"
#include "../../src/LAG/LAGtypes.h"

namespace
{
// Each bridge type and the name its reference gives it.
const struct
{
   PyTypeObject* pTemplate;
   const char* Name;
} BridgeTypes[] = {
    {&LAGenvironmentObjectType, "Varanex Environment"},
    {&LAGfieldObjectType, "Field"},
    {&LAGtableObjectType, "Table"},
    {&LAGtypedFieldObjectType, "TypedField"},
    {&LAGtypedSegmentObjectType, "TypedSegment"},
    {&LAGerrorColObjectType, "varanex_errorCOLObject"},
    {&LAGmessageGrammarObjectType, "MessageGrammar"},
    {&LAGmessageGrammarIteratorObjectType, "MessageGrammarIterator"},
    {&LAGtableDefinitionObjectType, "TableDefinition"},
    {&LAGtableIteratorObjectType, "TableIterator"},
    {&LAGdatabaseObjectType, "Database"},
    {&LAGdatabaseResultSetObjectType, "DatabaseResultSet"},
    {&LAGdatabaseResultSetRowObjectType, "DatabaseResultSetRow"},
    {&LAGsegmentIteratorObjectType, "SegmentIterator"},
    {&LAGtableAccessTableType, "Table"},
    {&LAGtableAccessRowType, "Row"},
};

// The attribute Name of pObject as text, or "<error>".
std::string attributeText(PyObject* pObject, const char* Name)
{
   LANobjectPtr Value(PyObject_GetAttrString(pObject, Name));
   const char* pText = Value.get() && PyUnicode_Check(Value.get()) ? PyUnicode_AsUTF8(Value.get())
                                                                     : nullptr;
   PyErr_Clear();
   return pText ? pText : "<error>";
}
} // namespace

// Every type is made under its module, with warnings turned into errors: a type the interpreter
// finds without a module draws a DeprecationWarning, which would fail the type's making here.
// The names the interpreter's messages give stay the reference's.
TEST_F(LAGscriptTest, EveryBridgeTypeBelongsToModuleVaranex)
{
   run("import warnings\nwarnings.simplefilter('error')\n");
   LANengineLock Lock(*Engine.pythonEngine());
   // The types are made afresh in this interpreter, under the filter.
   PyObject* pState = PyInterpreterState_GetDict(PyInterpreterState_Get());
   ASSERT_NE(nullptr, pState);
   if (PyDict_DelItemString(pState, "vxm.bridge_types") != 0)
      PyErr_Clear();
   for (const auto& Item : BridgeTypes)
   {
      PyTypeObject* pType = LAGtypeOf(*Item.pTemplate);
      ASSERT_NE(nullptr, pType) << Item.Name;
      PyObject* pObject = reinterpret_cast<PyObject*>(pType);
      EXPECT_EQ("varanex", attributeText(pObject, "__module__")) << Item.Name;
      EXPECT_EQ(Item.Name, attributeText(pObject, "__name__")) << Item.Name;
      EXPECT_EQ(Item.Name, attributeText(pObject, "__qualname__")) << Item.Name;
      EXPECT_STREQ(Item.Name, pType->tp_name);
   }
   EXPECT_FALSE(PyErr_Occurred());
}

// What a script sees of a type's name.
TEST_F(LAGscriptTest, ScriptsSeeTheBridgeTypesUnderVaranex)
{
   EXPECT_EQ("varanex Varanex Environment <class 'varanex.Varanex Environment'>",
             out("t = type(environment)\nout = ' '.join((t.__module__, t.__name__, repr(t)))\n"));
   EXPECT_EQ("AttributeError: 'Varanex Environment' object has no attribute 'nothing'",
             out(LAGcatch("environment.nothing")));
}
