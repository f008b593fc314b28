// The baseline the parse benchmarks measure against: a plain split of a message's bytes on the
// five separators (segment, field, repeat, component, sub-component), every byte looked up
// once in a separator table and every leaf's position recorded in a vector reused from message
// to message (header only: every benchmark file is its own program).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SGPplainSplitter
{
public:
   SGPplainSplitter()
   {
      for (unsigned char c : {'\r', '|', '^', '~', '&'})
         Separator[c] = 1;
   }

   // The count of leaves. The loop starts on a 64-byte boundary whatever else the program
   // holds, so the baseline does not move with the code placed before it.
   __attribute__((optimize("align-loops=64"))) size_t split(const std::string& Message)
   {
      Pieces.clear();
      const char* p = Message.data();
      const char* const End = p + Message.size();
      const char* Start = p;
      for (; p != End; ++p)
      {
         if (Separator[static_cast<unsigned char>(*p)])
         {
            Pieces.push_back({Start, static_cast<uint32_t>(p - Start)});
            Start = p + 1;
         }
      }
      Pieces.push_back({Start, static_cast<uint32_t>(p - Start)});
      return Pieces.size();
   }

private:
   struct Piece
   {
      const char* Data;
      uint32_t Size;
   };
   unsigned char Separator[256] = {};
   std::vector<Piece> Pieces;
};
