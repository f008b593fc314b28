/* A definition built entirely through the exported families: configuration settings,
 * composites, segments with fields, rules and identifiers, messages with identifiers, tables
 * with map sets, table grammars. It is saved, loaded back and saved again unchanged, and it
 * parses a message into the expected result table; a column moved, or another definition loaded
 * into the same engine, between two parses shows in the second.
 *
 * The interface has no functions that shape a message grammar or set a node address (the
 * identifier and map-item address handles are opaque), so those two pieces are written into
 * the saved file before the parse: the message grammar's segment nodes, the identifiers'
 * addresses, the map items' addresses and the table node's binding to a segment node.
 * Everything else comes from the exports. */
#include "vxmiHarness.h"

#define OK(Call) CHECK_TEXT(takeError(Call), "(no error)")

static const char Message[] = "MSH|^~\\&|LAB|WARD|HIS|HOSP|20240102||ADT^A01|42\r"
                              "PID|1|P100|Smith^John\r";

static VXMhandle composite(VXMhandle Engine, const char* Name, const char* const* Fields,
                           unsigned Count)
{
   VXMhandle Composite = NULL;
   uint64_t Index = 0;
   unsigned i;
   OK(X(_VXMengineAddComposite)(Engine));
   OK(X(_VXMengineGetCountOfComposite)(Engine, &Index));
   OK(X(_VXMengineGetComposite)(Engine, (uint32_t)(Index - 1), &Composite));
   OK(X(_VXMcompositeSetName)(Composite, Name));
   for (i = 0; i < Count; ++i)
   {
      OK(X(_VXMcompositeAddFieldAt)(Composite, i));
      OK(X(_VXMcompositeSetFieldName)(Composite, i, Fields[i]));
      OK(X(_VXMcompositeSetFieldDataType)(Composite, i, 0));
   }
   return Composite;
}

static VXMhandle segment(VXMhandle Engine, const char* Name, const char* const* Fields,
                         const VXMhandle* Types, unsigned Count)
{
   VXMhandle Segment = NULL;
   uint64_t Index = 0;
   unsigned i;
   OK(X(_VXMengineAddSegment)(Engine));
   OK(X(_VXMengineGetCountOfSegment)(Engine, &Index));
   OK(X(_VXMengineGetSegment)(Engine, (uint32_t)(Index - 1), &Segment));
   OK(X(_VXMsegmentSetName)(Segment, Name));
   for (i = 0; i < Count; ++i)
   {
      OK(X(_VXMsegmentAddField)(Segment));
      OK(X(_VXMsegmentSetFieldName)(Segment, i, Fields[i]));
      OK(X(_VXMsegmentSetFieldType)(Segment, i, Types[i]));
   }
   return Segment;
}

static void buildDefinition(VXMhandle Engine)
{
   static const char* const StFields[] = {"Value"};
   static const char* const CmFields[] = {"First", "Second"};
   static const char* const MshFields[] = {"FieldSeparator", "EncodingCharacters",
                                          "SendingApplication", "SendingFacility",
                                          "ReceivingApplication", "ReceivingFacility",
                                          "DateTime", "Security", "MessageType", "ControlId"};
   static const char* const PidFields[] = {"SetId", "PatientId", "PatientName"};
   VXMhandle Config = NULL, St = NULL, Cm = NULL, Pid = NULL, Msh = NULL, Rule = NULL;
   VXMhandle Table = NULL, Definition = NULL, Root = NULL, Node = NULL, Grammar = NULL;
   VXMhandle MshTypes[10], PidTypes[3];
   uint64_t Index = 0;
   unsigned i;

   /* Configuration settings. */
   OK(X(_VXMengineRenameConfig)(Engine, 0, "Main"));
   OK(X(_VXMengineConfig)(Engine, &Config));
   OK(X(_VXMconfigSetHeaderSegment)(Config, "MSH"));
   OK(X(_VXMconfigSetCountOfHeaderFieldToSkip)(Config, 3));
   OK(X(_VXMconfigSetParserVersion)(Config, 1));
   OK(X(_VXMconfigSetOutputTrailingSeparators)(Config, 0));
   OK(X(_VXMconfigSetStubFilePrefix)(Config, "ADT"));
   OK(X(_VXMconfigAddDatabase)(Config, &Index));
   OK(X(_VXMconfigSetDatabaseLabel)(Config, (uint32_t)Index, "archive"));
   OK(X(_VXMconfigSetDatabaseAPI)(Config, (uint32_t)Index, "ODBC"));
   OK(X(_VXMconfigSetDatabaseName)(Config, (uint32_t)Index, "records"));
   OK(X(_VXMengineSetVmdDescription)(Engine, "built through the C interface"));

   /* Composites. */
   St = composite(Engine, "ST", StFields, 1);
   Cm = composite(Engine, "CM", CmFields, 2);

   /* Segments with fields, a rule and an identifier. */
   for (i = 0; i < 10; ++i)
      MshTypes[i] = i == 8 ? Cm : St;
   PidTypes[0] = St;
   PidTypes[1] = St;
   PidTypes[2] = Cm;
   Msh = segment(Engine, "MSH", MshFields, MshTypes, 10);
   OK(X(_VXMsegmentSetHasDelimiters)(Msh, 1));
   Pid = segment(Engine, "PID", PidFields, PidTypes, 3);
   OK(X(_VXMsegmentSetFieldIsRequired)(Pid, 1, 1));
   OK(X(_VXMsegmentAddValidationRule)(Pid, 1, 0, &Rule));
   CHECK(Rule != NULL);
   OK(X(_VXMsegmentAddIdentifierAt)(Pid, 0));
   OK(X(_VXMsegmentSetIdentifierValue)(Pid, 0, ".*"));

   /* A table with a key column, a described column and a renamed map set. */
   OK(X(_VXMengineAddTable)(Engine));
   OK(X(_VXMengineGetTable)(Engine, 0, &Table));
   OK(X(_VXMtableDefinitionSetTableName)(Table, "Patient"));
   OK(X(_VXMtableDefinitionSetDescription)(Table, "patients admitted"));
   OK(X(_VXMtableDefinitionAddColumn)(Table, "Id", 0));
   OK(X(_VXMtableDefinitionAddColumn)(Table, "Family", 0));
   OK(X(_VXMtableDefinitionAddColumn)(Table, "Given", 0));
   OK(X(_VXMtableDefinitionSetColumnIsKey)(Table, 0, 1));
   OK(X(_VXMtableDefinitionSetColumnDescription)(Table, 1, "family name"));
   OK(X(_VXMtableDefinitionSetMapSetName)(Table, 0, "Main"));

   /* The message: name, identifier, table grammar with one table node. */
   OK(X(_VXMengineAddMessage)(Engine));
   OK(X(_VXMengineGetMessage)(Engine, 0, &Definition));
   OK(X(_VXMmessageSetName)(Definition, "ADT A01"));
   OK(X(_VXMmessageSetDescription)(Definition, "admission"));
   OK(X(_VXMmessageAddIdentifier)(Definition));
   OK(X(_VXMmessageSetIdentValue)(Definition, 0, "^ADT$"));
   OK(X(_VXMmessageGetTableGrammar)(Definition, &Root));
   OK(X(_VXMmessageGetGrammar)(Definition, &Grammar));
   OK(X(_VXMtableGrammarSetGrammarRoot)(Root, Grammar, 0, 0xFFFFFFFFu));
   OK(X(_VXMtableGrammarAddSubGrammarAt)(Root, 0));
   OK(X(_VXMtableGrammarGetSubGrammar)(Root, 0, &Node));
   OK(X(_VXMtableGrammarSetTable)(Node, Table));
   OK(X(_VXMtableGrammarSetGrammarRoot)(Node, Grammar, 0, 0xFFFFFFFFu));
   OK(X(_VXMtableGrammarSetMapSetIndex)(Node, 0));

   /* An acknowledgement message, a date mask, and a map set copied and dropped again. */
   OK(X(_VXMengineAddMessage)(Engine));
   OK(X(_VXMengineGetMessage)(Engine, 1, &Definition));
   OK(X(_VXMmessageSetName)(Definition, "ACK"));
   OK(X(_VXMmessageAddIdentifier)(Definition));
   OK(X(_VXMmessageSetIdentValue)(Definition, 0, "^ACK$"));
   OK(X(_VXMengineSetAckMessageIndex)(Engine, 1));
   OK(X(_VXMengineAddDateTimeGrammar)(Engine));
   OK(X(_VXMengineGetDateTimeGrammar)(Engine, 0, &Grammar));
   OK(X(_VXMdateTimeGrammarSetName)(Grammar, "Date"));
   for (i = 0; i < 3; ++i)
      OK(X(_VXMdateTimeGrammarAddMaskItemAt)(Grammar, (int32_t)i));
   OK(X(_VXMtableDefinitionCopyMapSet)(Table, 0));
   OK(X(_VXMtableDefinitionRemoveMapSet)(Table, 1));
}

/* The whole file as a new zero-terminated text, or NULL. */
static char* readAll(const char* Path)
{
   FILE* File = fopen(Path, "rb");
   char* Text = NULL;
   long Size;
   if (File == NULL)
      return NULL;
   fseek(File, 0, SEEK_END);
   Size = ftell(File);
   fseek(File, 0, SEEK_SET);
   Text = malloc((size_t)Size + 1);
   if (Text != NULL && fread(Text, 1, (size_t)Size, File) == (size_t)Size)
      Text[Size] = 0;
   else
   {
      free(Text);
      Text = NULL;
   }
   fclose(File);
   return Text;
}

/* Replaces the one occurrence of Old in *pText by New; fails the test when Old is not there
 * exactly once. */
static void replaceOnce(char** pText, const char* Old, const char* New)
{
   char* At = *pText ? strstr(*pText, Old) : NULL;
   char* Result;
   size_t Before;
   if (At == NULL || strstr(At + 1, Old) != NULL)
   {
      fprintf(stderr, "saved file: no single place for\n%s\n", Old);
      ++Failures;
      return;
   }
   Before = (size_t)(At - *pText);
   Result = malloc(strlen(*pText) - strlen(Old) + strlen(New) + 1);
   memcpy(Result, *pText, Before);
   strcpy(Result + Before, New);
   strcat(Result, At + strlen(Old));
   free(*pText);
   *pText = Result;
}

#define PAIR(Node, Repeat)                                                                        \
   "<pair><node_index>" #Node "</node_index><repeat_index>" #Repeat "</repeat_index></pair>"

/* Writes into the saved file what the interface cannot set: the message grammar's segment
 * nodes (MSH and PID), the message identifier's address (MSH-9.1), the PID identifier's
 * address (PID-1), the map items' addresses (PID-2, PID-3.1, PID-3.2) and the table node's
 * binding to the PID node. */
static void addGrammarAndAddresses(const char* From, const char* To)
{
   char* Text = readAll(From);
   CHECK(Text != NULL);
   replaceOnce(&Text,
               "            <type>group</type>\n"
               "         </message_grammar>\n"
               "         <identifier>\n"
               "            <segment_ref>MSH</segment_ref>\n"
               "            <value>^ADT$</value>\n"
               "            <node_address>\n"
               "            </node_address>\n",
               "            <type>group</type>\n"
               "            <message_grammar id=\"1\"><name>MSH</name><type>segment</type>"
               "<segment_ref>0</segment_ref></message_grammar>\n"
               "            <message_grammar id=\"2\"><name>PID</name><type>segment</type>"
               "<segment_ref>1</segment_ref></message_grammar>\n"
               "         </message_grammar>\n"
               "         <identifier>\n"
               "            <segment_ref>MSH</segment_ref>\n"
               "            <value>^ADT$</value>\n"
               "            <node_address>" PAIR(8, 0) PAIR(0, 0) "</node_address>\n");
   replaceOnce(&Text,
               "<value>.*</value>\n"
               "            <node_address>\n"
               "            </node_address>\n",
               "<value>.*</value>\n"
               "            <node_address>" PAIR(0, 0) "</node_address>\n");
   replaceOnce(&Text,
               "<mapset name=\"Main\">\n"
               "               <node_address>\n"
               "               </node_address>\n"
               "               <node_address>\n"
               "               </node_address>\n"
               "               <node_address>\n"
               "               </node_address>\n",
               "<mapset name=\"Main\">\n"
               "               <node_address>" PAIR(1, 0) PAIR(0, 0) "</node_address>\n"
               "               <node_address>" PAIR(2, 0) PAIR(0, 0) "</node_address>\n"
               "               <node_address>" PAIR(2, 0) PAIR(1, 0) "</node_address>\n");
   replaceOnce(&Text,
               "<mapset_ref>Main</mapset_ref>\n"
               "               <grammar_root_ref>0</grammar_root_ref>\n",
               "<mapset_ref>Main</mapset_ref>\n"
               "               <grammar_root_ref>2</grammar_root_ref>\n");
   if (Text != NULL)
      writeFile(To, Text);
   free(Text);
}

static void checkCell(VXMhandle Table, uint64_t Column, const char* Expected)
{
   const char* Cell = NULL;
   OK(X(_VXMtableGetStringA)(Table, Column, 0, &Cell));
   CHECK_TEXT(Cell, Expected);
}

/* Parses the message and checks the one Patient row, whose columns are in Order: indexes
 * into Id, Family, Given. */
static void checkParseInOrder(VXMhandle Engine, const unsigned* Order)
{
   static const char* const Values[] = {"P100", "Smith", "John"};
   VXMhandle Table = NULL, Patient = NULL;
   uint64_t Index = 99, Count = 0;
   OK(X(_VXMtableCreate)(&Table));
   OK(X(_VXMtableAddRef)(Table));
   OK(X(_VXMengineParseMessageA)(Engine, Message, &Index, Table));
   CHECK(Index == 0);
   OK(X(_VXMtableCountOfSubTable)(Table, &Count));
   CHECK(Count == 1);
   if (Count == 1 && X(_VXMtableSubTable)(Table, 0, 0, &Patient) == NULL && Patient != NULL)
   {
      OK(X(_VXMtableCountOfRow)(Patient, &Count));
      CHECK(Count == 1);
      checkCell(Patient, 0, Values[Order[0]]);
      checkCell(Patient, 1, Values[Order[1]]);
      checkCell(Patient, 2, Values[Order[2]]);
   }
   else
      CHECK(!"patient table");
   X(_VXMtableRelease)(Table);
}

static void checkParse(VXMhandle Engine)
{
   static const unsigned Order[] = {0, 1, 2};
   checkParseInOrder(Engine, Order);
}

/* A moved column takes its map item along; moving to the column count appends. */
static void checkColumnMoves(VXMhandle Engine)
{
   static const unsigned GivenFirst[] = {2, 0, 1};
   VXMhandle Table = NULL;
   OK(X(_VXMengineGetTable)(Engine, 0, &Table));
   OK(X(_VXMtableDefinitionMoveColumn)(Table, 2, 0));
   checkParseInOrder(Engine, GivenFirst);
   OK(X(_VXMtableDefinitionMoveColumn)(Table, 0, 3));
   checkParse(Engine);
}

#define SAVED_PAIR(Node, Repeat)                                                                  \
   "                  <pair>\n"                                                                  \
   "                     <node_index>" #Node "</node_index>\n"                                   \
   "                     <repeat_index>" #Repeat "</repeat_index>\n"                             \
   "                  </pair>\n"
#define SAVED_ADDRESS(Pairs)                                                                      \
   "               <node_address>\n" Pairs "               </node_address>\n"

/* Another definition loaded into the engine that parsed with the first: the second parse maps
 * by the new definition's map items (Family and Given swap their sub-fields). The saved file
 * sets parser version 2 itself, so that nothing but the load comes between the two parses. */
static void checkReloadedDefinitionMaps(VXMhandle Engine, const char* First, const char* Swapped)
{
   static const unsigned GivenAndFamilySwapped[] = {0, 2, 1};
   char* Text;
   checkParse(Engine);
   OK(X(_VXMengineSave)(Engine, First, 3));
   Text = readAll(First);
   CHECK(Text != NULL);
   replaceOnce(&Text,
               SAVED_ADDRESS(SAVED_PAIR(2, 0) SAVED_PAIR(0, 0))
                  SAVED_ADDRESS(SAVED_PAIR(2, 0) SAVED_PAIR(1, 0)),
               SAVED_ADDRESS(SAVED_PAIR(2, 0) SAVED_PAIR(1, 0))
                  SAVED_ADDRESS(SAVED_PAIR(2, 0) SAVED_PAIR(0, 0)));
   CHECK(Text != NULL && strstr(Text, "<parser_version>2</parser_version>") != NULL);
   if (Text != NULL)
      writeFile(Swapped, Text);
   free(Text);
   OK(X(_VXMengineLoad)(Engine, Swapped));
   checkParseInOrder(Engine, GivenAndFamilySwapped);
}

/* Saves the engine, loads the file into a cleared engine, saves again: the same file. */
static void checkSavedAndReloadedEqual(VXMhandle Engine, const char* First, const char* Second)
{
   OK(X(_VXMengineSave)(Engine, First, 3));
   OK(X(_VXMengineClear)(Engine));
   OK(X(_VXMengineLoad)(Engine, First));
   OK(X(_VXMengineSave)(Engine, Second, 3));
   CHECK(sameFile(First, Second));
}

/* What the exports set reads back through the exports after the reload. */
static void checkReadBack(VXMhandle Engine)
{
   VXMhandle Config = NULL, Definition = NULL, Table = NULL, Segment = NULL, Composite = NULL;
   VXMhandle Root = NULL, Node = NULL;
   uint64_t Number = 0;
   const char* Text = NULL;
   OK(X(_VXMengineConfig)(Engine, &Config));
   OK(X(_VXMconfigGetStubFilePrefix)(Config, &Text));
   CHECK_TEXT(Text, "ADT");
   OK(X(_VXMconfigGetDatabaseName)(Config, 0, &Text));
   CHECK_TEXT(Text, "records");
   OK(X(_VXMengineGetComposite)(Engine, 1, &Composite));
   OK(X(_VXMcompositeGetName)(Composite, &Text));
   CHECK_TEXT(Text, "CM");
   OK(X(_VXMengineGetSegment)(Engine, 1, &Segment));
   OK(X(_VXMsegmentCountOfField)(Segment, &Number));
   CHECK(Number == 3);
   OK(X(_VXMsegmentGetFieldIsRequired)(Segment, 1, &Number));
   CHECK(Number == 1);
   OK(X(_VXMengineGetMessage)(Engine, 0, &Definition));
   OK(X(_VXMmessageGetName)(Definition, &Text));
   CHECK_TEXT(Text, "ADT_A01");
   OK(X(_VXMmessageGetDescription)(Definition, &Text));
   CHECK_TEXT(Text, "admission");
   /* The new identifier took the configuration's header segment. */
   OK(X(_VXMmessageGetIdentSegment)(Definition, 0, &Text));
   CHECK_TEXT(Text, "MSH");
   OK(X(_VXMmessageGetIdentValue)(Definition, 0, &Text));
   CHECK_TEXT(Text, "^ADT$");
   OK(X(_VXMengineGetAckMessageIndex)(Engine, &Number));
   CHECK(Number == 1);
   OK(X(_VXMengineGetCountOfDateTimeGrammar)(Engine, &Number));
   CHECK(Number == 1);
   OK(X(_VXMengineGetTable)(Engine, 0, &Table));
   OK(X(_VXMtableDefinitionGetColumnIsKey)(Table, 0, &Number));
   CHECK(Number == 1);
   OK(X(_VXMtableDefinitionGetColumnDescription)(Table, 1, &Text));
   CHECK_TEXT(Text, "family name");
   OK(X(_VXMtableDefinitionGetMapSetName)(Table, 0, &Text));
   CHECK_TEXT(Text, "Main");
   OK(X(_VXMmessageGetTableGrammar)(Definition, &Root));
   OK(X(_VXMtableGrammarGetSubGrammar)(Root, 0, &Node));
   OK(X(_VXMtableGrammarGetTable)(Node, &Node));
   CHECK(Node == Table);
}

int main(int argc, char** argv)
{
   VXMhandle Engine = NULL, Config = NULL;
   uint32_t Version;
   char Built[300], Again[300], Completed[300], Saved[300], SavedAgain[300];
   if (openHarness(argc, argv) != 0)
      return 2;
   snprintf(Built, sizeof Built, "%s/built.vmd", Scratch);
   snprintf(Again, sizeof Again, "%s/built-again.vmd", Scratch);
   snprintf(Completed, sizeof Completed, "%s/completed.vmd", Scratch);
   snprintf(Saved, sizeof Saved, "%s/saved.vmd", Scratch);
   snprintf(SavedAgain, sizeof SavedAgain, "%s/saved-again.vmd", Scratch);

   OK(X(_VXMengineCreate)(&Engine));
   OK(X(_VXMengineAddRef)(Engine));
   buildDefinition(Engine);
   checkSavedAndReloadedEqual(Engine, Built, Again);
   checkReadBack(Engine);

   addGrammarAndAddresses(Built, Completed);
   OK(X(_VXMengineLoad)(Engine, Completed));
   checkReadBack(Engine);
   checkParse(Engine);
   checkSavedAndReloadedEqual(Engine, Saved, SavedAgain);
   /* The same result under every parser version, chosen through the config family. */
   for (Version = 0; Version <= 2; ++Version)
   {
      OK(X(_VXMengineConfig)(Engine, &Config));
      OK(X(_VXMconfigSetParserVersion)(Config, Version));
      checkParse(Engine);
   }
   checkColumnMoves(Engine);
   checkReloadedDefinitionMaps(Engine, Saved, Completed);
   OK(X(_VXMengineRelease)(Engine));
   return closeHarness();
}
