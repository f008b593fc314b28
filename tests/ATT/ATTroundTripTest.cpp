// A runtime definition copied into the archive model, written as an ARC file, read back and
// copied into a new runtime engine arrives unchanged.
#include "../../src/ATT/ATTcopyEngine.h"
#include "../../src/ATT/ATTloadDefinition.h"
#include "../../src/TTA/TTAsaveDefinition.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/REX/REXmatcher.h"
#include "../../src/TTA/TTAcopyEngine.h"
#include "../../src/VXAR/VXARengineInternal.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMdateTimeGrammar.h"
#include "../../src/VXM/VXMdbInfo.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmapItem.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMsegmentIdentifier.h"
#include "../../src/VXM/VXMsegmentValidationRuleConditionalField.h"
#include "../../src/VXM/VXMsegmentValidationRulePython.h"
#include "../../src/VXM/VXMsegmentValidationRuleRegExpPair.h"
#include "../../src/VXM/VXMsegmentValidationRuleRegularExpression.h"
#include "../../src/VXM/VXMsepInfo.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableMapSet.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace
{
// Uses the stored size rather than the terminator, so text after an embedded zero byte would still
// take part in a comparison.
std::string text(const COLstring& Value)
{
   return std::string(Value.c_str(), Value.size());
}

// Turns a call into a comparable value: the description of the COLerror it threw, or an empty
// string when it returned normally. Comparing with "" therefore asserts success and prints the
// error text on failure. Other exception types pass through and fail the test.
std::string errorOf(const std::function<void()>& Call)
{
   try
   {
      Call();
   }
   catch (const COLerror& Error)
   {
      return Error.description().c_str();
   }
   return "";
}

// Three configurations, each with its own grammars and settings; one table; two messages.
void fill(VXMengineInternal& Engine)
{
   // A new engine already holds configuration 0, so it is renamed and two more are added, which
   // makes three.
   Engine.renameConfig(0, "first");
   Engine.addConfig("second");
   Engine.addConfig("third");
   Engine.setVmdDescription("round trip");
   // The two indexes differ from each other and from 0, so a swapped or dropped index shows up
   // after the copy.
   Engine.setIncomingConfigIndex(2);
   Engine.setOutgoingConfigIndex(1);
   Engine.setRejectBadSegmentGrammarFlag(true);
   Engine.setUseDotNetProperties(false);
   const unsigned T = Engine.addTable();
   VXMtableDefinitionInternal& Table = *Engine.table(T);
   Table.setTableName("Patients");
   Table.setDescription("people");
   Table.setDbAction(2);
   // 0xFFFFFFFF as the position appends: "Id" becomes column 0 and "Name" column 1, and the
   // index-based calls below depend on that order.
   Table.addColumn("Id", VXMintegerType, 0xFFFFFFFF);
   Table.addColumn("Name", VXMstringType, 0xFFFFFFFF);
   Table.setColumnIsKey(0, true);
   Table.setColumnDescription(1, "the name");
   for (unsigned c = 0; c < 3; ++c)
   {
      // config() and the grammar calls that follow work on the current configuration, so this must
      // come first in the pass. Each configuration ends up with its own date-time grammar,
      // composite and segment, each at index 0.
      Engine.setCurrentConfig(c);
      VXMconfig& Config = Engine.config();
      Config.setHeaderSegment(c == 2 ? "FHS" : "MSH");
      Config.setParserVersion(c);
      Config.setXmlEncoder("EXPANDED");
      Config.setEscapeDataForXmlToHL7(c == 1);
      // The sum is compared before the choice is made: configuration 1 gets "One", while 0 and 2
      // get "Other".
      Config.setStubFilePrefix("P" + std::to_string(c) == "P1" ? "One" : "Other");
      Config.mainFunction().setCode("x = 1");
      Config.setCountOfHeaderFieldToSkip(4 + c);
      Config.addDatabase();
      Config.database(0)->setValues("main", "OCI - Oracle", "db", "user", "secret");
      VXMdateTimeGrammar& DateTime = *Engine.dateTimeGrammar(Engine.addDateTimeGrammar());
      DateTime.setName("TS");
      DateTime.addMaskItem();
      DateTime.addMaskItem();
      // Sets the second of two mask items and leaves the first at its default, so the index has to
      // survive as well as the value.
      DateTime.setMaskItem(1, 16);
      VXMcompositeGrammar& Composite = *Engine.composite(Engine.addComposite());
      Composite.setName("CE");
      Composite.addField();
      Composite.setFieldName(0, "code");
      Composite.setFieldMaxLength(0, 20 + c);
      Composite.addField();
      Composite.setFieldName(1, "time");
      // A reference to another grammar of the same configuration. After a copy it has to lead to
      // the copy's own object, not to this one.
      Composite.setFieldDateTimeGrammar(1, &DateTime);
      Composite.addField();
      Composite.setFieldName(2, "nested");
      // The composite names itself as a field type, so a copier has to cope with a reference to a
      // composite whose fields are still being filled.
      Composite.setFieldCompositeType(2, &Composite);
      VXMsegmentGrammar& Segment = *Engine.segment(Engine.addSegment());
      Segment.setName("PID");
      Segment.setDescription("patient");
      Segment.addField();
      Segment.setFieldName(0, "Id");
      Segment.setFieldType(0, &Composite);
      Segment.setFieldMaxRepeats(0, 3);
      Segment.fieldIncomingFunction(0).setCode("value = 'in'");
      Segment.addIdentifier();
      Segment.identifier(0).setValue("^A");
      Segment.identifier(0).nodeAddress().setNodeIndex(0, 3);
      // The second argument is the rule's type id and decides the class of the object returned, so
      // each static_cast must agree with it: 1 is the regular expression, 0 the conditional field,
      // 3 the Python rule. The ids are out of order on purpose of position: the rules sit at 0, 1
      // and 2 in the order they are added.
      auto* pRule = static_cast<VXMsegmentValidationRuleRegularExpression*>(Segment.addValidationRule(0, 1));
      // An expression that does not compile. The rule has to keep its text all the same, so that
      // it can be written and read back.
      pRule->regExpRef().compile("[unclosed", 0);
      static_cast<VXMsegmentValidationRuleConditionalField*>(Segment.addValidationRule(0, 0))
          ->setRequiredFieldIndex(0xFFFFFFFF);
      static_cast<VXMsegmentValidationRulePython*>(Segment.addValidationRule(0, 3))->setDescription("py");
      // Configurations 0 and 2 name message 1, which is not added until the next loop;
      // configuration 1 holds 0xFFFFFFFF instead of a message index.
      Engine.setAckMessageIndex(c, c == 1 ? 0xFFFFFFFF : 1);
      // The equation takes its configuration as an argument, whereas mapSet(0) below follows the
      // engine's current configuration. That is why one table can hold "set0", "set1" and "set2"
      // at the same map set index.
      Table.setIncomingEquation(c, 1, COLstring(("in" + std::to_string(c)).c_str()));
      Table.mapSet(0).mapItem(1).nodeAddress().setNodeIndex(1, 7 + c);
      Table.mapSet(0).setName(COLstring(("set" + std::to_string(c)).c_str()));
   }
   for (unsigned m = 0; m < 2; ++m)
   {
      // Messages and their table grammar are shared by the configurations, so each is added once;
      // the message grammar, identifiers and segment-order flag are then filled per configuration
      // in the inner loop.
      Engine.setCurrentConfig(0);
      VXMmessageDefinitionInternal& Message = *Engine.message(Engine.addMessage());
      Message.setName(m ? "ADT_A01" : "ACK");
      Message.setDescription("message");
      Message.tableGrammar().addSubGrammarAt(0);
      Message.tableGrammar().subGrammar(0)->setIsNode(true);
      Message.tableGrammar().subGrammar(0)->setTable(&Table);
      for (unsigned c = 0; c < 3; ++c)
      {
         Engine.setCurrentConfig(c);
         VXMmessageGrammar& Root = Message.messageGrammar();
         // Appending puts the segment node at sub-grammar 0 and the group at 1. The lines below
         // address them by those numbers, so the two insertions cannot change places.
         Root.insertSegmentNode(Engine.segment(0), 0xFFFFFFFF)->setIsOptional(true);
         Root.insertGroup("GROUP", 0xFFFFFFFF)->setMaximumRepeat(4 + c);
         Root.subGrammar(1)->insertSegmentNode(Engine.segment(0), 0xFFFFFFFF);
         Message.insertIdentifier(0);
         Message.setIdentValue(0, "ADT");
         Message.identAddress(0).setNodeIndex(0, 9);
         Message.setIgnoreSegmentOrder(c == 2);
         Message.setIncomingEquation(c, "incoming");
         // The table node is shared, but its link to a message grammar is kept per configuration.
         // It must be set while that configuration is current and after the node it points at has
         // been inserted.
         Message.tableGrammar().subGrammar(0)->setMessageGrammar(Root.subGrammar(0));
         Message.tableGrammar().subGrammar(0)->setMessageGrammarFieldIndex(2);
      }
   }
   for (unsigned c = 0; c < 3; ++c)
   {
      Engine.setCurrentConfig(c);
      // Starts from an empty order, then builds 1, 0. A null place appends, and the result is the
      // reverse of the order in which the messages were added, so a copier that merely lists
      // messages by index would be noticed.
      Engine.clearMatchOrder();
      Engine.insertMessageInMatchOrder(nullptr, 1);
      Engine.insertMessageInMatchOrder(nullptr, 0);
      Engine.setLastMessageMatchesAll(c == 0);
   }
   // Leaves configuration 1 current, neither the first nor the last one visited, because the
   // current configuration is itself one of the values compared later.
   Engine.setCurrentConfig(1);
}

// Saves through the archive model into memory and returns the file's bytes. The tests that damage
// or patch a file start from this result.
std::vector<unsigned char> toArc(const VXMengineInternal& Engine)
{
   VXARengineInternal Archive;
   TTAcopyEngine(Engine, Archive);
   unsigned char* pBuffer = nullptr;
   uint32_t Size = 0;
   // Sets both arguments; the buffer it hands back belongs to the caller, so it is copied into the
   // vector and then released with delete[].
   Archive.writeToMemory(pBuffer, Size);
   std::vector<unsigned char> Bytes(pBuffer, pBuffer + Size);
   delete[] pBuffer;
   return Bytes;
}

// Reads the bytes into a temporary archive and copies that into Engine. The archive is gone on
// return, so what the tests then inspect has to stand without it.
void fromArc(const std::vector<unsigned char>& Bytes, VXMengineInternal& Engine)
{
   VXARengineInternal Archive;
   Archive.load(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
   ATTcopyEngine(Archive, Engine);
}
} // namespace

TEST(ATTroundTrip, ThreeConfigurationsArriveUnchanged)
{
   VXMengineInternal Original;
   fill(Original);
   VXMengineInternal Copy;
   // Save and load run inside one errorOf call, so an error from either step stops the test with
   // its text.
   ASSERT_EQ("", errorOf([&] { fromArc(toArc(Original), Copy); }));

   ASSERT_EQ(3u, Copy.countOfConfig());
   // Has to be read before the loop below switches the copy's current configuration.
   EXPECT_EQ(1u, Copy.currentConfig());
   EXPECT_EQ("first", text(Copy.configName(0)));
   EXPECT_EQ("third", text(Copy.configName(2)));
   EXPECT_EQ(2u, Copy.incomingConfigIndex());
   EXPECT_EQ(1u, Copy.outgoingConfigIndex());
   EXPECT_TRUE(Copy.rejectBadSegmentGrammarFlag());
   EXPECT_FALSE(Copy.useDotNetProperties());
   EXPECT_EQ("round trip", text(Copy.vmdDescription()));

   ASSERT_EQ(1u, Copy.countOfTable());
   const VXMtableDefinitionInternal& Table = *Copy.table(0);
   EXPECT_EQ("Patients", text(Table.tableName()));
   EXPECT_EQ("people", text(Table.description()));
   EXPECT_EQ(2u, Table.dbAction());
   ASSERT_EQ(2u, Table.countOfColumn());
   EXPECT_EQ(VXMintegerType, Table.columnType(0));
   EXPECT_TRUE(Table.columnIsKey(0));
   EXPECT_FALSE(Table.columnIsKey(1));
   EXPECT_EQ("the name", text(Table.columnDescription(1)));

   for (unsigned c = 0; c < 3; ++c)
   {
      SCOPED_TRACE("configuration " + std::to_string(c));
      Copy.setCurrentConfig(c);
      // Both engines are switched together, since config() on each side answers for its own
      // current configuration.
      Original.setCurrentConfig(c);
      const VXMconfig& Config = Copy.config();
      EXPECT_EQ(text(Original.config().headerSegment()), text(Config.headerSegment()));
      EXPECT_EQ(c, Config.parserVersion());
      EXPECT_STREQ("EXPANDED", Config.xmlEncoder());
      EXPECT_EQ(c == 1, Config.escapeDataForXmlToHL7());
      EXPECT_EQ(text(Original.config().stubFilePrefix()), text(Config.stubFilePrefix()));
      EXPECT_EQ(text(Original.config().mainFunction().code()), text(Config.mainFunction().code()));
      EXPECT_EQ(4 + c, Config.countOfHeaderFieldToSkip());
      ASSERT_EQ(1u, Config.countOfDatabase());
      EXPECT_EQ("OCI - Oracle", text(Config.database(0)->api()));
      EXPECT_EQ("secret", text(Config.database(0)->password()));
      // The level counts must match before the loop, which uses the copy's count to index into the
      // original.
      ASSERT_EQ(Original.config().countOfLevel(), Config.countOfLevel());
      for (unsigned l = 0; l < Config.countOfLevel(); ++l)
      {
         EXPECT_EQ(Original.config().sepInfo(l).SepChar, Config.sepInfo(l).SepChar);
         EXPECT_EQ(Original.config().sepInfo(l).RepeatCharPosition, Config.sepInfo(l).RepeatCharPosition);
      }
      EXPECT_EQ(Original.ackMessageIndex(c), Copy.ackMessageIndex(c));

      ASSERT_EQ(1u, Copy.countOfDateTimeGrammar());
      EXPECT_EQ(16u, Copy.dateTimeGrammar(0)->maskItem(1));
      ASSERT_EQ(1u, Copy.countOfComposite());
      const VXMcompositeGrammar& Composite = *Copy.composite(0);
      ASSERT_EQ(3u, Composite.countOfField());
      EXPECT_EQ(20 + c, Composite.fieldMaxLength(0));
      // Compares addresses, not contents: the field must refer to the grammar owned by the copy in
      // this same configuration. The self-reference on the next line is checked in the same way.
      EXPECT_EQ(Copy.dateTimeGrammar(0), Composite.fieldDateTimeGrammar(1));
      EXPECT_EQ(&Composite, Composite.fieldCompositeType(2));

      ASSERT_EQ(1u, Copy.countOfSegment());
      const VXMsegmentGrammar& Segment = *Copy.segment(0);
      EXPECT_EQ("PID", text(Segment.name()));
      EXPECT_EQ("patient", text(Segment.description()));
      EXPECT_EQ(&Composite, Segment.fieldType(0));
      EXPECT_EQ(3u, Segment.fieldMaxRepeats(0));
      // The function text was set without a line end and comes back with "\r\n" after it.
      EXPECT_EQ("value = 'in'\r\n", text(Segment.fieldIncomingFunction(0).code()));
      ASSERT_EQ(1u, Segment.countOfIdentifier());
      EXPECT_EQ("^A", text(Segment.identifier(0).value()));
      EXPECT_EQ(3u, Segment.identifier(0).nodeAddress().nodeIndex(0));
      ASSERT_EQ(3u, Segment.countOfValidationRules(0));
      // The second argument here is the position among the field's rules, not the type id used
      // when adding. Position 0 holds the rule with id 1, position 1 the one with id 0 and
      // position 2 the one with id 3.
      const auto* pRule = static_cast<const VXMsegmentValidationRuleRegularExpression*>(Segment.validationRule(0, 0));
      EXPECT_EQ(1u, pRule->ruleId());
      EXPECT_EQ("[unclosed", text(pRule->regExp().expression()));
      EXPECT_FALSE(pRule->regExp().isValid()); // loads, and fails every value it checks
      // The largest 32-bit value has to survive unchanged, without being cut to a signed number.
      EXPECT_EQ(0xFFFFFFFFu, static_cast<const VXMsegmentValidationRuleConditionalField*>(
                                 Segment.validationRule(0, 1))->requiredFieldIndex());
      EXPECT_EQ("py", text(static_cast<const VXMsegmentValidationRulePython*>(Segment.validationRule(0, 2))->description()));

      EXPECT_EQ(text(Original.table(0)->incomingEquation(c, 1)), text(Table.incomingEquation(c, 1)));
      ASSERT_EQ(1u, Table.countOfMapSet());
      EXPECT_EQ("set" + std::to_string(c), text(Table.mapSetConst(0).name()));
      // Table was bound before the loop, yet its map set follows the copy's current configuration:
      // 7, 8 and 9 for the three passes.
      EXPECT_EQ(7 + c, Table.mapSetConst(0).mapItem(1).nodeAddress().nodeIndex(1));

      ASSERT_EQ(2u, Copy.countOfMessage());
      const VXMmessageDefinitionInternal& Message = *Copy.message(1);
      EXPECT_EQ("ADT_A01", text(Message.name()));
      EXPECT_EQ("message", text(Message.description()));
      const VXMmessageGrammar& Root = Message.messageGrammar();
      ASSERT_EQ(2u, Root.countOfSubGrammar());
      EXPECT_EQ(&Segment, Root.subGrammar(0)->segment());
      EXPECT_TRUE(Root.subGrammar(0)->isOptional());
      EXPECT_EQ("GROUP", text(Root.subGrammar(1)->grammarName()));
      EXPECT_EQ(4 + c, Root.subGrammar(1)->maximumRepeat());
      EXPECT_EQ(1u, Root.subGrammar(1)->countOfSubGrammar());
      ASSERT_EQ(1u, Message.countOfIdentifier());
      EXPECT_EQ("ADT", text(Message.identValue(0)));
      EXPECT_EQ(9u, Message.identAddress(0).nodeIndex(0));
      EXPECT_EQ(c == 2, Message.ignoreSegmentOrder());
      EXPECT_EQ("incoming\r\n", text(Message.incomingEquation(c)));
      const VXMtableGrammarInternal& Node = *Message.tableGrammar().subGrammar(0);
      EXPECT_TRUE(Node.isNode());
      EXPECT_EQ(&Table, Node.table());
      // Both sides are read under the same current configuration, so the shared table node must
      // lead to this configuration's first node.
      EXPECT_EQ(Root.subGrammar(0), Node.messageGrammar());
      EXPECT_EQ(2u, Node.messageGrammarFieldIndex());

      // Walks the match order by place until the place is null and turns each place into a message
      // index. The whole sequence is compared, so a missing or doubled entry fails as well.
      std::vector<uint32_t> Order;
      for (COLlistPlace Place = Copy.firstMessage(); Place; Place = Copy.nextMessage(Place))
         Order.push_back(Copy.messageIndexFromMatchIndex(Place));
      EXPECT_EQ((std::vector<uint32_t>{1, 0}), Order);
      EXPECT_EQ(c == 0, Copy.lastMessageMatchesAll());
   }
}

TEST(ATTroundTrip, SavingRefusesWhatTheArchiveCannotHold)
{
   VXMengineInternal Engine;
   fill(Engine);
   Engine.setCurrentConfig(2);
   // Versions 0 to 2 are used by fill and save without error; 3 is the first one refused.
   Engine.config().setParserVersion(3);
   VXARengineInternal Archive;
   EXPECT_EQ("Unknown Parser Version 3", errorOf([&] { TTAcopyEngine(Engine, Archive); }));
   // The failed save must leave the source engine on the configuration it had before, here 2.
   EXPECT_EQ(2u, Engine.currentConfig());

   VXMengineInternal Other;
   fill(Other);
   Other.setCurrentConfig(1);
   // A message grammar of configuration 1 naming the segment of configuration 0.
   Other.setCurrentConfig(0);
   // Fetched while configuration 0 is current, because segment(0) would otherwise return
   // configuration 1's own segment.
   VXMsegmentGrammar* pForeign = Other.segment(0);
   Other.setCurrentConfig(1);
   Other.message(0)->messageGrammar().insertSegmentNode(pForeign, 0xFFFFFFFF);
   VXARengineInternal Second;
   // Configuration 1 has a segment called PID too, and the save still fails. The match is thus
   // made on the object and not on its name.
   EXPECT_EQ("Could not find equivalent segment to PID", errorOf([&] { TTAcopyEngine(Other, Second); }));
}

TEST(ATTroundTrip, ArchiveOnlyValuesAreMappedOnLoad)
{
   VXMengineInternal Original;
   fill(Original);
   VXARengineInternal Archive;
   ASSERT_EQ("", errorOf([&] { TTAcopyEngine(Original, Archive); }));
   // From here the archive is edited directly, giving it values that fill does not put into a
   // runtime engine; the checks below state what each becomes on load.
   Archive.setCurrentConfig(0);
   Archive.config()->setParserVersion(7);
   Archive.dateTimeGrammar(0)->setMaskItem(0, 1);
   Archive.composite(0)->setFieldEnumerationGrammar(0, Archive.enumerationGrammar(Archive.addEnumerationGrammar()));
   Archive.configPlugin(1)->setCountOfMatch(1); // shorter than the message list
   // The edits to configuration 0 must be picked up although the archive is left on configuration
   // 2.
   Archive.setCurrentConfig(2);

   VXMengineInternal Copy;
   ASSERT_EQ("", errorOf([&] { ATTcopyEngine(Archive, Copy); }));
   Copy.setCurrentConfig(0);
   // 7 is brought down to 2, the highest version that saving accepts. Likewise mask item 1 becomes
   // 0 and the enumeration field becomes a string field.
   EXPECT_EQ(2u, Copy.config().parserVersion());
   EXPECT_EQ(0u, Copy.dateTimeGrammar(0)->maskItem(0));
   EXPECT_EQ(VXMstringType, Copy.composite(0)->fieldDataType(0));
   Copy.setCurrentConfig(1);
   // The short match order is not taken over: only the ignore-message index is.
   Archive.configPlugin(1)->setIgnoreMessageIndex(0);
   // Copy was filled before the index was set, so a new engine is loaded to see it.
   VXMengineInternal Again;
   ASSERT_EQ("", errorOf([&] { ATTcopyEngine(Archive, Again); }));
   Again.setCurrentConfig(1);
   EXPECT_EQ(0u, Again.ignoreMessageIndex());
}

// A rule's field index is stored as text, read as the rule's keyed property reads it (files
// written before hold " 6x", " 6" or "6 "): the number it begins with.
TEST(ATTroundTrip, RuleFieldIndexTextsAreReadAsTheNumberTheyBeginWith)
{
   VXMengineInternal Original;
   fill(Original);
   VXARengineInternal Archive;
   ASSERT_EQ("", errorOf([&] { TTAcopyEngine(Original, Archive); }));
   // Position 1 on field 0 is the conditional field rule; the id check below confirms this before
   // its property is overwritten.
   VXARsegmentValidationRule& Rule = *Archive.configPlugin(1)->segment(0)->validationRule(0, 1);
   ASSERT_EQ(0u, Rule.classObject()->id());
   for (const char* Text : {" 6x", " 6", "6 ", "12abc"})
   {
      SCOPED_TRACE(Text);
      // Each pass overwrites the text in the same archive and loads it into a new engine, so no
      // earlier result can satisfy the check.
      Rule.setProperty("FieldIndex", Text);
      VXMengineInternal Copy;
      ASSERT_EQ("", errorOf([&] { ATTcopyEngine(Archive, Copy); }));
      Copy.setCurrentConfig(1);
      // Of the four texts, "12abc" alone has '2' as its second character and must give 12; the
      // other three give 6.
      EXPECT_EQ(Text[1] == '2' ? 12u : 6u,
                static_cast<const VXMsegmentValidationRuleConditionalField*>(
                    Copy.segment(0)->validationRule(0, 1))
                    ->requiredFieldIndex());
   }
}

TEST(ATTroundTrip, MapSetsWithFewerItemsThanColumnsLoad)
{
   // Tables from records older than version 4 have map sets without items.
   VXMengineInternal Original;
   fill(Original);
   VXARengineInternal Archive;
   ASSERT_EQ("", errorOf([&] { TTAcopyEngine(Original, Archive); }));
   // Added straight to the archive's table after the map sets were filled for two columns, so the
   // column count runs ahead of them.
   Archive.table(0)->addColumn("Extra", 0);
   VXMengineInternal Copy;
   ASSERT_EQ("", errorOf([&] { ATTcopyEngine(Archive, Copy); }));
   EXPECT_EQ(3u, Copy.table(0)->countOfColumn());
   Copy.setCurrentConfig(0);
   // Item 1 of configuration 0 was given 7 + 0, and the extra column must not disturb it.
   EXPECT_EQ(7u, Copy.table(0)->mapSetConst(0).mapItem(1).nodeAddress().nodeIndex(1));
}

TEST(ATTloadDefinition, AFileThatFailsToReadKeepsTheEngine)
{
   VXMengineInternal Original;
   fill(Original);
   std::vector<unsigned char> Bytes = toArc(Original);
   EXPECT_TRUE(ATTisArcFile(Bytes.data(), Bytes.size()));
   // Three bytes are too few to be recognised, even though they are the start of a valid file.
   EXPECT_FALSE(ATTisArcFile(Bytes.data(), 3));

   // mkstemp writes the real name over the X's, so this has to be a writable array.
   char Path[] = "/tmp/attXXXXXX";
   const int Fd = mkstemp(Path);
   ASSERT_GE(Fd, 0);
   Bytes[4] = 3; // a newer record version
   ASSERT_EQ(static_cast<ssize_t>(Bytes.size()), write(Fd, Bytes.data(), Bytes.size()));
   close(Fd);
   VXMengineInternal Engine;
   fill(Engine);
   // The blanks around the path must be dropped for the file to be found; getting the version
   // error, not one about opening, shows that it was read.
   EXPECT_EQ("This data file is from a newer version of the product.",
             errorOf([&] { ATTloadDefinition(COLstring(" ") + Path + " ", Engine); }));
   // Engine was filled beforehand, so its counts show that the refused file replaced nothing.
   EXPECT_EQ(3u, Engine.countOfConfig());
   EXPECT_EQ(2u, Engine.countOfMessage());

   // With the version byte put back, the same bytes load through the overload that takes memory.
   Bytes[4] = 2;
   VXMengineInternal Loaded;
   ASSERT_EQ("", errorOf([&] { ATTloadDefinition(Bytes.data(), Bytes.size(), Loaded); }));
   EXPECT_EQ(3u, Loaded.countOfConfig());
   unlink(Path);

   // Saving to a path ends in this error here, whereas writing to memory, as toArc does, works.
   EXPECT_EQ("VXARengineInternal: writing not allowed on this platform",
             errorOf([&] { TTAsaveDefinition(Original, "/tmp/never.arc"); }));
}

TEST(ATTloadDefinition, DamagedFilesFailCleanly)
{
   VXMengineInternal Original;
   fill(Original);
   const std::vector<unsigned char> Bytes = toArc(Original);
   VXMengineInternal Engine;
   // Gives the engine three configurations and two messages, the state a rejected file must leave
   // in place.
   ATTloadDefinition(Bytes.data(), Bytes.size(), Engine);
   size_t Copied = 0;
   // Begins behind the version byte at offset 4 and samples every 37th byte: 8, 45, 82 and so on.
   // Each position is tried with three values on a new copy of the bytes, so damage does not add
   // up.
   for (size_t Position = 8; Position < Bytes.size(); Position += 37)
      for (unsigned char Value : {0x00, 0x03, 0xFF})
      {
         std::vector<unsigned char> Damaged = Bytes;
         Damaged[Position] = Value;
         // A damaged file may load or may throw COLerror; both are accepted. Any other exception
         // would escape errorOf and fail the test.
         if (errorOf([&] { ATTloadDefinition(Damaged.data(), Damaged.size(), Engine); }).empty())
            ++Copied;
         else
         {
            // A file that cannot be loaded leaves the engine as it was.
            ASSERT_EQ(3u, Engine.countOfConfig()) << Position;
            ASSERT_EQ(2u, Engine.countOfMessage()) << Position;
         }
      }
   // Without this, a loader that rejected every file would pass.
   EXPECT_GT(Copied, 0u);
}
