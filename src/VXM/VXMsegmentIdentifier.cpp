/*
 * Tests text against one regular expression and carries the node address the pattern belongs to.
 * Both sit in a private object that each identifier owns alone. setValue compiles the pattern, and
 * the match methods consult the compile state first, so a bad pattern shows up as no match.
 */
#include "VXMsegmentIdentifier.h"

#include "../REX/REXmatcher.h"
#include "VXMmessageNodeAddress.h"

class VXMsegmentIdentifierPrivate
{
public:
   VXMmessageNodeAddress NodeAddress;
   REXmatcher Value;
};

VXMsegmentIdentifier::VXMsegmentIdentifier() : pMember(new VXMsegmentIdentifierPrivate) {}

// The copy gets a private object of its own, so changing or destroying one identifier leaves the
// other's address and pattern alone.
VXMsegmentIdentifier::VXMsegmentIdentifier(const VXMsegmentIdentifier& Other)
    : pMember(new VXMsegmentIdentifierPrivate(*Other.pMember))
{
}

VXMsegmentIdentifier& VXMsegmentIdentifier::operator=(const VXMsegmentIdentifier& Other)
{
   if (this != &Other)
   {
      pMember->NodeAddress = Other.pMember->NodeAddress;
      pMember->Value = Other.pMember->Value;
   }
   return *this;
}

VXMsegmentIdentifier::~VXMsegmentIdentifier()
{
   delete pMember;
}

VXMmessageNodeAddress& VXMsegmentIdentifier::nodeAddress()
{
   return pMember->NodeAddress;
}

const VXMmessageNodeAddress& VXMsegmentIdentifier::nodeAddress() const
{
   return pMember->NodeAddress;
}

const COLstring& VXMsegmentIdentifier::value() const
{
   return pMember->Value.expression();
}

void VXMsegmentIdentifier::setValue(const COLstring& Pattern)
{
   pMember->Value.compile(Pattern, 0);
}

bool VXMsegmentIdentifier::validRegex() const
{
   return pMember->Value.isValid();
}

const COLstring& VXMsegmentIdentifier::errorMessage() const
{
   return pMember->Value.errorMessage();
}

bool VXMsegmentIdentifier::matches(const char* pText) const
{
   return pMember->Value.isValid() && pMember->Value.match(pText != nullptr ? pText : "");
}

bool VXMsegmentIdentifier::matchesBuffer(const char* pData, int Length) const
{
   // This check comes before the empty-text branch, so an invalid pattern gives false for empty
   // input too.
   if (!pMember->Value.isValid())
      return false;
   // A null buffer or a length of zero or less counts as empty text, so the pattern "^$" matches
   // here.
   if (pData == nullptr || Length <= 0)
      return pMember->Value.match("", 0);
   return pMember->Value.match(pData, Length);
}

bool VXMsegmentIdentifier::matchesEmpty() const
{
   return pMember->Value.isValid() && pMember->Value.match("", 0);
}
