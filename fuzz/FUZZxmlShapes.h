// Documents of a shape that a few bytes of fuzz input cannot spell out: nested deep, wide with
// many siblings, or larger than the readers' size limit. An XML target passes its XML through
// FUZZexpandXml: an input that begins with the shape mark 0xFF is a recipe, any other input is
// the document itself. So the corpus keeps a 300,000-level document in a dozen bytes, and the
// fuzzer mutates the recipe as it mutates any other input.
//
// Recipe: 0xFF, the shape byte, a 16-bit count (low byte first), then up to four parts
// separated by NUL bytes: Head, Open, Close, Tail (a missing part is empty).
//   shape % 4 == 0, deep:      Head + Open * N + Close * N + Tail, N = (count + 1) * 8 levels;
//   shape % 4 == 1, wide:      Head + (Open + Close) * N + Tail, N = (count + 1) * 16 siblings;
//   shape % 4 == 2, oversize:  Head + (Open + Close) repeated past the readers' size limit by
//                              count bytes + Tail (only where the target allows it);
//   shape % 4 == 3, deep and wide: Head + (Open + Close + Open) * N + Close * N + Tail, every
//                              level with an empty sibling before the nested element.
// A recipe whose document would pass the target's bound on bytes is cut to fit, keeping its
// shape (oversize aside, which the bound does not cover).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct FUZZxmlShapeLimits
{
   // The bound on a deep or wide document, in bytes.
   size_t MaximumBytes;
   // The size an oversize document passes; 0 where the target takes no oversize document.
   size_t OversizeFrom;
};

// Unit N times, appended to Text by doubling, so a long run costs a few large copies.
inline void FUZZappendRepeated(std::string& Text, std::string_view Unit, size_t N)
{
   if (Unit.empty() || N == 0)
      return;
   std::string Block(Unit);
   size_t InBlock = 1;
   while (InBlock * 2 <= N)
   {
      Block += Block;
      InBlock *= 2;
   }
   for (size_t Left = N; Left > 0;)
   {
      const size_t Take = Left < InBlock ? Left : InBlock;
      Text.append(Block, 0, Take * Unit.size());
      Left -= Take;
   }
}

inline std::string FUZZexpandXml(std::string_view Input, const FUZZxmlShapeLimits& Limits)
{
   if (Input.size() < 4 || static_cast<unsigned char>(Input[0]) != 0xFF)
      return std::string(Input);
   const unsigned Shape = static_cast<unsigned char>(Input[1]) % 4;
   const size_t Count = static_cast<unsigned char>(Input[2]) |
                        static_cast<size_t>(static_cast<unsigned char>(Input[3])) << 8;
   std::string_view Parts[4];
   std::string_view Rest = Input.substr(4);
   for (std::string_view& Part : Parts)
   {
      const size_t End = Rest.find('\0');
      Part = Rest.substr(0, End);
      Rest = End == std::string_view::npos ? std::string_view() : Rest.substr(End + 1);
   }
   const std::string_view Head = Parts[0], Open = Parts[1], Close = Parts[2], Tail = Parts[3];
   const std::string Pair = std::string(Open) + std::string(Close);
   const size_t Fixed = Head.size() + Tail.size();
   std::string Xml(Head);
   if (Shape == 2)
   {
      if (Limits.OversizeFrom == 0)
         return std::string(Input);
      const size_t Target = Limits.OversizeFrom + 1 + Count;
      const std::string_view Unit = Pair.empty() ? std::string_view(" ") : std::string_view(Pair);
      const size_t Missing = Target > Xml.size() ? Target - Xml.size() : 0;
      Xml.reserve(Target + Unit.size() + Tail.size());
      FUZZappendRepeated(Xml, Unit, (Missing + Unit.size() - 1) / Unit.size());
      Xml += Tail;
      return Xml;
   }
   const size_t Unit = Shape == 3 ? 2 * Pair.size() : Pair.size();
   size_t N = (Count + 1) * (Shape == 1 ? 16 : 8);
   if (Unit > 0 && Fixed + N * Unit > Limits.MaximumBytes)
      N = Limits.MaximumBytes > Fixed ? (Limits.MaximumBytes - Fixed) / Unit : 0;
   Xml.reserve(Fixed + N * Unit);
   if (Shape == 1)
      FUZZappendRepeated(Xml, Pair, N);
   else
   {
      FUZZappendRepeated(Xml, Shape == 3 ? Pair + std::string(Open) : std::string(Open), N);
      FUZZappendRepeated(Xml, Close, N);
   }
   Xml += Tail;
   return Xml;
}
