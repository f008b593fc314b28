// Test helpers shared by the sink tests: a sink that records its calls and a check for a
// failed precondition.
#pragma once

#include "COLerror.h"
#include "COLsink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace COLsinkTestSupport
{

// Records every call it receives, in order.
class RecordingSink : public COLsink
{
public:
   explicit RecordingSink(std::vector<std::string>* SharedLog = nullptr)
       : Log(SharedLog ? SharedLog : &OwnLog)
   {
   }
   unsigned write(const void* Data, unsigned Size) override
   {
      Bytes.append(static_cast<const char*>(Data), Size);
      Log->push_back(Name + "write " + std::to_string(Size));
      return Size;
   }
   void flush() override { Log->push_back(Name + "flush"); }
   void close() override { Log->push_back(Name + "close"); }
   bool setSource(COLsource* Source) override
   {
      Log->push_back(Name + "setSource");
      return false;
   }

   std::string Name;
   std::string Bytes;
   std::vector<std::string> OwnLog;
   std::vector<std::string>* Log;
};

inline void expectPrecondition(const std::function<void()>& Action, const char* Text,
                               const char* File)
{
   try
   {
      Action();
      FAIL() << "no error for " << Text;
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ(Error.description().c_str(),
                   (std::string("Failed precondition: ") + Text).c_str());
      EXPECT_EQ(Error.code(), 0x80000100u);
      EXPECT_STREQ(Error.file().c_str(), File);
   }
}

} // namespace COLsinkTestSupport
