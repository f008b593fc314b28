/* The stand-in clients' side of a handshake with the test's host thread: when
   DB_FAKE_HANDSHAKE names two pipe descriptors ("to host,from host"), the client tells the host
   that it is in the middle of its load and waits for the host's answer before it goes on. */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static void DBfakeMeetTheHost(void)
{
   const char* Pipes = getenv("DB_FAKE_HANDSHAKE");
   int ToHost = -1;
   int FromHost = -1;
   char Byte = 'c';
   if (Pipes && sscanf(Pipes, "%d,%d", &ToHost, &FromHost) == 2 && write(ToHost, &Byte, 1) == 1)
   {
      if (read(FromHost, &Byte, 1) != 1)
         return;
   }
}
