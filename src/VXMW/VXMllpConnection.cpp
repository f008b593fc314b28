// VXMllpConnection: a counted connection handle of the retired LLP network family.
#include "VXMWcall.h"

// Holds one reference to a library connection for as long as the object lives. Construction and
// copying add a reference, assignment swaps the old one for a new one, and the destructor gives it
// back. A null handle is allowed and not counted, but the methods that query, send or close refuse
// it through VXMW_CHECK.
#define VXMW_FILE "VXMllpConnection"

VXMllpConnection::VXMllpConnection() : Handle(nullptr)
{
   void* Created = nullptr;
   VXMW_CALL(_VXMconnectionCreate(&Created));
   if (Created != nullptr)
      VXMW_CALL(_VXMconnectionAddRef(Created));
   Handle = Created;
}

VXMllpConnection::VXMllpConnection(void* iHandle) : Handle(nullptr)
{
   if (iHandle != nullptr)
      VXMW_CALL(_VXMconnectionAddRef(iHandle));
   Handle = iHandle;
}

VXMllpConnection::VXMllpConnection(const VXMllpConnection& Other) : Handle(nullptr)
{
   if (Other.Handle != nullptr)
      VXMW_CALL(_VXMconnectionAddRef(Other.Handle));
   Handle = Other.Handle;
}

VXMllpConnection& VXMllpConnection::operator=(const VXMllpConnection& Other)
{
   // Covers self-assignment, two objects on the same handle and two on null: the count is already
   // right.
   if (Handle == Other.Handle)
      return *this;
   // The new reference is taken before the old one is dropped, so if this call fails, the object
   // still holds its old handle.
   if (Other.Handle != nullptr)
      VXMW_CALL(_VXMconnectionAddRef(Other.Handle));
   void* Old = Handle;
   // Replaced before the release, so that a failing release leaves the new, counted handle in
   // place.
   Handle = Other.Handle;
   if (Old != nullptr)
      VXMW_CALL(_VXMconnectionRelease(Old));
   return *this;
}

VXMllpConnection::~VXMllpConnection()
{
   if (Handle != nullptr)
      VXMWdropError(_VXMconnectionRelease(Handle));
}

const char* VXMllpConnection::GetRemoteHostName()
{
   VXMW_CHECK(Handle != NULL);
   const char* pName = nullptr;
   VXMW_CALL(_VXMconnectionGetRemoteHostName(Handle, &pName));
   return pName;
}

const char* VXMllpConnection::GetRemoteIpAddressAsString()
{
   VXMW_CHECK(Handle != NULL);
   const char* pAddress = nullptr;
   VXMW_CALL(_VXMconnectionGetRemoteIpAddressAsString(Handle, &pAddress));
   return pAddress;
}

uint32_t VXMllpConnection::GetId()
{
   VXMW_CHECK(Handle != NULL);
   uint32_t Id = 0;
   VXMW_CALL(_VXMconnectionGetId(Handle, &Id));
   return Id;
}

uint32_t VXMllpConnection::GetRemoteIpAddress()
{
   VXMW_CHECK(Handle != NULL);
   uint32_t Address = 0;
   VXMW_CALL(_VXMconnectionGetRemoteIpAddress(Handle, &Address));
   return Address;
}

void VXMllpConnection::SendMessage(const char* pMessage)
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMconnectionSendMessage(Handle, pMessage));
}

void VXMllpConnection::Close()
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMconnectionClose(Handle));
}

void VXMllpConnection::HardClose()
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMconnectionHardClose(Handle));
}
