#include "LANstartRecord.h"

#include <sys/stat.h>

#include <mutex>
#include <string>
#include <unordered_map>

namespace
{

// Each ":"-separated entry of the path with what stat says of it now: device, inode and
// modification time, or the error of a missing entry. A file added to, removed from or renamed
// in a directory changes the directory's modification time.
std::string LANpathSignature(const COLstring& LibraryPath)
{
   std::string Signature;
   const std::string Path(LibraryPath.c_str(), LibraryPath.size());
   size_t Start = 0;
   for (;;)
   {
      const size_t End = Path.find(':', Start);
      const std::string Entry =
          Path.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
      struct stat Info;
      if (::stat(Entry.empty() ? "." : Entry.c_str(), &Info) == 0)
      {
         Signature += std::to_string(Info.st_dev) + "." + std::to_string(Info.st_ino) + "." +
                      std::to_string(Info.st_mtim.tv_sec) + "." +
                      std::to_string(Info.st_mtim.tv_nsec);
      }
      else
         Signature += "missing";
      Signature += ':';
      if (End == std::string::npos)
         break;
      Start = End + 1;
   }
   return Signature;
}

struct LANstartedPaths
{
   std::mutex Lock;
   // Path -> its signature at the last start that succeeded with it.
   std::unordered_map<std::string, std::string> Signatures;
};

LANstartedPaths& LANstarted()
{
   // Never destroyed: engines may still start while static objects are torn down.
   static LANstartedPaths* pPaths = new LANstartedPaths;
   return *pPaths;
}

} // namespace

bool LANstartSucceededWith(const COLstring& LibraryPath)
{
   const std::string Key(LibraryPath.c_str(), LibraryPath.size());
   const std::string Now = LANpathSignature(LibraryPath);
   LANstartedPaths& Started = LANstarted();
   std::lock_guard<std::mutex> Guard(Started.Lock);
   auto Found = Started.Signatures.find(Key);
   return Found != Started.Signatures.end() && Found->second == Now;
}

void LANrecordStartWith(const COLstring& LibraryPath)
{
   std::string Signature = LANpathSignature(LibraryPath);
   LANstartedPaths& Started = LANstarted();
   std::lock_guard<std::mutex> Guard(Started.Lock);
   Started.Signatures[std::string(LibraryPath.c_str(), LibraryPath.size())] = std::move(Signature);
}
