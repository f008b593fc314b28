// Test helper: a temporary directory for message files written by the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

class MLGtestFiles : public ::testing::Test
{
protected:
   void SetUp() override
   {
      char Template[] = "/tmp/mlgtestXXXXXX";
      ASSERT_NE(mkdtemp(Template), nullptr);
      Directory = Template;
   }
   void TearDown() override
   {
      for (const std::string& Path : Written)
         unlink(Path.c_str());
      rmdir(Directory.c_str());
   }

   // Writes the bytes (which may hold zero bytes) to a new file and returns its path.
   std::string file(const std::string& Bytes)
   {
      const std::string Path = Directory + "/f" + std::to_string(Written.size());
      FILE* Out = fopen(Path.c_str(), "wb");
      EXPECT_NE(Out, nullptr);
      if (Out != nullptr)
      {
         fwrite(Bytes.data(), 1, Bytes.size(), Out);
         fclose(Out);
      }
      Written.push_back(Path);
      return Path;
   }

   std::string Directory;
   std::vector<std::string> Written;
};

// A fixed-length (106-byte) X12 interchange header ending in Terminator.
inline std::string MLGisaSegment(char Terminator)
{
   std::string Isa = "ISA*00*          *00*          *ZZ*SENDERID       *ZZ*RECEIVERID     "
                     "*240101*1200*U*00401*000000001*0*P*>";
   Isa += Terminator;
   return Isa;
}
