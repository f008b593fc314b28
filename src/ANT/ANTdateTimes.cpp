/*
 * Writes the date/time grammars as date_time elements inside a config element and reads them back.
 * One table pairs mask items with their texts, and both directions go through it, so a written
 * mask reads back as the same item. An item or text without a row, or a reference to a grammar
 * that is not there, ends in ANTthrow.
 */
#include "ANTcomposites.h"

#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMengineInternal.h"
#include "ANTvalues.h"

namespace
{
struct MaskItemName
{
   uint32_t Item;
   const char* Name;
};

// Case tells "MM" (month) from "mm" (minute). The texts are part of the file format: after
// changing one, files written with the old text are refused on reading.
const MaskItemName MaskItemNames[] = {{VXMdateTimeGrammar::Year, "YYYY"},
                                      {VXMdateTimeGrammar::Month, "MM"},
                                      {VXMdateTimeGrammar::Day, "DD"},
                                      {VXMdateTimeGrammar::Hour, "HH"},
                                      {VXMdateTimeGrammar::Minute, "mm"},
                                      {VXMdateTimeGrammar::Second, "SS"},
                                      {VXMdateTimeGrammar::SecondFraction, ".SSSS"},
                                      {VXMdateTimeGrammar::ZoneOffset, "+/-ZZZZ"}};
} // namespace

// Gives null for an item without a row, for callers that want to test; ANTdateTimeMaskItemName is
// the form that throws.
const char* ANTfindDateTimeMaskItemName(uint32_t Item)
{
   for (const MaskItemName& Entry : MaskItemNames)
      if (Entry.Item == Item)
         return Entry.Name;
   return nullptr;
}

const char* ANTdateTimeMaskItemName(uint32_t Item)
{
   if (const char* pName = ANTfindDateTimeMaskItemName(Item))
      return pName;
   ANTthrow("Unknown date time mask item.", __LINE__, "ANTdateTimes");
}

// The comparison is exact, case included. Element and Line serve only to place the error message.
uint32_t ANTdateTimeMaskItemFromName(const COLstring& Text, const char* Element, unsigned Line)
{
   for (const MaskItemName& Entry : MaskItemNames)
      if (Text == Entry.Name)
         return Entry.Item;
   // Accepted on reading only: Year has the single row "YYYY", so a mask read as "YY" is saved as
   // "YYYY".
   if (Text == "YY")
      return VXMdateTimeGrammar::Year;
   ANTthrow(COLstring("Unknown date time mask item type `") + Text + "'" + ANTplaced(Element, Line),
            __LINE__, "ANTdateTimes");
}

// The first grammar of that name wins. Only grammars already added can be found, so date_time
// elements must be read before anything that refers to them.
VXMdateTimeGrammar* ANTfindDateTimeGrammar(VXMengineInternal& Engine, const COLstring& Name,
                                           const char* Element, unsigned Line)
{
   for (unsigned Index = 0; Index < Engine.countOfDateTimeGrammar(); ++Index)
      if (Engine.dateTimeGrammar(Index)->name() == Name)
         return Engine.dateTimeGrammar(Index);
   ANTthrow(COLstring("illegal reference to nonexistent Date/Time grammar `") + Name + "'" +
                ANTplaced(Element, Line),
            __LINE__, "ANTdateTimes");
}

void ANTwriteDateTimes(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Config)
{
   for (unsigned Index = 0; Index < Engine.countOfDateTimeGrammar(); ++Index)
   {
      const VXMdateTimeGrammar& Grammar = *Engine.dateTimeGrammar(Index);
      ARFwriteScope DateTime(
          Writer, ARFelement(&Config, "date_time", ARFattribute("name", Grammar.name())));
      ANTwriteText(Writer, DateTime.element(), "description", Grammar.description());
      ANTwriteFlag(Writer, DateTime.element(), "fields_required", Grammar.allFieldsRequired());
      // One mask element for each item; their order in the file is the order of the items.
      for (unsigned Item = 0; Item < Grammar.countOfMaskItem(); ++Item)
         ANTwriteText(Writer, DateTime.element(), "mask",
                      ANTdateTimeMaskItemName(Grammar.maskItem(Item)));
   }
}

void ANTreadDateTimes(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Config)
{
   ARFelement DateTime(&Config, "date_time", ARFattribute("name"));
   while (Reader.beginElement(DateTime))
   {
      VXMdateTimeGrammar& Grammar = *Engine.dateTimeGrammar(Engine.addDateTimeGrammar());
      Grammar.setName(DateTime.attribute.value);
      Grammar.setDescription(ANTreadValue(Reader, DateTime, "description"));
      Grammar.setAllFieldsRequired(ANTreadFlag(Reader, DateTime, "fields_required"));
      ARFproperty Mask(&DateTime, "mask");
      while (Reader.readProperty(Mask))
      {
         // Looked up before the item is added, so an unknown text throws without leaving an unset
         // item in the grammar.
         const uint32_t Item = ANTdateTimeMaskItemFromName(Mask.value, "mask", Reader.line());
         Grammar.addMaskItem();
         // The item just added is the last one: masks "YYYY" then "MM" fill items 0 and 1.
         Grammar.setMaskItem(Grammar.countOfMaskItem() - 1, Item);
      }
      Reader.endElement(DateTime);
   }
}
