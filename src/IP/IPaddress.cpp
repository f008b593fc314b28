/*
 * Keeps IPv4 and IPv6 addresses in one 16-byte form, so that comparison and validity work on plain
 * bytes and the first 12 bytes tell the family.
 */
#include "IPaddress.h"

#include "IPutils.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"

#include <sys/socket.h>

#include <cstring>

static const unsigned char IPv4MappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

IPaddress::IPaddress() { memset(m_Address, 0, sizeof m_Address); }

IPaddress::IPaddress(uint32_t IPv4)
{
   memcpy(m_Address, IPv4MappedPrefix, sizeof IPv4MappedPrefix);
   // The value is already in network order, so its bytes are copied without a swap.
   memcpy(m_Address + 12, &IPv4, 4);
}

IPaddress::IPaddress(const void* Bytes, int SizeOfAddr)
{
   COL_ASSERT_AT("IPaddress", SizeOfAddr == sizeof(m_Address));
   memcpy(m_Address, Bytes, sizeof m_Address);
}

bool IPaddress::isValid() const
{
   // An IPv4 address of 0 still counts as valid, because the mapped prefix holds two 0xFF bytes.
   for (unsigned char b : m_Address)
      if (b != 0)
         return true;
   return false;
}

int IPaddress::family() const
{
   return memcmp(m_Address, IPv4MappedPrefix, sizeof IPv4MappedPrefix) == 0 ? AF_INET : AF_INET6;
}

bool IPaddress::toIPv4(uint32_t& IPv4) const
{
   if (family() != AF_INET)
      return false;
   memcpy(&IPv4, m_Address + 12, 4);
   return true;
}

bool IPaddress::operator==(const IPaddress& Other) const
{
   return memcmp(m_Address, Other.m_Address, sizeof m_Address) == 0;
}

COLostream& operator<<(COLostream& Stream, const IPaddress& Address)
{
   return Stream << IPaddressToString(Address);
}
