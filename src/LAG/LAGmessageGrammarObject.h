// LAGmessageGrammarObject: the script object (type "MessageGrammar" of the script module) over
// one message grammar node, made for a situational validation rule. Its
// set_situationally_required() tells the listener, then makes the node required. Without a
// listener (no message check running) the change is refused, so the definition model is never
// changed for good by a script. The object expires with the script call that made it.
#pragma once

#include <Python.h>

#include "LAGutils.h"

class LAGvaranexMessageGrammarObjectListener;
class VXMmessageGrammar;
class VXMsegmentValidationRule;

struct LAGmessageGrammarObject
{
   PyObject_HEAD
   VXMmessageGrammar* pMessageGrammar;
   const VXMsegmentValidationRule* pRule;
   LAGvaranexMessageGrammarObjectListener* pListener;
   LAGviewLink Link;
};

extern PyTypeObject LAGmessageGrammarObjectType;

LAGmessageGrammarObject* LAGnewMessageGrammarObject();
