/*
 * Checks the engine's public operations one at a time on small, hand-built engines. Configurations
 * are the centre: grammars, match order and acknowledgement are reached through the current
 * configuration, while tables belong to the engine and keep a part for each configuration. The
 * tests therefore add configurations, select one by index, and look at what changed and what did
 * not. Refused calls are checked for their exact error or precondition text, and in several cases
 * for leaving the state as it was. Logging, the script interpreter and the scoped restoring of the
 * current configuration are covered as well.
 */
#include "../../src/VXM/VXMengineInternal.h"

#include "../../src/COL/COLmutex.h"
#include "../../src/COL/COLsinkString.h"
#include "../../src/LAN/LANengine.h"
#include "../../src/VXM/VXMcolumnDefinition.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMdateTimeGrammar.h"
#include "../../src/VXM/VXMdefinitionVersion.h"
#include "../../src/VXM/VXMengineConfig.h"
#include "../../src/VXM/VXMenumerationGrammar.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMtableConfig.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableMapSet.h"
#include "VXMtestSupport.h"

#include <vector>

namespace
{
// Follows the places of the current configuration's order from first to last, so tests can compare
// the whole order as a list of message indexes.
std::vector<uint32_t> matchOrder(const VXMengineInternal& Engine)
{
   std::vector<uint32_t> Order;
   for (COLlistPlace Place = Engine.firstMessage(); Place; Place = Engine.nextMessage(Place))
      Order.push_back(Engine.messageIndexFromMatchIndex(Place));
   return Order;
}

std::vector<std::string> configNames(const VXMengineInternal& Engine)
{
   std::vector<std::string> Names;
   for (unsigned i = 0; i < Engine.countOfConfig(); ++i)
      Names.push_back(Engine.configName(i).c_str());
   return Names;
}
} // namespace

TEST(VXMengineInternal, NewEngineHasOneDefaultConfiguration)
{
   VXMengineInternal Engine;
   EXPECT_EQ(1u, Engine.countOfConfig());
   EXPECT_EQ(0u, Engine.currentConfig());
   EXPECT_EQ(COLstring("default"), Engine.configName(0));
   EXPECT_EQ(0u, Engine.countOfMessage());
   EXPECT_EQ(0u, Engine.countOfTable());
   EXPECT_EQ(4u, Engine.config().countOfLevel());
   EXPECT_EQ(&Engine, Engine.config().rootEngine());
   EXPECT_EQ(nullptr, Engine.firstMessage());
   EXPECT_EQ(0xFFFFFFFFu, Engine.currentAckMessageIndex());
   EXPECT_FALSE(Engine.lastMessageMatchesAll());
   // With the catch-all flag off there is no message to ignore, and the answer is the "no message"
   // index rather than an error.
   EXPECT_EQ(0xFFFFFFFFu, Engine.ignoreMessageIndex());
   EXPECT_NE(nullptr, Engine.pythonEngine());
   EXPECT_EQ(COLstring("\r\n"), Engine.newLine());
   EXPECT_TRUE(Engine.useDotNetProperties());
   // find() gives -1 when the text is absent, so this asks only that the path contains the name
   // somewhere.
   EXPECT_NE(-1, Engine.pythonLibraryPath().find("python_lib"));
}

// Each setting is first moved away from its default, since a flag already at its default could not
// show that clear() resets it.
TEST(VXMengineInternal, ClearKeepsTheDescriptionAndResetsTheFlags)
{
   VXMengineInternal Engine;
   Engine.setVmdDescription("lab feed");
   Engine.setUseMachineDoubleTypeInJavaGeneration(true);
   Engine.setRejectBadSegmentGrammarFlag(true);
   Engine.setIsUsingPassthruMapping(true);
   // This flag is on by default, unlike the other three, so it is switched off here and must come
   // back on.
   Engine.setUseDotNetProperties(false);
   Engine.addConfig("second");
   // Selects a configuration that clear() removes; the current, incoming and outgoing indexes must
   // all return to 0, the only one left.
   Engine.setCurrentConfig(1);
   Engine.setIncomingConfigIndex(1);
   Engine.setOutgoingConfigIndex(1);
   Engine.addComposite();
   Engine.clear();
   EXPECT_EQ(COLstring("lab feed"), Engine.vmdDescription());
   EXPECT_FALSE(Engine.useMachineDoubleTypeInJavaGeneration());
   EXPECT_FALSE(Engine.rejectBadSegmentGrammarFlag());
   EXPECT_FALSE(Engine.isUsingPassthruMapping());
   EXPECT_TRUE(Engine.useDotNetProperties());
   EXPECT_EQ((std::vector<std::string>{"default"}), configNames(Engine));
   EXPECT_EQ(0u, Engine.currentConfig());
   EXPECT_EQ(0u, Engine.incomingConfigIndex());
   EXPECT_EQ(0u, Engine.outgoingConfigIndex());
   EXPECT_EQ(0u, Engine.countOfComposite());
   EXPECT_EQ(4u, Engine.config().countOfLevel());
}

// Deleting below the current configuration shifts its index down, and deleting above leaves it.
// Deleting the current one passes the role to its successor, or to the one before if it was last.
TEST(VXMengineInternal, DeleteConfigMovesTheCurrentIndex)
{
   struct Case
   {
      unsigned Current, Deleted, ExpectedCurrent;
      const char* ExpectedCurrentName;
   };
   // Start from a, b, c. In {2, 0, 1, "c"} c stays current but moves to index 1; in {1, 1, 1, "c"}
   // b goes and c slides into its index; in {2, 2, 1, "b"} nothing follows c, so b takes over.
   const Case Cases[] = {
       {2, 0, 1, "c"}, {0, 1, 0, "a"}, {1, 1, 1, "c"}, {1, 0, 0, "b"}, {2, 2, 1, "b"}};
   for (const Case& C : Cases)
   {
      VXMengineInternal Engine;
      Engine.renameConfig(0, "a");
      Engine.addConfig("b");
      Engine.addConfig("c");
      Engine.setCurrentConfig(C.Current);
      Engine.deleteConfig(C.Deleted);
      EXPECT_EQ(2u, Engine.countOfConfig());
      EXPECT_EQ(C.ExpectedCurrent, Engine.currentConfig());
      EXPECT_EQ(COLstring(C.ExpectedCurrentName), Engine.configName(Engine.currentConfig()));
   }
}

TEST(VXMengineInternal, ConfigIndexErrors)
{
   VXMengineInternal Engine;
   Engine.addConfig("second");
   VXM_EXPECT_ERROR(Engine.setCurrentConfig(5),
                    "Config Index of '5' is not a valid index. Maximum index is '1' and minimum "
                    "index is 0",
                    0x80000100);
   // The refused index must leave the selection alone.
   EXPECT_EQ(0u, Engine.currentConfig());
   VXM_EXPECT_PRE(Engine.configName(2), "n >= 0 && n < size_");
   VXM_EXPECT_PRE(Engine.deleteConfig(2), "ItemIndex >= 0 && ItemIndex < size_");

   // Highest index first, so that both indexes are valid when used. The engine lets its last
   // configuration go.
   Engine.deleteConfig(1);
   Engine.deleteConfig(0);
   EXPECT_EQ(0u, Engine.countOfConfig());
   // The maximum is the count minus one, which is printed as -1 for an empty engine.
   VXM_EXPECT_ERROR(Engine.setCurrentConfig(0),
                    "Config Index of '0' is not a valid index. Maximum index is '-1' and minimum "
                    "index is 0",
                    0x80000100);
   VXM_EXPECT_PRE(Engine.config(), "n >= 0 && n < size_");
   // An engine that was emptied can be used again once a configuration is added and selected.
   Engine.addConfig("again");
   Engine.setCurrentConfig(0);
   EXPECT_EQ(4u, Engine.config().countOfLevel());
}

TEST(VXMengineInternal, AddedConfigurationHasDefaultsAndNothingElse)
{
   VXMengineInternal Engine;
   // The first configuration gets a composite, a parser version and an acknowledgement that differ
   // from the defaults, so anything copied into the new one would be noticed.
   Engine.addComposite();
   Engine.config().setParserVersion(0);
   Engine.setAckMessageIndex(0, 3);
   Engine.addConfig("outbound");
   // Adding a configuration does not select it.
   EXPECT_EQ(0u, Engine.currentConfig());
   Engine.setCurrentConfig(1);
   EXPECT_EQ(0u, Engine.countOfComposite());
   EXPECT_EQ(2u, Engine.config().parserVersion());
   EXPECT_EQ(4u, Engine.config().countOfLevel());
   EXPECT_EQ(0xFFFFFFFFu, Engine.currentAckMessageIndex());
   EXPECT_EQ(3u, Engine.ackMessageIndex(0));
   Engine.renameConfig(1, "renamed");
   EXPECT_EQ(COLstring("renamed"), Engine.engineConfig(1).name());
}

TEST(VXMengineInternal, GrammarsBelongToTheCurrentConfiguration)
{
   VXMengineInternal Engine;
   EXPECT_EQ(0u, Engine.addComposite());
   EXPECT_EQ(1u, Engine.addComposite());
   Engine.composite(0)->setName("CE");
   // The two composites share a name on purpose: the lookup by name must return the first, index
   // 0. It also distinguishes case, as "ce" finds nothing.
   Engine.composite(1)->setName("CE");
   EXPECT_EQ(&Engine, Engine.composite(1)->rootEngine());
   EXPECT_EQ(0u, Engine.addDateTimeGrammar());
   Engine.dateTimeGrammar(0)->setName("TS");
   EXPECT_EQ(&Engine, Engine.dateTimeGrammar(0)->rootEngine());
   EXPECT_EQ(0u, Engine.addEnumerationGrammar());

   EXPECT_EQ(0, Engine.compositeByName("CE"));
   EXPECT_EQ(-1, Engine.compositeByName("ce"));
   EXPECT_EQ(0, Engine.dateTimeGrammarByName("TS"));
   EXPECT_EQ(-1, Engine.dateTimeGrammarByName(""));

   Engine.addConfig("other");
   // From here the same calls look into the second configuration, which has no grammars, though
   // those of the first still exist.
   Engine.setCurrentConfig(1);
   EXPECT_EQ(0u, Engine.countOfComposite());
   EXPECT_EQ(-1, Engine.compositeByName("CE"));
   EXPECT_EQ(0u, Engine.countOfDateTimeGrammar());
   EXPECT_EQ(0u, Engine.countOfEnumerationGrammar());
   // Composites and segments are checked against their own counts, while the other two kinds fail
   // in the underlying vector; the expected texts differ for that reason.
   VXM_EXPECT_PRE(Engine.removeComposite(0), "CompositeIndex < countOfComposite()");
   VXM_EXPECT_PRE(Engine.removeSegment(0), "SegmentIndex < countOfSegment()");
   VXM_EXPECT_PRE(Engine.removeDateTimeGrammar(0), "ItemIndex >= 0 && ItemIndex < size_");
   VXM_EXPECT_PRE(Engine.removeEnumerationGrammar(0), "ItemIndex >= 0 && ItemIndex < size_");
   VXM_EXPECT_PRE(Engine.composite(0), "n >= 0 && n < size_");

   Engine.setCurrentConfig(0);
   Engine.removeComposite(0);
   EXPECT_EQ(1u, Engine.countOfComposite());
   Engine.removeEnumerationGrammar(0);
   EXPECT_EQ(0u, Engine.countOfEnumerationGrammar());
}

TEST(VXMengineInternal, SwitchingTheCurrentConfigurationChangesNoDefinition)
{
   // A transformation switches to its incoming and then to its outgoing configuration for every
   // message: were a switch a change, a parse would keep nothing from one message to the next.
   VXMengineInternal Engine;
   Engine.addConfig("other");
   // Taken after addConfig(), so that only the two switches lie between the readings.
   const uint64_t Version = VXMdefinitionVersion();
   Engine.setCurrentConfig(1);
   Engine.setCurrentConfig(0);
   EXPECT_EQ(Version, VXMdefinitionVersion());
}

TEST(VXMengineInternal, MatchOrderPlaces)
{
   VXMengineInternal Engine;
   // A null place asks for the first entry, and an empty order has none. Once entries exist, the
   // same call returns the first.
   EXPECT_EQ(nullptr, Engine.nextMessage(nullptr));
   // A null place appends; any other place inserts in front of it. So 2 is appended, 0 goes before
   // it and 1 is appended, giving 0, 2, 1.
   COLlistPlace Two = Engine.insertMessageInMatchOrder(nullptr, 2);
   COLlistPlace Zero = Engine.insertMessageInMatchOrder(Two, 0);
   Engine.insertMessageInMatchOrder(nullptr, 1);
   // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
   EXPECT_EQ((std::vector<uint32_t>{0, 2, 1}), matchOrder(Engine));
   EXPECT_EQ(Zero, Engine.nextMessage(nullptr));
   EXPECT_EQ(Two, Engine.nextMessage(Zero));
   EXPECT_EQ(nullptr, Engine.nextMessage(Engine.lastMessage()));
   // A move is a removal and an insertion.
   const uint32_t Moved = Engine.removeFromMatchOrder(Two);
   Engine.insertMessageInMatchOrder(nullptr, Moved);
   EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), matchOrder(Engine));
   // An entry must name a message: the engine has none, so 7 is refused and nothing changes.
   VXM_EXPECT_ERROR(Engine.setMessageIndexFromMatchIndex(Zero, 7),
                    "Message index 7 names no message definition (there are 0); the match order "
                    "of configuration `default' can hold only existing messages.",
                    0x80000100);
   EXPECT_EQ(0u, Engine.messageIndexFromMatchIndex(Engine.firstMessage()));
   VXM_EXPECT_PRE(Engine.messageIndexFromMatchIndex(nullptr), "Place != NULL");
   VXM_EXPECT_PRE(Engine.setMessageIndexFromMatchIndex(nullptr, 1), "Place != NULL");

   Engine.setLastMessageMatchesAll(true);
   // The ignored message is the one in the last place of the order, here message 2.
   EXPECT_EQ(2u, Engine.ignoreMessageIndex());
   Engine.clearMatchOrder();
   EXPECT_TRUE(matchOrder(Engine).empty());
   // The flag is set, but an empty order has no last message: none matches all.
   EXPECT_EQ(0xFFFFFFFFu, Engine.ignoreMessageIndex());
   // Without messages the catch-all is switched off.
   Engine.setIgnoreMessageIndex(0);
   EXPECT_FALSE(Engine.lastMessageMatchesAll());
}

TEST(VXMengineInternal, LogReceivesScriptOutput)
{
   VXMengineInternal Engine;
   COLstring Log;
   Engine.setLogCallBack(new COLsinkString(Log), true);
   Engine.logStream() << "engine line" << COLendl;
   // Script output must reach the same log as text written directly to the engine's stream.
   Engine.pythonEngine()->execute("print('from script')\n");
   // Flushed before the search, so that text still waiting in the stream is in Log.
   Engine.logStream().flush();
   EXPECT_NE(-1, Log.find("engine line"));
   EXPECT_NE(-1, Log.find("from script"));
   Engine.mutex().lock();
   Engine.mutex().unlock();
}

TEST(VXMengineInternal, ResetPythonEngineGivesAFreshInterpreter)
{
   VXMengineInternal Engine;
   COLstring Log;
   Engine.setLogCallBack(new COLsinkString(Log), true);
   Engine.pythonEngine()->execute("marker = 1\n");
   Engine.resetPythonEngine();
   try
   {
      // Evaluating a bare name raises NameError if it is undefined. If the old global were still
      // there, nothing would be thrown and the next line would report a failure.
      Engine.pythonEngine()->execute("marker\n");
      ADD_FAILURE() << "the old global survived the reset";
   }
   catch (const COLerror& Error)
   {
      EXPECT_NE(-1, Error.description().find("NameError"));
   }
   // The log is not set again after the reset, so this also shows that a new interpreter still
   // writes to it.
   Engine.pythonEngine()->execute("print('after reset')\n");
   Engine.logStream().flush();
   EXPECT_NE(-1, Log.find("after reset"));
}

TEST(VXMengineInternal, CurrentConfigRestorer)
{
   VXMengineInternal Engine;
   Engine.addConfig("in");
   Engine.addConfig("out");
   {
      // The inner braces end the restorer's life before the check, since it restores the index
      // when it is destroyed.
      VXMcurrentConfigRestorer Restorer(Engine, Engine.currentConfig());
      Engine.setCurrentConfig(2);
   }
   EXPECT_EQ(0u, Engine.currentConfig());
   try
   {
      VXMcurrentConfigRestorer Restorer(Engine, 0);
      Engine.setCurrentConfig(1);
      // Index 9 does not exist, so this throws while configuration 1 is current. Unwinding
      // destroys the restorer, and index 0 is back before the check below.
      Engine.setCurrentConfig(9);
   }
   catch (const COLerror&)
   {
   }
   EXPECT_EQ(0u, Engine.currentConfig());
}

namespace
{
// A composite whose sub-fields 0, 1 and 2 are typed by a composite, a date-time grammar and an
// enumeration grammar of the engine's configuration, and whose sub-field 3 is an integer.
struct TypedSubFields
{
   TypedSubFields()
   {
      // The outer composite gets index 0 and the inner one index 1; the tests remove them by these
      // numbers.
      pOuter = Engine.composite(Engine.addComposite());
      pInner = Engine.composite(Engine.addComposite());
      pDate = Engine.dateTimeGrammar(Engine.addDateTimeGrammar());
      pEnum = Engine.enumerationGrammar(Engine.addEnumerationGrammar());
      // The sub-fields must exist before they can be given types.
      for (int i = 0; i < 4; ++i)
         pOuter->addField();
      pOuter->setFieldCompositeType(0, pInner);
      pOuter->setFieldDateTimeGrammar(1, pDate);
      pOuter->setFieldEnumerationGrammar(2, pEnum);
      pOuter->setFieldDataType(3, VXMintegerType);
   }
   VXMengineInternal Engine;
   // These pointers refer to grammars held by Engine, so one must not be used after its grammar
   // has been removed.
   VXMcompositeGrammar* pOuter;
   VXMcompositeGrammar* pInner;
   VXMdateTimeGrammar* pDate;
   VXMenumerationGrammar* pEnum;
};
} // namespace

TEST(VXMengineInternal, GrammarsInUseAreNotRemoved)
{
   TypedSubFields Fixture;
   VXMengineInternal& Engine = Fixture.Engine;
   Fixture.pOuter->setName("CX");
   Fixture.pOuter->setFieldName(0, "Id");
   Fixture.pInner->setName("ST");
   Fixture.pDate->setName("DTM");
   // The message names the first user found by zero-based index and by name, so the names set
   // above appear in the expected text.
   VXM_EXPECT_ERROR(Engine.removeComposite(1),
                    "Composite `ST' of configuration `default' is used by field 0 (`Id') of "
                    "composite `CX' and cannot be removed.",
                    0x80000100);
   VXM_EXPECT_ERROR(Engine.removeDateTimeGrammar(0),
                    "Date/Time grammar `DTM' of configuration `default' is used by field 1 (`') "
                    "of composite `CX' and cannot be removed.",
                    0x80000100);
   VXM_EXPECT_ERROR(Engine.removeEnumerationGrammar(0),
                    "Enumeration grammar `' of configuration `default' is used by field 2 (`') "
                    "of composite `CX' and cannot be removed.",
                    0x80000100);
   // A refusal must change nothing: both composites remain, and the sub-fields still point to the
   // same grammars.
   EXPECT_EQ(2u, Engine.countOfComposite());
   EXPECT_EQ(Fixture.pInner, Fixture.pOuter->fieldCompositeType(0));
   EXPECT_EQ(Fixture.pDate, Fixture.pOuter->fieldDateTimeGrammar(1));
   EXPECT_EQ(Fixture.pEnum, Fixture.pOuter->fieldEnumerationGrammar(2));

   // A segment field typed by the composite holds it too; once retyped, nothing does.
   VXMsegmentGrammar* pSegment = Engine.segment(Engine.addSegment());
   pSegment->setName("PID");
   pSegment->addField();
   pSegment->setFieldName(0, "PatientId");
   pSegment->setFieldType(0, Fixture.pOuter);
   VXM_EXPECT_ERROR(Engine.removeComposite(0),
                    "Composite `CX' of configuration `default' is used by field 0 (`PatientId') "
                    "of segment `PID' and cannot be removed.",
                    0x80000100);
   // Retyping the three sub-fields drops the last uses of the inner composite, the date-time
   // grammar and the enumeration, so their removal now succeeds. The outer composite stays, as the
   // segment still uses it.
   for (unsigned Field = 0; Field < 3; ++Field)
      Fixture.pOuter->setFieldDataType(Field, VXMstringType);
   Engine.removeComposite(1);
   Engine.removeDateTimeGrammar(0);
   Engine.removeEnumerationGrammar(0);
   EXPECT_EQ(1u, Engine.countOfComposite());
   EXPECT_EQ(0u, Engine.countOfDateTimeGrammar());
   EXPECT_EQ(0u, Engine.countOfEnumerationGrammar());
}

// Below the engine's refusal, a configuration that removes a grammar forgets every reference.
TEST(VXMengineInternal, RemovedGrammarsLeaveNoReferenceBehind)
{
   TypedSubFields Fixture;
   // Calls the configuration directly, because the engine would refuse to remove grammars that are
   // in use.
   VXMengineConfig& Config = Fixture.Engine.engineConfig(0);
   VXMcompositeGrammar* pOuter = Fixture.pOuter;

   Config.removeComposite(1);
   EXPECT_EQ(VXMstringType, pOuter->fieldDataType(0));
   // Looks at the field itself: the type falls back to string, and the pointer must be null as
   // well, or it would refer to a removed grammar.
   EXPECT_EQ(nullptr, pOuter->field(0)->compositeType());
   Config.removeDateTimeGrammar(0);
   EXPECT_EQ(VXMstringType, pOuter->fieldDataType(1));
   EXPECT_EQ(nullptr, pOuter->field(1)->dateTimeGrammar());
   Config.removeEnumerationGrammar(0);
   EXPECT_EQ(VXMstringType, pOuter->fieldDataType(2));
   EXPECT_EQ(nullptr, pOuter->field(2)->enumerationGrammar());
   EXPECT_EQ(VXMintegerType, pOuter->fieldDataType(3));
   // The dump counts fields from 1, so sub-field 0 is Field[1]. The integer sub-field was never
   // tied to a grammar and keeps its type.
   EXPECT_EQ("Composite: \n  Field[1] (String)\n  Field[2] (String)\n  Field[3] (String)\n"
             "  Field[4] (Integer)\n",
             VXMdumpText([&](COLostream& S) { S << *pOuter; }));
}

TEST(VXMengineInternal, TablesFollowTheConfigurations)
{
   VXMengineInternal Engine;
   EXPECT_EQ(0u, Engine.addTable());
   EXPECT_EQ(1u, Engine.addTable());
   VXMtableDefinitionInternal* pTable = Engine.table(1);
   EXPECT_EQ(&Engine, pTable->rootEngine());
   EXPECT_EQ(1u, pTable->countOfConfig());
   // The position 0xFFFFFFFF appends the column.
   pTable->addColumn("id", VXMstringType, 0xFFFFFFFF);
   pTable->setIncomingEquation(0, 0, "# first\r\n");
   Engine.addConfig("second");
   Engine.addConfig("third");
   ASSERT_EQ(3u, pTable->countOfConfig());
   EXPECT_EQ(3u, pTable->column(0).countOfConfig());
   // A configuration added after the column exists still gets a map set with an item for that
   // column.
   EXPECT_EQ(1u, pTable->tableConfig(2).countOfMapSet());
   EXPECT_EQ(1u, pTable->tableConfig(2).mapSet(0).countOfMapItem());
   pTable->setIncomingEquation(2, 0, "# third\r\n");
   // Removes the middle part. The script written for index 2 must now be found at index 1, while
   // the one at index 0 stays.
   Engine.deleteConfig(1);
   ASSERT_EQ(2u, pTable->countOfConfig());
   EXPECT_EQ(COLstring("# first\r\n"), pTable->incomingEquation(0, 0));
   EXPECT_EQ(COLstring("# third\r\n"), pTable->incomingEquation(1, 0));

   Engine.removeTable(0);
   EXPECT_EQ(1u, Engine.countOfTable());
   // The remaining table moves down to index 0 but is the same object, so pTable stays valid.
   EXPECT_EQ(pTable, Engine.table(0));
   VXM_EXPECT_PRE(Engine.removeTable(1), "ItemIndex >= 0 && ItemIndex < size_");
   VXM_EXPECT_PRE(Engine.table(1), "n >= 0 && n < size_");
   Engine.clear();
   EXPECT_EQ(0u, Engine.countOfTable());
}
