// FILmountInfo: the source device, file-system type and space figures of one mount point.
// On Linux the mount list is read from /proc/self/mounts and the figures from statvfs.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

class FILmountInfo
{
public:
   // Queries at once; a mount point matches only when it equals Path byte for byte (the last
   // match wins). Raises "getmntinfo error" when the platform lists no mounts.
   explicit FILmountInfo(const COLstring& Path);
   ~FILmountInfo();

   const COLstring& path() const { return m_Path; }
   const COLstring& device() const { return m_Device; }
   const COLstring& fileSystemType() const { return m_Type; }
   int32_t serialNumber() const { return m_SerialNumber; }
   int32_t maximumComponentLength() const { return m_MaximumComponentLength; }
   uint64_t availableBytes() const { return m_Available; }
   uint64_t freeBytes() const { return m_Free; }
   uint64_t usedBytes() const { return m_Used; }
   // A fixed drive on this platform.
   int driveType() const { return 4; }
   void refresh() {}

private:
   COLstring m_Path;
   COLstring m_Device;
   COLstring m_Type;
   int32_t m_SerialNumber = 0;
   int32_t m_MaximumComponentLength = 0;
   uint64_t m_Available = 0;
   uint64_t m_Free = 0;
   uint64_t m_Used = 0;
};
