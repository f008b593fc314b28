/*
 * Implements a reflected, ordered list of sub-fields with a name and a description, and binds the
 * members of a single sub-field. The grammar keeps its data in a private structure and reaches the
 * sub-fields by position, while a sub-field's members are used directly. Both classes hand their
 * members to a member list under fixed names, starting at the number they are given and returning
 * the next one.
 */
#include "VXTcompositeGrammar.h"

struct VXTcompositeGrammar::Members
{
   TREcppMemberSimple<COLstring> Name;
   TREcppMemberSimple<COLstring> Description;
   TREcppMemberVector<VXTcompositeSubField> Field;
};

VXTcompositeGrammar::VXTcompositeGrammar() : pMember(std::make_unique<Members>()) {}

// Defaulted here and not in the header because unique_ptr needs the complete Members type to
// delete it.
VXTcompositeGrammar::~VXTcompositeGrammar() = default;

uint16_t VXTcompositeGrammar::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                                uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(pMember->Name, "Name", true);
   List.add(pMember->Description, "Description");
   List.add(pMember->Field, "Field");
   return List.next();
}

const COLstring& VXTcompositeGrammar::name() const
{
   return VXTtextOf(pMember->Name);
}

void VXTcompositeGrammar::setName(const COLstring& Name)
{
   pMember->Name.set(Name);
}

const COLstring& VXTcompositeGrammar::description() const
{
   return VXTtextOf(pMember->Description);
}

void VXTcompositeGrammar::setDescription(const COLstring& Description)
{
   pMember->Description.set(Description);
}

uint32_t VXTcompositeGrammar::countOfField() const
{
   return pMember->Field.size();
}

VXTcompositeSubField* VXTcompositeGrammar::field(uint32_t FieldIndex)
{
   return pMember->Field[FieldIndex];
}

// Adds no check of its own, so FieldIndex must be below countOfField().
const VXTcompositeSubField* VXTcompositeGrammar::field(uint32_t FieldIndex) const
{
   return pMember->Field[FieldIndex];
}

// An index equal to the count appends: with 3 sub-fields, 0 to 3 are accepted, and inserting at 1
// moves the old 1 and 2 to 2 and 3.
void VXTcompositeGrammar::insertField(uint32_t FieldIndex)
{
   // FieldIndex is unsigned: only the upper bound can fail.
   COL_CHECK_IMPL_(0, FieldIndex <= countOfField(), "FieldIndex >=0 && FieldIndex <= countOfField()",
                   nullptr, __FILE__);
   pMember->Field.insert(FieldIndex);
}

// Unlike insertion, the count itself is refused: with 3 sub-fields, only 0 to 2 are accepted.
void VXTcompositeGrammar::removeField(uint32_t FieldIndex)
{
   COL_CHECK_IMPL_(0, FieldIndex < countOfField(), "FieldIndex >=0 && FieldIndex < countOfField()",
                   nullptr, __FILE__);
   pMember->Field.remove(FieldIndex);
}

void VXTcompositeGrammar::clearField()
{
   pMember->Field.clear();
}

uint16_t VXTcompositeSubField::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                                 uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(Name, "Name", true);
   VXTaddWithDefault(List, pInstance, DataType, "DataType", short(0));
   List.add(MaxLength, "MaxLength");
   // Both flags start as false, so a new sub-field is optional and has no enforced length until
   // they are set.
   VXTaddWithDefault(List, pInstance, IsLengthRestricted, "IsLengthRestricted", false);
   VXTaddWithDefault(List, pInstance, IsRequired, "IsRequired", false);
   List.add(DateTimeFormat, "DateTimeFormat");
   List.add(FieldCompositeType, "FieldCompositeType");
   List.add(DateTimeGrammar, "DateTimeGrammar");
   List.add(EnumerationGrammar, "EnumerationGrammar");
   return List.next();
}
