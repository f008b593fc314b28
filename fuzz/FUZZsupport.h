// Shared pieces of the fuzz targets: the check that stops a run on a broken property, the reader
// of an input's bytes, and a scratch file for the readers that take a path.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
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
// what the call was given, told by the whole forms such texts take, never by a word inside
// another text:
// - the export frame's answer to a failed check, "<export> refused the call: <what>." (the
//   callers tell the argument refusals vxm.h documents from the rest themselves), and a check's
//   own text where no frame turned it ("Failed precondition: <expression>", "Failed
//   postcondition:<expression>"): each at the start of the text or of one of its lines, or
//   after ": " where a reader or a script's exception put its context before it;
// - the frame's texts for an exception of no kind it knows ("Unknown exception.") and for an
//   error without text ("(an error without text)", as the targets read an empty description);
// - the texts of the C++ standard library's exceptions, which the frame passes on as they are
//   (a container's or string's range or length, a number conversion, a bad cast or access, a
//   system error of a mutex or thread): no refusal of the library reads like one.
inline bool FUZZisContractText(const std::string& Text)
{
   static const std::regex Frame("(^|\n|: )_VXM[A-Za-z0-9_]+ refused the call: ");
   static const std::regex Check("(^|\n|: )Failed (precondition: |postcondition:)");
   static const std::regex Standard(
       "(basic_string|vector|deque|bitset|map|unordered_map|array|span|string_view)::[A-Za-z_]+"
       "[^\n]*|basic_string: [^\n]*|cannot create std::[a-z_]+ larger than max_size\\(\\)|"
       "sto(i|l|ul|ll|ull|f|d|ld)|std::(bad_[a-z_]+|exception|bad_alloc)|"
       "bad (optional|variant|any) access|bad_(optional|variant|any)_access|"
       "bad_function_call|bad_weak_ptr|bad_array_new_length|"
       "(Resource deadlock avoided|Operation not permitted|Invalid argument|No such process|"
       "Resource temporarily unavailable)");
   // The forms are tested only where a text can hold one (the roads answer many texts).
   const auto startsWith = [&](const char* pStart) { return Text.rfind(pStart, 0) == 0; };
   const bool MayBeStandard = Text.size() <= 200 && Text.find('\n') == std::string::npos &&
                              (Text.find("::") != std::string::npos || startsWith("sto") ||
                               startsWith("bad") || startsWith("basic_string") ||
                               startsWith("Resource ") || startsWith("Operation not") ||
                               startsWith("Invalid argument") || startsWith("No such process"));
   return Text == "Unknown exception." || Text == "(an error without text)" ||
          (Text.find(" refused the call: ") != std::string::npos &&
           std::regex_search(Text, Frame)) ||
          (Text.find("Failed p") != std::string::npos && std::regex_search(Text, Check)) ||
          (MayBeStandard && std::regex_match(Text, Standard));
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
