// A short, repeatable run of a fuzz target without libFuzzer: COUNT inputs of pseudo-random
// bytes, each of 1 to MAX_LENGTH bytes, drawn from SEED, go once through
// LLVMFuzzerTestOneInput. The same seed gives the same inputs on every machine, so a failure
// is found again by running the same command. A fault aborts through the sanitizers or the
// target's own checks; the input is written to stderr first, in hex, to be kept as a
// reproducer.
//   fuzzseeded_<target> COUNT SEED MAX_LENGTH
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) __attribute__((weak));
extern "C" void __sanitizer_set_death_callback(void (*Callback)(void)) __attribute__((weak));

namespace
{
// splitmix64: small, and fixed by its definition rather than by a library's version.
uint64_t next(uint64_t& State)
{
   uint64_t Z = (State += 0x9E3779B97F4A7C15ull);
   Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
   Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
   return Z ^ (Z >> 31);
}

const std::vector<uint8_t>* pCurrent;

void printCurrent()
{
   if (pCurrent == nullptr)
      return;
   std::fprintf(stderr, "input (%zu bytes):", pCurrent->size());
   for (uint8_t Byte : *pCurrent)
      std::fprintf(stderr, " %02x", Byte);
   std::fprintf(stderr, "\n");
}
} // namespace

int main(int Argc, char** Argv)
{
   if (Argc != 4)
   {
      std::fprintf(stderr, "usage: %s COUNT SEED MAX_LENGTH\n", Argv[0]);
      return 2;
   }
   const unsigned long Count = std::strtoul(Argv[1], nullptr, 10);
   uint64_t State = std::strtoull(Argv[2], nullptr, 10);
   const unsigned long MaxLength = std::strtoul(Argv[3], nullptr, 10);
   if (Count == 0 || MaxLength == 0)
      return 2;
   if (LLVMFuzzerInitialize)
      LLVMFuzzerInitialize(&Argc, &Argv);
   // An abort of the target (its checks) or a sanitizer's report shows the input.
   std::signal(SIGABRT,
               [](int)
               {
                  printCurrent();
                  std::signal(SIGABRT, SIG_DFL);
                  std::raise(SIGABRT);
               });
   if (__sanitizer_set_death_callback)
      __sanitizer_set_death_callback(printCurrent);
   for (unsigned long i = 0; i < Count; ++i)
   {
      std::vector<uint8_t> Bytes(1 + next(State) % MaxLength);
      for (uint8_t& Byte : Bytes)
         Byte = uint8_t(next(State));
      pCurrent = &Bytes;
      // A copy of exactly the input's size, so the sanitizers see a read past it.
      std::unique_ptr<uint8_t[]> Input(new uint8_t[Bytes.size()]);
      std::copy(Bytes.begin(), Bytes.end(), Input.get());
      if (std::getenv("FUZZ_SEEDED_VERBOSE"))
         printCurrent();
      LLVMFuzzerTestOneInput(Input.get(), Bytes.size());
   }
   pCurrent = nullptr;
   std::printf("%lu seeded inputs ran\n", Count);
   return 0;
}
