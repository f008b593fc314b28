// Writes one definition with three configurations whose values differ, in the three file
// formats the library reads: three.xml (the definition as built), three.trebin and three.arc.
// The C host tests load the files through the exports and compare the engines.
// Usage: vtt_write_definition_files <folder>
#include "../VTTreflect.h"

#include "TTAcopyEngine.h"
#include "VXARengineInternal.h"
#include "VXMvmdFile.h"
#include "VXTvmdFileTreBinary.h"

#include "../../ANT/ANTtestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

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
      {
         VXTengineInternal Reflected;
         VTTreflect(*pEngine, Reflected);
         VXTvmdFileTreBinarySave(Reflected, (Folder / "three.trebin").string().c_str());
      }
      {
         VXARengineInternal Archive;
         TTAcopyEngine(*pEngine, Archive);
         unsigned char* pBuffer = nullptr;
         uint32_t Size = 0;
         Archive.writeToMemory(pBuffer, Size);
         writeBytes(Folder / "three.arc", reinterpret_cast<const char*>(pBuffer), Size);
         delete[] pBuffer;
      }
      pEngine->Release();
   }
   catch (const COLerror& Error)
   {
      std::fprintf(stderr, "%s\n", Error.description().c_str());
      return 1;
   }
   return 0;
}
