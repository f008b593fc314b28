// Line splitting of the per-engine log sink.
#include "VXMengineStubLogCallBackSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Context is the vector given to the sink; push_back copies Line, so its text need not outlive the
// call.
void collect(void* Context, const char* Line)
{
   static_cast<std::vector<std::string>*>(Context)->push_back(Line);
}

struct Case
{
   std::vector<std::string> Writes;
   std::vector<std::string> Lines;
};

TEST(VXMengineStubLogCallBackSink, SplitsLinesAcrossWrites)
{
   // CR LF within one write ends a single line: "a\r\nb\nc" gives a and b, while c, still open, is
   // not delivered.
   const Case Cases[] = {
      {{"a\r\nb\nc"}, {"a", "b"}},
      {{"x\n\n"}, {"x", ""}},
      {{"par", "tial\r"}, {"partial"}},
      {{"a\r", "\nb\n"}, {"a", "", "b"}}, // CR ends one write, LF begins the next
      {{"no end"}, {}},
   };
   for (const Case& Each : Cases)
   {
      std::vector<std::string> Lines;
      // A new sink for each case keeps an open line such as "no end" out of the next one.
      VXMengineStubLogCallBackSink Sink(&collect, &Lines);
      for (const std::string& Write : Each.Writes)
         EXPECT_EQ(Write.size(), Sink.write(Write.data(), unsigned(Write.size())));
      EXPECT_EQ(Each.Lines, Lines) << Each.Writes[0];
   }
}

TEST(VXMengineStubLogCallBackSink, FlushDeliversTheOpenLineEvenWhenEmpty)
{
   std::vector<std::string> Lines;
   VXMengineStubLogCallBackSink Sink(&collect, &Lines);
   Sink.write("c", 1);
   Sink.flush();
   // The first flush delivered c; with nothing written since, this one delivers an empty line.
   Sink.flush();
   EXPECT_EQ((std::vector<std::string>{"c", ""}), Lines);
}
} // namespace
