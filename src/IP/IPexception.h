// IPexception: the COLerror of a failed socket operation. It names the operation and keeps the
// socket concerned (not owned), whose description is appended to the error text.
#pragma once

#include "../COL/COLerror.h"

class IPsocket;

// Operation codes, as named in the error texts.
enum IPoperation : uint32_t
{
   IPopRead = 1,
   IPopWrite = 2,
   IPopAccept = 8,
   IPopSelect = 9,
   IPopCreate = 10,
   IPopNameLookup = 11,
   IPopShutdown = 12,
   IPopBind = 13,
   IPopListen = 14,
   IPopUnnamed = 15,
   IPopConnect = 16,
   IPopSetOption = 17,
   IPopClose = 32
};

// The transport's own code for "the call would block"; never raised as an error.
const int IPwouldBlock = 6543;

class IPexception : public COLerror
{
public:
   IPexception();
   // "Failed <operation> operation. <system text>\n" (operation 15: no name); a code of
   // 0xFFFFFFFF takes the current errno.
   IPexception(IPsocket* pSocket, uint32_t Operation, uint32_t ErrorCode);
   IPexception(IPsocket* pSocket, const COLstring& Description, uint32_t ErrorCode);
   IPexception(IPsocket* pSocket, const COLerror& Error);
   IPexception(const IPexception& Other);
   ~IPexception() override;
   IPexception& operator=(const IPexception& Other);

   // "Socket error: <code>", "Description: <text>", and the location when known.
   virtual void print(COLostream& Stream) const;

   uint32_t operation() const { return Operation; }
   IPsocket* socket() const { return pSocket; }
   // Names the socket concerned without changing the description.
   void setSocket(IPsocket* pNewSocket) { pSocket = pNewSocket; }

private:
   uint32_t Operation;
   IPsocket* pSocket;
};

COLostream& operator<<(COLostream& Stream, const IPexception& Error);

// Returns when Result is not -1 or the error is would-block; else throws IPexception.
void IPcheckSocketResult(IPsocket* pSocket, uint32_t Operation, int Result);
