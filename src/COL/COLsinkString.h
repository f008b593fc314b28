// COLsinkString: the sink that appends every byte written to it to a COLstring.
#pragma once

#include "COLsink.h"
#include "COLstring.h"

class COLsinkString : public COLsink
{
public:
   // A new empty string, owned by the sink.
   COLsinkString();
   // The caller's string; not owned.
   explicit COLsinkString(COLstring& Target);
   // A heap string, owned.
   explicit COLsinkString(COLstring* Target);
   COLsinkString(COLstring* Target, bool Owns);
   ~COLsinkString() override;
   COLsinkString(const COLsinkString&) = delete;
   COLsinkString& operator=(const COLsinkString&) = delete;

   unsigned write(const void* Data, unsigned Size) override;

   COLstring& string() { return *m_pTarget; }
   const COLstring& string() const { return *m_pTarget; }

private:
   COLstring* m_pTarget;
   bool m_Owns;
};
