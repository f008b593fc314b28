/*
 * Reads a file in one go by seeking to its end for the size, and tests access to a path.
 */
#include "COLfileUtil.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <unistd.h>

bool COLreadWholeFile(const char* FileName, COLstring& Text, int& ErrorNumber)
{
   FILE* File = std::fopen(FileName, "rb");
   if (File == nullptr)
   {
      ErrorNumber = errno;
      return false;
   }
   long Size = -1;
   if (std::fseek(File, 0, SEEK_END) == 0)
      Size = std::ftell(File);
   if (Size < 0 || Size > INT_MAX - 2 || std::fseek(File, 0, SEEK_SET) != 0)
   {
      // A size that is too large sets no errno, so EFBIG is given instead.
      ErrorNumber = Size > INT_MAX - 2 ? EFBIG : errno;
      std::fclose(File);
      return false;
   }
   Text.reserve(static_cast<int32_t>(Size) + 1);
   const size_t Read = std::fread(Text.c_str(), 1, static_cast<size_t>(Size), File);
   Text.setSize(static_cast<int32_t>(Read));
   // A short read without a stream error counts as success, with Text cut to the bytes read.
   if (Read != static_cast<size_t>(Size) && std::ferror(File))
   {
      ErrorNumber = errno;
      std::fclose(File);
      return false;
   }
   std::fclose(File);
   return true;
}

bool COLfileAccessible(const COLstring& Path, int Mode) { return access(Path.c_str(), Mode) == 0; }
