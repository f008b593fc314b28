// An engine whose definition has no scripts never needs a Python sub-interpreter: loading the
// sample definition, parsing with every parser version and the simple parse, with its restart
// of the Python engine, all run without one.
#include "../../src/ANT/VXMvmdFile.h"
#include "../../src/COL/COLref.h"
#include "../../src/LAN/LANengine.h"
#include "../../src/VXJ/VXJhl7.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPsimpleParse.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(VXJscriptlessEngine, ParsesWithoutASubInterpreter)
{
   const std::string SamplePath = std::string(VXM_SOURCE_DIR) + "/examples/hl7v2-sample.vmd";
   const COLstring Message("MSH|^~\\&|REG|HOSP|ENGINE|HIE|20251213040619||ADT^A04^ADT_A01|Q1|P|"
                           "2.4\rEVN|A04|20251213040619\rPID|1||4786^^^HOSP^MR||Jones^James\r"
                           "PV1|1|O\r");
   // The first engine of a module search path starts its interpreter at once; the next ones
   // start it when a script first needs it.
   VXMengineInternal First;
   VXMengineInternal Engine;
   VXMvmdFileLoad(Engine, SamplePath.c_str());
   VXJparseState State(Engine);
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
   EXPECT_FALSE(Engine.pythonEngine()->hasSubInterpreter());
   EXPECT_TRUE(Engine.pythonEngine()->isFresh());
}

} // namespace
