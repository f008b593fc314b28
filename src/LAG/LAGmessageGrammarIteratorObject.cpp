/*
 * Gives scripts a cursor over a tree of message grammars. The start node is kept beside the
 * current one: the move methods change only the current pointer, and reset copies the start back
 * into it. Methods go through liveIterator, which refuses an expired object, before they use a
 * node. The rule and the listener are not used by the cursor itself; message_grammar passes them
 * on to the object it makes for the current node.
 */
#include "LAGmessageGrammarIteratorObject.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANpythonError.h"
#include "../LAN/LANstringConversion.h"
#include "../VXM/VXMmessageGrammar.h"
#include "LAGmessageGrammarObject.h"
#include "LAGviewObject.h"

namespace
{
using Self = LAGmessageGrammarIteratorObject;
PyObject* const NoResult = nullptr;

// Returns the object and not the node, because the moving methods have to write the current
// pointer back into it.
Self* liveIterator(PyObject* pObject)
{
   Self* self = reinterpret_cast<Self*>(pObject);
   LAGviewCheck(self->Link, "MessageGrammarIterator");
   return self;
}

// The node the iterator stands on.
VXMmessageGrammar& currentOf(Self* self)
{
   COL_PRE(self->pCurrentMessageGrammar != NULL);
   return *self->pCurrentMessageGrammar;
}

PyObject* iteratorRepr(PyObject* pObject)
{
   return LAGguard("print", NoResult, [&] {
      return LAGprintedToPython(currentOf(liveIterator(pObject)));
   });
}

// Accepts a name or an index and looks only among the direct sub grammars. The current pointer is
// written as the last step before returning 1, so a failed move leaves the iterator where it was.
PyObject* moveToSubgrammar(PyObject* pObject, PyObject* pArgs)
{
   COLstring Name;
   // The name form is tried first, so whatever LANpythonToString accepts is taken as a name; the
   // index form is reached only when it refuses the argument.
   bool IsText = PyArg_ParseTuple(pArgs, "O&:move_to_subgrammar", LANpythonToString, &Name);
   long long Index = 0;
   if (!IsText)
   {
      // The failed first attempt left an exception set. It must go before the second parse, or a
      // successful call would return with an error pending.
      PyErr_Clear();
      if (!PyArg_ParseTuple(pArgs, "L:move_to_subgrammar", &Index))
      {
         // Replaces the integer parser's error by one that names both accepted kinds of argument.
         PyErr_Clear();
         PyErr_SetString(PyExc_TypeError, "move_to_subgrammar() expects a string or an integer.");
         return nullptr;
      }
   }
   return LAGguard("move_to_subgrammar", NoResult, [&] {
      Self* self = liveIterator(pObject);
      VXMmessageGrammar* pGrammar = &currentOf(self);
      // Refused before the argument is looked at, so on such a grammar every name or index gives
      // this error.
      if (pGrammar->isNode())
      {
         COLstring Text;
         {
            // The inner block ends the stream before Text is used, so the message is complete when
            // it is thrown.
            COLostream Stream(Text);
            Stream << "Current grammar (" << *pGrammar << ") is a node.";
         }
         throw COLerror(Text, 0x80000100);
      }
      if (IsText)
      {
         // The first match wins: if two sub grammars share a name, the later one can be reached
         // only by its index.
         for (unsigned i = 0; i < pGrammar->countOfSubGrammar(); ++i)
            if (pGrammar->subGrammar(i)->grammarName() == Name)
            {
               self->pCurrentMessageGrammar = pGrammar->subGrammar(i);
               return PyLong_FromLong(1);
            }
         throw COLerror("Sub Grammar name (" + Name + ") is not in the current message grammar " +
                            pGrammar->grammarName(),
                        0x80000100);
      }
      // Compared before the cast to unsigned, where 4294967296 would wrap to 0 and pass. With no
      // sub grammars, no index passes.
      if (Index < 0 || Index >= pGrammar->countOfSubGrammar())
      {
         COLstring Text;
         {
            COLostream Stream(Text);
            Stream << "Argument (" << static_cast<int32_t>(Index)
                   << ") to move_to_subgrammar is out of range";
         }
         throw COLerror(Text, 0x80000100);
      }
      self->pCurrentMessageGrammar = pGrammar->subGrammar(static_cast<unsigned>(Index));
      return PyLong_FromLong(1);
   });
}

PyObject* messageGrammar(PyObject* pObject, PyObject*)
{
   return LAGguard("message_grammar", NoResult, [&] {
      Self* self = liveIterator(pObject);
      VXMmessageGrammar* pGrammar = &currentOf(self);
      LAGmessageGrammarObject* pResult = LAGnewMessageGrammarObject();
      LANcheckPythonResult(reinterpret_cast<PyObject*>(pResult));
      // The object keeps the node the iterator stands on now; a later move does not change what it
      // points to.
      pResult->pMessageGrammar = pGrammar;
      pResult->pRule = self->pValidationRule;
      // Without a listener the object refuses set_situationally_required, so it has to be handed
      // on.
      pResult->pListener = self->pListener;
      return reinterpret_cast<PyObject*>(pResult);
   });
}

// Goes back to the node the iterator was made with, which need not be the top of the tree.
PyObject* reset(PyObject* pObject, PyObject*)
{
   return LAGguard("reset", NoResult, [&] {
      Self* self = liveIterator(pObject);
      COL_PRE(self->pMessageGrammar != NULL);
      self->pCurrentMessageGrammar = self->pMessageGrammar;
      return PyLong_FromLong(1);
   });
}

PyObject* moveToParentgrammar(PyObject* pObject, PyObject*)
{
   return LAGguard("move_to_parentgrammar", NoResult, [&] {
      Self* self = liveIterator(pObject);
      VXMmessageGrammar* pParent = currentOf(self).parent();
      // Having no parent is not an error: the iterator stays put and 0 is returned, so a script
      // can climb in a loop until it sees 0.
      if (!pParent)
         return PyLong_FromLong(0);
      // The start node is no barrier, so an iterator may climb above the place where it began.
      self->pCurrentMessageGrammar = pParent;
      return PyLong_FromLong(1);
   });
}

PyObject* countOfSubgrammar(PyObject* pObject, PyObject*)
{
   return LAGguard("count_of_subgrammar", NoResult, [&] {
      return PyLong_FromUnsignedLong(currentOf(liveIterator(pObject)).countOfSubGrammar());
   });
}

PyObject* isNode(PyObject* pObject, PyObject*)
{
   return LAGguard("is_node", NoResult, [&] {
      return PyLong_FromLong(currentOf(liveIterator(pObject)).isNode() ? 1 : 0);
   });
}

PyMethodDef IteratorMethods[] = {
    {"move_to_subgrammar", moveToSubgrammar, METH_VARARGS,
     "moves to the first sub grammar by index if the variable is an integer, or by name if the "
     "first variable is a string."},
    {"message_grammar", messageGrammar, METH_NOARGS,
     "returns the current grammar as the message grammar object"},
    {"reset", reset, METH_NOARGS,
     "resets iterator to the original message grammar this iterator started at"},
    {"move_to_parentgrammar", moveToParentgrammar, METH_NOARGS,
     "moves to the parent grammar. returns false if no parent"},
    {"count_of_subgrammar", countOfSubgrammar, METH_NOARGS, "returns the number of subgrammars"},
    {"is_node", isNode, METH_NOARGS, "returns (1) if the grammar is a node, (0) if not."},
    {nullptr, nullptr, 0, nullptr}};
} // namespace

PyTypeObject LAGmessageGrammarIteratorObjectType = [] {
   PyTypeObject Type = LAGmakeViewType<Self>("MessageGrammarIterator", IteratorMethods);
   Type.tp_repr = iteratorRepr;
   return Type;
}();

// The pointers start as null, so an object used before it is filled in fails the precondition in
// currentOf or reset and does not follow a stray pointer.
LAGmessageGrammarIteratorObject* LAGnewMessageGrammarIteratorObject()
{
   return LAGnewViewObject<Self>(LAGmessageGrammarIteratorObjectType, [](Self& Object) {
      Object.pMessageGrammar = Object.pCurrentMessageGrammar = nullptr;
      Object.pValidationRule = nullptr;
      Object.pListener = nullptr;
   });
}

// Stores plain pointers and takes no ownership, so the grammar, the listener and the rule must
// outlive the script's use of the iterator.
PyObject* LAGmakeMessageGrammarIterator(VXMmessageGrammar& Start,
                                        LAGvaranexMessageGrammarObjectListener* pListener,
                                        const VXMsegmentValidationRule* pRule)
{
   Self* pObject = LAGnewMessageGrammarIteratorObject();
   LANcheckPythonResult(reinterpret_cast<PyObject*>(pObject));
   pObject->pMessageGrammar = pObject->pCurrentMessageGrammar = &Start;
   pObject->pListener = pListener;
   pObject->pValidationRule = pRule;
   return reinterpret_cast<PyObject*>(pObject);
}
