// IPnameResolver: host-name lookups that do not block the asking thread. A request is queued
// for a pool of three "DNS Lookup Thread" threads shared by every resolver of the process; the
// answer comes back as a signal on the thread that runs the resolver's MTqueue. A requester
// destroyed before its answer gets none; a resolver destroyed with requests in flight gets none.
#pragma once

#include "IPaddress.h"

#include "../COL/COLstring.h"
#include "../SIG/SIGslot.h"

class IPnameResolver;
class IPnameResolverPrivate;
class MTqueue;

typedef SIGsignaller4<IPnameResolver*, COLtrackable*, COLstring const&, IPaddress const&, TVoid>
   IPresolvedSignal;
typedef SIGsignaller4<IPnameResolver*, COLtrackable*, COLstring const&, COLstring const&, TVoid>
   IPresolveFailedSignal;

class IPnameResolver
{
public:
   explicit IPnameResolver(MTqueue* pQueue);
   ~IPnameResolver();
   IPnameResolver(const IPnameResolver&) = delete;
   IPnameResolver& operator=(const IPnameResolver&) = delete;

   // Queues a lookup of Host for Requester and returns at once.
   void resolve(const COLstring& Host, COLtrackable* pRequester);
   // (resolver, requester, host, address)
   IPresolvedSignal& resolvedSignal();
   // (resolver, requester, host, "Error while resolving host `<host>'.")
   IPresolveFailedSignal& failedSignal();

private:
   IPnameResolverPrivate* pMember;
};
