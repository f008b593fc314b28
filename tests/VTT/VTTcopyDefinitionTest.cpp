// Whole definitions through TREBIN files: a runtime definition is reflected, written as a
// TREBIN file and loaded through the definition-file load; the loaded engine must equal the
// definition it came from (compared through the XML definition writer, which writes every
// part of a definition), and must parse messages as the original does.
#include "VTTreflect.h"

#include "COLostream.h"
#include "VXMtableInternal.h"
#include "VXMvmdFile.h"
#include "VXPmessage.h"
#include "VXPparseContext.h"
#include "VXTvmdFileTreBinary.h"

#include "../ANT/ANTtestSupport.h"
#include "../TRE/TREtestSupport.h"
#include "../VXP/VXPdefinitionSupport.h"
#include "../VXP/VXPgrammarTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Engine written as TREBIN and loaded into a new engine (owned by the caller).
VXMengineInternal* throughTreBin(VXMengineInternal& Engine)
{
   VXMengineInternal* pLoaded = new VXMengineInternal;
   pLoaded->AddRef();
   EXPECT_EQ("", errorText([&] {
                std::string Bytes;
                {
                   VXTengineInternal Reflected;
                   VTTreflect(Engine, Reflected);
                   Bytes = VXTvmdFileTreBinaryBytes(Reflected);
                }
                VXMvmdFileLoadFromMemory(*pLoaded, Bytes.data(), uint32_t(Bytes.size()));
             }));
   return pLoaded;
}

struct Released
{
   void operator()(VXMengineInternal* p) const { p->Release(); }
};
using EnginePtr = std::unique_ptr<VXMengineInternal, Released>;

std::string dump(const VXMtableInternal& Table)
{
   COLstring Text;
   {
      COLostream Out(Text);
      Table.dump(Out, "");
   }
   return std::string(Text.c_str(), Text.size());
}

std::string parse(VXMengineInternal& Engine, const char* Message, uint64_t& Index)
{
   VXPparseContext Context(&Engine);
   COLref<VXMtableInternal> Table(new VXMtableInternal);
   const std::string Error = errorText(
       [&] { VXPparseMessage(Context, Message, Index, *Table, VXPtestSegmentText, VXPtestCheckSegment); });
   return Error.empty() ? dump(*Table) : "error: " + Error;
}
} // namespace

TEST(VTTcopyDefinition, RichDefinitionLoadsAsItWasWritten)
{
   VXMengineInternal* pExpected = new VXMengineInternal;
   pExpected->AddRef();
   EnginePtr Expected(pExpected);
   ANTbuildRichDefinition(*Expected);
   // What a TREBIN file cannot hold: the values the load gives instead.
   Expected->setVmdDescription("");
   Expected->setUseDotNetProperties(false);
   for (unsigned c = 0; c < Expected->countOfConfig(); ++c)
   {
      Expected->setCurrentConfig(c);
      VXMconfig& Config = Expected->config();
      if (Config.parserVersion() == 2)
         Config.setParserVersion(1);
      Config.postProcessFunction().setCode("");
      Config.setEscapeDataForXmlToHL7(false);
      Config.setValidateDataForXmlToHL7(false);
      // The reflected message sets both flags when told to ignore the segment order.
      for (unsigned m = 0; m < Expected->countOfMessage(); ++m)
         if (Expected->message(m)->ignoreSegmentOrder())
            Expected->message(m)->setIgnoreUnknownSegments(true);
   }
   Expected->setCurrentConfig(1);

   EnginePtr Loaded(throughTreBin(*Expected));
   EXPECT_EQ(ANTsaveText(*Expected), ANTsaveText(*Loaded));
}

TEST(VTTcopyDefinition, LoadedDefinitionParsesAsTheOriginal)
{
   VXPtestDefinition Definition;
   // A TREBIN file selects parser version 0 or 1.
   Definition.Engine.config().setParserVersion(1);
   EnginePtr Loaded(throughTreBin(Definition.Engine));
   const char* const Adt = "MSH|^~\\&|||||||ADT|42\rEVN|A01\rPID|7||||Doe^John|||2|1.5\r";
   const char* const Oru = "MSH|^~\\&|||||||ORU|1\rPID|1\rOBR|1|||S1\rOBX|1||||v1\rOBX|2||||v2\r";
   for (const char* Message : {Adt, Oru})
   {
      uint64_t ExpectedIndex = 99, LoadedIndex = 98;
      const std::string Want = parse(Definition.Engine, Message, ExpectedIndex);
      EXPECT_EQ(Want, parse(*Loaded, Message, LoadedIndex));
      EXPECT_EQ(ExpectedIndex, LoadedIndex);
      EXPECT_NE(std::string::npos, Want.find(Message == Adt ? "Doe" : "v2"));
   }
}
