#include <Python.h>

#include "LAGtypes.h"

#include "LAGdatabaseObject.h"
#include "LAGdatabaseResultSetObject.h"
#include "LAGenvironmentObject.h"
#include "LAGerrorColObject.h"
#include "LAGfieldObject.h"
#include "LAGmessageGrammarIteratorObject.h"
#include "LAGmessageGrammarObject.h"
#include "LAGsegmentIteratorObject.h"
#include "LAGtableAccess.h"
#include "LAGtableDefinitionObject.h"
#include "LAGtableIteratorObject.h"
#include "LAGtableObject.h"
#include "LAGtypedFieldObject.h"
#include "LAGtypedSegmentObject.h"

bool LAGreadyTypes()
{
   static bool Ready = false; // guarded by the interpreter lock
   if (Ready)
      return true;
   PyTypeObject* Types[] = {&LAGenvironmentObjectType, &LAGfieldObjectType,
                            &LAGtableObjectType,       &LAGtypedFieldObjectType,
                            &LAGtypedSegmentObjectType, &LAGerrorColObjectType,
                            &LAGmessageGrammarObjectType, &LAGmessageGrammarIteratorObjectType,
                            &LAGtableDefinitionObjectType, &LAGtableIteratorObjectType,
                            &LAGdatabaseObjectType, &LAGdatabaseResultSetObjectType,
                            &LAGdatabaseResultSetRowObjectType, &LAGsegmentIteratorObjectType};
   for (PyTypeObject* pType : Types)
      if (PyType_Ready(pType) < 0)
         return false;
   if (!LAGtableAccessInitTypes())
      return false;
   Ready = true;
   return true;
}
