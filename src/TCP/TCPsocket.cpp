/*
 * Creates and closes TCP descriptors and keeps a diagnostic record for each in one process-wide
 * table. createHandle stores the descriptor in the socket before adding its record; closeHandle
 * takes both away before the descriptor is released. The lock covers the table's structure, not
 * the contents of a record after its pointer has been returned.
 */
#include "TCPsocket.h"

#include "../COL/COLerror.h"
#include "../COL/COLimage.h"
#include "../COL/COLmutex.h"
#include "../IP/IPexception.h"
#include "../IP/IPutils.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <unordered_map>

static const int TCPhandleLimit = 2044;

// The registry is shared by every dispatcher thread of the process, so its table is locked; a
// record itself belongs to the socket of its descriptor.
namespace
{
struct Registry
{
   COLmutex Lock;
   // Records are held by pointer, so growth of the table does not move them; a returned pointer
   // stays valid until TCPremoveSocketInfo.
   std::unordered_map<int, std::unique_ptr<TCPsocketInfo>> Records;
};
Registry& registry()
{
   static Registry* pRegistry = COLimageKeep(new Registry); // until the library ends
   return *pRegistry;
}
} // namespace

// Accepts 0 to 2043.
bool TCPisValidHandle(int Handle) { return Handle != -1 && Handle >= 0 && Handle < TCPhandleLimit; }

TCPsocketInfo* TCPgetSocketInfo(int Handle)
{
   if (Handle < 0)
      return nullptr;
   std::lock_guard<COLmutex> Guard(registry().Lock);
   auto Entry = registry().Records.find(Handle);
   if (Entry == registry().Records.end())
      return nullptr;
   TCPsocketInfo* SocketInfo = Entry->second.get();
   COL_ASSERT_AT("TCPsocket", SocketInfo);
   return SocketInfo;
}

TCPsocketInfo* TCPcreateSocketInfo(int Handle)
{
   if (Handle < 0)
      return nullptr;
   std::lock_guard<COLmutex> Guard(registry().Lock);
   // Indexing inserts an empty slot for an unknown handle, filled under the same lock; an existing
   // record is returned with its contents kept.
   std::unique_ptr<TCPsocketInfo>& SocketInfo = registry().Records[Handle];
   if (!SocketInfo)
      SocketInfo.reset(new TCPsocketInfo(Handle));
   return SocketInfo.get();
}

void TCPremoveSocketInfo(int Handle)
{
   std::lock_guard<COLmutex> Guard(registry().Lock);
   registry().Records.erase(Handle);
}

unsigned TCPcountOfSocketInfo()
{
   std::lock_guard<COLmutex> Guard(registry().Lock);
   return static_cast<unsigned>(registry().Records.size());
}

TCPsocket::TCPsocket(IPdispatcher* pDispatcher, int Handle)
    : IPsocket(pDispatcher, Handle), m_IpFamily(AF_INET)
{
}

void TCPsocket::setIpFamily(int IpFamily)
{
   COL_PRE(IpFamily == AF_INET6 || IpFamily == AF_INET);
   m_IpFamily = IpFamily;
}

void TCPsocket::createHandle()
{
   COL_PRE(m_IpFamily == AF_INET6 || m_IpFamily == AF_INET);
   // The fallback overwrites the requested family, so ipFamily() reports AF_INET afterwards.
   if (!IPhasIpV6Support())
      m_IpFamily = AF_INET;
   const int Handle = ::socket(m_IpFamily, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
   if (Handle == -1)
      throw IPexception(this, IPopCreate, static_cast<uint32_t>(IPlastError()));
   // The descriptor is not yet stored in the socket, so nothing else would close it if this branch
   // only threw.
   if (!TCPisValidHandle(Handle))
   {
      ::close(Handle);
      throw IPexception(this, COLerror("Too many open sockets (FD_SETSIZE=2048 reached)",
                                       __LINE__, "TCPsocket", 0x80000500));
   }
   setHandle(Handle);
   applySocketOptions();
   TCPsocketInfo* SocketInfo = TCPcreateSocketInfo(Handle);
   COL_ASSERT_AT("TCPsocket", SocketInfo->Handle == Handle);
   if (m_IpFamily == AF_INET6)
   {
      const int Zero = 0;
      // Turning IPV6_V6ONLY off lets an IPv6 socket carry IPv4 traffic too, through mapped
      // addresses.
      setsockopt(Handle, IPPROTO_IPV6, IPV6_V6ONLY, &Zero, sizeof Zero);
   }
}

void TCPsocket::closeHandle()
{
   const int Handle = handle();
   // The order matters: the system may give the number to another thread as soon as it is closed,
   // and removing the record after that could erase the new socket's record. Resetting the handle
   // first leaves the object closed even if the final check throws.
   setHandle(-1);
   m_IpFamily = AF_INET;
   TCPremoveSocketInfo(Handle);
   COL_ASSERT_AT("TCPsocket", NULL == TCPgetSocketInfo(Handle));
   IPcheckSocketResult(this, IPopClose, ::close(Handle));
}
