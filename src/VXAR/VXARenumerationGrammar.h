// VXARenumerationGrammar: a named list of the values allowed for a field.
#pragma once

#include "VXARserializable.h"

#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"

// Values are told apart only by position. No method rejects duplicates or empty strings, so a
// caller that needs unique values can ask hasValue first.
class VXARenumerationGrammar : public VXARserializable
{
public:
   unsigned long isA() const override { return VXAR_CLASS_ENUMERATION_GRAMMAR; }
   // serialize ignores the version it is given, so this number does not select a layout.
   unsigned long version() const override { return 2; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;

   const COLstring& name() const { return Name; }
   void setName(const COLstring& Text) { Name = Text; }
   const COLstring& description() const { return Description; }
   void setDescription(const COLstring& Text) { Description = Text; }
   unsigned long countOfValue() const { return EnumVector.size(); }
   const COLstring& valueAt(unsigned long ItemIndex) const;
   void setValueAt(unsigned long ItemIndex, const COLstring& Value);
   // Appends an empty value, to be filled through setValueAt at index countOfValue() - 1.
   void addValue() { EnumVector.push_back(COLstring()); }
   void addValueAt(unsigned long ItemIndex);
   void removeValue(unsigned long ItemIndex);
   // True when a value equals Text exactly.
   bool hasValue(const COLstring& Text) const;

private:
   // Touched only by serialize, so a value that was read is written back unchanged.
   bool Flag = false;
   COLstring Name;
   COLstring Description;
   LEGrefVect<COLstring> EnumVector;
};
