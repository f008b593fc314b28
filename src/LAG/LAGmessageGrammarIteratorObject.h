// LAGmessageGrammarIteratorObject: the script type "MessageGrammarIterator" that a situational
// validation rule gets as `message_grammar_iterator`: it walks the message grammar from the
// rule's node and hands out "MessageGrammar" objects. A view that expires with its call.
#pragma once

#include <Python.h>

#include "LAGutils.h"

class LAGvaranexMessageGrammarObjectListener;
class VXMmessageGrammar;
class VXMsegmentValidationRule;

struct LAGmessageGrammarIteratorObject
{
   PyObject_HEAD
   LAGviewLink Link;
   VXMmessageGrammar* pMessageGrammar;
   VXMmessageGrammar* pCurrentMessageGrammar;
   const VXMsegmentValidationRule* pValidationRule;
   LAGvaranexMessageGrammarObjectListener* pListener;
};

extern PyTypeObject LAGmessageGrammarIteratorObjectType;

LAGmessageGrammarIteratorObject* LAGnewMessageGrammarIteratorObject();
// A new iterator starting at Start (a new reference); a failed allocation throws.
PyObject* LAGmakeMessageGrammarIterator(VXMmessageGrammar& Start,
                                        LAGvaranexMessageGrammarObjectListener* pListener,
                                        const VXMsegmentValidationRule* pRule);
