/*
 * Appends written bytes to a string that is either borrowed or owned, as the constructor decides.
 */
#include "COLsinkString.h"

COLsinkString::COLsinkString() : m_pTarget(new COLstring), m_Owns(true) {}

COLsinkString::COLsinkString(COLstring& Target) : m_pTarget(&Target), m_Owns(false) {}

// The destructor deletes Target, so it must come from new and have no other owner.
COLsinkString::COLsinkString(COLstring* Target) : m_pTarget(Target), m_Owns(true) {}

COLsinkString::COLsinkString(COLstring* Target, bool Owns) : m_pTarget(Target), m_Owns(Owns) {}

COLsinkString::~COLsinkString()
{
   if (m_Owns)
      delete m_pTarget;
}

unsigned COLsinkString::write(const void* Data, unsigned Size)
{
   m_pTarget->append(static_cast<const char*>(Data), static_cast<int32_t>(Size));
   return Size;
}
