/*
 * Checks a script environment from C++: its state when new, its access to the components of the
 * current field, and its hold on the engine's separators and database entries. The fixture joins
 * an engine, an environment and a field holding "A", and selects the segment equation context that
 * component calls require. Writes are then looked up in the tree or the configuration itself, so
 * that a setter is not confirmed just by its own getter.
 */
#include "../../src/LAG/LAGenvironment.h"

#include <Python.h>

#include "../../src/COL/COLerror.h"
#include "../../src/LAG/LAGexecuteScript.h"
#include "../../src/LAN/LANengine.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/LAN/LANinterpreter.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMsepInfo.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "../COL/COLcheckedError.h"

#include <gtest/gtest.h>

#include <string>

#define LAG_EXPECT_ERROR(Statement, Text) COL_EXPECT_ERROR(Statement, Text, 0x80000100)

namespace
{
// Engine is declared before Environment and so is destroyed after it; the environment refers to
// the engine's own configuration, as CountsAndMembers shows by comparing addresses.
class LAGenvironmentTest : public ::testing::Test
{
protected:
   LAGenvironmentTest()
   {
      Environment.setEngine(&Engine);
      Field.setStringValue("A");
      Environment.setField(&Field);
      Environment.setContext(LAGsegmentEquation);
   }

   VXMengineInternal Engine;
   LAGenvironment Environment;
   VXMuntypedMessageTree Field;
};
} // namespace

TEST_F(LAGenvironmentTest, FreshEnvironment)
{
   LAGenvironment Fresh;
   EXPECT_EQ(-2, Fresh.MessageIndex);
   EXPECT_EQ(nullptr, Fresh.engine());
   EXPECT_EQ(nullptr, Fresh.untypedTree());
   EXPECT_EQ(LAGglobalInboundScript, Fresh.context());
   // The refusal comes from the default context, LAGglobalInboundScript; the escape character
   // below fails for another reason, the engine that was never set.
   LAG_EXPECT_ERROR(Fresh.countOfSubfield(),
                    "count_of_subfield can only be invoked in the context of a segment equation");
   LAG_EXPECT_ERROR(Fresh.escapeChar(), "Failed precondition: pMember->pEngine != NULL");

   // The loop below calls the Python C API directly, so the interpreter lock has to be held until
   // the scope ends.
   LANinterpreterLockScope Lock;
   const char* Names[] = {"environment", "value",   "vxmexception",     "field",
                          "table",       "segment", "validation_field", "message_grammar_iterator"};
   // Must keep the order of Names, because the loop pairs the two arrays by index.
   PyObject* Keys[] = {Fresh.environmentKey(), Fresh.valueKey(),   Fresh.exceptionKey(),
                       Fresh.fieldKey(),       Fresh.tableKey(),   Fresh.segmentKey(),
                       Fresh.validationFieldKey(), Fresh.messageGrammarIteratorKey()};
   for (size_t i = 0; i < 8; ++i)
   {
      ASSERT_NE(nullptr, Keys[i]);
      EXPECT_EQ(0, PyUnicode_CompareWithASCIIString(Keys[i], Names[i])) << Names[i];
   }
}

TEST_F(LAGenvironmentTest, CountsAndMembers)
{
   Environment.setCountOfSegment(3);
   Environment.addCountOfSegment(2);
   EXPECT_EQ(5u, Environment.countOfSegment());
   Environment.setCountOfGeneratedSegment(4);
   EXPECT_EQ(4u, Environment.countOfGeneratedSegment());
   VXPparseContext Context(&Engine);
   Environment.setParseContext(&Context);
   // Compares addresses: the environment hands out the parse context's own tree, where a new
   // environment without a context gave nullptr.
   EXPECT_EQ(&Context.untypedTree(), Environment.untypedTree());
   EXPECT_EQ(&Engine.config(), &Environment.config());
}

TEST_F(LAGenvironmentTest, ReadingSubfieldsAddsNothing)
{
   EXPECT_STREQ("A", Environment.subfield(0, 0));
   EXPECT_STREQ("", Environment.subfield(1, 0));
   EXPECT_STREQ("", Environment.subfield(0, 1)); // repeat N with N repeats
   // The reads at (1, 0) and (0, 1) lay outside the field, yet it still has no sub node and one
   // repeat.
   EXPECT_EQ(0u, Field.countOfSubNode());
   EXPECT_EQ(1u, Field.countOfRepeat());
   EXPECT_EQ(0u, Environment.countOfSubfield());
   EXPECT_EQ(1u, Environment.countOfRepeat());
}

TEST_F(LAGenvironmentTest, SettingSubfields)
{
   LAG_EXPECT_ERROR(Environment.setSubfield(0, 0, "x"),
                    "The setsubfield function cannot be used to set the first field of a "
                    "segment.  Use the value variable instead.");
   // Writing component 2 grows the field to three nodes, 0 to 2. The old value "A" is not moved
   // into component 0, which ends up null.
   Environment.setSubfield(2, 0, "X");
   EXPECT_TRUE(Field.isNull());
   EXPECT_EQ(3u, Field.countOfSubNode());
   EXPECT_TRUE(Field.constNode(0, 0).isNull());
   EXPECT_STREQ("X", Field.constNode(2, 0).getValue());
   EXPECT_STREQ("X", Environment.subfield(2, 0));

   VXMuntypedMessageTree Plain;
   Plain.setStringValue("A");
   Environment.setField(&Plain);
   // Component 0 is refused only for repeat 0; in repeat 1 it may be written, and the missing
   // repeat is added.
   Environment.setSubfield(0, 1, "R");
   EXPECT_TRUE(Plain.isNull());
   EXPECT_EQ(2u, Plain.countOfRepeat());
   EXPECT_STREQ("R", Plain.constRepeatedNode(1).constNode(0, 0).getValue());
   Environment.clearField();
   EXPECT_EQ(1u, Plain.countOfRepeat());
}

TEST_F(LAGenvironmentTest, SubfieldsOnlyInSegmentEquations)
{
   // The field stays set, so the context alone makes these calls fail.
   Environment.setContext(LAGglobalInboundScript);
   LAG_EXPECT_ERROR(Environment.subfield(0, 0),
                    "subfield can only be invoked in the context of a segment equation");
   LAG_EXPECT_ERROR(Environment.setSubfield(1, 0, "x"),
                    "setsubfield can only be invoked in the context of a segment equation");
}

TEST_F(LAGenvironmentTest, SeparatorsAndDatabasesOfTheCurrentConfiguration)
{
   EXPECT_EQ('|', Environment.separatorChar(1));
   Environment.setSeparatorChar(2, '#');
   EXPECT_EQ('#', Engine.config().sepInfo(2).SepChar);
   // The configuration has four levels, 0 to 3, so 4 is the first index refused.
   LAG_EXPECT_ERROR(Environment.separatorChar(4),
                    "Failed precondition: pMember->pEngine->config().countOfLevel() > CharIndex");
   Environment.setRepeatChar('*');
   EXPECT_EQ('*', Environment.repeatChar());
   Environment.setEscapeChar('$');
   EXPECT_EQ('$', Engine.config().escapeChar());

   EXPECT_EQ(Engine.config().countOfDatabase(), Environment.countOfDatabase());
   // Indexes just outside the range, -1 and the count itself, give nullptr instead of an error.
   EXPECT_EQ(nullptr, Environment.databaseInfo(-1));
   EXPECT_EQ(nullptr, Environment.databaseInfo(static_cast<int>(Environment.countOfDatabase())));
   LAG_EXPECT_ERROR(Environment.database("NoSuchKind", "db", "user", "secret"),
                    "'NoSuchKind' is not supported.");
}

