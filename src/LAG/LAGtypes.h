// Readies every type of the script bridge once per process (the interpreter lock is held).
#pragma once

// False with a Python error set when a type cannot be readied.
bool LAGreadyTypes();
