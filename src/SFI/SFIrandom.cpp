/*
 * Supplies random bytes from the best source found when an SFIrandom is constructed: the device,
 * then getrandom, then the C library's rand. SFIrandom owns the chosen source and forwards to it.
 * SFIrandomStrongBytes builds such a handle for one call and refuses a source that is not strong.
 */
#include "SFIrandom.h"

#include "../COL/COLerror.h"
#include "../COL/COLstrerror.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/time.h>
#include <unistd.h>

SFIrandomBase::~SFIrandomBase() = default;

SFIrandomUnix::SFIrandomUnix(int Descriptor) : Descriptor(Descriptor) {}

SFIrandomUnix::~SFIrandomUnix()
{
   if (Descriptor >= 0)
      ::close(Descriptor);
}

void SFIrandomUnix::generate(void* Buffer, unsigned Size)
{
   unsigned char* Out = static_cast<unsigned char*>(Buffer);
   const char* Source = Descriptor >= 0 ? "/dev/urandom" : "getrandom";
   while (Size != 0)
   {
      // Either call may return fewer bytes than asked, so the loop advances by Count until Size is
      // 0; an interrupted call is simply repeated.
      ssize_t Count = Descriptor >= 0 ? ::read(Descriptor, Out, Size) : ::getrandom(Out, Size, 0);
      if (Count < 0 && errno == EINTR)
         continue;
      if (Count <= 0)
      {
         // errno is saved before the string work below can change it; a count of 0 sets no errno,
         // so EIO is used.
         const int Number = Count < 0 ? errno : EIO;
         COLstring Description("Failed to read random bytes from '");
         Description += Source;
         Description += "': ";
         Description += COLstrerror(Number);
         Description += ".";
         throw COLerror(Description, static_cast<uint32_t>(Number));
      }
      Out += Count;
      Size -= static_cast<unsigned>(Count);
   }
}

SFIrandomLibC::SFIrandomLibC()
{
   // Time and addresses: weak, but different from one process and call to the next.
   timeval Now;
   gettimeofday(&Now, nullptr);
   void* Block = malloc(static_cast<size_t>(Now.tv_usec % 256) + 1);
   int Local = 0;
   uint64_t Value =
       ((reinterpret_cast<uintptr_t>(&Local) ^ reinterpret_cast<uintptr_t>(Block)) >> 2) ^
       static_cast<uint64_t>(Now.tv_usec) ^ static_cast<uint32_t>(Now.tv_sec);
   free(Block);
   seed(&Value, sizeof Value);
}

SFIrandomLibC::~SFIrandomLibC() = default;

void SFIrandomLibC::seed(const void* Data, unsigned Size)
{
   uint32_t Seed = 0;
   // Fewer than four bytes leave the rest of Seed 0. srand sets state shared by the whole process,
   // so this also restarts the sequence for other users of rand.
   memcpy(&Seed, Data, Size < 4 ? Size : 4);
   srand(Seed);
}

void SFIrandomLibC::generate(void* Buffer, unsigned Size)
{
   unsigned char* Out = static_cast<unsigned char*>(Buffer);
   while (Size != 0)
   {
      const uint32_t Value = static_cast<uint32_t>(rand());
      // Size 10 takes three calls, for 4, 4 and 2 bytes.
      const unsigned Take = Size < 4 ? Size : 4;
      memcpy(Out, &Value, Take);
      Out += Take;
      Size -= Take;
   }
}

namespace
{
bool getrandomWorks()
{
   unsigned char Probe;
   // GRND_NONBLOCK makes the probe fail instead of waiting for the kernel's pool to be
   // initialised.
   return ::getrandom(&Probe, 1, GRND_NONBLOCK) == 1;
}
} // namespace

SFIrandom::SFIrandom() : pSource(nullptr)
{
   const int Descriptor = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
   if (Descriptor >= 0 || getrandomWorks())
      pSource = new SFIrandomUnix(Descriptor);
   else
      pSource = new SFIrandomLibC;
}

SFIrandom::~SFIrandom()
{
   delete pSource;
}

void SFIrandomStrongBytes(void* Buffer, unsigned Size)
{
   SFIrandom Random;
   if (!Random.isStrong())
      throw COLerror("This platform does not support strong random number generation. On Unix, "
                     "this is required through the device '/dev/urandom'. Check your Unix "
                     "documentation on how to add support for strong random number generation.",
                     0x80000500);
   Random.generate(Buffer, Size);
}
