/*
 * Serves reads from a 64 KiB window and goes to the file only when the window is used up or left.
 * Callers see the position WindowStart + Index, while the file itself stands at the window's end.
 */
#include "MLGfileCursor.h"

#include <cstring>

namespace
{
const unsigned WindowSize = 64 * 1024;
} // namespace

MLGfileCursor::MLGfileCursor()
    : Window(new char[WindowSize]), WindowStart(0), Fill(0), Index(0), KnownSize(0)
{
}

MLGfileCursor::~MLGfileCursor()
{
   delete[] Window;
}

void MLGfileCursor::open(const COLstring& Path)
{
   File.open(Path, 0);
   WindowStart = 0;
   Fill = 0;
   Index = 0;
   KnownSize = File.size();
}

void MLGfileCursor::close()
{
   File.close();
   WindowStart = 0;
   Fill = 0;
   Index = 0;
   KnownSize = 0;
}

void MLGfileCursor::setPosition(uint64_t Offset)
{
   // The window's end counts as inside: Index then equals Fill, and the next read refills from
   // where the file already stands.
   if (Offset >= WindowStart && Offset <= WindowStart + Fill)
   {
      Index = static_cast<unsigned>(Offset - WindowStart);
      return;
   }
   File.setPosition(Offset);
   WindowStart = Offset;
   Fill = 0;
   Index = 0;
}

uint64_t MLGfileCursor::size()
{
   if (position64() >= KnownSize)
      KnownSize = File.size();
   return KnownSize;
}

unsigned MLGfileCursor::read(void* Buffer, unsigned Count)
{
   char* Out = static_cast<char*>(Buffer);
   unsigned Done = 0;
   while (Done < Count)
   {
      if (Index == Fill)
      {
         // Adding Fill as Index returns to 0 keeps the position unchanged by the refill. At the
         // end of the file a later read tries again.
         WindowStart += Fill;
         Index = 0;
         Fill = File.read(Window, WindowSize);
         if (Fill == 0)
            break;
      }
      unsigned Take = Fill - Index;
      if (Take > Count - Done)
         Take = Count - Done;
      std::memcpy(Out + Done, Window + Index, Take);
      Index += Take;
      Done += Take;
   }
   return Done;
}
