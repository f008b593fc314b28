/*
 * Checks that a definition written as XML and read into a fresh engine comes back the same. An
 * engine filled by a builder or by hand is saved with ANTsaveText, loaded into a second engine
 * with ANTloadText and saved again; the two texts must match, and getters on the loaded engine
 * confirm the model behind them. Grammars and map sets belong to one configuration, so their
 * getters answer for the one last chosen with setCurrentConfig. The last test writes real files to
 * check their permission bits.
 */
#include "ANTtestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include "../../src/LAN/LANfunction.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMdbInfo.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMsegmentValidationRulePython.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableMapSet.h"

namespace
{
TEST(ANTroundTrip, RichDefinitionSavesLoadsAndSavesAgainIdentically)
{
   VXMengineInternal Original;
   ANTbuildRichDefinition(Original);
   const std::string First = ANTsaveText(Original);

   VXMengineInternal Loaded;
   ANTloadText(Loaded, First);
   EXPECT_EQ(First, ANTsaveText(Loaded));

   // Spot checks that the loaded model, not only its text, is the original's.
   EXPECT_EQ(2u, Loaded.countOfConfig());
   EXPECT_EQ(1u, Loaded.currentConfig());
   EXPECT_EQ(COLstring("Outbound"), Loaded.configName(1));
   EXPECT_EQ(1u, Loaded.outgoingConfigIndex());
   EXPECT_TRUE(Loaded.rejectBadSegmentGrammarFlag());
   EXPECT_EQ(2u, Loaded.countOfMessage());
   EXPECT_EQ(2u, Loaded.countOfTable());
   // The checks below expect the values of configuration 0: buildGrammars gives it parser version
   // 2, and configuration 1 gets version 1.
   Loaded.setCurrentConfig(0);
   EXPECT_EQ(2u, Loaded.config().parserVersion());
   EXPECT_EQ(static_cast<unsigned char>(0xE9), Loaded.config().escapeChar());
   EXPECT_EQ(static_cast<char>(0xFF), Loaded.config().eomChar());
   // The builder passes `HL7 v2`; the prefix reads back without its blank.
   EXPECT_EQ(COLstring("HL7v2"), Loaded.config().stubFilePrefix());
   EXPECT_EQ(COLstring("OCI - Oracle"), Loaded.config().database(0)->api());
   EXPECT_EQ(1u, Loaded.ackMessageIndex(0));
   EXPECT_EQ(2u, Loaded.table(0)->countOfMapSet());
   EXPECT_EQ(COLstring("Alternate"), Loaded.table(0)->mapSetConst(1).name());
   const VXMcompositeGrammar& Ce = *Loaded.composite(0);
   // Pointers are compared, not names: field 1 refers to a composite defined after CE, and field 2
   // to CE itself.
   EXPECT_EQ(Loaded.composite(1), Ce.fieldCompositeType(1));
   EXPECT_EQ(&Ce, Ce.fieldCompositeType(2));
   EXPECT_EQ(Loaded.dateTimeGrammar(0), Ce.fieldDateTimeGrammar(3));
   const VXMsegmentGrammar& Msh = *Loaded.segment(0);
   // Fatal on a wrong count, because the next check casts rule 0 without testing its kind.
   ASSERT_EQ(2u, Msh.countOfValidationRules(2));
   EXPECT_EQ(
       COLstring("must be \"short\""),
       static_cast<const VXMsegmentValidationRulePython*>(Msh.validationRule(2, 0))->description());
   const VXMmessageDefinitionInternal& Adt = *Loaded.message(0);
   const VXMtableGrammarInternal& Patient = *Adt.tableGrammar().subGrammar(0);
   EXPECT_EQ(1u, Patient.tableMapSetIndex());
   // The message root holds the MSH leaf at 0, PATIENT at 1 and OBSERVATION at 2, so this is the
   // PID leaf inside PATIENT.
   EXPECT_EQ(Adt.messageGrammar().subGrammar(1)->subGrammar(0), Patient.messageGrammar());
   EXPECT_EQ(2u, Patient.messageGrammarFieldIndex());
   // Configuration 1: the group is unbound, its child bound all the same.
   Loaded.setCurrentConfig(1);
   const VXMtableGrammarInternal& Group = *Adt.tableGrammar().subGrammar(1);
   EXPECT_EQ(nullptr, Group.messageGrammar());
   EXPECT_EQ(Adt.messageGrammar().subGrammar(2)->subGrammar(0),
             Group.subGrammar(0)->messageGrammar());
   EXPECT_EQ(1u, Group.subGrammar(0)->messageGrammarFieldIndex());
   EXPECT_TRUE(Loaded.lastMessageMatchesAll());
   // Configuration 1 puts message 1 ahead of message 0 in its match order, so the first entry
   // leads to index 1.
   EXPECT_EQ(1u, Loaded.messageIndexFromMatchIndex(Loaded.firstMessage()));
}

TEST(ANTroundTrip, FileStartsWithTheHeaderLineAndIndentsByThreeBlanks)
{
   VXMengineInternal Engine;
   const std::string Text = ANTsaveText(Engine);
   EXPECT_EQ(0u, Text.find("<engine version=\"1.0\">\n   <strict_grammar_checking>False"));
   EXPECT_NE(std::string::npos, Text.find("\n   <global name=\"global\">\n   </global>\n"));
   EXPECT_EQ("</engine>\n", Text.substr(Text.size() - 10));
}

// Every byte from 0x01 to 0xFF in scripts (CDATA), texts and attribute values (the names that
// are element names of the XML encodings hold only letters, digits and "_").
TEST(ANTroundTrip, EveryByteSurvivesInScriptsTextsAndNames)
{
   COLstring AllBytes;
   // An int counter can reach 256 and end the loop. With the tail below the string has 255 + 7 =
   // 262 bytes, and the `]]>` in it is the sequence that ends a CDATA section.
   for (int Byte = 1; Byte < 256; ++Byte)
      AllBytes.append(1, static_cast<char>(Byte));
   AllBytes.append("]]>tail");

   VXMengineInternal Original;
   Original.setVmdDescription(AllBytes);
   Original.config().setStubFileDir(AllBytes);
   Original.config().mainFunction().setCode(AllBytes);
   Original.renameConfig(0, AllBytes);
   const unsigned TableIndex = Original.addTable();
   Original.table(TableIndex)->setTableName("Bytes");
   Original.table(TableIndex)->addColumn("Value", VXMstringType, 0xFFFFFFFF);
   Original.table(TableIndex)->setDescription(AllBytes);
   Original.table(TableIndex)->setColumnDescription(0, AllBytes);
   Original.table(TableIndex)->setIncomingEquation(0, 0, AllBytes);
   const std::string First = ANTsaveText(Original);

   VXMengineInternal Loaded;
   ANTloadText(Loaded, First);
   EXPECT_EQ(AllBytes, Loaded.vmdDescription());
   EXPECT_EQ(AllBytes, Loaded.config().stubFileDir());
   // Code and equations are compared with the original's getters instead of AllBytes, so a change
   // made by the setter itself does not count as a loss in the file.
   EXPECT_EQ(Original.config().mainFunction().code(), Loaded.config().mainFunction().code());
   EXPECT_EQ(AllBytes, Loaded.configName(0));
   EXPECT_EQ(AllBytes, Loaded.table(0)->description());
   EXPECT_EQ(AllBytes, Loaded.table(0)->columnDescription(0));
   EXPECT_EQ(Original.table(0)->incomingEquation(0, 0), Loaded.table(0)->incomingEquation(0, 0));
   EXPECT_EQ(First, ANTsaveText(Loaded));
}

TEST(ANTroundTrip, SavedFileWithPasswordIsOwnerOnly)
{
   char Dir[] = "/tmp/antXXXXXX";
   ASSERT_NE(nullptr, mkdtemp(Dir));
   const COLstring Plain = COLstring(Dir) + "/plain.vmd";
   const COLstring Secret = COLstring(Dir) + "/secret.vmd";
   VXMengineInternal Engine;
   VXMvmdFileSave(Engine, Plain, XML);
   Engine.config().database(Engine.config().addDatabase())->setPassword("tiger");
   VXMvmdFileSave(Engine, Secret, XML);
   struct stat PlainStat, SecretStat;
   ASSERT_EQ(0, stat(Plain.c_str(), &PlainStat));
   ASSERT_EQ(0, stat(Secret.c_str(), &SecretStat));
   EXPECT_EQ(0600u, SecretStat.st_mode & 0777);
   // umask can be read only by setting it, so the old mask is put back at once. With a mask of 022
   // the plain file has 0666 & ~022 = 0644.
   const mode_t Mask = umask(022);
   umask(Mask);
   EXPECT_EQ(0666u & ~Mask, PlainStat.st_mode & 0777) << "other files follow the umask";

   VXMengineInternal Loaded;
   EXPECT_EQ(XML, VXMvmdFileLoad(Loaded, Secret));
   EXPECT_EQ(COLstring("tiger"), Loaded.config().database(0)->password());
   // rmdir removes empty directories only, so both files go first.
   unlink(Plain.c_str());
   unlink(Secret.c_str());
   rmdir(Dir);
}
} // namespace
