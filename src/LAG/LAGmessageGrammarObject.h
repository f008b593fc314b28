// LAGmessageGrammarObject: the script object (type "MessageGrammar" of the script module) over
// one message grammar node, made for a situational validation rule. Its
// set_situationally_required() tells the listener, then makes the node required.
#pragma once

#include <Python.h>

class LAGvaranexMessageGrammarObjectListener;
class VXMmessageGrammar;
class VXMsegmentValidationRule;

struct LAGmessageGrammarObject
{
   PyObject_HEAD
   VXMmessageGrammar* pMessageGrammar;
   const VXMsegmentValidationRule* pRule;
   LAGvaranexMessageGrammarObjectListener* pListener;
};
