// VXMmessageDefinition: read access to one message definition of a loaded engine.
#include "VXMWcall.h"
#include "VXMdefinitionCheck.h"

// Reads the properties of one message definition by passing its stored handle to library calls
// that each fill an out pointer. The handle is set at construction, and the destructor frees only
// the private holder around it.
#define VXMW_FILE "VXMmessageDefClass"

struct VXMmessageDefinitionPrivate
{
   explicit VXMmessageDefinitionPrivate(void* iHandle) : Handle(iHandle)
   {
      VXMW_ASSERT(Handle != NULL, VXMW_FILE, "VXMmessageDefinitionPrivate");
   }
   void* Handle;
};

VXMmessageDefinition::VXMmessageDefinition(void* Handle)
   : pMember(new VXMmessageDefinitionPrivate(Handle))
{
}

VXMmessageDefinition::~VXMmessageDefinition()
{
   delete pMember;
}

void* VXMmessageDefinition::GetMessageDefHandle() const
{
   return pMember->Handle;
}

const char* VXMmessageDefinition::GetName()
{
   const char* pName = nullptr;
   VXMW_CALL(_VXMmessageGetName(pMember->Handle, &pName));
   // No copy is made: the caller gets the very pointer the library call wrote.
   return pName;
}

const char* VXMmessageDefinition::GetDescription()
{
   const char* pDescription = nullptr;
   VXMW_CALL(_VXMmessageGetDescription(pMember->Handle, &pDescription));
   return pDescription;
}

void* VXMmessageDefinition::GetTableGrammar()
{
   void* Grammar = nullptr;
   VXMW_CALL(_VXMmessageGetTableGrammar(pMember->Handle, &Grammar));
   return Grammar;
}
