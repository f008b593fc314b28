/*
 * Checks the acknowledgement built from a message's header and the stand-by text used when there
 * is no header.
 */
#include "../../src/SGP/SGMack.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string ack(const std::string& Message, bool& Built)
{
   // Old text in Result would show up if it were not replaced.
   COLstring Result("old");
   Built = SGMmakeAck(COLstring(std::string_view(Message)), Result);
   std::string Text(Result.c_str(), Result.size());
   for (char& c : Text)
      if (c == '\r')
         c = '\n';
   return Text;
}
} // namespace

TEST(SGMack, BuiltFromTheHeader)
{
   bool Built = false;
   // Sender and receiver swap places, and CTRL1 becomes ACTRL1 in the header but stays CTRL1 in
   // MSA.
   EXPECT_EQ("MSH|^~\\&|RAPP|RFAC|SAPP|SFAC|||ACK|ACTRL1|P|2.5|\nMSA|AA|CTRL1|\n",
             ack("MSH|^~\\&|SAPP|SFAC|RAPP|RFAC|20240101||ADT^A01|CTRL1|P|2.5\rPID|1", Built));
   EXPECT_TRUE(Built);
   // No CR: the whole text is the header. Few fields: the missing ones are empty.
   EXPECT_EQ("MSH|^~\\&||RFAC|SAPP|SFAC|||ACK|A|||\nMSA|AA||\n",
             ack("MSH|^~\\&|SAPP|SFAC||RFAC", Built));
   // The message's own delimiters.
   EXPECT_EQ("MSH#:%!*#R#F#S#T###ACK#AC#P#2.3#\nMSA#AA#C#\n",
             ack("MSH#:%!*#S#T#R#F####C#P#2.3", Built));
   EXPECT_TRUE(Built);
   // Without MSH the call returns false yet still fills Result.
   EXPECT_EQ(
      "MSH|^~\\&|UNKNOWN|UNKNOWN|UNKNOWN|UNKNOWN|||ACK|UNKNOWN|P|2.3|\nMSA|AA|UNKNOWN|\n",
      ack("PID|1", Built));
   EXPECT_FALSE(Built);
}
