// VXMmessageDefinition, VXMtableDefinition and VXMtableGrammar over loaded definitions.
#include "vxmwFixture.h"

#include <string>

namespace
{
// Adds nothing of its own; it gives these tests their own suite name while they use the static
// Engine of VXMWsample.
class DefinitionTest : public VXMWsample
{
};
} // namespace

TEST_F(DefinitionTest, MessageAndItsTableGrammarTree)
{
   VXMmessageDefinition Message(Engine->GetMessage(0));
   EXPECT_EQ(Engine->GetMessage(0), Message.GetMessageDefHandle());
   EXPECT_STREQ("ADT_A01", Message.GetName());
   EXPECT_NE(nullptr, Message.GetDescription());

   // The root is a group, not a node: it has sub-grammars but no table, so GetTable throws on it.
   VXMtableGrammar Root(Message.GetTableGrammar());
   EXPECT_STREQ("ADT_A01", Root.GetName());
   EXPECT_FALSE(Root.GetIsNode());
   EXPECT_EQ(20u, Root.GetCountOfSubGrammar());
   EXPECT_THROW(Root.GetTable(), VXMerror);

   VXMtableGrammar Header(Root.GetSubGrammar(0));
   EXPECT_TRUE(Header.GetIsNode());
   EXPECT_STREQ("MessageHeader", Header.GetName());
   VXMtableDefinition Table(Header.GetTable());
   EXPECT_STREQ("MessageHeader", Table.GetTableName());
   // Twelve columns make 0 to 11 the valid indexes, so the 12 asked for below is the first one
   // past the end.
   EXPECT_EQ(12u, Table.GetCountOfColumn());
   EXPECT_STREQ("SendingApplication", Table.GetColumnName(0));
   EXPECT_EQ(0u, Table.GetColumnType(0));

   try
   {
      Table.GetColumnName(12);
      FAIL();
   }
   catch (const VXMerror& Error)
   {
      // A nonzero code tells an error reported by the library from a failed check of the wrapper,
      // whose code is 0.
      EXPECT_NE(0, Error.Code());
      EXPECT_STREQ("VXMtableDefClass", Error.FileName());
   }
   EXPECT_THROW(Root.GetSubGrammar(20), VXMerror);

   std::string Tree = Root.Dump().c_str();
   // Finding the text at position 0 checks only the start of the dump, since the other
   // sub-grammars follow it.
   EXPECT_EQ(0u, Tree.find("Group ADT_A01\n   Table MessageHeader\n   Table Software\n"
                           "   Table Event\n"))
       << Tree;
   std::string Columns = Table.Dump().c_str();
   EXPECT_EQ(0u, Columns.find("Table MessageHeader\n   SendingApplication String\n")) << Columns;
}

TEST(VXMtableDefinition, TypesAndKeysOfASmallDefinition)
{
   // Declared before the engine, so it is destroyed after it.
   VXMWsmallDefinition Definition;
   VXMengine Engine;
   Engine.Load(Definition.path());
   VXMtableDefinition Table(Engine.GetTable(0));
   EXPECT_STREQ("Patient", Table.GetTableName());
   // The dump below names these codes: 0 is String, 4 DateTime, 2 Double and 1 Integer.
   EXPECT_EQ(0u, Table.GetColumnType(0));
   EXPECT_EQ(4u, Table.GetColumnType(1));
   EXPECT_EQ(2u, Table.GetColumnType(2));
   EXPECT_EQ(1u, Table.GetColumnType(3));
   EXPECT_TRUE(Table.GetColumnIsKey(0));
   EXPECT_FALSE(Table.GetColumnIsKey(1));
   EXPECT_STREQ("Table Patient\n   Id String key\n   Born DateTime\n   Weight Double\n"
                "   Visits Integer\n",
                Table.Dump().c_str());

   VXMmessageDefinition Message(Engine.GetMessage(0));
   EXPECT_STREQ("Admission", Message.GetDescription());
   VXMtableGrammar Root(Message.GetTableGrammar());
   EXPECT_STREQ("Group ADT_A01\n   Table Patient\n", Root.Dump().c_str());
}

// A null handle stops the process in every build, as a failed C assertion does.
TEST(VXMdefinitionDeathTest, NullHandleAborts)
{
   // EXPECT_DEATH runs the statement in a child process, so the abort does not end the test run,
   // and matches the pattern against what the child wrote to stderr.
   EXPECT_DEATH(VXMmessageDefinition(nullptr),
                "VXMmessageDefClass:24: VXMmessageDefinitionPrivate: Assertion `Handle != NULL'");
   EXPECT_DEATH(VXMtableDefinition(nullptr),
                "VXMtableDefClass:24: VXMtableDefinitionPrivate: Assertion `Handle != NULL'");
   EXPECT_DEATH(VXMtableGrammar(nullptr),
                "VXMtableGrammarClass:24: VXMtableGrammarPrivate: Assertion `Handle != NULL'");
}
