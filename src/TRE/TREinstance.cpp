/*
 * Implements what the instance kinds share: telling bound members and listeners about events,
 * version queries and the text dump. Deletion and assignment events go to the one bound member
 * first and then to the listeners in registration order. Version numbers come from the root, so a
 * detached instance behaves as if it had the single version 0. Deletion is raised by the
 * destructor as well as by detachBindings.
 */
#include "TREinstance.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "COLostream.h"
#include "TREinstanceComplex.h"
#include "TREinstanceSimple.h"
#include "TREinstanceVector.h"
#include "TRErootInstance.h"

#include <algorithm>

void TREeventDispatcher::addListener(TREeventsInstance* pListener)
{
   COL_PRE(pListener != NULL);
   Listeners.push_back(pListener);
}

void TREeventDispatcher::removeListener(TREeventsInstance* pListener)
{
   COL_PRE(pListener != NULL);
   // Drops each registration of the listener, should it have been added more than once; an unknown
   // listener changes nothing.
   Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), pListener), Listeners.end());
}

TREinstance::~TREinstance()
{
   // An exception that leaves a destructor ends the program, so a COLerror raised by a listener
   // stops here. The derived part is already destroyed, so a listener told from here cannot use
   // the complex, simple or vector side of the instance.
   try
   {
      raiseDeleted();
   }
   catch (const COLerror&)
   {
   }
   delete pListeners;
}

uint16_t TREinstance::currentVersion() const
{
   return pRoot ? pRoot->currentVersion() : 0;
}

uint16_t TREinstance::countOfVersion() const
{
   return pRoot ? pRoot->countOfVersion() : 1;
}

void TREinstance::setBoundMember(TREeventsInstance* pMember)
{
   // The pointer is empty while the previous holder is told, so a call back finds nothing bound.
   // Binding the same holder again tells nobody.
   TREeventsInstance* pPrevious = pBoundMember;
   pBoundMember = nullptr;
   if (pPrevious != nullptr && pPrevious != pMember)
      pPrevious->instanceDeleted(this);
   pBoundMember = pMember;
}

void TREinstance::addListener(TREeventsInstance* pListener)
{
   if (pListeners == nullptr)
      pListeners = new TREeventDispatcher();
   pListeners->addListener(pListener);
}

void TREinstance::removeListener(TREeventsInstance* pListener)
{
   if (pListeners != nullptr)
      pListeners->removeListener(pListener);
}

void TREinstance::detachBindings()
{
   raiseDeleted();
}

void TREinstance::raiseDeleted()
{
   if (pBoundMember != nullptr)
   {
      TREeventsInstance* pMember = pBoundMember;
      // Cleared before the call, so the destructor does not tell this member again after
      // detachBindings. Listeners stay in their list unless they remove themselves.
      pBoundMember = nullptr;
      pMember->instanceDeleted(this);
   }
   if (pListeners != nullptr)
   {
      // A listener may remove itself while told: walk a copy.
      const std::vector<TREeventsInstance*> Copy = pListeners->listeners();
      for (TREeventsInstance* pListener : Copy)
         pListener->instanceDeleted(this);
   }
}

void TREinstance::raiseAssigning()
{
   if (pBoundMember != nullptr)
      pBoundMember->instanceAssigning(this);
   if (pListeners != nullptr)
   {
      const std::vector<TREeventsInstance*> Copy = pListeners->listeners();
      for (TREeventsInstance* pListener : Copy)
         pListener->instanceAssigning(this);
   }
}

void TREinstance::raiseAssigned()
{
   if (pBoundMember != nullptr)
      pBoundMember->instanceAssigned(this);
   if (pListeners != nullptr)
   {
      const std::vector<TREeventsInstance*> Copy = pListeners->listeners();
      for (TREeventsInstance* pListener : Copy)
         pListener->instanceAssigned(this);
   }
}

void TREinstance::raiseVersionsChanged()
{
   // Just the bound member hears of this event; listeners do not.
   if (pBoundMember != nullptr)
      pBoundMember->instanceVersionsChanged(this);
}

void TREinstance::reattach(TREinstance* pSource)
{
   // Content first: attach then hands this instance's root and parent down through what was taken
   // over.
   assignFrom(pSource);
   attach(pRoot, pParent);
}

void TREinstance::dump(COLostream& Stream, const TREinstance& Instance, const char* Name,
                       const COLstring& Indent)
{
   if (Instance.classType() == eComplex)
   {
      const TREinstanceComplex& Complex = static_cast<const TREinstanceComplex&>(Instance);
      const COLstring TagName(Name != nullptr ? Name : Complex.type()->name());
      Stream << Indent << "<" << TagName;
      bool Nested = false;
      const uint16_t Count = Complex.countOfChild();
      // The first pass writes simple children as attributes of the opening tag and notes whether
      // others exist. Without others the tag is closed at once; otherwise a second pass writes
      // them, indented, between an opening and a closing tag.
      for (uint16_t i = 0; i < Count; ++i)
      {
         const TREinstance* pChild = Complex.child(i);
         if (pChild->classType() == eSimple)
            Stream << " " << Complex.type()->member(i).Name << "=\""
                   << static_cast<const TREinstanceSimple*>(pChild)->value().asString() << "\"";
         else
            Nested = true;
      }
      if (Complex.objectId() != 0)
         Stream << " TRE:ObjectId=" << Complex.objectId();
      if (Complex.hasType() && Complex.type()->hasBaseType())
         Stream << " TRE:PolyMorphicType=" << Complex.type()->name();
      if (!Nested)
      {
         Stream << "/>" << COLendl;
         return;
      }
      Stream << ">" << COLendl;
      const COLstring Deeper = Indent + "   ";
      for (uint16_t i = 0; i < Count; ++i)
      {
         const TREinstance* pChild = Complex.child(i);
         if (pChild->classType() != eSimple)
            dump(Stream, *pChild, Complex.type()->member(i).Name.c_str(), Deeper);
      }
      Stream << Indent << "</" << TagName << ">" << COLendl;
      return;
   }
   if (Instance.classType() == eVector)
   {
      const TREinstanceVector& Vector = static_cast<const TREinstanceVector&>(Instance);
      // A vector has no tag of its own: each element is written under the member's name, so three
      // elements give three tags side by side and an empty vector writes nothing.
      for (uint32_t i = 0; i < Vector.size(); ++i)
         dump(Stream, *Vector.element(i), Name, Indent);
      return;
   }
   COL_PRE_AT("../TRE/TREinstance", Instance.classType() == eSimple);
   const TREinstanceSimple& Simple = static_cast<const TREinstanceSimple&>(Instance);
   const COLstring TagName(Name != nullptr ? Name
                                           : TREvariantType::nameForBaseType(Simple.baseValue().baseType()));
   Stream << Indent << "<" << TagName << ">" << Simple.value().asString() << "</" << TagName << ">"
          << COLendl;
}

COLostream& operator<<(COLostream& Stream, const TREinstance& Instance)
{
   TREinstance::dump(Stream, Instance, nullptr, COLstring());
   return Stream;
}
