/*
 * Looks up one path in the mount list of the current process and keeps the device, type and space
 * figures of its entry; a path that is not a mount point leaves the texts empty and the figures at
 * zero.
 */
#include "FILmountInfo.h"

#include "../COL/COLerror.h"

#include <cstdio>
#include <mntent.h>
#include <sys/statvfs.h>

FILmountInfo::FILmountInfo(const COLstring& Path) : m_Path(Path)
{
   FILE* pMounts = ::setmntent("/proc/self/mounts", "r");
   if (pMounts == nullptr)
      throw COLerror("getmntinfo error", __LINE__, "FILmountInfo", 0x80000100);
   int CountOfMounts = 0;
   struct mntent Entry;
   char Buffer[4096];
   while (::getmntent_r(pMounts, &Entry, Buffer, sizeof(Buffer)) != nullptr)
   {
      ++CountOfMounts;
      if (m_Path != Entry.mnt_dir)
         continue;
      m_Device = Entry.mnt_fsname;
      m_Type = Entry.mnt_type;
      m_SerialNumber = 0;
      m_MaximumComponentLength = 0;
      struct statvfs Figures;
      if (::statvfs(Entry.mnt_dir, &Figures) == 0)
      {
         // The block counts are in units of f_frsize. f_bavail leaves out blocks reserved for
         // root, so m_Available can be lower than m_Free.
         uint64_t BlockSize = Figures.f_frsize;
         m_Available = static_cast<uint64_t>(Figures.f_bavail) * BlockSize;
         m_Free = static_cast<uint64_t>(Figures.f_bfree) * BlockSize;
         m_Used = static_cast<uint64_t>(Figures.f_blocks - Figures.f_bfree) * BlockSize;
      }
   }
   ::endmntent(pMounts);
   if (CountOfMounts == 0)
      throw COLerror("getmntinfo error", __LINE__, "FILmountInfo", 0x80000100);
}

FILmountInfo::~FILmountInfo() = default;
