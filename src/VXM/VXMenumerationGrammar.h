// VXMenumerationGrammar: a named list of allowed text values, the type of enumeration
// sub-fields of composites. Values keep the order in which they were added, inserted or moved
// and need not be distinct. New values are empty; callers set them with setValueAt.
#pragma once

#include "../COL/COLstring.h"

class COLostream;
class VXMenumerationGrammarPrivate;

class VXMenumerationGrammar
{
public:
   VXMenumerationGrammar();
   VXMenumerationGrammar(const VXMenumerationGrammar& Other);
   VXMenumerationGrammar& operator=(const VXMenumerationGrammar& Other);
   virtual ~VXMenumerationGrammar();

   const COLstring& name() const;
   void setName(const COLstring& Name);
   const COLstring& description() const;
   void setDescription(const COLstring& Description);

   unsigned countOfEnumItem() const;
   const COLstring& valueAt(unsigned ItemIndex) const;
   void setValueAt(unsigned ItemIndex, const COLstring& Value);
   void addValue();
   // Inserts an empty value; ItemIndex may equal the count (append).
   void insertValueAt(unsigned ItemIndex);
   void removeValueAt(unsigned ItemIndex);
   // The value ends at position ToIndex; a refused move changes nothing.
   void moveValue(unsigned FromIndex, unsigned ToIndex);
   // Exact, case-sensitive comparison (up to the first NUL byte).
   bool hasValue(const COLstring& Value) const;

private:
   VXMenumerationGrammarPrivate* pMember;
};

// "[" the values separated by "," "]".
void VXMenumerationGrammarDump(COLostream& Stream, const VXMenumerationGrammar& Grammar);
