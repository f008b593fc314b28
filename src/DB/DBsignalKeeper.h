// DBsignalKeeper: keeps the host's signal dispositions and the calling thread's signal mask
// across a call into a database client library. Client libraries change them as they load,
// initialise and connect (a MariaDB client ignores SIGPIPE for the whole process, for one);
// the keeper puts back, when it ends, every disposition the client changed while it lived and
// the mask the thread had.
//
// Keepers that live at once on several threads share the dispositions the first one found, so
// that a keeper made while another thread's client had changed one does not keep the change.
// A disposition the host itself sets on another thread while a keeper lives is told from a
// client's by where its handler is: a function in code that was loaded other than during a
// client call (the program and the libraries it loaded) is the host's, and stays. A default or
// ignored disposition, or a handler in code that a client call loaded (the client, its drivers,
// what they load), is a client's change and is put back.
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
