/*
 * Checks how a time span splits into parts, prints, compares and takes part in arithmetic. A span
 * is treated as a day count plus a separate status, and the tests look at both, because an
 * operation may mark a result invalid yet keep its count, or reset the count to zero. The helpers
 * print a span through a stream and build one with a chosen status.
 */
#include <gtest/gtest.h>

#include "COLdateTimeSpan.h"
#include "COLerror.h"
#include "COLostream.h"

namespace
{

// The inner block destroys the stream before Text is returned. An error thrown while printing
// passes through to the caller, which PartsRequireValid relies on.
COLstring text(const COLdateTimeSpan& Span)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << Span;
   }
   return Text;
}

// Construction from a number yields a valid span, so the status has to be set afterwards.
COLdateTimeSpan withStatus(double Days, COLdateTimeSpan::Status Status)
{
   COLdateTimeSpan Span(Days);
   Span.setStatus(Status);
   return Span;
}

} // namespace

TEST(COLdateTimeSpan, PartsAndText)
{
   // Zero parts are left out of the text, so a zero span prints as nothing. The value 1e-12 days
   // short of one second must round to 1 second; truncation would give 0.
   const struct
   {
      double Days;
      long long Whole;
      int Hours, Minutes, Seconds;
      const char* Text;
   } Cases[] = {
       {0.0, 0, 0, 0, 0, ""},
       {1.5, 1, 12, 0, 0, "1 day 12 hours"},
       {2 + 3 / 24.0 + 1 / 1440.0, 2, 3, 1, 0, "2 days 3 hours 1 minute"},
       {1 / 86400.0 - 1e-12, 0, 0, 0, 1, "1 second"},
       {(2 * 3600 + 2 * 60 + 2) / 86400.0, 0, 2, 2, 2, "2 hours 2 minutes 2 seconds"},
       {-1.5, -1, -11, 0, 0, "-1 day -11 hour"},
   };
   for (const auto& c : Cases)
   {
      SCOPED_TRACE(c.Days);
      COLdateTimeSpan Span(c.Days);
      EXPECT_EQ(c.Whole, Span.wholeDays());
      EXPECT_EQ(c.Hours, Span.hours());
      EXPECT_EQ(c.Minutes, Span.minutes());
      EXPECT_EQ(c.Seconds, Span.seconds());
      EXPECT_STREQ(c.Text, text(Span).c_str());
   }
}

TEST(COLdateTimeSpan, ConstructionFromParts)
{
   COLdateTimeSpan Default;
   EXPECT_EQ(COLdateTimeSpan::valid, Default.status());
   EXPECT_EQ(0.0, Default.days());

   // Each part is carried into the next larger unit: 30 seconds make 1.5 minutes, then 3.025
   // hours, then about 2.12604 days.
   COLdateTimeSpan Parts(2, 3, 1, 30);
   EXPECT_DOUBLE_EQ(2 + (3 + (1 + 30 / 60.0) / 60.0) / 24.0, Parts.days());
   EXPECT_EQ(30, Parts.seconds());

   // Starting from null shows that setting the parts restores the valid status. Parts add up with
   // their own signs: -1 day plus 12 hours is -0.5 days.
   COLdateTimeSpan Set = withStatus(9, COLdateTimeSpan::null);
   Set.setDateTimeSpan(-1, 12, 0, 0);
   EXPECT_EQ(COLdateTimeSpan::valid, Set.status());
   EXPECT_DOUBLE_EQ(-0.5, Set.days());

   COLdateTimeSpan Assigned = withStatus(1, COLdateTimeSpan::invalid);
   Assigned = 0.25;
   EXPECT_EQ(COLdateTimeSpan::valid, Assigned.status());
   EXPECT_DOUBLE_EQ(6.0, Assigned.totalHours());
   EXPECT_DOUBLE_EQ(360.0, Assigned.totalMinutes());
   EXPECT_DOUBLE_EQ(21600.0, Assigned.totalSeconds());
}

TEST(COLdateTimeSpan, PartsRequireValid)
{
   for (auto Status : {COLdateTimeSpan::null, COLdateTimeSpan::invalid})
   {
      COLdateTimeSpan Span = withStatus(1.5, Status);
      try
      {
         Span.hours();
         FAIL();
      }
      catch (const COLerror& e)
      {
         EXPECT_STREQ("Failed precondition: status() == valid", e.description().c_str());
         EXPECT_EQ(0x80000100u, e.code());
         EXPECT_STREQ("COLdateTime", e.file().c_str());
      }
      EXPECT_THROW(Span.minutes(), COLerror);
      EXPECT_THROW(Span.seconds(), COLerror);
      EXPECT_THROW(text(Span), COLerror);
   }
}

TEST(COLdateTimeSpan, Comparison)
{
   // Two nulls are equal whatever their day counts, here 0 and 5. Between a null and a valid span
   // no ordering holds, so a false < must not be read as >=.
   const COLdateTimeSpan Null = withStatus(0, COLdateTimeSpan::null);
   const COLdateTimeSpan OtherNull = withStatus(5, COLdateTimeSpan::null);
   const COLdateTimeSpan One(1.0), Two(2.0);

   EXPECT_TRUE(Null == OtherNull);
   EXPECT_FALSE(Null < OtherNull);
   EXPECT_TRUE(Null <= OtherNull);
   EXPECT_TRUE(Null >= OtherNull);

   EXPECT_TRUE(Null != One);
   EXPECT_FALSE(Null <= One);
   EXPECT_FALSE(One <= Null);
   EXPECT_FALSE(Null < One);
   EXPECT_FALSE(One < Null);

   EXPECT_TRUE(One < Two);
   EXPECT_TRUE(Two > One);
   EXPECT_TRUE(One <= One);
   EXPECT_TRUE(Two >= One);
   EXPECT_FALSE(Two <= One);
   EXPECT_TRUE(One == COLdateTimeSpan(1.0));
   EXPECT_FALSE(One == withStatus(1.0, COLdateTimeSpan::invalid));
}

TEST(COLdateTimeSpan, Arithmetic)
{
   COLdateTimeSpan Sum = COLdateTimeSpan(1.5) + COLdateTimeSpan(2.25);
   EXPECT_EQ(COLdateTimeSpan::valid, Sum.status());
   EXPECT_EQ(3.75, Sum.days());
   EXPECT_EQ(-0.75, (COLdateTimeSpan(1.5) - COLdateTimeSpan(2.25)).days());

   // A sum outside the range keeps its computed count, whereas an operand that is not valid makes
   // the binary result 0 days.
   COLdateTimeSpan Big = COLdateTimeSpan(3000000.0) + COLdateTimeSpan(3000000.0);
   EXPECT_EQ(COLdateTimeSpan::invalid, Big.status());
   EXPECT_EQ(6000000.0, Big.days());

   COLdateTimeSpan Invalid = withStatus(4.0, COLdateTimeSpan::invalid);
   COLdateTimeSpan Null = withStatus(4.0, COLdateTimeSpan::null);
   COLdateTimeSpan r = COLdateTimeSpan(1.0) + Invalid;
   EXPECT_EQ(COLdateTimeSpan::invalid, r.status());
   EXPECT_EQ(0.0, r.days());
   r = Invalid - Null; // null wins over invalid
   EXPECT_EQ(COLdateTimeSpan::null, r.status());
   EXPECT_EQ(0.0, r.days());

   COLdateTimeSpan InPlace(1.0);
   InPlace += COLdateTimeSpan(0.5);
   InPlace -= COLdateTimeSpan(0.25);
   EXPECT_EQ(1.25, InPlace.days());
   InPlace -= Null;
   EXPECT_EQ(COLdateTimeSpan::null, InPlace.status());

   COLdateTimeSpan Edge(3615897.0);
   EXPECT_EQ(COLdateTimeSpan::valid, (-Edge).status());
   EXPECT_EQ(-3615897.0, (-Edge).days());
   EXPECT_EQ(COLdateTimeSpan::invalid, (Edge * 2).status());
   EXPECT_EQ(7231794.0, (Edge * 2).days());
   EXPECT_EQ(COLdateTimeSpan::valid, (Edge / 2).status());
   // Division by zero gives an infinite count, which the range check turns into an invalid status.
   EXPECT_EQ(COLdateTimeSpan::invalid, (COLdateTimeSpan(1.0) / 0.0).status());
   // Operands that are not valid pass through unchanged.
   EXPECT_EQ(4.0, (-Invalid).days());
   EXPECT_EQ(COLdateTimeSpan::invalid, (Invalid * 2).status());
   EXPECT_EQ(4.0, (Invalid * 2).days());

   // The constructor does not check the range; that takes an explicit checkRange().
   COLdateTimeSpan Far(5e6);
   EXPECT_EQ(COLdateTimeSpan::valid, Far.status());
   Far.checkRange();
   EXPECT_EQ(COLdateTimeSpan::invalid, Far.status());
}
