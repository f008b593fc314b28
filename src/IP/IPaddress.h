// IPaddress: an IPv6 address of 16 bytes in network order; IPv4 addresses are held in the
// IPv4-mapped form (::ffff:a.b.c.d). Sixteen zero bytes mean no address.
#pragma once

#include <cstdint>

class COLostream;

class IPaddress
{
public:
   IPaddress();
   // An IPv4 address in network byte order.
   explicit IPaddress(uint32_t IPv4);
   // Exactly 16 bytes; another size is a fatal assertion.
   IPaddress(const void* Bytes, int SizeOfAddr);

   bool isValid() const;
   // AF_INET for an IPv4-mapped address, AF_INET6 for any other (the zero address included).
   int family() const;
   // The IPv4 address in network order, when mapped; otherwise false and IPv4 untouched.
   bool toIPv4(uint32_t& IPv4) const;
   const unsigned char* bytes() const { return m_Address; }

   bool operator==(const IPaddress& Other) const;
   bool operator!=(const IPaddress& Other) const { return !(*this == Other); }

private:
   unsigned char m_Address[16];
};

// Writes IPaddressToString of the address.
COLostream& operator<<(COLostream& Stream, const IPaddress& Address);
