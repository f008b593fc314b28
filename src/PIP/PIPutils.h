// The process environment: the guarded lookup and setters, and the shell helpers. The
// environment's lock (COL/COLenvironment.h) guards the environment and the table of texts handed
// to putenv: the setters hold it alone (and read the zone again when they change TZ), the
// lookups share it.
#pragma once

#include "../COL/COLstring.h"

// The setter every caller that sets a process variable goes through.
typedef void (*PIPsetenvFunctionType)(const COLstring& Name, const COLstring& Value);
extern PIPsetenvFunctionType PIPsetenvFunction;

// Reads a variable under the lock and copies its value, so that a later change of the
// variable cannot free the text the caller holds. Answers whether the variable is set.
bool PIPgetenv(const char* Name, COLstring& Value);
// The value, or the empty text when the variable is unset.
COLstring PIPgetenv(const char* Name);

// Sets a process variable. Nothing changes (and nothing is allocated) when it already holds
// the value.
void PIPsetenv(const COLstring& Name, const COLstring& Value);
// Name=Value text; everything after the first "=" is the value.
void PIPputenv(const char* NameEqualsValue);
// Removes a variable and checks that it is gone.
void PIPunsetenv(const COLstring& Name);

// Runs Command through the platform's system(); returns its raw wait status.
int PIPsystem(const char* Command);
// Runs the user's shell ($SHELL, or "bash") on the process's standard streams until it exits.
void PIPrunShell();
bool PIPprocessExists(int ProcessId);
char** PIPgetEnviron();
