// VXARdateTimeGrammar: the text form of a date-time value, an ordered mask of item codes
// (0 "YYYY", 2 "MM", 3 "DD", 16 "HH", 18 "mm", 32 "SS", 33 ".SSSS", 48 "+/-ZZZZ") and whether
// all of them must be present. Any code is stored; only the display tells the known ones.
#pragma once

#include "VXARserializable.h"

#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"

class COLostream;

class VXARdateTimeGrammar : public VXARserializable
{
public:
   using VXARdateTimeInternalMaskItem = uint32_t;

   unsigned long isA() const override { return VXAR_CLASS_DATE_TIME_GRAMMAR; }
   unsigned long version() const override { return 2; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;

   const COLstring& name() const { return Name; }
   void setName(const COLstring& Text) { Name = Text; }
   const COLstring& description() const { return Description; }
   void setDescription(const COLstring& Text) { Description = Text; }
   bool allFieldsRequired() const { return AllFieldsRequired; }
   void setAllFieldsRequired(bool Flag) { AllFieldsRequired = Flag; }
   unsigned long countOfMaskItem() const { return MaskVector.size(); }
   VXARdateTimeInternalMaskItem maskItem(unsigned long ItemIndex) const;
   void setMaskItem(unsigned long ItemIndex, VXARdateTimeInternalMaskItem Code);
   void addMaskItem() { MaskVector.push_back(0); }
   void addMaskItemAt(unsigned long ItemIndex);
   void removeMaskItem(unsigned long ItemIndex);
   void moveMaskItem(unsigned long FromIndex, unsigned long ToIndex);

private:
   bool AllFieldsRequired = false;
   COLstring Name;
   COLstring Description;
   LEGrefVect<VXARdateTimeInternalMaskItem> MaskVector;
};

// Writes the display text of a mask item code ("!Unknown!" for codes without one).
COLostream& VXARdateTimeGrammarPrintMaskItem(COLostream& Stream, uint32_t Code);
