// Parsing needs Python only for a definition's parse scripts. An engine whose definition has no
// scripts never makes a sub-interpreter: loading, parsing with every parser version and the
// simple parse, with its restart of the Python engine, all run without one. The sample
// definition's scripts make acknowledgements only, so parsing with it runs none of them.
#include "VXJsampleDefinitionBuilder.h"

#include "../../src/ANT/VXMvmdFile.h"
#include "../../src/COL/COLref.h"
#include "../../src/LAN/LANengine.h"
#include "../../src/VXJ/VXJautoAck.h"
#include "../../src/VXJ/VXJhl7.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPsimpleParse.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "../ANT/ANTtestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const COLstring Message("MSH|^~\\&|REG|HOSP|ENGINE|HIE|20251213040619||ADT^A04^ADT_A01|Q1|P|2.4\r"
                        "EVN|A04|20251213040619\rPID|1||4786^^^HOSP^MR||Jones^James\rPV1|1|O\r");

// Parses Message as a host does: with parser versions 2, 1 and 0 (and the post-process step),
// then with the simple parse, which restarts the Python engine first.
void parseEveryWay(VXMengineInternal& Engine, VXJparseState& State)
{
   for (unsigned Version : {2u, 1u, 0u})
   {
      Engine.config().setParserVersion(Version);
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t MessageIndex = 0;
      VXJparseMessage(State, Message, MessageIndex, *pTable);
      VXJpostProcessMessage(State, Message, pTable.get());
      EXPECT_STREQ("ADT_A04", Engine.message(unsigned(MessageIndex))->name().c_str());
   }
   COLref<VXMuntypedMessageTree> pTree(new VXMuntypedMessageTree);
   Engine.resetPythonEngine();
   EXPECT_EQ(Engine.messageByName("ADT_A04"),
             int(VXPsimpleParse(Engine, State.parseContext(), Message, *pTree)));
}

TEST(VXJscriptlessEngine, ParsesWithoutASubInterpreter)
{
   // The sample definition without its scripts, as a definition file.
   std::string File;
   {
      VXMengineInternal Built;
      VXJbuildScriptlessSampleDefinition(Built);
      File = ANTsaveText(Built);
   }
   // The first engine of a module search path starts its interpreter at once; the next ones
   // start it when a script first needs it.
   VXMengineInternal First;
   VXMengineInternal Engine;
   ANTloadText(Engine, File);
   VXJparseState State(Engine);
   parseEveryWay(Engine, State);
   EXPECT_FALSE(Engine.pythonEngine()->hasSubInterpreter());
   EXPECT_TRUE(Engine.pythonEngine()->isFresh());
}

TEST(VXJscriptlessEngine, TheSampleRunsNoScriptWhileParsing)
{
   VXMengineInternal Engine;
   // Loading compiles the acknowledgement's scripts; the restart leaves an engine that no
   // script has used.
   VXMvmdFileLoad(Engine, (std::string(VXM_SOURCE_DIR) + "/examples/hl7v2-sample.vmd").c_str());
   Engine.resetPythonEngine();
   ASSERT_TRUE(Engine.pythonEngine()->isFresh());
   VXJparseState State(Engine);
   parseEveryWay(Engine, State);
   EXPECT_TRUE(Engine.pythonEngine()->isFresh()) << "a parse ran a script";
   const std::string Ack = VXJautoAck(State, Message.c_str());
   EXPECT_NE(std::string::npos, Ack.find("\rMSA|AA|Q1")) << Ack;
   EXPECT_FALSE(Engine.pythonEngine()->isFresh()) << "the acknowledgement runs its scripts";
}

} // namespace
