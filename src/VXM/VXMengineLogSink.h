// VXMengineLogSink: the engine log's sink, which hands every write on to the sink the host set
// last. The host may replace that sink from inside its own log callback (or end the engine's
// log there): the sink that is delivering a line stays until its write returns.
//
// The sink the host set runs the host's code (its log callback). A script's print reaches it
// with the interpreter held: the interpreter is given up for as long as the host's code runs, as
// for every call out to the host, so that other threads' scripts run meanwhile and the host's
// callback may wait for them (or for a mutex one of them holds) without a deadlock.
#pragma once

#include "../COL/COLsink.h"
#include "../LAN/LANinterpreter.h"

#include <memory>
#include <utility>

class VXMengineLogSink : public COLsink
{
public:
   explicit VXMengineLogSink(COLsink* pTarget) : Target(pTarget) {}

   // The stream owns an owned target; a target it does not own is only used.
   void setTarget(COLsink* pTarget, bool Owns)
   {
      std::shared_ptr<COLsink> Next =
          Owns ? std::shared_ptr<COLsink>(pTarget) : std::shared_ptr<COLsink>(pTarget, [](COLsink*) {});
      Target = std::move(Next);
   }

   unsigned write(const void* Data, unsigned Size) override
   {
      const std::shared_ptr<COLsink> Delivering = Target;
      LANallowThreadsScope HostCode;
      return Delivering->write(Data, Size);
   }
   void flush() override
   {
      const std::shared_ptr<COLsink> Delivering = Target;
      LANallowThreadsScope HostCode;
      Delivering->flush();
   }
   void close() override
   {
      const std::shared_ptr<COLsink> Delivering = Target;
      LANallowThreadsScope HostCode;
      Delivering->close();
   }

private:
   std::shared_ptr<COLsink> Target;
};
