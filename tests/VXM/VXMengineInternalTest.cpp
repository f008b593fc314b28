#include "VXMengineInternal.h"

#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLostream.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineConfig.h"

#include <gtest/gtest.h>

TEST(VXMengineInternal, NewEngineHasOneDefaultConfiguration)
{
   VXMengineInternal Engine;
   EXPECT_EQ(1u, Engine.countOfConfig());
   EXPECT_EQ(0u, Engine.currentConfig());
   EXPECT_EQ(COLstring("default"), Engine.configName(0));
   EXPECT_EQ(0u, Engine.countOfMessage());
   EXPECT_EQ(0u, Engine.countOfTable());
   EXPECT_EQ(4u, Engine.config().countOfLevel());
   EXPECT_EQ(nullptr, Engine.firstMessage());
   EXPECT_EQ(0xFFFFFFFFu, Engine.currentAckMessageIndex());
   EXPECT_NE(nullptr, Engine.pythonEngine());
}
