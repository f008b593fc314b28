/*
 * Turns composite grammars into "composite" elements of the settings file and back, and translates
 * between sub-field data types and the names the file uses for them. Writing walks the composites
 * of the current configuration by index and stores links between grammars as names. Reading takes
 * two passes: the first creates the composites and their fields and queues composite references,
 * the second links them once all names exist. Date-time references are looked up during the first
 * pass, so the date-time grammars of the configuration have to be loaded before the composites.
 */
#include "ANTcomposites.h"

#include "../COL/COLerror.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMengineInternal.h"
#include "ANTvalues.h"

#include <vector>

// These strings and the ones ANTfindDataType compares with are the two halves of one mapping. A
// type added here alone could be written but not loaded again.
const char* ANTfindDataTypeName(VXMdataType Type)
{
   switch (Type)
   {
   case VXMstringType:
      return "String";
   case VXMintegerType:
      return "Integer";
   case VXMdoubleType:
      return "Double";
   case VXMcompositeType:
      return "Composite";
   case VXMdateTimeType:
      return "DateTime";
   default:
      return nullptr;
   }
}

const char* ANTdataTypeName(VXMdataType Type)
{
   // The null result selects the failure path. Nothing is returned after ANTthrow, so the function
   // relies on that call not coming back.
   if (const char* pName = ANTfindDataTypeName(Type))
      return pName;
   ANTthrow("Unknown data type.", __LINE__, "ANTcomposites");
}

// Type is assigned only on a match and keeps its old content when the result is false.
// ANTdataTypeFromName passes an uninitialised variable, so the result has to be tested before Type
// is read.
bool ANTfindDataType(const COLstring& Text, VXMdataType& Type)
{
   if (Text == "String")
      Type = VXMstringType;
   else if (Text == "Integer")
      Type = VXMintegerType;
   else if (Text == "Double")
      Type = VXMdoubleType;
   else if (Text == "DateTime")
      Type = VXMdateTimeType;
   else if (Text == "Composite")
      Type = VXMcompositeType;
   else
      return false;
   return true;
}

void ANTrefuseDataType(const COLstring& Text, const char* Element, unsigned Line,
                       const COLstring& Owner)
{
   // A value of a type the library does not know would be dropped wherever it is read.
   ANTrefuse(Element, Text, Line, Owner,
             "a data type is String, Integer, Double, DateTime or Composite");
}

VXMcompositeGrammar* ANTfindComposite(VXMengineInternal& Engine, const COLstring& Name)
{
   // A negative index means that no composite has the name, so the sign is tested before the cast;
   // -1 cast to unsigned would become a huge index.
   const int Index = Engine.compositeByName(Name);
   return Index < 0 ? nullptr : Engine.composite(static_cast<unsigned>(Index));
}

void ANTwriteComposites(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Config)
{
   for (unsigned Index = 0; Index < Engine.countOfComposite(); ++Index)
   {
      const VXMcompositeGrammar& Composite = *Engine.composite(Index);
      // The scope object lives until the end of the loop body, so the fields below are written
      // while their composite element is still open.
      ARFwriteScope Element(
          Writer, ARFelement(&Config, "composite", ARFattribute("name", Composite.name())));
      ANTwriteText(Writer, Element.element(), "description", Composite.description());
      for (unsigned FieldIndex = 0; FieldIndex < Composite.countOfField(); ++FieldIndex)
      {
         const VXMcompositeSubField& Field = *Composite.field(FieldIndex);
         ARFwriteScope FieldElement(Writer, ARFelement(&Element.element(), "field"));
         const ARFelement& E = FieldElement.element();
         ANTwriteText(Writer, E, "name", Field.name());
         ANTwriteIndex(Writer, E, "max_length", Field.maxLength());
         ANTwriteFlag(Writer, E, "is_required", Field.isRequired());
         ANTwriteFlag(Writer, E, "is_length_restricted", Field.isLengthRestricted());
         // A type without a name throws here, which ends the writing with the earlier properties
         // of this field already handed to the writer.
         ANTwriteText(Writer, E, "data_type", ANTdataTypeName(Field.dataType()));
         // Both the type and the pointer are tested, so a field without a linked grammar gets no
         // reference and no null pointer is followed.
         if (Field.dataType() == VXMcompositeType && Field.compositeType())
            ANTwriteText(Writer, E, "composite_ref", Field.compositeType()->name());
         if (Field.dataType() == VXMdateTimeType && Field.dateTimeGrammar())
            ANTwriteText(Writer, E, "datetime_ref", Field.dateTimeGrammar()->name());
      }
   }
}

namespace
{
void readField(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Field,
               unsigned CompositeIndex, std::vector<ANTcompositeFieldType>& Pending)
{
   VXMcompositeGrammar& Composite = *Engine.composite(CompositeIndex);
   Composite.addField();
   // The new field is the last one: with two fields present, addField makes the count 3 and the
   // index 2. Error messages add 1 and call it field 3.
   const unsigned FieldIndex = Composite.countOfField() - 1;
   Composite.setFieldName(FieldIndex, ANTreadValue(Reader, Field, "name"));
   Composite.setFieldMaxLength(FieldIndex, ANTreadInt(Reader, Field, "max_length"));
   Composite.setFieldIsRequired(FieldIndex, ANTreadFlag(Reader, Field, "is_required"));
   Composite.setFieldIsLengthRestricted(FieldIndex,
                                        ANTreadFlag(Reader, Field, "is_length_restricted"));
   // Absent, the type is Composite, as the file format has it.
   const COLstring TypeName = ANTreadValue(Reader, Field, "data_type");
   // Reader.success() speaks of the latest read, so it is tested before the next property is read.
   // The lambda builds its text only for an unknown type name, and can quote the field's name
   // because that was set above.
   const VXMdataType Type =
       Reader.success()
           ? ANTdataTypeFromName(TypeName, "data_type", Reader.line(),
                                 [&]
                                 {
                                    return "field " + COLstring::fromNumber(FieldIndex + 1) + " " +
                                           VXMquotedName(Composite.field(FieldIndex)->name()) +
                                           " of composite " + VXMquotedName(Composite.name()) +
                                           ", configuration " + ANTcurrentConfigQuoted(Engine);
                                 })
           : VXMcompositeType;
   // The composite referred to may come later in the file, so only its name is queued here and the
   // link is left to ANTreadComposites. The line is stored too, because the reader has moved on by
   // the time a bad name is noticed.
   if (Type == VXMcompositeType)
   {
      const COLstring Reference = ANTreadValue(Reader, Field, "composite_ref");
      Pending.push_back({CompositeIndex, FieldIndex, Reference, Reader.line()});
   }
   else if (Type == VXMdateTimeType)
   {
      // The writer leaves the reference out for a sub-field without a grammar.
      const COLstring Reference = ANTreadValue(Reader, Field, "datetime_ref");
      // An absent reference gives a null grammar without a lookup; a reference that is present but
      // names no grammar fails the load inside ANTfindDateTimeGrammar.
      Composite.setFieldDateTimeGrammar(
          FieldIndex, Reader.success()
                          ? ANTfindDateTimeGrammar(Engine, Reference, "datetime_ref", Reader.line())
                          : nullptr);
   }
   else
      Composite.setFieldDataType(FieldIndex, Type);
}
} // namespace

void ANTreadComposites(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Config)
{
   std::vector<ANTcompositeFieldType> Pending;
   ARFelement Element(&Config, "composite", ARFattribute("name"));
   while (Reader.beginElement(Element))
   {
      // References name composites, so a second one of a name could never be reached.
      if (ANTfindComposite(Engine, Element.attribute.value))
         ANTthrow("Two composites are named " + VXMquotedName(Element.attribute.value) +
                      " in configuration " + ANTcurrentConfigQuoted(Engine) + " (the second" +
                      ANTonLine(Reader.line()) + ").",
                  __LINE__, "ANTcomposites");
      // The composite is added after the duplicate check, so the check sees only the composites
      // before it.
      const unsigned CompositeIndex = Engine.addComposite();
      VXMcompositeGrammar& Composite = *Engine.composite(CompositeIndex);
      Composite.setName(Element.attribute.value);
      Composite.setDescription(ANTreadValue(Reader, Element, "description"));
      ARFelement Field(&Element, "field");
      while (Reader.beginElement(Field))
      {
         readField(Engine, Reader, Field, CompositeIndex, Pending);
         Reader.endElement(Field);
      }
      Reader.endElement(Element);
   }

   // Second pass: every composite of the configuration now exists.
   for (const ANTcompositeFieldType& Reference : Pending)
   {
      // Queue entries hold indexes, so the composite and its field are fetched again here. A
      // composite that refers to itself finds its own name like any other.
      VXMcompositeGrammar& Composite = *Engine.composite(Reference.CompositeIndex);
      VXMcompositeGrammar* pType = ANTfindComposite(Engine, Reference.CompositeName);
      if (!pType)
         ANTthrow("illegal reference to nonexistent composite " +
                      VXMquotedName(Reference.CompositeName) + " (composite_ref" +
                      ANTonLine(Reference.Line) + " of field " +
                      COLstring::fromNumber(Reference.FieldIndex + 1) + " " +
                      VXMquotedName(Composite.field(Reference.FieldIndex)->name()) +
                      " of composite " + VXMquotedName(Composite.name()) + ", configuration " +
                      ANTcurrentConfigQuoted(Engine) + ").",
                  __LINE__, "ANTcomposites");
      Composite.setFieldCompositeType(Reference.FieldIndex, pType);
   }
}
