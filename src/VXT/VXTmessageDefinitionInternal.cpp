/*
 * Maps one message definition onto its stored instance: initializeMembers binds the members, and
 * the accessors then go to the store or to the owned child objects. The name is kept both here and
 * in the root of the table grammar, and the two parse flags depend on each other, so changes to
 * them belong in the setters. The table grammar is linked to this definition by setIndex and to
 * the message grammar by setTableGrammar.
 */
#include "VXTmessageDefinitionInternal.h"

struct VXTmessageDefinitionInternal::Members
{
   TREcppMemberSimple<COLstring> Name;
   TREcppMemberSimple<COLstring> Description;
   TREcppMemberComplex<VXTtableGrammarInternal> TableGrammar;
   TREcppMemberVector<VXTidentifier> Identifier;
   TREcppMemberSimple<bool> IgnoreUnknownSegments;
   TREcppMemberSimple<bool> IgnoreSegmentOrder;
   TREcppMemberComplex<VXTmessageGrammar> MessageGrammar;
   TREcppMemberComplex<VXTfunction> IncomingFunction;
   TREcppMemberComplex<VXTfunction> OutgoingFunction;
   // index() returns this value until setIndex has given the definition its position.
   uint32_t Index = 0xFFFFFFFF; // not stored
};

VXTmessageDefinitionInternal::VXTmessageDefinitionInternal() : pMember(std::make_unique<Members>()) {}

VXTmessageDefinitionInternal::~VXTmessageDefinitionInternal() = default;

uint16_t VXTmessageDefinitionInternal::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                                         uint16_t First)
{
   Members& M = *pMember;
   TREmemberList List(pInstance, pType, First);
   // The first flag makes a member part of the identity and the second makes it global, with one
   // value for every configuration. Members added without the second flag are kept per
   // configuration.
   List.add(M.Name, "Name", true, true);
   List.add(M.Description, "Description", false, true);
   List.add(M.TableGrammar, "TableGrammar", false, true);
   List.add(M.Identifier, "Identifier", true);
   // Flags still null in the store become true here and false on the next line, a pair that the
   // setters below also allow.
   VXTaddWithDefault(List, pInstance, M.IgnoreUnknownSegments, "IgnoreUnknownSegments", true);
   VXTaddWithDefault(List, pInstance, M.IgnoreSegmentOrder, "IgnoreSegmentOrder", false);
   List.add(M.MessageGrammar, "MessageGrammar");
   List.add(M.IncomingFunction, "IncomingFunction");
   List.add(M.OutgoingFunction, "OutgoingFunction");
   return List.next();
}

// Reads the name of the table grammar root, not the Name member; setName writes both so that they
// agree.
COLstring VXTmessageDefinitionInternal::name()
{
   return tableGrammar()->name();
}

void VXTmessageDefinitionInternal::setName(const COLstring& Name)
{
   // The copy keeps the text valid if the caller passed a reference to stored text that the first
   // of the two writes changes.
   const COLstring Copy(Name);
   tableGrammar()->setName(Copy);
   pMember->Name.set(Copy);
}

const COLstring& VXTmessageDefinitionInternal::description() const
{
   return VXTtextOf(pMember->Description);
}

void VXTmessageDefinitionInternal::setDescription(const COLstring& Description)
{
   pMember->Description.set(Description);
}

VXTtableGrammarInternal* VXTmessageDefinitionInternal::tableGrammar()
{
   return pMember->TableGrammar.value();
}

void VXTmessageDefinitionInternal::setTableGrammar(const VXTtableGrammarInternal& Grammar)
{
   TREinstanceComplex& Source = Grammar.instance();
   VXTtableGrammarInternal* pOwned = tableGrammar();
   // Assigning the owned instance to itself is skipped, but the link to the message grammar is
   // made either way.
   if (&Source != &pOwned->instance())
      pOwned->instance().assign(Source);
   pOwned->setMessageGrammar(messageGrammar());
}

VXTmessageGrammar* VXTmessageDefinitionInternal::messageGrammar()
{
   return pMember->MessageGrammar.value();
}

// Takes ownership of pNewGrammar, which must come from new and must not be used after the call.
// The exception is the grammar already owned here, which is neither copied nor deleted.
void VXTmessageDefinitionInternal::setMessageGrammar(VXTmessageGrammar* pNewGrammar)
{
   COL_PRE(pNewGrammar != NULL);
   TREinstanceComplex& Source = pNewGrammar->instance();
   VXTmessageGrammar* pOwned = messageGrammar();
   if (pOwned != pNewGrammar)
   {
      // The data has to be copied before the delete, because Source is the instance of the object
      // that is destroyed.
      pOwned->instance().assign(Source);
      delete pNewGrammar;
   }
}

bool VXTmessageDefinitionInternal::ignoreUnknownSegments() const
{
   return pMember->IgnoreUnknownSegments.get();
}

void VXTmessageDefinitionInternal::setIgnoreUnknownSegments(bool Flag)
{
   pMember->IgnoreUnknownSegments.set(Flag);
   // Keeps the rule that segment order is ignored only while unknown segments are ignored too:
   // from true and true, passing false here gives false and false.
   if (!Flag)
      pMember->IgnoreSegmentOrder.set(false);
}

bool VXTmessageDefinitionInternal::ignoreSegmentOrder() const
{
   return pMember->IgnoreSegmentOrder.get();
}

void VXTmessageDefinitionInternal::setIgnoreSegmentOrder(bool Flag)
{
   pMember->IgnoreSegmentOrder.set(Flag);
   // The same rule from the other side: from false and false, passing true here gives true and
   // true, while passing false leaves the other flag alone.
   if (Flag)
      pMember->IgnoreUnknownSegments.set(true);
}

uint32_t VXTmessageDefinitionInternal::countOfIdentifier() const
{
   return pMember->Identifier.size();
}

VXTidentifier* VXTmessageDefinitionInternal::identifier(uint32_t IdentIndex)
{
   return pMember->Identifier[IdentIndex];
}

VXTidentifier* VXTmessageDefinitionInternal::insertIdentifier(uint32_t IdentIndex)
{
   return pMember->Identifier.insert(IdentIndex);
}

void VXTmessageDefinitionInternal::removeIdentifier(uint32_t IdentIndex)
{
   pMember->Identifier.remove(IdentIndex);
}

void VXTmessageDefinitionInternal::clearIdentifier()
{
   pMember->Identifier.clear();
}

VXTfunction* VXTmessageDefinitionInternal::incomingFunction()
{
   return pMember->IncomingFunction.value();
}

VXTfunction* VXTmessageDefinitionInternal::outgoingFunction()
{
   return pMember->OutgoingFunction.value();
}

// The reference leads to the text held by the owned function object and is valid until that code
// changes.
const COLstring& VXTmessageDefinitionInternal::incomingFunctionCode()
{
   return incomingFunction()->code();
}

void VXTmessageDefinitionInternal::setIncomingFunctionCode(const COLstring& Code)
{
   incomingFunction()->setCode(Code);
}

const COLstring& VXTmessageDefinitionInternal::outgoingFunctionCode()
{
   return outgoingFunction()->code();
}

void VXTmessageDefinitionInternal::setOutgoingFunctionCode(const COLstring& Code)
{
   outgoingFunction()->setCode(Code);
}

uint32_t VXTmessageDefinitionInternal::index() const
{
   return pMember->Index;
}

void VXTmessageDefinitionInternal::setIndex(uint32_t MessageIndex)
{
   // The position lives in this object and not in the store, so it has to be given again to a
   // newly built object and whenever the definition's place among the others changes.
   pMember->Index = MessageIndex;
   tableGrammar()->setRoot();
   tableGrammar()->setMessageDefinition(this);
}
