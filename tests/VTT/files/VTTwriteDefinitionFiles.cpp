// Writes one definition with three configurations whose values differ, in the three file
// formats the library reads: three.xml (the definition as built), three.trebin and three.arc.
// The C host tests load the files through the exports and compare the engines.
// Beside it, small definitions with what only a file can hold:
//   names.arc, names.trebin           message names as the file has them: "ADT A04!", "ADT-A01"
//                                     and " Lab Result "
//   mask7.{xml,arc,trebin}            a date-time mask item that does not exist (7; "7" in XML)
//   column77.{xml,arc,trebin}         a column of the data type 77 ("77" in XML)
//   delimiter44.{xml,arc,trebin}      the XML delimiter ',' (44)
//   no-datetime.{xml,arc,trebin}      the parse tests' definition with date-time sub-fields
//                                     without a date-time grammar
//   old-values.{xml,arc,trebin}       the parse tests' definition with what files written before
//                                     hold and the XML encodings cannot use: composite `C.E',
//                                     table `Patient-Data', its column 0 `Set Id', the ORU group
//                                     `Order.Group', the XML delimiter '/' (47), and a required-
//                                     field rule on PID-1 whose field index text is " 6x" (ARC),
//                                     " 6" (TREBIN) or "6 " (XML)
//   description-<hex>.{arc,trebin}    the small definition whose table `Result' has the
//                                     description of the bytes <hex> (two hex digits a byte), as
//                                     an 8-bit tool writes it: ASCII, ISO-8859-1 é and ü, UTF-8
//                                     of € — 中, a control byte, EF BF BF (the UTF-8 of U+FFFF,
//                                     no character of XML) and a zero byte between two letters
//                                     (ARC only)
// Usage: vtt_write_definition_files <folder>
#include "../VTTreflect.h"

#include "ANTload.h"
#include "COLref.h"
#include "COLsinkString.h"
#include "VXARcompositeGrammar.h"
#include "VXARconfigPlugin.h"
#include "VXARengineInternal.h"
#include "VXMsegmentValidationRuleConditionalField.h"
#include "VXMvmdFile.h"
#include "VXTsegmentGrammar.h"
#include "VXTvmdFileTreBinary.h"

#include "../../ANT/ANTtestSupport.h"
#include "../../VXP/VXPdefinitionSupport.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The rich definition of the definition-file tests with a third configuration, limited to what
// every one of the three formats holds.
void buildThreeConfigurations(VXMengineInternal& Engine)
{
   ANTbuildRichDefinition(Engine);
   Engine.setVmdDescription("");
   Engine.setUseDotNetProperties(false);
   Engine.addConfig("Archive");
   for (unsigned c = 0; c < Engine.countOfConfig(); ++c)
   {
      Engine.setCurrentConfig(c);
      VXMconfig& Config = Engine.config();
      Config.setParserVersion(c == 0 ? 1 : c == 1 ? 0 : 1);
      Config.postProcessFunction().setCode("");
      Config.setEscapeDataForXmlToHL7(false);
      Config.setValidateDataForXmlToHL7(false);
      for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
         if (Engine.message(m)->ignoreSegmentOrder())
            Engine.message(m)->setIgnoreUnknownSegments(true);
   }
   Engine.setCurrentConfig(2);
   VXMconfig& Archive = Engine.config();
   Archive.setHeaderSegment("FHS");
   Archive.setMaximumRepeatMappingLimit(7);
   Archive.setEscapeChar('#');
   Archive.mainFunction().setCode("value = 'archive'\n");
   VXMcompositeGrammar& St = *Engine.composite(Engine.addComposite());
   St.setName("ST");
   St.addField();
   St.setFieldName(0, "text");
   VXMsegmentGrammar& Zzz = *Engine.segment(Engine.addSegment());
   Zzz.setName("ZZZ");
   Zzz.addField();
   Zzz.setFieldName(0, "Z1");
   Zzz.setFieldType(0, &St);
   Zzz.setFieldMaxRepeats(0, 3);
   Engine.setCurrentConfig(1);
}

void writeBytes(const std::filesystem::path& Path, const char* pData, size_t Size)
{
   std::ofstream Out(Path, std::ios::binary);
   Out.write(pData, static_cast<std::streamsize>(Size));
}

void writeText(const std::filesystem::path& Path, const COLstring& Text)
{
   writeBytes(Path, Text.c_str(), static_cast<size_t>(Text.size()));
}

COLstring xmlText(VXMengineInternal& Engine)
{
   COLstring Text;
   {
      COLsinkString Sink(Text);
      ANTsaveEngine(Sink, Engine);
   }
   return Text;
}

// Text with its one occurrence of From replaced by To.
COLstring replaced(const COLstring& Text, const char* From, const char* To)
{
   std::string Whole = Text.c_str();
   const size_t At = Whole.find(From);
   if (At == std::string::npos || Whole.find(From, At + 1) != std::string::npos)
      throw COLerror(COLstring("not exactly one `") + From + "' in the definition", 0x80000100);
   Whole.replace(At, std::strlen(From), To);
   return COLstring(Whole.c_str());
}

// The engine as a TREBIN file, the reflected model changed by Edit after the copy, where the
// runtime model's cleaning and checks do not apply.
void writeTreBin(VXMengineInternal& Engine, const std::filesystem::path& Stem,
                 const std::function<void(VXTengineInternal&)>& Edit = {})
{
   VXTengineInternal Reflected;
   VTTreflect(Engine, Reflected);
   if (Edit)
      Edit(Reflected);
   VXTvmdFileTreBinarySave(Reflected, (Stem.string() + ".trebin").c_str());
}

void writeArc(VXMengineInternal& Engine, const std::filesystem::path& Stem,
              const std::function<void(VXARengineInternal&)>& Edit = {})
{
   const std::string Image = ANTarcImage(Engine, Edit);
   writeBytes(Stem.string() + ".arc", Image.data(), Image.size());
}

// The small definition of one message as Stem.xml, with From replaced by To in the text, and,
// after Change, as Stem.trebin and Stem.arc.
void writeChanged(const std::filesystem::path& Stem, const char* From, const char* To,
                  const std::function<void(VXMengineInternal&)>& Change)
{
   COLref<VXMengineInternal> Engine(new VXMengineInternal);
   ANTbuildSmallDefinition(*Engine, {"ORU_R01"});
   writeText(Stem.string() + ".xml", replaced(xmlText(*Engine), From, To));
   Change(*Engine);
   writeTreBin(*Engine, Stem);
   writeArc(*Engine, Stem);
}

unsigned compositeIndex(VXMengineInternal& Engine, const VXMcompositeGrammar& Composite)
{
   unsigned Index = 0;
   while (Engine.composite(Index) != &Composite)
      ++Index;
   return Index;
}

unsigned segmentIndex(VXMengineInternal& Engine, const VXMsegmentGrammar& Segment)
{
   unsigned Index = 0;
   while (Engine.segment(Index) != &Segment)
      ++Index;
   return Index;
}

void writeOldValues(const std::filesystem::path& Folder)
{
   VXPtestDefinition Definition;
   VXMengineInternal& Engine = Definition.Engine;
   Engine.setAckMessageIndex(Engine.currentConfig(), 2);
   Definition.CE->setName("C.E");
   Definition.Patient->setTableName("Patient-Data");
   Definition.Patient->setColumnName(0, "Set Id");
   VXMtableGrammarInternal& Orders = *Definition.Oru->tableGrammar().subGrammar(0);
   if (Orders.name() != "Orders")
      throw COLerror("the ORU's first table grammar is not Orders", 0x80000100);
   Orders.setName("Order.Group");
   Engine.config().setXmlDelimiter('/');
   // PID-1 requires PID-7 (index 6).
   static_cast<VXMsegmentValidationRuleConditionalField*>(
       Definition.PID->addValidationRule(0, VXMsegmentValidationRule::eConditionalField))
       ->setRequiredFieldIndex(6);
   writeText(Folder / "old-values.xml",
             replaced(xmlText(Engine), "<required_field_index>6</required_field_index>",
                      "<required_field_index>6 </required_field_index>"));
   const unsigned Pid = segmentIndex(Engine, *Definition.PID);
   writeArc(Engine, Folder / "old-values",
            [&](VXARengineInternal& Archive)
            {
               Archive.configPlugin(0)->segment(Pid)->validationRule(0, 0)->setProperty(
                   "FieldIndex", " 6x");
            });
   writeTreBin(Engine, Folder / "old-values",
               [&](VXTengineInternal& Reflected)
               {
                  auto* pRule = dynamic_cast<VXTsegmentValidationRuleConditionalField*>(
                      Reflected.current()->segment(Pid)->field(0)->ValidationRule[0]);
                  if (pRule == nullptr)
                     throw COLerror("PID-1 holds no required-field rule", 0x80000100);
                  pRule->setFieldIndex(" 6");
               });
}

void writeValueFiles(const std::filesystem::path& Folder)
{
   const std::vector<const char*> Names = {"ADT A04!", "ADT-A01", " Lab Result "};
   {
      COLref<VXMengineInternal> Engine(new VXMengineInternal);
      ANTbuildSmallDefinition(*Engine, Names);
      writeTreBin(*Engine, Folder / "names",
                  [&](VXTengineInternal& Reflected)
                  {
                     for (uint32_t m = 0; m < Names.size(); ++m)
                        Reflected.message(m)->setName(Names[m]);
                  });
      writeArc(*Engine, Folder / "names",
               [&](VXARengineInternal& Archive)
               {
                  for (uint32_t m = 0; m < Names.size(); ++m)
                     Archive.message(m)->tableGrammar()->setName(Names[m]);
               });
   }
   writeChanged(Folder / "mask7", "<mask>MM</mask>", "<mask>7</mask>",
                [](VXMengineInternal& Engine) { Engine.dateTimeGrammar(0)->setMaskItem(1, 7); });
   writeChanged(Folder / "column77", "<type>Integer</type>", "<type>77</type>",
                [](VXMengineInternal& Engine)
                { Engine.table(0)->setColumnType(0, static_cast<VXMdataType>(77)); });
   writeChanged(Folder / "delimiter44", "<xml_delimiter>46</xml_delimiter>",
                "<xml_delimiter>44</xml_delimiter>",
                [](VXMengineInternal& Engine) { Engine.config().setXmlDelimiter(','); });
   {
      // The parse tests' definition, in which the date-time composite TS (of MSH-7, EVN-2 and
      // PID-7, which maps to a date-time column) and the third component of CE (of OBR-4)
      // refer to no date-time grammar. The archive refers to grammars outside the
      // configuration's list, as an old sub-field record does: the copy into the runtime model
      // finds none for them.
      VXPtestDefinition Definition;
      VXMengineInternal& Engine = Definition.Engine;
      // ACK answers the others.
      Engine.setAckMessageIndex(Engine.currentConfig(), 2);
      writeArc(Engine, Folder / "no-datetime",
               [&](VXARengineInternal& Archive)
               {
                  COLref<VXARdateTimeGrammar> Outside(new VXARdateTimeGrammar);
                  VXARconfigPlugin& Config = *Archive.configPlugin(0);
                  Config.composite(compositeIndex(Engine, *Definition.TS))
                      ->setFieldDateTimeGrammar(0, Outside.get());
                  Config.composite(compositeIndex(Engine, *Definition.CE))
                      ->setFieldDateTimeGrammar(2, Outside.get());
               });
      Definition.TS->setFieldDateTimeGrammar(0, nullptr);
      Definition.CE->setFieldDateTimeGrammar(2, nullptr);
      writeTreBin(Engine, Folder / "no-datetime");
      writeText(Folder / "no-datetime.xml", xmlText(Engine));
   }
   writeOldValues(Folder);
   for (const std::string& Description :
        {std::string("Plain"), std::string("\xE9"),
         std::string("\xE2\x82\xAC\xE2\x80\x94\xE4\xB8\xAD"), std::string("\x01"),
         std::string("\xFC"), std::string("\xEF\xBF\xBF"), std::string("a\0b", 3)})
   {
      std::string Hex;
      for (const char Byte : Description)
      {
         char Digits[3];
         std::snprintf(Digits, sizeof Digits, "%02X", static_cast<unsigned char>(Byte));
         Hex += Digits;
      }
      COLref<VXMengineInternal> Engine(new VXMengineInternal);
      ANTbuildSmallDefinition(*Engine, {"ORU_R01"});
      Engine->table(0)->setDescription(
          COLstring(Description.data(), static_cast<int32_t>(Description.size())));
      // The TREBIN writer writes a text as C text, up to a zero byte: only ARC holds one.
      if (Description.find('\0') == std::string::npos)
         writeTreBin(*Engine, Folder / ("description-" + Hex));
      writeArc(*Engine, Folder / ("description-" + Hex));
   }
}
} // namespace

int main(int Argc, char** Argv)
{
   if (Argc != 2)
   {
      std::fprintf(stderr, "usage: %s <folder>\n", Argv[0]);
      return 2;
   }
   try
   {
      const std::filesystem::path Folder = Argv[1];
      std::filesystem::create_directories(Folder);
      VXMengineInternal* pEngine = new VXMengineInternal;
      pEngine->AddRef();
      buildThreeConfigurations(*pEngine);
      VXMvmdFileSave(*pEngine, (Folder / "three.xml").string().c_str(), XML);
      writeTreBin(*pEngine, Folder / "three");
      writeArc(*pEngine, Folder / "three");
      pEngine->Release();
      writeValueFiles(Folder);
   }
   catch (const COLerror& Error)
   {
      std::fprintf(stderr, "%s\n", Error.description().c_str());
      return 1;
   }
   return 0;
}
