/* A host of libvxm.so: resolves every exported name and drives the C interface through the
 * public header only. */
#include "vxmiDefinition.h"
#include "vxmiHarness.h"

/* Calls the library's exported C functions one family after another and compares their answers,
   error texts and error codes with expected ones. A null return stands for success and an error
   handle for failure; _VXMexceptionCreate, which returns its object, is the exception. takeError
   turns a failure into text and leaves LastCode and LastDescription for the checks that follow it.
   The tests share the harness's Library, Scratch directory and Failures. They run in the order
   main gives, and testPerThreadEngines loads the tables.vmd that testResultTables writes, so those
   two may not change places. */
static const char* const ExportNames[] = {
#include "vxmExportNames.inc"
};

/* Looks each listed name up with dlsym in the opened library, so a listed name that is not
   exported fails its own check. This proves presence only; signatures and behaviour are left to
   the tests below. */
static void testEveryNameResolves(void)
{
   size_t Index;
   for (Index = 0; Index < sizeof ExportNames / sizeof ExportNames[0]; ++Index)
      CHECK(dlsym(Library, ExportNames[Index]) != NULL);
   /* Internal names stay hidden. */
   CHECK(dlsym(Library, "_ZN8COLerrorD0Ev") == NULL);
   /* dlsym on a library handle also searches that library's dependencies, so finding Py_Initialize
      is not wrong in itself. The check fails only when the name is reachable through the library
      but not through the process's global scope. */
   CHECK(dlsym(Library, "Py_Initialize") == NULL || dlsym(RTLD_DEFAULT, "Py_Initialize") != NULL);
}

/* Takes one error handle through its whole life: creation, parameters, refused calls, references
   and destruction. The outputs start with values the calls should not answer, such as 7 and 9, so
   a getter that returns success without writing is caught. The reference part destroys the error,
   which is why the parameter checks come first. */
static void testErrorHandles(void)
{
   VXMhandle Error = NULL, Failure;
   const char* Text = NULL;
   int64_t Number = 7;
   unsigned char Has = 9;

   CHECK(X(_VXMerrorCreate)(&Error, "broken") == NULL);
   CHECK(Error != NULL);
   CHECK(X(_VXMerrorGetDescription)(Error, &Text) == NULL);
   CHECK_TEXT(Text, "broken");
   CHECK(X(_VXMerrorGetCode)(Error, &Number) == NULL);
   /* The code is a 32-bit value with its top bit set, handed out sign-extended: 0x80000500 becomes
      -2147482368. Without the int32_t cast the expected value would be the positive 2147484928 and
      the comparison would fail. */
   CHECK(Number == (int64_t)(int32_t)0x80000500u);
   CHECK(Number < 0);

   /* A missing parameter is added with an empty value. */
   CHECK(X(_VXMerrorGetCountOfParameter)(Error, &Number) == NULL && Number == 0);
   CHECK(X(_VXMerrorGetParameter)(Error, "zeta", &Text) == NULL);
   CHECK_TEXT(Text, "");
   CHECK(X(_VXMerrorHasParameter)(Error, "zeta", &Has) == NULL && Has == 1);
   CHECK(X(_VXMerrorHasParameter)(Error, "alpha", &Has) == NULL && Has == 0);
   X(_VXMerrorGetParameter)(Error, "Beta", &Text);
   X(_VXMerrorGetParameter)(Error, "alpha", &Text);
   /* The three reads added zeta, Beta and alpha in that order. The key checks below expect Beta,
      alpha, zeta, so keys kept in the order of insertion would fail them. */
   CHECK(X(_VXMerrorGetCountOfParameter)(Error, &Number) == NULL && Number == 3);
   /* Keys in ascending byte order: capitals first. */
   X(_VXMerrorGetKey)(Error, 0, &Text);
   CHECK_TEXT(Text, "Beta");
   X(_VXMerrorGetKey)(Error, 1, &Text);
   CHECK_TEXT(Text, "alpha");
   X(_VXMerrorGetKey)(Error, 2, &Text);
   CHECK_TEXT(Text, "zeta");
   /* With three keys, index 3 is the first one out of range. The preset text shows that a refused
      call leaves the caller's output as it was. */
   Text = "untouched";
   Failure = X(_VXMerrorGetKey)(Error, 3, &Text);
   CHECK(Failure != NULL);
   CHECK_TEXT(Text, "untouched");
   takeError(Failure);
   CHECK(LastCode == (int64_t)(int32_t)0x80000100u);
   Failure = X(_VXMerrorGetKey)(Error, -1, &Text);
   CHECK(Failure != NULL);
   takeError(Failure);

   /* The all-ones handle is refused; null answers the defaults. */
   Number = 5;
   /* A handle of -1 is an error and leaves Number at 5, while a null handle succeeds and
      overwrites it with 0. A host therefore cannot tell from success alone that it passed a real
      error. */
   Failure = X(_VXMerrorGetCode)((VXMhandle)(intptr_t)-1, &Number);
   CHECK_TEXT(takeError(Failure), "_VXMerrorGetCode refused the call: the handle given is -1 (all "
                                  "bits set), which names no object.");
   CHECK(Number == 5);
   CHECK(X(_VXMerrorGetCode)(NULL, &Number) == NULL && Number == 0);
   CHECK(X(_VXMerrorGetDescription)(NULL, &Text) == NULL);
   CHECK_TEXT(Text, "");
   /* A pointer that is not an error handle is never read. */
   {
      char NotAnError[64] = {0};
      CHECK(X(_VXMerrorGetCode)(NotAnError, &Number) == NULL && Number == 0);
      /* This buffer lives on the stack, so an attempt to free it would corrupt memory. The release
         answers success and does nothing with it. */
      CHECK(X(_VXMerrorRelease)(NotAnError) == NULL);
   }

   /* References: releasing an unreferenced error is refused and leaves it alive. */
   Failure = X(_VXMreferenceRelease)(Error);
   /* A new error carries no reference, so this release has nothing to give back. Reading the
      description afterwards shows that the refusal did not destroy the object. */
   CHECK_TEXT(takeError(Failure),
              "The error was released without a reference of the host's: take one with "
              "_VXMreferenceAddRef first, or free the error with _VXMerrorRelease (an error "
              "handle comes with none). Nothing was released.");
   CHECK(X(_VXMerrorGetDescription)(Error, &Text) == NULL);
   CHECK_TEXT(Text, "broken");
   CHECK(X(_VXMreferenceAddRef)(Error) == NULL);
   /* One reference was taken just above, so this release drops the last one and destroys the
      error. */
   CHECK(X(_VXMreferenceRelease)(Error) == NULL);
   /* Gone now: the handle no longer reads as an error. */
   CHECK(X(_VXMerrorGetDescription)(Error, &Text) == NULL);
   CHECK_TEXT(Text, "");

   CHECK(X(_VXMerrorCreate)(&Error, NULL) == NULL);
   X(_VXMerrorGetDescription)(Error, &Text);
   CHECK_TEXT(Text, "");
   /* The second way to dispose of an error: _VXMerrorRelease frees a handle on which the host took
      no reference, where _VXMreferenceRelease would refuse. */
   CHECK(X(_VXMerrorRelease)(Error) == NULL);
   CHECK(X(_VXMerrorRelease)(NULL) == NULL);
}

/* Checks the exception object, whose rules differ from those of errors. Its code is an unsigned
   32-bit number, and a null handle is answered with defaults for the parameter count, a parameter
   and a key, but refused when the code is asked for. It too comes without a reference, so AddRef
   must precede the release that destroys it. */
static void testExceptions(void)
{
   VXMhandle Exception = X(_VXMexceptionCreate)();
   const char* Text = NULL;
   uint32_t Number = 9;
   CHECK(Exception != NULL);
   CHECK(X(_VXMexceptionGetDescription)(Exception, &Text) == NULL);
   CHECK_TEXT(Text, "");
   CHECK(X(_VXMexceptionGetCode)(Exception, &Number) == NULL && Number == 0);
   Number = 9;
   CHECK(X(_VXMexceptionGetCountOfParameter)(NULL, &Number) == NULL && Number == 0);
   CHECK(X(_VXMexceptionGetParameter)(NULL, "x", &Text) == NULL);
   CHECK_TEXT(Text, "");
   CHECK(X(_VXMexceptionGetKey)(NULL, 4, &Text) == NULL);
   CHECK_TEXT(Text, "");
   CHECK_TEXT(takeError(X(_VXMexceptionRelease)(Exception)),
              "The exception object was released without a reference of the host's: take one "
              "with _VXMexceptionAddRef first (_VXMexceptionCreate hands it out with none). "
              "Nothing was released.");
   CHECK(X(_VXMexceptionAddRef)(Exception) == NULL);
   CHECK(X(_VXMexceptionRelease)(Exception) == NULL);
   CHECK_TEXT(takeError(X(_VXMexceptionGetCode)(NULL, &Number)),
              "_VXMexceptionGetCode refused the call: the handle given is null.");
}

/* Builds a definition in an empty engine, saves it, clears the engine, loads the file and saves
   again; two equal files show that the round trip kept what was saved. The steps depend on one
   another: later checks use the indexes, counts and names left by earlier edits, so an edit added
   in the middle can shift the values expected further down. */
static void testDefinitionEditing(void)
{
   VXMhandle Engine = NULL, Place = NULL, Grammar = NULL, Handle = NULL;
   uint64_t Number = 0;
   uint32_t Small = 0;
   unsigned char Byte = 0;
   const char* Text = NULL;
   char* Buffer = NULL;
   char First[300], Second[300];
   int Visited = 0;
   snprintf(First, sizeof First, "%s/edited-1.vmd", Scratch);
   snprintf(Second, sizeof Second, "%s/edited-2.vmd", Scratch);

   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
   CHECK(X(_VXMengineCountOfConfig)(Engine, &Number) == NULL && Number == 1);
   CHECK(X(_VXMengineConfigName)(Engine, 0, &Text) == NULL);
   CHECK_TEXT(Text, "default");
   CHECK(X(_VXMengineCountOfMessage)(Engine, &Number) == NULL && Number == 0);
   CHECK(X(_VXMengineAddMessage)(Engine) == NULL);
   CHECK(X(_VXMengineAddMessage)(Engine) == NULL);
   CHECK(X(_VXMengineAddMessage)(Engine) == NULL);
   CHECK(X(_VXMengineCountOfMessage)(Engine, &Number) == NULL && Number == 3);
   CHECK(X(_VXMengineGetMessage)(Engine, 2, &Handle) == NULL && Handle != NULL);
   /* A name that is not found is no error: the call succeeds and answers 4294967295, the 32-bit
      all-ones value, in a 64-bit output. Starting from 0, which is a valid index, shows that the
      answer was written. */
   Number = 0;
   CHECK(X(_VXMengineMessageByName)(Engine, "no such message", &Number) == NULL);
   CHECK(Number == 4294967295u);
   /* The address of Failures serves only as a recognisable value for Handle. It is compared after
      the refused call and not passed to the library as an object. */
   Handle = (VXMhandle)&Failures;
   CHECK_TEXT(takeError(X(_VXMengineGetMessage)(Engine, 3, &Handle)),
              "_VXMengineGetMessage refused the call: an index given is out of range: no item has "
              "it.");
   CHECK(Handle == (VXMhandle)&Failures);

   /* The match order lists every message once and ends with a null place. */
   CHECK(X(_VXMengineFirstMessage)(Engine, &Place) == NULL);
   /* The bound of 10 ends the loop if the list runs in a circle and does not reach a null place;
      Visited would then be 10 and fail the check for 3. */
   while (Place != NULL && Visited < 10)
   {
      CHECK(X(_VXMengineMessageIndexFromMatchIndex)(Engine, Place, &Small) == NULL);
      /* Nothing has reordered the messages yet, so the match order equals the order of creation:
         places 0, 1, 2 answer messages 0, 1, 2. */
      CHECK(Small == (uint32_t)Visited);
      /* Place is both input and output: the current value goes in as the argument before the call
         overwrites it with the next place. */
      CHECK(X(_VXMengineNextMessage)(Engine, Place, &Place) == NULL);
      ++Visited;
   }
   CHECK(Visited == 3);
   /* A catch-all stays last when a message is added. */
   CHECK(X(_VXMengineSetIgnoreMessageIndex)(Engine, 0) == NULL);
   CHECK(X(_VXMengineGetLastMessageMatchesAll)(Engine, &Byte) == NULL && Byte == 1);
   CHECK(X(_VXMengineAddMessage)(Engine) == NULL);
   CHECK(X(_VXMengineGetIgnoreMessageIndex)(Engine, &Number) == NULL && Number == 0);
   /* Four messages occupy the match places 0 to 3. Message 0 is the catch-all and is found at
      place 3, behind the message just added, although its own index is still 0. */
   CHECK(X(_VXMengineGetMessageMatchOrder)(Engine, 0, &Small) == NULL && Small == 3);
   CHECK(X(_VXMengineSetAckMessageIndex)(Engine, 1) == NULL);
   /* Removing the message that the acknowledgement setting points to clears the setting to the
      no-index value. If it kept 1, it would silently name the message that moved down into that
      slot. Three messages remain. */
   CHECK(X(_VXMengineRemoveMessage)(Engine, 1) == NULL);
   CHECK(X(_VXMengineGetAckMessageIndex)(Engine, &Number) == NULL && Number == 4294967295u);

   /* Grammars and tables. */
   CHECK(X(_VXMengineAddSegment)(Engine) == NULL);
   CHECK(X(_VXMengineAddComposite)(Engine) == NULL);
   CHECK(X(_VXMengineAddTable)(Engine) == NULL);
   CHECK(X(_VXMengineAddEnumerationGrammar)(Engine) == NULL);
   CHECK(X(_VXMengineCountOfSegment)(Engine, &Number) == NULL && Number == 1);
   CHECK(X(_VXMengineGetCountOfSegment)(Engine, &Number) == NULL && Number == 1);
   CHECK(X(_VXMengineGetCountOfComposite)(Engine, &Number) == NULL && Number == 1);
   CHECK(X(_VXMengineGetCountOfTable)(Engine, &Number) == NULL && Number == 1);
   CHECK(X(_VXMengineGetCountOfEnumerationGrammar)(Engine, &Number) == NULL && Number == 1);
   CHECK(X(_VXMengineSegmentByName)(Engine, "ZZZ", &Number) == NULL && Number == 4294967295u);
   CHECK_TEXT(takeError(X(_VXMengineRemoveSegment)(Engine, 5)),
              "_VXMengineRemoveSegment refused the call: an index given is out of range: no item "
              "has it.");
   CHECK(X(_VXMengineAddDateTimeGrammar)(Engine) == NULL);
   CHECK(X(_VXMengineGetCountOfDateTimeGrammar)(Engine, &Number) == NULL && Number == 1);
   CHECK(X(_VXMengineGetDateTimeGrammar)(Engine, 0, &Grammar) == NULL && Grammar != NULL);
   CHECK(X(_VXMdateTimeGrammarSetName)(Grammar, "HL7Date") == NULL);
   CHECK(X(_VXMdateTimeGrammarGetName)(Grammar, &Text) == NULL);
   CHECK_TEXT(Text, "HL7Date");
   /* An insertion index may equal the present count, which appends: 0, 1 and 2 build up three
      items. The index 4 tried next lies one beyond the highest one accepted, which is 3. */
   CHECK(X(_VXMdateTimeGrammarAddMaskItemAt)(Grammar, 0) == NULL);
   CHECK(X(_VXMdateTimeGrammarAddMaskItemAt)(Grammar, 1) == NULL);
   CHECK(X(_VXMdateTimeGrammarAddMaskItemAt)(Grammar, 2) == NULL);
   CHECK_TEXT(takeError(X(_VXMdateTimeGrammarAddMaskItemAt)(Grammar, 4)),
              "_VXMdateTimeGrammarAddMaskItemAt refused the call: an index given is out of range: "
              "no item has it.");
   /* Item 0 keeps the value it was added with. The dump below shows what the three items stand
      for: YYYY for item 0, MM for the value 2 and DD for the value 3. */
   CHECK(X(_VXMdateTimeGrammarSetMaskItem)(Grammar, 1, 2) == NULL);
   CHECK(X(_VXMdateTimeGrammarSetMaskItem)(Grammar, 2, 3) == NULL);
   CHECK(X(_VXMdateTimeGrammarGetMaskItem)(Grammar, 2, &Number) == NULL && Number == 3);
   CHECK(X(_VXMdateTimeGrammarGetCountOfMaskItem)(Grammar, &Number) == NULL && Number == 3);
   CHECK_TEXT(takeError(X(_VXMdateTimeGrammarGetMaskItem)(Grammar, 3, &Number)),
              "_VXMdateTimeGrammarGetMaskItem refused the call: an index given is out of range: no "
              "item has it.");
   /* The low 32 bits of this index are 0, the index of an existing item. The refusal shows that
      the full 64 bits are checked before any narrowing. */
   CHECK_TEXT(takeError(X(_VXMdateTimeGrammarGetMaskItem)(Grammar, 0x100000000ull, &Number)),
              "_VXMdateTimeGrammarGetMaskItem refused the call: an index given is out of range: no "
              "item has it.");
   CHECK(X(_VXMdateTimeGrammarDump)(Grammar, &Buffer) == NULL);
   /* Brackets mark optional parts and nest, so a day can be present only after a month. Once every
      field is required, the same mask dumps as YYYYMMDD. */
   CHECK_TEXT(Buffer, "YYYY[MM[DD]]");
   /* The dump is a buffer the host must give back. The call takes the address of the pointer, not
      the pointer itself. */
   X(_VXMengineFreeBuffer)(&Buffer);
   CHECK(X(_VXMdateTimeGrammarSetAllFieldsRequired)(Grammar, 1) == NULL);
   CHECK(X(_VXMdateTimeGrammarGetAllFieldsRequired)(Grammar, &Number) == NULL && Number == 1);
   CHECK(X(_VXMdateTimeGrammarDump)(Grammar, &Buffer) == NULL);
   CHECK_TEXT(Buffer, "YYYYMMDD");
   X(_VXMengineFreeBuffer)(&Buffer);
   /* The setting was 1 and reads back as 0 after 2 is stored, so a nonzero number is not enough to
      switch it on. */
   CHECK(X(_VXMdateTimeGrammarSetAllFieldsRequired)(Grammar, 2) == NULL);
   CHECK(X(_VXMdateTimeGrammarGetAllFieldsRequired)(Grammar, &Number) == NULL && Number == 0);

   /* Settings and configurations. */
   CHECK(X(_VXMengineSetUseDotNetProperties)(Engine, 2) == NULL);
   CHECK(X(_VXMengineGetUseDotNetProperties)(Engine, &Number) == NULL && Number == 0);
   CHECK(X(_VXMengineSetUseDotNetProperties)(Engine, 1) == NULL);
   CHECK(X(_VXMengineGetUseDotNetProperties)(Engine, &Number) == NULL && Number == 1);
   CHECK(X(_VXMengineSetVmdDescription)(Engine, "edited through the C interface") == NULL);
   /* The new name is used twice below: in the text of the refused save and as proof that the name
      survives the load. */
   CHECK(X(_VXMengineRenameConfig)(Engine, 0, "main") == NULL);
   CHECK_TEXT(takeError(X(_VXMengineAddConfiguration)(Engine, "copy", 0)),
              "Copying engine configurations is only implemented on windows");
   /* The engine has the single configuration 0. The error has to name the index asked for, 3, as
      well as 0, so the two are looked for separately and the rest of the wording is left open. */
   takeError(X(_VXMengineSetCurrentConfig)(Engine, 3));
   CHECK(strstr(LastDescription, "'3'") != NULL && strstr(LastDescription, "'0'") != NULL);
   CHECK(X(_VXMengineConfig)(Engine, &Handle) == NULL && Handle != NULL);

   /* Saved, loaded back and saved again: the same file. Messages need names to be saved,
    * which the message family gives; the unnamed ones made here are removed first. */
   CHECK(X(_VXMengineRemoveMessage)(Engine, 2) == NULL);
   /* Indexes close up after a removal, so the three remaining messages are removed from the
      highest down. Counting upwards, the second call would skip a message and the third would be
      out of range. */
   CHECK(X(_VXMengineRemoveMessage)(Engine, 1) == NULL);
   CHECK(X(_VXMengineRemoveMessage)(Engine, 0) == NULL);
   /* The XML file has no place for the enumeration grammar: the save refuses it until it goes. */
   CHECK_TEXT(takeError(X(_VXMengineSave)(Engine, First, 3)),
              "Enumeration grammar 0 (`') of configuration `main' cannot be saved: the XML file "
              "has no place for an enumeration grammar; remove it with "
              "_VXMengineRemoveEnumerationGrammar.");
   /* The refused save names this grammar as the obstacle; the same save succeeds as soon as it is
      gone. */
   CHECK(X(_VXMengineRemoveEnumerationGrammar)(Engine, 0) == NULL);
   CHECK(X(_VXMengineSave)(Engine, First, 3) == NULL);
   /* The clear, confirmed by a count of 0, makes sure that what is read after the load comes from
      the file and not from the earlier edits. */
   CHECK(X(_VXMengineClear)(Engine) == NULL);
   CHECK(X(_VXMengineGetCountOfDateTimeGrammar)(Engine, &Number) == NULL && Number == 0);
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, First)), "(no error)");
   CHECK(X(_VXMengineGetCountOfDateTimeGrammar)(Engine, &Number) == NULL && Number == 1);
   /* The checks below read the grammar at index 0, so the test stops here when the load did not
      bring it back. */
   if (Number != 1)
      return;
   CHECK(X(_VXMengineGetCountOfTable)(Engine, &Number) == NULL && Number == 1);
   CHECK(X(_VXMengineConfigName)(Engine, 0, &Text) == NULL);
   CHECK_TEXT(Text, "main");
   CHECK(X(_VXMengineGetVmdDescription)(Engine, &Text) == NULL);
   CHECK_TEXT(Text, "edited through the C interface");
   CHECK(X(_VXMengineGetDateTimeGrammar)(Engine, 0, &Grammar) == NULL);
   CHECK(X(_VXMdateTimeGrammarGetName)(Grammar, &Text) == NULL);
   CHECK_TEXT(Text, "HL7Date");
   CHECK(X(_VXMengineSave)(Engine, Second, 3) == NULL);
   /* The second file was written from the loaded definition. A value lost, added or put in another
      order by the load or the save would make the files differ. */
   CHECK(sameFile(First, Second));
}

/* A definition with one message whose table grammar is a group holding one table of four
 * columns, one of each cell type. */
static const char Definition[] =
   "<engine version=\"1.0\">\n"
   "<current_config>0</current_config>\n"
   "<global name=\"g\">\n"
   "  <table name=\"Patient\">\n"
   "    <description>patients</description>\n"
   "    <column name=\"Name\"><description>family name</description><type>String</type></column>\n"
   "    <column name=\"Age\"><type>Integer</type></column>\n"
   "    <column name=\"Weight\"><type>Double</type></column>\n"
   "    <column name=\"Born\"><type>DateTime</type></column>\n"
   "  </table>\n"
   "  <message name=\"ADT A01\">\n"
   "    <table_grammar name=\"ADT_A01\"><type>group</type>\n"
   "      <table_grammar name=\"Patient\"><type>table</type><table_ref>Patient</table_ref></table_grammar>\n"
   "    </table_grammar>\n"
   "  </message>\n"
   "</global>\n"
   "<config name=\"Main\">\n"
   "  <composite name=\"ST\"><field><name>v</name><data_type>String</data_type></field></composite>\n"
   "  <segment id=\"0\"><name>MSH</name><has_delimiters>True</has_delimiters>\n"
   "    <field><name>sep</name><width>1</width><composite_ref>ST</composite_ref>"
   "<in_equation><![CDATA[import datetime\nimport _json\nimport _queue\nimport struct\n"
   "value = value + datetime.date(2020, 1, 2).isoformat()[0:0]\n]]></in_equation></field></segment>\n"
   "  <table name=\"Patient\"><config_mapset name=\"m\"><mapset name=\"Main\">\n"
   "    <node_address></node_address><node_address></node_address>\n"
   "    <node_address></node_address><node_address></node_address>\n"
   "  </mapset></config_mapset></table>\n"
   "  <message name=\"ADT_A01\">\n"
   "    <message_grammar id=\"0\"><name>Message</name>\n"
   "      <message_grammar id=\"0\"><type>segment</type><segment_ref>0</segment_ref></message_grammar>\n"
   "    </message_grammar>\n"
   "    <table_grammar name=\"ADT_A01\"><type>group</type><grammar_root_ref>0</grammar_root_ref>\n"
   "      <table_grammar name=\"Patient\"><type>table</type><mapset_ref>Main</mapset_ref><grammar_root_ref>0</grammar_root_ref></table_grammar>\n"
   "    </table_grammar>\n"
   "  </message>\n"
   "  <app_settings><config name=\"Main\"><xml_translation_type>X12</xml_translation_type>\n"
   "    <header_segment>MSH</header_segment><ack_message>ADT_A01</ack_message>\n"
   "    <separator_info><sep_char_default>13</sep_char_default><sep_char_position>-1</sep_char_position>"
   "<repeat_char_position>-1</repeat_char_position></separator_info>\n"
   "    <separator_info><sep_char_default>124</sep_char_default><repeat_char_default>126</repeat_char_default>"
   "<sep_char_position>3</sep_char_position><repeat_char_position>-1</repeat_char_position></separator_info>\n"
   "  </config></app_settings>\n"
   "</config>\n"
   "</engine>\n";

/* Follows one table object from having no shape, through being bound to a message, down to the
   cells of its Patient sub-table. Table is the one table the host holds a reference to; Patient
   and Cell are reached through it and are not released separately. The definition file written
   here stays in the scratch directory for testPerThreadEngines. */
static void testResultTables(void)
{
   VXMhandle Engine = NULL, Table = NULL, Patient = NULL, Other = NULL, Cell = NULL;
   VXMhandle Stamp = NULL;
   uint64_t Number = 9, Row = 9;
   uint32_t Type = 9;
   int64_t Integer = 0;
   double Double = 1;
   unsigned char Byte = 9;
   const char* Text = NULL;
   const char* First = NULL;
   char* Buffer = NULL;
   char Path[300];
   snprintf(Path, sizeof Path, "%s/tables.vmd", Scratch);
   writeFile(Path, Definition);

   /* A table without a grammar. */
   CHECK(X(_VXMtableCreate)(&Table) == NULL && Table != NULL);
   CHECK(X(_VXMtableAddRef)(Table) == NULL);
   CHECK(X(_VXMtableCountOfRow)(Table, &Number) == NULL && Number == 0);
   CHECK(X(_VXMtableCountOfColumn)(Table, &Number) == NULL && Number == 0);
   /* Asking an unshaped table for its grammar succeeds with a null handle, and its row and column
      counts are 0. Adding a row or asking for its name fails, because both need a shape. */
   CHECK(X(_VXMtableGetTableGrammar)(Table, &Other) == NULL && Other == NULL);
   CHECK_TEXT(takeError(X(_VXMtableAddRow)(Table)),
              "The table has no shape yet: it is bound to no message.");
   CHECK_TEXT(takeError(X(_VXMtableName)(Table, &Text)),
              "The table has no shape yet: it is bound to no message.");
   CHECK_TEXT(takeError(X(_VXMtableGetKeyColumnIndex)(Table, &Number)),
              "keyColumnIndex is deprecated.  Use IsKeyColumn instead.  Ticket #4451");
   CHECK(X(_VXMtableAddRef)(NULL) == NULL && X(_VXMtableRelease)(NULL) == NULL);
   CHECK(X(_VXMtableFreeBuffer)(NULL) == NULL);

   /* Shaped after the message's table grammar. */
   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Path)), "(no error)");
   CHECK(X(_VXMengineCountOfMessage)(Engine, &Number) == NULL && Number == 1);
   if (Number != 1)
   {
      /* Without the one message there is nothing to bind the table to, so the test gives its
         reference back and stops. */
      X(_VXMtableRelease)(Table);
      return;
   }
   /* Gives the existing table the shape of message 0 but no rows. It is now the group ADT_A01,
      which has one kind of sub-table, Patient. */
   CHECK(X(_VXMengineCreateEmptyMessageTable)(Engine, 0, Table) == NULL);
   CHECK(X(_VXMtableName)(Table, &Text) == NULL);
   CHECK_TEXT(Text, "ADT_A01");
   CHECK(X(_VXMtableIsNode)(Table, &Number) == NULL && Number == 0);
   CHECK(X(_VXMtableCountOfSubTable)(Table, &Number) == NULL && Number == 1);
   CHECK(X(_VXMtableGetSubTableIndex)(Table, "Patient", &Number) == NULL && Number == 0);
   CHECK(X(_VXMtableGetSubTableNameToIndex)(Table, "patient", &Number) == NULL &&
         Number == 4294967295u);
   /* The arguments are the row and then the sub-table index. The group has no row yet, so even 0,
      0 is out of bounds; the same call succeeds after the row is added below. */
   takeError(X(_VXMtableSubTable)(Table, 0, 0, &Patient));
   CHECK(startsWith(LastDescription, "Boundary error accessing sub table 'ADT_A01' index 0"));
   CHECK(X(_VXMtableAddRowEx)(Table, &Row) == NULL && Row == 0);
   CHECK(X(_VXMtableCountOfRowSubTable)(Table, 0, &Number) == NULL && Number == 1);
   CHECK_TEXT(takeError(X(_VXMtableCountOfRowSubTable)(Table, 1, &Number)),
              "Boundary error accessing sub table 'ADT_A01' index 1 should be less than 1");
   /* The index is 2 to the power 32, whose low 32 bits are 0, a valid index. The text has to show
      the whole number, so a narrowed index would fail here twice over. */
   CHECK_TEXT(takeError(X(_VXMtableGetRowSubTable)(Table, 0, 0x100000000ull, &Other)),
              "Invalid table index 4294967296 accessed. The actual range should be less than 1 "
              "for the ADT_A01 table.");
   takeError(X(_VXMtableGetSubTable)(Table, 0, 1, &Other));
   CHECK(startsWith(LastDescription, "Invalid table index 1 accessed."));
   CHECK(X(_VXMtableSubTable)(Table, 0, 0, &Patient) == NULL && Patient != NULL);
   /* Both calls must answer the very same handle, not two handles for equal tables; changes made
      through one are then seen through the other. */
   CHECK(X(_VXMtableGetRowSubTable)(Table, 0, 0, &Other) == NULL && Other == Patient);

   /* The node table: columns from the definition. */
   CHECK(X(_VXMtableIsNode)(Patient, &Number) == NULL && Number == 1);
   CHECK(X(_VXMtableCountOfColumn)(Patient, &Number) == NULL && Number == 4);
   /* Column 3 is Born, declared as DateTime in Definition, and type 4 is the answer for it. */
   CHECK(X(_VXMtableColumnType)(Patient, 3, &Type) == NULL && Type == 4);
   CHECK(X(_VXMtableColumnName)(Patient, 1, &Text) == NULL);
   CHECK_TEXT(Text, "Age");
   CHECK(X(_VXMtableColumnIndex)(Patient, "Weight", &Number) == NULL && Number == 2);
   /* Column names are matched with their case: Weight is found at 2, while weight gives the
      no-index value. Sub-table names behave the same way above. */
   CHECK(X(_VXMtableColumnIndex)(Patient, "weight", &Number) == NULL && Number == 4294967295u);
   CHECK(X(_VXMtableGetColumnIsKey)(Patient, 0, &Number) == NULL && Number == 0);
   CHECK_TEXT(takeError(X(_VXMtableColumnType)(Patient, 4, &Type)),
              "Invalid column index 4 accessed. The actual range of Columns is from 0 to 3 for "
              "the Patient table.");
   CHECK_TEXT(takeError(X(_VXMtableColumnType)(Table, 0, &Type)),
              "Invalid column index 0 accessed. The ADT_A01 table is a group: its rows hold sub "
              "tables, not cells.");

   /* Cells: a new row is null everywhere. */
   CHECK(X(_VXMtableAddRowEx)(Patient, &Row) == NULL && Row == 0);
   CHECK(X(_VXMtableAddRowEx)(Patient, &Row) == NULL && Row == 1);
   /* The state tells three cases apart. It is 2 for a null cell, 1 for a cell set to two quote
      characters, which is present but empty, and 0 for a cell holding a value, as the date-time
      checks show. Setting an empty text turns the cell back to null, so the checks below go from 2
      to 1 and back to 2. */
   CHECK(X(_VXMtableState)(Patient, 0, 0, &Number) == NULL && Number == 2);
   /* Cell calls take the column first and the row second, the reverse of the sub-table calls. A
      null Integer cell reads as 0 without an error, so only the state or the null check tells it
      from a stored 0. */
   CHECK(X(_VXMtableGetInteger)(Patient, 1, 0, &Integer) == NULL && Integer == 0);
   CHECK(X(_VXMtableGetStringA)(Patient, 0, 0, &Text) == NULL);
   CHECK_TEXT(Text, "");
   CHECK(X(_VXMtableSetStringA)(Patient, 0, 0, "\"\"") == NULL);
   CHECK(X(_VXMtableState)(Patient, 0, 0, &Number) == NULL && Number == 1);
   CHECK(X(_VXMtableIsNull)(Patient, 0, 0, &Byte) == NULL && Byte == 0);
   CHECK(X(_VXMtableSetStringA)(Patient, 0, 0, "") == NULL);
   CHECK(X(_VXMtableState)(Patient, 0, 0, &Number) == NULL && Number == 2);
   CHECK(X(_VXMtableGetIsNull)(Patient, 0, 0, &Number) == NULL && Number == 1);
   CHECK(X(_VXMtableSetStringA)(Patient, 0, 0, "Smith") == NULL);
   /* The value does not fit 32 bits: cut down it would read back as 705032704, so the check proves
      that the cell keeps 64 bits. */
   CHECK(X(_VXMtableSetInteger)(Patient, 1, 0, 5000000000ll) == NULL);
   CHECK(X(_VXMtableGetInteger)(Patient, 1, 0, &Integer) == NULL && Integer == 5000000000ll);
   CHECK(X(_VXMtableSetDouble)(Patient, 2, 0, 72.5) == NULL);
   CHECK(X(_VXMtableGetDouble)(Patient, 2, 0, &Double) == NULL && Double == 72.5);
   /* Reset so that the failing read can be seen to leave it alone. Column 1 is Integer, and the
      typed getter reports the mismatch, naming both types, instead of converting. */
   Double = 1;
   takeError(X(_VXMtableGetDouble)(Patient, 1, 0, &Double));
   CHECK(LastCode == (int64_t)(int32_t)0x80000801u);
   CHECK(strstr(LastDescription, "Integer") != NULL && strstr(LastDescription, "Double") != NULL);
   CHECK(Double == 1);
   takeError(X(_VXMtableGetInteger)(Patient, 4, 0, &Integer));
   CHECK(startsWith(LastDescription, "Invalid column index 4 accessed."));
   CHECK(LastCode == (int64_t)(int32_t)0x80002000u);
   /* Rows 0 and 1 exist, so row 2 is the first one out of bounds. The column is valid here, which
      keeps this error apart from the column error above. */
   takeError(X(_VXMtableGetInteger)(Patient, 1, 2, &Integer));
   CHECK(startsWith(LastDescription, "Boundary error accessing row index of '2"));

   /* Value texts keep all 64 bits; the kept text is overwritten by the next call. */
   CHECK(X(_VXMtableGetValueAsString)(Patient, 1, 0, &First) == NULL);
   CHECK_TEXT(First, "5000000000");
   CHECK(X(_VXMtableGetValueAsString)(Patient, 0, 0, &Text) == NULL);
   CHECK_TEXT(Text, "Smith");
   /* First was not assigned again; it points to the text the second call rewrote. A host that
      needs both values has to copy the first before it asks for the second. */
   CHECK_TEXT(First, "Smith");

   /* Date-time cells follow the status of their own date-time object. */
   CHECK(X(_VXMdateTimeCreate)(&Stamp) == NULL);
   X(_VXMdateTimeAddRef)(Stamp);
   X(_VXMdateTimeSetDATE)(Stamp, 2.5);
   CHECK(X(_VXMtableSetDateTime)(Patient, 3, 0, Stamp) == NULL);
   /* The host's stamp is destroyed before the cell is read back. The cell still answers 2.5, so it
      does not depend on the object it was set from. */
   X(_VXMdateTimeRelease)(Stamp);
   CHECK(X(_VXMtableState)(Patient, 3, 0, &Number) == NULL && Number == 0);
   CHECK(X(_VXMtableGetDateTime)(Patient, 3, 0, &Cell) == NULL && Cell != NULL);
   CHECK(X(_VXMdateTimeGetDATE)(Cell, &Double) == NULL && Double == 2.5);
   /* Cell is the table's own date-time object and not a copy: making it null here changes the
      state the table reports from 0 to 2. */
   CHECK(X(_VXMdateTimeSetNull)(Cell) == NULL);
   CHECK(X(_VXMtableState)(Patient, 3, 0, &Number) == NULL && Number == 2);
   /* A null cell also answers with an object. Giving that object a date fills the cell, and its
      state becomes 0 without any call that sets the cell. */
   CHECK(X(_VXMtableGetDateTime)(Patient, 3, 1, &Cell) == NULL);
   CHECK(X(_VXMdateTimeSetDATE)(Cell, 3.0) == NULL);
   CHECK(X(_VXMtableState)(Patient, 3, 1, &Number) == NULL && Number == 0);
   CHECK(X(_VXMtableSetNull)(Patient, 3, 1) == NULL);
   CHECK(X(_VXMtableIsNull)(Patient, 3, 1, &Byte) == NULL && Byte == 1);

   /* The dump. */
   CHECK(X(_VXMtableDump)(Patient, &Buffer) == NULL);
   /* Only the date-time column dumps null as <null>. In row 1 the other cells were not set and
      show as an empty text, 0 and 0.000000, so the dump cannot tell null from zero for them. A
      description follows in brackets only where the column has one, here Name. */
   CHECK_TEXT(Buffer, "Table Patient - patients\r\nRow 0\r\n"
                      "  Name = 'Smith' (family name)\r\n"
                      "  Age = 5000000000\r\n"
                      "  Weight = 72.500000\r\n"
                      "  Born = <null>\r\n"
                      "Row 1\r\n"
                      "  Name = '' (family name)\r\n"
                      "  Age = 0\r\n"
                      "  Weight = 0.000000\r\n"
                      "  Born = <null>\r\n");
   X(_VXMtableFreeBuffer)(&Buffer);
   CHECK(X(_VXMtableDump)(Table, &Buffer) == NULL);
   CHECK(Buffer != NULL && startsWith(Buffer, "Group 'ADT_A01'\r\nRow 0\r\n   Table Patient - "));
   X(_VXMtableFreeBuffer)(&Buffer);

   /* Drops the host's only reference to the table. Patient, Other and Cell were taken from it
      without references of their own, so they are not used after this line. */
   CHECK(X(_VXMtableRelease)(Table) == NULL);

   /* Versions. */
   CHECK(X(_VXMengineGetMajorVersion)(NULL, &Number) == NULL && Number == 6);
   CHECK(X(_VXMengineGetMinorVersion)(NULL, &Number) == NULL && Number == 2);
   CHECK(X(_VXMengineGetVersionString)(NULL, &Text) == NULL);
   CHECK_TEXT(Text, "6.2 Build: 0");
   CHECK(X(_VXMengineDump)(NULL, &Buffer) == NULL);
   CHECK_TEXT(Buffer, "Engine");
   X(_VXMengineFreeBuffer)(&Buffer);
   /* Text still points to the version string, so finding null shows that the call wrote it. */
   CHECK(X(_VXMengineGetSourceTag)(&Text) == NULL && Text == NULL);
}

/* Covers the calls that configure scripting on an engine. Compile problems come back as text
   through the output argument, with a null return, whereas a reserved key is reported as an error
   handle. */
static void testScriptHooks(void)
{
   VXMhandle Engine = NULL;
   const char* Text = NULL;
   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
   /* A null callback detaches the log through either call. */
   CHECK_TEXT(takeError(X(_VXMengineSetLogCallBackPerEngine)(Engine, NULL, NULL)), "(no error)");
   CHECK(X(_VXMengineSetLogCallBack)(Engine, NULL) == NULL);

   /* An empty result text means that the script compiled. The call itself succeeds in the failing
      case below too, so a host has to look at the text. */
   CHECK(X(_VXMengineCompileFunction)(Engine, "", &Text) == NULL);
   CHECK_TEXT(Text, "");
   /* A syntax error names the script by the call that took it. */
   CHECK(X(_VXMengineCompileFunction)(Engine, "x = 1\nprint(x\n", &Text) == NULL);
   CHECK(Text != NULL &&
         strstr(Text, "'(' was never closed (script given to _VXMengineCompileFunction, "
                      "line 2)") != NULL &&
         strstr(Text, "<script>") == NULL);
   CHECK(X(_VXMengineCompileFunction)(Engine, "import datetime\nx = datetime.date(2020, 1, 2)\n",
                                      &Text) == NULL);
   CHECK_TEXT(Text, "");

   CHECK(startsWith(takeError(X(_VXMengineSetPythonKeyValuePair)(Engine, "segment", "1")),
                    "segment is a reserved variable in the global python context"));
   CHECK(LastCode == (int64_t)(int32_t)0x80000500u);
   /* Reserved names are compared with their case: segment is refused and Segment is accepted. */
   CHECK(X(_VXMengineSetPythonKeyValuePair)(Engine, "Segment", "1") == NULL);
   /* Two directories separated by a semicolon. Neither has to exist for the call to succeed. */
   CHECK(X(_VXMengineExtendPythonLibraryPath)(Engine, "/nonexistent/a;/nonexistent/b") == NULL);
   CHECK(X(_VXMengineResetPythonEngine)(Engine) == NULL);
   CHECK(X(_VXMengineSetPythonCallbackForTarsio)(NULL, NULL, NULL) == NULL);
   CHECK(X(_VXMengineSetCreateDatabaseFpContext)(Engine, &Failures) == NULL);

   /* The variable must be visible to getenv in the host, so the library has to change the
      environment of the same process. Setting the same value again is accepted. */
   CHECK(X(_VXMputenv)("VXMI_TEST_VARIABLE", "on") == NULL);
   CHECK(getenv("VXMI_TEST_VARIABLE") != NULL && strcmp(getenv("VXMI_TEST_VARIABLE"), "on") == 0);
   CHECK(X(_VXMputenv)("VXMI_TEST_VARIABLE", "on") == NULL);
}

/* Scripts of a library opened with local scope still import the interpreter's own extension
 * modules (_json and _queue live in the dynamic-load directory): the incoming equation of the
 * header field imports them while an acknowledgement is made. */
static void testScriptsImportExtensionModules(void)
{
   VXMhandle Engine = NULL;
   const char* Ack = NULL;
   const char* Html = NULL;
   uint32_t Differences = 99;
   char Path[300];
   snprintf(Path, sizeof Path, "%s/script.vmd", Scratch);
   writeFile(Path, Definition);
   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Path)), "(no error)");

   /* Two messages compared as HTML rows: one field differs. */
   CHECK_TEXT(takeError(X(_VXMengineMessageDiff)(Engine, "MSH|^~\\&|A|B\r", "MSH|^~\\&|A|C\r",
                                                 &Html, &Differences)),
              "(no error)");
   CHECK(Html != NULL && strstr(Html, "<P>&nbsp;</P>") != NULL);
   /* The preset 99 would also satisfy the lower bound, so it is ruled out separately to show that
      the count was written. */
   CHECK(Differences >= 1 && Differences != 99);

   /* The returned text is not needed here: after a success LastDescription is empty, and a failure
      would show its description in the check below. */
   takeError(X(_VXMengineGenerateAckFromMessage)(
      Engine, "MSH|^~\\&|SND|FAC|RCV|FAC|20200101||ADT^A01|42|P|2.3\r", &Ack));
   CHECK_TEXT(LastDescription, "");
   CHECK(Ack != NULL);

   /* The script does run: a module that does not exist fails the call. */
   {
      /* The size of the array includes its terminating zero, so the copy is a complete string that
         strstr can search. */
      char Broken[sizeof Definition];
      char* Import;
      memcpy(Broken, Definition, sizeof Definition);
      Import = strstr(Broken, "import struct");
      CHECK(Import != NULL);
      if (Import == NULL)
         return;
      /* Both import lines are 13 characters long, so the copy overwrites one with the other in
         place without writing a terminator. A replacement of another length would damage the XML
         that follows. */
      memcpy(Import, "import zzzzzz", 13);
      writeFile(Path, Broken);
   }
   /* The definition loads although the module is missing: the import fails only when the equation
      runs, which the acknowledgement below brings about. */
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Path)), "(no error)");
   takeError(X(_VXMengineGenerateAckFromMessage)(
      Engine, "MSH|^~\\&|SND|FAC|RCV|FAC|20200101||ADT^A01|42|P|2.3\r", &Ack));
   CHECK(strstr(LastDescription, "zzzzzz") != NULL);
}

/* Checks the date-time object, first as null, then as day numbers, zones and time values. The last
   part changes TZ for the whole process and puts UTC in place afterwards, so the tests that follow
   run in UTC whatever the zone was at the start. */
static void testDateTimes(void)
{
   VXMhandle Value = NULL;
   double Date = 1;
   int16_t Short = 7;
   int64_t Time = 0;
   int32_t Time32 = 0;
   const char* Text = NULL;
   const char* Kept = NULL;

   CHECK(X(_VXMdateTimeCreate)(&Value) == NULL && Value != NULL);
   CHECK(X(_VXMdateTimeGetIsNull)(Value, &Short) == NULL && Short == 1);
   /* A null date-time gives 0 as its day number and an empty text as its format, both without an
      error. The conversion to a time value, however, fails. */
   CHECK(X(_VXMdateTimeGetDATE)(Value, &Date) == NULL && Date == 0);
   CHECK(X(_VXMdateTimeFormat)(Value, "%Y", &Text) == NULL);
   CHECK_TEXT(Text, "");
   CHECK(startsWith(takeError(X(_VXMdateTimeGetTimeT)(Value, &Time)),
                    "Date time error while extracting day of year."));
   CHECK(X(_VXMdateTimeSetSecondFraction)(Value, 0.5) == NULL);
   CHECK_TEXT(takeError(X(_VXMdateTimeSetSecondFraction)(Value, 1.0)),
              "The second fraction 1 is not below 1: it is the part of a second beyond the whole "
              "seconds.");
   /* Day numbers count from 1899-12-30, so 2 is 1900-01-01 and the half is 12:00. The second
      fraction of 0.5 set earlier is kept beside the day number, which the check of
      GetSecondFraction confirms. */
   CHECK(X(_VXMdateTimeSetDATE)(Value, 2.5) == NULL);
   CHECK(X(_VXMdateTimeFormat)(Value, "%Y-%m-%d %H:%M", &Kept) == NULL);
   CHECK_TEXT(Kept, "1900-01-01 12:00");
   CHECK(X(_VXMdateTimeGetSecondFraction)(Value, &Date) == NULL && Date == 0.5);
   CHECK(X(_VXMdateTimeSetZone)(Value, -5) == NULL);
   /* The zone setter takes hours and the offset is answered in minutes: -5 hours become -300 and
      are formatted as -0500. */
   CHECK(X(_VXMdateTimeGetOffsetInMinutes)(Value, &Short) == NULL && Short == -300);
   CHECK(X(_VXMdateTimeGetZone)(Value, &Short) == NULL && Short == -5);
   CHECK(X(_VXMdateTimeFormat)(Value, "%z", &Text) == NULL);
   CHECK_TEXT(Text, "-0500");
   CHECK_TEXT(Kept, "-0500"); /* the kept text is overwritten by the next call */
   /* A doubled percent sign is an escape, so the letter after it is plain text. The zone must not
      be put in here. */
   CHECK(X(_VXMdateTimeFormat)(Value, "%%z", &Text) == NULL);
   CHECK_TEXT(Text, "%z");
   /* The last argument says whether the offset is defined. With 1, -330 minutes format as -0530;
      with 0 below, the 90 is dropped and the offset reads as 0 and undefined. */
   CHECK(X(_VXMdateTimeSetOffsetInMinutes)(Value, -330, 1) == NULL);
   CHECK(X(_VXMdateTimeFormat)(Value, "%H%z", &Text) == NULL);
   CHECK_TEXT(Text, "12-0530");
   CHECK(X(_VXMdateTimeSetOffsetInMinutes)(Value, 90, 0) == NULL);
   CHECK(X(_VXMdateTimeGetOffsetInMinutes)(Value, &Short) == NULL && Short == 0);
   CHECK(X(_VXMdateTimeGetOffsetIsDefined)(Value, &Short) == NULL && Short == 0);

   /* Time values follow TZ: UTC, then a zone with daylight saving time. */
   setenv("TZ", "UTC", 1);
   /* The C library has to be told to read TZ again; setting the variable alone need not affect
      local time conversions that follow. */
   tzset();
   /* 25569 is the number of days from 1899-12-30 to 1970-01-01, the start of time values. */
   CHECK(X(_VXMtimeTToOleDate)(0, &Date) == NULL && Date == 25569.0);
   /* 44013 less 25569 is 18444 days, or 1593561600 seconds; the half day adds 43200, which gives
      1593604800, noon on 2020-07-01. */
   CHECK(X(_VXMoleDateToTimeT)(44013.5, &Time32) == NULL && Time32 == 1593604800);
   CHECK(X(_VXMdateTimeSetTimeT)(Value, 1593604800) == NULL);
   CHECK(X(_VXMdateTimeGetDATE)(Value, &Date) == NULL && Date == 44013.5);
   CHECK(X(_VXMdateTimeGetTimeT)(Value, &Time) == NULL && Time == 1593604800);
   setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
   tzset();
   CHECK(X(_VXMtimeTToOleDate)(0, &Date) == NULL);
   CHECK(Date > 25569.0416 && Date < 25569.0417); /* one hour east of UTC in winter */
   /* A day number is local time. In July this zone is two hours ahead of UTC, so local noon is
      10:00 UTC, 7200 seconds less than the result under UTC. */
   CHECK(X(_VXMoleDateToTimeT)(44013.5, &Time32) == NULL && Time32 == 1593604800 - 7200);
   CHECK(X(_VXMdateTimeSetTimeT)(Value, 1593604800) == NULL);
   CHECK(X(_VXMdateTimeFormat)(Value, "%Y-%m-%d %H:%M:%S", &Text) == NULL);
   CHECK_TEXT(Text, "2020-07-01 14:00:00");
   /* The value was stored as 14:00 local time and converts back to the same instant, so summer
      time is applied in both directions. The January value below makes the same trip with one
      hour. */
   CHECK(X(_VXMdateTimeGetTimeT)(Value, &Time) == NULL && Time == 1593604800);
   CHECK(X(_VXMdateTimeSetTimeT)(Value, 1577880000) == NULL); /* 2020-01-01 12:00 UTC */
   CHECK(X(_VXMdateTimeFormat)(Value, "%H", &Text) == NULL);
   CHECK_TEXT(Text, "13");
   CHECK(X(_VXMdateTimeGetTimeT)(Value, &Time) == NULL && Time == 1577880000);
   setenv("TZ", "UTC", 1);
   tzset();

   CHECK(X(_VXMdateTimeSetNow)(Value) == NULL);
   CHECK(X(_VXMdateTimeGetIsNull)(Value, &Short) == NULL && Short == 0);
   CHECK(X(_VXMdateTimeSetNull)(Value) == NULL);
   CHECK(X(_VXMdateTimeGetIsNull)(Value, &Short) == NULL && Short == 1);
   CHECK(X(_VXMdateTimeRelease)(NULL) == NULL);
   CHECK(startsWith(takeError(X(_VXMdateTimeRelease)(Value)),
                    "The date-time was released without a reference of the host's: "));
   CHECK(X(_VXMdateTimeAddRef)(Value) == NULL);
   CHECK(X(_VXMdateTimeRelease)(Value) == NULL);
}

/* Saves a new engine and reads it back, then tries null handles, refused file types and files in
   no known format. AddRef and Release take a null engine without complaint, while a load refuses
   null, so the two kinds are checked apart. */
static void testEngineLoadAndSave(void)
{
   VXMhandle Engine = NULL;
   uint32_t Type = 0;
   uint64_t Flag = 7;
   char Path[300], Empty[300], Bad[300];
   snprintf(Path, sizeof Path, "%s/definition.vmd", Scratch);
   snprintf(Empty, sizeof Empty, "%s/empty.vmd", Scratch);
   snprintf(Bad, sizeof Bad, "%s/bad.vmd", Scratch);

   CHECK(X(_VXMengineAddRef)(NULL) == NULL);
   CHECK(X(_VXMengineRelease)(NULL) == NULL);
   CHECK(X(_VXMengineCreate)(&Engine) == NULL && Engine != NULL);
   CHECK(startsWith(takeError(X(_VXMengineRelease)(Engine)),
                    "The engine was released without a reference of the host's: "));
   CHECK_TEXT(takeError(X(_VXMengineLoad)(NULL, Path)),
              "_VXMengineLoad refused the call: the handle given is null.");
   CHECK_TEXT(takeError(X(_VXMengineLoad)((VXMhandle)(intptr_t)-1, Path)),
              "_VXMengineLoad refused the call: the handle given is -1 (all bits set), which names "
              "no object.");

   /* A fresh engine saves as XML and loads back. */
   CHECK(X(_VXMengineSetRejectBadSegmentGrammarFlag)(Engine, 1) == NULL);
   CHECK(X(_VXMengineGetRejectBadSegmentGrammarFlag)(Engine, &Flag) == NULL && Flag == 1);
   /* The cast turns 256 into 0 before the library sees it. The flag was 1, so reading 0 shows that
      the new value was stored. */
   CHECK(X(_VXMengineSetRejectBadSegmentGrammarFlag)(Engine, (unsigned char)256) == NULL);
   CHECK(X(_VXMengineGetRejectBadSegmentGrammarFlag)(Engine, &Flag) == NULL && Flag == 0);
   /* File type 3 is the XML format this test saves and loads; its neighbours 0 and 4 are refused
      on saving. */
   CHECK_TEXT(takeError(X(_VXMengineSave)(Engine, Path, 0)), "Cannot save to this VMD file format.");
   CHECK_TEXT(takeError(X(_VXMengineSave)(Engine, Path, 4)), "Cannot save to this VMD file format.");
   CHECK(X(_VXMengineSave)(Engine, Path, 3) == NULL);
   CHECK(X(_VXMvmdFileType)(Path, &Type) == NULL && Type == 3);
   /* Cleared so that the 3 expected next has to come from Load2 and not from the earlier type
      query. */
   Type = 0;
   CHECK(X(_VXMengineLoad2)(Engine, Path, &Type) == NULL && Type == 3);
   CHECK(X(_VXMengineLoad)(Engine, Path) == NULL);

   writeFile(Empty, "");
   writeFile(Bad, "just some words, none of the formats\n");
   /* Three failing calls follow, and each must leave this value alone. An empty file is reported
      by its size, one with unknown content by its format. */
   Type = 99;
   takeError(X(_VXMvmdFileType)(Empty, &Type));
   CHECK(strstr(LastDescription, "is of size 0") != NULL);
   CHECK(Type == 99);
   takeError(X(_VXMvmdFileType)(Bad, &Type));
   CHECK(strstr(LastDescription, "does not appear to be a valid VMD file.") != NULL);
   takeError(X(_VXMengineLoad2)(Engine, Bad, &Type));
   CHECK(strstr(LastDescription, " is not supported.") != NULL);
   CHECK(Type == 99);

   /* The engine was created without a reference and its first release was refused, so one is taken
      here for the release that destroys it. */
   CHECK(X(_VXMengineAddRef)(Engine) == NULL);
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

static void testMessageText(void)
{
   const char* Text = NULL;
   const char* First = NULL;
   /* The input holds the three kinds of line break: CR, LF and CR LF. Each becomes one separator;
      the pair counts as a single break, otherwise an empty line would appear before END. */
   CHECK(X(_VXMengineMakePrintable)(NULL, "MSH|1\rPID|2\nPV1|3\r\nEND", "\r\n", &Text) == NULL);
   CHECK_TEXT(Text, "MSH|1\r\nPID|2\r\nPV1|3\r\nEND");
   CHECK(X(_VXMengineMakeParseable)(NULL, "A\nB\nC", "\n", &Text) == NULL);
   CHECK_TEXT(Text, "A\rB\rC");
   /* With an empty separator there is nothing to look for, and the text comes back unchanged. */
   CHECK(X(_VXMengineMakeParseable)(NULL, "A\nB", "", &Text) == NULL);
   CHECK_TEXT(Text, "A\nB");
   X(_VXMengineMakePrintable)(NULL, "one", "\n", &First);
   X(_VXMengineMakePrintable)(NULL, "two", "\n", &Text);
   /* First was read as one before the second call reused the kept text. This holds even without an
      engine, as null is passed for it. */
   CHECK_TEXT(First, "two");
   CHECK(X(_VXMengineFreeBuffer)(NULL) == NULL);
   {
      /* Freeing accepts a null argument and also a pointer whose buffer is null, so a host may
         free without testing first. */
      char* Nothing = NULL;
      CHECK(X(_VXMengineFreeBuffer)(&Nothing) == NULL);
   }
   CHECK(X(_VXMoptimizeForUtf8)(2) == NULL);
   CHECK(X(_VXMoptimizeForUtf8)(0) == NULL);
   CHECK(X(_VXMenableUnicodeInPython)(0) == NULL);
}

/* Per-thread engines: each thread reaches an engine of its own, and a thread started after a
 * load finds its engine loaded. */
struct ThreadRun
{
   /* The same handle in every run; which engine it reaches depends on the calling thread. */
   VXMhandle Engine;
   /* The value this thread writes to its own engine and expects to read back. */
   unsigned char Flag;
   /* The thread's verdict. It is written as the thread ends and read by the test only after the
      join. */
   int Ok;
   /* Signalled once the thread has set and read its flag. Null marks a thread started after the
      load, which skips the whole exchange of events. */
   VXMhandle Started;
   /* Go and Go2 are shared by the four early threads and signalled by the main thread; Started and
      Loaded belong to one thread each. */
   VXMhandle Go;
   VXMhandle Loaded;
   VXMhandle Go2;
   const char* Path;
   /* Nonzero for the one thread that performs the load. */
   int Loader;
};

/* Body of one worker. An early thread sets its flag, waits for Go, loads if it is the loader,
   reports, and waits for Go2 before it counts messages. Results are gathered in Ok for the main
   thread to check, so the worker does not touch the harness's failure count. */
static void* threadBody(void* Argument)
{
   struct ThreadRun* Run = (struct ThreadRun*)Argument;
   uint64_t Flag = 9, Count = 9;
   int Ok = 1;
   if (Run->Started != NULL)
   {
      /* Each thread's own engine keeps its own flag until the reload. */
      Ok &= X(_VXMengineSetRejectBadSegmentGrammarFlag)(Run->Engine, Run->Flag) == NULL;
      Ok &= X(_VXMengineGetRejectBadSegmentGrammarFlag)(Run->Engine, &Flag) == NULL;
      Ok &= Flag == Run->Flag;
      X(_VXMeventSignal)(Run->Started);
      X(_VXMeventWait)(Run->Go);
      /* Only one thread loads, but each early thread signals Loaded afterwards. The main thread
         can therefore wait for all four without knowing which one did the work. */
      if (Run->Loader)
         Ok &= X(_VXMengineLoad)(Run->Engine, Run->Path) == NULL;
      X(_VXMeventSignal)(Run->Loaded);
      /* Holds the thread until the main thread has seen each Loaded event. Without it, a thread
         could count messages before the loader had finished. */
      X(_VXMeventWait)(Run->Go2);
   }
   /* After the load every engine of the handle holds the new definition, also the engine
    * of a thread that starts afterwards. */
   Ok &= X(_VXMengineCountOfMessage)(Run->Engine, &Count) == NULL;
   Ok &= Count == 1;
   Run->Ok = Ok;
   return NULL;
}

/* Runs four threads in step with the main thread and a fifth after the load, all on one engine
   handle. Before the load each thread must see its own engine; after it each must see the loaded
   definition. The mode comes from an environment variable, which the test sets before the engine
   is made and removes at the end. */
static void testPerThreadEngines(void)
{
   VXMhandle Engine = NULL, Go = NULL, Go2 = NULL;
   struct ThreadRun Runs[5];
   pthread_t Threads[5];
   uint64_t Flag = 9, Count = 9;
   char Path[300];
   int Index;
   /* The definition in this file has exactly one message, so a count that goes from 0 to 1 shows
      the load. */
   snprintf(Path, sizeof Path, "%s/tables.vmd", Scratch);

   setenv("VXM_JAVA_THREAD_LOCK", "true", 1);
   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
   /* One pair of events per thread: signals of an auto-reset event do not add up. */
   CHECK(X(_VXMeventCreate)(&Go, 1) == NULL);
   CHECK(X(_VXMeventCreate)(&Go2, 1) == NULL);
   for (Index = 0; Index < 4; ++Index)
   {
      memset(&Runs[Index], 0, sizeof Runs[Index]);
      Runs[Index].Engine = Engine;
      /* The flags alternate 0, 1, 0, 1. If the threads shared one engine, some could read back a
         value another thread had stored. */
      Runs[Index].Flag = (unsigned char)(Index % 2);
      CHECK(X(_VXMeventCreate)(&Runs[Index].Started, 0) == NULL);
      CHECK(X(_VXMeventCreate)(&Runs[Index].Loaded, 0) == NULL);
      Runs[Index].Go = Go;
      Runs[Index].Go2 = Go2;
      Runs[Index].Path = Path;
      Runs[Index].Loader = Index == 2;
      /* The thread works on an element of Runs, which lives on this function's stack, so every
         thread has to be joined before the function returns. */
      CHECK(pthread_create(&Threads[Index], NULL, threadBody, &Runs[Index]) == 0);
   }
   for (Index = 0; Index < 4; ++Index)
      X(_VXMeventWait)(Runs[Index].Started);
   /* The main thread's engine is none of the workers'. */
   CHECK(X(_VXMengineGetRejectBadSegmentGrammarFlag)(Engine, &Flag) == NULL && Flag == 0);
   CHECK(X(_VXMengineCountOfMessage)(Engine, &Count) == NULL && Count == 0);
   /* Go was created with manual reset, so this one signal lets all four waiting threads through.
      An auto-reset event would release only one of them. */
   X(_VXMeventSignal)(Go);
   for (Index = 0; Index < 4; ++Index)
      X(_VXMeventWait)(Runs[Index].Loaded);
   X(_VXMeventSignal)(Go2);
   for (Index = 0; Index < 4; ++Index)
   {
      pthread_join(Threads[Index], NULL);
      CHECK(Runs[Index].Ok);
      /* The join comes first: the thread uses both events, so they may be destroyed only after it
         has ended. */
      X(_VXMeventDestroy)(Runs[Index].Started);
      X(_VXMeventDestroy)(Runs[Index].Loaded);
   }
   /* A thread started after the load; its engine is made and loaded on its first call. */
   memset(&Runs[4], 0, sizeof Runs[4]);
   /* The rest stays zero from the memset. The null Started sends this thread past the events,
      straight to counting the messages. */
   Runs[4].Engine = Engine;
   CHECK(pthread_create(&Threads[4], NULL, threadBody, &Runs[4]) == 0);
   pthread_join(Threads[4], NULL);
   CHECK(Runs[4].Ok);
   /* The main thread did not load anything itself. Its engine, which counted 0 messages before,
      must have the definition too. */
   CHECK(X(_VXMengineCountOfMessage)(Engine, &Count) == NULL && Count == 1);

   /* Shared mode again: "True" is not "true". */
   setenv("VXM_JAVA_THREAD_LOCK", "True", 1);
   /* Stored while the variable holds True and read after it is removed. Both count as shared mode,
      so the two calls must reach the same engine. */
   CHECK(X(_VXMengineSetRejectBadSegmentGrammarFlag)(Engine, 1) == NULL);
   unsetenv("VXM_JAVA_THREAD_LOCK");
   CHECK(X(_VXMengineGetRejectBadSegmentGrammarFlag)(Engine, &Flag) == NULL && Flag == 1);
   X(_VXMeventDestroy)(Go);
   X(_VXMeventDestroy)(Go2);
}

/* _VXMdllGetProcAddress on a library object without a library loaded. */
static const char NoLibraryLoaded[] =
    "No library is loaded into the library object: _VXMdllLoadLibrary loads one before "
    "_VXMdllGetProcAddress looks a symbol up in it.";

/* Checks library objects and events, the two families that wrap services of the system. A library
   object outlives the library loaded into it, and a failed load leaves it usable. Nearly every
   call here is also tried with a null object, which these families accept silently. */
static void testLibrariesAndEvents(void)
{
   VXMhandle Dll = NULL, Event = NULL;
   /* A recognisable address that no lookup would answer; it shows that a failed lookup leaves the
      output unwritten. */
   void* Address = (void*)&Failures;
   const char* Text = NULL;
   unsigned char Signalled = 7;

   CHECK(X(_VXMdllCreate)(&Dll) == NULL && Dll != NULL);
   CHECK_TEXT(takeError(X(_VXMdllRelease)(Dll)),
              "The library object was released without a reference of the host's: take one "
              "with _VXMdllAddRef first (_VXMdllCreate hands it out with none). Nothing was "
              "released.");
   CHECK(X(_VXMdllAddRef)(Dll) == NULL);
   CHECK_TEXT(takeError(X(_VXMdllGetProcAddress)(Dll, "cos", &Address)), NoLibraryLoaded);
   CHECK(LastCode == (int64_t)(int32_t)0x80000500u && Address == (void*)&Failures);
   CHECK_TEXT(takeError(X(_VXMdllLoadLibrary)(Dll, "", 1)), "Unable to load library, NULL file name.\n");
   CHECK(LastCode == (int64_t)(int32_t)0x80000500u);
   CHECK(X(_VXMdllGetLibraryName)(Dll, &Text) == NULL);
   CHECK_TEXT(Text, "");
   takeError(X(_VXMdllLoadLibrary)(Dll, "libno-such-library.so", 1));
   CHECK(startsWith(LastDescription, "Unable to load library: libno-such-library.so\n"));
   /* The same object is used after two failed loads, so a failure must not leave it in a state
      that blocks the next attempt. */
   CHECK(X(_VXMdllLoadLibrary)(Dll, "libm.so.6", 1) == NULL);
   CHECK(X(_VXMdllGetLibraryName)(Dll, &Text) == NULL);
   CHECK_TEXT(Text, "libm.so.6");
   CHECK(X(_VXMdllGetProcAddress)(Dll, "cos", &Address) == NULL && Address != NULL);
   Address = (void*)&Failures;
   takeError(X(_VXMdllGetProcAddress)(Dll, "no_such_symbol", &Address));
   CHECK(startsWith(LastDescription, "Failed to load procedure: no_such_symbol"));
   CHECK(Address == (void*)&Failures);
   CHECK(X(_VXMdllGetProcAddress)(Dll, "cos", NULL) == NULL);
   /* Unloads the library but keeps the object. The lookup that follows gets the same answer as
      before the first load. */
   CHECK(X(_VXMdllFreeLibrary)(Dll) == NULL);
   CHECK_TEXT(takeError(X(_VXMdllGetProcAddress)(Dll, "cos", &Address)), NoLibraryLoaded);
   CHECK(X(_VXMdllRelease)(Dll) == NULL);
   CHECK(X(_VXMdllAddRef)(NULL) == NULL && X(_VXMdllRelease)(NULL) == NULL);
   CHECK(X(_VXMdllLoadLibrary)(NULL, "x", 1) == NULL && X(_VXMdllFreeLibrary)(NULL) == NULL);
   CHECK(X(_VXMdllGetProcAddress)(NULL, "x", &Address) == NULL);
   CHECK(X(_VXMdllGetLibraryName)(NULL, &Text) == NULL);

   /* Auto-reset: one wait per signal; reset leaves it signalled. */
   CHECK(X(_VXMeventCreate)(&Event, 0) == NULL);
   /* A timeout of 0 only asks for the state. Not being signalled is no error; it is told through
      the output. */
   CHECK(X(_VXMeventWaitWithTimeout)(Event, 0, &Signalled) == NULL && Signalled == 0);
   X(_VXMeventSignal)(Event);
   X(_VXMeventReset)(Event);
   /* This wait uses up the signal, which the Reset before it did not remove, so the next one finds
      the event unsignalled. */
   CHECK(X(_VXMeventWaitWithTimeout)(Event, 0, &Signalled) == NULL && Signalled == 1);
   CHECK(X(_VXMeventWaitWithTimeout)(Event, 0, &Signalled) == NULL && Signalled == 0);
   CHECK(X(_VXMeventWaitWithTimeout)(Event, 0, NULL) == NULL);
   CHECK(X(_VXMeventDestroy)(Event) == NULL);
   /* Manual reset: stays signalled until reset. */
   CHECK(X(_VXMeventCreate)(&Event, 1) == NULL);
   X(_VXMeventSignal)(Event);
   /* With manual reset a wait does not use up the signal: the second wait below still finds it,
      until Reset clears it. */
   CHECK(X(_VXMeventWait)(Event) == NULL);
   CHECK(X(_VXMeventWaitWithTimeout)(Event, 0, &Signalled) == NULL && Signalled == 1);
   X(_VXMeventReset)(Event);
   CHECK(X(_VXMeventWaitWithTimeout)(Event, 0, &Signalled) == NULL && Signalled == 0);
   CHECK(X(_VXMeventDestroy)(Event) == NULL);
   CHECK(X(_VXMeventSignal)(NULL) == NULL && X(_VXMeventWait)(NULL) == NULL);
   CHECK(X(_VXMeventReset)(NULL) == NULL && X(_VXMeventDestroy)(NULL) == NULL);
   CHECK(X(_VXMeventWaitWithTimeout)(NULL, 5, &Signalled) == NULL);
}

/* Checks families that are still exported but no longer do their work. Their calls fall into three
   groups: actions fail with a fixed text, queries succeed with zero, null or empty, and one
   creation succeeds without writing its output. The texts are compared character by character,
   spelling included, so they must be kept exactly as they stand. */
static void testRetiredFamilies(void)
{
   static const char ClientText[] = "Warning LLP components are deprecated.  Please contact "
                                    "Quorvane support tp discuss some solutions to this.";
   static const char ListenerText[] = "These network components are deprecated.  Please contact "
                                      "the friendly folks at Quorvane support to discuss some "
                                      "solutions to this.";
   VXMhandle Handle = NULL;
   VXMhandle Kept = (VXMhandle)&Failures;
   const char* Text = NULL;
   uint32_t Count32 = 5;
   uint64_t Count64 = 5;
   unsigned char Byte = 5;

   /* The handle 1 is a plain number, not the address of an object. It only lets the host pass
      something that is not null to the other calls. */
   CHECK(X(_VXMclientCreate)(&Handle) == NULL && Handle == (VXMhandle)1);
   CHECK_TEXT(takeError(X(_VXMclientConnect)(Handle, "localhost", 2575)), ClientText);
   CHECK(LastCode == (int64_t)(int32_t)0x80000100u);
   CHECK_TEXT(takeError(X(_VXMclientSendMessage)(Handle, "MSH")), ClientText);
   CHECK(X(_VXMclientGetIsConnected)(Handle, &Byte) == NULL && Byte == 0);
   CHECK(X(_VXMclientMakePrintable)(Handle, "x", "\n", 10, &Text) == NULL);
   CHECK_TEXT(Text, "Warning LLP components are deprecated.  Please contact Quorvane support.");
   /* Kept must hold its preset address afterwards: this creation reports success and leaves the
      output alone, unlike the client and the listener. */
   CHECK(X(_VXMconnectionCreate)(&Kept) == NULL && Kept == (VXMhandle)&Failures);
   CHECK(X(_VXMconnectionGetRemoteIpAddress)(NULL, &Count32) == NULL && Count32 == 0);
   CHECK(X(_VXMlistenerCreate)(&Handle) == NULL && Handle == (VXMhandle)1);
   CHECK_TEXT(takeError(X(_VXMlistenerRunMessageLoop)()), ListenerText);
   CHECK_TEXT(takeError(X(_VXMlistenerStartListen)(Handle, 2575)), ListenerText);
   Count32 = 5;
   CHECK(X(_VXMlistenerCountOfConnection)(Handle, &Count32) == NULL && Count32 == 0);
   CHECK(X(_VXMlistenerMakePrintable)(Handle, "x", "\n", 10, &Text) == NULL);
   CHECK_TEXT(Text, "These network components are deprecated.  Please contact Quorvane support.");

   Count32 = 5;
   CHECK_TEXT(takeError(X(_VXMcharacterSetCount)(&Count32)),
              "Invalid Function called: LOCcountOfCharacterSet");
   /* A failing count leaves the 5 in place, while the locale counts below succeed and write 0. */
   CHECK(Count32 == 5);
   CHECK_TEXT(takeError(X(_VXMcharacterSet)()), "Invalid Function called: LOCcharacterSet");
   CHECK(X(_VXMcountOfTranslationLocale)(&Count64) == NULL && Count64 == 0);
   CHECK(X(_VXMvaranexEncodingCountOfTranslationLocale)(&Count32) == NULL && Count32 == 0);
   /* Handle still held 1 from the listener, so finding null shows that this creation writes its
      output. */
   CHECK(X(_VXMvaranexEncodingCreate)(&Handle) == NULL && Handle == NULL);
   CHECK(X(_VXMvaranexEncodingGetCurrentTranslationLocale)(&Text) == NULL);
   CHECK_TEXT(Text, "");
   CHECK(X(_VXMgetLocale)(&Count32) == NULL && Count32 == 0);
}

/* The text of a named parameter of an error handle, copied; the handle is kept. */
static void errorParameter(VXMhandle Error, const char* Name, char* Out, size_t Size)
{
   const char* Text = NULL;
   /* Emptied first, so a failed call leaves an empty text. A parameter the error does not have
      also ends up empty, because the getter adds it with an empty value. */
   Out[0] = 0;
   if (X(_VXMerrorGetParameter)(Error, Name, &Text) == NULL && Text != NULL)
      snprintf(Out, Size, "%s", Text);
}

/* Runs the same messages through parser versions 0, 1 and 2, then tests the global scripts. Each
   round has its own definition file, engine and table. Within a round the successful parses come
   first, as the reject flag is switched on only for the last message and stays on. */
static void testParse(void)
{
   /* The first PID field reads 1~2, where the tilde is the repetition separator the MSH segment
      declares. The message is identified, but it fails the segment check later on. */
   const char* Repeats = "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301||ADT^A01|C1|P|2.3\rPID|1~2|P100\r";
   unsigned Version;
   for (Version = 0; Version <= 2; ++Version)
   {
      char Name[32], Settings[64], Path[300], Value[400];
      VXMhandle Engine = NULL, Table = NULL, Patient = NULL, Error = NULL, Tree = NULL;
      uint64_t Index = 99, Count = 0;
      int64_t Code = 0;
      const char* Cell = NULL;
      snprintf(Name, sizeof Name, "parse-%u", Version);
      snprintf(Settings, sizeof Settings, "    <parser_version>%u</parser_version>\n", Version);
      writeDefinition(Name, "X12", Settings, 0, Path, sizeof Path);
      CHECK(X(_VXMengineCreate)(&Engine) == NULL && X(_VXMengineAddRef)(Engine) == NULL);
      CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Path)), "(no error)");
      CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);

      /* A message that parses fills the caller's table. */
      CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, Adt, &Index, Table)), "(no error)");
      CHECK(Index == 0);
      CHECK(X(_VXMtableCountOfSubTable)(Table, &Count) == NULL && Count == 1);
      if (X(_VXMtableSubTable)(Table, 0, 0, &Patient) == NULL && Patient != NULL)
      {
         CHECK(X(_VXMtableCountOfRow)(Patient, &Count) == NULL && Count == 1);
         CHECK(X(_VXMtableGetStringA)(Patient, 0, 0, &Cell) == NULL);
         CHECK_TEXT(Cell, "P100");
         CHECK(X(_VXMtableGetStringA)(Patient, 1, 0, &Cell) == NULL);
         CHECK_TEXT(Cell, "Smith");
      }
      else
         CHECK(!"patient table");
      Index = 99;
      CHECK(X(_VXMengineParseMessageNoPostProcessA)(Engine, Adt, &Index, Table) == NULL &&
            Index == 0);
      CHECK(X(_VXMenginePostProcessMessageA)(Engine, Adt) == NULL);
      /* The error tree is the message parsed, post-processed after: versions 0 and 1 read it
       * into one, version 2 into none. */
      if (Version < 2)
      {
         /* The tree belongs to the engine's last parse. The host takes a reference and gives it
            back, and does not free the tree. */
         CHECK(X(_VXMengineGetErrorTree)(Engine, &Tree) == NULL && Tree != NULL);
         CHECK(X(_VXMuntypedMessageTreeAddRef)(Tree) == NULL &&
               X(_VXMuntypedMessageTreeRelease)(Tree) == NULL);
      }
      else
         CHECK(strstr(takeError(X(_VXMengineGetErrorTree)(Engine, &Tree)),
                      "left no error tree of it: parser version 2 parsed it") != NULL);
      CHECK(X(_VXMuntypedMessageTreeCreate)(&Tree) == NULL &&
            X(_VXMuntypedMessageTreeAddRef)(Tree) == NULL);
      /* The simple parse identifies only, into the host's tree here; an unidentified
       * message answers the count of message definitions. */
      Index = 99;
      /* There is one message definition, at index 0, so the answer 1 is the count and lies just
         past the last valid index. A host must compare with the count, as the call reports no
         error. */
      CHECK(X(_VXMengineSimpleParse)(Engine, Unknown, Tree, &Index) == NULL && Index == 1);
      CHECK(X(_VXMengineSimpleParse)(Engine, Repeats, Tree, &Index) == NULL && Index == 0);
      CHECK(X(_VXMuntypedMessageTreeRelease)(Tree) == NULL);

      /* A failure hands out the diagnostic error and writes no index. */
      Index = 99;
      /* The handle is kept instead of going straight to takeError, because its parameters are read
         first. The host then releases it itself. */
      Error = X(_VXMengineParseMessageA)(Engine, Unknown, &Index, Table);
      CHECK(Error != NULL && Index == 99);
      if (Error != NULL)
      {
         CHECK(X(_VXMerrorGetCode)(Error, &Code) == NULL && (uint32_t)Code == 0x80002001u);
         errorParameter(Error, "PlainError", Value, sizeof Value);
         CHECK(Value[0] != 0);
         X(_VXMerrorRelease)(Error);
      }
      /* With this flag on, the message the simple parse accepted above is refused: the repeated
         value sits in the field SetId of PID, which the error has to name. */
      CHECK(X(_VXMengineSetRejectBadSegmentGrammarFlag)(Engine, 1) == NULL);
      Error = X(_VXMengineParseMessageNoPostProcessA)(Engine, Repeats, &Index, Table);
      CHECK(Error != NULL && Index == 99);
      if (Error != NULL)
      {
         CHECK(X(_VXMerrorGetCode)(Error, &Code) == NULL && (uint32_t)Code == 0x80002003u);
         /* Parser version 0 reports the check as raised, without the segment's position. */
         errorParameter(Error, Version == 0 ? "SegmentGrammarName" : "MessageSegmentName", Value,
                        sizeof Value);
         CHECK_TEXT(Value, "PID");
         errorParameter(Error, "FieldName", Value, sizeof Value);
         CHECK_TEXT(Value, "SetId");
         errorParameter(Error, "PlainError", Value, sizeof Value);
         CHECK(startsWith(Value, "Segment PID failed validation:"));
         X(_VXMerrorRelease)(Error);
      }
      CHECK(X(_VXMtableRelease)(Table) == NULL);
      CHECK(X(_VXMengineRelease)(Engine) == NULL);
   }

   /* The global scripts: the inbound script rewrites the text before identification; a
    * failing post-process script fails the full parse after the table is filled, with the
    * parse's report and its own text as PlainError, and fails the post-process call alone with
    * its text. */
   {
      char Path[300], Value[256];
      VXMhandle Engine = NULL, Table = NULL, Tree = NULL, Error = NULL;
      uint64_t Index = 99;
      /* The inbound script turns XYZ into ADT, which makes the unknown message match definition 0.
         The post-process script raises an error every time it runs. */
      writeDefinition("parse-scripts", "X12",
                      "    <main_equation><![CDATA[value = value.replace('XYZ', 'ADT')]]></main_equation>\n"
                      "    <postprocess_equation><![CDATA[raise ValueError('no post')]]></postprocess_equation>\n",
                      0, Path, sizeof Path);
      CHECK(X(_VXMengineCreate)(&Engine) == NULL && X(_VXMengineAddRef)(Engine) == NULL);
      CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Path)), "(no error)");
      CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
      /* This parse leaves the post-process script out, so the failing script does no harm and the
         rewritten message is found. */
      CHECK(X(_VXMengineParseMessageNoPostProcessA)(Engine, Unknown, &Index, Table) == NULL &&
            Index == 0);
      Index = 99;
      Error = X(_VXMengineParseMessageA)(Engine, Unknown, &Index, Table);
      CHECK(Error != NULL);
      if (Error != NULL)
      {
         errorParameter(Error, "PlainError", Value, sizeof Value);
         CHECK(startsWith(Value, "Global Inbound Post Process Script error: "));
      }
      /* takeError comes after the parameter was read, since it is the last use of the handle. The
         description is the parse's report, starting with the code, while the script's text is in
         PlainError. */
      CHECK(startsWith(takeError(Error), "Error Code: 0x80000100"));
      CHECK(Index == 99 && (uint32_t)LastCode == 0x80000100u);
      CHECK(startsWith(takeError(X(_VXMenginePostProcessMessageA)(Engine, Unknown)),
                       "Global Inbound Post Process Script error: "));
      /* The full parse failed only after it had read the message, so an error tree exists. The
         host takes a reference because it goes on to use the tree as the target of the simple
         parse. */
      CHECK(X(_VXMengineGetErrorTree)(Engine, &Tree) == NULL && Tree != NULL &&
            X(_VXMuntypedMessageTreeAddRef)(Tree) == NULL);
      /* Index 0 shows that the inbound script also runs in the simple parse; without the rewrite
         the answer would be 1. */
      CHECK(X(_VXMengineSimpleParse)(Engine, Unknown, Tree, &Index) == NULL && Index == 0);
      CHECK(X(_VXMuntypedMessageTreeRelease)(Tree) == NULL);
      CHECK(X(_VXMtableRelease)(Table) == NULL);
      CHECK(X(_VXMengineRelease)(Engine) == NULL);
   }
}

static int endsWith(const char* Text, const char* End)
{
   const size_t Length = strlen(Text), EndLength = strlen(End);
   /* The length is compared first, because a longer ending would place the start before the text.
      With "abcd" and "cd", 4 is at least 2 and the comparison starts at offset 2. An empty ending
      matches any text. */
   return Length >= EndLength && strcmp(Text + Length - EndLength, End) == 0;
}

/* A script that does not compile: the definition loads and keeps it, the is-valid getters say 0,
 * and an operation that would run it fails, naming the hook, the place and the interpreter's
 * compile message. */
static void testScriptsThatDoNotCompile(void)
{
   const char* Adt =
       "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301||ADT^A01|C1|P|2.3\rPID|1|P100|Smith^John\r";
   const char* NotCompiled = "The script does not compile: <class 'SyntaxError'>";
   unsigned Version;
   for (Version = 0; Version <= 2; ++Version)
   {
      char Name[32], Settings[200], Path[300], Expected[200];
      VXMhandle Engine = NULL, Config = NULL, Segment = NULL, Patient = NULL, Table = NULL;
      VXMhandle Tree = NULL;
      uint64_t Index = 99, SegmentIndex = 0, Valid = 99;
      snprintf(Name, sizeof Name, "not-compiled-%u", Version);
      /* The open bracket in the script makes it a syntax error. The definition must still load;
         the failure comes when a parse wants to run the script. */
      snprintf(Settings, sizeof Settings,
               "    <parser_version>%u</parser_version>\n"
               "    <main_equation><![CDATA[value = (]]></main_equation>\n",
               Version);
      writeDefinition(Name, "X12", Settings, 0, Path, sizeof Path);
      CHECK(X(_VXMengineCreate)(&Engine) == NULL && X(_VXMengineAddRef)(Engine) == NULL);
      CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Path)), "(no error)");
      CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);

      /* The global inbound script, in the parse and in the simple parse. */
      takeFailure(X(_VXMengineParseMessageA)(Engine, Adt, &Index, Table));
      snprintf(Expected, sizeof Expected, "Global Inbound Script error: %s", NotCompiled);
      CHECK(startsWith(LastPlain, Expected));
      CHECK((uint32_t)LastCode == 0x80000100u && Index == 99);
      /* The parse read no message into a tree: no error tree, and the simple parse fills one of
       * the host's. */
      CHECK(strstr(takeError(X(_VXMengineGetErrorTree)(Engine, &Tree)),
                   "left no error tree of it: it did not get to read its message into a tree") !=
            NULL);
      CHECK(X(_VXMuntypedMessageTreeCreate)(&Tree) == NULL &&
            X(_VXMuntypedMessageTreeAddRef)(Tree) == NULL);
      CHECK(startsWith(takeError(X(_VXMengineSimpleParse)(Engine, Adt, Tree, &Index)), Expected));
      CHECK(X(_VXMuntypedMessageTreeRelease)(Tree) == NULL);
      CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
      /* Emptying the script removes this cause of failure, so that the next parse gets as far as
         the field equation. Each later section clears its own script for the same reason. */
      CHECK(X(_VXMconfigSetMainFunction)(Config, "") == NULL);

      /* A field equation. */
      CHECK(X(_VXMengineSegmentByName)(Engine, "PID", &SegmentIndex) == NULL);
      CHECK(X(_VXMengineGetSegment)(Engine, (uint32_t)SegmentIndex, &Segment) == NULL);
      /* Fields are counted from 0 here and from 1 in the error text: index 1 is reported as field
         2, PatientId. */
      CHECK(X(_VXMsegmentSetFieldIncomingEquation)(Segment, 1, "value = (") == NULL);
      CHECK(X(_VXMsegmentGetFieldIncomingEquationIsValid)(Segment, 1, &Valid) == NULL &&
            Valid == 0);
      takeFailure(X(_VXMengineParseMessageA)(Engine, Adt, &Index, Table));
      snprintf(Expected, sizeof Expected, "Incoming Script error: %s", NotCompiled);
      /* The text between the beginning and the ending comes from the interpreter and is not
         compared, so its exact wording may vary. */
      CHECK(startsWith(LastPlain, Expected));
      CHECK(endsWith(LastPlain, ")\nSegment: PID\nField  : 2 (PatientId)\n"));
      CHECK(X(_VXMsegmentSetFieldIncomingEquation)(Segment, 1, "") == NULL);

      /* A column equation. */
      CHECK(X(_VXMengineGetTable)(Engine, 0, &Patient) == NULL);
      CHECK(X(_VXMtableDefinitionSetIncomingEquation)(Patient, 0, 1, "value = (") == NULL);
      CHECK(X(_VXMtableDefinitionGetIncomingEquationIsValid)(Patient, 1, &Valid) == NULL &&
            Valid == 0);
      takeFailure(X(_VXMengineParseMessageA)(Engine, Adt, &Index, Table));
      /* Expected still holds the text of the field equation: both hooks report an incoming script
         error, and only the ending tells a table column from a segment field. */
      CHECK(startsWith(LastPlain, Expected));
      CHECK(endsWith(LastPlain, ")\nTable  : Patient\nColumn : Name\n"));
      CHECK(X(_VXMtableDefinitionSetIncomingEquation)(Patient, 0, 1, "") == NULL);

      /* With the three scripts emptied, the same engine, table and message succeed. This shows
         that the earlier failures came from the scripts and left nothing behind that blocks a
         parse. */
      CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, Adt, &Index, Table)), "(no error)");
      CHECK(Index == 0);
      X(_VXMtableRelease)(Table);
      CHECK(X(_VXMengineRelease)(Engine) == NULL);
   }
}

/* Ends with 2 when the harness cannot be opened, before any test runs; otherwise the result is
   what closeHarness answers. A failed check does not stop the run, so one run can report failures
   from several families. */
int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;

   testEveryNameResolves();
   testErrorHandles();
   testExceptions();
   testMessageText();
   testEngineLoadAndSave();
   testDefinitionEditing();
   testDateTimes();
   testResultTables();
   testParse();
   testScriptsThatDoNotCompile();
   testScriptHooks();
   testScriptsImportExtensionModules();
   testPerThreadEngines();
   testLibrariesAndEvents();
   testRetiredFamilies();
   return closeHarness();
}
