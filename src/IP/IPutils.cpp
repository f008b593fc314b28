/*
 * Converts between host names, address text and IPaddress values through the system resolver.
 * IPresolve tries the text as a literal address first and asks the resolver only when that fails;
 * IPresolveAll prefers IPv4 and falls back to IPv6. The reverse functions build a socket address
 * and pass it to getnameinfo. Name lookups can block for long, which is why the lookup threads run
 * IPresolve; most failures surface as COLerror.
 */
#include "IPutils.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLstrerror.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Probed once at load: can this machine open an IPv6 stream socket?
static bool probeIpV6()
{
   const int Handle = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
   if (Handle < 0)
      return false;
   close(Handle);
   return true;
}
// Reads as false until this file's static initialisation has run, so other static initialisers
// should not depend on it.
static const bool IPipV6Supported = probeIpV6();

bool IPhasIpV6Support() { return IPipV6Supported; }

bool IPstringToAddress(const COLstring& Text, IPaddress& Address)
{
   in_addr V4;
   if (inet_pton(AF_INET, Text.c_str(), &V4) == 1)
   {
      // s_addr is already in network order and is handed over unswapped; v4SocketAddress puts it
      // back the same way.
      Address = IPaddress(static_cast<uint32_t>(V4.s_addr));
      return true;
   }
   in6_addr V6;
   if (IPhasIpV6Support() && inet_pton(AF_INET6, Text.c_str(), &V6) == 1)
   {
      Address = IPaddress(&V6, 16);
      return true;
   }
   return false;
}

static int lookupFamily(const COLstring& Host, int Family, COLvector<IPaddress>& Addresses)
{
   addrinfo Hints;
   memset(&Hints, 0, sizeof Hints);
   Hints.ai_family = Family;
   // Without a socket type, getaddrinfo would list the same address once per type.
   Hints.ai_socktype = SOCK_STREAM;
   addrinfo* pList = nullptr;
   const int Result = getaddrinfo(Host.c_str(), nullptr, &Hints, &pList);
   if (Result != 0)
      return Result;
   // Success with an empty list is reported as a failure, so a return of 0 means at least one
   // address was appended.
   if (!pList)
      return EAI_NONAME;
   for (addrinfo* p = pList; p; p = p->ai_next)
   {
      if (p->ai_family == AF_INET6)
         Addresses.push_back(IPaddress(&reinterpret_cast<sockaddr_in6*>(p->ai_addr)->sin6_addr, 16));
      else if (p->ai_family == AF_INET)
         Addresses.push_back(
            IPaddress(static_cast<uint32_t>(reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr.s_addr)));
      else
      {
         // The list is released before the failing check, which may not return here.
         freeaddrinfo(pList);
         COL_PRE_AT("IPutils", false);
      }
   }
   freeaddrinfo(pList);
   return 0;
}

void IPresolveAll(const COLstring& Host, COLvector<IPaddress>& Addresses)
{
   // IPv6 is asked only if the IPv4 lookup fails, so a host with both kinds yields just its IPv4
   // addresses. When both fail, the error text describes the IPv6 attempt.
   int Result = lookupFamily(Host, AF_INET, Addresses);
   if (Result == 0)
      return;
   if (IPhasIpV6Support())
   {
      Result = lookupFamily(Host, AF_INET6, Addresses);
      if (Result == 0)
         return;
   }
   COLstring Text("Error while resolving host ");
   Text += Host;
   Text += ": ";
   Text += gai_strerror(Result);
   throw COLerror(Text, __LINE__, "IPutils", 0x80000100);
}

void IPresolve(IPaddress& Address, const COLstring& Host)
{
   // Cleared first, so a lookup that throws leaves an invalid address and not the caller's old
   // one.
   Address = IPaddress();
   if (IPstringToAddress(Host, Address))
      return;
   COLvector<IPaddress> AllIps;
   IPresolveAll(Host, AllIps);
   COL_PRE_AT("IPutils", AllIps.size() > 0);
   Address = AllIps[0];
}

static sockaddr_in v4SocketAddress(const IPaddress& Address)
{
   sockaddr_in a;
   // Zeroing also sets the port to 0, which is fine because only the host part is converted.
   memset(&a, 0, sizeof a);
   a.sin_family = AF_INET;
   uint32_t V4 = 0;
   Address.toIPv4(V4);
   a.sin_addr.s_addr = V4;
   return a;
}

static sockaddr_in6 v6SocketAddress(const IPaddress& Address)
{
   sockaddr_in6 a;
   memset(&a, 0, sizeof a);
   a.sin6_family = AF_INET6;
   memcpy(&a.sin6_addr, Address.bytes(), 16);
   return a;
}

COLstring IPaddressToString(const IPaddress& Address)
{
   if (!Address.isValid())
      return "0";
   char Text[1025];
   int Result;
   if (Address.family() == AF_INET)
   {
      const sockaddr_in a = v4SocketAddress(Address);
      // NI_NUMERICHOST formats the address without asking a name server.
      Result = getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof a, Text, sizeof Text,
                           nullptr, 0, NI_NUMERICHOST);
   }
   else
   {
      if (!IPhasIpV6Support())
         throw COLerror("This platform does not support IPv6 addresses.", __LINE__, "IPutils",
                        0x80000500);
      const sockaddr_in6 a = v6SocketAddress(Address);
      Result = getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof a, Text, sizeof Text,
                           nullptr, 0, NI_NUMERICHOST);
   }
   if (Result != 0)
      throw COLerror(COLstring("Error while resolving IP address to string: ") + gai_strerror(Result),
                     __LINE__, "IPutils", 0x80000100);
   return Text;
}

COLstring IPaddressToHostName(const IPaddress& Address)
{
   char Name[1025];
   if (Address.family() == AF_INET)
   {
      const sockaddr_in a = v4SocketAddress(Address);
      // NI_NAMEREQD makes the call fail when no name exists; otherwise it would return the numeric
      // text as if it were a name.
      if (getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof a, Name, sizeof Name, nullptr,
                      0, NI_NAMEREQD) == 0)
         return Name;
   }
   if (!IPhasIpV6Support())
      throw COLerror("This platform does not support IPv6 addresses.", __LINE__, "IPutils",
                     0x80000500);
   const sockaddr_in6 a = v6SocketAddress(Address);
   const int Result = getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof a, Name,
                                  sizeof Name, nullptr, 0, NI_NAMEREQD);
   if (Result != 0)
   {
      COLstring Text("Could not resolve IP address ");
      Text += IPaddressToString(Address);
      Text += ": ";
      Text += gai_strerror(Result);
      throw COLerror(Text, __LINE__, "IPutils", 0x80000100);
   }
   return Name;
}

COLstring IPlocalHostName()
{
   char Name[256];
   memset(Name, 0, sizeof Name);
   // The last byte stays out of reach and zero, so even a truncated name is terminated.
   if (gethostname(Name, sizeof Name - 1) != 0)
   {
      // Saved at once, because building the text could change errno.
      const int Error = errno;
      COLstring Text("gethostname failed ");
      Text += COLstrerror(Error);
      Text += ".";
      throw COLerror(Text, __LINE__, "IPutils", static_cast<uint32_t>(Error));
   }
   return Name;
}

// Gives the first address the machine's own name resolves to, which may be a loopback address if
// the hosts file says so. Errors from either step pass through to the caller.
COLstring IPlocalAddressString()
{
   IPaddress Address;
   IPresolve(Address, IPlocalHostName());
   return IPaddressToString(Address);
}

bool IPisAddressInUse(int ErrorNumber) { return ErrorNumber == EADDRINUSE; }
