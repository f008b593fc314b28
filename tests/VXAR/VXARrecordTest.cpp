// Records of older versions, built byte by byte, and the safety checks of the readers.
#include "VXARtestSupport.h"

#include "VXARconfig.h"
#include "VXARengineInternal.h"
#include "VXARmessageDefinitionInternal.h"
#include "VXARtableDefinitionInternal.h"
#include "VXARtableGrammarInternal.h"

#include <gtest/gtest.h>

namespace
{
// A separator record of version 1; its first byte after the header is the default separator
// character.
VXARbytes sepInfo(char Sep)
{
   VXARbytes Bytes;
   Bytes.header(0x67833723, 1).u8(Sep).u8(0).u8('F').u8(0).u32(3).u32(0xFFFFFFFF);
   return Bytes;
}

VXARbytes emptyAddress()
{
   // The zero is the depth, so no levels follow.
   VXARbytes Bytes;
   Bytes.header(0x23789912, 1).u32(0);
   return Bytes;
}

// A new group message grammar without children, as an object reference.
VXARbytes groupGrammar(const std::string& Name)
{
   // After the header come the maximum repeat, a boolean, the flag word, the number of children
   // and the name. Children, if there were any, would stand between their count and the name.
   VXARbytes Bytes;
   Bytes.header(0x54333545, 1).u32(0).boolean(false).u16(0).u32(0).str(Name);
   return Bytes;
}
} // namespace

TEST(VXARconfigRecord, OlderVersionsKeepTheDefaultsOfLaterFields)
{
   VXARbytes V1;
   // The record ends with the trailing-separator word, the number of separator records and the one
   // separator record itself. Everything a later version added is absent.
   V1.header(0x84873213, 1).str("EVN").u8(0x1C).u8('0').u8('\\').u8('E').u32(6).u16(2).u32(1).append(sepInfo('|'));
   COLref<VXARconfig> Config(new VXARconfig);
   VXARreadStream In1(V1);
   ASSERT_EQ("", VXARerrorOf([&] { Config->serializeObject(In1.Archive); }));
   // Reaching the end shows that the reader took neither less nor more than a version 1 record
   // holds, so a following record would start at the right place.
   EXPECT_TRUE(In1.Archive.atEnd());
   EXPECT_STREQ("EVN", Config->headerSegment().c_str());
   EXPECT_EQ(0x1C, Config->eomChar());
   EXPECT_FALSE(Config->outputTrailingSeparators()); // the word 2 is not 1
   ASSERT_EQ(1u, Config->countOfSepInfo());
   EXPECT_EQ('|', Config->sepInfo(0).SepCharDefault);
   // This and the next three values do not occur in the record; they are what the constructor set
   // and the reader left alone.
   EXPECT_STREQ("c:\\temp", Config->stubFileDir().c_str());
   EXPECT_TRUE(Config->parseSeparatorChars());
   EXPECT_EQ(0x7E, Config->highestNonEscapedChar());
   EXPECT_STREQ("HL7", Config->presetConfig().c_str());

   // Version 2 has the dropped flag after the stub settings, but no number and no flag 15.
   VXARbytes V2;
   V2.header(0x84873213, 2).str("MSH").u8(0).u8('0').u8('\\').u8('E').u32(6);
   // The boolean is the dropped flag: it has to be read past, or the following word 1 would not be
   // taken as the trailing-separator setting.
   V2.str("dir").str("P_ X").str("C").boolean(true).u16(1).u32(0);
   COLref<VXARconfig> Second(new VXARconfig);
   VXARreadStream In2(V2);
   ASSERT_EQ("", VXARerrorOf([&] { Second->serializeObject(In2.Archive); }));
   EXPECT_TRUE(In2.Archive.atEnd());
   EXPECT_STREQ("P_ X", Second->stubFilePrefix().c_str()); // stored as read
   EXPECT_EQ(0u, Second->countOfSepInfo());
   EXPECT_TRUE(Second->outputTrailingSeparators());

   // The setter removes the underscore and the blank, whereas the reader above kept the same text
   // unchanged.
   Second->setStubFilePrefix("P_ X");
   EXPECT_STREQ("PX", Second->stubFilePrefix().c_str());
}

TEST(VXARtableRecord, LegacyColumnTypesAndLaterVersions)
{
   VXARbytes V1;
   // The word after the name opens the sub-table collection: its identifier, version 1 and no
   // entries. The 4 that follows is the number of columns.
   V1.header(0x99632360, 1).str("T").u32(0x9963235F).u32(1).u32(0).u32(4);
   // Version 1 stores column types as codes that are translated on reading: 9058 to 0, 9059 to 2,
   // 9060 to 1 and 9062 to 4. The first two names both clean up to "A_B", so the second one gets a
   // number.
   V1.u32(9058).str("A B").u32(9059).str(" A_B ").u32(9060).str("c").u32(9062).str("d");
   VXARreadStream In1(V1);
   VXARserializable* pObject = nullptr;
   ASSERT_EQ("", VXARerrorOf([&] { In1.Archive.readObjectReference(pObject); }));
   auto* pTable = static_cast<VXARtableDefinitionInternal*>(pObject);
   ASSERT_EQ(4u, pTable->countOfColumn());
   EXPECT_EQ((std::vector<uint32_t>{0, 2, 1, 4}),
             (std::vector<uint32_t>{pTable->columnType(0), pTable->columnType(1), pTable->columnType(2),
                                    pTable->columnType(3)}));
   EXPECT_STREQ("A_B", pTable->columnName(0).c_str());
   EXPECT_STREQ("A_B2", pTable->columnName(1).c_str());
   EXPECT_STREQ("Mapset", pTable->mapSet(0, 0)->name().c_str());

   // These codes lie next to the translated ones but have no translation, so a version 1 record
   // using them is refused.
   for (unsigned long Code : {9061UL, 9063UL})
   {
      VXARbytes Bad;
      Bad.header(0x99632360, 1).str("T").u32(0x9963235F).u32(1).u32(0).u32(1).u32(Code).str("x");
      VXARreadStream In(Bad);
      uint32_t ErrorCode = 0;
      EXPECT_EQ("Unrecognised column data type.",
                VXARerrorOf([&] { In.Archive.readObjectReference(pObject); }, &ErrorCode));
      EXPECT_EQ(0x80000100u, ErrorCode);
   }

   VXARbytes V3;
   // From version 3 the type is taken as stored, so the same 9061 that version 1 refuses is kept
   // as it is. The last string is the table's description.
   V3.header(0x99632360, 3).str("T").u32(0x9963235F).u32(1).u32(0).u32(1).u32(9061).str("x").str("described");
   VXARreadStream In3(V3);
   ASSERT_EQ("", VXARerrorOf([&] { In3.Archive.readObjectReference(pObject); }));
   pTable = static_cast<VXARtableDefinitionInternal*>(pObject);
   EXPECT_EQ(9061u, pTable->columnType(0));
   EXPECT_STREQ("described", pTable->description().c_str());
   EXPECT_EQ(0u, pTable->mapSet(0, 0)->countOfMapItem()); // older record: no items

   VXARbytes SubTables;
   // The count of sub-tables is 1 here. The reader accepts only an empty collection and names the
   // table in its error, so the name has to be read first.
   SubTables.header(0x99632360, 4).str("T").u32(0x9963235F).u32(1).u32(1);
   VXARreadStream In4(SubTables);
   uint32_t Code = 0;
   EXPECT_EQ("Invalid definition file format: the record of table `T' holds a sub-table "
             "collection other than an empty one of version 1.",
             VXARerrorOf([&] { In4.Archive.readObjectReference(pObject); }, &Code));
   EXPECT_EQ(0x80001000u, Code);
}

TEST(VXARtableGrammarRecord, VersionOneTableNodeHasItsOwnMapSet)
{
   VXARbytes Bytes;
   // The table (one column, version 4) enters the object table first.
   Bytes.header(0x99632360, 4).str("T").u32(0x9963235F).u32(1).u32(0).u32(1).u32(0).str("c").str("");
   Bytes.u32(1).header(0x92383647, 1).append(emptyAddress());
   Bytes.header(0x87263656, 1).str("ignored").boolean(true).u32(5).append(groupGrammar("G"));
   // 0x1000 marks a reference to an object already read, and 0 is its number. The table has that
   // number because it is the first object in the stream, which is why it must be read before the
   // grammar.
   Bytes.u32(0x1000).u32(0); // the table
   Bytes.u32(1).header(0x92383647, 1).append(emptyAddress());
   VXARreadStream In(Bytes);
   VXARserializable* pTable = nullptr;
   VXARserializable* pGrammar = nullptr;
   In.Archive.readObjectReference(pTable);
   ASSERT_EQ("", VXARerrorOf([&] { In.Archive.readObjectReference(pGrammar); }));
   auto& Node = *static_cast<VXARtableGrammarInternal*>(pGrammar);
   EXPECT_TRUE(Node.isNode());
   EXPECT_STREQ("T", Node.name().c_str()); // the table's name, not the one stored
   // The table already had set 0 from its own record, so the set stored with the node is added
   // behind it as set 1, and the table ends up with two.
   EXPECT_EQ(1u, Node.mapSetIndex(0));
   EXPECT_EQ(5u, Node.messageGrammarFieldIndex(0));
   EXPECT_EQ(2u, static_cast<VXARtableDefinitionInternal*>(pTable)->countOfMapSet(0));
}

TEST(VXARmessageRecord, VersionOneNamesTheMessageByItsIdentifiers)
{
   VXARbytes Bytes;
   Bytes.header(0x84463459, 1);
   Bytes.header(0x87263656, 2).str("").boolean(false).u32(0xFFFFFFFF).append(groupGrammar("None")).u32(0);
   Bytes.append(groupGrammar("Message"));
   // Three identifiers, each a value followed by its address. The values are joined first and
   // cleaned afterwards: "ABC", " X1" and "7" give "ABC X17", and the blank, now an inner one,
   // becomes an underscore.
   Bytes.u32(3).str("ABC").append(emptyAddress()).str(" X1").append(emptyAddress()).str("7").append(emptyAddress());
   VXARreadStream In(Bytes);
   COLref<VXARmessageDefinitionInternal> Message(new VXARmessageDefinitionInternal(3));
   ASSERT_EQ("", VXARerrorOf([&] { Message->serializeObject(In.Archive); }));
   EXPECT_STREQ("ABC_X17", Message->name().c_str());
   // The object was made for three configurations, but a version 1 record describes one, and the
   // record decides.
   EXPECT_EQ(1u, Message->countOfConfig());
   // This version stores no segment for an identifier, so the reader fills in "MSH".
   EXPECT_STREQ("MSH", Message->identSegment(0, 1).c_str());
   EXPECT_STREQ("", Message->description().c_str());

   VXARbytes V2;
   V2.header(0x84463459, 2);
   V2.header(0x87263656, 2).str("").boolean(false).u32(0).append(groupGrammar("None")).u32(0);
   // No identifiers, then a stored name. The outer blanks are trimmed and the inner ones replaced
   // singly, so two blanks give two underscores.
   V2.append(groupGrammar("Message")).u32(0).str(" two  words ");
   VXARreadStream In2(V2);
   COLref<VXARmessageDefinitionInternal> Second(new VXARmessageDefinitionInternal(0));
   ASSERT_EQ("", VXARerrorOf([&] { Second->serializeObject(In2.Archive); }));
   EXPECT_STREQ("two__words", Second->name().c_str());
}

TEST(VXARmessageGrammarRecord, AChildThatIsItsOwnAncestorIsRefused)
{
   VXARbytes Bytes;
   // The grammar announces one child and gives it as a reference to object 0, which is the grammar
   // itself. Accepting it would make any walk down the tree endless.
   Bytes.header(0x54333545, 1).u32(0).boolean(false).u16(0xFFF8).u32(1).u32(0x1000).u32(0);
   VXARreadStream In(Bytes);
   VXARserializable* pObject = nullptr;
   uint32_t Code = 0;
   EXPECT_EQ("Invalid definition file format.", VXARerrorOf([&] { In.Archive.readObjectReference(pObject); }, &Code));
   EXPECT_EQ(0x80001000u, Code);

   // Flags 0xFFF8 carry none of the three flags.
   VXARbytes Flags;
   // 0xFFF8 has its lowest three bits clear and the others set, so the bits above the three flags
   // must have no effect. The leading 2 is the maximum repeat.
   Flags.header(0x54333545, 1).u32(2).boolean(false).u16(0xFFF8).u32(0).str("G");
   VXARreadStream In2(Flags);
   ASSERT_EQ("", VXARerrorOf([&] { In2.Archive.readObjectReference(pObject); }));
   auto& Grammar = *static_cast<VXARmessageGrammar*>(pObject);
   EXPECT_FALSE(Grammar.isOptional() || Grammar.isRepeating() || Grammar.ignoreSegmentOrder());
   EXPECT_EQ(2u, Grammar.maximumRepeat());
}

// The configuration record comes from the current writer and is followed by four empty lists. That
// is a whole version 1 file, while version 2 expects one more group.
TEST(VXARengineRecord, VersionOneFilesHaveNoDateTimeGroup)
{
   VXARwriteStream ConfigBytes;
   COLref<VXARconfig> Config(new VXARconfig);
   Config->serializeObject(ConfigBytes.Archive);
   VXARbytes Head;
   Head.Data = ConfigBytes.bytes();
   VXARbytes V1;
   V1.header(0x84463460, 1).append(Head).u32(0).u32(0).u32(0).u32(0);
   VXARengineInternal Engine;
   ASSERT_EQ("", VXARerrorOf([&] { Engine.load(V1.Data.data(), V1.Data.size()); }));
   EXPECT_EQ(1u, Engine.countOfConfig());
   EXPECT_STREQ("Complete", Engine.configPlugin(0)->classObject()->name().c_str());
   EXPECT_EQ(0xFFFFFFFFu, Engine.ignoreMessageIndex(0));
   EXPECT_FALSE(Engine.config()->validateDataForXmlToHL7());

   // Byte 4 is the low byte of the version. The reader now looks for the date-time group and runs
   // out of data.
   V1.Data[4] = 2; // the same bytes as version 2 lack group 7
   EXPECT_EQ("Read failed.", VXARerrorOf([&] { Engine.load(V1.Data.data(), V1.Data.size()); }));
}

TEST(VXARrules, PropertiesAreReadWithoutAddingKeys)
{
   COLref<VXARsegmentGrammar> Segment(new VXARsegmentGrammar);
   Segment->addField();
   Segment->setFieldName(0, "first");
   // Kind 3 creates the Python rule, which is what makes the cast valid; kinds 0 and 2 below match
   // their casts in the same way.
   auto* pRule = static_cast<VXARsegmentValidationRulePython*>(Segment->addValidationRule(0, 3));
   EXPECT_STREQ("", pRule->code().c_str());
   // Asking for the code of a rule without properties must not insert an empty entry, since that
   // entry would then be counted and written.
   EXPECT_EQ(0u, pRule->countOfProperty());
   auto* pRequired = static_cast<VXARsegmentValidationRuleConditionalField*>(Segment->addValidationRule(0, 0));
   // The property is text holding a field index. The segment has one field, so 7 describes itself
   // as "Undefined", while 0 gives that field's name.
   pRequired->setRequiredFieldIndex("7");
   EXPECT_STREQ("Undefined", pRequired->ruleDescription());
   pRequired->setRequiredFieldIndex("0");
   EXPECT_STREQ("first", pRequired->ruleDescription());
   auto* pPair = static_cast<VXARsegmentValidationRuleRegExpPair*>(Segment->addValidationRule(0, 2));
   EXPECT_STREQ("Dependent FieldIndex  Dependent Reg Exp  Field Reg Exp ", pPair->ruleDescription());
   EXPECT_EQ("Class object 7 is not registered.", VXARerrorOf([&] { Segment->addValidationRule(0, 7); }));

   // A property record repeating a key keeps the later value.
   VXARbytes Record;
   // The record holds three pairs but only two different keys. "Code" first gets "x" and then "z",
   // so two properties remain.
   Record.u32(3).str("Code").str("x").str("Description").str("y").str("Code").str("z");
   VXARreadStream In(Record);
   pRule->serializeProperties(In.Archive);
   EXPECT_STREQ("z", pRule->code().c_str());
   EXPECT_STREQ("y", pRule->description().c_str());
   EXPECT_EQ(2u, pRule->countOfProperty());
}

TEST(VXARtableGrammar, WritingAnUnboundNodeLeavesItUnbound)
{
   COLref<VXARtableGrammarInternal> Node(new VXARtableGrammarInternal(1));
   VXARwriteStream Out;
   Node->serializeObject(Out.Archive);
   // The writer needs a grammar to put in the record, but must not attach it to the node: saving
   // may not change the model.
   EXPECT_EQ(nullptr, Node->messageGrammar(0));
   // The placeholder group "None" was written in its place.
   VXARbytes Written;
   Written.Data = Out.bytes();
   VXARreadStream In(Written);
   COLref<VXARtableGrammarInternal> Read(new VXARtableGrammarInternal(1));
   Read->serializeObject(In.Archive);
   // The round trip is not exact here: the reader cannot tell the placeholder from a real group,
   // so the node comes back bound.
   ASSERT_NE(nullptr, Read->messageGrammar(0));
   EXPECT_STREQ("None", Read->messageGrammar(0)->grammarName().c_str());
}

TEST(VXARmessageGrammarRecord, TreesDeeperThanTheNestingLimitAreRefused)
{
   // Each grammar takes the one before as its only child, through a back-reference.
   VXARbytes Bytes;
   // The leaf is object 0. Pass i of the loop refers to object i and itself becomes object i + 1,
   // so each record is one level higher than the one before.
   Bytes.header(0x54333545, 1).u32(0).boolean(false).u16(0).u32(0).str("G");
   for (unsigned long i = 0; i < 1000; ++i)
      Bytes.header(0x54333545, 1).u32(0).boolean(false).u16(0).u32(1).u32(0x1000).u32(i).str("G");
   VXARreadStream In(Bytes);
   VXARserializable* pObject = nullptr;
   for (unsigned long i = 0; i < 1000; ++i)
      ASSERT_EQ("", VXARerrorOf([&] { In.Archive.readObjectReference(pObject); })) << i;
   // The first 1000 records, with heights 1 to 1000, were accepted, and this one would have height
   // 1001. No record lies inside another in the stream, so it is the height of the finished tree
   // that counts, not how deep the reading nests.
   EXPECT_EQ("Invalid definition file format.", VXARerrorOf([&] { In.Archive.readObjectReference(pObject); }));
}
