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
//
// While keepers live, the calls that code loaded by client calls makes to set a disposition
// (sigaction, signal and their kin) go through the keeper, which sees what each one replaces:
// a handler of the host's that a client call replaced is the one put back, so that the host's
// change stays even when the client set the signal again after it. Code a client call loads
// later is watched from the moment its loader looks a function up in it (dlsym), or when the
// keeper is told that a client was loaded (watchLoadedClient). Between calls no code but the
// client's own runs through these hooks, and the keeper leaves nothing in other objects.
#pragma once

#include <csignal>

class DBsignalKeeper
{
public:
   DBsignalKeeper();
   ~DBsignalKeeper();
   DBsignalKeeper(const DBsignalKeeper&) = delete;
   DBsignalKeeper& operator=(const DBsignalKeeper&) = delete;

   // Watches the client library the caller just loaded (FileName, as it was loaded), also when
   // the host had loaded it before, and the code loaded since the keeper began (what the
   // library brought with it), before the caller runs any of it.
   void watchLoadedClient(const char* FileName);

private:
   sigset_t ThreadMask;
   bool MaskKept;
};
