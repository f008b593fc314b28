/*
 * Checks a message definition, which keeps one part for each configuration of its engine: flags,
 * identifiers, scripts and a message grammar. Binding to an engine creates the parts. Calls
 * without a configuration index then work on the part of the engine's current configuration, while
 * others name the configuration. The root table grammar points to the message grammar of each
 * part, so adding or removing a configuration has to keep both sides aligned. Several tests use a
 * message the engine does not own and must therefore tell engine and message about such a change
 * separately.
 */
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMidentifier.h"
#include "../../src/VXM/VXMmessageConfig.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "VXMsegmentTestSupport.h"

TEST(VXMmessageDefinitionInternal, BindingGivesOnePartPerConfiguration)
{
   VXMengineInternal Engine;
   Engine.addConfig("second");
   Engine.addConfig("third");
   VXMmessageDefinitionInternal Message;
   EXPECT_EQ(0u, Message.countOfConfig());
   EXPECT_EQ(nullptr, Message.rootEngine());
   Message.setRootEngine(&Engine, 7);
   EXPECT_EQ(&Engine, Message.rootEngine());
   // An engine starts with one configuration, so two added ones make three parts.
   ASSERT_EQ(3u, Message.countOfConfig());
   for (unsigned i = 0; i < 3; ++i)
   {
      const VXMmessageConfig& Part = Message.messageConfig(i);
      EXPECT_TRUE(Part.ignoreUnknownSegments());
      EXPECT_FALSE(Part.ignoreSegmentOrder());
      EXPECT_EQ(0u, Part.countOfIdentifier());
      EXPECT_EQ("Message", VXMtestText(Part.messageGrammar().grammarName()));
      EXPECT_EQ(&Message, Part.messageGrammar().message());
      EXPECT_EQ(Engine.pythonEngine(), Part.incomingEquation().engine());
      EXPECT_EQ(Engine.pythonEngine(), Part.outgoingEquation().engine());
   }
   EXPECT_EQ("", VXMtestText(Message.description()));

   // The temporary message is bound to no engine, which the precondition rejects. The error
   // carries the class name in place of a file path.
   COLerror Error = VXMtestCatch([&] { VXMmessageDefinitionInternal().setRootEngine(nullptr, 0); });
   EXPECT_EQ("Failed precondition: rootEngine() != NULL", VXMtestText(Error.description()));
   EXPECT_EQ("VXMmessageDefinitionInternal", VXMtestText(Error.file()));
}

TEST(VXMmessageDefinitionInternal, PartsFollowTheConfigurations)
{
   VXMengineInternal Engine;
   Engine.addConfig("second");
   VXMmessageDefinitionInternal Message;
   Message.setRootEngine(&Engine, 0);
   // The setters below carry no configuration index and reach part 1 through this switch. Part 0
   // must keep its defaults.
   Engine.setCurrentConfig(1);
   Message.setIgnoreSegmentOrder(true);
   Message.setIgnoreUnknownSegments(false);
   Message.insertIdentifier(0);
   Message.setIdentValue(0, "A01");
   Message.setIncomingEquation(1, "value = 'in'");
   EXPECT_TRUE(Message.ignoreSegmentOrder());
   Engine.setCurrentConfig(0);
   EXPECT_FALSE(Message.ignoreSegmentOrder());
   EXPECT_TRUE(Message.ignoreUnknownSegments());
   EXPECT_EQ(0u, Message.countOfIdentifier());

   // Removing configuration 0 leaves the former part 1.
   Engine.deleteConfig(0);
   // The message was not created by the engine, so deleting the configuration there leaves its
   // parts alone. Without this call the message would keep two parts for one configuration.
   Message.removeConfig(0);
   ASSERT_EQ(1u, Message.countOfConfig());
   EXPECT_TRUE(Message.ignoreSegmentOrder());
   EXPECT_FALSE(Message.ignoreUnknownSegments());
   EXPECT_EQ("A01", VXMtestText(Message.identValue(0)));
   // The stored script ends in a line break that was not in the text given. A script that was
   // never set reads as empty text, without the line break.
   EXPECT_EQ("value = 'in'\r\n", VXMtestText(Message.incomingEquation(0)));
   EXPECT_EQ(&Message, Message.messageGrammar().message());

   // A configuration added afterwards gets a fresh part bound to the message.
   Engine.addConfig("new");
   // Engine first, then message: the new part is bound to the engine's Python engine and to this
   // message, like those made by setRootEngine.
   Message.addConfig();
   ASSERT_EQ(2u, Message.countOfConfig());
   EXPECT_EQ(&Message, Message.messageConfig(1).messageGrammar().message());
   EXPECT_EQ(Engine.pythonEngine(), Message.messageConfig(1).incomingEquation().engine());
   EXPECT_TRUE(Message.messageConfig(1).ignoreUnknownSegments());

   // Two parts exist, so 2 is just past the end. Removal and access report different conditions,
   // and neither changes the count.
   COLerror Error = VXMtestCatch([&] { Message.removeConfig(2); });
   EXPECT_EQ("Failed precondition: ItemIndex >= 0 && ItemIndex < size_",
             VXMtestText(Error.description()));
   Error = VXMtestCatch([&] { Message.incomingEquation(2); });
   EXPECT_EQ("Failed precondition: n >= 0 && n < size_", VXMtestText(Error.description()));
   EXPECT_EQ(2u, Message.countOfConfig());
}

TEST(VXMmessageDefinitionInternal, Names)
{
   VXMengineInternal Engine;
   VXMmessageDefinitionInternal Message;
   Message.setRootEngine(&Engine, 0);
   struct Case
   {
      const char* Given;
      const char* Stored;
   };
   // Blanks and tabs are trimmed at the ends and become underscores inside, so "  ADT A01\t" is
   // stored as ADT_A01. A name with nothing usable left falls back to Message.
   const Case Cases[] = {
       {"ADT_A01", "ADT_A01"},
       {"  ADT A01\t", "ADT_A01"},
       {"ORU\tR01\tLab", "ORU_R01_Lab"},
       {"  --!!()  ", "Message"},
       {"", "Message"},
   };
   for (const Case& C : Cases)
   {
      Message.setName(C.Given);
      EXPECT_EQ(C.Stored, VXMtestText(Message.name())) << C.Given;
   }
   Message.setDescription("Admit");
   EXPECT_EQ("Admit", VXMtestText(Message.description()));
}

TEST(VXMmessageDefinitionInternal, IdentifiersOfTheLoaders)
{
   VXMengineInternal Engine;
   VXMmessageDefinitionInternal Message;
   Message.setRootEngine(&Engine, 0);
   Message.insertIdentifier(0);
   Message.insertIdentifier(1);
   // Inserting at 0 pushes the two earlier identifiers to 1 and 2.
   Message.insertIdentifier(0);
   ASSERT_EQ(3u, Message.countOfIdentifier());
   EXPECT_EQ("MSH", VXMtestText(Message.identSegment(0)));
   EXPECT_EQ(0u, Message.identAddress(0).depth());
   EXPECT_TRUE(Message.identifierValidRegex(0));
   // A new identifier has the segment MSH, an address of depth 0 and an empty pattern, which is
   // valid and matches even empty text.
   EXPECT_TRUE(Message.identifier(0).matches(""));
   EXPECT_TRUE(Message.identifier(0).matchesEmpty());

   Message.setIdentSegment(1, "EVN");
   Message.setIdentValue(1, "^A0[1-4]$");
   Message.identAddress(1).setNodeAndRepeatIndex(0, 8, 0);
   // Writing to level 1 deepens the address: it had depth 0 when new and now has 2.
   Message.identAddress(1).setNodeIndex(1, 1);
   const VXMidentifier& Identifier = Message.identifier(1);
   EXPECT_EQ("EVN", VXMtestText(Identifier.segment()));
   EXPECT_EQ(2u, Identifier.nodeAddress().depth());
   EXPECT_TRUE(Identifier.matches("A01"));
   EXPECT_FALSE(Identifier.matches("A010"));
   // The length limits what the pattern sees: of A01XYZ it gets A01, so the closing anchor fits.
   // A010 without a limit has a fourth character and fails.
   EXPECT_TRUE(Identifier.matches("A01XYZ", 3));
   EXPECT_FALSE(Identifier.matchesEmpty());

   Message.setIdentValue(2, "ADT");
   // Without anchors the pattern is searched for anywhere in the text, and case counts.
   EXPECT_TRUE(Message.identifier(2).matches("XADTY"));
   EXPECT_FALSE(Message.identifier(2).matches("adt"));

   Message.setIdentValue(2, "(ADT");
   // The open parenthesis makes the pattern invalid. The text is kept and can be read back, but
   // the identifier then matches nothing, not even the same characters.
   EXPECT_FALSE(Message.identifierValidRegex(2));
   EXPECT_EQ("(ADT", VXMtestText(Message.identValue(2)));
   EXPECT_FALSE(Message.identifier(2).matches("(ADT"));
   EXPECT_FALSE(Message.identifier(2).matchesEmpty());

   Message.removeIdentifier(0);
   EXPECT_EQ("EVN", VXMtestText(Message.identSegment(0)));
   COLerror Error = VXMtestCatch([&] { Message.identValue(2); });
   EXPECT_EQ("Failed precondition: n >= 0 && n < size_", VXMtestText(Error.description()));
   // Two identifiers are left. Insertion accepts indices 0 to 2, the last of them appending, while
   // access stops at 1.
   Error = VXMtestCatch([&] { Message.insertIdentifier(3); });
   EXPECT_EQ("Failed precondition: ItemIndex >= 0 && ItemIndex <= size_",
             VXMtestText(Error.description()));

   VXMidentifier Alone;
   // An identifier made on its own is not valid until setValue is called, unlike one from
   // insertIdentifier, which starts with a usable empty pattern.
   EXPECT_FALSE(Alone.isValid());
   EXPECT_FALSE(Alone.matches("x"));
   EXPECT_EQ("MSH", VXMtestText(Alone.segment()));
   Alone.setValue("x");
   EXPECT_TRUE(Alone.matches("x"));
}

TEST(VXMmessageDefinitionInternal, ExportedIdentifiersNeedASegment)
{
   VXMengineInternal Engine;
   VXMmessageDefinitionInternal Message;
   Message.setRootEngine(&Engine, 0);
   // addIdentifier takes its segment from the engine, so it fails while the engine has none. It
   // does so before anything is added, whereas insertIdentifier works without segments.
   COLerror Error = VXMtestCatch([&] { Message.addIdentifier(); });
   EXPECT_EQ("Failed precondition: Message.rootEngine()->countOfSegment() > 0",
             VXMtestText(Error.description()));
   EXPECT_EQ(0u, Message.countOfIdentifier());
}

TEST(VXMmessageDefinitionInternal, ScriptsByConfiguration)
{
   VXMengineInternal Engine;
   Engine.addConfig("second");
   VXMmessageDefinitionInternal Message;
   Message.setRootEngine(&Engine, 0);
   Message.setOutgoingEquation(1, "value = value.upper()");
   Message.setIncomingEquation(0, "value = (");
   EXPECT_EQ("value = value.upper()\r\n", VXMtestText(Message.outgoingEquation(1)));
   EXPECT_EQ("", VXMtestText(Message.outgoingEquation(0)));
   EXPECT_TRUE(Message.messageConfig(1).outgoingEquation().isValidAndCompiled());
   // The unfinished expression is a Python syntax error. Setting it does not throw; the failure
   // shows when the script is asked whether it compiled.
   EXPECT_FALSE(Message.messageConfig(0).incomingEquation().isValidAndCompiled());
   Engine.setCurrentConfig(1);
   // outgoingFunction has no configuration index, so configuration 1, which holds the valid
   // script, must be current.
   EXPECT_TRUE(Message.outgoingFunction().isValidAndCompiled());
}

TEST(VXMmessageDefinitionInternal, Dump)
{
   VXMengineInternal Engine;
   VXMmessageDefinitionInternal Message;
   Message.setRootEngine(&Engine, 0);
   Message.setName("ADT_A01");
   Message.setDescription("Admit");
   Message.insertIdentifier(0);
   Message.setIdentValue(0, "ADT");
   Message.insertIdentifier(1);
   Message.setIdentValue(1, "A01");
   VXMsegmentGrammar MSH;
   MSH.setName("MSH");
   Message.messageGrammar().insertSegmentNode(&MSH, 0xFFFFFFFFu);
   const std::string Text = VXMtestPrint(Message);
   const std::string Head =
       "Message: ADT_A01   ADT^A01^ Admit\nSegment Grammar: MSH \nTable Grammar  : ";
   // Each identifier value is followed by ^, hence ADT^A01^. The comparison stops after the table
   // grammar label, which leaves the text behind it open.
   EXPECT_EQ(Head, Text.substr(0, Head.size()));
}

TEST(VXMmessageDefinitionInternal, TableGrammarFollowsTheParts)
{
   VXMengineInternal Engine;
   Engine.addConfig("second");
   VXMmessageDefinitionInternal Message;
   Message.setRootEngine(&Engine, 0);
   VXMtableGrammarInternal& Table = Message.tableGrammar();
   ASSERT_EQ(2u, Table.countOfConfig());
   EXPECT_EQ(&Message, Table.messageDefinition());
   EXPECT_EQ(&Message.messageConfig(0).messageGrammar(), Table.messageGrammarOfConfig(0));
   EXPECT_EQ(&Message.messageConfig(1).messageGrammar(), Table.messageGrammarOfConfig(1));

   // Removing configuration 0 keeps the former part 1 bound to the root table grammar.
   VXMmessageGrammar* pSecond = &Message.messageConfig(1).messageGrammar();
   Engine.deleteConfig(0);
   Message.removeConfig(0);
   ASSERT_EQ(1u, Table.countOfConfig());
   EXPECT_EQ(pSecond, Table.messageGrammarOfConfig(0));

   Engine.addConfig("third");
   Message.addConfig();
   ASSERT_EQ(2u, Table.countOfConfig());
   EXPECT_EQ(&Message.messageConfig(1).messageGrammar(), Table.messageGrammarOfConfig(1));
}

TEST(VXMmessageDefinitionInternal, RemovingGrammarNodesUnbindsTableGrammarsOfTheCurrentConfig)
{
   VXMengineInternal Engine;
   Engine.addConfig("second");
   VXMmessageDefinitionInternal Message;
   Message.setRootEngine(&Engine, 0);
   VXMsegmentGrammar PID;
   PID.setName("PID");

   // The same shape in both configurations; table grammar nodes bound to the group's segment.
   VXMmessageGrammar* pSegment[2];
   for (unsigned Config = 0; Config < 2; ++Config)
   {
      VXMmessageGrammar& Root = Message.messageConfig(Config).messageGrammar();
      // insertGroup returns the new group, so the segment node goes inside it. The bound node is
      // then a grandchild of the root.
      pSegment[Config] = Root.insertGroup("PATIENT", 0xFFFFFFFFu)->insertSegmentNode(&PID, 0);
   }
   VXMtableGrammarInternal& Table = Message.tableGrammar();
   Table.addSubGrammarAt(0);
   VXMtableGrammarInternal& Child = *Table.subGrammar(0);
   // The bindings of the child are set by hand, one for each configuration.
   Child.grammarConfig(0).pMessageGrammar = pSegment[0];
   Child.grammarConfig(1).pMessageGrammar = pSegment[1];

   // Configuration 0 is current. Removing the group also destroys the segment node inside it, so
   // the child's pointer must become null or it would dangle. The binding of configuration 1 and
   // that of the root table grammar refer to nodes that still exist and stay.
   Message.messageConfig(0).messageGrammar().removeSubGrammar(0);
   EXPECT_EQ(nullptr, Child.grammarConfig(0).pMessageGrammar);
   EXPECT_EQ(pSegment[1], Child.grammarConfig(1).pMessageGrammar);
   EXPECT_EQ(&Message.messageConfig(0).messageGrammar(), Table.messageGrammarOfConfig(0));
   EXPECT_EQ(" Empty Group  ", VXMtestPrint(Message.messageConfig(0).messageGrammar()));
   EXPECT_EQ("PATIENT", VXMtestText(pSegment[1]->parent()->grammarName()));
}

TEST(VXMmessageDefinitionInternal, ExportedIdentifiersTakeTheHeaderSegment)
{
   VXMengineInternal Engine;
   Engine.segment(Engine.addSegment())->setName("PID");
   Engine.segment(Engine.addSegment())->setName("MSH");
   VXMmessageDefinitionInternal& Message = *Engine.message(Engine.addMessage());
   // MSH is chosen although PID comes first in the engine.
   Message.addIdentifier();
   EXPECT_EQ("MSH", VXMtestText(Message.identSegment(0)));
   EXPECT_TRUE(Message.identifierValidRegex(0));
   EXPECT_TRUE(Message.identifier(0).matches("anything"));
   EXPECT_EQ(0u, Message.identAddress(0).depth());

   Engine.segment(1)->setName("MSX");
   // After the rename no segment is called MSH, so the first one, PID, is taken. The earlier
   // identifier moves to index 1 and still says MSH: it keeps the name as text and does not follow
   // the segment.
   Message.addIdentifierAt(0);
   EXPECT_EQ("PID", VXMtestText(Message.identSegment(0)));
   EXPECT_EQ("MSH", VXMtestText(Message.identSegment(1)));
}

TEST(VXMmessageDefinitionInternal, NextMessage)
{
   VXMengineInternal Engine;
   VXMmessageDefinitionInternal* pFirst = Engine.message(Engine.addMessage());
   // The successor is looked up at the time of the call: null here, pSecond once another message
   // exists.
   EXPECT_EQ(nullptr, pFirst->nextMessage());
   VXMmessageDefinitionInternal* pSecond = Engine.message(Engine.addMessage());
   EXPECT_EQ(pSecond, pFirst->nextMessage());
   EXPECT_EQ(nullptr, pSecond->nextMessage());
}

TEST(VXMmessageDefinitionInternal, ResettingTheTableGrammarKeepsTheName)
{
   VXMengineInternal Engine;
   VXMmessageDefinitionInternal& Message = *Engine.message(Engine.addMessage());
   Message.setName("ADT_A01");
   Message.tableGrammar().addSubGrammarAt(0);
   // The reset drops the child nodes and binds the new root to the message and its grammar again.
   // The message name has to be carried across.
   Message.resetTableGrammar();
   EXPECT_EQ("ADT_A01", VXMtestText(Message.name()));
   EXPECT_EQ(0u, Message.tableGrammar().countOfSubGrammar());
   EXPECT_EQ(&Message.messageGrammar(), Message.tableGrammar().messageGrammar());
   EXPECT_EQ(&Message, Message.tableGrammar().messageDefinition());
}
