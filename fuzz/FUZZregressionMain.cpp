// The regression run of a fuzz target without libFuzzer: every file of the given folders (or
// every file named) goes once through LLVMFuzzerTestOneInput. A fault aborts through the
// sanitizers; an unreadable folder or an empty corpus fails the run. With FUZZ_TOTAL_SHARDS=N and
// FUZZ_SHARD_INDEX=I set, only every N-th file from the I-th (0-based, in name order) runs, so
// that a long replay can run as N tests side by side.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <algorithm>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) __attribute__((weak));

int main(int Argc, char** Argv)
{
   if (LLVMFuzzerInitialize)
      LLVMFuzzerInitialize(&Argc, &Argv);
   std::vector<std::filesystem::path> Files;
   for (int i = 1; i < Argc; ++i)
   {
      const std::filesystem::path Path(Argv[i]);
      if (std::filesystem::is_directory(Path))
      {
         for (const auto& Entry : std::filesystem::recursive_directory_iterator(Path))
            if (Entry.is_regular_file())
               Files.push_back(Entry.path());
      }
      else if (std::filesystem::is_regular_file(Path))
         Files.push_back(Path);
      else
      {
         std::fprintf(stderr, "no such corpus: %s\n", Argv[i]);
         return 2;
      }
   }
   if (Files.empty())
   {
      std::fprintf(stderr, "empty corpus\n");
      return 2;
   }
   std::sort(Files.begin(), Files.end());
   const char* pShards = std::getenv("FUZZ_TOTAL_SHARDS");
   const char* pIndex = std::getenv("FUZZ_SHARD_INDEX");
   const size_t Shards = pShards ? std::strtoul(pShards, nullptr, 10) : 1;
   const size_t Index = pIndex ? std::strtoul(pIndex, nullptr, 10) : 0;
   if (Shards == 0 || Index >= Shards)
   {
      std::fprintf(stderr, "shard %zu of %zu: no such shard\n", Index, Shards);
      return 2;
   }
   size_t Ran = 0;
   for (size_t i = Index; i < Files.size(); i += Shards, ++Ran)
   {
      const auto& File = Files[i];
      std::ifstream In(File, std::ios::binary);
      const std::vector<char> Bytes((std::istreambuf_iterator<char>(In)),
                                    std::istreambuf_iterator<char>());
      // A copy of exactly the file's size, so the sanitizers see a read past the input.
      std::unique_ptr<uint8_t[]> Input(new uint8_t[Bytes.size()]);
      std::copy(Bytes.begin(), Bytes.end(), Input.get());
      LLVMFuzzerTestOneInput(Input.get(), Bytes.size());
   }
   std::printf("%zu inputs ran\n", Ran);
   return 0;
}
