// The interpreter's table of built-in modules, where the library's own modules stand, and
// through it which copy of the library runs the interpreter.
//
// The process has one libpython, and so one interpreter, whatever number of copies of the
// library it loaded (the same library installed at two paths by two plugins, each opened with
// RTLD_LOCAL: every copy has its own state and its own start lock, but they share libpython).
// The copy that starts the interpreter is the one that claims the table: it puts a table of its
// own, the interpreter's entries and its four, in place of the interpreter's in one atomic
// exchange, so that of any number of copies asking at once exactly one succeeds, whichever asks
// first. The table stays that copy's until it gives it back when its interpreter is finalised;
// another copy then finds the table pointing into that copy's image and runs no script.
#pragma once

#include <string>

enum class LANmoduleTableClaim
{
   // This copy's table is in place: this copy starts and runs the interpreter.
   Ours,
   // Another copy of the library claimed the table; Owner names its file.
   OtherCopy,
   // The interpreter runs already and the table is not this library's: the host started it.
   HostInterpreter,
   // The table holds more entries than the room this copy has for them.
   TooLarge
};

// Claims the table for this copy, unless it or another claimed it. Called under the start lock.
LANmoduleTableClaim LANclaimModuleTable(std::string& Owner);

// Puts back the table this copy replaced, once its interpreter was finalised (or never started).
void LANgiveModuleTableBack() noexcept;
