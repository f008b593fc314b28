// The lock of the process environment, and the C library's time-zone calls under it.
//
// The library's setter (_VXMputenv, PIPsetenv) holds the lock alone while it changes a variable;
// every read of the environment the library makes shares it: its own lookups (PIPgetenv), the C
// library's reads of TZ (COLlocalTime, COLmakeTime), expat's as a parser is made and starts, and
// the interpreter's as it and each sub-interpreter copy the environment into os.environ.
// Readers go first: one that comes while another reader holds the lock never waits for a setter
// that waits, so that a reader holding the interpreter's lock never waits behind a reader that
// waits for that lock (the interpreter gives its lock up while it reads its files).
#pragma once

#include <ctime>

void COLenvironmentLockShared() noexcept;
void COLenvironmentUnlockShared() noexcept;
void COLenvironmentLock() noexcept;
void COLenvironmentUnlock() noexcept;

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

// localtime_r and mktime sharing the lock: the C library reads TZ (mktime at every call).
bool COLlocalTime(time_t Time, struct tm& Local);
time_t COLmakeTime(struct tm& Local);
