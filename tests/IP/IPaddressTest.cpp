/*
 * Checks addresses, name resolving and socket errors. Addresses are built from raw IPv4 bytes or
 * from numeric text and turned back into text, with IPv6 cases run only where the host supports
 * them. The resolving test depends on the system's resolver. The error tests set errno by hand,
 * because the result check reads it after a call has returned -1.
 */
#include "IPaddress.h"
#include "IPexception.h"
#include "IPsocket.h"
#include "IPutils.h"

#include "COLostream.h"
#include "COLstrerror.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <sys/socket.h>

TEST(IPaddress, ZeroAndIPv4)
{
   EXPECT_STREQ(IPaddressToString(IPaddress()).c_str(), "0");
   EXPECT_FALSE(IPaddress().isValid());
   const unsigned char Loopback[4] = {127, 0, 0, 1};
   uint32_t V4;
   // Copying the bytes keeps them in network order whatever the byte order of the host.
   memcpy(&V4, Loopback, 4);
   IPaddress a(V4);
   EXPECT_TRUE(a.isValid());
   EXPECT_EQ(a.family(), AF_INET);
   uint32_t Back = 0;
   EXPECT_TRUE(a.toIPv4(Back));
   EXPECT_EQ(Back, V4);
   EXPECT_STREQ(IPaddressToString(a).c_str(), "127.0.0.1");
   // The inner block destroys the stream before Text is read, so no output can be left waiting in
   // it.
   COLstring Text;
   {
      COLostream s(Text);
      s << a;
   }
   EXPECT_STREQ(Text.c_str(), "127.0.0.1");
}

TEST(IPaddress, NumericTexts)
{
   IPaddress a;
   // Names are not looked up here, only numeric text counts, and a failed call leaves the address
   // invalid.
   EXPECT_FALSE(IPstringToAddress("localhost", a));
   EXPECT_FALSE(a.isValid());
   ASSERT_TRUE(IPstringToAddress("1.2.3.4", a));
   if (!IPhasIpV6Support())
   {
      IPaddress b;
      EXPECT_FALSE(IPstringToAddress("::1", b));
      return;
   }
   IPaddress Mapped;
   ASSERT_TRUE(IPstringToAddress("::ffff:1.2.3.4", Mapped));
   // An IPv4 address mapped into IPv6 equals the plain IPv4 form.
   EXPECT_EQ(a, Mapped);
   IPaddress Six;
   ASSERT_TRUE(IPstringToAddress("::1", Six));
   EXPECT_EQ(Six.family(), AF_INET6);
   EXPECT_EQ(Six.bytes()[15], 1);
   EXPECT_STREQ(IPaddressToString(Six).c_str(), "::1");
   // A failed conversion must not write its output, which the 7 shows.
   uint32_t Untouched = 7;
   EXPECT_FALSE(Six.toIPv4(Untouched));
   EXPECT_EQ(Untouched, 7u);
   EXPECT_NE(a, Six);
}

TEST(IPutils, Resolve)
{
   IPaddress a;
   IPresolve(a, "localhost");
   EXPECT_TRUE(a.isValid());
   IPresolve(a, "127.0.0.1");
   EXPECT_STREQ(IPaddressToString(a).c_str(), "127.0.0.1");
   try
   {
      // The ending .invalid is reserved and never resolves.
      IPresolve(a, "no-such-host.invalid");
      FAIL() << "resolved a .invalid name";
   }
   catch (const COLerror& e)
   {
      EXPECT_EQ(e.code(), 0x80000100u);
      // rfind with position 0 tests for a prefix, as the rest of the message depends on the
      // system.
      EXPECT_EQ(std::string(e.description().c_str()).rfind("Error while resolving host no-such-host.invalid: ", 0), 0u);
   }
   EXPECT_TRUE(IPlocalHostName().size() > 0);
   EXPECT_TRUE(IPisAddressInUse(EADDRINUSE));
}

TEST(IPexception, TextsAndPrint)
{
   IPexception Bind(nullptr, IPopBind, EADDRINUSE);
   EXPECT_STREQ(Bind.description().c_str(),
                (COLstring("Failed bind operation. ") + COLstrerror(EADDRINUSE).c_str() + "\n").c_str());
   // An unnamed operation adds no words, so only the space before the error text remains.
   IPexception Unnamed(nullptr, IPopUnnamed, EBADF);
   EXPECT_STREQ(Unnamed.description().c_str(), (COLstring(" ") + COLstrerror(EBADF).c_str() + "\n").c_str());
   COLstring Printed;
   {
      COLostream s(Printed);
      s << Unnamed;
   }
   EXPECT_STREQ(Printed.c_str(), (COLstring("Socket error: 9\nDescription: ") + Unnamed.description().c_str() + "\n").c_str());
   IPexception Copy(Bind);
   EXPECT_EQ(Copy.operation(), static_cast<uint32_t>(IPopBind));
   EXPECT_EQ(Copy.code(), static_cast<uint32_t>(EADDRINUSE));

   // EAGAIN means only that a non-blocking socket is not ready, so it does not throw.
   errno = EAGAIN;
   EXPECT_NO_THROW(IPcheckSocketResult(nullptr, IPopRead, -1));
   errno = EBADF;
   EXPECT_THROW(IPcheckSocketResult(nullptr, IPopRead, -1), IPexception);
   // errno still holds EBADF here, but it does not matter because the result is not -1.
   EXPECT_NO_THROW(IPcheckSocketResult(nullptr, IPopRead, 0));
   EXPECT_EQ(IPerrorCode(EAGAIN), IPwouldBlock);
   EXPECT_EQ(IPerrorCode(0), 0);
}
