// VXMmessage: a result table shaped after one message definition, ready to generate from.
#include "VXMWcall.h"

// Ties a table to one message index and generates message text from it. A null table handle makes
// the constructor build an empty message table with one row; pRecord then keeps the engine handle
// and index for GenerateMessage.
#define VXMW_FILE "VXMmessageClass"

struct VXMmessagePrivate
{
   void* EngineHandle;
   uint64_t MessageIndex;
};

VXMmessage::VXMmessage(void* EngineHandle, void* TableHandle, uint64_t MessageIndex)
   : VXMtable(TableHandle), pRecord(nullptr)
{
   if (TableHandle == nullptr)
   {
      // The parameter TableHandle hides the method of that name, hence this->.
      VXMW_CALL(_VXMengineCreateEmptyMessageTable(EngineHandle, MessageIndex, this->TableHandle()));
      VXMtable::AddRow();
   }
   // Allocated last: if a step above threw, the destructor would not run to delete it.
   pRecord = new VXMmessagePrivate{EngineHandle, MessageIndex};
}

VXMmessage::VXMmessage(VXMengine& Engine, uint64_t MessageIndex)
   : VXMmessage(Engine.EngineHandle(), nullptr, MessageIndex)
{
}

VXMmessage::~VXMmessage()
{
   delete pRecord;
}

void* VXMmessage::EngineHandle() const
{
   return pRecord->EngineHandle;
}

uint64_t VXMmessage::MessageIndex() const
{
   return pRecord->MessageIndex;
}

void VXMmessage::AddRow()
{
   VXMtable::AddRow();
}

const char* VXMmessage::GenerateMessage()
{
   const char* pMessage = nullptr;
   VXMW_CALL(_VXMengineGenerateMessage(pRecord->EngineHandle, &pMessage, pRecord->MessageIndex,
                                       TableHandle()));
   return pMessage;
}
