// Makes the holder of the interpreter's global lock give it up, within the interpreter's switch
// interval, while a thread of the library waits for it, whatever interpreter the holder computes
// in (LANswitchRequest.c says why the interpreter's own request does not reach it).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Around a wait for the global lock. Begin answers 0 when no request can be made (the helper
// thread could not start, or the interpreter is of a version whose internals are not known).
int LANswitchWaitBegin(void);
void LANswitchWaitEnd(void);

#ifdef __cplusplus
}
#endif
