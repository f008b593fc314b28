// LLPframeScanner: a small state machine over a buffer the caller owns and grows. Each scan
// reports where the next message content or run of ignored data lies, with the fixed blocks
// 0x0B and 0x1C 0x0D. The caller passes the whole buffer (every byte since the last reset) at
// every call; positions are indexes into it.
#pragma once

#include <cstdint>

class LLPframeScanner
{
public:
   enum Result : uint32_t
   {
      FoundMessage = 0,
      FoundIgnoredData = 1,
      NeedMoreData = 2
   };

   LLPframeScanner() { reset(); }
   void reset()
   {
      State = 0;
      Position = 0;
      Start = 0;
   }
   // 0: a message at Start with Length bytes (blocks excluded); 1: ignored data ended by a start
   // block; 2: more bytes are needed. The last byte of the buffer is examined only once a byte
   // follows it, since it may begin an end block.
   uint32_t scan(const unsigned char* Buffer, uint32_t Size, uint32_t& StartOut, uint32_t& LengthOut);

private:
   uint32_t State;    // 0 between frames, 1 inside a message, 2 inside ignored data
   uint32_t Position; // next byte to examine
   uint32_t Start;    // where the current message content or ignored run began
};
