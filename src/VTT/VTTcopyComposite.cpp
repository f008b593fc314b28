// Composite grammars of the current configuration into the runtime engine, then the
// references of their sub-fields to other composites and to date-time grammars.
#include "VTTcopy.h"
#include "VTTmap.h"

#include "COLcheck.h"
#include "VXMcompositeGrammar.h"
#include "VXMengineInternal.h"
#include "VXTengineInternal.h"

void VTTmapDateTimeGrammars(VXTengineInternal& Original, VXMengineInternal& Copy,
                            VTTmap<VXTdateTimeGrammar, VXMdateTimeGrammar>& Map);

namespace
{
// Stored data type codes of a sub-field (the runtime numbering).
enum : short
{
   TypeString = 0,
   TypeDouble = 2,
   TypeComposite = 3,
   TypeDateTime = 4
};

void copyCompositeGrammar(VXTcompositeGrammar& From, VXMcompositeGrammar& To)
{
   To.setName(From.name());
   To.setDescription(From.description());
   for (uint32_t j = 0; j < From.countOfField(); ++j)
   {
      VXTcompositeSubField& Field = *From.field(j);
      To.addField();
      To.setFieldName(j, Field.Name.get());
      To.setFieldIsRequired(j, Field.IsRequired.get());
      // Only the plain types take the stored length limits; the others keep the defaults.
      const short Type = Field.DataType.get();
      if (Type >= TypeString && Type <= TypeDouble)
      {
         To.setFieldDataType(j, static_cast<VXMdataType>(Type));
         To.setFieldMaxLength(j, Field.MaxLength.get());
         To.setFieldIsLengthRestricted(j, Field.IsLengthRestricted.get());
      }
   }
}
} // namespace

void VTTmapComposites(VXTengineInternal& Original, VXMengineInternal& Copy,
                      VTTmap<VXTcompositeGrammar, VXMcompositeGrammar>& Map)
{
   VXTconfigPluginBase& Config = *Original.current();
   COL_PRE_AT("VTTcopyComposite", Config.countOfComposite() == Copy.countOfComposite());
   Map.clear();
   for (uint32_t i = 0; i < Config.countOfComposite(); ++i)
      Map.pair(Config.composite(i), Copy.composite(i));
}

void VTTcopyComposites(VXTengineInternal& Original, VXMengineInternal& Copy)
{
   VXTconfigPluginBase& Config = *Original.current();
   for (uint32_t i = 0; i < Config.countOfComposite(); ++i)
      copyCompositeGrammar(*Config.composite(i), *Copy.composite(Copy.addComposite()));
   VTTcopyCompositeReferences(Original, Copy);
}

void VTTcopyCompositeReferences(VXTengineInternal& Original, VXMengineInternal& Copy)
{
   VTTmap<VXTdateTimeGrammar, VXMdateTimeGrammar> DateTimes;
   VTTmapDateTimeGrammars(Original, Copy, DateTimes);
   VTTmap<VXTcompositeGrammar, VXMcompositeGrammar> Composites;
   VTTmapComposites(Original, Copy, Composites);
   VXTconfigPluginBase& Config = *Original.current();
   for (uint32_t i = 0; i < Copy.countOfComposite(); ++i)
   {
      VXTcompositeGrammar& From = *Config.composite(i);
      VXMcompositeGrammar& To = *Copy.composite(i);
      for (uint32_t j = 0; j < To.countOfField(); ++j)
      {
         VXTcompositeSubField& Field = *From.field(j);
         const short Type = Field.DataType.get();
         // A composite type that names nothing of this configuration fails the runtime's
         // precondition; a date-time type without a grammar is allowed.
         if (Type == TypeComposite)
            To.setFieldCompositeType(j, Composites[VXTreferenceTarget(Field.FieldCompositeType)]);
         else if (Type == TypeDateTime)
            To.setFieldDateTimeGrammar(j, DateTimes[VXTreferenceTarget(Field.DateTimeGrammar)]);
      }
   }
}
