#include "../../src/VXP/VXPmapMessageToTable.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "VXPgrammarTestSupport.h"
#include "VXPtestSupport.h"

#include <string>
#include <vector>

namespace
{
const char AdtMessage[] = "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||ADT^A01|CTRL1|P|2.3\r"
                          "EVN|A01|202403011230\r"
                          "PID|1|P100||alt|Smith^John\r";

const char OruMessage[] = "MSH|^~\\&|LAB|FAC|RCV|RFAC|202403011230||ORU^R01|CTRL2|P|2.3\r"
                          "PID|1|P200\r"
                          "OBR|1|||GLU\r"
                          "OBX|1|NM|GLU||5.5\r"
                          "OBR|2|||NA\r"
                          "OBX|1|NM|NA||140\r";

class VXPmapMessageToTableTest : public ::testing::Test
{
protected:
   VXPmapMessageToTableTest() : Context(&Def.Engine) {}

   std::string parse(const char* Text, unsigned Version = 0)
   {
      Def.Engine.config().setParserVersion(Version);
      pTable = COLref<VXMtableInternal>(new VXMtableInternal);
      uint64_t Index = 0;
      VXPparseMessage(Context, COLstring(Text), Index, *pTable, VXPtestSegmentText,
                      VXPtestCheckSegment);
      return VXMdumpText([&](COLostream& Stream) { Stream << *pTable; });
   }

   VXPtestDefinition Def;
   VXPparseContext Context;
   COLref<VXMtableInternal> pTable;
};
} // namespace

TEST_F(VXPmapMessageToTableTest, ChildTableAtItsParentsGrammarNodeMapsOneRowPerParentRow)
{
   // A table bound to ORDER itself below the Orders group bound to ORDER.
   VXMtableDefinitionInternal* pHead = Def.table("Head", {{"SetId", VXMintegerType}});
   VXPtestDefinition::map(pHead, 0, {{0, 0}, {0, 0}});
   VXMmessageGrammar* pOrder = Def.Oru->messageGrammar().subGrammar(2);
   VXPtestDefinition::tableNode(*Def.Oru->tableGrammar().subGrammar(0), pHead, pOrder);
   parse(OruMessage);
   VXMtableInternal* pOrders = pTable->subTable(0, 0);
   ASSERT_EQ(2u, pOrders->countOfRow());
   for (uint64_t Row = 0; Row < 2; ++Row)
   {
      VXMtableInternal* pHeadTable = pOrders->subTable(Row, 2);
      ASSERT_EQ(1u, pHeadTable->countOfRow()) << Row;
      EXPECT_EQ(static_cast<int64_t>(Row + 1), pHeadTable->getInteger(0, 0));
   }
}

TEST_F(VXPmapMessageToTableTest, UnboundAndInvalidGrammarRoots)
{
   // A table node without a grammar root stays empty.
   Def.Adt->tableGrammar().subGrammar(1)->setMessageGrammar(nullptr);
   parse(AdtMessage);
   EXPECT_EQ(0u, pTable->subTable(0, 1)->countOfRow());
   EXPECT_EQ(1u, pTable->subTable(0, 0)->countOfRow());

   // A grammar root that is not the node reached nor one of its children.
   VXMmessageGrammar* pObx = Def.Oru->messageGrammar().subGrammar(2)->subGrammar(1)->subGrammar(0);
   Def.Oru->tableGrammar().subGrammar(0)->subGrammar(0)->setMessageGrammar(pObx);
   VXM_EXPECT_ERROR(parse(OruMessage),
                    "Table: 'Order' has an invalid grammar root of 'Message.ORDER.RESULT.OBX'\n"
                    "Suggested fix:  Reset the grammar root for this table.\n"
                    "OBX\n",
                    0x80000100);
}

// A column whose address names a group item, field or sub-field the grammar does not have (the
// library's edits may leave one, and files saved after them hold it) is empty in every row, as
// for a message that lacks the node, and the parse goes on; the same message maps the value
// where the address names what the grammar has. Index 0 of a composite without sub-fields is
// the field itself.
TEST_F(VXPmapMessageToTableTest, AddressPastTheGrammarLeavesTheColumnEmpty)
{
   Def.OBR->setFieldType(1, Def.CX);
   Def.OBR->setFieldType(2, Def.composite("NONE", {}));
   VXMtableDefinitionInternal* pHead = Def.table("Head", {{"Value", VXMstringType}});
   VXMmessageGrammar* pOrder = Def.Oru->messageGrammar().subGrammar(2);
   VXPtestDefinition::tableNode(*Def.Oru->tableGrammar().subGrammar(0), pHead, pOrder);
   const char Message[] = "MSH|^~\\&|LAB|FAC|RCV|RFAC|202403011230||ORU^R01|CTRL2|P|2.3\r"
                          "PID|1|P200\r"
                          "OBR|1|A^B^C|N|GLU^Glucose^LN|x|y\r"
                          "OBX|1|NM|GLU||5.5\r";
   struct Case
   {
      std::vector<unsigned> Nodes; // one level per index, repeat 0
      const char* Value;           // the cell of the first row; "" when empty
   };
   const Case Cases[] = {
       {{0, 3, 0}, "GLU"},  // CE's first sub-field
       {{2, 0}, ""},        // the group has 2 items
       {{0, 4}, ""},        // the segment has 4 fields, though the message has 6
       {{0, 3, 2}, "LN"},   // CE's last sub-field
       {{0, 3, 3}, ""},     // CE has 3 sub-fields
       {{0, 1, 1, 0}, "B"}, // XPN within CX
       {{0, 1, 1, 2}, ""},  // XPN has 2 sub-fields
       {{0, 2, 0}, "N"},    // a composite without sub-fields is the value
       {{0, 2, 1}, ""},     // ... and has no part 1
   };
   for (unsigned Version : {0u, 1u})
      for (const Case& Item : Cases)
      {
         SCOPED_TRACE("version " + std::to_string(Version) + ", address of " +
                      std::to_string(Item.Nodes.size()) + " levels ending in " +
                      std::to_string(Item.Nodes.back()));
         VXMmessageNodeAddress& Address = pHead->mapSet(0).mapItem(0).nodeAddress();
         Address.clear();
         for (unsigned Level = 0; Level < Item.Nodes.size(); ++Level)
            Address.setNodeAndRepeatIndex(Level, Item.Nodes[Level], 0);
         parse(Message, Version);
         VXMtableInternal& Head = *pTable->subTable(0, 0)->subTable(0, 2);
         ASSERT_EQ(1u, Head.countOfRow());
         EXPECT_EQ(Item.Value, std::string(Head.getString(0, 0).c_str()));
      }
}

TEST_F(VXPmapMessageToTableTest, ResultTableMustBeEmpty)
{
   parse(AdtMessage);
   VXMtableInternal* pPatient = pTable->subTable(0, 1);
   VXM_EXPECT_PRE(VXPmapMessageToTable(Def.Engine, *pPatient, Def.Adt->tableGrammar().subGrammar(1),
                                       &Def.Adt->messageGrammar(), *Context.mappingTree(), nullptr,
                                       Context.environment()),
                  "ResultTable.countOfRow() == 0");
   VXM_EXPECT_PRE(VXPmapMessageToTable(Def.Engine, *pPatient, nullptr, &Def.Adt->messageGrammar(),
                                       *Context.mappingTree(), nullptr, Context.environment()),
                  "pTableGrammar != NULL");
}

TEST_F(VXPmapMessageToTableTest, CompiledScriptsNameTheirHook)
{
   // A column equation.
   Def.Patient->setIncomingEquation(0, 1, "value = value.upper()");
   ASSERT_TRUE(Def.Patient->incomingFunction(1).isValidAndCompiled());
   parse(AdtMessage);
   EXPECT_STREQ("SMITH", pTable->subTable(0, 1)->getString(1, 0).c_str());
   Def.Patient->setIncomingEquation(0, 1, "raise ValueError('bad name')");
   VXM_EXPECT_ERROR(parse(AdtMessage),
                    "Incoming Script error: Traceback (most recent call last):\r\n  File "
                    "\"column `Family' of table `Patient'\", line 1, in <module>\r\nValueError: "
                    "bad name\r\nTable  : Patient\nColumn : Family\n",
                    0x80000100);
   Def.Patient->setIncomingEquation(0, 1, "");

   // A field's incoming script, with both parser versions.
   LANfunction& SetId = Def.PID->fieldIncomingFunction(0);
   LANfunction& Script = Def.PID->fieldIncomingFunction(1);
   for (unsigned Version : {0u, 1u})
   {
      SetId.setCode("value = str(int(value) + 4)");
      Script.setCode("");
      parse(AdtMessage, Version);
      EXPECT_EQ(5, pTable->subTable(0, 1)->getInteger(0, 0)) << Version;
      SetId.setCode("");
      Script.setCode("raise ValueError('bad id')");
      VXM_EXPECT_ERROR(parse(AdtMessage, Version),
                       "Incoming Script error: Traceback (most recent call last):\r\n  File "
                       "\"field 2 (PatientId) of segment `PID'\", line 1, in <module>\r\n"
                       "ValueError: bad id\r\nSegment: PID\nField  : 2 (PatientId)\n",
                       0x80000100);
   }
}

TEST_F(VXPmapMessageToTableTest, SameNamedSegmentsToldApartByIdentifiers)
{
   // Grammar MSH [Q] Q where the first Q takes value y and the second value x.
   VXPgrammarHarness Harness;
   VXMsegmentGrammar* pX = Harness.Def.segment("Q", {{"Value", Harness.Def.ST}});
   VXMsegmentGrammar* pY = Harness.Def.segment("Q", {{"Value", Harness.Def.ST}});
   for (auto [pGrammar, Pattern] : {std::pair{pX, "^x$"}, std::pair{pY, "^y$"}})
   {
      pGrammar->addIdentifier();
      pGrammar->identifier(0).setValue(Pattern);
      pGrammar->identifier(0).nodeAddress().setNodeAndRepeatIndex(0, 0, 0);
   }
   VXMmessageGrammar& Root = Harness.pMessage->messageGrammar();
   while (Root.countOfSubGrammar() > 0)
      Root.removeSubGrammar(0);
   Root.insertSegmentNode(Harness.Def.MSH, VXPtestDefinition::npos);
   Root.insertSegmentNode(pY, VXPtestDefinition::npos)->setIsOptional(true);
   Root.insertSegmentNode(pX, VXPtestDefinition::npos);
   std::string Message = "MSH|^~\\&|||||||T|1\rQ|x\r";
   for (unsigned Version : {0u, 1u})
   {
      Harness.Def.Engine.config().setParserVersion(Version);
      COLref<VXMtableInternal> pResult(new VXMtableInternal);
      uint64_t Index = 0;
      VXPparseMessage(Harness.Context, COLstring(std::string_view(Message)), Index, *pResult,
                      VXPtestSegmentText, VXPtestCheckSegment);
      VXMtypedMessageTree& Mapped = *Harness.Context.mappingTree();
      EXPECT_FALSE(Mapped.node(1, 0).isPresent()) << Version;
      EXPECT_TRUE(Mapped.node(2, 0).isPresent()) << Version;
      EXPECT_EQ(pX, Mapped.node(2, 0).segmentGrammar()) << Version;
   }
}
