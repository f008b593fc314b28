/*
 * Fills tables from parsed messages and checks their cells, then runs Python equations over mapped
 * tables and over segment fields. MapFixture holds one message grammar; a test binds tables to its
 * items with table() and group(), and map() or mapInto() parses a text, matches it to the grammar
 * and fills a result. cells() turns a sub-table into short text for comparison. Bindings have to
 * be in place before mapping, and sub-tables are numbered in the order in which they were bound.
 */
#include "SGCtestSupport.h"

#include "../../src/COL/COLostream.h"
#include "../../src/SGC/SGCmap.h"
#include "../../src/SGC/SGCparseContext.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMdateTimeGrammar.h"
#include "../../src/VXM/VXMdateTimeInternal.h"
#include "../../src/VXM/VXMmapItem.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXM/VXMtableMapSet.h"

namespace
{
// As a field index this binds a table or group to a whole item instead of one of its fields.
const unsigned npos = 0xFFFFFFFFu;

// Describes a column and where its value lies, relative to what the table is bound to. On the root
// group the first step picks an item and its occurrence, on a segment a field and its repeat, and
// on a field a component. So {{1, 0}} on an NTE table is the second field, while {{1, 1}, {0, 0}}
// on the root is the first field of the second NTE.
struct Column
{
   const char* Name;
   VXMdataType Type;
   std::vector<std::pair<unsigned, unsigned>> Address; // (node, repeat) per level
};

// Message MSH {NTE} [ZZZ] PID with typed fields, mapped into tables bound to its items.
struct MapFixture : testing::Test, SGCgrammarFixture
{
   MapFixture()
   {
      VXMcompositeGrammar* pST = composite("ST", {VXMstringType});
      VXMcompositeGrammar* pINT = composite("INT", {VXMintegerType});
      VXMcompositeGrammar* pEN = composite("EN", {VXMenumerationType});
      VXMcompositeGrammar* pHD = composite("HD", {VXMstringType, VXMstringType});
      VXMcompositeGrammar* pCX = composite("CX", {VXMstringType, VXMintegerType, VXMcompositeType});
      pCX->setFieldCompositeType(2, pHD);
      VXMcompositeGrammar* pTS = composite("TS", {VXMdateTimeType});
      pDay = Engine.dateTimeGrammar(Engine.addDateTimeGrammar());
      pDay->setName("Day");
      // Item 0 keeps its default and the next two take month and day, so 20240229 gives day 29.
      for (unsigned i = 0; i < 3; ++i)
         pDay->addMaskItem();
      pDay->setMaskItem(1, VXMdateTimeGrammar::Month);
      pDay->setMaskItem(2, VXMdateTimeGrammar::Day);
      pTS->setFieldDateTimeGrammar(0, pDay);

      fields("MSH", {pST, pST, pST});
      fields("NTE", {pST, pINT, pEN});
      fields("PID", {pINT, pCX, pTS});
      fields("ZZZ", {pST});
      // Item order fixes the indexes the tests use: MSH 0, NTE 1, ZZZ 2, PID 3. MSH and PID are
      // required, so each mapped message has to contain them.
      SGCgrammarBuilder(*this).build(root(), "MSH [{NTE}] [ZZZ] PID");
   }

   VXMcompositeGrammar* composite(const char* Name, std::initializer_list<VXMdataType> Types)
   {
      VXMcompositeGrammar* pComposite = Engine.composite(Engine.addComposite());
      pComposite->setName(Name);
      unsigned i = 0;
      for (VXMdataType Type : Types)
      {
         pComposite->addField();
         // The other types come with their grammar.
         if (Type <= VXMdoubleType)
            pComposite->setFieldDataType(i, Type);
         else if (Type == VXMenumerationType)
            pComposite->setFieldEnumerationGrammar(
                i, Engine.enumerationGrammar(Engine.addEnumerationGrammar()));
         // Advances for composite and date/time fields too, which the caller completes with a
         // grammar, so a field's index stays equal to its place in the list.
         ++i;
      }
      return pComposite;
   }

   void fields(const char* Name, std::initializer_list<VXMcompositeGrammar*> Types)
   {
      VXMsegmentGrammar* pSegment = segment(Name);
      unsigned i = 0;
      for (VXMcompositeGrammar* pType : Types)
      {
         pSegment->addField();
         pSegment->setFieldType(i++, pType);
      }
   }

   // A table node under the table grammar root, bound to an item (and a field).
   // A group node under the table grammar root, bound to an item.
   VXMtableGrammarInternal* group(const char* Name, VXMmessageGrammar* pItem)
   {
      VXMtableGrammarInternal& Root = pMessage->tableGrammar();
      Root.addSubGrammarAt(Root.countOfSubGrammar());
      VXMtableGrammarInternal* pNode = Root.subGrammar(Root.countOfSubGrammar() - 1);
      pNode->setName(Name);
      pNode->setMessageGrammar(pItem);
      // No table is set on this node, so it stays a group; tables placed under it become
      // sub-tables of its rows.
      pNode->setMessageGrammarFieldIndex(npos);
      return pNode;
   }

   VXMtableGrammarInternal* table(const char* Name, VXMmessageGrammar* pItem, unsigned Field,
                                  std::initializer_list<Column> Columns,
                                  VXMtableGrammarInternal* pParent = nullptr)
   {
      VXMtableDefinitionInternal* pDefinition = Engine.table(Engine.addTable());
      pDefinition->setTableName(Name);
      // Columns come before the addressing loop below, because map item c holds the address of
      // column c.
      for (const Column& Each : Columns)
         pDefinition->addColumn(Each.Name, Each.Type, npos);
      VXMtableGrammarInternal& Root = pParent ? *pParent : pMessage->tableGrammar();
      Root.addSubGrammarAt(Root.countOfSubGrammar());
      VXMtableGrammarInternal* pNode = Root.subGrammar(Root.countOfSubGrammar() - 1);
      pNode->setName(Name);
      pNode->setIsNode(true);
      pNode->setTable(pDefinition);
      pNode->setMessageGrammar(pItem);
      pNode->setMessageGrammarFieldIndex(Field);
      if (pDefinition->countOfMapSet() == 0)
         pDefinition->addMapSet();
      unsigned c = 0;
      for (const Column& Each : Columns)
      {
         VXMmessageNodeAddress& Address =
             pDefinition->mapSet(pNode->tableMapSetIndex()).mapItem(c++).nodeAddress();
         unsigned Level = 0;
         // An empty Address takes no step, so the column stays unmapped and its cells show as "-".
         for (const auto& Step : Each.Address)
            Address.setNodeAndRepeatIndex(Level++, Step.first, Step.second);
      }
      return pNode;
   }

   COLref<VXMtableInternal> map(const std::string& Text)
   {
      COLref<VXMtableInternal> Result(new VXMtableInternal);
      mapInto(Text, *Result);
      return Result;
   }

   // Maps into a table a caller keeps from one message to the next.
   void mapInto(const std::string& Text, VXMtableInternal& Result)
   {
      // Kept in the fixture because parsed values point into this text; with a local string List
      // would be left with dangling pointers.
      m_Text = Text;
      SGMdelimiters Delimiters;
      EXPECT_EQ(0u,
                Parser.parse(m_Text.data(), m_Text.size(), List, Delimiters, SGPparserOptions()));
      Context.reset(new SGCparseContext);
      EXPECT_TRUE(SGCparse(*Context, root(), List));
      SGCmap(Context->root(), Result);
   }

   static std::string dump(const VXMtableInternal& Table)
   {
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << Table;
      }
      return SGCtestText(Text);
   }

   // Every cell of a sub-table as text: state 0 shows the value, 1 "null", 2 "-", 3 "invalid".
   static std::string cells(VXMtableInternal& Table)
   {
      // A table without rows gives an empty string, while a row without values still shows, as in
      // "[-,-]". The tests use this to tell an absent segment from an empty one.
      std::string Out;
      for (uint64_t r = 0; r < Table.countOfRow(); ++r)
      {
         Out += "[";
         for (uint64_t c = 0; c < Table.countOfColumn(); ++c)
         {
            if (c)
               Out += ",";
            switch (Table.state(c, r))
            {
            case 0:
               Out += SGCtestText(Table.valueAsString(c, r));
               break;
            case 1:
               Out += "null";
               break;
            case 2:
               Out += "-";
               break;
            default:
               Out += "invalid";
            }
         }
         Out += "]";
      }
      return Out;
   }

   VXMdateTimeGrammar* pDay;
   std::string m_Text;
   SGMsegmentList List;
   SGPparser Parser;
   std::unique_ptr<SGCparseContext> Context;
};
} // namespace

TEST_F(MapFixture, RowsPerOccurrenceAndConvertedCells)
{
   VXMmessageGrammar* pNTE = root().subGrammar(1);
   VXMmessageGrammar* pZZZ = root().subGrammar(2);
   VXMmessageGrammar* pPID = root().subGrammar(3);
   // "none" has no address, and "wrong" asks for an integer from the string field that "text" also
   // reads.
   table("NTE", pNTE, npos,
         {{"text", VXMstringType, {{0, 0}}},
          {"num", VXMintegerType, {{1, 0}}},
          {"enum", VXMstringType, {{2, 0}}},
          {"none", VXMstringType, {}},
          {"wrong", VXMintegerType, {{0, 0}}}});
   table("ZZZ", pZZZ, npos, {{"a", VXMstringType, {{0, 0}}}});
   // group() runs as an argument, before table() adds its own node, so PIDFIELDS takes index 2 and
   // holds PIDCX, while PID and ROOT follow as 3 and 4.
   table("PIDCX", pPID, 1,
         {{"id", VXMstringType, {{0, 0}}},
          {"n", VXMintegerType, {{1, 0}}},
          {"hd", VXMstringType, {{2, 0}}},
          {"hd2", VXMstringType, {{2, 0}, {1, 0}}}},
         group("PIDFIELDS", pPID));
   table("PID", pPID, npos,
         {{"id", VXMintegerType, {{0, 0}}},
          {"when", VXMdateTimeType, {{2, 0}}},
          {"second", VXMintegerType, {{1, 1}, {1, 0}}}});
   // Bound to the root group, this table gets one row. nte6 asks for a sixth NTE and zzz for an
   // absent segment, so both stay empty.
   table("ROOT", &root(), npos,
         {{"nte2", VXMstringType, {{1, 1}, {0, 0}}},
          {"nte6", VXMstringType, {{1, 5}, {0, 0}}},
          {"zzz", VXMstringType, {{2, 0}, {0, 0}}},
          {"app", VXMstringType, {{0, 0}, {2, 0}}}});

   COLref<VXMtableInternal> Result =
       map("MSH|^~\\&|app\rNTE|a|1|E1\rNTE|b|2x|E2\rNTE|\"\"|\"\"|E3\r"
           "PID|7|x1^12^h1&h2~x2^13|20240229");
   ASSERT_FALSE(Result->isNode());
   ASSERT_EQ(1u, Result->countOfRow());
   // 2x is not an integer and becomes invalid, whereas two double quotes become an explicit null
   // in both types. "wrong" is invalid even in the third row, where "text" reads null from the
   // same field.
   EXPECT_EQ("[a,1,E1,-,invalid][b,invalid,E2,-,invalid][null,null,E3,-,invalid]",
             cells(*Result->subTable(0, 0)));
   EXPECT_EQ("", cells(*Result->subTable(0, 1)));
   VXMtableInternal& Fields = *Result->subTable(0, 2);
   ASSERT_EQ(1u, Fields.countOfRow());
   // One row per repeat of field 1. "hd" stops at the composite h1&h2 without choosing a part and
   // stays empty; "hd2" goes one level deeper and reads h2, which the second repeat lacks.
   EXPECT_EQ("[x1,12,-,h2][x2,13,-,-]", cells(*Fields.subTable(0, 0)));
   VXMtableInternal& Pid = *Result->subTable(0, 3);
   ASSERT_EQ(1u, Pid.countOfRow());
   EXPECT_EQ(7, Pid.getInteger(0, 0));
   EXPECT_EQ(29, Pid.getDateTime(1, 0)->day());
   EXPECT_EQ(13, Pid.getInteger(2, 0));
   EXPECT_EQ("[b,-,-,app]", cells(*Result->subTable(0, 4)));

   // Refilled from a shorter message: the field table of a PID without field 2 has no rows.
   Result = map("MSH|^~\\&|app\rPID|7");
   EXPECT_EQ("", cells(*Result->subTable(0, 0)));
   // The group still has its row because the PID segment is present; only the table below it is
   // empty.
   EXPECT_EQ("", cells(*Result->subTable(0, 2)->subTable(0, 0)));
   EXPECT_EQ("[7,-,-]", cells(*Result->subTable(0, 3)));
}

TEST_F(MapFixture, AKeptTableRefilledHoldsOnlyTheLastMessage)
{
   VXMmessageGrammar* pNTE = root().subGrammar(1);
   VXMmessageGrammar* pPID = root().subGrammar(3);
   table("NTE", pNTE, npos,
         {{"text", VXMstringType, {{0, 0}}},
          {"num", VXMintegerType, {{1, 0}}},
          {"enum", VXMstringType, {{2, 0}}}});
   table("PIDCX", pPID, 1,
         {{"id", VXMstringType, {{0, 0}}},
          {"n", VXMintegerType, {{1, 0}}},
          {"hd2", VXMstringType, {{2, 0}, {1, 0}}}},
         group("PIDFIELDS", pPID));
   table("PID", pPID, npos,
         {{"id", VXMintegerType, {{0, 0}}}, {"when", VXMdateTimeType, {{2, 0}}}});

   // Long, short, empty-valued and long again: every refill of the kept table dumps as a
   // fresh table filled from the same message, with no row or cell of an earlier one.
   const char* Messages[] = {
       "MSH|^~\\&|app\rNTE|a long comment text of the first message|1|E1\rNTE|b|2|E2\r"
       "NTE|c|3|E3\rPID|7|x1^12^h1&h2~x2^13~x3^14|20240229",
       "MSH|^~\\&|app\rNTE|\"\"|x\rPID|8",
       "MSH|^~\\&|app\rPID|9|^^&|2024",
       "MSH|^~\\&|app\rNTE|d|4\rNTE|e\rPID|10|y1^15\r",
   };
   // The messages have three, one, no and two NTE segments, so a leftover row or cell would show
   // in the comparison with a fresh table.
   COLref<VXMtableInternal> Kept(new VXMtableInternal);
   for (const char* Message : Messages)
   {
      mapInto(Message, *Kept);
      EXPECT_EQ(dump(*map(Message)), dump(*Kept)) << Message;
   }
   // Spelled out as well, since the comparison above would pass if both mappings went wrong in the
   // same way.
   EXPECT_EQ("[d,4,-][e,-,-]", cells(*Kept->subTable(0, 0)));
   EXPECT_EQ("[y1,15,-]", cells(*Kept->subTable(0, 1)->subTable(0, 0)));
}

TEST_F(MapFixture, FieldTablesDirectlyUnderTheGroupOfTheirSegment)
{
   // Bound to a field of a segment of the root group, not through a group node of its own:
   // one row per field repeat, over every occurrence of a repeating segment.
   table("PIDCX", root().subGrammar(3), 1,
         {{"id", VXMstringType, {{0, 0}}}, {"hd2", VXMstringType, {{2, 0}, {1, 0}}}});
   // Here {0, 0} is the first component of the field itself. The first NTE has 1~2, the second
   // lacks the field and the third has 3, which makes three rows.
   table("NTENUM", root().subGrammar(1), 1, {{"num", VXMintegerType, {{0, 0}}}});
   table("ZZZ", root().subGrammar(2), 0, {{"a", VXMstringType, {{0, 0}}}});

   COLref<VXMtableInternal> Result =
      map("MSH|^~\\&|app\rNTE|a|1~2\rNTE|b\rNTE|c|3\rPID|7|x1^12^h1&h2~x2^13\r");
   ASSERT_EQ(1u, Result->countOfRow());
   EXPECT_EQ("[x1,h2][x2,-]", cells(*Result->subTable(0, 0)));
   EXPECT_EQ("[1][2][3]", cells(*Result->subTable(0, 1)));
   EXPECT_EQ("", cells(*Result->subTable(0, 2))) << "an absent segment gives no rows";

   Result = map("MSH|^~\\&|app\rPID|7\r");
   EXPECT_EQ("", cells(*Result->subTable(0, 0))) << "the field is absent";
   EXPECT_EQ("", cells(*Result->subTable(0, 1)));
}

TEST_F(MapFixture, ColumnTypesHoldForEveryRowAndFollowTheDefinitionBetweenMappings)
{
   // The first row has no value in the integer column: the rows after it still convert (or
   // fail) by the column's type.
   VXMtableGrammarInternal* pNte =
       table("NTE", root().subGrammar(1), npos,
             {{"num", VXMintegerType, {{1, 0}}}, {"text", VXMstringType, {{0, 0}}}});
   // The second fields are absent, 2, x and 3: the absent one gives "-", x cannot be an integer
   // and gives invalid, and the last row still converts after that failure.
   COLref<VXMtableInternal> Result =
       map("MSH|^~\\&|app\rNTE|a\rNTE|b|2\rNTE|c|x\rNTE|d|3\rPID|7");
   EXPECT_EQ("[-,a][2,b][invalid,c][3,d]", cells(*Result->subTable(0, 0)));

   // A definition changed after a mapping: the next mapping reads the new type and address.
   VXMtableDefinitionInternal& Definition = *pNte->table();
   // Changed in place on a node that was already mapped: column 0 becomes text and its address
   // moves from field 1 to field 2. A type or address remembered from the first mapping would give
   // 1 instead of E1.
   Definition.setColumnType(0, VXMstringType);
   Definition.mapSet(pNte->tableMapSetIndex()).mapItem(0).nodeAddress().setNodeAndRepeatIndex(
       0, 2, 0);
   Result = map("MSH|^~\\&|app\rNTE|a|1|E1\rNTE|b\rPID|7");
   EXPECT_EQ("[E1,a][-,b]", cells(*Result->subTable(0, 0)));
}

TEST_F(MapFixture, DateTimesThatRequireEveryField)
{
   // The PID grammar uses this same date/time grammar, so the change reaches its field 2. 2024
   // stops before the month; with every field required, that raises an error out of the mapping
   // instead of marking the cell invalid.
   pDay->setAllFieldsRequired(true);
   table("PID", root().subGrammar(3), npos, {{"when", VXMdateTimeType, {{2, 0}}}});
   SGC_EXPECT_ERROR(map("MSH|^~\\&|app\rPID|7||2024"),
                    "Invalid date/time format '2024'. It might be an idea to change the "
                    "Date/Time format 'Day' to *not* require all the date/time fields.",
                    0x80000600);
}

TEST_F(MapFixture, TableGrammarErrorsAndPaths)
{
   // Without a message item the node still has a path, made of the message and table names, but
   // its child index cannot be found.
   VXMtableGrammarInternal* pNode = table("LOST", nullptr, npos, {{"a", VXMstringType, {}}});
   EXPECT_EQ("ABC.LOST", SGCtestText(SGCtableGrammarPath(pNode)));
   EXPECT_EQ("(null)", SGCtestText(SGCtableGrammarPath(nullptr)));
   SGC_EXPECT_ERROR(SGCtableGrammarChildIndex(pNode),
                    "Table: 'ABC.LOST' does not have a valid grammar set.'\nSuggested fix:  "
                    "Reset the grammar root for this table.",
                    0x80000100);
   // An item that is not a sub-item of the parent's.
   VXMmessageGrammar* pInner = root().insertGroup("IN", 0xFFFFFFFFu);
   VXMmessageGrammar* pDeep = pInner->insertSegmentNode(segment("ZZZ"), 0xFFFFFFFFu);
   pNode->setMessageGrammar(pDeep);
   SGC_EXPECT_ERROR(SGCtableGrammarChildIndex(pNode),
                    "Table: 'ABC.LOST' has an invalid grammar root set: 'Message.IN.ZZZ'.\n"
                    "Suggested fix:  Reset the grammar root for this table.",
                    0x80000100);
   pNode->setMessageGrammar(pInner);
   // IN was appended after MSH, NTE, ZZZ and PID, hence index 4. The root of the table grammar is
   // nobody's child and gives -1.
   EXPECT_EQ(4, SGCtableGrammarChildIndex(pNode));
   EXPECT_EQ(-1, SGCtableGrammarChildIndex(&pMessage->tableGrammar()));
}

#include "../../src/LAN/LANfunction.h"
#include "../../src/SGC/SGCequations.h"
#include "../../src/SGM/SGMstringPool.h"

TEST_F(MapFixture, EquationsNeverSkipACompiledScript)
{
   VXMtableGrammarInternal* pNte =
       table("NTE", root().subGrammar(1), npos,
             {{"text", VXMstringType, {{0, 0}}}, {"num", VXMintegerType, {{1, 0}}}});
   COLref<VXMtableInternal> Result = map("MSH|^~\\&|app\rNTE|a|1\rNTE|b|2\rPID|7");
   // Without compiled equations the pass changes nothing.
   SGCrunTableEquations(*Result, true);
   EXPECT_EQ("[a,1][b,2]", cells(*Result->subTable(0, 0)));

   LANfunction& Equation = pNte->table()->incomingFunction(1);
   Equation.setEngine(Engine.pythonEngine());
   Equation.setCode("value = value + 1\n");
   Equation.compile();
   ASSERT_TRUE(Equation.isValidAndCompiled());
   SGCrunTableEquations(*Result, true);
   EXPECT_EQ("[a,2][b,3]", cells(*Result->subTable(0, 0)));
   // Clearing the code takes this equation out of the later passes: num stays 3 below, where
   // another run would make it 4.
   Equation.setCode("");

   // A row removed at the script's request; a number left in a text column is stored as its
   // text; two double quotes make an explicit null.
   LANfunction& Text = pNte->table()->incomingFunction(0);
   Text.setEngine(Engine.pythonEngine());
   // Removing the first row moves the b row into its place, and that row still has to be visited.
   // Its value is present, so value_state is 0 and 0 * 10 + 7 leaves the number 7 in the text
   // column.
   Text.setCode("if value == 'a':\n    table.remove_current_row()\n"
                "else:\n    value = value_state * 10 + 7\n");
   Text.compile();
   ASSERT_TRUE(Text.isValidAndCompiled());
   SGCrunTableEquations(*Result, true);
   EXPECT_EQ("[7,3]", cells(*Result->subTable(0, 0)));
   Text.setCode("value = '\"\"'\n");
   Text.compile();
   SGCrunTableEquations(*Result, true);
   EXPECT_EQ(1u, Result->subTable(0, 0)->state(0, 0));

   // Python looks the name up only when the script runs, so compile() accepts the code and the
   // failure comes from the pass.
   Text.setCode("value = undefined_name\n");
   Text.compile();
   try
   {
      SGCrunTableEquations(*Result, true);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      const std::string Description = Error.description().c_str();
      EXPECT_EQ(0u, Description.find("Incoming Script error: Traceback")) << Description;
      EXPECT_NE(std::string::npos, Description.find("NameError")) << Description;
      const std::string End = "Table  : NTE\nColumn : text\n";
      // The table and column lines have to close the description: they must start at the total
      // length less their own.
      EXPECT_EQ(Description.size() - End.size(), Description.rfind(End)) << Description;
      EXPECT_EQ(0x80000100u, Error.code());
   }
}

TEST_F(MapFixture, FieldEquationsRewriteTheFirstValue)
{
   // Called to set m_Text and to check that the text fits the grammar; the table is dropped. The
   // text is then parsed again into a reference-counted list, which the equation call takes
   // together with the pool.
   map("MSH|^~\\&|app\rNTE|a^b|1\rPID|7");
   COLref<SGMstringPool> Pool(new SGMstringPool);
   COLref<SGMsegmentList> Segments(new SGMsegmentList);
   SGMdelimiters Delimiters;
   ASSERT_EQ(0u,
             Parser.parse(m_Text.data(), m_Text.size(), *Segments, Delimiters, SGPparserOptions()));
   LANfunction Field(Engine.pythonEngine());
   // Runs Code as the equation of one field of segment 1, the NTE. A failed ASSERT_TRUE leaves
   // only the lambda, not the test.
   auto run = [&](const char* Code, uint32_t FieldIndex)
   {
      Field.setCode(Code);
      Field.compile();
      ASSERT_TRUE(Field.isValidAndCompiled());
      SGCexecuteSegmentEquations(Field, Pool, Segments, 1, FieldIndex);
   };
   auto first = [&](int32_t FieldIndex)
   {
      const SGMvalue& Value = Segments->segment(1).field(FieldIndex).value(0, 0);
      return std::string(Value.data(), Value.size());
   };
   // Unchanged values keep pointing into the message text; a value that is no text, or has
   // characters beyond 8 bits, fails the equation and changes nothing.
   const char* pBefore = Segments->segment(1).field(0).value(0, 0).data();
   run("value = value\n", 0);
   // Each of these scripts has to throw, so the call is written out with its own try block instead
   // of going through run().
   for (const char* Code : {"value = 5\n", "value = None\n", "value = '\\u20ac'\n"})
   {
      Field.setCode(Code);
      Field.compile();
      try
      {
         SGCexecuteSegmentEquations(Field, Pool, Segments, 1, 0);
         ADD_FAILURE() << Code;
      }
      catch (const COLerror& Error)
      {
         EXPECT_EQ(0x80000100u, Error.code()) << Code;
         EXPECT_NE(std::string::npos, std::string(Error.description().c_str()).find("Error"))
             << Error.description().c_str();
      }
   }
   // Compared by address and not by content, since a rewritten copy of "a" would read the same.
   EXPECT_EQ(pBefore, Segments->segment(1).field(0).value(0, 0).data());
   // The script reads the field object and the value, and rewrites the first value.
   run("value = value.upper() + field.value + '-' + field.subfield(1).value\n", 0);
   // value.upper() gives A, field.value still reads the old a while the script runs, and
   // subfield(1) gives b. Only the first component is replaced, so b is still there afterwards.
   EXPECT_EQ("Aa-b", first(0));
   EXPECT_EQ("b", std::string(Segments->segment(1).field(0).value(1, 0).data(), 1));
   // A field beyond the segment's last one is added first.
   run("value = '[' + value + ']'\n", 4);
   // The NTE had fields 0 and 1, and writing field 4 grows it to five. The script sees the added
   // field as empty text, so only the brackets come out.
   ASSERT_EQ(5, Segments->segment(1).countOfField());
   EXPECT_EQ("[]", first(4));

   Field.setCode("raise ValueError('no')\n");
   Field.compile();
   try
   {
      SGCexecuteSegmentEquations(Field, Pool, Segments, 1, 0);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_NE(std::string::npos, std::string(Error.description().c_str()).find("ValueError: no"));
   }
   // The exception leaves the field as the last successful script set it.
   EXPECT_EQ("Aa-b", first(0));
}
