// TCPsocket: an IPsocket over a TCP stream descriptor of family AF_INET or AF_INET6, and the
// process-wide registry of TCPsocketInfo records (one per open descriptor) in which acceptors
// and connectors note each descriptor's life-cycle step, addresses, ports, times and byte
// counts for diagnostics.
//
// Descriptors are usable below 2044; the refusal text names FD_SETSIZE=2048, the size of the
// dispatcher's interest sets.
#pragma once

#include "../IP/IPsocket.h"

#include <cstdint>

struct TCPsocketInfo
{
   explicit TCPsocketInfo(int Handle) : Handle(Handle) {}

   int Handle;
   // The last step: "bind ", "listening ", "bind_error ", "accepted ", "connecting ",
   // "connected ", "connect_error ", "shutdown_send "; "listen_error " is appended.
   COLstring Status;
   COLstring HostName;
   IPaddress RemoteAddress;
   unsigned RemotePort = 0;
   unsigned LocalPort = 0;
   int64_t StatusTime = 0;
   int64_t LastWriteTime = 0;
   int64_t LastReadTime = 0;
   uint64_t BytesWritten = 0;
   uint64_t BytesRead = 0;
};

class TCPsocket : public IPsocket
{
public:
   TCPsocket(IPdispatcher* pDispatcher, int Handle);

   int ipFamily() const { return m_IpFamily; }
   // AF_INET or AF_INET6 (precondition).
   void setIpFamily(int IpFamily);

   // A non-blocking stream socket of the family (AF_INET when the machine has no IPv6), with
   // its registry record; a descriptor of 2044 or more is closed and refused.
   void createHandle() override;
   // Closes the descriptor (handle -1 afterwards) and removes its record.
   void closeHandle() override;

private:
   int m_IpFamily;
};

bool TCPisValidHandle(int Handle);
// The record of the handle, or null (negative handle, no record).
TCPsocketInfo* TCPgetSocketInfo(int Handle);
// The existing record or a new one; null for a negative handle.
TCPsocketInfo* TCPcreateSocketInfo(int Handle);
void TCPremoveSocketInfo(int Handle);
unsigned TCPcountOfSocketInfo();
