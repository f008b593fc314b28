#include "VXXschemaFile.h"

#include "../COL/COLauto.h"
#include "../COL/COLostream.h"
#include "../FIL/FILpathUtils.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMelementNameClash.h"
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

// Names of the definition that the encoding's documents or schemas cannot carry are refused
// before anything is generated: names ending like a list element ("EXPANDED" writes field and
// sub-field names too), one element name for two kinds (the "STANDARD" root element is named
// after the message's identifiers, which are often its name), a table named like the table XML's
// root.
void VXXrequireSchemaNames(const VXMengineInternal& Engine, const VXMconfig& Config)
{
   const char* pEncoder = VXXnormalizeConverterName(Config.xmlEncoder());
   const COLstring Encoder(pEncoder != nullptr ? pEncoder : "");
   unsigned Checks = 0;
   if (Encoder == "EXPANDED")
      Checks = VXMroadListTags | VXMroadFieldListTags | VXMroadClashes;
   else if (Encoder == "STANDARD")
      Checks = VXMroadListTags | VXMroadClashes;
   else if (Encoder == "STANDARD VER 2")
      Checks = VXMroadClashes;
   else if (Encoder.find("TABLE") == 0)
      Checks = VXMroadTableRoot;
   VXMrequireXmlRoadNames(Engine, Checks, "VXXschemaFile");
}

void VXXwriteSchema(const XMLschemaFormatter& Formatter, const XMLschema& Schema,
                    const VXMconfig& Config, COLstring& Text)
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
   const XMLschemaFormatter& Formatter = XMLschemaFormatterFactory::formatter(Format);
   const VXMconfig& Config = Engine.config();
   // The schemas and their files are named after the definition's names.
   VXMrequireXmlNames(Engine,
                      COLauto<VXMxmlHl7Converter>(VXXconverterByName(Config.xmlEncoder()))
                          ->isTableConverter());
   VXXrequireSchemaNames(Engine, Config);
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
