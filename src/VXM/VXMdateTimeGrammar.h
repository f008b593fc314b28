// VXMdateTimeGrammar: how a date-time field is written in a message: an ordered mask of items
// (year, month, day, hour, minute, second, second fraction, zone offset) and whether every item
// must be present. Owned by its configuration, which binds it to the engine.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

class COLostream;
class VXMengineInternal;
class VXMdateTimeGrammarPrivate;

class VXMdateTimeGrammar
{
public:
   // Mask item codes. Other codes may be stored; they print as "!Unknown!".
   enum VXMdateTimeInternalMaskItem : uint32_t
   {
      Year = 0,            // "YYYY"
      Month = 2,           // "MM"
      Day = 3,             // "DD"
      Hour = 16,           // "HH"
      Minute = 18,         // "mm"
      Second = 32,         // "SS"
      SecondFraction = 33, // ".SSSS"
      ZoneOffset = 48      // "+/-ZZZZ"
   };

   VXMdateTimeGrammar();
   // A copy takes everything, the root engine included.
   VXMdateTimeGrammar(const VXMdateTimeGrammar& Other);
   // Assignment keeps the target's own root engine.
   VXMdateTimeGrammar& operator=(const VXMdateTimeGrammar& Other);
   virtual ~VXMdateTimeGrammar();

   VXMengineInternal* rootEngine() const;
   void setRootEngine(VXMengineInternal* pEngine);
   const COLstring& name() const;
   void setName(const COLstring& Name);
   const COLstring& description() const;
   void setDescription(const COLstring& Description);
   bool allFieldsRequired() const;
   void setAllFieldsRequired(bool Flag);

   unsigned countOfMaskItem() const;
   VXMdateTimeInternalMaskItem maskItem(unsigned ItemIndex) const;
   void setMaskItem(unsigned ItemIndex, uint32_t Code);
   // Appends the code 0 ("YYYY").
   void addMaskItem();
   // Inserts the code 0 before ItemIndex; ItemIndex may equal the count (append).
   void addMaskItemAt(unsigned ItemIndex);
   void removeMaskItem(unsigned ItemIndex);
   // The item ends at position ToIndex of the new order; ToIndex must be below the count and
   // differ from FromIndex. A refused move changes nothing.
   void moveMaskItem(unsigned FromIndex, unsigned ToIndex);

private:
   VXMdateTimeGrammarPrivate* pMember;
};

// The display name of a mask item code ("YYYY", "MM", ..., "!Unknown!").
void VXMdateTimeGrammarPrintMaskItem(COLostream& Stream, uint32_t Code);
// The mask in display form: "YYYYMMDD" when every item is required, else every item after the
// first optional with all that follows, and a final zone item apart: "YYYY[MM[DD]][+/-ZZZZ]".
void VXMdateTimeGrammarDump(COLostream& Stream, const VXMdateTimeGrammar& Grammar);
