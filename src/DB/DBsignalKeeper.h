// DBsignalKeeper: keeps the host's signal dispositions and the calling thread's signal mask
// across a call into a database client library. Client libraries change them as they load,
// initialise and connect (a MariaDB client ignores SIGPIPE for the whole process, for one); the
// keeper notes them when it is made and, when it ends, puts back every disposition that changed
// and the mask the thread had.
//
// A disposition the host sets on another thread while a keeper lives stays when its handler is a
// function of the host's code: code that was loaded other than during a client call (the program
// and the libraries the host loaded). A default or ignored disposition, or a handler in code that
// a client call loaded (the client, its drivers, what they load), is a client's change and is put
// back. A handler the host sets before the client sets the same signal in the same call is gone
// by the time the keeper looks: the signal gets back the disposition it had before the call.
//
// Keepers that live at once on several threads share the dispositions the first one found, so
// that a keeper made while another thread's client had changed one does not keep the change.
// The keeper reads and sets dispositions only through sigaction, and no signal handler takes its
// lock.
#pragma once

#include <csignal>

class DBsignalKeeper
{
public:
   DBsignalKeeper();
   ~DBsignalKeeper();
   DBsignalKeeper(const DBsignalKeeper&) = delete;
   DBsignalKeeper& operator=(const DBsignalKeeper&) = delete;

private:
   sigset_t ThreadMask;
   bool MaskKept;
};
