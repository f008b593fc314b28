// The worker waits in poll over the interest sets, posts one result-processing call per result
// to the owner's queue and waits until that call has finished, so a result is processed at most
// once and never rewritten while it is read. Interest sets are copied under Lock; Changed tells
// the worker (woken through an eventfd) that its copy is stale.
#include "IPdispatcher.h"

#include "IPexception.h"
#include "IPnameResolver.h"
#include "IPsocket.h"

#include "../COL/COLmutex.h"
#include "../COL/COLrunnable.h"
#include "../MT/MTdispatcher.h"
#include "../MT/MTevent.h"
#include "../MT/MTqueue.h"
#include "../MT/MTthreadImpl.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <vector>

// The interest sets hold 2048 descriptors; sockets refuse descriptors from 2044 on.
static const int IPmaxHandles = 2048;
typedef std::bitset<IPmaxHandles> IPhandleSet;

class IPselectWorker : public MTthreadImpl
{
public:
   // Non-blocking, so that the drain loop in run ends with a failed read once the counter is 0.
   IPselectWorker() : WakeHandle(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
   ~IPselectWorker() override
   {
      if (WakeHandle >= 0)
         close(WakeHandle);
   }

   void run() override;
   void wake()
   {
      const uint64_t One = 1;
      if (WakeHandle >= 0 && ::write(WakeHandle, &One, sizeof One) < 0)
      {
         // The counter is full only when nobody drains it: the worker then wakes anyway.
      }
   }
   // Marks the master sets changed and wakes the worker; the caller holds Lock.
   void changed()
   {
      // The flag is set before the wake, so a worker that returns from poll because of it finds
      // the flag.
      Changed.store(true);
      wake();
   }
   // Returns once no poll started before the last change is still running. A descriptor
   // that is about to be closed must be out of every poll first: a poll that still holds it
   // keeps the socket alive (a closed listener would keep its port).
   void waitForStalePoll()
   {
      // Call this after changed() and without holding Lock. The worker takes Lock while it holds
      // PollMutex, so a caller that held Lock here could deadlock with it.
      std::unique_lock<std::mutex> State(PollMutex);
      if (!InPoll)
         return;
      // The count tells the end of this poll even if the worker has entered the next one by the
      // time this thread runs. The wait gives up after one second.
      const uint64_t Passes = PollPasses;
      wake();
      PollEnded.wait_for(State, std::chrono::seconds(1), [&] { return PollPasses != Passes; });
   }

   // Guarded by Lock; the worker polls from its own copies.
   IPhandleSet ReadInterest, WriteInterest;
   // Not locked: the worker writes these before it posts processResult and then waits on Done, so
   // the two threads take turns.
   IPhandleSet ReadResult, WriteResult;
   // Starts true so that the first pass copies the sets.
   std::atomic<bool> Changed{true};
   COLmutex Lock;
   // Highest registered descriptor; -1 leaves just the wake handle to poll.
   std::atomic<int> MaxHandle{-1};
   // Signalled when a result has been processed and when the dispatcher ends. The worker also uses
   // it for pauses that the destructor can cut short.
   MTevent Done;
   int WakeHandle;
   // Whether the worker is inside poll, and how many polls have ended; guarded by PollMutex.
   std::mutex PollMutex;
   std::condition_variable PollEnded;
   bool InPoll = false;
   uint64_t PollPasses = 0;
   IPdispatcherPrivate* pDispatcher = nullptr;
};

// The state behind IPdispatcher. The worker thread uses this object only to post calls; the maps
// and sets below have no lock and must stay with the thread that runs the queue's calls.
class IPdispatcherPrivate : public SIGsignalReceiver, public MTdispatcher
{
public:
   IPdispatcherPrivate(IPdispatcher* pOwner, MTqueue* pQueue) : pOwner(pOwner), Resolver(pQueue)
   {
      Worker.pDispatcher = this;
      attach(pQueue);
   }

   void processResult();
   void runRelease(IPsocket* pSocket, unsigned long Serial);
   void setInterest(int Handle, bool Read, bool Write);
   void clearInterest(int Handle, bool Read, bool Write);
   void recomputeMaxHandle()
   {
      // The map is ordered by descriptor, so its last key is the maximum: with 5 and 9 registered,
      // removing 9 gives 5.
      Worker.MaxHandle.store(SocketsByHandle.empty() ? -1 : SocketsByHandle.rbegin()->first);
   }
   bool owns(IPsocket& Socket) const
   {
      if (Socket.handle() < 0)
         return false;
      // The system reuses descriptor numbers, so the entry must also point to this very socket.
      auto Entry = SocketsByHandle.find(Socket.handle());
      return Entry != SocketsByHandle.end() && Entry->second == &Socket;
   }
   void detach() { detachFromQueue(); }
   bool destroyedInThisPass(IPsocket* pSocket) const
   {
      for (IPsocket* p : DestroyedSockets)
         if (p == pSocket)
            return true;
      return false;
   }

   IPselectWorker Worker;
   IPdispatcher* pOwner;
   IPerrorHandler* pErrorHandler = nullptr;
   IPnameResolver Resolver;
   std::map<int, IPsocket*> SocketsByHandle;
   std::map<IPsocket*, unsigned long> PendingReleases;
   // Every live socket built with this dispatcher, registered or not; each is told when the
   // dispatcher ends.
   std::set<IPsocket*> EnrolledSockets;
   // Sockets destroyed while the current result is processed: their pointers are dead.
   std::vector<IPsocket*> DestroyedSockets;
};

void IPselectWorker::run()
{
   IPhandleSet ReadCopy, WriteCopy;
   std::vector<pollfd> Polled;
   while (!stopRequested())
   {
      {
         // Copying the sets and entering poll form one step under PollMutex. waitForStalePoll thus
         // sees either a running poll or a worker whose next copy includes the change.
         std::lock_guard<std::mutex> State(PollMutex);
         // The flag is cleared before the copy. Clearing it afterwards could lose a change made in
         // between; this way such a change costs at most a second copy.
         if (Changed.exchange(false))
         {
            std::lock_guard<COLmutex> Guard(Lock);
            ReadCopy = ReadInterest;
            WriteCopy = WriteInterest;
         }
         InPoll = true;
      }
      // Read anew in each pass, so a maximum raised just after the sets were copied takes effect
      // in the next pass.
      const int Max = MaxHandle.load();
      Polled.clear();
      // Slot 0 belongs to the wake handle; the sockets start at index 1.
      Polled.push_back(pollfd{WakeHandle, POLLIN, 0});
      for (int h = 0; h <= Max && h < IPmaxHandles; ++h)
      {
         const short Events = (ReadCopy[h] ? POLLIN : 0) | (WriteCopy[h] ? POLLOUT : 0);
         // A descriptor without interest is left out, because poll reports POLLHUP and POLLERR
         // even when no events are asked for and would return at once again and again.
         if (Events)
            Polled.push_back(pollfd{h, Events, 0});
      }
      const int Count = poll(Polled.data(), Polled.size(), 100);
      {
         std::lock_guard<std::mutex> State(PollMutex);
         InPoll = false;
         ++PollPasses;
      }
      PollEnded.notify_all();
      if (Count <= 0)
      {
         // An interrupted poll is repeated at once; after another error the pause keeps the loop
         // from spinning.
         if (Count < 0 && errno != EINTR)
            Done.waitWithTimeout(100);
         continue;
      }
      if (Polled[0].revents)
      {
         uint64_t Drained;
         while (::read(WakeHandle, &Drained, sizeof Drained) > 0)
         {
         }
      }
      // The results belong to an outdated copy and are dropped. Nothing is lost, since poll
      // reports a condition again for as long as it lasts.
      if (Changed.load() || stopRequested())
         continue;
      ReadResult.reset();
      WriteResult.reset();
      bool Ready = false, Invalid = false;
      for (size_t i = 1; i < Polled.size(); ++i)
      {
         const short r = Polled[i].revents;
         if (r & POLLNVAL)
         {
            // Closed under the loop without unregistering: skip it until the sets change.
            Invalid = true;
            continue;
         }
         // Hang-up and error count as readiness in the directions asked for, so the socket's own
         // handler gets to deal with them. POLLHUP on a descriptor polled for both sets both
         // results.
         if ((r & (POLLIN | POLLHUP | POLLERR)) && (Polled[i].events & POLLIN))
            ReadResult.set(Polled[i].fd), Ready = true;
         if ((r & (POLLOUT | POLLHUP | POLLERR)) && (Polled[i].events & POLLOUT))
            WriteResult.set(Polled[i].fd), Ready = true;
      }
      if (!Ready)
      {
         // An invalid descriptor makes poll return immediately, so without this pause the loop
         // would spin until the sets change.
         if (Invalid)
            Done.waitWithTimeout(100);
         continue;
      }
      pDispatcher->post(new COLrunnableMethod0<IPdispatcherPrivate>(
         pDispatcher, &IPdispatcherPrivate::processResult));
      // The destructor signals Done as well, because the posted call may not run any more once the
      // dispatcher is being destroyed.
      Done.wait();
   }
}

namespace
{
// One ready socket as it was before any callback ran. The serial tells a socket that was closed
// and reopened on the same descriptor from the one that was polled.
struct ReadyRecord
{
   int Handle;
   IPsocket* pSocket;
   uint64_t Serial;
   unsigned short Events;
};
} // namespace

void IPdispatcherPrivate::processResult()
{
   // Signals on each way out, early return and exception included; otherwise the worker would stay
   // in Done.wait.
   struct DoneOnExit
   {
      MTevent& Done;
      ~DoneOnExit() { Done.signal(); }
   } Signal{Worker.Done};
   if (Worker.Changed.load())
      return;
   // The ready sockets are collected first because callbacks may add or remove entries of
   // SocketsByHandle, which would upset a walk over the map.
   std::vector<ReadyRecord> Records;
   // forgetSocket also adds sockets destroyed between results. Their addresses may since belong to
   // new sockets, so the old list must not be carried over.
   DestroyedSockets.clear();
   for (const auto& Entry : SocketsByHandle)
   {
      const int h = Entry.first;
      if (h >= IPmaxHandles)
         continue;
      const unsigned short Events =
         (Worker.ReadResult[h] ? IPeventRead : 0) | (Worker.WriteResult[h] ? IPeventWrite : 0);
      if (Events)
         Records.push_back(ReadyRecord{h, Entry.second, Entry.second->serial(), Events});
   }
   for (ReadyRecord& r : Records)
   {
      // Each round takes one event, read before write, and clears its bit first. With both set
      // there are two rounds, and the socket is looked up again for the second.
      while (r.Events)
      {
         // An earlier callback may have closed, reopened or destroyed the socket.
         auto Entry = SocketsByHandle.find(r.Handle);
         // The map is asked before the pointer is followed: a destroyed socket has been taken out
         // of it by forgetSocket, so a dead r.pSocket is not touched.
         if (Entry == SocketsByHandle.end() || Entry->second != r.pSocket ||
             r.pSocket->handle() != r.Handle || r.pSocket->serial() != r.Serial)
            break;
         try
         {
            if (r.Events & IPeventRead)
            {
               r.Events &= ~IPeventRead;
               bool Interested;
               {
                  // An earlier callback of this result may have switched reading off.
                  std::lock_guard<COLmutex> Guard(Worker.Lock);
                  Interested = Worker.ReadInterest[r.Handle];
               }
               if (Interested)
                  r.pSocket->handleEvent(IPeventRead);
               continue;
            }
            r.Events &= ~IPeventWrite;
            bool Interested;
            {
               std::lock_guard<COLmutex> Guard(Worker.Lock);
               Interested = Worker.WriteInterest[r.Handle];
               if (Interested)
               {
                  // A write event is delivered once and must be asked for again with enableWrite;
                  // an idle socket is nearly always writable and would keep poll returning.
                  // Clearing comes before the callback so that an enableWrite made inside it
                  // survives.
                  Worker.WriteInterest.reset(r.Handle);
                  Worker.changed();
               }
            }
            if (Interested)
               r.pSocket->handleEvent(IPeventWrite);
         }
         catch (IPexception& Error)
         {
            // An error drops this socket's remaining event; the other records are still processed.
            r.Events = 0;
            // A socket that destroyed itself before throwing: the error handler gets it.
            if (destroyedInThisPass(Error.socket()))
               Error.setSocket(nullptr);
            pOwner->reportError(Error);
         }
         catch (const COLerror& Error)
         {
            r.Events = 0;
            // This error names no socket, so the current one is attached, or null when it is
            // already destroyed.
            IPexception Wrapped(destroyedInThisPass(r.pSocket) ? nullptr : r.pSocket, Error);
            pOwner->reportError(Wrapped);
         }
      }
   }
}

void IPdispatcherPrivate::setInterest(int Handle, bool Read, bool Write)
{
   // Descriptors outside the sets are ignored. A false Read or Write leaves that direction as it
   // is and does not clear it.
   if (Handle < 0 || Handle >= IPmaxHandles)
      return;
   std::lock_guard<COLmutex> Guard(Worker.Lock);
   if (Read)
      Worker.ReadInterest.set(Handle);
   if (Write)
      Worker.WriteInterest.set(Handle);
   Worker.changed();
}

void IPdispatcherPrivate::clearInterest(int Handle, bool Read, bool Write)
{
   if (Handle < 0 || Handle >= IPmaxHandles)
      return;
   std::lock_guard<COLmutex> Guard(Worker.Lock);
   if (Read)
      Worker.ReadInterest.reset(Handle);
   if (Write)
      Worker.WriteInterest.reset(Handle);
   Worker.changed();
}

void IPdispatcherPrivate::runRelease(IPsocket* pSocket, unsigned long Serial)
{
   auto Entry = PendingReleases.find(pSocket);
   // The pointer serves only as a key until this test has passed, since the socket may be gone. A
   // missing entry or another serial means the release was cancelled or replaced.
   if (Entry == PendingReleases.end() || Entry->second != Serial)
      return;
   PendingReleases.erase(Entry);
   pSocket->releaseDeferred();
}

IPdispatcher::IPdispatcher(MTqueue* pQueue) : pMember(new IPdispatcherPrivate(this, pQueue))
{
   pMember->Resolver.resolvedSignal().connect(this, &IPdispatcher::onResolved);
   pMember->Resolver.failedSignal().connect(this, &IPdispatcher::onResolveFailed);
   try
   {
      pMember->Worker.start("IPdispatcher");
   }
   catch (...)
   {
      // The destructor does not run for a constructor that throws, so the private part is deleted
      // here.
      delete pMember;
      throw;
   }
}

IPdispatcher::~IPdispatcher()
{
   IPselectWorker& Worker = pMember->Worker;
   Worker.requestStop();
   // The worker may be waiting for a result to be processed or sitting in poll; the signal ends
   // the one, the wake the other. Both follow the stop request so that the worker sees it, and the
   // members are taken apart only after the worker has ended.
   Worker.Done.signal();
   Worker.wake();
   Worker.wait();
   pMember->detach();
   // clearDispatcher must not lead back to forgetSocket, which would change the set during this
   // walk.
   for (IPsocket* pSocket : pMember->EnrolledSockets)
      pSocket->clearDispatcher();
   delete pMember;
}

void IPdispatcher::addSocket(IPsocket& Socket)
{
   const int Handle = Socket.handle();
   if (Handle < 0)
      return;
   // A socket that is registered again is in use, so a release still queued for it must not run.
   pMember->PendingReleases.erase(&Socket);
   pMember->SocketsByHandle[Handle] = &Socket;
   // Both directions start switched on, so a new socket also gets a first write event.
   pMember->setInterest(Handle, true, true);
   if (Handle > pMember->Worker.MaxHandle.load())
      pMember->Worker.MaxHandle.store(Handle);
}

void IPdispatcher::removeSocket(IPsocket& Socket)
{
   const int Handle = Socket.handle();
   if (Handle < 0)
      return;
   auto Entry = pMember->SocketsByHandle.find(Handle);
   if (Entry == pMember->SocketsByHandle.end())
   {
      pMember->PendingReleases.erase(&Socket);
      return;
   }
   pMember->SocketsByHandle.erase(Entry);
   pMember->clearInterest(Handle, true, true);
   pMember->recomputeMaxHandle();
   // Last, because the wait needs the cleared interest and a free Lock. The caller can close the
   // descriptor afterwards.
   pMember->Worker.waitForStalePoll();
}

void IPdispatcher::enableWrite(IPsocket& Socket)
{
   if (pMember->owns(Socket))
      pMember->setInterest(Socket.handle(), false, true);
}

void IPdispatcher::disableWrite(IPsocket& Socket)
{
   if (pMember->owns(Socket))
      pMember->clearInterest(Socket.handle(), false, true);
}

void IPdispatcher::disableRead(IPsocket& Socket)
{
   if (pMember->owns(Socket))
      pMember->clearInterest(Socket.handle(), true, false);
}

void IPdispatcher::disableReadWrite(IPsocket& Socket)
{
   if (pMember->owns(Socket))
      pMember->clearInterest(Socket.handle(), true, true);
}

void IPdispatcher::releaseLater(IPsocket& Socket)
{
   // This comes before the insertion because it may erase a pending release of the same socket.
   removeSocket(Socket);
   auto Inserted = pMember->PendingReleases.insert(
      std::make_pair(&Socket, static_cast<unsigned long>(Socket.serial())));
   // The call carries the serial stored in the map. If two calls are queued for one entry, the
   // first erases it and the second finds nothing to do.
   pMember->post(new COLrunnableMethod2<IPdispatcherPrivate, IPsocket*, unsigned long>(
      pMember, &IPdispatcherPrivate::runRelease, &Socket, Inserted.first->second));
}

void IPdispatcher::resolve(IPsocket& Socket, const COLstring& Host)
{
   pMember->PendingReleases.erase(&Socket);
   // The requester travels as a COLtrackable pointer, and the callbacks cast it back to IPsocket;
   // both casts must name the same base.
   pMember->Resolver.resolve(Host, static_cast<COLtrackable*>(&Socket));
}

void IPdispatcher::reportError(IPexception& Error)
{
   // The socket concerned has precedence over the general handler. Without either, the error is
   // dropped.
   if (Error.socket())
      Error.socket()->handleError(Error);
   else if (pMember->pErrorHandler)
      pMember->pErrorHandler->onError(Error);
}

void IPdispatcher::setErrorHandler(IPerrorHandler* pHandler) { pMember->pErrorHandler = pHandler; }

void IPdispatcher::stopMessageLoop() { pMember->queue().quit(); }

void IPdispatcher::enrolSocket(IPsocket& Socket) { pMember->EnrolledSockets.insert(&Socket); }

void IPdispatcher::forgetSocket(IPsocket& Socket)
{
   pMember->EnrolledSockets.erase(&Socket);
   pMember->DestroyedSockets.push_back(&Socket);
   pMember->PendingReleases.erase(&Socket);
   // The search goes by pointer, since the descriptor under which the socket was registered is the
   // map's key and need not be what the socket reports now.
   for (auto Entry = pMember->SocketsByHandle.begin(); Entry != pMember->SocketsByHandle.end(); ++Entry)
      if (Entry->second == &Socket)
      {
         const int Handle = Entry->first;
         pMember->SocketsByHandle.erase(Entry);
         pMember->clearInterest(Handle, true, true);
         pMember->recomputeMaxHandle();
         pMember->Worker.waitForStalePoll();
         // The erased iterator must not be advanced.
         break;
      }
}

void IPdispatcher::onResolved(IPnameResolver*, COLtrackable* pRequester, const COLstring& Host,
                              const IPaddress& Address)
{
   static_cast<IPsocket*>(pRequester)->onAddressResolved(Host, Address);
}

void IPdispatcher::onResolveFailed(IPnameResolver*, COLtrackable* pRequester,
                                   const COLstring& Host, const COLstring& Message)
{
   IPsocket* pSocket = static_cast<IPsocket*>(pRequester);
   IPexception Error(pSocket, Message, IPopNameLookup);
   // Goes straight to the requesting socket and not through reportError.
   pSocket->onResolveFailed(Host, Error);
}
