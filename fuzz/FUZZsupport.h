// Shared pieces of the fuzz targets: the check that stops a run on a broken property, the reader
// of an input's bytes, and a scratch file for the readers that take a path.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// A property every input must keep; a failure aborts so that libFuzzer saves the input.
#define FUZZ_CHECK(Condition, Message)                                                             \
   do                                                                                              \
   {                                                                                               \
      if (!(Condition))                                                                            \
      {                                                                                            \
         std::fprintf(stderr, "fuzz check failed: %s (%s, %s:%d)\n", Message, #Condition,          \
                      __FILE__, __LINE__);                                                         \
         std::abort();                                                                             \
      }                                                                                            \
   } while (0)

// Whether an export's answer is a failed internal check of the library rather than a refusal of
// what the call was given: the export frame answers such a check with "<export> refused the
// call: ...", and a few texts quote the check itself.
inline bool FUZZisContractText(const std::string& Text)
{
   return Text.find(" refused the call: ") != std::string::npos ||
          Text.find("precondition") != std::string::npos ||
          Text.find("postcondition") != std::string::npos ||
          Text.find("Assertion") != std::string::npos ||
          Text.find("Unknown exception") != std::string::npos ||
          Text.find("(an error without text)") != std::string::npos;
}

// The bytes of an input read one at a time, as the step-sequence targets draw their choices;
// past the end every byte reads as 0.
struct FUZZbyteReader
{
   const uint8_t* pData;
   size_t Size;
   uint8_t byte()
   {
      if (Size == 0)
         return 0;
      --Size;
      return *pData++;
   }
};

// One scratch file per process, rewritten with each input and removed at exit.
class FUZZscratchFile
{
public:
   FUZZscratchFile()
   {
      const char* pDir = std::getenv("TMPDIR");
      m_Path = std::string(pDir && *pDir ? pDir : "/tmp") + "/vxm-fuzz-XXXXXX";
      const int Handle = mkstemp(m_Path.data());
      FUZZ_CHECK(Handle >= 0, "cannot create the scratch file");
      close(Handle);
   }
   ~FUZZscratchFile() { unlink(m_Path.c_str()); }

   const std::string& write(const uint8_t* Data, size_t Size)
   {
      FILE* pFile = std::fopen(m_Path.c_str(), "wb");
      FUZZ_CHECK(pFile != nullptr, "cannot open the scratch file");
      if (Size > 0)
         FUZZ_CHECK(std::fwrite(Data, 1, Size, pFile) == Size, "cannot write the scratch file");
      std::fclose(pFile);
      return m_Path;
   }

private:
   std::string m_Path;
};
