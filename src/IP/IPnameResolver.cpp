// The lookup threads share one lock with the request queue and the per-resolver result lists.
// A finished lookup is moved to its resolver's list only while that resolver lives (its entry
// exists); delivery then runs on the resolver's own thread through its queue.
#include "IPnameResolver.h"

#include "IPutils.h"

#include "../COL/COLdateTime.h"
#include "../COL/COLerror.h"
#include "../COL/COLmutex.h"
#include "../COL/COLrunnable.h"
#include "../COL/COLtrackable.h"
#include "../MT/MTdispatcher.h"
#include "../MT/MTevent.h"
#include "../MT/MTthreadImpl.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

// One lookup, owned by exactly one holder at a time: the pool's Queue, then a lookup thread, then
// the resolver's list in Results, then deliver. The lookup thread never follows pRequester, and
// uses pResolver only as a key until the entry is found.
struct IPnameResolverRequest
{
   COLstring Host;
   COLtrackable* pRequester = nullptr;
   IPnameResolverPrivate* pResolver = nullptr;
   uint64_t Serial = 0;
   IPaddress Address;
};

typedef std::unique_ptr<IPnameResolverRequest> IPrequestPtr;

class IPnameResolverThread : public MTthreadImpl
{
public:
   void run() override;
   MTevent WakeEvent;
   // Guarded by the pool's Lock; it stays true while a lookup runs outside the lock.
   bool Busy = false;
};

// The process-wide pool. Built on first use; its destructor (at exit) stops and joins the
// threads, so none outlives the state it uses.
struct IPnameResolverPool
{
   COLmutex Lock;
   std::vector<std::unique_ptr<IPnameResolverThread>> Threads;
   std::deque<IPrequestPtr> Queue;
   std::unordered_map<IPnameResolverPrivate*, std::deque<IPrequestPtr>> Results;

   ~IPnameResolverPool()
   {
      // Every thread is told to stop before the first wait, so they wind down side by side. The
      // signal is needed because an idle thread sits in WakeEvent.wait and would not see the stop
      // request; a thread inside a lookup finishes it before it can be joined.
      for (auto& pThread : Threads)
      {
         pThread->requestStop();
         pThread->WakeEvent.signal();
      }
      for (auto& pThread : Threads)
         pThread->wait();
      Threads.clear();
   }
};

static IPnameResolverPool& pool()
{
   // A starting thread enters the thread registry, which reads the cached current time. Making
   // that cache before the pool makes it outlive the pool, whose destructor joins the threads.
   static const bool ClockReady = (COLdateTime::currentTime(), true);
   static IPnameResolverPool Pool;
   (void)ClockReady;
   return Pool;
}

// Gives each resolver a serial that differs from that of an earlier one at the same address. With
// the field at 0x1000 and a sum of 0, the first gets 0x1000 and a successor in the same memory
// gets 0x2000.
static std::atomic<uint64_t> IPnameResolverSerialSum{0};

class IPnameResolverPrivate : public MTdispatcher, public COLtracker
{
public:
   IPnameResolverPrivate(IPnameResolver* pOwner, MTqueue* pQueue) : pOwner(pOwner)
   {
      const uint64_t Step = reinterpret_cast<uintptr_t>(&Serial);
      Serial = IPnameResolverSerialSum.fetch_add(Step, std::memory_order_relaxed) + Step;
      attach(pQueue);
      std::lock_guard<COLmutex> Guard(pool().Lock);
      // Creates the empty result list, whose presence tells the lookup threads that this resolver
      // is alive.
      pool().Results[this];
   }

   ~IPnameResolverPrivate() override
   {
      // Otherwise a requester destroyed later would notify a freed tracker.
      for (auto& Entry : PendingCount)
         Entry.first->removeTracker(this);
      {
         // Lookup threads post only under this lock and only after finding the entry, so once it
         // is erased no new post can follow, and detachFromQueue comes after that.
         std::lock_guard<COLmutex> Guard(pool().Lock);
         pool().Results.erase(this);
      }
      detachFromQueue();
   }

   // Without its count, any answer still under way for the requester is dropped by deliver, which
   // therefore never touches the dead pointer.
   void trackableDestroyed(COLtrackable* pTrackable) override { PendingCount.erase(pTrackable); }

   void deliver();

   uint64_t Serial = 0;
   IPnameResolver* pOwner;
   // Lookups in flight for each requester; the resolver is its tracker while an entry exists. No
   // lock guards this map, so resolve, deliver and the destruction of requesters belong on the
   // resolver's thread.
   std::map<COLtrackable*, int> PendingCount;
   IPresolvedSignal ResolvedSignal;
   IPresolveFailedSignal FailedSignal;
};

void IPnameResolverThread::run()
{
   IPnameResolverPool& Pool = pool();
   while (!stopRequested())
   {
      IPrequestPtr Request;
      {
         std::lock_guard<COLmutex> Guard(Pool.Lock);
         if (!Pool.Queue.empty())
         {
            Request = std::move(Pool.Queue.front());
            Pool.Queue.pop_front();
         }
         // Set in the same locked section that inspects the queue, so resolve cannot mistake a
         // thread that has just taken a request for an idle one.
         Busy = Request != nullptr;
      }
      if (!Request)
      {
         WakeEvent.wait();
         continue;
      }
      Request->Address = IPaddress();
      try
      {
         IPresolve(Request->Address, Request->Host);
      }
      catch (const COLerror&)
      {
         // A failure travels as a default, invalid address, which deliver turns into the failed
         // signal.
         Request->Address = IPaddress();
      }
      try
      {
         std::lock_guard<COLmutex> Guard(Pool.Lock);
         auto Entry = Pool.Results.find(Request->pResolver);
         if (Entry != Pool.Results.end())
         {
            // Copied first, because moving Request into the list leaves it null.
            IPnameResolverPrivate* pResolver = Request->pResolver;
            Entry->second.push_back(std::move(Request));
            // Posting under the lock keeps the resolver alive meanwhile, since its destructor
            // needs the same lock to erase the entry. Each result gets its own post, so deliver
            // takes just one.
            pResolver->post(
               new COLrunnableMethod0<IPnameResolverPrivate>(pResolver, &IPnameResolverPrivate::deliver));
         }
      }
      catch (const COLerror&)
      {
      }
   }
}

void IPnameResolverPrivate::deliver()
{
   IPrequestPtr Request;
   {
      std::lock_guard<COLmutex> Guard(pool().Lock);
      auto Entry = pool().Results.find(this);
      if (Entry == pool().Results.end() || Entry->second.empty())
         return;
      Request = std::move(Entry->second.front());
      Entry->second.pop_front();
   }
   // A resolver destroyed with a lookup in flight may be followed by a new one at the same
   // address, whose list then receives the old result; the differing serial exposes it.
   if (Request->Serial != Serial)
      return;
   auto Pending = PendingCount.find(Request->pRequester);
   if (Pending == PendingCount.end())
      return;
   // The count is settled before the signal, so a slot may call resolve again. With two lookups
   // pending, the first answer leaves 1 and keeps the tracker; the second reaches 0 and removes
   // it.
   if (--Pending->second == 0)
   {
      Request->pRequester->removeTracker(this);
      PendingCount.erase(Pending);
   }
   if (Request->Address.isValid())
      ResolvedSignal.emit(pOwner, Request->pRequester, Request->Host, Request->Address);
   else
   {
      const COLstring Message = "Error while resolving host `" + Request->Host + "'.";
      FailedSignal.emit(pOwner, Request->pRequester, Request->Host, Message);
   }
}

IPnameResolver::IPnameResolver(MTqueue* pQueue) : pMember(new IPnameResolverPrivate(this, pQueue)) {}

IPnameResolver::~IPnameResolver() { delete pMember; }

void IPnameResolver::resolve(const COLstring& Host, COLtrackable* pRequester)
{
   COL_PRE(pRequester != NULL);
   int& Count = pMember->PendingCount[pRequester];
   if (Count == 0)
      pRequester->addTracker(pMember);
   ++Count;

   IPrequestPtr Request(new IPnameResolverRequest);
   Request->Host = Host;
   Request->pRequester = pRequester;
   Request->pResolver = pMember;
   Request->Serial = pMember->Serial;

   IPnameResolverPool& Pool = pool();
   std::lock_guard<COLmutex> Guard(Pool.Lock);
   // Threads start with the first request. A thread that fails to start is left out; if none
   // starts, the request stays queued and the next resolve tries again. New threads need the lock
   // held here, so they first see the queue with this request in it.
   if (Pool.Threads.empty())
      for (int i = 0; i < 3; ++i)
      {
         try
         {
            std::unique_ptr<IPnameResolverThread> pThread(new IPnameResolverThread);
            pThread->start("DNS Lookup Thread");
            Pool.Threads.push_back(std::move(pThread));
         }
         catch (const COLerror&)
         {
         }
      }
   Pool.Queue.push_back(std::move(Request));
   // When all threads are busy nobody is signalled: each looks at the queue again after its
   // lookup, so the request is still picked up.
   for (auto& pThread : Pool.Threads)
      if (!pThread->Busy)
      {
         pThread->WakeEvent.signal();
         break;
      }
}

IPresolvedSignal& IPnameResolver::resolvedSignal() { return pMember->ResolvedSignal; }
IPresolveFailedSignal& IPnameResolver::failedSignal() { return pMember->FailedSignal; }
