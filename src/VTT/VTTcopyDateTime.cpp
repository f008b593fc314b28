// Date-time grammars of the current configuration into the runtime engine.
#include "VTTcopy.h"
#include "VTTmap.h"

#include "COLcheck.h"
#include "VXMdateTimeGrammar.h"
#include "VXMengineInternal.h"
#include "VXTengineInternal.h"

namespace
{
void copyDateTimeGrammar(VXTdateTimeGrammar& From, VXMdateTimeGrammar& To)
{
   To.setDescription(From.description());
   To.setAllFieldsRequired(From.fieldsRequired());
   To.setName(From.name());
   for (uint32_t j = 0; j < From.countOfMaskItem(); ++j)
   {
      To.addMaskItem();
      // Code 1 has no item of its own in the runtime model: it reads as the year.
      const uint32_t Code = From.maskItemCode(j);
      To.setMaskItem(j, Code == 1 ? 0 : Code);
   }
}
} // namespace

void VTTcopyDateTimeGrammars(VXTengineInternal& Original, VXMengineInternal& Copy)
{
   VXTconfigPluginBase& Config = *Original.current();
   for (uint32_t i = 0; i < Config.countOfDateTimeGrammar(); ++i)
      copyDateTimeGrammar(*Config.dateTimeGrammar(i), *Copy.dateTimeGrammar(Copy.addDateTimeGrammar()));
}

// The date-time map of the current configuration.
void VTTmapDateTimeGrammars(VXTengineInternal& Original, VXMengineInternal& Copy,
                            VTTmap<VXTdateTimeGrammar, VXMdateTimeGrammar>& Map)
{
   COL_PRE_AT("VTTcopyDateTime", Original.currentConfig() == Copy.currentConfig());
   VXTconfigPluginBase& Config = *Original.current();
   COL_PRE_AT("VTTcopyDateTime", Config.countOfDateTimeGrammar() == Copy.countOfDateTimeGrammar());
   Map.clear();
   for (uint32_t i = 0; i < Config.countOfDateTimeGrammar(); ++i)
      Map.pair(Config.dateTimeGrammar(i), Copy.dateTimeGrammar(i));
}
