/*
 * Writes a complete engine definition to bytes, loads it back, and then cuts or patches those
 * bytes to see how loading reacts. fill builds the definition, written turns an engine into bytes,
 * and loadError loads bytes and returns the error text, which is empty on success. GroupRecorder
 * takes the place of an output buffer and notes where the groups of the root record start, so
 * tests can cut or patch at an exact group. Several settings differ from one configuration to the
 * next, so that a mix-up between configurations shows.
 */
#include "VXARtestSupport.h"

#include "VXARengineInternal.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
// A definition with three configurations, one table of two columns, two messages, and in
// every configuration a composite typed by itself, a segment and a date-time grammar.
void fill(VXARengineInternal& Engine)
{
   Engine.addConfig("first", 0);
   Engine.addConfig("second", 1);
   Engine.addConfig("third", 0);
   Engine.setVmdDescription("three configurations");
   Engine.setUseDotNetProperties(true);
   Engine.setIncomingConfigIndex(2);
   Engine.setOutgoingConfigIndex(1);
   const unsigned long T = Engine.addTable();
   VXARtableDefinitionInternal& Table = *Engine.table(T);
   // The blanks are deliberate: the copy must report "Patient_Table", with the outer blanks gone
   // and the inner one turned into an underscore.
   Table.setTableName(" Patient Table ");
   Table.addColumn("Id", 1);
   Table.addColumn("Name", 0);
   Table.setKeyColumn(1);
   Table.setDbAction(3);
   // Map sets made before the columns have no items: make fresh ones.
   for (unsigned long c = 0; c < 3; ++c)
   {
      // The new set is added behind the old one, and removing index 0 then leaves the new one as
      // set 0. It has an item for the second column, which mapItem(1) below relies on.
      Table.addMapSet(c);
      Table.removeMapSet(c, 0);
   }
   for (unsigned long c = 0; c < 3; ++c)
   {
      // config(), addComposite, addSegment and addDateTimeGrammar work on the current
      // configuration, so it must be selected before any of them is called.
      Engine.setCurrentConfig(c);
      Engine.config()->setHeaderSegment(c == 1 ? "FHS" : "MSH");
      Engine.config()->setParserVersion(c);
      Engine.config()->setMainFunction("print 'main'");
      Engine.config()->setXmlEncoder("EXPANDED");
      Engine.config()->setEscapeDataForXmlToHL7(true);
      Engine.config()->addDatabase();
      *Engine.config()->database(0) = VXARdbInfo("db", "ODBC", "name", "user", "pw");
      VXARcompositeGrammar& Composite = *Engine.composite(Engine.addComposite());
      Composite.setName("CE");
      Composite.addField();
      Composite.setFieldName(0, "self");
      // The field's type is the composite that holds it. The writer has to express this cycle as a
      // reference, and the reader has to lead it back to the same object.
      Composite.setFieldCompositeType(0, &Composite);
      VXARdateTimeGrammar& DateTime = *Engine.dateTimeGrammar(Engine.addDateTimeGrammar());
      DateTime.setName("TS");
      DateTime.addMaskItem();
      DateTime.setMaskItem(0, 1);
      VXARsegmentGrammar& Segment = *Engine.segment(Engine.addSegment());
      Segment.setName("PID");
      Segment.addField();
      Segment.setFieldType(0, &Composite);
      Segment.setFieldName(0, "Patient");
      // The quote, the backslash and the line feed each need escaping once this default is turned
      // into a Python assignment, which the cut before group 8 checks.
      Segment.setFieldDefault(0, "it's \\ x\n");
      Segment.setFieldIncomingFunction(0, "x = 1\n");
      Segment.setFieldWidth(0, 12);
      // An unclosed bracket is not a valid regular expression, so getting it back shows that the
      // property is kept as plain text.
      Segment.addValidationRule(0, 2)->setProperty("FieldRegExp", "[");
      Segment.addIdentifier();
      Segment.identifier(0).setValue("A");
      // 0xFFFFFFFF stands for "no message". The indexes 0 and 1 are set here although the messages
      // are added only further down.
      Engine.configPlugin(c)->setAckMessageIndex(c == 2 ? 0xFFFFFFFF : 1);
      Engine.configPlugin(c)->setIgnoreMessageIndex(0);
      Table.setIncomingFunction(c, 0, COLstring(("in" + std::to_string(c)).c_str()));
      // Setting level 1 of an empty address creates level 0 too. The value c + 4 gives 4, 5 and 6,
      // so configuration 2 must read back 6.
      Table.mapSet(c, 0)->mapItem(1)->nodeAddress()->setNodeIndex(1, c + 4);
   }
   for (int m = 0; m < 2; ++m)
   {
      VXARmessageDefinitionInternal& Message = *Engine.message(Engine.addMessage());
      Message.setName(m ? "ADT A01" : "ACK");
      Message.setDescription("message");
      for (unsigned long c = 0; c < 3; ++c)
      {
         Engine.setCurrentConfig(c);
         VXARmessageGrammar* pRoot = Message.messageGrammar(c);
         // Position 0xFFFFFFFF appends, which puts the segment at index 0 and the group at index 1
         // of the root.
         pRoot->insertSegmentNode(Engine.segment(0), 0xFFFFFFFF)->setIsOptional(true);
         pRoot->insertGroup("GROUP", 0xFFFFFFFF)->setMaximumRepeat(5);
         Message.insertIdentifier(c, 0);
         Message.setIdentValue(c, 0, "ADT");
         Message.setIncomingFunction(c, "incoming");
         VXARtableGrammarInternal* pTableGrammar = Message.tableGrammar();
         // The table grammar is shared by the configurations, so its child is created in the first
         // pass only; later passes just bind their own message grammar to it.
         if (pTableGrammar->countOfSubGrammar() == 0)
         {
            pTableGrammar->addSubGrammarAt(0);
            pTableGrammar->subGrammar(0)->setIsNode(true);
            pTableGrammar->subGrammar(0)->setTable(&Table);
         }
         // This binds the very node of the message tree, not an equal one, so the file has to
         // preserve the identity of the two pointers.
         pTableGrammar->subGrammar(0)->setMessageGrammar(c, pRoot->subGrammar(0));
      }
   }
   for (unsigned long c = 0; c < 3; ++c)
   {
      // The match order must have as many entries as there are messages or writing is refused, so
      // it is set after both messages exist. The order 1, 0 differs from the plain sequence.
      Engine.configPlugin(c)->setCountOfMatch(2);
      Engine.configPlugin(c)->setMatch(0, 1);
      Engine.configPlugin(c)->setMatch(1, 0);
   }
   Engine.setCurrentConfig(1);
}

// writeToMemory hands over an array that the caller must release with delete[]. When it throws,
// the exception passes through to the caller of this function.
std::vector<unsigned char> written(VXARengineInternal& Engine)
{
   unsigned char* pBuffer = nullptr;
   uint32_t Size = 0;
   Engine.writeToMemory(pBuffer, Size);
   std::vector<unsigned char> Bytes(pBuffer, pBuffer + Size);
   delete[] pBuffer;
   return Bytes;
}

// Returns an empty string when the load succeeds, otherwise the error text; pCode, if given,
// receives the error code.
std::string loadError(VXARengineInternal& Engine, const std::vector<unsigned char>& Bytes,
                      uint32_t* pCode = nullptr)
{
   return VXARerrorOf([&] { Engine.load(Bytes.data(), static_cast<uint32_t>(Bytes.size())); }, pCode);
}

// Records, for every group of the root record, the offset at which its writing starts.
class GroupRecorder : public VXARreader
{
public:
   size_t read(void*, size_t) override { return 0; }
   size_t write(const void*, size_t Count) override
   {
      if (pArchive && pArchive->locationLabel() &&
          std::string(pArchive->locationLabel()) == "VXARengineInternal")
         while (Seen < pArchive->locationLine())
            Start[++Seen] = Length;
      Length += Count;
      return 1;
   }
   bool atEnd() override { return true; }
   bool isReading() const override { return false; }
   uint64_t bytesLeft() override { return 0; }

   // Not owned, and set only after the archive exists, because the archive is itself built from
   // this recorder. While it is null, write just counts bytes.
   VXARarchive* pArchive = nullptr;
   // Keyed by group number, counted from 1.
   std::map<uint32_t, size_t> Start;
   uint32_t Seen = 0;
   size_t Length = 0;
};
} // namespace

// Equal bytes alone would not reveal a value that writer and reader both mishandle in the same
// way, so the copy's values are also checked one by one.
TEST(VXARengineFile, WrittenDefinitionReadsBackTheSame)
{
   VXARengineInternal Original;
   fill(Original);
   const std::vector<unsigned char> Bytes = written(Original);

   VXARengineInternal Copy;
   ASSERT_EQ("", loadError(Copy, Bytes));
   // Writing the copy gives the same bytes: nothing was lost or added.
   const std::vector<unsigned char> Again = written(Copy);
   // The sizes must agree first, since the loop indexes both vectors by the length of the first.
   ASSERT_EQ(Bytes.size(), Again.size());
   for (size_t i = 0; i < Bytes.size(); ++i)
      ASSERT_EQ(Bytes[i], Again[i]) << "at offset " << i;
   ASSERT_EQ(3u, Copy.countOfConfig());
   EXPECT_EQ(1u, Copy.currentConfig());
   EXPECT_STREQ("second", Copy.configName(1).c_str());
   EXPECT_EQ(1u, Copy.configPluginId(1));
   EXPECT_EQ(2u, Copy.incomingConfigIndex());
   EXPECT_TRUE(Copy.useDotNetProperties());
   EXPECT_STREQ("three configurations", Copy.vmdDescription().c_str());
   EXPECT_EQ(0xFFFFFFFFu, Copy.ackMessageIndex(2)); // "none" survives the 16-bit field
   EXPECT_EQ(1u, Copy.ackMessageIndex(1));
   ASSERT_EQ(1u, Copy.countOfTable());
   VXARtableDefinitionInternal& Table = *Copy.table(0);
   EXPECT_STREQ("Patient_Table", Table.tableName().c_str());
   EXPECT_EQ(1u, Table.keyColumnIndex());
   EXPECT_EQ(3u, Table.dbAction());
   // The script was set as "in2" without a line end; scripts are held with CR LF after each line,
   // the last one included.
   EXPECT_STREQ("in2\r\n", Table.incomingFunction(2, 0).c_str());
   EXPECT_EQ(6u, Table.mapSet(2, 0)->mapItem(1)->nodeAddress()->nodeIndex(1));
   ASSERT_EQ(2u, Copy.countOfMessage());
   EXPECT_STREQ("ADT_A01", Copy.message(1)->name().c_str());
   for (unsigned long c = 0; c < 3; ++c)
   {
      Copy.setCurrentConfig(c);
      EXPECT_EQ(c, Copy.config()->parserVersion());
      EXPECT_STREQ("EXPANDED", Copy.config()->xmlEncoder());
      EXPECT_TRUE(Copy.config()->escapeDataForXmlToHL7());
      EXPECT_STREQ("print 'main'\r\n", Copy.config()->mainFunction().c_str());
      EXPECT_STREQ("pw", Copy.config()->database(0)->Password.c_str());
      VXARcompositeGrammar& Composite = *Copy.composite(0);
      EXPECT_EQ(&Composite, Composite.fieldCompositeType(0)); // the cycle is one object
      EXPECT_EQ(1u, Copy.dateTimeGrammar(0)->maskItem(0));
      VXARsegmentGrammar& Segment = *Copy.segment(0);
      EXPECT_EQ(&Composite, Segment.fieldType(0));
      EXPECT_EQ(12u, Segment.fieldWidth(0));
      // The full name is the segment name followed by its identifier value in brackets.
      EXPECT_STREQ("PID[A]", Segment.fullName().c_str());
      ASSERT_EQ(1u, Segment.countOfValidationRules(0));
      EXPECT_STREQ("[", Segment.validationRule(0, 0)->property("FieldRegExp").c_str());
      VXARmessageDefinitionInternal& Message = *Copy.message(1);
      VXARmessageGrammar* pRoot = Message.messageGrammar(c);
      ASSERT_EQ(2u, pRoot->countOfSubGrammar());
      EXPECT_EQ(&Segment, pRoot->subGrammar(0)->segment());
      EXPECT_TRUE(pRoot->subGrammar(0)->isOptional());
      EXPECT_EQ(5u, pRoot->subGrammar(1)->maximumRepeat());
      EXPECT_STREQ("ADT", Message.identValue(c, 0).c_str());
      EXPECT_EQ(pRoot->subGrammar(0), Message.tableGrammar()->subGrammar(0)->messageGrammar(c));
      EXPECT_EQ(&Table, Message.tableGrammar()->subGrammar(0)->table());
      EXPECT_EQ(2u, Copy.configPlugin(c)->countOfMatch());
      EXPECT_EQ(1u, Copy.configPlugin(c)->match(0));
   }
}

TEST(VXARengineFile, HeaderAndTruncationErrors)
{
   VXARengineInternal Engine;
   uint32_t Code = 0;
   VXARbytes HeaderOnly;
   // The header is valid and of a supported version, so the error comes from the first read of the
   // missing body, not from the header check.
   HeaderOnly.header(0x84463460, 2);
   EXPECT_EQ("Read failed.", loadError(Engine, HeaderOnly.Data, &Code));
   EXPECT_EQ(0x80000100u, Code);

   VXARbytes Newer;
   Newer.header(0x84463460, 3).u32(0);
   EXPECT_EQ("This data file is from a newer version of the product.", loadError(Engine, Newer.Data, &Code));
   EXPECT_EQ(0x80000201u, Code);

   VXARbytes Other;
   Other.header(0x12345678, 2);
   EXPECT_EQ("Incompatible data file.  Please check this is the correct file type.",
             loadError(Engine, Other.Data));

   EXPECT_EQ("VXARengineInternal: writing not allowed on this platform",
             VXARerrorOf([&] { Engine.write("/tmp/never.arc"); }));
}

// The version is refused before the engine's content is replaced, so the configurations and
// messages from fill must still be there.
TEST(VXARengineFile, AFailedLoadKeepsTheEngine)
{
   VXARengineInternal Engine;
   ASSERT_EQ("", VXARerrorOf([&] { fill(Engine); }));
   std::vector<unsigned char> Bytes = written(Engine);
   // Bytes 0 to 3 hold the record's identifying word, and byte 4 is the low byte of the
   // little-endian version.
   Bytes[4] = 3; // version 3
   EXPECT_EQ("This data file is from a newer version of the product.", loadError(Engine, Bytes));
   EXPECT_EQ(3u, Engine.countOfConfig());
   EXPECT_EQ(2u, Engine.countOfMessage());
}

// A file that ends between two groups is what a writer knowing fewer groups would leave, so a load
// should succeed and give defaults to whatever the absent groups carry.
TEST(VXARengineFile, EveryCutAtAGroupBoundaryLoadsWithDefaults)
{
   VXARengineInternal Original;
   fill(Original);
   GroupRecorder* pRecorder = new GroupRecorder;
   // Holds a reference of its own, so the recorder and its offsets outlive the archive in the
   // inner block.
   COLref<VXARreader> Hold(pRecorder);
   {
      VXARarchive Archive(pRecorder, 0);
      pRecorder->pArchive = &Archive;
      Original.writeTo(Archive);
   }
   ASSERT_EQ(66u, pRecorder->Seen);
   if (getenv("VXAR_DUMP"))
      for (auto& Entry : pRecorder->Start)
         printf("group %u at %zu\n", Entry.first, Entry.second);
   const std::vector<unsigned char> Bytes = written(Original);
   // The offsets were measured in a separate pass; equal lengths tie them to the bytes that are
   // cut below.
   ASSERT_EQ(pRecorder->Length, Bytes.size());

   for (uint32_t Group = 1; Group <= 66; ++Group)
   {
      // The cut keeps groups 1 to Group - 1 whole and drops everything from the first byte of
      // Group.
      const std::vector<unsigned char> Cut(Bytes.begin(), Bytes.begin() + pRecorder->Start[Group]);
      VXARengineInternal Engine;
      const std::string Error = loadError(Engine, Cut);
      // A cut before 16 has the start of the block but not its rest, so it fails, while a cut
      // before 15 has none of it and loads. A cut before 8 loads as well, but is handled here for
      // its own check.
      if (Group <= 8 || (Group >= 16 && Group <= 22))
      {
         // Groups 1 to 7 are always read, and groups 15 to 22 form one block.
         EXPECT_EQ(Group == 8 ? "" : "Read failed.", Error) << "cut before group " << Group;
         // Without the field scripts, a default value becomes a Python assignment.
         if (Group == 8)
            EXPECT_STREQ("value = 'it\\'s \\\\ x\\n'\r\n", Engine.segment(0)->fieldOutgoingFunction(0).c_str());
         continue;
      }
      ASSERT_EQ("", Error) << "cut before group " << Group;
      // Cuts before groups 16 to 22 have already been skipped, so in effect 1 applies to cuts 9 to
      // 15 and 3 to cuts from 23 on.
      const unsigned long Configs = Group <= 20 ? 1 : 3;
      ASSERT_EQ(Configs, Engine.countOfConfig()) << Group;
      if (Group <= 15)
      {
         EXPECT_STREQ("default", Engine.configName(0).c_str());
         EXPECT_EQ(0u, Engine.currentConfig());
      }
      // In these checks a bound N includes N itself, because a cut before group N still lacks that
      // group.
      if (Group <= 14)
         EXPECT_EQ(0xFFFFFFFFu, Engine.ackMessageIndex(0));
      if (Group <= 50)
         EXPECT_EQ(1u, Engine.config()->parserVersion()) << Group;
      if (Group <= 63)
         EXPECT_FALSE(Engine.config()->escapeDataForXmlToHL7()) << Group;
      if (Group <= 44 && Group > 36)
         EXPECT_STREQ("STANDARD", Engine.config()->xmlEncoder()) << Group;
      if (Group <= 12)
         EXPECT_STREQ("", Engine.segment(0)->fieldIncomingFunction(0).c_str());
      if (Group <= 59)
         EXPECT_EQ(0u, Engine.configPlugin(0)->countOfMatch()) << Group;
      // Once group 46 has been read, configuration 2 has its own script. With less of the file,
      // the script of configuration 0 serves the others too, hence "in0" for configuration 2.
      if (Group > 46 && Configs == 3)
         EXPECT_STREQ("in2\r\n", Engine.table(0)->incomingFunction(2, 0).c_str()) << Group;
      else if (Group > 21 && Configs == 3)
         EXPECT_STREQ("in0\r\n", Engine.table(0)->incomingFunction(2, 0).c_str()) << Group;
   }
   // Every other cut either loads or fails cleanly.
   for (size_t Length = 0; Length < Bytes.size(); Length += 7)
   {
      // The result is ignored on purpose: such a cut may land inside a value, and either outcome
      // is accepted as long as nothing escapes loadError.
      VXARengineInternal Engine;
      loadError(Engine, std::vector<unsigned char>(Bytes.begin(), Bytes.begin() + Length));
   }
}

// Only configuration 2 keeps a map set. The empty configurations must stay in place in the file,
// or that set would come back under configuration 0.
TEST(VXARengineFile, AConfigurationWithoutMapSetsReadsBack)
{
   VXARengineInternal Original;
   fill(Original);
   Original.table(0)->removeMapSet(1, 0);
   Original.table(0)->removeMapSet(0, 0);
   const std::vector<unsigned char> Bytes = written(Original);
   VXARengineInternal Copy;
   ASSERT_EQ("", loadError(Copy, Bytes));
   EXPECT_EQ(0u, Copy.table(0)->countOfMapSet(0));
   EXPECT_EQ(0u, Copy.table(0)->countOfMapSet(1));
   EXPECT_EQ(1u, Copy.table(0)->countOfMapSet(2));
   EXPECT_EQ(Bytes, written(Copy));
}

// One entry against two messages breaks the writer's precondition. The buffer pointer must stay
// null, so that a caller has nothing to free after the failure.
TEST(VXARengineFile, AMatchOrderShorterThanTheMessagesIsNotWritten)
{
   VXARengineInternal Engine;
   fill(Engine);
   Engine.configPlugin(2)->setCountOfMatch(1);
   unsigned char* pBuffer = nullptr;
   uint32_t Size = 0;
   const std::string Error = VXARerrorOf([&] { Engine.writeToMemory(pBuffer, Size); });
   EXPECT_NE(std::string::npos, Error.find("EngineConfig.countOfMatch() == Message.size()")) << Error;
   EXPECT_EQ(nullptr, pBuffer);
}

TEST(VXARengineFile, DamagedFilesFailCleanly)
{
   VXARengineInternal Original;
   fill(Original);
   const std::vector<unsigned char> Bytes = written(Original);
   const unsigned char Values[] = {0x00, 0x03, 0x10, 0xFF};
   size_t Loaded = 0;
   // Starting at 8 leaves the identifying word and the version intact, so the damage reaches the
   // body instead of being turned away at the header.
   for (size_t Position = 8; Position < Bytes.size(); Position += 11)
      for (unsigned char Value : Values)
      {
         std::vector<unsigned char> Damaged = Bytes;
         Damaged[Position] = Value;
         VXARengineInternal Engine;
         if (loadError(Engine, Damaged).empty())
         {
            ++Loaded;
            // What loaded can be written again, or refuses cleanly.
            VXARerrorOf([&] { written(Engine); });
         }
      }
   // Guards the test itself: if no damaged file loaded, the writing step above would never have
   // been tried.
   EXPECT_GT(Loaded, 0u);
}

TEST(VXARengineFile, KindWordsAndConfigurationIndexesAreReadSafely)
{
   VXARengineInternal Original;
   fill(Original);
   GroupRecorder* pRecorder = new GroupRecorder;
   COLref<VXARreader> Hold(pRecorder);
   {
      VXARarchive Archive(pRecorder, 0);
      pRecorder->pArchive = &Archive;
      Original.writeTo(Archive);
   }
   const std::vector<unsigned char> Bytes = written(Original);
   // Overwrites four bytes in little-endian order, so 0x00010005 becomes 05 00 01 00. Each call
   // starts from a fresh copy, so patches do not add up.
   auto patched = [&](size_t Offset, uint32_t Word) {
      std::vector<unsigned char> Copy = Bytes;
      for (int i = 0; i < 4; ++i)
         Copy[Offset + i] = static_cast<unsigned char>(Word >> (8 * i));
      return Copy;
   };
   // Configuration 1's kind word opens group 20.
   const size_t KindWord = pRecorder->Start[20];
   VXARengineInternal Engine;
   // All ones is a special case: it reads as plugin 0 with no acknowledgement message, not as
   // plugin 0xFFFF.
   ASSERT_EQ("", loadError(Engine, patched(KindWord, 0xFFFFFFFF)));
   EXPECT_EQ(0u, Engine.configPluginId(1));
   EXPECT_EQ(0xFFFFFFFFu, Engine.ackMessageIndex(1));
   // The high half is the plugin id and the low half the message index, so this word gives 1 and
   // 5. Index 5 is kept although the file has only two messages.
   ASSERT_EQ("", loadError(Engine, patched(KindWord, 0x00010005)));
   EXPECT_EQ(1u, Engine.configPluginId(1));
   EXPECT_EQ(5u, Engine.ackMessageIndex(1));
   EXPECT_EQ("Class object 2 is not registered.", loadError(Engine, patched(KindWord, 0x00020000)));

   // Group 22: configuration indexes past the last configuration read as 0.
   ASSERT_EQ("", loadError(Engine, patched(pRecorder->Start[22], 5)));
   EXPECT_EQ(0u, Engine.incomingConfigIndex());
   ASSERT_EQ("", loadError(Engine, patched(pRecorder->Start[22], 1)));
   EXPECT_EQ(1u, Engine.incomingConfigIndex());
}
