// TREBIN definitions through the definition-file load: configurations, names, engine-wide
// values and per-configuration settings reach the runtime engine; a definition the copy
// refuses leaves the caller's engine as it was.
#include "VTTcopy.h"

#include "LANfunction.h"
#include "VXMconfig.h"
#include "VXMengineConfig.h"
#include "VXMdbInfo.h"
#include "VXMengineInternal.h"
#include "VXMsepInfo.h"
#include "VXMvmdFile.h"
#include "VXTengineInternal.h"
#include "VXTvmdFileTreBinary.h"

#include "../TRE/TREtestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Gives each of three configurations values that depend on its index, so that a setting copied to
// the wrong one is noticed. expectSettings repeats these values and has to be changed together
// with this function.
void buildSettings(VXTengineInternal& Engine)
{
   Engine.addConfig();
   Engine.addConfig();
   const char* Names[] = {"Lab", "Radiology", "Billing"};
   for (uint32_t c = 0; c < 3; ++c)
   {
      Engine.setCurrentConfig(c);
      Engine.current()->setConfigName(Names[c]);
      VXTconfig& Config = *Engine.config();
      Config.setHeaderSegment(c == 2 ? "FHS" : "MSH");
      Config.setMaximumRepeatMappingLimit(10 + c);
      Config.setEscapeChar(c == 1 ? '#' : '\\');
      // False arrives as parser version 0 and true as version 1, so configuration 0 expects 0 and
      // the other two expect 1.
      Config.setUseSegmentChecker3(c != 0);
      Config.setMainFunctionCode(COLstring("x = ") + COLstring(std::to_string(c).c_str()));
      // The api name is changed on the way: "OCI - Oracle 9i+" is expected as "OCI - Oracle" in
      // the loaded engine.
      if (c == 1)
         Config.insertDatabase(0)->set("main", "OCI - Oracle 9i+", "db", "user", "secret");
      if (c == 2)
      {
         // Levels of its own: segments and fields.
         Config.clearSepChar();
         // A level has to be added before sepInfo can fill it. Two levels here against four in the
         // other configurations show that the count is taken from the file.
         Config.addSepCharAt(0);
         Config.sepInfo(0)->set('\r', 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF);
         Config.addSepCharAt(1);
         Config.sepInfo(1)->set('#', 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF);
      }
   }
   Engine.setCurrentConfig(2);
   // The two indexes differ, so exchanging incoming and outgoing would be noticed.
   Engine.setInConfigIndex(1);
   Engine.setOutConfigIndex(2);
}

// The ASSERT returns from this function only, so a caller goes on and still releases its engine.
void expectSettings(VXMengineInternal& Engine)
{
   ASSERT_EQ(3u, Engine.countOfConfig());
   EXPECT_EQ(2u, Engine.currentConfig());
   EXPECT_EQ(1u, Engine.incomingConfigIndex());
   EXPECT_EQ(2u, Engine.outgoingConfigIndex());
   const char* Names[] = {"Lab", "Radiology", "Billing"};
   for (uint32_t c = 0; c < 3; ++c)
   {
      EXPECT_EQ(COLstring(Names[c]), Engine.configName(c));
      // Read through engineConfig(c), which leaves the current configuration as the load set it.
      const VXMconfig& Config = Engine.engineConfig(c).config();
      EXPECT_EQ(COLstring(c == 2 ? "FHS" : "MSH"), Config.headerSegment()) << c;
      EXPECT_EQ(10u + c, Config.maximumRepeatMappingLimit()) << c;
      EXPECT_EQ(c == 1 ? '#' : '\\', char(Config.escapeChar())) << c;
      EXPECT_EQ(c != 0 ? 1u : 0u, Config.parserVersion()) << c;
      // buildSettings does not choose an encoder, so this is the value a definition gets without
      // one.
      EXPECT_STREQ("STANDARD VER 2", Config.xmlEncoder()) << c;
      EXPECT_FALSE(Config.escapeDataForXmlToHL7());
      EXPECT_FALSE(Config.validateDataForXmlToHL7());
      // The runtime keeps the source with its own line ending.
      EXPECT_EQ(0u, std::string(Config.mainFunction().code().c_str()).find("x = " + std::to_string(c))) << c;
      EXPECT_EQ(c == 1 ? 1u : 0u, Config.countOfDatabase()) << c;
      EXPECT_EQ(c == 2 ? 2u : 4u, Config.countOfLevel()) << c;
   }
   const VXMconfig& Radiology = Engine.engineConfig(1).config();
   EXPECT_EQ(COLstring("OCI - Oracle"), Radiology.database(0)->api());
   EXPECT_EQ(COLstring("secret"), Radiology.database(0)->password());
   // The levels of configuration 1 were left untouched, so these are the separators a new
   // reflected configuration starts with.
   EXPECT_EQ('|', Radiology.sepInfo(1).SepChar);
   EXPECT_EQ('~', Radiology.sepInfo(1).RepeatChar);
   EXPECT_EQ(5u, Radiology.sepInfo(1).RepeatCharPosition);
}

// The process id in the directory name keeps test processes that run at the same time apart. The
// directory is created here, and the caller removes it.
fs::path scratchFile(const char* Name)
{
   fs::path Dir = fs::temp_directory_path() / ("vtt_copy_" + std::to_string(::getpid()));
   fs::create_directories(Dir);
   return Dir / Name;
}
} // namespace

// The same definition is loaded once from a file and once from memory, and both loads must report
// TREBIN and give the same settings.
TEST(VTTcopy, ThreeConfigurationsThroughTheDefinitionFileLoad)
{
   VXTengineInternal Reflected;
   buildSettings(Reflected);
   const fs::path File = scratchFile("three.vmd");
   VXTvmdFileTreBinarySave(Reflected, File.string().c_str());

   VXMengineInternal* pEngine = new VXMengineInternal;
   pEngine->AddRef();
   EXPECT_EQ(TREBIN, VXMvmdFileLoad(*pEngine, File.string().c_str()));
   expectSettings(*pEngine);
   pEngine->Release();

   const std::string Bytes = VXTvmdFileTreBinaryBytes(Reflected);
   VXMengineInternal* pFromMemory = new VXMengineInternal;
   pFromMemory->AddRef();
   EXPECT_EQ(TREBIN, VXMvmdFileLoadFromMemory(*pFromMemory, Bytes.data(), uint32_t(Bytes.size())));
   expectSettings(*pFromMemory);
   pFromMemory->Release();
   // Removes the directory scratchFile made, together with the file.
   fs::remove_all(File.parent_path());
}

TEST(VTTcopy, AFailedCopyKeepsTheEngine)
{
   VXTengineInternal Reflected;
   buildSettings(Reflected);
   // A segment node of configuration 1 that refers to a segment grammar of configuration 0.
   Reflected.setCurrentConfig(0);
   VXTsegmentGrammar* pPid = Reflected.current()->insertSegment(0);
   pPid->setName("PID");
   VXTmessageDefinitionInternal* pMessage = Reflected.insertMessage(0);
   Reflected.setCurrentConfig(1);
   // The node is inserted in configuration 1, while pPid belongs to configuration 0. Writing the
   // bytes does not refuse this; the load does.
   pMessage->messageGrammar()->insertSubGrammar(0)->setSegment(pPid);
   const std::string Bytes = VXTvmdFileTreBinaryBytes(Reflected);

   VXMengineInternal* pEngine = new VXMengineInternal;
   pEngine->AddRef();
   // A name of its own marks the caller's engine: after the refused load it must still have this
   // one configuration and not the three of the file.
   pEngine->renameConfig(0, "mine");
   EXPECT_EQ("Invalid definition file: message definition 0 refers to a segment grammar of another "
             "configuration.",
             errorText([&] { VXMvmdFileLoadFromMemory(*pEngine, Bytes.data(), uint32_t(Bytes.size())); }));
   EXPECT_EQ(1u, pEngine->countOfConfig());
   EXPECT_EQ(COLstring("mine"), pEngine->configName(0));
   pEngine->Release();
}
