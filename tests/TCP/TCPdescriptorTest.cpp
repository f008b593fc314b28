// Descriptors above the C library's FD_SETSIZE (1024) work up to 2043; from 2044 on they are
// refused. Each case runs in a child process with a raised descriptor limit, whose lower
// descriptors are filled so that the next socket gets the number under test.
#include "TCPtestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdio>

namespace
{
// The exit code of a case whose accepted socket got a descriptor below the one under test: a
// thread of the run-time library (the sanitizer reading /proc at a thread's start) held a
// descriptor through the whole fill and closed it afterwards, so the case is run again.
constexpr int HoleBelowTarget = 2;

// Occupies every free descriptor from 3 up to Below - 1. The scan repeats until it finds none
// free: a thread that has just started may briefly hold descriptors of the run-time library.
void fillDescriptorsBelow(int Below)
{
   const int Null = open("/dev/null", O_RDONLY | O_CLOEXEC);
   for (int Pass = 0; Pass < 20; ++Pass)
   {
      bool Filled = false;
      for (int Fd = 3; Fd < Below; ++Fd)
         if (fcntl(Fd, F_GETFD) == -1)
         {
            dup2(Null, Fd);
            Filled = true;
         }
      if (!Filled)
         break;
   }
   if (Null >= Below)
      close(Null);
}

// Empty when every check held, else what failed.
std::string highDescriptorCase(int Target)
{
   rlimit Limit;
   getrlimit(RLIMIT_NOFILE, &Limit);
   if (Limit.rlim_cur < 4096)
   {
      Limit.rlim_cur = Limit.rlim_max < 4096 ? Limit.rlim_max : 4096;
      if (setrlimit(RLIMIT_NOFILE, &Limit) != 0 || Limit.rlim_cur < 2100)
         return "cannot raise the descriptor limit";
   }
   TestLoop Loop;
   TestAcceptor Acceptor(Loop);
   Acceptor.listen(0, loopback(), false);
   RawSocket Peer = RawSocket::connected(Acceptor.port());
   RawSocket Extra = RawSocket::connected(Acceptor.port());
   if (Peer.Handle < 0 || Extra.Handle < 0)
      return "raw connect failed";
   fillDescriptorsBelow(Target);

   // The accepted connection gets the descriptor under test; the dispatcher watches it.
   if (!Loop.run([&] { return Acceptor.Live.size() == 1; }))
      return "not accepted";
   TestConnector& Server = *Acceptor.Live[0];
   if (Server.handle() < Target)
      return "hole: accepted descriptor " + std::to_string(Server.handle());
   if (Server.handle() != Target)
      return "accepted descriptor " + std::to_string(Server.handle());
   Peer.send("ping");
   if (!Loop.run([&] { return Server.Received == "ping"; }))
      return "no data on the high descriptor";
   Server.write("pong", 4);
   if (Peer.readAll(4) != "pong")
      return "no reply from the high descriptor";

   // A later descriptor: usable below 2044, refused from there on. (Extra, once accepted,
   // takes the descriptor after Target.)
   TestConnector Client(Loop);
   if (Target + 1 < 2044)
   {
      Client.connect(loopback(), Acceptor.port());
      if (Client.handle() <= Target)
         return "client descriptor " + std::to_string(Client.handle());
      if (!Loop.run([&] { return Client.Connects == 1; }))
         return "client on a high descriptor did not connect";
      return "";
   }
   try
   {
      Client.connect(loopback(), Acceptor.port());
      return "descriptor 2044 accepted";
   }
   catch (const IPexception& e)
   {
      if (e.code() != 0x80000500 ||
          std::string(e.description().c_str()).rfind("Too many open sockets (FD_SETSIZE=2048 reached)", 0) != 0)
         return std::string("wrong refusal: ") + e.description().c_str();
   }
   const int Probe = ::socket(AF_INET, SOCK_STREAM, 0);
   if (Probe != 2044)
      return "refused descriptor was not closed";
   ::close(Probe);
   // An accepted descriptor of 2044 is refused through onAcceptError.
   if (!Loop.run([&] { return Acceptor.AcceptErrors.size() == 1; }))
      return "no accept error for descriptor 2044";
   const std::string Expected = "Socket accept on port " + std::to_string(Acceptor.port()) +
                                " failed due to  too many open sockets (FD_SETSIZE=2048 reached)";
   if (Acceptor.AcceptErrors[0] != Expected)
      return "accept error text: " + Acceptor.AcceptErrors[0];
   return "";
}

void runHighDescriptorCase(int Target)
{
   // The filler above may replace a descriptor that a starting thread of the run-time library
   // opened between the test and dup2; a write to it must fail this case with its text, not
   // end the child by a signal.
   signal(SIGPIPE, SIG_IGN);
   alarm(30);
   const std::string Failure = highDescriptorCase(Target);
   if (!Failure.empty())
      fprintf(stderr, "descriptor %d: %s\n", Target, Failure.c_str());
   fflush(stderr);
   _exit(Failure.empty() ? 0 : Failure.rfind("hole: ", 0) == 0 ? HoleBelowTarget : 1);
}
} // namespace

TEST(TCPdescriptors, HighDescriptorsWorkUpTo2043)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   for (int Target : {1023, 1024, 2043})
   {
      bool Holes = true;
      for (int Attempt = 0; Attempt < 3 && Holes; ++Attempt)
      {
         Holes = false;
         // Passes on success and on a hole (tried again); any other end fails with the
         // case's text.
         const auto SucceededOrHole = [&Holes](int Status)
         {
            Holes = WIFEXITED(Status) && WEXITSTATUS(Status) == HoleBelowTarget;
            return Holes || (WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
         };
         EXPECT_EXIT(runHighDescriptorCase(Target), SucceededOrHole, "") << Target;
      }
      EXPECT_FALSE(Holes) << Target << ": a lower descriptor was freed in every attempt";
   }
}
