// The sample definition of examples/ against a generated corpus of common messages: it loads
// through the definition-file dispatch and every message parses under every parser version.
#include "VXJsampleDefinitionBuilder.h"

#include "../../src/ANT/ANTload.h"
#include "../../src/ANT/VXMvmdFile.h"
#include "../../src/COL/COLsinkString.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXJ/VXJhl7.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../VXP/VXPtestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const std::string SamplePath = std::string(VXM_SOURCE_DIR) + "/examples/hl7v2-sample.vmd";

std::string readFile(const std::string& Path)
{
   std::ifstream In(Path, std::ios::binary);
   std::stringstream Text;
   Text << In.rdbuf();
   return Text.str();
}

std::string savedText(VXMengineInternal& Engine)
{
   COLstring Text;
   {
      COLsinkString Sink(Text);
      ANTsaveEngine(Sink, Engine);
   }
   return std::string(Text.c_str(), Text.size());
}

// The corpus generator of the benchmarks: VXM_CORPUS_GENERATOR, else shared/bench/gen_corpus.py
// in a folder above the source tree; empty when there is none.
std::string corpusGenerator()
{
   if (const char* Named = std::getenv("VXM_CORPUS_GENERATOR"))
      return Named;
   std::string Folder = VXM_SOURCE_DIR;
   for (int Level = 0; Level < 4; ++Level)
   {
      const size_t Slash = Folder.rfind('/');
      if (Slash == std::string::npos)
         break;
      Folder.erase(Slash);
      struct stat Info;
      const std::string Candidate = Folder + "/shared/bench/gen_corpus.py";
      if (::stat(Candidate.c_str(), &Info) == 0)
         return Candidate;
   }
   return std::string();
}

// Runs the generator with Arguments and splits its output into messages (one per line).
std::vector<std::string> generateCorpus(const std::string& Generator, const std::string& Arguments)
{
   char Folder[] = "/tmp/vxjcorpusXXXXXX";
   if (!::mkdtemp(Folder))
      throw std::runtime_error("cannot create a temporary folder");
   const std::string File = std::string(Folder) + "/corpus.hl7";
   const std::string Command =
       "python3 '" + Generator + "' " + Arguments + " -o '" + File + "' 2>/dev/null";
   const int Status = std::system(Command.c_str());
   const std::string All = readFile(File);
   ::unlink(File.c_str());
   ::rmdir(Folder);
   if (Status != 0)
      throw std::runtime_error("corpus generator failed: " + Command);
   std::vector<std::string> Messages;
   std::istringstream Lines(All);
   for (std::string Line; std::getline(Lines, Line);)
      if (!Line.empty())
         Messages.push_back(Line);
   return Messages;
}

// Field Index of the MSH segment (MSH-1 is the field separator).
std::string field(const std::string& Message, int Index)
{
   size_t Start = 3;
   for (int i = 2; i < Index && Start != std::string::npos; ++i)
      Start = Message.find('|', Start + 1);
   const size_t End = Message.find_first_of("|\r", Start + 1);
   return Message.substr(Start + 1, End - Start - 1);
}

// The message structure MSH-9 names: "ADT_A08" for "ADT^A08^ADT_A01", "ACK" for "ACK^...".
std::string expectedMessage(const std::string& Message)
{
   const std::string Type = field(Message, 9);
   const size_t Caret = Type.find('^');
   const std::string Code = Type.substr(0, Caret);
   if (Code == "ACK" || Caret == std::string::npos)
      return Code;
   return Code + "_" + Type.substr(Caret + 1, 3);
}

class VXJsampleDefinition : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      pEngine = new VXMengineInternal;
      VXMvmdFileLoad(*pEngine, SamplePath.c_str());
   }
   static void TearDownTestSuite()
   {
      delete pEngine;
      pEngine = nullptr;
   }
   static VXMengineInternal* pEngine;
};
VXMengineInternal* VXJsampleDefinition::pEngine = nullptr;

TEST_F(VXJsampleDefinition, TheFileIsTheCanonicalTextOfTheBuilder)
{
   const std::string File = readFile(SamplePath);
   EXPECT_EQ(File, savedText(*pEngine)) << "a load and a save change nothing";
   VXMengineInternal Built;
   VXJbuildSampleDefinition(Built);
   EXPECT_EQ(File, savedText(Built))
       << "examples/hl7v2-sample.vmd is out of date: rewrite it with "
          "test_VXJ --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Regenerate'";
}

// Rewrites examples/hl7v2-sample.vmd from the builder.
TEST(VXJsampleDefinitionFile, DISABLED_Regenerate)
{
   VXMengineInternal Built;
   VXJbuildSampleDefinition(Built);
   VXMvmdFileSave(Built, SamplePath.c_str(), XML);
}

TEST_F(VXJsampleDefinition, EveryCorpusMessageParsesUnderEveryParserVersion)
{
   const std::string Generator = corpusGenerator();
   if (Generator.empty())
      GTEST_SKIP() << "gen_corpus.py not found; set VXM_CORPUS_GENERATOR";
   std::vector<std::string> Messages = generateCorpus(Generator, "--count 30 --kind mixed --seed 21");
   for (const char* Kind : {"siu", "orm"})
      for (const std::string& Message :
           generateCorpus(Generator, std::string("--count 5 --seed 21 --kind ") + Kind))
         Messages.push_back(Message);
   for (const std::string& Message :
        generateCorpus(Generator, "--count 1 --kind oru --size large --seed 21"))
      Messages.push_back(Message);
   Messages.push_back("MSH|^~\\&|HUB|INTEGRATION|LIS|CENTRALLAB|20240301123000||ACK^R01^ACK|"
                      "ACK0001|P|2.5.1\rMSA|AE|CTRL0001|Unknown test code\r"
                      "ERR||OBR^1^4|103^Table value not found^HL70357|E\r");

   // Versions 0, 1 and 2, and version 2 once more with bad segments rejected.
   const struct
   {
      unsigned Version;
      bool Reject;
   } Runs[] = {{0, false}, {1, false}, {2, false}, {2, true}};
   VXJparseState State(*pEngine);
   for (const auto& Run : Runs)
   {
      pEngine->config().setParserVersion(Run.Version);
      pEngine->setRejectBadSegmentGrammarFlag(Run.Reject);
      for (const std::string& Message : Messages)
      {
         COLref<VXMtableInternal> pTable(new VXMtableInternal);
         uint64_t MessageIndex = 0;
         try
         {
            VXJparseMessage(State, COLstring(std::string_view(Message)), MessageIndex, *pTable);
         }
         catch (const LEGerror& Error)
         {
            ADD_FAILURE() << "version " << Run.Version << " reject " << Run.Reject << ": "
                          << Error.description().c_str();
            return;
         }
         EXPECT_EQ(expectedMessage(Message),
                   pEngine->message(static_cast<unsigned>(MessageIndex))->name().c_str());
         // Versions 0 and 1 differ from version 2 only in the empty rows they give absent
         // optional groups; every version fills the message header.
         const std::string Dump = VXMdumpText([&](COLostream& Stream) { Stream << *pTable; });
         EXPECT_NE(std::string::npos,
                   Dump.find("MessageControlId = '" + field(Message, 10) + "'"))
             << Run.Version << "\n" << Dump;
         if (Message.find("\rPID|") != std::string::npos)
            EXPECT_NE(std::string::npos, Dump.find("Table PatientIdentifier")) << Dump;
      }
   }
}
} // namespace
