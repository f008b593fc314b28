/*
 * Holds what a message definition keeps for one configuration in a private object, which owns its
 * root grammar on the heap. Copying builds a second grammar tree, moving hands the whole private
 * object over, and assignment copies into the grammar that is already there. In this way the
 * address of a root grammar outlives moves of its configuration, which the table grammars that
 * point at it rely on.
 */
#include "VXMmessageConfig.h"

#include "../LAN/LANfunction.h"
#include "../LEG/LEGvector.h"
#include "VXMidentifier.h"
#include "VXMmessageGrammar.h"

class VXMmessageConfigPrivate
{
public:
   bool IgnoreUnknownSegments = true;
   bool IgnoreSegmentOrder = false;
   LANfunction IncomingEquation;
   LANfunction OutgoingEquation;
   LEGvector<VXMidentifier> Identifiers;
   // Held through a pointer so that table grammars may point at it while parts move.
   VXMmessageGrammar* pRootGrammar = new VXMmessageGrammar;

   VXMmessageConfigPrivate() = default;
   // Makes a root grammar of its own, since the destructor of each object deletes the one it
   // holds.
   VXMmessageConfigPrivate(const VXMmessageConfigPrivate& Other)
       : IgnoreUnknownSegments(Other.IgnoreUnknownSegments),
         IgnoreSegmentOrder(Other.IgnoreSegmentOrder), IncomingEquation(Other.IncomingEquation),
         OutgoingEquation(Other.OutgoingEquation), Identifiers(Other.Identifiers),
         pRootGrammar(new VXMmessageGrammar(*Other.pRootGrammar))
   {
   }
   ~VXMmessageConfigPrivate() { delete pRootGrammar; }
   // A memberwise assignment would leave two objects deleting one root grammar; VXMmessageConfig
   // assigns the members one by one instead.
   VXMmessageConfigPrivate& operator=(const VXMmessageConfigPrivate&) = delete;
};

VXMmessageConfig::VXMmessageConfig() : pMember(new VXMmessageConfigPrivate) {}

VXMmessageConfig::VXMmessageConfig(const VXMmessageConfig& Other)
    : pMember(new VXMmessageConfigPrivate(*Other.pMember))
{
}

// Takes over the private object, so the root grammar keeps its address. The source is left with
// null and is fit only to be destroyed: the other methods use pMember without a test.
VXMmessageConfig::VXMmessageConfig(VXMmessageConfig&& Other) noexcept : pMember(Other.pMember)
{
   Other.pMember = nullptr;
}

// The root grammar is assigned by value and its pointer is kept, so a table grammar bound to this
// configuration's root still points at a living object afterwards.
VXMmessageConfig& VXMmessageConfig::operator=(const VXMmessageConfig& Other)
{
   if (this != &Other)
   {
      pMember->IgnoreUnknownSegments = Other.pMember->IgnoreUnknownSegments;
      pMember->IgnoreSegmentOrder = Other.pMember->IgnoreSegmentOrder;
      pMember->IncomingEquation = Other.pMember->IncomingEquation;
      pMember->OutgoingEquation = Other.pMember->OutgoingEquation;
      pMember->Identifiers = Other.pMember->Identifiers;
      *pMember->pRootGrammar = *Other.pMember->pRootGrammar;
   }
   return *this;
}

VXMmessageConfig::~VXMmessageConfig()
{
   delete pMember;
}

bool VXMmessageConfig::ignoreUnknownSegments() const
{
   return pMember->IgnoreUnknownSegments;
}
void VXMmessageConfig::setIgnoreUnknownSegments(bool Flag)
{
   pMember->IgnoreUnknownSegments = Flag;
}
bool VXMmessageConfig::ignoreSegmentOrder() const
{
   return pMember->IgnoreSegmentOrder;
}
void VXMmessageConfig::setIgnoreSegmentOrder(bool Flag)
{
   pMember->IgnoreSegmentOrder = Flag;
}
LANfunction& VXMmessageConfig::incomingEquation()
{
   return pMember->IncomingEquation;
}
const LANfunction& VXMmessageConfig::incomingEquation() const
{
   return pMember->IncomingEquation;
}
LANfunction& VXMmessageConfig::outgoingEquation()
{
   return pMember->OutgoingEquation;
}
const LANfunction& VXMmessageConfig::outgoingEquation() const
{
   return pMember->OutgoingEquation;
}

unsigned VXMmessageConfig::countOfIdentifier() const
{
   return static_cast<unsigned>(pMember->Identifiers.size());
}

VXMidentifier& VXMmessageConfig::identifier(unsigned IdentIndex)
{
   return pMember->Identifiers[static_cast<int>(IdentIndex)];
}

const VXMidentifier& VXMmessageConfig::identifier(unsigned IdentIndex) const
{
   return pMember->Identifiers[static_cast<int>(IdentIndex)];
}

// The reference returned is to the stored copy and not to the local default, so the caller can go
// on to set its segment, expression or address.
VXMidentifier& VXMmessageConfig::insertIdentifier(unsigned IdentIndex)
{
   // Stored as a copy of a default identifier: the empty expression compiled, matching all.
   const VXMidentifier Default;
   return pMember->Identifiers.insert(Default, static_cast<int>(IdentIndex));
}

void VXMmessageConfig::removeIdentifier(unsigned IdentIndex)
{
   // Identifiers after the removed one move down by one, so a loop that removes several should run
   // from the last to the first.
   pMember->Identifiers.remove(static_cast<int>(IdentIndex));
}

VXMmessageGrammar& VXMmessageConfig::messageGrammar()
{
   return *pMember->pRootGrammar;
}
const VXMmessageGrammar& VXMmessageConfig::messageGrammar() const
{
   return *pMember->pRootGrammar;
}
