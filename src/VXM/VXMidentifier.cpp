/*
 * Keeps one expression, a segment name and a node address in a private object that belongs to one
 * identifier alone, so a copy can be changed without touching its source. The matching methods ask
 * first whether the expression compiled and answer false if it did not. The segment and address
 * are just stored here: the caller finds the text they name and hands it to a matching method.
 */
#include "VXMidentifier.h"

#include "../REX/REXmatcher.h"
#include "VXMmessageNodeAddress.h"

class VXMidentifierPrivate
{
public:
   REXmatcher Value;
   COLstring Segment = "MSH";
   VXMmessageNodeAddress NodeAddress;
};

VXMidentifier::VXMidentifier() : pMember(new VXMidentifierPrivate) {}

VXMidentifier::VXMidentifier(const VXMidentifier& Other)
    : pMember(new VXMidentifierPrivate(*Other.pMember))
{
}

VXMidentifier& VXMidentifier::operator=(const VXMidentifier& Other)
{
   if (this != &Other)
   {
      pMember->Value = Other.pMember->Value;
      pMember->Segment = Other.pMember->Segment;
      pMember->NodeAddress = Other.pMember->NodeAddress;
   }
   return *this;
}

VXMidentifier::~VXMidentifier()
{
   delete pMember;
}

const COLstring& VXMidentifier::value() const
{
   return pMember->Value.expression();
}
void VXMidentifier::setValue(const COLstring& Expression)
{
   pMember->Value.compile(Expression, 0);
}
bool VXMidentifier::isValid() const
{
   return pMember->Value.isValid();
}
const COLstring& VXMidentifier::errorMessage() const
{
   return pMember->Value.errorMessage();
}

// A null text is searched as an empty one, so `^$' matches it.
bool VXMidentifier::matches(const char* pText) const
{
   return pMember->Value.isValid() && pMember->Value.match(pText != nullptr ? pText : "");
}

bool VXMidentifier::matches(const char* pData, int Length) const
{
   if (!pMember->Value.isValid())
      return false;
   // Null data or a length of zero or below counts as empty text, so a negative length does not
   // reach the matcher.
   if (pData == nullptr || Length <= 0)
      return pMember->Value.match("", 0);
   return pMember->Value.match(pData, Length);
}

bool VXMidentifier::matchesEmpty() const
{
   return pMember->Value.isValid() && pMember->Value.match("", 0);
}

const COLstring& VXMidentifier::segment() const
{
   return pMember->Segment;
}
void VXMidentifier::setSegment(const COLstring& Segment)
{
   pMember->Segment = Segment;
}
VXMmessageNodeAddress& VXMidentifier::nodeAddress()
{
   return pMember->NodeAddress;
}
const VXMmessageNodeAddress& VXMidentifier::nodeAddress() const
{
   return pMember->NodeAddress;
}
