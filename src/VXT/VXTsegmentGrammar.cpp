/*
 * Stores a segment definition as reflected members: a grammar holds a vector of identifiers and a
 * vector of fields, and an identifier pairs a value pattern with a node address. The
 * initializeMembers() methods hand the member holders to a list under their stored names, and the
 * accessors read and write those same holders, so no second copy has to be kept in step. Grammar
 * and identifier keep their holders behind pMember, while a field has them as direct members.
 */
#include "VXTsegmentGrammar.h"

struct VXTsegmentIdentifier::Members
{
   TREcppMemberSimple<COLstring> Value;
   TREcppMemberComplex<VXTmessageNodeAddress> NodeAddress;
};

VXTsegmentIdentifier::VXTsegmentIdentifier() : pMember(std::make_unique<Members>()) {}

VXTsegmentIdentifier::~VXTsegmentIdentifier() = default;

uint16_t VXTsegmentIdentifier::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                                 uint16_t First)
{
   // The order of the add() calls sets the member positions, counted on from First: with First 0,
   // Value takes 0 and NodeAddress 1, and next() gives 2 for whatever follows.
   TREmemberList List(pInstance, pType, First);
   List.add(pMember->Value, "Value");
   List.add(pMember->NodeAddress, "NodeAddress");
   return List.next();
}

const COLstring& VXTsegmentIdentifier::value() const
{
   return VXTtextOf(pMember->Value);
}

void VXTsegmentIdentifier::setValue(const COLstring& Pattern)
{
   pMember->Value.set(Pattern);
}

VXTmessageNodeAddress& VXTsegmentIdentifier::nodeAddress()
{
   // Hands out the held address itself, so a change made through the reference changes this
   // identifier.
   return *pMember->NodeAddress.value();
}

const VXTmessageNodeAddress& VXTsegmentIdentifier::nodeAddress() const
{
   return *pMember->NodeAddress.value();
}

uint16_t VXTsegmentSubField::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                               uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(Name, "Name", true);
   List.add(MaxRepeats, "MaxRepeats");
   // The one member of a field added with an explicit default: a field is optional unless its
   // definition says otherwise.
   VXTaddWithDefault(List, pInstance, IsRequired, "IsRequired", false);
   List.add(Default, "Default");
   List.add(ValidationRule, "ValidationRule");
   List.add(IncomingFunction, "IncomingFunction");
   List.add(OutgoingFunction, "OutgoingFunction");
   List.add(Width, "Width");
   // A reference to a composite grammar, not a grammar held by the field, so several fields can
   // name the same one.
   List.add(FieldType, "FieldType");
   return List.next();
}

const COLstring& VXTsegmentSubField::name() const
{
   return VXTtextOf(Name);
}

const COLstring& VXTsegmentSubField::defaultValue() const
{
   return VXTtextOf(Default);
}

struct VXTsegmentGrammar::Members
{
   TREcppMemberSimple<COLstring> Name;
   TREcppMemberVector<VXTsegmentIdentifier> Identifier;
   TREcppMemberSimple<COLstring> Description;
   TREcppMemberVector<VXTsegmentSubField> Field;
   TREcppMemberSimple<bool> HasDelimiters;
};

VXTsegmentGrammar::VXTsegmentGrammar() : pMember(std::make_unique<Members>()) {}

VXTsegmentGrammar::~VXTsegmentGrammar() = default;

uint16_t VXTsegmentGrammar::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                              uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(pMember->Name, "Name", true);
   List.add(pMember->Identifier, "Identifier", true);
   List.add(pMember->Description, "Description");
   List.add(pMember->Field, "Field");
   // The default is true here, the opposite of a field's IsRequired, so a new grammar starts out
   // delimited.
   VXTaddWithDefault(List, pInstance, pMember->HasDelimiters, "HasDelimiters", true);
   return List.next();
}

const COLstring& VXTsegmentGrammar::name() const
{
   return VXTtextOf(pMember->Name);
}

void VXTsegmentGrammar::setName(const COLstring& Name)
{
   pMember->Name.set(Name);
}

const COLstring& VXTsegmentGrammar::description() const
{
   return VXTtextOf(pMember->Description);
}

void VXTsegmentGrammar::setDescription(const COLstring& Description)
{
   pMember->Description.set(Description);
}

bool VXTsegmentGrammar::hasDelimiters() const
{
   return pMember->HasDelimiters.get();
}

void VXTsegmentGrammar::setHasDelimiters(bool HasDelimiters)
{
   pMember->HasDelimiters.set(HasDelimiters);
}

uint32_t VXTsegmentGrammar::countOfIdentifier() const
{
   return pMember->Identifier.size();
}

VXTsegmentIdentifier* VXTsegmentGrammar::identifier(uint32_t IdentIndex)
{
   return pMember->Identifier[IdentIndex];
}

const VXTsegmentIdentifier* VXTsegmentGrammar::identifier(uint32_t IdentIndex) const
{
   return pMember->Identifier[IdentIndex];
}

VXTsegmentIdentifier* VXTsegmentGrammar::insertIdentifier(uint32_t IdentIndex)
{
   // The new identifier is already in the list when it is returned; the caller fills in its
   // pattern and address afterwards.
   return pMember->Identifier.insert(IdentIndex);
}

void VXTsegmentGrammar::removeIdentifier(uint32_t IdentIndex)
{
   pMember->Identifier.remove(IdentIndex);
}

void VXTsegmentGrammar::clearIdentifier()
{
   pMember->Identifier.clear();
}

uint32_t VXTsegmentGrammar::countOfField() const
{
   return pMember->Field.size();
}

VXTsegmentSubField* VXTsegmentGrammar::field(uint32_t FieldIndex)
{
   return pMember->Field[FieldIndex];
}

const VXTsegmentSubField* VXTsegmentGrammar::field(uint32_t FieldIndex) const
{
   return pMember->Field[FieldIndex];
}

VXTsegmentSubField* VXTsegmentGrammar::insertField(uint32_t FieldIndex)
{
   // An index equal to the count appends: with 3 fields, 0 to 3 are accepted and 4 fails the
   // check. Nothing here renumbers the field indexes that validation rules store.
   COL_PRE(FieldIndex <= countOfField());
   return pMember->Field.insert(FieldIndex);
}

void VXTsegmentGrammar::removeField(uint32_t FieldIndex)
{
   // Stricter than for inserting: with 3 fields the last valid index is 2, and with no fields
   // every index fails.
   COL_PRE(FieldIndex < countOfField());
   pMember->Field.remove(FieldIndex);
}

void VXTsegmentGrammar::clearField()
{
   pMember->Field.clear();
}
