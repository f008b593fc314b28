// The regression run of a fuzz target without libFuzzer: every file of the given folders (or
// every file named) goes once through LLVMFuzzerTestOneInput. A fault aborts through the
// sanitizers; an unreadable folder or an empty corpus fails the run.
#include <cstdint>
#include <cstdio>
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
   for (const auto& File : Files)
   {
      std::ifstream In(File, std::ios::binary);
      const std::vector<char> Bytes((std::istreambuf_iterator<char>(In)),
                                    std::istreambuf_iterator<char>());
      // A copy of exactly the file's size, so the sanitizers see a read past the input.
      std::unique_ptr<uint8_t[]> Input(new uint8_t[Bytes.size()]);
      std::copy(Bytes.begin(), Bytes.end(), Input.get());
      LLVMFuzzerTestOneInput(Input.get(), Bytes.size());
   }
   std::printf("%zu inputs ran\n", Files.size());
   return 0;
}
