#include "VXXschemaFile.h"

#include "../COL/COLauto.h"
#include "../COL/COLostream.h"
#include "../FIL/FILpathUtils.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMxmlNames.h"
#include "../VXMX/VXMxmlHl7Converter.h"
#include "../XML/XMLschema.h"
#include "../XML/XMLschemaFormatter.h"
#include "../XML/XMLschemaFormatterFactory.h"
#include "VXXconverterNames.h"

namespace
{
void VXXaddMessage(VXMengineInternal& Engine, unsigned Index, XMLschema& Schema)
{
   const VXMconfig& Config = Engine.config();
   COLauto<VXMxmlHl7Converter> pConverter(VXXconverterByName(Config.xmlEncoder()));
   pConverter->setConfig(&Config);
   pConverter->addSchema(Engine, *Engine.message(Index), Schema);
}

void VXXwriteSchema(XMLschemaFormatter& Formatter, const XMLschema& Schema, const VXMconfig& Config,
                    COLstring& Text)
{
   XMLschemaNamespaceSettings Settings;
   Settings.setXmlNamespace(Config.xsdSettings().xmlNamespace().c_str());
   Settings.setTargetNamespace(Config.xsdSettings().targetNamespace().c_str());
   Settings.setElementFormDefault(Config.xsdSettings().elementFormDefault().c_str());
   COLostream Out(Text);
   Formatter.write(Schema, Out, Settings);
}
} // namespace

void VXXgenerateSchemaFiles(VXMengineInternal& Engine, unsigned Format, const COLstring& Path,
                            LEGvector<VXXschemaFile>& Files)
{
   Files.clear();
   // The format is checked before any message is generated.
   XMLschemaFormatter& Formatter = XMLschemaFormatterFactory::formatter(Format);
   const VXMconfig& Config = Engine.config();
   // The schemas and their files are named after the definition's names.
   VXMrequireXmlNames(Engine,
                      COLauto<VXMxmlHl7Converter>(VXXconverterByName(Config.xmlEncoder()))
                          ->isTableConverter());
   if (Config.xmlSchemaSingleFile())
   {
      XMLschema Schema;
      for (unsigned i = 0; i < Engine.countOfMessage(); ++i)
         VXXaddMessage(Engine, i, Schema);
      VXXschemaFile& File = Files.push_back(VXXschemaFile());
      File.fileName = Path;
      VXXwriteSchema(Formatter, Schema, Config, File.text);
      return;
   }
   const int32_t Last = Path.findLastOf("/\\");
   const COLstring Directory = Last >= 0 ? FILpathDirectory(Path, true) : COLstring();
   for (unsigned i = 0; i < Engine.countOfMessage(); ++i)
   {
      XMLschema Schema;
      VXXaddMessage(Engine, i, Schema);
      VXXschemaFile& File = Files.push_back(VXXschemaFile());
      File.fileName = Directory;
      File.fileName += Engine.message(i)->name();
      File.fileName += Formatter.extension();
      VXXwriteSchema(Formatter, Schema, Config, File.text);
   }
}
