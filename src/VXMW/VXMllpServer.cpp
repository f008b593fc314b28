// VXMllpServer: the class over the retired LLP listener family. Connection callbacks wrap the
// connection handle in a temporary VXMllpConnection for the virtual call.
#include "VXMWcall.h"

// Listens for LLP connections through one handle and turns the library's events into virtual calls
// on the server object. The constructor creates the handle, registers the thunks if no earlier
// object has done so, and adds the object as the listener context. An event brings that context
// back, along with a connection handle unless it is a listener error. The thunk wraps the
// connection handle for the duration of the call, then runs the matching On method. Connections
// can also be fetched by index, and are returned in the same counted wrapper.
#define VXMW_FILE "VXMllpServer"

namespace
{
// Shared by all servers but separate from the client's flag of the same name. It is set only after
// all six setters have succeeded, so a failed registration is repeated in full by the next
// constructor.
bool CallbacksRegistered = false;

VXMllpServer* serverOf(void* Context)
{
   // The context must be exactly the VXMllpServer pointer given to _VXMlistenerAddListener, as a
   // cast from void* checks nothing.
   return static_cast<VXMllpServer*>(Context);
}

int onListenerErrorThunk(void* Context, uint32_t Code, const char* pDescription)
{
   serverOf(Context)->OnListenerError(Code, pDescription);
   return 0;
}

int onConnectThunk(void* Context, void* ConnectionHandle)
{
   // The temporary adds a reference and drops it when the thunk returns, so the handle stays
   // counted while the handler runs. A handler that wants the connection for longer must keep a
   // VXMllpConnection copy, which holds a reference of its own.
   VXMllpConnection Connection(ConnectionHandle);
   serverOf(Context)->OnConnect(Connection);
   return 0;
}

int onDisconnectThunk(void* Context, void* ConnectionHandle)
{
   VXMllpConnection Connection(ConnectionHandle);
   serverOf(Context)->OnDisconnect(Connection);
   return 0;
}

int onConnectionErrorThunk(void* Context, void* ConnectionHandle, intptr_t Value, uint32_t Code)
{
   VXMllpConnection Connection(ConnectionHandle);
   serverOf(Context)->OnConnectionError(Connection, Value, Code);
   return 0;
}

int onMessageThunk(void* Context, void* ConnectionHandle, const char* pMessage)
{
   VXMllpConnection Connection(ConnectionHandle);
   serverOf(Context)->OnMessage(Connection, pMessage);
   return 0;
}

int onIgnoredDataThunk(void* Context, void* ConnectionHandle, const char* pData)
{
   VXMllpConnection Connection(ConnectionHandle);
   serverOf(Context)->OnIgnoredData(Connection, pData);
   return 0;
}

VXMcallback asCallback(void* Function)
{
   // The thunks differ in their parameters, and this cast hides that from the compiler: a new
   // thunk must match by hand what its setter's event passes.
   return reinterpret_cast<VXMcallback>(Function);
}
} // namespace

VXMllpServer::VXMllpServer() : Handle(nullptr)
{
   VXMW_CALL(_VXMlistenerCreate(&Handle));
   if (!CallbacksRegistered)
   {
      VXMW_CALL(_VXMlistenerSetListenerErrorCallback(Handle,
                                                     asCallback((void*)&onListenerErrorThunk)));
      VXMW_CALL(_VXMlistenerSetConnectCallback(Handle, asCallback((void*)&onConnectThunk)));
      VXMW_CALL(_VXMlistenerSetDisconnectCallback(Handle, asCallback((void*)&onDisconnectThunk)));
      VXMW_CALL(_VXMlistenerSetConnectionErrorCallback(
         Handle, asCallback((void*)&onConnectionErrorThunk)));
      VXMW_CALL(_VXMlistenerSetMessageCallback(Handle, asCallback((void*)&onMessageThunk)));
      VXMW_CALL(
         _VXMlistenerSetIgnoredDataCallback(Handle, asCallback((void*)&onIgnoredDataThunk)));
      CallbacksRegistered = true;
   }
   // Added after the thunks are registered, so that this object does not become a listener before
   // there is anything to call.
   VXMW_CALL(_VXMlistenerAddListener(Handle, this));
   VXMW_CALL(_VXMlistenerAddRef(Handle));
}

VXMllpServer::~VXMllpServer()
{
   if (Handle == nullptr)
      return;
   // The listener entry goes first, while the handle is still held. Errors of both calls are
   // dropped, because a destructor must not throw.
   VXMWdropError(_VXMlistenerRemoveListener(Handle, this));
   VXMWdropError(_VXMlistenerRelease(Handle));
}

int32_t VXMllpServer::GetPort()
{
   VXMW_CHECK(Handle != NULL);
   int32_t Port = 0;
   VXMW_CALL(_VXMlistenerGetPort(Handle, &Port));
   return Port;
}

const char* VXMllpServer::GetHost()
{
   VXMW_CHECK(Handle != NULL);
   const char* pHost = nullptr;
   VXMW_CALL(_VXMlistenerGetHost(Handle, &pHost));
   return pHost;
}

void VXMllpServer::SetHost(const char* pValue)
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMlistenerSetHost(Handle, pValue));
}

const char* VXMllpServer::GetHeaderBlock()
{
   VXMW_CHECK(Handle != NULL);
   const char* pValue = nullptr;
   VXMW_CALL(_VXMlistenerGetHeaderBlock(Handle, &pValue));
   return pValue;
}

void VXMllpServer::SetHeaderBlock(const char* pValue)
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMlistenerSetHeaderBlock(Handle, pValue));
}

const char* VXMllpServer::GetTrailerBlock()
{
   VXMW_CHECK(Handle != NULL);
   const char* pValue = nullptr;
   VXMW_CALL(_VXMlistenerGetTrailerBlock(Handle, &pValue));
   return pValue;
}

void VXMllpServer::SetTrailerBlock(const char* pValue)
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMlistenerSetTrailerBlock(Handle, pValue));
}

bool VXMllpServer::GetIsListening()
{
   VXMW_CHECK(Handle != NULL);
   unsigned char Listening = 0;
   VXMW_CALL(_VXMlistenerGetIsListening(Handle, &Listening));
   // Any non-zero byte counts as listening, so 1 and 255 both give true.
   return Listening != 0;
}

VXMllpConnection VXMllpServer::GetConnection(int32_t ClientIndex)
{
   VXMW_CHECK(Handle != NULL);
   void* Connection = nullptr;
   VXMW_CALL(_VXMlistenerGetConnection(Handle, ClientIndex, &Connection));
   // The wrapper takes its own reference and gives it back when destroyed. If the library leaves
   // the handle null, the caller gets an object without a connection, whose methods then fail
   // their own handle check.
   return VXMllpConnection(Connection);
}

uint32_t VXMllpServer::CountOfConnection()
{
   VXMW_CHECK(Handle != NULL);
   uint32_t Count = 0;
   VXMW_CALL(_VXMlistenerCountOfConnection(Handle, &Count));
   return Count;
}

void VXMllpServer::StopMessageLoop()
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMlistenerStopMessageLoop(Handle));
}

void VXMllpServer::RunMessageLoop()
{
   // Needs no handle and so no check; only StopMessageLoop names this listener.
   VXMW_CALL(_VXMlistenerRunMessageLoop());
}

void VXMllpServer::StartListen(int32_t Port)
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMlistenerStartListen(Handle, Port));
}

const char* VXMllpServer::MakePrintable(const char* pInputString, const char* pNewLine,
                                        uint32_t MaximumLength)
{
   VXMW_CHECK(Handle != NULL);
   const char* pResult = nullptr;
   VXMW_CALL(_VXMlistenerMakePrintable(Handle, pInputString, pNewLine, MaximumLength, &pResult));
   // The library's pointer is passed on as it is: nothing here copies or frees the text.
   return pResult;
}

void VXMllpServer::StopListen()
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMlistenerStopListen(Handle));
}

void VXMllpServer::CloseAll()
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMlistenerCloseAll(Handle));
}
