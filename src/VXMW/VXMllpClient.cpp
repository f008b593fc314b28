// VXMllpClient: the class over the retired LLP client family. Its callbacks turn into virtual
// calls on the object registered as the listener context.
#include "VXMWcall.h"

// Drives one LLP client connection through a handle and turns the library's callbacks into virtual
// calls. The constructor creates the handle, registers the thunks if no earlier object has done
// so, and adds the object itself as the listener context. The library hands that context back with
// an event, and the thunk casts it and calls the matching On method. Methods that act on the
// handle check it first and then forward to the library.
#define VXMW_FILE "VXMllpClient"

namespace
{
// Shared by all objects of the class. It turns true once all five setters have succeeded, so a
// failure part-way makes the next constructor register them all again.
bool CallbacksRegistered = false;

VXMllpClient* clientOf(void* Context)
{
   // Valid because the constructor registers its own this, a VXMllpClient pointer, as the context;
   // a pointer of another type would break the thunks.
   return static_cast<VXMllpClient*>(Context);
}

int onConnectThunk(void* Context)
{
   clientOf(Context)->OnConnect();
   return 0;
}

int onClosedThunk(void* Context)
{
   clientOf(Context)->OnClosed();
   return 0;
}

int onMessageThunk(void* Context, const char* pMessage)
{
   clientOf(Context)->OnMessage(pMessage);
   return 0;
}

int onIgnoredDataThunk(void* Context, const char* pData)
{
   clientOf(Context)->OnIgnoredData(pData);
   return 0;
}

int onErrorThunk(void* Context, uint32_t Code, const char* pDescription)
{
   clientOf(Context)->OnError(Code, pDescription);
   return 0;
}

VXMcallback asCallback(void* Function)
{
   // The cast hides the thunk's parameter list, so the compiler cannot notice a thunk passed to
   // the wrong setter.
   return reinterpret_cast<VXMcallback>(Function);
}
} // namespace

VXMllpClient::VXMllpClient() : Handle(nullptr)
{
   VXMW_CALL(_VXMclientCreate(&Handle));
   if (!CallbacksRegistered)
   {
      VXMW_CALL(_VXMclientSetConnectCallback(Handle, asCallback((void*)&onConnectThunk)));
      VXMW_CALL(_VXMclientSetClosedCallback(Handle, asCallback((void*)&onClosedThunk)));
      VXMW_CALL(_VXMclientSetMessageCallback(Handle, asCallback((void*)&onMessageThunk)));
      VXMW_CALL(_VXMclientSetIgnoredDataCallback(Handle, asCallback((void*)&onIgnoredDataThunk)));
      VXMW_CALL(_VXMclientSetErrorCallback(Handle, asCallback((void*)&onErrorThunk)));
      CallbacksRegistered = true;
   }
   VXMW_CALL(_VXMclientAddListener(Handle, this));
   VXMW_CALL(_VXMclientAddRef(Handle));
}

VXMllpClient::~VXMllpClient()
{
   if (Handle == nullptr)
      return;
   // Done while the handle is still held, since the call needs it; the reference goes last.
   VXMWdropError(_VXMclientRemoveListener(Handle, this));
   VXMWdropError(_VXMclientRelease(Handle));
}

const char* VXMllpClient::GetHeaderBlock()
{
   VXMW_CHECK(Handle != NULL);
   const char* pValue = nullptr;
   VXMW_CALL(_VXMclientGetHeaderBlock(Handle, &pValue));
   return pValue;
}

void VXMllpClient::SetHeaderBlock(const char* pValue)
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMclientSetHeaderBlock(Handle, pValue));
}

const char* VXMllpClient::GetTrailerBlock()
{
   VXMW_CHECK(Handle != NULL);
   const char* pValue = nullptr;
   VXMW_CALL(_VXMclientGetTrailerBlock(Handle, &pValue));
   return pValue;
}

void VXMllpClient::SetTrailerBlock(const char* pValue)
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMclientSetTrailerBlock(Handle, pValue));
}

bool VXMllpClient::GetIsConnected()
{
   VXMW_CHECK(Handle != NULL);
   unsigned char Connected = 0;
   VXMW_CALL(_VXMclientGetIsConnected(Handle, &Connected));
   return Connected != 0;
}

void VXMllpClient::StopMessageLoop()
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMclientStopMessageLoop(Handle));
}

void VXMllpClient::RunMessageLoop()
{
   // Takes no handle, so there is nothing to check and the call is not tied to this object, unlike
   // StopMessageLoop.
   VXMW_CALL(_VXMclientRunMessageLoop());
}

const char* VXMllpClient::MakePrintable(const char* pInputString, const char* pNewLine,
                                        uint32_t MaximumLength)
{
   VXMW_CHECK(Handle != NULL);
   const char* pResult = nullptr;
   VXMW_CALL(_VXMclientMakePrintable(Handle, pInputString, pNewLine, MaximumLength, &pResult));
   return pResult;
}

void VXMllpClient::Connect(const char* pHost, int32_t Port)
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMclientConnect(Handle, pHost, Port));
}

void VXMllpClient::Close()
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMclientClose(Handle));
}

void VXMllpClient::HardClose()
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMclientHardClose(Handle));
}

void VXMllpClient::SendMessage(const char* pMessage)
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMclientSendMessage(Handle, pMessage));
}
