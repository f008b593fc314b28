/* A watch over the very end of a process, for a host linked with the library: the function set
 * with vxmiWatchAfterLibrariesEnd runs inside exit() after the dynamic loader has ended every
 * library (their destructor functions, and the destructors the C library holds for them).
 *
 * exit() runs its handlers in the reverse order of their registration, and the loader's own end
 * is one of them, registered when the program starts, after every library's constructor ran.
 * This library registers its handler from its constructor, before that: the handler runs after
 * the loader's end. (A handler the program registers in main runs before it.) */
#include <stddef.h>

extern int __cxa_atexit(void (*Function)(void*), void* Argument, void* Image);

__attribute__((visibility("default"))) void vxmiWatchAfterLibrariesEnd(void (*Function)(void));

static void (*Watch)(void);

static void runWatch(void* Unused)
{
   (void)Unused;
   if (Watch != NULL)
      Watch();
}

/* Registered for no image (NULL), so that no library's end runs it before the process's own. */
__attribute__((constructor)) static void registerBeforeTheLoader(void)
{
   __cxa_atexit(runWatch, NULL, NULL);
}

void vxmiWatchAfterLibrariesEnd(void (*Function)(void))
{
   Watch = Function;
}
