/* The message-definition, table-definition, table-grammar and untyped-message-tree families as
 * a host calls them: getters and setters, the texts of bad indexes and bad handles, and trees
 * built, dumped and written out into buffers of every size. */
#include "vxmiHarness.h"

/* The second kind of bad handle beside NULL: every bit is set, and the library is expected to
   refuse it with a text of its own ("is -1 (all bits set)") instead of reading through it. */
#define BAD_HANDLE ((VXMhandle)(intptr_t)-1)

/* Checks that a call failed with exactly the given description. */
#define CHECK_ERROR(Call, Expected) CHECK_TEXT(takeError(Call), Expected)
/* takeError turns a call's answer into text, and a call that succeeded gives "(no error)";
   comparing texts means that a failure shows the library's own description. Where the engine is
   released the answer is compared with NULL directly, as a null error handle is success. */
#define CHECK_OK(Call) CHECK_TEXT(takeError(Call), "(no error)")

/* The steps share one message and build on each other: the name set by the table of names is read
   again after the refused names, the identifiers are counted across additions and removals, and
   the description "admit" is read once more at the end to show that the message outlived the calls
   of AddRef and Release. A step moved or removed changes what later checks must expect. */
static void testMessageDefinitions(void)
{
   VXMhandle Engine = newHeldEngine(), Message = NULL, Handle = NULL, Grammar = NULL;
   uint64_t Number = 0;
   const char* Text = NULL;
   /* Pairs of a name given and the name read back. Spaces and control characters at the ends go,
      those inside become one `_' each, and other signs such as `!' and `-' are dropped: in
      "\tORU\r\nR01 " the tab and the last space go, while CR and LF give two underscores,
      "ORU__R01". Where nothing is left, or NULL is given, the name is "Message". */
   static const struct
   {
      const char* Given;
      const char* Stored;
   } Names[] = {
      {"ADT A01!", "ADT_A01"}, {"", "Message"}, {"   ", "Message"}, {"\tORU\r\nR01 ", "ORU__R01"},
      {"a-b c", "ab_c"},       {NULL, "Message"},
   };
   size_t i;

   /* A new engine has no messages, so the one added here has index 0, which the next call and the
      search by name further down rely on. */
   CHECK_OK(X(_VXMengineAddMessage)(Engine));
   CHECK_OK(X(_VXMengineGetMessage)(Engine, 0, &Message));

   for (i = 0; i < sizeof Names / sizeof Names[0]; ++i)
   {
      CHECK_OK(X(_VXMmessageSetName)(Message, Names[i].Given));
      CHECK_OK(X(_VXMmessageGetName)(Message, &Text));
      CHECK_TEXT(Text, Names[i].Stored);
   }
   /* The cleaned name must be an element name: a dot stays and is refused, as a digit first. */
   CHECK_ERROR(X(_VXMmessageSetName)(Message, "a.b-c"),
               "Message `Message' cannot be named `a.bc': a message name begins with a letter or "
               "`_' and holds only letters, digits and `_', since the XML encodings name elements "
               "after it.");
   CHECK_ERROR(X(_VXMmessageSetName)(Message, "1 A"),
               "Message `Message' cannot be named `1_A': a message name begins with a letter or "
               "`_' and holds only letters, digits and `_', since the XML encodings name elements "
               "after it.");
   /* Both refusals must leave the name alone. "Message" is what the last row of the table, the
      NULL name, stored. */
   CHECK_OK(X(_VXMmessageGetName)(Message, &Text));
   CHECK_TEXT(Text, "Message");
   CHECK_OK(X(_VXMmessageSetName)(Message, "ADT A01"));
   /* The search takes the cleaned name: the message was named with a space, "ADT A01", and is
      found under "ADT_A01". */
   CHECK_OK(X(_VXMengineMessageByName)(Engine, "ADT_A01", &Number));
   CHECK(Number == 0);
   CHECK_OK(X(_VXMmessageSetDescription)(Message, "admit"));
   CHECK_OK(X(_VXMmessageGetDescription)(Message, &Text));
   CHECK_TEXT(Text, "admit");

   /* The root table grammar carries the message's name and leads back to the message. */
   CHECK_OK(X(_VXMmessageGetTableGrammar)(Message, &Grammar));
   CHECK(Grammar != NULL);
   CHECK_OK(X(_VXMtableGrammarGetName)(Grammar, &Text));
   CHECK_TEXT(Text, "ADT_A01");
   CHECK_OK(X(_VXMtableGrammarGetMessage)(Grammar, &Handle));
   CHECK(Handle == Message);
   CHECK_OK(X(_VXMmessageGetGrammar)(Message, &Handle));
   CHECK(Handle != NULL);

   /* Switches: only 1 sets them. */
   CHECK_OK(X(_VXMmessageSetIgnoreUnknownSegments)(Message, 1));
   CHECK_OK(X(_VXMmessageGetIgnoreUnknownSegments)(Message, &Number));
   CHECK(Number == 1);
   /* The switch was just set to 1, so reading 0 here shows that storing 2 cleared it, and not that
      the call was let go without effect. */
   CHECK_OK(X(_VXMmessageSetIgnoreUnknownSegments)(Message, 2));
   CHECK_OK(X(_VXMmessageGetIgnoreUnknownSegments)(Message, &Number));
   CHECK(Number == 0);
   CHECK_OK(X(_VXMmessageSetIgnoreSegmentOrder)(Message, 1));
   CHECK_OK(X(_VXMmessageGetIgnoreSegmentOrder)(Message, &Number));
   CHECK(Number == 1);
   /* The low 32 bits of this value are 1. The switch must read 0 afterwards, so the whole 64-bit
      value has to be compared with 1; cut to 32 bits first, it would set the switch. */
   CHECK_OK(X(_VXMmessageSetIgnoreSegmentOrder)(Message, 0x100000001ull));
   CHECK_OK(X(_VXMmessageGetIgnoreSegmentOrder)(Message, &Number));
   CHECK(Number == 0);

   /* Identifiers need a segment grammar in the current configuration. */
   CHECK_ERROR(X(_VXMmessageAddIdentifier)(Message),
               "Message `ADT_A01' cannot take an identifier: the configuration has no segment "
               "grammar for it to name yet (add one with _VXMengineAddSegment).");
   CHECK_OK(X(_VXMmessageGetCountOfIdentifier)(Message, &Number));
   CHECK(Number == 0);
   /* The same call that was refused above succeeds once the engine has a segment grammar, which
      the new identifier can name. */
   CHECK_OK(X(_VXMengineAddSegment)(Engine));
   CHECK_OK(X(_VXMmessageAddIdentifier)(Message));
   /* Inserting at 0 makes two identifiers. Index 3 is then past the count of 2 and is refused, and
      the count read afterwards shows that the refused call added nothing. */
   CHECK_OK(X(_VXMmessageAddIdentifierAt)(Message, 0));
   CHECK_ERROR(X(_VXMmessageAddIdentifierAt)(Message, 3),
               "_VXMmessageAddIdentifierAt refused the call: an index given is out of range: no "
               "item has it.");
   CHECK_OK(X(_VXMmessageGetCountOfIdentifier)(Message, &Number));
   CHECK(Number == 2);
   /* Identifier 1 gets a segment and a pattern that compiles, identifier 0 a broken pattern below.
      The two must stay distinguishable, since the removal of identifier 0 is checked by finding
      "EVN" at index 0. */
   CHECK_OK(X(_VXMmessageSetIdentSegment)(Message, 1, "EVN"));
   CHECK_OK(X(_VXMmessageGetIdentSegment)(Message, 1, &Text));
   CHECK_TEXT(Text, "EVN");
   CHECK_OK(X(_VXMmessageSetIdentValue)(Message, 1, "^A0[1-4]$"));
   CHECK_OK(X(_VXMmessageGetIdentValue)(Message, 1, &Text));
   CHECK_TEXT(Text, "^A0[1-4]$");
   CHECK_OK(X(_VXMmessageIdentifierValidRegex)(Message, 1, &Number));
   CHECK(Number == 1);
   /* A pattern that does not compile is stored and reported as invalid, with no error. */
   CHECK_OK(X(_VXMmessageSetIdentValue)(Message, 0, "(unclosed"));
   CHECK_OK(X(_VXMmessageIdentifierValidRegex)(Message, 0, &Number));
   CHECK(Number == 0);
   CHECK_OK(X(_VXMmessageGetIdentAddress)(Message, 0, &Handle));
   CHECK(Handle != NULL);
   CHECK_ERROR(X(_VXMmessageGetIdentSegment)(Message, 2, &Text),
               "_VXMmessageGetIdentSegment refused the call: an index given is out of range: no "
               "item has it.");
   CHECK_ERROR(X(_VXMmessageRemoveIdentifier)(Message, 2),
               "_VXMmessageRemoveIdentifier refused the call: an index given is out of range: no "
               "item has it.");
   /* The code is a 32-bit value with its top bit set, kept in a signed 64-bit variable. The casts
      extend the sign, so 0x80000100 is compared as 0xFFFFFFFF80000100; the plain constant would
      not be equal. */
   CHECK(LastCode == (int64_t)(int32_t)0x80000100);
   /* With the first of two identifiers gone, the second moves down: "EVN", set at index 1, is now
      read at index 0. */
   CHECK_OK(X(_VXMmessageRemoveIdentifier)(Message, 0));
   CHECK_OK(X(_VXMmessageGetCountOfIdentifier)(Message, &Number));
   CHECK(Number == 1);
   CHECK_OK(X(_VXMmessageGetIdentSegment)(Message, 0, &Text));
   CHECK_TEXT(Text, "EVN");

   /* Scripts by configuration index; a script with a syntax error is stored all the same. */
   CHECK_OK(X(_VXMmessageSetIncomingEquation)(Message, 0, "value = 1\n"));
   CHECK_OK(X(_VXMmessageGetIncomingEquation)(Message, 0, &Text));
   CHECK_TEXT(Text, "value = 1\r\n"); /* scripts are kept with CR LF line ends */
   CHECK_OK(X(_VXMmessageSetOutgoingEquation)(Message, 0, "def (:\n"));
   CHECK_OK(X(_VXMmessageGetOutgoingEquation)(Message, 0, &Text));
   CHECK_TEXT(Text, "def (:\r\n");
   /* A text the library could not have stored here: if it is still there after the refused call,
      the getter wrote nothing to its output. The engine has one configuration, so index 1 is
      already out of range. */
   Text = "unchanged";
   CHECK_ERROR(X(_VXMmessageGetIncomingEquation)(Message, 1, &Text),
               "_VXMmessageGetIncomingEquation refused the call: an index given is out of range: "
               "no item has it.");
   CHECK_TEXT(Text, "unchanged");
   CHECK_ERROR(X(_VXMmessageSetOutgoingEquation)(Message, 1, "x"),
               "_VXMmessageSetOutgoingEquation refused the call: an index given is out of range: "
               "no item has it.");

   /* Borrowed handles: Create fails, AddRef and Release do nothing. */
   Handle = NULL;
   CHECK_ERROR(X(_VXMmessageCreate)(&Handle),
               "VXMmessageCreate should not have been called.  Contact Quorvane about issue "
               "#4427.");
   CHECK(LastCode == (int64_t)(int32_t)0x80000100 && Handle == NULL);
   CHECK_OK(X(_VXMmessageAddRef)(Message));
   CHECK_OK(X(_VXMmessageRelease)(Message));
   /* One more release than references taken. The description must still be readable afterwards,
      since the message belongs to its engine and the host's references do not count for it. */
   CHECK_OK(X(_VXMmessageRelease)(Message));
   CHECK_OK(X(_VXMmessageGetDescription)(Message, &Text));
   CHECK_TEXT(Text, "admit");

   /* Bad handles. */
   CHECK_ERROR(X(_VXMmessageGetName)(NULL, &Text),
               "_VXMmessageGetName refused the call: the handle given is null.");
   CHECK_ERROR(X(_VXMmessageSetName)(BAD_HANDLE, "x"),
               "_VXMmessageSetName refused the call: the handle given is -1 (all bits set), which "
               "names no object.");
   CHECK_ERROR(X(_VXMmessageGetCountOfIdentifier)(BAD_HANDLE, &Number),
               "_VXMmessageGetCountOfIdentifier refused the call: the handle given is -1 (all "
               "bits set), which names no object.");

   /* Message, Grammar and the other handles were borrowed from the engine, so nothing else is to
      be released, and none of them may be used after this call. */
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* Two configurations: identifiers, switches and grammars follow the current one; the
 * equations take the configuration index. */
static void testMessageConfigurations(void)
{
   /* Message is taken once, under the first configuration, and the same handle is used after each
      switch. First and Second hold the message grammar that it answers under each of the two
      configurations. */
   VXMhandle Engine = newHeldEngine(), Message = NULL, First = NULL, Second = NULL;
   uint64_t Number = 0;
   const char* Text = NULL;
   char Path[300];
   snprintf(Path, sizeof Path, "%s/two-configs.vmd", Scratch);
   /* The two configurations differ exactly where the checks look. A has the segments EVN and MSH,
      with the header segment MSH placed second, so that choosing the header by name differs from
      choosing the first segment. B names MSH as its header too but has only EVN. Only A gives
      message M an identifier and the switch for unknown segments. */
   writeFile(Path,
             "<engine version=\"1.0\">\n<global name=\"g\">\n"
             "<message name=\"M\"><table_grammar name=\"M\"><type>group</type></table_grammar></message>\n"
             "</global>\n"
             "<config name=\"A\">\n<segment id=\"0\"><name>EVN</name></segment>\n"
             "<segment id=\"1\"><name>MSH</name></segment>\n"
             "<message name=\"M\"><ignore_unknown_segments>True</ignore_unknown_segments>"
             "<message_grammar id=\"0\"><name>Message</name><type>group</type></message_grammar>"
             "<identifier><segment_ref>MSH</segment_ref><value>^A$</value></identifier></message>\n"
             "<app_settings><config name=\"A\"><xml_translation_type>X12</xml_translation_type><header_segment>MSH</header_segment></config></app_settings>\n"
             "</config>\n"
             "<config name=\"B\">\n<segment id=\"0\"><name>EVN</name></segment>\n"
             "<message name=\"M\"><message_grammar id=\"0\"><name>Message</name><type>group</type></message_grammar></message>\n"
             "<app_settings><config name=\"B\"><xml_translation_type>X12</xml_translation_type><header_segment>MSH</header_segment></config></app_settings>\n"
             "</config>\n</engine>\n");
   CHECK_OK(X(_VXMengineLoad)(Engine, Path));
   CHECK_OK(X(_VXMengineCountOfConfig)(Engine, &Number));
   CHECK(Number == 2);
   /* The remaining steps switch to configuration 1 and use equations 0 and 1, so they mean nothing
      unless both configurations were loaded. */
   if (Number != 2)
      return;
   CHECK_OK(X(_VXMengineGetMessage)(Engine, 0, &Message));
   CHECK_OK(X(_VXMmessageGetCountOfIdentifier)(Message, &Number));
   CHECK(Number == 1);
   CHECK_OK(X(_VXMmessageGetIgnoreUnknownSegments)(Message, &Number));
   CHECK(Number == 1);
   CHECK_OK(X(_VXMmessageGetGrammar)(Message, &First));
   /* A new identifier names the header segment when a segment grammar has that name. */
   CHECK_OK(X(_VXMmessageAddIdentifier)(Message));
   /* Index 1, because the file already gave configuration A one identifier. MSH is the second
      segment grammar there, so the answer comes from the header's name and not from the order of
      segments. */
   CHECK_OK(X(_VXMmessageGetIdentSegment)(Message, 1, &Text));
   CHECK_TEXT(Text, "MSH");

   /* From here the same message handle answers for configuration B: no identifiers, the switch
      off, and a message grammar that is another object than the one read under A. */
   CHECK_OK(X(_VXMengineSetCurrentConfig)(Engine, 1));
   CHECK_OK(X(_VXMmessageGetCountOfIdentifier)(Message, &Number));
   CHECK(Number == 0);
   CHECK_OK(X(_VXMmessageGetIgnoreUnknownSegments)(Message, &Number));
   CHECK(Number == 0);
   CHECK_OK(X(_VXMmessageGetGrammar)(Message, &Second));
   CHECK(First != NULL && Second != NULL && First != Second);
   /* No segment of the header's name here: the first segment grammar's name is taken. */
   CHECK_OK(X(_VXMmessageAddIdentifier)(Message));
   CHECK_OK(X(_VXMmessageGetIdentSegment)(Message, 0, &Text));
   CHECK_TEXT(Text, "EVN");
   /* Equations name their configuration by index, so the text of configuration 0 is set and read
      while 1 is current. "a = 1" is given without a line end and comes back as "a = 1\r\n". Index
      2 equals the count of configurations and is refused. */
   CHECK_OK(X(_VXMmessageSetIncomingEquation)(Message, 0, "a = 1"));
   CHECK_OK(X(_VXMmessageSetIncomingEquation)(Message, 1, "b = 2"));
   CHECK_OK(X(_VXMmessageGetIncomingEquation)(Message, 0, &Text));
   CHECK_TEXT(Text, "a = 1\r\n");
   CHECK_ERROR(X(_VXMmessageGetIncomingEquation)(Message, 2, &Text),
               "_VXMmessageGetIncomingEquation refused the call: an index given is out of range: "
               "no item has it.");

   /* Back in configuration A the count is 2: the identifier from the file and the one added under
      A. The one added under B must not appear here. */
   CHECK_OK(X(_VXMengineSetCurrentConfig)(Engine, 0));
   CHECK_OK(X(_VXMmessageGetCountOfIdentifier)(Message, &Number));
   CHECK(Number == 2);
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* Compares the whole list of column names in order. The loop stops at the smaller of the two
   counts, so a table with too few or too many columns fails at the count without a read past the
   end of Expected or of the table. */
static void checkColumnNames(VXMhandle Table, const char* const* Expected, size_t Count)
{
   uint64_t Number = 0;
   const char* Text = NULL;
   size_t i;
   CHECK_OK(X(_VXMtableDefinitionGetCountOfColumn)(Table, &Number));
   CHECK(Number == Count);
   for (i = 0; i < Count && i < Number; ++i)
   {
      CHECK_OK(X(_VXMtableDefinitionGetColumnName)(Table, (uint32_t)i, &Text));
      CHECK_TEXT(Text, Expected[i]);
   }
}

/* A column holds a string (0), an integer (1), a double (2) or a date-time (4): each setter of
 * a column type refuses any other, composite (3) and enumeration (5) included, and leaves the
 * columns as they were. */
static void checkColumnTypesRefused(VXMhandle Table, const char* const* Names, size_t Count)
{
   /* 3 and 5 lie beside and between accepted values, so a check of the range alone would let them
      through; the accepted set 0, 1, 2 and 4 has a gap. The last value is -1 as 32 bits, which the
      refusal must print unsigned, as 4294967295. */
   static const uint32_t Refused[] = {3, 5, 6, 9, 77, 0xFFFFFFFFu};
   char Expected[300];
   uint32_t Type = 0;
   size_t i;
   for (i = 0; i < sizeof Refused / sizeof *Refused; ++i)
   {
      /* The caller must pass the table named `Patient_visit' with four columns, the last being
         `Born' of type 4. Both texts spell these names out, so a change of the caller's setup has
         to be made here too. */
      snprintf(Expected, sizeof Expected,
               "Unknown column type %u for column `New' of table `Patient_visit': a column's type "
               "is 0 string, 1 integer, 2 double or 4 date-time.",
               Refused[i]);
      CHECK_ERROR(X(_VXMtableDefinitionAddColumn)(Table, "New", Refused[i]), Expected);
      /* The code is cut to its 32 bits before the comparison, which takes the extended sign out of
         it; compare the checks of LastCode elsewhere, which extend the constant instead. */
      CHECK((uint32_t)LastCode == VXM_ERROR_DATA_TYPE);
      CHECK_ERROR(X(_VXMtableDefinitionAddColumnAt)(Table, 1, "New", Refused[i]), Expected);
      CHECK((uint32_t)LastCode == VXM_ERROR_DATA_TYPE);
      snprintf(Expected, sizeof Expected,
               "Unknown column type %u for column `Born' of table `Patient_visit': a column's "
               "type is 0 string, 1 integer, 2 double or 4 date-time.",
               Refused[i]);
      CHECK_ERROR(X(_VXMtableDefinitionSetColumnType)(Table, 3, Refused[i]), Expected);
      CHECK((uint32_t)LastCode == VXM_ERROR_DATA_TYPE);
      /* Run after all three setters were refused: neither form of adding may leave a column
         behind, and column 3 must still be a date-time. */
      checkColumnNames(Table, Names, Count);
      CHECK_OK(X(_VXMtableDefinitionGetColumnType)(Table, 3, &Type));
      CHECK(Type == 4);
   }
   /* A column index past the end is named first. */
   CHECK_ERROR(X(_VXMtableDefinitionSetColumnType)(Table, 4, 9),
               "_VXMtableDefinitionSetColumnType refused the call: an index given is out of "
               "range: no item has it.");
}

/* One table goes through all the steps, and most of them depend on the state left before: the
   columns' order, their ids, the key flag on `Id' and the equation on `Name' are all followed
   through the moves. The four lists of names give the order expected after each stage. */
static void testTableDefinitions(void)
{
   VXMhandle Engine = newHeldEngine(), Table = NULL, Handle = NULL;
   uint64_t Number = 0;
   uint32_t Type = 0;
   const char* Text = NULL;
   static const char* const AfterAdd[] = {"Id", "Name", "Nick", "Born"};
   static const char* const AfterRename[] = {"Id", "Name", "Id1", "Id2"};
   static const char* const AfterMove[] = {"Name", "Id1", "Id2", "Id"};
   static const char* const AfterAppendMove[] = {"Id1", "Id2", "Id", "Name"};

   CHECK_OK(X(_VXMengineAddTable)(Engine));
   CHECK_OK(X(_VXMengineGetTable)(Engine, 0, &Table));

   /* Table names: a new table is "Table", and so is the empty text; a text of spaces cleans to
    * the empty name, which is no element name and is refused. */
   CHECK_OK(X(_VXMtableDefinitionGetTableName)(Table, &Text));
   CHECK_TEXT(Text, "Table");
   CHECK_OK(X(_VXMtableDefinitionSetTableName)(Table, ""));
   CHECK_OK(X(_VXMtableDefinitionGetTableName)(Table, &Text));
   CHECK_TEXT(Text, "Table");
   CHECK_ERROR(X(_VXMtableDefinitionSetTableName)(Table, "   "),
               "Table `Table' cannot be named `': a table name begins with a letter or `_' and "
               "holds only letters, digits and `_', since the XML encodings name elements after "
               "it.");
   CHECK_OK(X(_VXMtableDefinitionGetTableName)(Table, &Text));
   CHECK_TEXT(Text, "Table");
   /* The outer spaces are dropped and the inner one becomes `_'. The name `Patient_visit' is used
      by the texts of the refusals below. */
   CHECK_OK(X(_VXMtableDefinitionSetTableName)(Table, " Patient visit "));
   CHECK_OK(X(_VXMtableDefinitionGetTableName)(Table, &Text));
   CHECK_TEXT(Text, "Patient_visit");
   CHECK_OK(X(_VXMtableDefinitionSetDescription)(Table, "visits"));
   CHECK_OK(X(_VXMtableDefinitionGetDescription)(Table, &Text));
   CHECK_TEXT(Text, "visits");
   CHECK_OK(X(_VXMtableDefinitionGetDbAction)(Table, &Number));
   CHECK(Number == 1);
   /* The action is stored as given, with no check of its range. It is read into 64 bits and must
      come back as 4294967295, that is, without an extended sign. */
   CHECK_OK(X(_VXMtableDefinitionSetDbAction)(Table, 0xFFFFFFFFu));
   CHECK_OK(X(_VXMtableDefinitionGetDbAction)(Table, &Number));
   CHECK(Number == 0xFFFFFFFFu);

   /* Columns: added names are stored as given; a name that is no element name, or that another
    * column has, is refused. */
   CHECK_OK(X(_VXMtableDefinitionAddColumn)(Table, "Id", 1));
   CHECK_OK(X(_VXMtableDefinitionAddColumn)(Table, "Name", 0));
   CHECK_OK(X(_VXMtableDefinitionAddColumn)(Table, "Born", 4));
   CHECK_ERROR(X(_VXMtableDefinitionAddColumnAt)(Table, 2, "Na me", 0),
               "A new column of table `Patient_visit' cannot be named `Na me': a column name "
               "begins with a letter or `_' and holds only letters, digits and `_', since the XML "
               "encodings name elements after it.");
   CHECK_ERROR(X(_VXMtableDefinitionAddColumnAt)(Table, 2, "Name", 0),
               "A new column of table `Patient_visit' cannot be named `Name': column 1 has that "
               "name.");
   /* Inserted at 2, `Nick' moves `Born' from index 2 to 3. The table then has four columns, so the
      next insertion, at 5, is past the end and refused. */
   CHECK_OK(X(_VXMtableDefinitionAddColumnAt)(Table, 2, "Nick", 0));
   CHECK_ERROR(X(_VXMtableDefinitionAddColumnAt)(Table, 5, "Late", 0),
               "_VXMtableDefinitionAddColumnAt refused the call: an index given is out of range: "
               "no item has it.");
   checkColumnNames(Table, AfterAdd, 4);
   CHECK_OK(X(_VXMtableDefinitionGetColumnType)(Table, 3, &Type));
   CHECK(Type == 4);
   CHECK_OK(X(_VXMtableDefinitionSetColumnType)(Table, 3, 1));
   CHECK_OK(X(_VXMtableDefinitionGetColumnType)(Table, 3, &Type));
   CHECK(Type == 1);
   /* Type 4 is put back because checkColumnTypesRefused expects column 3 to be a date-time before
      and after each refusal. */
   CHECK_OK(X(_VXMtableDefinitionSetColumnType)(Table, 3, 4));
   checkColumnTypesRefused(Table, AfterAdd, 4);
   /* Ids follow the order of adding. */
   CHECK_OK(X(_VXMtableDefinitionGetColumnId)(Table, 2, &Number));
   CHECK(Number == 3);
   CHECK_OK(X(_VXMtableDefinitionGetColumnIndexFromColumnId)(Table, 2, &Number));
   CHECK(Number == 3);

   /* Renaming cleans and makes the name unique; a column keeps its own name. */
   CHECK_OK(X(_VXMtableDefinitionSetColumnName)(Table, 2, "Id"));
   CHECK_OK(X(_VXMtableDefinitionSetColumnName)(Table, 3, "I d"));
   CHECK_OK(X(_VXMtableDefinitionGetColumnName)(Table, 3, &Text));
   CHECK_TEXT(Text, "I_d");
   CHECK_OK(X(_VXMtableDefinitionSetColumnName)(Table, 3, "Id"));
   CHECK_OK(X(_VXMtableDefinitionSetColumnName)(Table, 0, "Id"));
   checkColumnNames(Table, AfterRename, 4);
   /* An empty name gives the default "Column". The name is set back to "Name" afterwards, because
      the lists for the moves expect it. */
   CHECK_OK(X(_VXMtableDefinitionSetColumnName)(Table, 1, ""));
   CHECK_OK(X(_VXMtableDefinitionGetColumnName)(Table, 1, &Text));
   CHECK_TEXT(Text, "Column");
   CHECK_OK(X(_VXMtableDefinitionSetColumnName)(Table, 1, "Name"));

   /* Key flags: any non-zero value sets. */
   CHECK_OK(X(_VXMtableDefinitionSetColumnIsKey)(Table, 0, 2));
   CHECK_OK(X(_VXMtableDefinitionGetColumnIsKey)(Table, 0, &Number));
   CHECK(Number == 1);
   CHECK_OK(X(_VXMtableDefinitionSetColumnIsKey)(Table, 0, 0));
   CHECK_OK(X(_VXMtableDefinitionGetColumnIsKey)(Table, 0, &Number));
   CHECK(Number == 0);
   /* A negative value counts as set as well. The flag is left on here so that the move of column 0
      can show that it travels with its column. */
   CHECK_OK(X(_VXMtableDefinitionSetColumnIsKey)(Table, 0, -1));
   CHECK_OK(X(_VXMtableDefinitionSetColumnDescription)(Table, 0, "the key"));
   CHECK_OK(X(_VXMtableDefinitionGetColumnDescription)(Table, 0, &Text));
   CHECK_TEXT(Text, "the key");

   /* Equations: texts by configuration, validity in the current one. */
   CHECK_OK(X(_VXMtableDefinitionSetIncomingEquation)(Table, 0, 1, "value = value.upper()"));
   CHECK_OK(X(_VXMtableDefinitionGetIncomingEquation)(Table, 0, 1, &Text));
   CHECK_TEXT(Text, "value = value.upper()\r\n");
   CHECK_OK(X(_VXMtableDefinitionGetIncomingEquationIsValid)(Table, 1, &Number));
   CHECK(Number == 1);
   /* A script with a syntax error is stored and no error is returned; only the question of
      validity, which takes the column alone, answers 0 for it. */
   CHECK_OK(X(_VXMtableDefinitionSetOutgoingEquation)(Table, 0, 1, "def (:"));
   CHECK_OK(X(_VXMtableDefinitionGetOutgoingEquationIsValid)(Table, 1, &Number));
   CHECK(Number == 0);
   CHECK_OK(X(_VXMtableDefinitionGetOutgoingEquation)(Table, 0, 1, &Text));
   CHECK_TEXT(Text, "def (:\r\n");
   CHECK_ERROR(X(_VXMtableDefinitionGetIncomingEquation)(Table, 1, 1, &Text),
               "_VXMtableDefinitionGetIncomingEquation refused the call: an index given is out of "
               "range: no item has it.");
   CHECK_ERROR(X(_VXMtableDefinitionSetOutgoingEquation)(Table, 0, 4, "x"),
               "_VXMtableDefinitionSetOutgoingEquation refused the call: an index given is out of "
               "range: no item has it.");

   /* Map sets of the current configuration; a new table has one. */
   CHECK_OK(X(_VXMtableDefinitionGetCountOfMapSet)(Table, &Number));
   CHECK(Number == 1);
   CHECK_ERROR(X(_VXMtableDefinitionGetMapSetName)(Table, 1, &Text),
               "_VXMtableDefinitionGetMapSetName refused the call: an index given is out of range: "
               "no item has it.");
   /* The new set is numbered by its place, "Mapset 2" at index 1. Names of map sets are kept as
      given, unlike those of tables and columns: the spaces and the `!' set next stay. */
   CHECK_OK(X(_VXMtableDefinitionAddMapSet)(Table));
   CHECK_OK(X(_VXMtableDefinitionGetMapSetName)(Table, 1, &Text));
   CHECK_TEXT(Text, "Mapset 2");
   CHECK_OK(X(_VXMtableDefinitionSetMapSetName)(Table, 1, " any text! "));
   CHECK_OK(X(_VXMtableDefinitionGetMapSetName)(Table, 1, &Text));
   CHECK_TEXT(Text, " any text! ");
   /* The copy is appended at index 2 and named after its source with " 2" added. The source's name
      ends with a space, so the copy's has two spaces before the digit. With three sets, index 3 is
      then out of range. */
   CHECK_OK(X(_VXMtableDefinitionCopyMapSet)(Table, 1));
   CHECK_ERROR(X(_VXMtableDefinitionCopyMapSet)(Table, 3),
               "_VXMtableDefinitionCopyMapSet refused the call: an index given is out of range: "
               "no item has it.");
   CHECK_OK(X(_VXMtableDefinitionGetCountOfMapSet)(Table, &Number));
   CHECK(Number == 3);
   CHECK_OK(X(_VXMtableDefinitionGetMapSetName)(Table, 2, &Text));
   CHECK_TEXT(Text, " any text!  2");

   /* Moves carry the column with its id, key flag and equations; the count appends. */
   CHECK_OK(X(_VXMtableDefinitionMoveColumn)(Table, 0, 3));
   checkColumnNames(Table, AfterMove, 4);
   CHECK_OK(X(_VXMtableDefinitionGetColumnIsKey)(Table, 3, &Number));
   CHECK(Number == 1);
   CHECK_OK(X(_VXMtableDefinitionGetColumnId)(Table, 3, &Number));
   CHECK(Number == 0);
   CHECK_OK(X(_VXMtableDefinitionGetIncomingEquation)(Table, 0, 0, &Text));
   CHECK_TEXT(Text, "value = value.upper()\r\n");
   /* The target may equal the count, 4, which means the end: `Name' goes from first to last.
      Moving the last column to the end changes nothing, while a target of 5 or a source of 4 is
      refused. */
   CHECK_OK(X(_VXMtableDefinitionMoveColumn)(Table, 0, 4));
   checkColumnNames(Table, AfterAppendMove, 4);
   CHECK_OK(X(_VXMtableDefinitionMoveColumn)(Table, 3, 4));
   checkColumnNames(Table, AfterAppendMove, 4);
   CHECK_ERROR(X(_VXMtableDefinitionMoveColumn)(Table, 0, 5),
               "_VXMtableDefinitionMoveColumn refused the call: an index given is out of range: "
               "no item has it.");
   CHECK_ERROR(X(_VXMtableDefinitionMoveColumn)(Table, 4, 0),
               "_VXMtableDefinitionMoveColumn refused the call: an index given is out of range: "
               "no item has it.");
   CHECK_OK(X(_VXMtableDefinitionMoveColumn)(Table, 1, 1));
   checkColumnNames(Table, AfterAppendMove, 4);

   /* Ids are never reused. */
   CHECK_OK(X(_VXMtableDefinitionRemoveColumn)(Table, 3));
   CHECK_OK(X(_VXMtableDefinitionAddColumn)(Table, "Extra", 2));
   CHECK_OK(X(_VXMtableDefinitionGetColumnId)(Table, 3, &Number));
   CHECK(Number == 4);
   CHECK_OK(X(_VXMtableDefinitionGetColumnIndexFromColumnId)(Table, 1, &Number));
   CHECK(Number == 4294967295u);
   CHECK_ERROR(X(_VXMtableDefinitionGetColumnId)(Table, 4, &Number),
               "_VXMtableDefinitionGetColumnId refused the call: an index given is out of range: "
               "no item has it.");
   CHECK_ERROR(X(_VXMtableDefinitionRemoveColumn)(Table, 4),
               "_VXMtableDefinitionRemoveColumn refused the call: an index given is out of range: "
               "no item has it.");
   CHECK_ERROR(X(_VXMtableDefinitionGetColumnName)(Table, 4, &Text),
               "_VXMtableDefinitionGetColumnName refused the call: an index given is out of "
               "range: no item has it.");
   CHECK(LastCode == (int64_t)(int32_t)0x80000100);
   /* Removed from the end, so that the index of the other set stays the same. One set is left, at
      index 0, and index 1 is then refused. */
   CHECK_OK(X(_VXMtableDefinitionRemoveMapSet)(Table, 2));
   CHECK_OK(X(_VXMtableDefinitionRemoveMapSet)(Table, 1));
   CHECK_ERROR(X(_VXMtableDefinitionRemoveMapSet)(Table, 1),
               "_VXMtableDefinitionRemoveMapSet refused the call: an index given is out of range: "
               "no item has it.");

   /* Fixed answers and borrowed handles. */
   Number = 7;
   CHECK_ERROR(X(_VXMtableDefinitionGetKeyColumnIndex)(Table, &Number),
               "keyColumnIndex property is deprecated and only retained for backward binary "
               "compatibility.  Issue #4451");
   CHECK(Number == 7 && LastCode == (int64_t)(int32_t)0x80000100);
   CHECK_ERROR(X(_VXMtableDefinitionCreate)(&Handle),
               "Table definitions cannot be created as standalone objects.  They must belong "
               "to a engine object.");
   CHECK_OK(X(_VXMtableDefinitionAddRef)(Table));
   CHECK_OK(X(_VXMtableDefinitionRelease)(Table));
   /* Release accepts NULL without an error, whereas the getter right after it refuses the same
      handle. */
   CHECK_OK(X(_VXMtableDefinitionRelease)(NULL));
   CHECK_ERROR(X(_VXMtableDefinitionGetTableName)(NULL, &Text),
               "_VXMtableDefinitionGetTableName refused the call: the handle given is null.");
   CHECK_ERROR(X(_VXMtableDefinitionAddColumn)(BAD_HANDLE, "x", 0),
               "_VXMtableDefinitionAddColumn refused the call: the handle given is -1 (all bits "
               "set), which names no object.");
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* Fetches a child and records a failure as a failed check. The caller gets NULL then, so handles
   can be compared in one expression. The handle is borrowed from the engine and is not released. */
static VXMhandle subGrammar(VXMhandle Grammar, uint32_t Index)
{
   VXMhandle Sub = NULL;
   CHECK_OK(X(_VXMtableGrammarGetSubGrammar)(Grammar, Index, &Sub));
   return Sub;
}

/* The count starts at 99, so a getter that succeeded without writing its output would not pass for
   an empty group. */
static uint64_t countOfSubGrammar(VXMhandle Grammar)
{
   uint64_t Count = 99;
   CHECK_OK(X(_VXMtableGrammarGetCountOfSubGrammar)(Grammar, &Count));
   return Count;
}

/* The steps work on one tree: three groups A, B and C are made under the root of the message; A
   stays a group, B is bound to the table `Visit', and C and its child D are then placed over them.
   Names, counts of children and map sets carry over from step to step, so their order matters. */
static void testTableGrammars(void)
{
   VXMhandle Engine = newHeldEngine(), Message = NULL, Table = NULL, Root = NULL, Handle = NULL;
   VXMhandle A = NULL, B = NULL, C = NULL, D = NULL, Item = NULL, MessageGrammar = NULL;
   uint64_t Number = 0;
   const char* Text = NULL;

   CHECK_OK(X(_VXMengineAddTable)(Engine));
   CHECK_OK(X(_VXMengineGetTable)(Engine, 0, &Table));
   CHECK_OK(X(_VXMtableDefinitionSetTableName)(Table, "Visit"));
   CHECK_OK(X(_VXMtableDefinitionAddColumn)(Table, "Id", 0));
   CHECK_OK(X(_VXMtableDefinitionAddColumn)(Table, "Ward", 0));
   CHECK_OK(X(_VXMengineAddMessage)(Engine));
   CHECK_OK(X(_VXMengineGetMessage)(Engine, 0, &Message));
   CHECK_OK(X(_VXMmessageSetName)(Message, "ADT_A01"));
   CHECK_OK(X(_VXMmessageGetTableGrammar)(Message, &Root));

   /* Filled with an address that is not NULL, so that the NULL expected for the root's parent must
      have been written by the call. */
   Handle = &Handle;
   CHECK_OK(X(_VXMtableGrammarGetParent)(Root, &Handle));
   CHECK(Handle == NULL);
   CHECK_OK(X(_VXMtableGrammarGetIsNode)(Root, &Number));
   CHECK(Number == 0);
   CHECK(countOfSubGrammar(Root) == 0);

   /* Groups: inserting at the count appends. */
   CHECK_OK(X(_VXMtableGrammarAddSubGrammarAt)(Root, 0));
   CHECK_OK(X(_VXMtableGrammarAddSubGrammarAt)(Root, 0));
   CHECK_OK(X(_VXMtableGrammarAddSubGrammarAt)(Root, 2));
   CHECK_ERROR(X(_VXMtableGrammarAddSubGrammarAt)(Root, 4),
               "_VXMtableGrammarAddSubGrammarAt refused the call: an index given is out of range: "
               "no item has it.");
   CHECK(countOfSubGrammar(Root) == 3);
   A = subGrammar(Root, 0);
   B = subGrammar(Root, 1);
   C = subGrammar(Root, 2);
   CHECK(A != NULL && B != NULL && C != NULL && A != B && B != C);
   CHECK_ERROR(X(_VXMtableGrammarGetSubGrammar)(Root, 3, &Handle),
               "_VXMtableGrammarGetSubGrammar refused the call: an index given is out of range: "
               "no item has it.");
   CHECK_OK(X(_VXMtableGrammarGetParent)(A, &Handle));
   CHECK(Handle == Root);
   CHECK_OK(X(_VXMtableGrammarGetMessage)(A, &Handle));
   CHECK(Handle == Message);
   /* Below the root a name is stored unchanged; the table XML names elements after it. */
   CHECK_OK(X(_VXMtableGrammarSetName)(A, "Visits_group"));
   CHECK_OK(X(_VXMtableGrammarGetName)(A, &Text));
   CHECK_TEXT(Text, "Visits_group");
   /* Refused, not cleaned: a message's name given with a space has it replaced by `_', but a
      grammar below the root must be given a valid name. */
   CHECK_ERROR(X(_VXMtableGrammarSetName)(A, "Visits group"),
               "Table grammar `Visits_group' of message `ADT_A01' cannot be named `Visits group': "
               "a table grammar name begins with a letter or `_' and holds only letters, digits "
               "and `_', since the XML encodings name elements after it.");

   /* A group has no table and no maps. */
   CHECK_ERROR(X(_VXMtableGrammarGetTable)(A, &Handle),
               "Table grammar `Visits_group' of message `ADT_A01' is a group: it has "
               "sub-grammars, not a table and its maps.");
   CHECK_ERROR(X(_VXMtableGrammarCountOfMap)(A, &Number),
               "Table grammar `Visits_group' of message `ADT_A01' is a group: it has "
               "sub-grammars, not a table and its maps.");
   CHECK_ERROR(X(_VXMtableGrammarGetMap)(A, 0, &Handle),
               "Table grammar `Visits_group' of message `ADT_A01' is a group: it has "
               "sub-grammars, not a table and its maps.");
   /* A grammar becomes a table node only with a table: one that has none stays a group. */
   CHECK_ERROR(X(_VXMtableGrammarSetIsNode)(A, 1),
               "Table grammar `Visits_group' of message `ADT_A01' has no table and becomes a table "
               "node only by binding one (_VXMtableGrammarSetTable).");
   CHECK_OK(X(_VXMtableGrammarGetIsNode)(A, &Number));
   CHECK(Number == 0);
   /* Only the value 1 asks for a table node. 2 is accepted without an error and A stays a group
      with its name unchanged. */
   CHECK_OK(X(_VXMtableGrammarSetIsNode)(A, 2));
   CHECK_OK(X(_VXMtableGrammarGetIsNode)(A, &Number));
   CHECK(Number == 0);
   CHECK_OK(X(_VXMtableGrammarGetName)(A, &Text));
   CHECK_TEXT(Text, "Visits_group");

   /* A group with sub grammars cannot be bound to a table and stays as it was. */
   CHECK_OK(X(_VXMtableGrammarSetName)(A, "Visits"));
   /* The child is what makes the next call fail. A must then still be a group, with its name and
      its one child, and the code differs from that of a bad index or handle: 0x80000800 and not
      0x80000100. */
   CHECK_OK(X(_VXMtableGrammarAddSubGrammarAt)(A, 0));
   CHECK_ERROR(X(_VXMtableGrammarSetTable)(A, Table), "This is not a node table grammar.");
   CHECK(LastCode == (int64_t)(int32_t)0x80000800);
   CHECK_OK(X(_VXMtableGrammarGetIsNode)(A, &Number));
   CHECK(Number == 0);
   CHECK_OK(X(_VXMtableGrammarGetName)(A, &Text));
   CHECK_TEXT(Text, "Visits");
   CHECK(countOfSubGrammar(A) == 1);
   /* The first removal empties the group, so the same index is out of range for the second. */
   CHECK_OK(X(_VXMtableGrammarRemoveSubGrammar)(A, 0));
   CHECK_ERROR(X(_VXMtableGrammarRemoveSubGrammar)(A, 0),
               "_VXMtableGrammarRemoveSubGrammar refused the call: an index given is out of "
               "range: no item has it.");

   /* A table node reports its table's name and columns. */
   CHECK_OK(X(_VXMtableGrammarSetName)(B, "own"));
   CHECK_OK(X(_VXMtableGrammarSetTable)(B, Table));
   CHECK_OK(X(_VXMtableGrammarGetIsNode)(B, &Number));
   CHECK(Number == 1);
   CHECK_OK(X(_VXMtableGrammarGetName)(B, &Text));
   CHECK_TEXT(Text, "Visit");
   CHECK_OK(X(_VXMtableGrammarGetTable)(B, &Handle));
   CHECK(Handle == Table);
   CHECK_OK(X(_VXMtableGrammarCountOfMap)(B, &Number));
   CHECK(Number == 2);
   /* The node has one map for each column of its table and follows the definition: a column added
      after the binding raises the count from 2 to 3 without binding again. */
   CHECK_OK(X(_VXMtableDefinitionAddColumn)(Table, "Bed", 0));
   CHECK_OK(X(_VXMtableGrammarCountOfMap)(B, &Number));
   CHECK(Number == 3);
   CHECK_ERROR(X(_VXMtableGrammarSetTable)(B, NULL),
               "_VXMtableGrammarSetTable refused the call: the handle given is null.");

   /* Map sets and map items of the current configuration. */
   CHECK_OK(X(_VXMtableGrammarGetMapSetIndex)(B, &Number));
   CHECK(Number == 0);
   /* The table still has only its first map set, so index 1 is refused; after AddMapSet the same
      call succeeds. */
   CHECK_ERROR(X(_VXMtableGrammarSetMapSetIndex)(B, 1),
               "_VXMtableGrammarSetMapSetIndex refused the call: an index given is out of range: no "
               "item has it.");
   CHECK_OK(X(_VXMtableDefinitionAddMapSet)(Table));
   CHECK_OK(X(_VXMtableGrammarSetMapSetIndex)(B, 1));
   CHECK_OK(X(_VXMtableGrammarGetMapSetIndex)(B, &Number));
   CHECK(Number == 1);
   /* B uses set 1 now, so removing it would leave the node with an index that names no set. The
      refusal names the user of the set, and the count of 2 shows that the set is still there. */
   CHECK_ERROR(X(_VXMtableDefinitionRemoveMapSet)(Table, 1),
               "Map set `Mapset 2' of table `Visit' in configuration `default' is used by table "
               "grammar `Visit' of message `ADT_A01' and cannot be removed.");
   CHECK_OK(X(_VXMtableDefinitionGetCountOfMapSet)(Table, &Number));
   CHECK(Number == 2);
   /* Index 2 is the map of `Bed', the column added after the binding; 3 is the count and is
      refused. The item is then given as the source for the map of column 0. */
   CHECK_OK(X(_VXMtableGrammarGetMap)(B, 2, &Item));
   CHECK(Item != NULL);
   CHECK_ERROR(X(_VXMtableGrammarGetMap)(B, 3, &Handle),
               "_VXMtableGrammarGetMap refused the call: an index given is out of range: no item "
               "has it.");
   CHECK_OK(X(_VXMtableGrammarSetMap)(B, 0, Item));
   CHECK_OK(X(_VXMtableGrammarRemoveMap)(B, 0));
   CHECK_ERROR(X(_VXMtableGrammarSetMap)(B, 0, BAD_HANDLE),
               "_VXMtableGrammarSetMap refused the call: the handle given is -1 (all bits set), "
               "which names no object.");

   /* Binding to the message grammar. */
   CHECK_OK(X(_VXMtableGrammarGetFieldIndex)(B, &Number));
   CHECK(Number == 4294967295u);
   /* B is bound to no segment: it has no field to map. */
   CHECK_ERROR(X(_VXMtableGrammarSetFieldIndex)(B, 3),
               "Table grammar `Visit' of message `ADT_A01' cannot map field 3: only a table bound "
               "to a segment has a field index; this one is -1.");
   CHECK_OK(X(_VXMtableGrammarGetFieldIndex)(B, &Number));
   CHECK(Number == 4294967295u);
   Handle = &Handle;
   CHECK_OK(X(_VXMtableGrammarGetMessageGrammar)(B, &Handle));
   CHECK(Handle == NULL);
   /* A null message grammar is reported as a null argument, not as a null handle as in SetTable
      above: only the wording tells which check refused the call. */
   CHECK_ERROR(X(_VXMtableGrammarSetGrammarRoot)(B, NULL, 1, 0),
               "_VXMtableGrammarSetGrammarRoot refused the call: an argument that must point at "
               "an object or a text is null.");
   CHECK_OK(X(_VXMtableDefinitionGetCountOfMapSet)(Table, &Number));
   CHECK(Number == 2);
   CHECK_OK(X(_VXMmessageGetGrammar)(Message, &MessageGrammar));
   CHECK_OK(X(_VXMtableGrammarSetGrammarRoot)(B, MessageGrammar, 0x100, 4294967295u));
   CHECK_OK(X(_VXMtableGrammarGetMessageGrammar)(B, &Handle));
   CHECK(Handle == MessageGrammar);
   CHECK_OK(X(_VXMtableGrammarGetFieldIndex)(B, &Number));
   CHECK(Number == 4294967295u);

   /* Placing a node: the former parent lets it go, so it is listed once. */
   CHECK_OK(X(_VXMtableGrammarSetSubGrammar)(Root, 0, C));
   CHECK(countOfSubGrammar(Root) == 2);
   CHECK(subGrammar(Root, 0) == C);
   CHECK(subGrammar(Root, 1) == B);
   /* D is made under C and then placed over B in slot 1 of the root. C must be left with no
      children, and D must name the root as its parent. A and B have been replaced by now, and
      their handles are not used again below. */
   CHECK_OK(X(_VXMtableGrammarAddSubGrammarAt)(C, 0));
   D = subGrammar(C, 0);
   CHECK_OK(X(_VXMtableGrammarSetName)(D, "moved"));
   CHECK_OK(X(_VXMtableGrammarSetSubGrammar)(Root, 1, D));
   CHECK(countOfSubGrammar(C) == 0);
   CHECK(countOfSubGrammar(Root) == 2);
   CHECK(subGrammar(Root, 1) == D);
   CHECK_OK(X(_VXMtableGrammarGetParent)(D, &Handle));
   CHECK(Handle == Root);
   /* Placing a node where it already stands must not remove it or shorten the list. */
   CHECK_OK(X(_VXMtableGrammarSetSubGrammar)(Root, 1, D));
   CHECK(countOfSubGrammar(Root) == 2);
   CHECK_ERROR(X(_VXMtableGrammarSetSubGrammar)(Root, 0, Root),
               "The table grammar root of message `ADT_A01' cannot take the table grammar root of "
               "message `ADT_A01': a root stays the root of its message.");
   /* C lost its only child, so slot 0 does not exist there: this call replaces a child and does
      not append one. D stays under the root, as the name read next shows. */
   CHECK_ERROR(X(_VXMtableGrammarSetSubGrammar)(C, 0, D),
               "_VXMtableGrammarSetSubGrammar refused the call: an index given is out of range: "
               "no item has it.");
   CHECK_OK(X(_VXMtableGrammarGetName)(subGrammar(Root, 1), &Text));
   CHECK_TEXT(Text, "moved");
   /* A node stays within its message's tree. */
   {
      /* The second message has a slot 0 that could take D, so the refusal can only come from D
         belonging to another message. The first root must still have both children. */
      VXMhandle Other = NULL, OtherRoot = NULL;
      CHECK_OK(X(_VXMengineAddMessage)(Engine));
      CHECK_OK(X(_VXMengineGetMessage)(Engine, 1, &Other));
      CHECK_OK(X(_VXMmessageGetTableGrammar)(Other, &OtherRoot));
      CHECK_OK(X(_VXMtableGrammarAddSubGrammarAt)(OtherRoot, 0));
      CHECK_ERROR(X(_VXMtableGrammarSetSubGrammar)(OtherRoot, 0, D),
                  "The table grammar root of message `Message' cannot take table grammar `moved' "
                  "of message `ADT_A01': a table grammar moves only within its own message.");
      CHECK(countOfSubGrammar(Root) == 2);
   }

   /* Borrowed handles. */
   CHECK_ERROR(X(_VXMtableGrammarCreate)(&Handle),
               "VXMtableGrammarCreate should not have been called.  Contact Quorvane about "
               "issue #4427.");
   CHECK_OK(X(_VXMtableGrammarAddRef)(Root));
   CHECK_OK(X(_VXMtableGrammarRelease)(Root));
   CHECK_ERROR(X(_VXMtableGrammarGetName)(NULL, &Text),
               "_VXMtableGrammarGetName refused the call: the handle given is null.");
   CHECK_ERROR(X(_VXMtableGrammarAddSubGrammarAt)(BAD_HANDLE, 0),
               "_VXMtableGrammarAddSubGrammarAt refused the call: the handle given is -1 (all "
               "bits set), which names no object.");
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* Fetches the node at a position and repeat, both counted from 0. Asking for a position creates
   it, so the same helper both reads a tree and builds one, as in setValue(node(Segment, 1, 0),
   "|"). */
static VXMhandle node(VXMhandle Tree, uint64_t Sub, uint64_t Repeat)
{
   VXMhandle Node = NULL;
   CHECK_OK(X(_VXMuntypedMessageTreeSubNode)(Tree, Sub, Repeat, &Node));
   return Node;
}

/* ---- Map items across column edits ------------------------------------------------------ */

/* The answer to a map item handle whose item went or moved. */
static const char NoMapItem[] =
   "The map item handle names no map item of the engine's definition: it is not one the engine "
   "handed out as a map item, or its object went at a load (in per-thread mode also a load made "
   "on another thread, which reaches this thread at its next call on the engine), a clear, a "
   "removal, a column added to, removed from or moved in its table definition or the engine's "
   "last release. Take the handle again from the engine.";

/* This and the next edits share one signature so that MapItemEdits can hold them as function
   pointers. Each returns the error of its call unread, for the caller to check. */
static VXMhandle removeFirstColumn(VXMhandle Table)
{
   return X(_VXMtableDefinitionRemoveColumn)(Table, 0);
}
static VXMhandle removeSecondColumn(VXMhandle Table)
{
   return X(_VXMtableDefinitionRemoveColumn)(Table, 1);
}
static VXMhandle insertFirstColumn(VXMhandle Table)
{
   return X(_VXMtableDefinitionAddColumnAt)(Table, 0, "Added", 0);
}
/* The ninth column: the items move to a larger store. */
static VXMhandle appendColumn(VXMhandle Table)
{
   return X(_VXMtableDefinitionAddColumn)(Table, "Added", 0);
}
static VXMhandle moveFirstColumnToTheEnd(VXMhandle Table)
{
   /* The tables of this test have eight columns, so index 7 is the last place after the move. */
   return X(_VXMtableDefinitionMoveColumn)(Table, 0, 7);
}
static VXMhandle renameSecondColumn(VXMhandle Table)
{
   return X(_VXMtableDefinitionSetColumnName)(Table, 1, "Renamed");
}

/* One row for each kind of edit. The first five must make the held handle invalid, for one of two
   reasons: the item went or its index changed, or, for the appended column, the items moved in
   memory though their indexes stayed. A rename touches no item, so the handle stays valid. */
static const struct
{
   const char* Name;
   VXMhandle (*Edit)(VXMhandle Table);
   /* The column whose map item is taken before the edit, and the index at which one is taken again
      afterwards. That index exists after each edit: a removal leaves columns 0 to 6, and the
      largest value here is 3. It may then be another column: with C0 removed, index 2 is C3 and no
      longer C2. */
   uint32_t HeldColumn;
   const char* Expected;
} MapItemEdits[] = {
   {"an earlier column removed", removeFirstColumn, 2, NoMapItem},
   {"its own column removed", removeSecondColumn, 1, NoMapItem},
   {"a column inserted before it", insertFirstColumn, 1, NoMapItem},
   {"a column appended", appendColumn, 0, NoMapItem},
   {"a column moved past it", moveFirstColumnToTheEnd, 3, NoMapItem},
   {"its column renamed", renameSecondColumn, 1, "(no error)"},
};

/* A map item handle held across an edit of its table's columns: one whose item went or moved is
 * refused and never read; taken again, the handle works. */
static void testMapItemsAcrossColumnEdits(void)
{
   size_t i;
   for (i = 0; i < sizeof MapItemEdits / sizeof *MapItemEdits; ++i)
   {
      /* Each row has an engine of its own, so an edit starts from the same eight columns and
         cannot be affected by the rows before it. */
      VXMhandle Engine = newHeldEngine(), Table = NULL, Message = NULL, Root = NULL, Node = NULL;
      VXMhandle Held = NULL, Again = NULL;
      char Name[16];
      int Column;
      const char* Text = NULL;
      CHECK_OK(X(_VXMengineAddTable)(Engine));
      CHECK_OK(X(_VXMengineGetTable)(Engine, 0, &Table));
      CHECK_OK(X(_VXMtableDefinitionSetTableName)(Table, "Visit"));
      /* Eight columns, C0 to C7: the appended one is then the ninth, which is what makes the items
         move to a larger store. */
      for (Column = 0; Column < 8; ++Column)
      {
         snprintf(Name, sizeof Name, "C%d", Column);
         CHECK_OK(X(_VXMtableDefinitionAddColumn)(Table, Name, 0));
      }
      CHECK_OK(X(_VXMengineAddMessage)(Engine));
      CHECK_OK(X(_VXMengineGetMessage)(Engine, 0, &Message));
      CHECK_OK(X(_VXMmessageSetName)(Message, "ADT_A01"));
      CHECK_OK(X(_VXMmessageGetTableGrammar)(Message, &Root));
      CHECK_OK(X(_VXMtableGrammarAddSubGrammarAt)(Root, 0));
      CHECK_OK(X(_VXMtableGrammarGetSubGrammar)(Root, 0, &Node));
      CHECK_OK(X(_VXMtableGrammarSetTable)(Node, Table));
      /* Taken before the edit on purpose. Any call that takes the handle again between here and
         the SetMap below would hide what this test looks for. */
      CHECK_OK(X(_VXMtableGrammarGetMap)(Node, MapItemEdits[i].HeldColumn, &Held));

      CHECK_OK(MapItemEdits[i].Edit(Table));
      Text = takeError(X(_VXMtableGrammarSetMap)(Node, 0, Held));
      /* Compared by hand and not with CHECK_TEXT, so that the report names the edit: the five
         refusals have the same text, and the text alone would not tell which row failed. */
      if (strcmp(Text, MapItemEdits[i].Expected) != 0)
      {
         fprintf(stderr, "map item, %s: \"%s\", expected \"%s\"\n", MapItemEdits[i].Name, Text,
                 MapItemEdits[i].Expected);
         ++Failures;
      }
      /* After a refusal the engine must still serve: a handle taken anew is accepted by the same
         call that refused the old one. */
      CHECK_OK(X(_VXMtableGrammarGetMap)(Node, MapItemEdits[i].HeldColumn, &Again));
      CHECK_OK(X(_VXMtableGrammarSetMap)(Node, 0, Again));
      releaseEngine(Engine);
   }
}

static void setValue(VXMhandle Node, const char* Value)
{
   CHECK_OK(X(_VXMuntypedMessageTreeSetValue)(Node, Value));
}

/* Dump allocates the text and hands it over, so it has to go back through the library's own
   FreeBuffer, and only after the comparison has read it. */
static void checkDump(VXMhandle Tree, const char* Expected)
{
   char* Buffer = NULL;
   CHECK_OK(X(_VXMuntypedMessageTreeDump)(Tree, &Buffer));
   CHECK_TEXT(Buffer, Expected);
   CHECK_OK(X(_VXMuntypedMessageTreeFreeBuffer)(Buffer));
}

/* Three trees are used in turn: one for the answers of empty nodes and for positions made by
   reading them, one filled by hand as a message, dumped and written out, and one to which no
   reference was taken. The engine serves only to supply the configuration with the separators. */
static void testUntypedTrees(void)
{
   VXMhandle Engine = newHeldEngine(), Tree = NULL, Node = NULL, Handle = NULL, Config = NULL;
   VXMhandle Segment = NULL, Field = NULL;
   uint64_t Number = 0, Length = 0;
   /* Neither 0 nor 1, so that the first answer must have been written by the call. */
   uint16_t Flag = 9;
   const char* Text = NULL;
   char* Dumped = NULL;
   char Value[8];
   char Out[64];
   size_t Full, Room;
   /* The text expected from the tree built below, 29 characters in all. The first segment's node 1
      holds the separator itself and is not written as a field between two others. A field
      separator stands before each CR, as this configuration writes trailing separators. */
   static const char Wire[] = "MSH|^~\\&|APP|\rPID|1|A~B|X^Y|\r";

   /* A new tree. */
   CHECK_OK(X(_VXMuntypedMessageTreeCreate)(&Tree));
   CHECK_OK(X(_VXMuntypedMessageTreeAddRef)(Tree));
   CHECK_OK(X(_VXMuntypedMessageTreeIsNull)(Tree, &Flag));
   CHECK(Flag == 1);
   CHECK_OK(X(_VXMuntypedMessageTreeIsNode)(Tree, &Flag));
   CHECK(Flag == 1);
   CHECK_OK(X(_VXMuntypedMessageTreeCountOfSubNode)(Tree, &Number));
   CHECK(Number == 0);
   CHECK_OK(X(_VXMuntypedMessageTreeCountOfRepeat)(Tree, &Number));
   CHECK(Number == 1);
   checkDump(Tree, " NoLabel <NULL>\n");
   /* The failed getter must leave this text in place: a node without a value is an error here, not
      an empty text. */
   Text = "kept";
   CHECK_ERROR(X(_VXMuntypedMessageTreeGetValue)(Tree, &Text),
               "The node holds no value: the message sent nothing at this position "
               "(_VXMuntypedMessageTreeIsNull answers 1 for it).");
   CHECK_TEXT(Text, "kept");
   Handle = &Handle;
   CHECK_OK(X(_VXMuntypedMessageTreeGetSegment)(Tree, &Handle));
   CHECK(Handle == NULL);

   /* Errors: a plain node has no error list; a labelled one has an empty one. */
   CHECK_OK(X(_VXMuntypedMessageTreeCountOfError)(Tree, &Number));
   CHECK(Number == 0);
   CHECK_ERROR(X(_VXMuntypedMessageTreeErrorCode)(Tree, 0, &Number), "Node ErrorIndex");
   CHECK(LastCode == (int64_t)(int32_t)0x80000500);
   CHECK_ERROR(X(_VXMuntypedMessageTreeErrorDescription)(Tree, 0, &Text), "Node ErrorIndex");
   /* Reading the label changes the answers that follow: the same request for error 0 failed with
      "Node ErrorIndex" before, and is now refused as an index out of range. */
   CHECK_OK(X(_VXMuntypedMessageTreeGetLabel)(Tree, &Text));
   CHECK_TEXT(Text, "");
   CHECK_ERROR(X(_VXMuntypedMessageTreeErrorCode)(Tree, 0, &Number),
               "_VXMuntypedMessageTreeErrorCode refused the call: an index given is out of range: "
               "no item has it.");
   CHECK_ERROR(X(_VXMuntypedMessageTreeErrorDescription)(Tree, 0x100000000ull, &Text),
               "_VXMuntypedMessageTreeErrorDescription refused the call: an index given is out of "
               "range: no item has it.");
   CHECK_OK(X(_VXMuntypedMessageTreeClearErrors)(Tree));

   /* Reading a position creates it. */
   Node = node(Tree, 3, 0);
   CHECK_OK(X(_VXMuntypedMessageTreeCountOfSubNode)(Tree, &Number));
   CHECK(Number == 4);
   CHECK_OK(X(_VXMuntypedMessageTreeIsNode)(Tree, &Flag));
   CHECK(Flag == 0);
   CHECK_OK(X(_VXMuntypedMessageTreeGetRepeatedNode)(Node, 2, &Handle));
   CHECK_OK(X(_VXMuntypedMessageTreeCountOfRepeat)(Node, &Number));
   CHECK(Number == 3);
   CHECK_OK(X(_VXMuntypedMessageTreeGetRepeatedNode)(Node, 0, &Handle));
   CHECK(Handle == Node);
   /* Asking twice for the same position and repeat must give the same node, not a new one each
      time. */
   CHECK(node(Tree, 3, 2) == (Handle = node(Tree, 3, 2)));
   /* The low 32 bits are 0, a position that exists: an index cut to 32 bits would succeed here.
      The repeat index 1000000 below is also refused, so asking for a node does not create one at
      just any distance. */
   CHECK_ERROR(X(_VXMuntypedMessageTreeSubNode)(Tree, 0x100000000ull, 0, &Handle),
               "_VXMuntypedMessageTreeSubNode refused the call: an index given is out of range: "
               "no item has it.");
   CHECK_ERROR(X(_VXMuntypedMessageTreeGetRepeatedNode)(Node, 1000000, &Handle),
               "_VXMuntypedMessageTreeGetRepeatedNode refused the call: an index given is out of "
               "range: no item has it.");
   CHECK_OK(X(_VXMuntypedMessageTreeRelease)(Tree));

   /* The value is copied: the caller's text may change afterwards. */
   CHECK_OK(X(_VXMuntypedMessageTreeCreate)(&Tree));
   CHECK_OK(X(_VXMuntypedMessageTreeAddRef)(Tree));
   strcpy(Value, "abc");
   setValue(Tree, Value);
   strcpy(Value, "XYZ");
   CHECK_OK(X(_VXMuntypedMessageTreeGetValue)(Tree, &Text));
   CHECK_TEXT(Text, "abc");
   CHECK_OK(X(_VXMuntypedMessageTreeIsNull)(Tree, &Flag));
   CHECK(Flag == 0);
   /* NULL takes the value away, while the empty text set below is a value: IsNull answers 1 for
      the first and 0 for the second. */
   setValue(Tree, NULL);
   CHECK_OK(X(_VXMuntypedMessageTreeIsNull)(Tree, &Flag));
   CHECK(Flag == 1);
   setValue(Tree, "");
   CHECK_OK(X(_VXMuntypedMessageTreeIsNull)(Tree, &Flag));
   CHECK(Flag == 0);
   /* The root must be without a value again before the message is built, since the dump below
      expects nothing after its label. */
   setValue(Tree, NULL);

   /* A message: MSH and PID, with a repeat and components. */
   Segment = node(Tree, 0, 0);
   CHECK_OK(X(_VXMuntypedMessageTreeSetLabel)(Segment, "MSH"));
   setValue(node(Segment, 0, 0), "MSH");
   setValue(node(Segment, 1, 0), "|");
   setValue(node(Segment, 2, 0), "^~\\&");
   setValue(node(Segment, 3, 0), "APP");
   Segment = node(Tree, 1, 0);
   CHECK_OK(X(_VXMuntypedMessageTreeSetLabel)(Segment, "PID"));
   CHECK_OK(X(_VXMuntypedMessageTreeGetLabel)(Segment, &Text));
   CHECK_TEXT(Text, "PID");
   setValue(node(Segment, 0, 0), "PID");
   setValue(node(Segment, 1, 0), "1");
   setValue(node(Segment, 2, 0), "A");
   /* Repeat 1 of position 2, beside "A" at repeat 0: the dump marks it with `R' and the flat text
      joins the two as "A~B". */
   setValue(node(Segment, 2, 1), "B");
   Field = node(Segment, 3, 0);
   setValue(node(Field, 0, 0), "X");
   setValue(node(Field, 1, 0), "Y");
   /* Each level is indented by three more spaces: 1 for the root, 4 for segments, 7 for fields and
      10 for components. The `R' of a repeat stands inside the indent, so the labels stay in line.
      A node with children shows no value, whereas the empty tree above showed <NULL>. */
   checkDump(Tree, " NoLabel \n"
                   "    MSH \n"
                   "       NoLabel 'MSH'\n"
                   "       NoLabel '|'\n"
                   "       NoLabel '^~\\&'\n"
                   "       NoLabel 'APP'\n"
                   "    PID \n"
                   "       NoLabel 'PID'\n"
                   "       NoLabel '1'\n"
                   "       NoLabel 'A'\n"
                   "     R NoLabel 'B'\n"
                   "       NoLabel \n"
                   "          NoLabel 'X'\n"
                   "          NoLabel 'Y'\n");

   /* Flat wire into buffers too small, exactly right and larger (the default configuration
    * writes trailing separators). The buffer holds Length + 1 bytes; a cut text still ends with
    * a zero. */
   CHECK_OK(X(_VXMengineConfig)(Engine, &Config));
   /* The filler makes each byte that the call writes visible. The size passed is one less than the
      array, because the call may write a closing zero after that many characters. */
   memset(Out, '#', sizeof Out);
   CHECK_OK(X(_VXMuntypedMessageTreeFlatwire)(Tree, 0, Config, Out, sizeof Out - 1, &Length));
   CHECK_TEXT(Out, Wire);
   Full = strlen(Wire);
   CHECK(Length == Full);
   /* From no room at all to two characters more than needed. With Room 5 the buffer must hold
      "MSH|^" and a zero. The largest Room is 31, so the byte looked at behind the buffer, Out[32],
      is still inside the array of 64. */
   for (Room = 0; Room <= Full + 2; ++Room)
   {
      const size_t Kept = Room > Full ? Full : Room;
      memset(Out, '#', sizeof Out);
      Length = 0;
      CHECK_OK(X(_VXMuntypedMessageTreeFlatwire)(Tree, 0, Config, Out, Room, &Length));
      /* The length reported is that of the whole text, also when it was cut, so a host can tell a
         cut text by comparing it with the room it gave. */
      CHECK(Length == Full);
      CHECK(strlen(Out) == Kept);
      CHECK(strncmp(Out, Wire, Kept) == 0);
      /* The buffer is Room + 1 bytes with its closing zero, at indexes 0 to Room. This is the
         first byte after it, and it must still be the filler. */
      CHECK(Out[Room + 1] == '#');
   }
   CHECK_ERROR(X(_VXMuntypedMessageTreeFlatwire)(Tree, 0, Config, NULL, 0, &Length),
               "_VXMuntypedMessageTreeFlatwire refused the call: an argument that must point at "
               "an object or a text is null.");
   CHECK_ERROR(X(_VXMuntypedMessageTreeFlatwire)(Tree, 0, NULL, Out, sizeof Out, &Length),
               "_VXMuntypedMessageTreeFlatwire refused the call: the handle given is null.");
   /* One field on its own, at the component level. */
   CHECK_OK(X(_VXMuntypedMessageTreeFlatwire)(Field, 2, Config, Out, sizeof Out, &Length));
   CHECK_TEXT(Out, "X^Y^");
   CHECK(Length == 4);

   /* Bad handles; the null-tolerant members. */
   CHECK_OK(X(_VXMuntypedMessageTreeAddRef)(NULL));
   CHECK_OK(X(_VXMuntypedMessageTreeRelease)(NULL));
   CHECK_OK(X(_VXMuntypedMessageTreeFreeBuffer)(NULL));
   CHECK_ERROR(X(_VXMuntypedMessageTreeIsNull)(NULL, &Flag),
               "_VXMuntypedMessageTreeIsNull refused the call: the handle given is null.");
   /* Release accepts NULL, as checked above, but not a handle with all bits set. */
   CHECK_ERROR(X(_VXMuntypedMessageTreeRelease)(BAD_HANDLE),
               "_VXMuntypedMessageTreeRelease refused the call: the handle given is -1 (all bits "
               "set), which names no object.");
   CHECK_ERROR(X(_VXMuntypedMessageTreeDump)(BAD_HANDLE, &Dumped),
               "_VXMuntypedMessageTreeDump refused the call: the handle given is -1 (all bits "
               "set), which names no object.");
   CHECK_OK(X(_VXMuntypedMessageTreeRelease)(Tree));

   /* A tree nobody took: releasing it fails and leaves it alive. */
   CHECK_OK(X(_VXMuntypedMessageTreeCreate)(&Tree));
   CHECK_ERROR(X(_VXMuntypedMessageTreeRelease)(Tree),
               "The untyped tree was released without a reference of the host's: take one with "
               "_VXMuntypedMessageTreeAddRef first (a tree from _VXMuntypedMessageTreeCreate or "
               "_VXMengineGetErrorTree starts with none, and a node is its tree's until the host "
               "takes one). Nothing was released.");
   /* The refused release must have left the tree usable: it can be taken now, and this one
      reference makes the next release succeed and end the tree. */
   CHECK_OK(X(_VXMuntypedMessageTreeAddRef)(Tree));
   CHECK_OK(X(_VXMuntypedMessageTreeRelease)(Tree));
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* Each test makes and releases its own engines, so the tests do not depend on their order. The
   harness must be opened first, and its closing gives the exit status; a harness that did not open
   ends with 2 before any test ran. */
int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;
   testMessageDefinitions();
   testMessageConfigurations();
   testTableDefinitions();
   testTableGrammars();
   testMapItemsAcrossColumnEdits();
   testUntypedTrees();
   return closeHarness();
}
