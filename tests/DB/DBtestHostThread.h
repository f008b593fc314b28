// A host thread that sets a signal handler while a stand-in client waits in the middle of its
// load (fakeClient/DBfakeHandshake.h): each time the client writes a byte, the thread sets the
// handler given for that meeting (none where it is null, or past the last one) and answers.
#pragma once

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

class DBtestHostThread
{
public:
   using Handler = void (*)(int);

   DBtestHostThread(int Signal, std::vector<Handler> HandlerAtMeeting)
   {
      if (pipe(ToHost) != 0 || pipe(ToClient) != 0)
         std::abort();
      setenv("DB_FAKE_HANDSHAKE",
             (std::to_string(ToHost[1]) + "," + std::to_string(ToClient[0])).c_str(), 1);
      Thread = std::thread(
          [this, Signal, Handlers = std::move(HandlerAtMeeting)]
          {
             char Byte;
             while (read(ToHost[0], &Byte, 1) == 1)
             {
                const size_t Meeting = static_cast<size_t>(Meetings++);
                if (Meeting < Handlers.size() && Handlers[Meeting])
                   signal(Signal, Handlers[Meeting]);
                if (write(ToClient[1], &Byte, 1) != 1)
                   break;
             }
          });
   }
   ~DBtestHostThread() { finish(); }

   // Ends the thread; answers how often a client met it.
   int finish()
   {
      if (Thread.joinable())
      {
         unsetenv("DB_FAKE_HANDSHAKE");
         close(ToHost[1]);
         Thread.join();
         for (const int Descriptor : {ToHost[0], ToClient[0], ToClient[1]})
            close(Descriptor);
      }
      return Meetings;
   }

private:
   int ToHost[2];
   int ToClient[2];
   std::atomic<int> Meetings{0};
   std::thread Thread;
};
