/*
 * Lets a script read the name of a message grammar and make it required while a message is
 * checked. Access to the node goes through grammarOf, which refuses an expired object or one
 * without a node. New objects start with null pointers, and their maker fills in the node, the
 * rule and the listener before handing them to a script.
 */
#include "LAGmessageGrammarObject.h"

#include "../COL/COLerror.h"
#include "../LAN/LANinterpreter.h"
#include "../VXM/VXMmessageGrammar.h"
#include "LAGexecuteScript.h"
#include "LAGviewObject.h"

namespace
{
using Self = LAGmessageGrammarObject;
PyObject* const NoResult = nullptr;

VXMmessageGrammar& grammarOf(PyObject* pObject)
{
   Self* self = reinterpret_cast<Self*>(pObject);
   LAGviewCheck(self->Link, "MessageGrammar");
   COL_PRE(self->pMessageGrammar != NULL);
   return *self->pMessageGrammar;
}

PyObject* grammarName(PyObject* pObject)
{
   return LAGguard("name", NoResult,
                   [&] { return LAGstringToPython(grammarOf(pObject).grammarName()); });
}

// `name` is an attribute: the grammar's name.
PyObject* grammarGetAttr(PyObject* pObject, PyObject* pName)
{
   // The type is checked first because the comparison may only be given a Python string.
   if (PyUnicode_Check(pName) && PyUnicode_CompareWithASCIIString(pName, "name") == 0)
      return grammarName(pObject);
   return PyObject_GenericGetAttr(pObject, pName);
}

PyObject* grammarRepr(PyObject* pObject)
{
   return LAGguard("print", NoResult, [&] { return LAGprintedToPython(grammarOf(pObject)); });
}

PyObject* setSituationallyRequired(PyObject* pObject, PyObject*)
{
   return LAGguard("set_situationally_required", NoResult, [&] {
      Self* self = reinterpret_cast<Self*>(pObject);
      // Fetched before the listener is used, so that an expired object fails here and its listener
      // pointer is never followed.
      VXMmessageGrammar& Grammar = grammarOf(pObject);
      // The change must be undone when the message check ends; without a check listening
      // nobody would undo it, and the definition would stay changed for good.
      if (!self->pListener)
         throw COLerror("A grammar can only be set situationally required while a message is "
                        "checked.",
                        0x80000100);
      // Must come before the change, as the second argument reports the old state: false for a
      // grammar that was optional, true for one already required. After setIsOptional(false) it
      // would be true in both cases.
      self->pListener->onSetSituationallyRequired(self, !Grammar.isOptional());
      Grammar.setIsOptional(false);
      return PyLong_FromLong(1);
   });
}

PyMethodDef GrammarMethods[] = {
    {"set_situationally_required", setSituationallyRequired, METH_NOARGS,
     "sets the grammar to be situationally required."},
    {nullptr, nullptr, 0, nullptr}};
} // namespace

PyTypeObject LAGmessageGrammarObjectType = [] {
   PyTypeObject Type = LAGmakeViewType<Self>("MessageGrammar", GrammarMethods);
   Type.tp_repr = grammarRepr;
   Type.tp_getattro = grammarGetAttr;
   return Type;
}();

LAGmessageGrammarObject* LAGnewMessageGrammarObject()
{
   return LAGnewViewObject<Self>(LAGmessageGrammarObjectType, [](Self& Object) {
      Object.pMessageGrammar = nullptr;
      Object.pRule = nullptr;
      Object.pListener = nullptr;
   });
}
