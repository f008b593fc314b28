// The process-wide registry of running threads: every MTthreadImpl thread enters itself when
// it starts and leaves when its work has ended. Used for diagnostics.
#pragma once

#include "../COL/COLdateTime.h"
#include "../COL/COLhashmap.h"
#include "../COL/COLmutex.h"
#include "../COL/COLstring.h"
#include "../COL/COLvector.h"

class MTthreadDebugInfo
{
public:
   MTthreadDebugInfo() : ThreadId(0) {}
   MTthreadDebugInfo(unsigned long long ThreadId, const COLstring& Name)
       : StartTime(COLdateTime::currentTime()), ThreadId(ThreadId), Name(Name)
   {
   }

   COLdateTime StartTime;
   unsigned long long ThreadId;
   COLstring Name;
};

class MTthreadDebug
{
public:
   // The registry, created on first use and kept until the process ends.
   static MTthreadDebug& instance();

   // Adds a record {now, ThreadId, Name} unless ThreadId is present.
   void addThread(unsigned long long ThreadId, const COLstring& Name);
   void removeThread(unsigned long long ThreadId);
   // Appends a copy of every record to Records.
   void snapshot(COLvector<MTthreadDebugInfo>& Records);
   size_t count();

private:
   MTthreadDebug() {}
   static void create();

   COLmutex Mutex;
   COLhashmap<unsigned long long, MTthreadDebugInfo, COLhash<unsigned long long>> Threads;
};
