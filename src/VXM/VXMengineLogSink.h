// VXMengineLogSink: the engine log's sink, which hands every write on to the sink the host set
// last. The host may replace that sink from inside its own log callback (or end the engine's
// log there): the sink that is delivering a line stays until its write returns.
#pragma once

#include "../COL/COLsink.h"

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
      return Delivering->write(Data, Size);
   }
   void flush() override
   {
      const std::shared_ptr<COLsink> Delivering = Target;
      Delivering->flush();
   }
   void close() override
   {
      const std::shared_ptr<COLsink> Delivering = Target;
      Delivering->close();
   }

private:
   std::shared_ptr<COLsink> Target;
};
