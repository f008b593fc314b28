// The lock of the process environment and of the C library's time-zone state, and the C
// library's local-time calls under it.
//
// Whatever writes the environment or the zone state holds the lock alone: the library's setter
// (_VXMputenv, PIPsetenv, which also reads the zone again when it sets TZ), the reading of the
// zone (tzset) that a local-time call makes when TZ changed since the zone was last read, and the
// interpreter's starts (LAN: the process-wide interpreter and each sub-interpreter remove
// __PYVENV_LAUNCHER__ from the environment and read the zone as their time module is made).
// Every read shares it and writes nothing: the library's own lookups (PIPgetenv), the local-time
// conversions below (which call localtime_r only, never mktime, which sets the zone state at
// every call), and expat's as a parser is made and starts.
// Readers go first: one that comes while another reader holds the lock never waits for a setter
// that waits. A thread that holds the lock alone may take it again, alone or shared (the
// interpreter's start runs code of the library that reads the environment). A thread that waits
// for the lock first gives up what the hooks below name (the interpreter's lock), so that an
// interpreter's start, which holds this lock alone and takes the interpreter's lock again as it
// runs, never waits for a thread that waits here.
#pragma once

#include <ctime>

void COLenvironmentLockShared() noexcept;
void COLenvironmentUnlockShared() noexcept;
void COLenvironmentLock() noexcept;
void COLenvironmentUnlock() noexcept;

// What a thread gives up while it waits for the lock: Release answers a token (null when the
// thread held nothing), which Retake takes back after the wait. Set once, before any wait.
typedef void* (*COLenvironmentReleaseHook)();
typedef void (*COLenvironmentRetakeHook)(void* Token);
void COLenvironmentSetWaitHooks(COLenvironmentReleaseHook Release,
                                COLenvironmentRetakeHook Retake) noexcept;

// Shares the lock for a scope.
class COLenvironmentReadScope
{
public:
   COLenvironmentReadScope() noexcept { COLenvironmentLockShared(); }
   ~COLenvironmentReadScope() { COLenvironmentUnlockShared(); }
   COLenvironmentReadScope(const COLenvironmentReadScope&) = delete;
   COLenvironmentReadScope& operator=(const COLenvironmentReadScope&) = delete;
};

// Holds the lock alone for a scope.
class COLenvironmentWriteScope
{
public:
   COLenvironmentWriteScope() noexcept { COLenvironmentLock(); }
   ~COLenvironmentWriteScope() { COLenvironmentUnlock(); }
   COLenvironmentWriteScope(const COLenvironmentWriteScope&) = delete;
   COLenvironmentWriteScope& operator=(const COLenvironmentWriteScope&) = delete;
};

// Reads the zone from TZ as it is now (tzset). Called holding the lock alone.
void COLreadZoneLocked() noexcept;

// Local time in the zone TZ names at the call: the zone is read again first when TZ changed
// since it was last read (by the library or by the host's own setenv).
bool COLlocalTime(time_t Time, struct tm& Local);
// The time whose local date and clock Local holds, the daylight-saving flag ignored (the offset
// in force then is used), as mktime with tm_isdst -1 gives it, found with localtime_r alone: a
// clock time that comes twice (as the clocks go back) is its first, one the clocks skip is read
// with the offset before the change. Local is then set to that time's local parts; -1 when the
// time cannot be given.
time_t COLmakeTime(struct tm& Local);
