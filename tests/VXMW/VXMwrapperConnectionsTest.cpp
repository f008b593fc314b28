// The end of a connection in the framing wrappers: ClearBuffer reports what the LLP wrapper's
// connection held and frees the connection's state, so that a server's memory follows the
// connections open, not the connections it has served.
#include "../heapInUse.h"
#include "vxmw.h"
#include "vxmwLineWrapper.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Records what a wrapper hands on and reports, with no engine (or only counts it, when Keep is
// off); a message "throw" makes its handler throw, and a message "end" makes it end its own
// connection.
template <class Wrapper> class Recording : public Wrapper
{
public:
   void OnMessage(const VXMstring& Message, size_t ConnectionIndex) override
   {
      const std::string Text(Message.c_str(), size_t(Message.Length()));
      ++Count;
      if (Keep)
         Events.push_back("message " + Text);
      if (Text == "throw")
         throw std::runtime_error("refused");
      if (Text == "end")
         this->ClearBuffer(ConnectionIndex);
   }
   void OnDataError(uint32_t Code, const char* pDescription, size_t) override
   {
      EXPECT_EQ(0x80000100u, Code);
      ++Count;
      if (Keep)
         Events.push_back(std::string("report ") + pDescription);
   }
   bool Keep = true;
   size_t Count = 0;
   std::vector<std::string> Events;
};

void feed(VXMwrapper& Wrapper, const std::string& Data, size_t ConnectionIndex)
{
   try
   {
      Wrapper.OnData(Data.data(), Data.size(), ConnectionIndex);
   }
   catch (const std::runtime_error&)
   {
   }
}
} // namespace

// What a connection held when it ended is reported as the header of vxmw.h states it, once; a
// connection that held nothing, or none at all, reports nothing.
TEST(VXMllpWrapper, EndOfConnectionReportsWhatItHeld)
{
   using namespace std::string_literals;
   const std::string Prefix = "report Connection 4: ";
   struct Case
   {
      const char* Name;
      const char* Start;
      const char* End;
      std::vector<std::string> Stream;
      std::vector<std::string> Expected;
   };
   const std::vector<Case> Cases = {
       {"nothing received", "\x0b", "\x1c\r", {}, {}},
       {"a complete frame", "\x0b", "\x1c\r", {"\x0bMSH|A\x1c\r"}, {"message MSH|A"}},
       {"a frame open across calls",
        "\x0b",
        "\x1c\r",
        {"\x0bMSH|A\x1c\r\x0bMSH|", "PART"},
        {"message MSH|A",
         Prefix + "a frame was dropped after 9 bytes: the connection ended before its end block."}},
       {"a frame open after part of its end block",
        "\x0b",
        "\x1c\r",
        {"\x0b" "AB\x1c"},
        {Prefix + "a frame was dropped after 4 bytes: the connection ended before its end block."}},
       {"a frame open with a start block alone",
        "\x0b",
        "\x1c\r",
        {"\x0b"},
        {Prefix + "a frame was dropped after 1 byte: the connection ended before its end block."}},
       {"a frame of long blocks",
        "<<!",
        "!>>",
        {"<<!ab!>"},
        {Prefix + "a frame was dropped after 7 bytes: the connection ended before its end block."}},
       {"bytes outside a frame",
        "\x0b",
        "\x1c\r",
        {"\x0bMSH|A\x1c\r", "junk"},
        {"message MSH|A", Prefix + "4 bytes outside a frame were dropped."}},
       {"one byte outside a frame",
        "\x0b",
        "\x1c\r",
        {"\r"},
        {Prefix + "1 byte outside a frame was dropped."}},
       {"part of a long start block outside a frame",
        "<<!",
        "!>>",
        {"x<<"},
        {Prefix + "3 bytes outside a frame were dropped."}},
       {"a frame already dropped and reported",
        "\x0b",
        "\x1c\r",
        {"\x0b" "AB\0CD"s},
        {Prefix + "a frame was dropped: its message holds a zero byte at offset 2."}},
       {"bytes a handler's exception left",
        "\x0b",
        "\x1c\r",
        {"\x0bthrow\x1c\r\x0bMSH|B\x1c\r\x0bMS"},
        {"message throw", Prefix + "11 bytes not yet split were dropped: the connection ended."}},
   };
   for (const Case& C : Cases)
   {
      Recording<VXMllpWrapper> Wrapper;
      Wrapper.SetHeaderBlock(C.Start);
      Wrapper.SetTrailerBlock(C.End);
      for (const std::string& Data : C.Stream)
         feed(Wrapper, Data, 4);
      Wrapper.ClearBuffer(4);
      EXPECT_EQ(C.Expected, Wrapper.Events) << C.Name;
      // Ended: a second end reports nothing, and the connection starts afresh.
      Wrapper.ClearBuffer(4);
      EXPECT_EQ(C.Expected, Wrapper.Events) << C.Name;
      Wrapper.Events.clear();
      const std::string Next = std::string(C.Start) + "MSH|N" + C.End;
      EXPECT_EQ(1u, Wrapper.OnData(Next.data(), Next.size(), 4)) << C.Name;
      EXPECT_EQ(std::vector<std::string>{"message MSH|N"}, Wrapper.Events) << C.Name;
   }
}

// A handler that ends its own connection: the rest of the data under way is dropped as before,
// and what the connection held then (the frame the handler's message began) is reported.
TEST(VXMllpWrapper, HandlerEndsItsOwnConnection)
{
   Recording<VXMllpWrapper> Wrapper;
   const std::string Data = "\x0bMSH|A\x1c\r\x0b" "end\x1c\r\x0bMSH|B\x1c\r";
   EXPECT_EQ(2u, Wrapper.OnData(Data.data(), Data.size(), 6));
   const std::string Next = "\x0bMSH|C\x1c\r";
   EXPECT_EQ(1u, Wrapper.OnData(Next.data(), Next.size(), 6));
   EXPECT_EQ((std::vector<std::string>{"message MSH|A", "message end", "message MSH|C"}),
             Wrapper.Events);
}

namespace
{
// A server's loop: each of Count connections, numbered from First on, receives its messages and
// ends; Shape says what it holds when it ends.
enum class Shape
{
   Complete,      // every frame complete
   FrameOpen,     // a frame under way
   HandlerEnds,   // its last message's handler ends it
   ExceptionLeft, // a handler threw and left bytes to split
};

void serve(VXMwrapper& Wrapper, Shape Kind, size_t First, size_t Count, bool Lines)
{
   const std::string Begin = Lines ? "" : "\x0b";
   const std::string Close = Lines ? "\n" : "\x1c\r";
   for (size_t Index = First; Index < First + Count; ++Index)
   {
      std::string Data = Begin + "MSH|^~\\&|APP|FAC|||20240101||ADT^A01|" + std::to_string(Index) +
                         "|P|2.5" + Close;
      switch (Kind)
      {
      case Shape::Complete:
         break;
      case Shape::FrameOpen:
         Data += Begin + "MSH|^~\\&|APP";
         break;
      case Shape::HandlerEnds:
         Data += Begin + "end" + Close + Begin + "MSH|after";
         break;
      case Shape::ExceptionLeft:
         Data += Begin + "throw" + Close + Begin + "MSH|after" + Close;
         break;
      }
      feed(Wrapper, Data, Index);
      if (Kind != Shape::HandlerEnds)
         Wrapper.ClearBuffer(Index);
   }
}
} // namespace

// 4,000 short connections (1,000 for handlers that throw, which are slow) after the first 500: the heap the wrappers hold does not grow with
// them, whatever a connection held when it ended, for the LLP wrapper and a wrapper that splits
// through Unframe.
TEST(VXMwrapper, ConnectionsThatEndedHoldNoMemory)
{
   struct Case
   {
      const char* Name;
      Shape Kind;
      bool Lines;
      size_t Count;
   };
   const std::vector<Case> Cases = {
       {"LLP, complete frames", Shape::Complete, false, 4000},
       {"LLP, a frame open at the end", Shape::FrameOpen, false, 4000},
       {"LLP, a handler ends its connection", Shape::HandlerEnds, false, 4000},
       {"LLP, a handler's exception left bytes", Shape::ExceptionLeft, false, 1000},
       {"lines, complete", Shape::Complete, true, 4000},
       {"lines, a line open at the end", Shape::FrameOpen, true, 4000},
       {"lines, a handler ends its connection", Shape::HandlerEnds, true, 4000},
       {"lines, a handler's exception left bytes", Shape::ExceptionLeft, true, 1000},
   };
   for (const Case& C : Cases)
   {
      Recording<VXMllpWrapper> Llp;
      Recording<VXMWlineWrapper> Line;
      Llp.Keep = Line.Keep = false;
      VXMwrapper& Wrapper = C.Lines ? static_cast<VXMwrapper&>(Line) : Llp;
      serve(Wrapper, C.Kind, 0, 500, C.Lines);
      const long long Before = heapInUse();
      serve(Wrapper, C.Kind, 500, C.Count, C.Lines);
      // A connection's state kept after its end costs well over 100 bytes: 100 KB and more for
      // these.
      EXPECT_LT(heapInUse() - Before, 16 * 1024) << C.Name;
      // Each connection's messages and reports were handled.
      EXPECT_GE(Llp.Count + Line.Count, C.Count + 500) << C.Name;
   }
}
