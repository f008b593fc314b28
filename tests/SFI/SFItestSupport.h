// Sinks and helpers shared by the SFI tests.
#pragma once

#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLsink.h"
#include "../../src/COL/COLstring.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Records the bytes and the size of every write, and counts closes.
class SFIrecordingSink : public COLsink
{
public:
   unsigned write(const void* Data, unsigned Size) override
   {
      Bytes.append(static_cast<const char*>(Data), Size);
      Writes.push_back(Size);
      return Size;
   }
   void close() override { ++Closes; }

   std::string Bytes;
   std::vector<unsigned> Writes;
   int Closes = 0;
};

inline std::string SFIstd(const COLstring& Text)
{
   return std::string(Text.c_str(), static_cast<size_t>(Text.size()));
}

inline COLstring SFIcol(const std::string& Text)
{
   return COLstring(Text.data(), static_cast<int32_t>(Text.size()));
}

// Calls Write for every way of cutting Input into consecutive pieces (all 2^(n-1)
// compositions), after calling Start to set up a fresh chain; Check runs after each.
inline void SFIforEverySplit(const std::string& Input, const std::function<void()>& Start,
                             const std::function<void(const char*, unsigned)>& Write,
                             const std::function<void(const std::string& Splits)>& Check)
{
   const size_t n = Input.size();
   const unsigned long Count = n == 0 ? 1 : 1ul << (n - 1);
   for (unsigned long Mask = 0; Mask < Count; ++Mask)
   {
      Start();
      std::string Splits;
      size_t Begin = 0;
      for (size_t i = 1; i <= n; ++i)
      {
         if (i == n || (Mask >> (i - 1)) & 1)
         {
            Write(Input.data() + Begin, static_cast<unsigned>(i - Begin));
            Splits += std::to_string(i - Begin) + " ";
            Begin = i;
         }
      }
      Check(Splits);
   }
}

// Runs Action and expects a COLerror with the description and code given.
inline void SFIexpectError(const std::function<void()>& Action, const std::string& Description,
                           uint32_t Code = 0x80000100)
{
   try
   {
      Action();
      ADD_FAILURE() << "no error, expected: " << Description;
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(SFIstd(Error.description()), Description);
      EXPECT_EQ(Error.code(), Code);
   }
}
