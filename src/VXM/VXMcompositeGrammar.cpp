/*
 * Models a composite as a named, ordered list of sub-fields, each with a data type and, for some
 * types, a grammar that goes with it. The per-field methods pass through field(), which checks the
 * index, and then hand the work to the sub-field. Edits that alter the structure call
 * VXMdefinitionChanged, and the destructor announces the end of the object's handle. The setters
 * for composite, date time and enumeration grammars set the type and the grammar together, and the
 * matching getters refuse a sub-field of another type. Dumping walks nested composites
 * recursively, guarded against cycles.
 */
#include "VXMcompositeGrammar.h"
#include "VXMdefinitionHandle.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LEG/LEGstableVector.h"
#include "VXMdefinitionVersion.h"

// The index checks compare unsigned indexes with the vector's (never negative) int size.
#pragma GCC diagnostic ignored "-Wsign-compare"
// "FieldIndex >=0" is part of the stated removal precondition.
#pragma GCC diagnostic ignored "-Wtype-limits"

class VXMcompositeGrammarPrivate
{
public:
   COLstring Name;
   COLstring Description;
   // Stable: a sub-field's name keeps its address while the sub-field lives.
   LEGstableVector<VXMcompositeSubField> Fields;
   // Null until setRootEngine is called. The engine is only pointed to and is not deleted with the
   // composite.
   VXMengineInternal* pRootEngine = nullptr;
};

VXMcompositeGrammar::VXMcompositeGrammar() : pMember(new VXMcompositeGrammarPrivate) {}

// Copies the whole private block, so the new composite also takes over the root engine pointer,
// which assignment does not do.
VXMcompositeGrammar::VXMcompositeGrammar(const VXMcompositeGrammar& Other)
    : pMember(new VXMcompositeGrammarPrivate(*Other.pMember))
{
}

VXMcompositeGrammar& VXMcompositeGrammar::operator=(const VXMcompositeGrammar& Other)
{
   VXMdefinitionChanged();
   // The root engine is left out on purpose of the copied members below: the target stays with the
   // engine it already had. Assigning a composite to itself copies nothing, though the change has
   // been announced by then.
   if (this != &Other)
   {
      pMember->Name = Other.pMember->Name;
      pMember->Description = Other.pMember->Description;
      pMember->Fields = Other.pMember->Fields;
   }
   return *this;
}

VXMcompositeGrammar::~VXMcompositeGrammar()
{
   // Announced first, while the members still exist.
   VXMdefinitionHandleEnds(this, VXMdefinitionKind::Composite);
   delete pMember;
}

const COLstring& VXMcompositeGrammar::name() const
{
   return pMember->Name;
}
void VXMcompositeGrammar::setName(const COLstring& Name)
{
   VXMdefinitionChanged();
   pMember->Name = Name;
}
const COLstring& VXMcompositeGrammar::description() const
{
   return pMember->Description;
}
// Unlike setName, this does not call VXMdefinitionChanged.
void VXMcompositeGrammar::setDescription(const COLstring& Description)
{
   pMember->Description = Description;
}
VXMengineInternal* VXMcompositeGrammar::rootEngine() const
{
   return pMember->pRootEngine;
}
void VXMcompositeGrammar::setRootEngine(VXMengineInternal* pEngine)
{
   VXMdefinitionChanged();
   pMember->pRootEngine = pEngine;
}

unsigned VXMcompositeGrammar::countOfField() const
{
   return pMember->Fields.size();
}

// The pointer leads into the composite's own storage: the caller must not delete it or use it
// after the sub-field is removed.
VXMcompositeSubField* VXMcompositeGrammar::field(unsigned FieldIndex)
{
   COL_PRE(FieldIndex < countOfField());
   return &pMember->Fields[FieldIndex];
}

const VXMcompositeSubField* VXMcompositeGrammar::field(unsigned FieldIndex) const
{
   COL_PRE(FieldIndex < countOfField());
   return &pMember->Fields[FieldIndex];
}

const COLstring& VXMcompositeGrammar::fieldName(unsigned FieldIndex) const
{
   return field(FieldIndex)->name();
}
void VXMcompositeGrammar::setFieldName(unsigned FieldIndex, const COLstring& Name)
{
   // The change is announced before field() checks the index, as in the other per-field setters.
   VXMdefinitionChanged();
   field(FieldIndex)->setName(Name);
}
uint32_t VXMcompositeGrammar::fieldMaxLength(unsigned FieldIndex) const
{
   return field(FieldIndex)->maxLength();
}
void VXMcompositeGrammar::setFieldMaxLength(unsigned FieldIndex, uint32_t MaxLength)
{
   VXMdefinitionChanged();
   field(FieldIndex)->setMaxLength(MaxLength);
}
bool VXMcompositeGrammar::fieldIsLengthRestricted(unsigned FieldIndex) const
{
   return field(FieldIndex)->isLengthRestricted();
}
void VXMcompositeGrammar::setFieldIsLengthRestricted(unsigned FieldIndex, bool Flag)
{
   VXMdefinitionChanged();
   field(FieldIndex)->setIsLengthRestricted(Flag);
}
bool VXMcompositeGrammar::fieldIsRequired(unsigned FieldIndex) const
{
   return field(FieldIndex)->isRequired();
}
void VXMcompositeGrammar::setFieldIsRequired(unsigned FieldIndex, bool Flag)
{
   VXMdefinitionChanged();
   field(FieldIndex)->setIsRequired(Flag);
}
VXMdataType VXMcompositeGrammar::fieldDataType(unsigned FieldIndex) const
{
   return field(FieldIndex)->dataType();
}

void VXMcompositeGrammar::setFieldDataType(unsigned FieldIndex, VXMdataType Type)
{
   VXMdefinitionChanged();
   // Only the types that need no grammar are accepted. Composite, date time and enumeration types
   // go through their own setters below, which supply the grammar along with the type.
   COL_PRE(Type == VXMstringType || Type == VXMintegerType || Type == VXMdoubleType);
   field(FieldIndex)->setDataType(Type);
}

VXMcompositeGrammar* VXMcompositeGrammar::fieldCompositeType(unsigned FieldIndex) const
{
   // A sub-field of another type breaks a precondition here, while the date time and enumeration
   // getters throw an error that names the sub-field.
   COL_PRE(field(FieldIndex)->dataType() == VXMcompositeType);
   return field(FieldIndex)->compositeType();
}

void VXMcompositeGrammar::setFieldCompositeType(unsigned FieldIndex, VXMcompositeGrammar* pNewValue)
{
   VXMdefinitionChanged();
   // Null is refused, so a sub-field made composite through this method has a grammar to follow.
   COL_PRE(pNewValue != NULL);
   VXMcompositeSubField* pField = field(FieldIndex);
   pField->setCompositeType(pNewValue);
   pField->setDataType(VXMcompositeType);
}

namespace
{
// Builds the error for a getter called on the wrong type. The index is shown counting from 0:
// index 2 named Start in composite Range gives "Field 2(Start) of composite Range is not a date
// time field."
[[noreturn]] void throwNotOfKind(const VXMcompositeGrammar& Grammar, unsigned FieldIndex,
                                 const char* Kind, int Line)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << "Field " << FieldIndex << "(" << Grammar.fieldName(FieldIndex) << ") of composite "
          << Grammar.name() << " is not " << Kind;
   throw COLerror(Text, Line, "VXMcompositeGrammar", 0x80000100);
}
} // namespace

VXMdateTimeGrammar* VXMcompositeGrammar::fieldDateTimeGrammar(unsigned FieldIndex) const
{
   const VXMcompositeSubField* pField = field(FieldIndex);
   if (pField->dataType() != VXMdateTimeType)
      throwNotOfKind(*this, FieldIndex, "a date time field.", __LINE__);
   return pField->dateTimeGrammar();
}

void VXMcompositeGrammar::setFieldDateTimeGrammar(unsigned FieldIndex, VXMdateTimeGrammar* pGrammar)
{
   VXMdefinitionChanged();
   VXMcompositeSubField* pField = field(FieldIndex);
   pField->setDataType(VXMdateTimeType);
   // A null pGrammar is not refused here, unlike in setFieldCompositeType.
   pField->setDateTimeGrammar(pGrammar);
}

VXMenumerationGrammar* VXMcompositeGrammar::fieldEnumerationGrammar(unsigned FieldIndex) const
{
   const VXMcompositeSubField* pField = field(FieldIndex);
   if (pField->dataType() != VXMenumerationType)
      throwNotOfKind(*this, FieldIndex, "an enumeration field.", __LINE__);
   return pField->enumerationGrammar();
}

void VXMcompositeGrammar::setFieldEnumerationGrammar(unsigned FieldIndex,
                                                     VXMenumerationGrammar* pGrammar)
{
   VXMdefinitionChanged();
   VXMcompositeSubField* pField = field(FieldIndex);
   pField->setDataType(VXMenumerationType);
   pField->setEnumerationGrammar(pGrammar);
}

bool VXMcompositeGrammar::isFieldOfType(unsigned FieldIndex, VXMdataType Type) const
{
   const VXMdataType FieldType = field(FieldIndex)->dataType();
   // An enumeration also counts as a string, but not the reverse: asking whether a string
   // sub-field is an enumeration gives false.
   return FieldType == Type || (Type == VXMstringType && FieldType == VXMenumerationType);
}

void VXMcompositeGrammar::addField()
{
   VXMdefinitionChanged();
   insertFieldAt(countOfField());
}

void VXMcompositeGrammar::insertFieldAt(unsigned FieldIndex)
{
   VXMdefinitionChanged();
   // The count itself is allowed and appends, which is how addField works: with three sub-fields,
   // 0 to 3 are accepted.
   COL_PRE(FieldIndex <= countOfField());
   pMember->Fields.insert(VXMcompositeSubField(), FieldIndex);
}

void VXMcompositeGrammar::removeField(unsigned FieldIndex)
{
   VXMdefinitionChanged();
   // clang-format off: the expression text is part of the error message.
   COL_PRE(FieldIndex >=0 && FieldIndex < countOfField());
   // clang-format on
   pMember->Fields.remove(FieldIndex);
}

void VXMcompositeGrammar::moveField(unsigned FromIndex, unsigned ToIndex)
{
   // Both indexes are checked before the shortcut for equal ones, so an index out of range fails
   // even when nothing would move.
   COL_PRE(FromIndex < countOfField());
   COL_PRE(ToIndex <= countOfField());
   // A sub-field moved onto its own place stays there: nothing changes.
   if (FromIndex == ToIndex)
      return;
   // Announced only after the shortcut, so a move that changes nothing does not count as a change.
   VXMdefinitionChanged();
   // ToIndex equal to the former count moves the sub-field to the end.
   const unsigned Last = countOfField() - 1;
   // With four sub-fields Last is 3, so a ToIndex of 3 or 4 gives the same target, the last place.
   pMember->Fields.move(int(FromIndex), int(ToIndex < Last ? ToIndex : Last));
}

// Writes one sub-field without a line end, which the caller adds. The number shown counts from 1,
// so index 0 appears as "Field[1]". A nested composite is only named here; its sub-fields are
// written by dumpComposite.
void VXMcompositeGrammar::dumpField(const VXMcompositeGrammar& Grammar, COLostream& Stream,
                                    unsigned FieldIndex, const COLstring& Indent)
{
   const VXMdataType Type = Grammar.fieldDataType(FieldIndex);
   Stream << Indent << "Field[" << FieldIndex + 1 << "] " << Grammar.fieldName(FieldIndex) << "("
          << VXMdataTypeName(Type);
   if (Type == VXMcompositeType)
   {
      // Guards the name lookup below, which would otherwise dereference a null grammar.
      COL_PRE(Grammar.fieldCompositeType(FieldIndex) != NULL);
      Stream << " - " << Grammar.fieldCompositeType(FieldIndex)->name();
   }
   Stream << ")";
}

namespace
{
// The composites being dumped, outermost first: a composite nested in itself (directly or
// through others) is not followed again, so a cycle ends the descent instead of the stack.
struct VXMdumpPath
{
   const VXMcompositeGrammar* pGrammar;
   // Points to the link in the calling dumpComposite's stack frame, which outlives the nested
   // call. Null marks the outermost composite.
   const VXMdumpPath* pOuter;

   // The search starts with this link itself, so a composite that directly contains itself is
   // found too.
   bool holds(const VXMcompositeGrammar* pOther) const
   {
      for (const VXMdumpPath* p = this; p; p = p->pOuter)
         if (p->pGrammar == pOther)
            return true;
      return false;
   }
};

// If A holds B and B holds A, the output is A's heading, its line for B, B's heading and B's line
// naming A, and there it stops.
void dumpComposite(const VXMcompositeGrammar& Grammar, COLostream& Stream, const COLstring& Indent,
                   const VXMdumpPath* pOuter)
{
   const VXMdumpPath Path{&Grammar, pOuter};
   Stream << Indent << "Composite: " << Grammar.name() << COLendl;
   const COLstring FieldIndent = Indent + "  ";
   for (unsigned i = 0; i < Grammar.countOfField(); ++i)
   {
      VXMcompositeGrammar::dumpField(Grammar, Stream, i, FieldIndent);
      Stream << COLendl;
      if (Grammar.fieldDataType(i) == VXMcompositeType)
      {
         const VXMcompositeGrammar* pNested = Grammar.fieldCompositeType(i);
         // Only composites on the way down are skipped. One used by two sibling sub-fields is
         // written out in full under each of them.
         if (!Path.holds(pNested))
            dumpComposite(*pNested, Stream, FieldIndent, &Path);
      }
   }
}
} // namespace

void VXMcompositeGrammar::dump(COLostream& Stream, const COLstring& Indent) const
{
   dumpComposite(*this, Stream, Indent, nullptr);
}

COLostream& operator<<(COLostream& Stream, const VXMcompositeGrammar& Grammar)
{
   Grammar.dump(Stream, COLstring());
   return Stream;
}
