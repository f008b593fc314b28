// Random byte sources: the operating system's generator ("/dev/urandom", or getrandom when the
// device cannot be opened) and, only where neither exists, the C library generator, which
// reports itself as not strong.
#pragma once

class SFIrandomBase
{
public:
   virtual ~SFIrandomBase();
   // True for a source fit for keys, salts and identifiers.
   virtual bool isStrong() const = 0;
   virtual void seed(const void* Data, unsigned Size) = 0;
   // Fills Size bytes of Buffer.
   virtual void generate(void* Buffer, unsigned Size) = 0;
};

// The kernel's generator: reads from a descriptor open on "/dev/urandom", or through the
// getrandom system call when the descriptor is -1. A failed read raises COLerror with the
// error number as its code; it never yields fewer bytes.
class SFIrandomUnix : public SFIrandomBase
{
public:
   // Takes ownership of the descriptor (-1 for getrandom).
   explicit SFIrandomUnix(int Descriptor);
   ~SFIrandomUnix() override;
   SFIrandomUnix(const SFIrandomUnix&) = delete;
   SFIrandomUnix& operator=(const SFIrandomUnix&) = delete;

   bool isStrong() const override { return true; }
   void seed(const void*, unsigned) override {}
   void generate(void* Buffer, unsigned Size) override;

private:
   int Descriptor;
};

// The C library generator, seeded once from the time and addresses. Not strong.
class SFIrandomLibC : public SFIrandomBase
{
public:
   SFIrandomLibC();
   ~SFIrandomLibC() override;

   bool isStrong() const override { return false; }
   // srand with the first up to four bytes as an unsigned number in machine order.
   void seed(const void* Data, unsigned Size) override;
   void generate(void* Buffer, unsigned Size) override;
};

// The owning handle over the best source available.
class SFIrandom
{
public:
   SFIrandom();
   ~SFIrandom();
   SFIrandom(const SFIrandom&) = delete;
   SFIrandom& operator=(const SFIrandom&) = delete;

   bool isStrong() const { return pSource->isStrong(); }
   void seed(const void* Data, unsigned Size) { pSource->seed(Data, Size); }
   void generate(void* Buffer, unsigned Size) { pSource->generate(Buffer, Size); }

private:
   SFIrandomBase* pSource;
};

// Fills Buffer from a strong source; without one raises COLerror 0x80000500 "This platform
// does not support strong random number generation. ...".
void SFIrandomStrongBytes(void* Buffer, unsigned Size);
