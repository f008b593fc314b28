/*
 * Walks the caller's buffer one byte at a time and keeps its state between calls, so each call
 * resumes where the last one stopped and returns at the first completed part.
 */
#include "LLPframeScanner.h"

uint32_t LLPframeScanner::scan(const unsigned char* Buffer, uint32_t Size, uint32_t& StartOut,
                               uint32_t& LengthOut)
{
   // Testing for zero first keeps Size - 1 from wrapping around.
   if (Size == 0 || Position >= Size - 1)
      return NeedMoreData;
   for (;;)
   {
      const unsigned char c = Buffer[Position];
      if (State == 0)
      {
         if (c == 0x0B)
         {
            ++Position;
            Start = Position;
            State = 1;
         }
         else
         {
            Start = Position;
            ++Position;
            State = 2;
         }
      }
      else if (State == 2)
      {
         if (c == 0x0B)
         {
            State = 1;
            StartOut = Start;
            LengthOut = Position - Start;
            ++Position;
            Start = Position;
            return FoundIgnoredData;
         }
         ++Position;
      }
      else
      {
         ++Position;
         if (c == 0x1C && Buffer[Position] == 0x0D)
         {
            ++Position;
            StartOut = Start;
            // For the bytes 0B 41 1C 0D, Start is 1 and Position is 4 here, giving a length of 1.
            LengthOut = Position - Start - 2;
            State = 0;
            return FoundMessage;
         }
      }
      if (Position >= Size - 1)
         return NeedMoreData;
   }
}
