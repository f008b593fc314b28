/*
 * Lets a script print a table definition and ask for its name, description and column names. The
 * object holds a plain pointer to a definition it does not own, and the methods reach it through
 * definitionOf, which checks the view link first. A new object starts with a null pointer, so its
 * creator must set it before a script uses the object; LAGmakeTableDefinitionObject does so from
 * the environment.
 */
#include "LAGtableDefinitionObject.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANpythonError.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "LAGenvironment.h"
#include "LAGenvironmentObjectParts.h"
#include "LAGviewObject.h"

namespace
{
using Self = LAGtableDefinitionObject;
PyObject* const NoResult = nullptr;

const VXMtableDefinitionInternal& definitionOf(PyObject* pObject)
{
   Self* self = reinterpret_cast<Self*>(pObject);
   // The link must be checked before the pointer is read: once the view has expired, the pointer
   // may refer to a definition that is gone.
   LAGviewCheck(self->Link, "TableDefinition");
   COL_PRE(self->pTableDefinition != NULL);
   return *self->pTableDefinition;
}

PyObject* definitionRepr(PyObject* pObject)
{
   return LAGguard("print", NoResult, [&] {
      const VXMtableDefinitionInternal& Definition = definitionOf(pObject);
      COLstring Text;
      {
         // The inner scope ends the stream before Text is read, so nothing it still holds can be
         // missed.
         COLostream Stream(Text);
         Stream << "Name:        " << Definition.tableName() << "\n"
                << "Description: " << Definition.description() << "\n";
      }
      return LAGstringToPython(Text);
   });
}

PyObject* definitionName(PyObject* pObject, PyObject*)
{
   return LAGguard("name", NoResult,
                   [&] { return LAGstringToPython(definitionOf(pObject).tableName()); });
}

PyObject* definitionDescription(PyObject* pObject, PyObject*)
{
   return LAGguard("description", NoResult,
                   [&] { return LAGstringToPython(definitionOf(pObject).description()); });
}

PyObject* definitionColumnName(PyObject* pObject, PyObject* pArgs)
{
   long long Number = 0;
   if (!PyArg_ParseTuple(pArgs, "L:column_name", &Number))
      return nullptr;
   return LAGguard("column_name", NoResult, [&] {
      const VXMtableDefinitionInternal& Definition = definitionOf(pObject);
      const long long Count = static_cast<long long>(Definition.countOfColumn());
      // Scripts count columns from 1. With 3 columns, 1 to 3 pass while 0 and 4 throw; 3 then
      // becomes index 2 below, and the subtraction cannot wrap.
      if (Number < 1 || Number > Count)
      {
         COLstring Text;
         {
            COLostream Stream(Text);
            Stream << "Column number " << Number << " is out of range: the table "
                   << Definition.tableName();
            // Without this case an empty table would be reported with the senseless range "1 to
            // 0".
            if (Count == 0)
               Stream << " has no columns";
            else
               Stream << " has " << Count << " (1 to " << Count << ")";
         }
         throw COLerror(Text, 0x80000500);
      }
      return LAGstringToPython(Definition.columnName(static_cast<unsigned>(Number - 1)));
   });
}

PyMethodDef DefinitionMethods[] = {
    {"name", definitionName, METH_VARARGS, "Retrieves the name of the current table definition"},
    {"column_name", definitionColumnName, METH_VARARGS,
     "Retrieves the name of the indexed column in the table definition"},
    {"description", definitionDescription, METH_VARARGS,
     "Retrieves the description of the current table defintion."},
    {nullptr, nullptr, 0, nullptr}};
} // namespace

PyTypeObject LAGtableDefinitionObjectType = [] {
   PyTypeObject Type = LAGmakeViewType<Self>("TableDefinition", DefinitionMethods);
   Type.tp_repr = definitionRepr;
   return Type;
}();

LAGtableDefinitionObject* LAGnewTableDefinitionObject()
{
   return LAGnewViewObject<Self>(LAGtableDefinitionObjectType, [](Self& Object) {
      Object.pTableDefinition = nullptr;
   });
}

PyObject* LAGmakeTableDefinitionObject(LAGenvironment& Environment)
{
   Self* pObject = LAGnewTableDefinitionObject();
   LANcheckPythonResult(reinterpret_cast<PyObject*>(pObject));
   pObject->pTableDefinition = Environment.tableDefinition();
   if (pObject->pTableDefinition == nullptr)
   {
      // The raw pointer holds the only reference, so it must be released before the throw or the
      // object would leak.
      Py_DECREF(pObject);
      throw COLerror("The table definition is available only to an incoming column equation.",
                     0x80000100);
   }
   return reinterpret_cast<PyObject*>(pObject);
}
