/* A host that edits a definition through the model families: configuration settings,
 * composites and segments, read back through the same exports. */
#include "vxmiHarness.h"

/* The bits 0x80000100 read as unsigned are 2147483904; taking 4294967296 away gives -2147483392,
   the value a 32-bit signed code has once it is widened to 64 bits. The LL suffix keeps the
   comparison with LastCode in 64 bits. */
#define CONTRACT_CODE (-2147483392LL) /* 0x80000100 sign-extended */

/* The description of an error that must arrive with the contract-check code. */
static const char* takeContractError(VXMhandle Error)
{
   /* The error is handed to takeError before LastCode is looked at, the same order as in
      checkBadHandles, so that the code compared belongs to this error and not to an earlier call.
      The text is returned for the caller to compare, which lets one expression check both the code
      and the wording. */
   const char* Text = takeError(Error);
   CHECK(LastCode == CONTRACT_CODE);
   return Text;
}

/* A fresh engine, owned through one reference, and its current configuration. */
static VXMhandle newEngine(VXMhandle* pConfig)
{
   /* Starting from null makes the check below prove that the create call wrote a handle, and did
      not merely return without an error. */
   VXMhandle Engine = NULL;
   /* The reference taken after the create call is the one that the single _VXMengineRelease at the
      end of each family test gives back. A test that returned early would leave the engine behind. */
   CHECK(X(_VXMengineCreate)(&Engine) == NULL && Engine != NULL);
   CHECK(X(_VXMengineAddRef)(Engine) == NULL);
   /* A null pConfig means the caller has no use for the configuration, as in the composite and
      segment families. Otherwise the caller must have set *pConfig to null beforehand, or the
      non-null check would prove nothing. */
   if (pConfig != NULL)
      CHECK(X(_VXMengineConfig)(Engine, pConfig) == NULL && *pConfig != NULL);
   return Engine;
}

/* Every model family refuses the null handle and the all-ones handle, naming the export. */
static void checkBadHandles(const char* (*Call)(VXMhandle Handle), const char* What)
{
   /* The expected text is built from What, so What must be the exact name of the export that Call
      goes through. snprintf cuts the text at 255 characters, and a longer message would then
      compare as different. */
   char Expected[256];
   /* The callback returns the text without checking the code, since the code is compared here
      together with the text. The first text is compared before Call runs again, so nothing depends
      on it outliving the second error. */
   const char* Text = Call(NULL);
   snprintf(Expected, sizeof Expected, "%s refused the call: the handle given is null.", What);
   if (strcmp(Text, Expected) != 0 || LastCode != CONTRACT_CODE)
   {
      /* The failure is counted by hand rather than through CHECK, because this function serves
         many exports and the message has to say which one gave which text. */
      fprintf(stderr, "%s with a null handle: \"%s\"\n", What, Text);
      ++Failures;
   }
   /* The all-ones handle is tried apart from null because it passes a plain null test. Its message
      has a wording of its own, so a single shared refusal would not satisfy both comparisons. */
   Text = Call((VXMhandle)(-1));
   snprintf(Expected, sizeof Expected,
            "%s refused the call: the handle given is -1 (all bits set), which names no object.",
            What);
   if (strcmp(Text, Expected) != 0 || LastCode != CONTRACT_CODE)
   {
      fprintf(stderr, "%s with the handle -1: \"%s\"\n", What, Text);
      ++Failures;
   }
}

/* ---- config family */

typedef VXMhandle (*SetSwitch)(VXMhandle, uint64_t);
/* The getter type fixes the out-parameter at 64 bits. Exports that write a narrower value, such as
   the byte written by _VXMconfigGetEscapeDataForXmlToHL7, must not be called through it: the upper
   bytes of the variable would keep their old contents. */
typedef VXMhandle (*GetSwitch)(VXMhandle, uint64_t*);

/* An adapter that gives a getter the one-argument shape checkBadHandles needs. The 77 is a marker
   unlike the 4 levels of a new configuration, so a refused call that still wrote its result would
   be noticed. */
static const char* configGetCount(VXMhandle Config)
{
   uint64_t Count = 77;
   const char* Text = takeError(X(_VXMconfigGetCountOfLevel)(Config, &Count));
   CHECK(Count == 77);
   return Text;
}
/* A setter has no out-parameter to watch, so this adapter only passes the text on. The segment
   name is one the setter accepts elsewhere in these tests, which leaves the handle as the sole
   reason for a refusal. */
static const char* configSetHeader(VXMhandle Config)
{
   return takeError(X(_VXMconfigSetHeaderSegment)(Config, "MSH"));
}
/* With a good handle, an index past the list succeeds and writes a null text, as
   testConfigDatabases shows. Finding "kept" untouched therefore tells a refused handle apart from
   an empty database list. */
static const char* configDatabaseLabel(VXMhandle Config)
{
   const char* Label = "kept";
   const char* Text = takeError(X(_VXMconfigGetDatabaseLabel)(Config, 0, &Label));
   CHECK_TEXT(Label, "kept");
   return Text;
}

/* Needs a configuration as the engine made it, with its four levels and the default escape
   settings. Levels are added, moved and removed on the way, but the count is back at four at the
   end. Level 3 keeps its new header position 7 and its changed escape letters, and level 0 keeps
   the escape letter `Z'. */
static void testConfigLevels(VXMhandle Config)
{
   uint64_t Number = 0;
   unsigned char Byte = 0;
   char* Buffer = NULL;

   /* The four HL7 levels of a new configuration. */
   CHECK(X(_VXMconfigGetCountOfLevel)(Config, &Number) == NULL && Number == 4);
   CHECK(X(_VXMconfigGetSepChar)(Config, 0, &Byte) == NULL && Byte == '\r');
   CHECK(X(_VXMconfigGetSepChar)(Config, 1, &Byte) == NULL && Byte == '|');
   CHECK(X(_VXMconfigGetRepeatChar)(Config, 1, &Number) == NULL && Number == '~');
   CHECK(X(_VXMconfigGetSepEscapedChar)(Config, 1, &Number) == NULL && Number == 'F');
   CHECK(X(_VXMconfigGetEscapedRepeatChar)(Config, 1, &Number) == NULL && Number == 'R');
   /* Header positions count from zero. In the default header `MSH|^~\&' the segment name fills 0
      to 2, so `|' stands at 3 and `~' at 5. */
   CHECK(X(_VXMconfigGetSepCharPosition)(Config, 1, &Number) == NULL && Number == 3);
   CHECK(X(_VXMconfigGetRepeatCharPosition)(Config, 1, &Number) == NULL && Number == 5);
   /* A character without a place in the header reads as 0xFFFFFFFF. It is widened without its
      sign, so the 64-bit result is 4294967295 and not -1. */
   CHECK(X(_VXMconfigGetRepeatCharPosition)(Config, 0, &Number) == NULL && Number == 4294967295u);
   /* A level without a repeat character reads as 0, which is the same value that is written
      further down to take one away from level 3. */
   CHECK(X(_VXMconfigGetRepeatChar)(Config, 2, &Number) == NULL && Number == 0);

   /* Index equal to the count: the level list's own check; the out-parameter stays. */
   Byte = 'x';
   CHECK_TEXT(takeContractError(X(_VXMconfigGetSepChar)(Config, 4, &Byte)),
              "_VXMconfigGetSepChar refused the call: an index given is out of range: no item has "
              "it.");
   CHECK(Byte == 'x');
   /* Position 1 would be acceptable in itself, so the refusal can only come from index 4, the
      first one past levels 0 to 3. */
   CHECK_TEXT(takeContractError(X(_VXMconfigSetSepCharPosition)(Config, 4, 1)),
              "_VXMconfigSetSepCharPosition refused the call: an index given is out of range: no "
              "item has it.");
   /* The largest 32-bit index guards against wrap-around: a test written as index + 1 <= count
      would compute 0 here and let the call through. */
   CHECK_TEXT(takeContractError(X(_VXMconfigGetRepeatChar)(Config, 0xFFFFFFFFu, &Number)),
              "_VXMconfigGetRepeatChar refused the call: an index given is out of range: no item "
              "has it.");

   /* Wide arguments past the member's range are refused and change nothing. */
   CHECK(X(_VXMconfigSetRepeatChar)(Config, 3, 0x23) == NULL);
   /* 0x1FF23 is 130851, and its low byte is the 0x23 stored just before. A setter that cut the
      number down to a byte would leave the same value behind, so the error text is what shows the
      refusal. */
   CHECK_TEXT(takeError(X(_VXMconfigSetRepeatChar)(Config, 3, 0x1FF23)),
              "The repeat character 130851 of level 3 of configuration `default' is past 255.");
   CHECK(X(_VXMconfigGetRepeatChar)(Config, 3, &Number) == NULL && Number == 0x23);
   CHECK(X(_VXMconfigSetSepEscapedChar)(Config, 3, 0x54) == NULL);
   /* The same arrangement for the escape letter: 0x1154 is 4436 and ends in the stored 0x54. */
   CHECK_TEXT(takeError(X(_VXMconfigSetSepEscapedChar)(Config, 3, 0x1154)),
              "The escape letter of the separator 4436 of level 3 of configuration `default' is "
              "past 255.");
   CHECK(X(_VXMconfigGetSepEscapedChar)(Config, 3, &Number) == NULL && Number == 0x54);
   CHECK(X(_VXMconfigSetEscapedRepeatChar)(Config, 3, 0xE8) == NULL);
   /* 0xE8 is above 127. If it passed through a signed character on its way out, the 64-bit result
      would have its upper bits set and would not equal 232. */
   CHECK(X(_VXMconfigGetEscapedRepeatChar)(Config, 3, &Number) == NULL && Number == 0xE8);
   CHECK(X(_VXMconfigSetRepeatCharPosition)(Config, 3, 9) == NULL);
   /* 0x100000009 is 4294967296 + 9, so its low 32 bits equal the stored position 9. Again the text
      proves that the number was examined at its full width. */
   CHECK_TEXT(takeError(X(_VXMconfigSetRepeatCharPosition)(Config, 3, 0x100000009ull)),
              "The repeat character position 4294967305 of level 3 of configuration `default' is "
              "past 4294967295.");
   CHECK(X(_VXMconfigGetRepeatCharPosition)(Config, 3, &Number) == NULL && Number == 9);
   CHECK(X(_VXMconfigSetSepChar)(Config, 3, 0xA7) == NULL);
   CHECK(X(_VXMconfigGetSepChar)(Config, 3, &Byte) == NULL && Byte == 0xA7);
   /* Position 7 is not read back here. It appears later in the dump, where it decides the minimum
      message size. */
   CHECK(X(_VXMconfigSetSepCharPosition)(Config, 3, 7) == NULL);

   /* Insert, move and remove; the count as index appends. */
   CHECK(X(_VXMconfigAddSepCharAt)(Config, 4) == NULL);
   CHECK(X(_VXMconfigGetCountOfLevel)(Config, &Number) == NULL && Number == 5);
   /* A level that has just been inserted has no place in the header, which shows as the all-ones
      position. */
   CHECK(X(_VXMconfigGetSepCharPosition)(Config, 4, &Number) == NULL && Number == 4294967295u);
   /* With five levels, index 5 would still append, so 6 is the smallest index that must be
      refused. */
   CHECK_TEXT(takeContractError(X(_VXMconfigAddSepCharAt)(Config, 6)),
              "_VXMconfigAddSepCharAt refused the call: an index given is out of range: no item "
              "has it.");
   /* The `@' marks the new level so that it can be followed through the moves below. */
   CHECK(X(_VXMconfigSetSepChar)(Config, 4, '@') == NULL);
   /* The target counts the gaps of the list before the level is taken out, so 5 means after the
      last of five levels. The order 0 1 2 3 4 becomes 0 2 3 4 1: `|' ends at index 4 and `@' slips
      from 4 to 3. */
   CHECK(X(_VXMconfigMoveSepChar)(Config, 1, 5) == NULL);
   CHECK(X(_VXMconfigGetSepChar)(Config, 4, &Byte) == NULL && Byte == '|');
   /* The repeat character travels with its separator, so a move carries the whole level and not
      just one of its characters. */
   CHECK(X(_VXMconfigGetRepeatChar)(Config, 4, &Number) == NULL && Number == '~');
   CHECK(X(_VXMconfigGetSepChar)(Config, 3, &Byte) == NULL && Byte == '@');
   /* Moving from 4 to 1 restores the order 0 1 2 3 4. The removal below relies on this, since it
      must drop the level added here and none of the original four. */
   CHECK(X(_VXMconfigMoveSepChar)(Config, 4, 1) == NULL);
   CHECK(X(_VXMconfigGetSepChar)(Config, 1, &Byte) == NULL && Byte == '|');
   {
      /* The limits of the two arguments differ by one. With five levels the source may be at most
         4, so 5 fails, while the target may also be the end gap 5, so 6 is the first to fail. */
      static const struct
      {
         uint32_t From, To;
         const char* Text;
      } Refused[] = {
          {5, 0, "_VXMconfigMoveSepChar refused the call: an index given is out of range: no item "
                 "has it."},
          {0, 6, "_VXMconfigMoveSepChar refused the call: an index given is out of range: no item "
                 "has it."},
      };
      size_t i;
      for (i = 0; i < sizeof Refused / sizeof Refused[0]; ++i)
         CHECK_TEXT(takeContractError(X(_VXMconfigMoveSepChar)(Config, Refused[i].From, Refused[i].To)),
                    Refused[i].Text);
   }
   CHECK(X(_VXMconfigRemoveSepChar)(Config, 4) == NULL);
   /* Repeating the same index shows that the removal took effect: 4 was the last level a moment
      ago and now equals the count. */
   CHECK_TEXT(takeContractError(X(_VXMconfigRemoveSepChar)(Config, 4)),
              "_VXMconfigRemoveSepChar refused the call: an index given is out of range: no item "
              "has it.");
   CHECK(X(_VXMconfigGetCountOfLevel)(Config, &Number) == NULL && Number == 4);

   /* The dump shows the header layout: the separator of level 3 at 7, so a header needs 8
    * characters. The text ends at its first zero byte: the escape letter of level 0 is
    * unset. */
   CHECK(X(_VXMconfigSetSepChar)(Config, 3, '&') == NULL);
   /* The all-ones position and the zero character below put level 3 back to having no repeat
      character, after the values 9 and 0x23 set earlier. */
   CHECK(X(_VXMconfigSetRepeatCharPosition)(Config, 3, 0xFFFFFFFFu) == NULL);
   CHECK(X(_VXMconfigSetRepeatChar)(Config, 3, 0) == NULL);
   CHECK(X(_VXMconfigSetEscapeCharPosition)(Config, 6) == NULL);
   CHECK(X(_VXMconfigDump)(Config, &Buffer) == NULL && Buffer != NULL);
   /* The minimum size comes from the highest position in use: 7 is the last index a header must
      have, which makes 8 characters. The comparison stops at the first zero byte, so this call
      sees nothing of levels 1 to 3. */
   CHECK_TEXT(Buffer, "Header segment: MSH\nMinimum message size: 8\n"
                      "Default Escape Char:'\\' at position 6 with escape sequence \\E\\\n"
                      "There are 4 levels.\n"
                      "Level 0: Default('\r') Header Position(4294967295) Escape Sequence \\");
   /* The dump hands over a buffer that the host must give back through this export. It takes the
      address of the pointer, and the same variable then receives the next dump. */
   CHECK(X(_VXMengineFreeBuffer)(&Buffer) == NULL);
   /* Giving level 0 an escape letter replaces the zero byte that ended the text, so that the
      levels after it can be searched as one C string. */
   CHECK(X(_VXMconfigSetSepEscapedChar)(Config, 0, 'Z') == NULL);
   CHECK(X(_VXMconfigDump)(Config, &Buffer) == NULL && Buffer != NULL);
   /* The null test is repeated because strstr must not be given a null pointer, and the && stops
      before that. The search ends with `Level 2:' to prove that the line for level 1 has nothing
      further after its repeat part. */
   CHECK(Buffer != NULL &&
         strstr(Buffer, "Level 1: Default('|') Header Position(3) Escape Sequence \\F\\"
                        "Default Repeat Char('~') Header Position(5) Escape Sequence \\R\\\n"
                        "Level 2:") != NULL);
   CHECK(X(_VXMengineFreeBuffer)(&Buffer) == NULL);
}

/* Writes settings and reads them back, group by group. The value left behind matters in places:
   the stub file prefix `HL7' is read again by testConfigFamily through a second handle, and the
   header segment and escape character are put back after their checks. */
static void testConfigSettings(VXMhandle Config)
{
   /* The exports are held by name and looked up at run time, so one loop can drive them all. Rows
      may be added only for getters that write a 64-bit value, because the loop calls them through
      GetSwitch. */
   static const struct
   {
      const char* Name;
      const char* Setter;
      const char* Getter;
      uint64_t FromTwo; /* what the value 2 sets: 1 where any non-zero value is true */
   } Switches[] = {
       {"parse separators", "_VXMconfigSetParseSeparatorChars", "_VXMconfigGetParseSeparatorChars", 0},
       {"trailing separators", "_VXMconfigSetOutputTrailingSeparators", "_VXMconfigGetOutputTrailingSeparators", 1},
       {"line feeds", "_VXMconfigSetOutputSegmentLineFeeds", "_VXMconfigGetOutputSegmentLineFeeds", 0},
       {"single schema", "_VXMconfigSetXmlSchemaSingleFile", "_VXMconfigGetXmlSchemaSingleFile", 1},
       {"checker 3", "_VXMconfigSetUseSegmentChecker3", "_VXMconfigGetUseSegmentChecker3", 0},
       {"untyped tree", "_VXMconfigSetDisableUntypedTreeInException", "_VXMconfigGetDisableUntypedTreeInException", 0},
       {"python none", "_VXMconfigSetDisablePythonNone", "_VXMconfigGetDisablePythonNone", 1},
       {"database", "_VXMconfigSetIsDatabaseFunctionOn", "_VXMconfigGetIsDatabaseFunctionOn", 1},
   };
   /* These exports also share one shape, but with texts in place of numbers, so they need a table
      and casts of their own. */
   static const struct
   {
      const char* Setter;
      const char* Getter;
   } Scripts[] = {
       {"_VXMconfigSetMainFunction", "_VXMconfigGetMainFunction"},
       {"_VXMconfigSetParseCompleteFunction", "_VXMconfigGetParseCompleteFunction"},
       {"_VXMconfigSetPostProcessFunction", "_VXMconfigGetPostProcessFunction"},
       {"_VXMconfigSetOutgoingMainFunction", "_VXMconfigGetOutgoingMainFunction"},
       {"_VXMconfigSetOutgoingPostProcessFunction", "_VXMconfigGetOutgoingPostProcessFunction"},
   };
   size_t i;
   uint64_t Number = 0;
   /* The getters write results of different widths, and the variable must match: a wider variable
      would keep stale upper bytes, and a narrower one would be written past its end. */
   uint32_t Small = 0;
   uint16_t Short = 0;
   unsigned char Byte = 0;
   const char* Text = NULL;

   for (i = 0; i < sizeof Switches / sizeof Switches[0]; ++i)
   {
      SetSwitch Set = (SetSwitch)symbol(Switches[i].Setter);
      GetSwitch Get = (GetSwitch)symbol(Switches[i].Getter);
      /* 9 is none of the values expected below, so a getter that returned without writing would
         fail the first comparison. */
      uint64_t Value = 9;
      CHECK(Set(Config, 1) == NULL && Get(Config, &Value) == NULL);
      /* The row's name is printed because the source position is the same for every row. The comma
         operator joins the message and the count into one statement under the if. */
      if (Value != 1)
         fprintf(stderr, "%s: 1 reads back as %llu\n", Switches[i].Name, (unsigned long long)Value), ++Failures;
      /* 2 separates the two kinds of switch. Where any non-zero value counts as true it reads back
         as 1; where only 1 does, it turns the switch off and reads back as 0. */
      CHECK(Set(Config, 2) == NULL && Get(Config, &Value) == NULL);
      if (Value != Switches[i].FromTwo)
         fprintf(stderr, "%s: 2 reads back as %llu\n", Switches[i].Name, (unsigned long long)Value), ++Failures;
      /* Ending with 0 leaves the switches of this table off. The database tests that run later
         therefore work on the list while the database switch is off. */
      CHECK(Set(Config, 0) == NULL && Get(Config, &Value) == NULL);
      if (Value != 0)
         fprintf(stderr, "%s: 0 reads back as %llu\n", Switches[i].Name, (unsigned long long)Value), ++Failures;
   }

   /* The checker-3 switch is parser version 1; other versions read as off. */
   CHECK(X(_VXMconfigSetParserVersion)(Config, 7) == NULL);
   CHECK(X(_VXMconfigGetParserVersion)(Config, &Number) == NULL && Number == 7);
   CHECK(X(_VXMconfigSetParserVersion)(Config, 2) == NULL);
   /* Version 2 is stored but the switch reads 0: the getter compares with 1 instead of asking
      whether the version is non-zero. */
   CHECK(X(_VXMconfigGetUseSegmentChecker3)(Config, &Number) == NULL && Number == 0);
   /* Turning the switch on replaces version 2 by 1, and turning it off below writes 0. Any other
      version chosen by the host is lost once the switch is used, so the version has to be set
      last. */
   CHECK(X(_VXMconfigSetUseSegmentChecker3)(Config, 1) == NULL);
   CHECK(X(_VXMconfigGetParserVersion)(Config, &Number) == NULL && Number == 1);
   CHECK(X(_VXMconfigSetUseSegmentChecker3)(Config, 0) == NULL);
   CHECK(X(_VXMconfigGetParserVersion)(Config, &Number) == NULL && Number == 0);

   CHECK(X(_VXMconfigSetEscapeDataForXmlToHL7)(Config, 3) == NULL);
   /* This getter and the validation getter below write one byte, which is why the pair stays out
      of the table above. The 3 that was set reads back as 1. */
   CHECK(X(_VXMconfigGetEscapeDataForXmlToHL7)(Config, &Byte) == NULL && Byte == 1);
   CHECK(X(_VXMconfigSetValidateDataForXmlToHL7)(Config, 0) == NULL);
   CHECK(X(_VXMconfigGetValidateDataForXmlToHL7)(Config, &Byte) == NULL && Byte == 0);

   /* Characters and numbers. */
   CHECK(X(_VXMconfigSetEscapeChar)(Config, '!') == NULL);
   /* The escape character is changed only to see it read back; a few lines down the backslash is
      restored. The letter `Q' and the missing position stay, which is why the dump in
      testConfigLevels, expecting `\E\' and position 6, has to be taken before this function runs. */
   CHECK(X(_VXMconfigGetEscapeChar)(Config, &Byte) == NULL && Byte == '!');
   CHECK(X(_VXMconfigSetEscapeCharEscaped)(Config, 'Q') == NULL);
   CHECK(X(_VXMconfigGetEscapeCharEscaped)(Config, &Number) == NULL && Number == 'Q');
   CHECK(X(_VXMconfigSetEscapeCharPosition)(Config, 0xFFFFFFFFu) == NULL);
   CHECK(X(_VXMconfigGetEscapeCharPosition)(Config, &Number) == NULL && Number == 4294967295u);
   CHECK(X(_VXMconfigSetEscapeChar)(Config, '\\') == NULL);
   CHECK(X(_VXMconfigSetCountOfHeaderFieldToSkip)(Config, 3) == NULL);
   CHECK(X(_VXMconfigGetCountOfHeaderFieldToSkip)(Config, &Number) == NULL && Number == 3);
   CHECK(X(_VXMconfigSetLowestNonEscapedChar)(Config, 0x21) == NULL);
   CHECK(X(_VXMconfigGetLowestNonEscapedChar)(Config, &Short) == NULL && Short == 0x21);
   CHECK(X(_VXMconfigSetHighestNonEscapedChar)(Config, 0x7E) == NULL);
   CHECK(X(_VXMconfigGetHighestNonEscapedChar)(Config, &Short) == NULL && Short == 0x7E);
   CHECK(X(_VXMconfigSetMaximumRepeatMappingLimit)(Config, 500) == NULL);
   CHECK(X(_VXMconfigGetMaximumRepeatMappingLimit)(Config, &Small) == NULL && Small == 500);
   /* The delimiter joins the parts of element names: only `.', `_' and `-' are taken. */
   CHECK_TEXT(takeError(X(_VXMconfigSetXmlDelimiter)(Config, 0xE9)),
              "The XML delimiter 233 of configuration `default' is refused: it joins the parts of "
              "element names and is one of `.', `_' and `-'.");
   CHECK(X(_VXMconfigSetXmlDelimiter)(Config, '_') == NULL);
   CHECK(X(_VXMconfigGetXmlDelimiter)(Config, &Number) == NULL && Number == '_');

   /* Texts. */
   CHECK(X(_VXMconfigSetHeaderSegment)(Config, "FHS") == NULL);
   CHECK(X(_VXMconfigGetHeaderSegment)(Config, &Text) == NULL);
   CHECK_TEXT(Text, "FHS");
   CHECK(X(_VXMconfigSetHeaderSegment)(Config, "MSH") == NULL);
   CHECK(X(_VXMconfigSetStubFilePrefix)(Config, " H L7 ") == NULL);
   CHECK(X(_VXMconfigGetStubFilePrefix)(Config, &Text) == NULL);
   /* The blank between `H' and `L7' is gone along with those at the ends, so this is more than
      trimming. */
   CHECK_TEXT(Text, "HL7");
   CHECK(X(_VXMconfigSetStubFileDir)(Config, "/stubs") == NULL);
   CHECK(X(_VXMconfigGetStubFileDir)(Config, &Text) == NULL);
   CHECK_TEXT(Text, "/stubs");
   /* A null text is accepted here and reads back as the empty text, unlike _VXMconfigSetXmlEncoder
      below, which refuses null. */
   CHECK(X(_VXMconfigSetStubFileLanguage)(Config, NULL) == NULL);
   CHECK(X(_VXMconfigGetStubFileLanguage)(Config, &Text) == NULL);
   CHECK_TEXT(Text, "");
   CHECK(X(_VXMconfigSetPresetConfig)(Config, "HL7 2.5") == NULL);
   CHECK(X(_VXMconfigGetPresetConfig)(Config, &Text) == NULL);
   CHECK_TEXT(Text, "HL7 2.5");
   Text = NULL;
   /* The default header does not depend on a configuration, so this export accepts a null handle
      where others refuse it. Text is cleared first so that the preset name read just before cannot
      be mistaken for a result. */
   CHECK(X(_VXMconfigGetDefaultHeader)(NULL, &Text) == NULL);
   CHECK_TEXT(Text, "MSH|^~\\&");

   /* XML encodings by name. */
   CHECK(X(_VXMconfigSetXmlEncoder)(Config, "X12") == NULL);
   /* More than one name can stand for an encoding: `X12' is accepted on the way in, but the getter
      answers with `Full Tree Validation'. A host cannot expect to read back the name it set. */
   CHECK(X(_VXMconfigGetXmlEncoder)(Config, &Text) == NULL);
   CHECK_TEXT(Text, "Full Tree Validation");
   /* Names are matched with their case: `standard' is unknown, although `STANDARD' is found by the
      lookup further down. */
   CHECK_TEXT(takeContractError(X(_VXMconfigSetXmlEncoder)(Config, "standard")),
              "Unknown XML encoding: standard");
   CHECK_TEXT(takeContractError(X(_VXMconfigSetXmlEncoder)(Config, NULL)),
              "_VXMconfigSetXmlEncoder refused the call: an argument that must point at an object "
              "or a text is null.");
   /* Neither the unknown name nor the null one has disturbed the encoding chosen earlier. */
   CHECK(X(_VXMconfigGetXmlEncoder)(Config, &Text) == NULL);
   CHECK_TEXT(Text, "Full Tree Validation");
   CHECK(X(_VXMconfigSetXmlEncoder)(Config, "TABLE - Long Tags") == NULL);
   CHECK(X(_VXMconfigGetXmlEncoder)(Config, &Text) == NULL);
   CHECK_TEXT(Text, "TABLE - Long Tags");
   CHECK(X(_VXMconfigGetXmlEncodingEnum)("STANDARD", &Small) == NULL && Small == 5);
   CHECK(X(_VXMconfigGetXmlEncodingEnum)("EXPANDED", &Small) == NULL && Small == 0);
   /* 9 differs from both numbers returned above, so the check after the two failing lookups shows
      that neither of them wrote a result. */
   Small = 9;
   CHECK_TEXT(takeError(X(_VXMconfigGetXmlEncodingEnum)("XML", &Small)), "Unknown XML encoding: XML");
   CHECK_TEXT(takeError(X(_VXMconfigGetXmlEncodingEnum)(NULL, &Small)),
              "_VXMconfigGetXmlEncodingEnum refused the call: an argument that must point at an "
              "object or a text is null.");
   CHECK(Small == 9);

   /* The five hook scripts: stored with normalised line ends, syntax errors included; blank
    * text empties the function. */
   for (i = 0; i < sizeof Scripts / sizeof Scripts[0]; ++i)
   {
      /* symbol() gives back an untyped address, so the cast must state the true signature of the
         export. C does not check it, and a wrong type here would show up only at run time. */
      VXMhandle (*Set)(VXMhandle, const char*) = (VXMhandle(*)(VXMhandle, const char*))symbol(Scripts[i].Setter);
      VXMhandle (*Get)(VXMhandle, const char**) = (VXMhandle(*)(VXMhandle, const char**))symbol(Scripts[i].Getter);
      Text = NULL;
      /* A line end is added even where the text had none: the 9 characters of `value = 1' come
         back as 11, with a carriage return and a line feed. Hosts that compare what they set with
         what they read must allow for this. */
      CHECK(Set(Config, "value = 1") == NULL && Get(Config, &Text) == NULL);
      CHECK_TEXT(Text, "value = 1\r\n");
      /* The unclosed bracket makes this text invalid as a script, yet the setter reports nothing
         and the text is kept in full. */
      CHECK(Set(Config, "value = (") == NULL && Get(Config, &Text) == NULL);
      CHECK_TEXT(Text, "value = (\r\n");
      CHECK(Set(Config, " \t\r\n") == NULL && Get(Config, &Text) == NULL);
      CHECK_TEXT(Text, "");
   }

   /* Kept for earlier hosts: the getter writes the empty text, the setter keeps nothing. */
   Text = "kept";
   CHECK(X(_VXMconfigGetMessageCharSet)(Config, &Text) == NULL);
   CHECK_TEXT(Text, "");
   CHECK(X(_VXMconfigSetMessageCharSet)(Config, "UTF-8") == NULL);
}

/* Needs an empty database list and leaves one record, `main'. Unlike the level calls, the calls
   here answer an index past the list without an error, so the tests look at the contents to see
   that nothing happened. */
static void testConfigDatabases(VXMhandle Config)
{
   uint64_t Number = 0;
   int64_t Signed = 0;
   const char* Text = NULL;

   CHECK(X(_VXMconfigGetDatabaseCount)(Config, &Number) == NULL && Number == 0);
   /* Two ways of saying "none" meet here. The default index is unsigned and reads 4294967295,
      while the search by label writes a signed 64-bit result and gives -1, so the two need
      different variables and different tests. */
   CHECK(X(_VXMconfigGetDefaultDatabaseIndex)(Config, &Number) == NULL && Number == 4294967295u);
   CHECK(X(_VXMconfigGetDatabaseIndex)(Config, "main", &Signed) == NULL && Signed == -1);
   /* The result is the index of the new record, not the number of records: 0 for the first and 1
      for the second. */
   CHECK(X(_VXMconfigAddDatabase)(Config, &Number) == NULL && Number == 0);
   CHECK(X(_VXMconfigAddDatabase)(Config, &Number) == NULL && Number == 1);
   CHECK(X(_VXMconfigSetDatabaseLabel)(Config, 0, "main") == NULL);
   CHECK(X(_VXMconfigSetDatabaseLabel)(Config, 1, "audit") == NULL);
   CHECK(X(_VXMconfigSetDatabaseAPI)(Config, 1, "ODBC") == NULL);
   CHECK(X(_VXMconfigSetDatabaseName)(Config, 1, "auditdb") == NULL);
   CHECK(X(_VXMconfigSetDatabaseUserName)(Config, 1, "auditor") == NULL);
   CHECK(X(_VXMconfigSetDatabasePassword)(Config, 1, "a long secret of forty characters......") == NULL);
   /* A short password over a long one: when it is read back below it must be exactly `s3cret',
      with nothing left over from the longer text. */
   CHECK(X(_VXMconfigSetDatabasePassword)(Config, 1, "s3cret") == NULL);
   /* Once the list has a record, the default is index 0. The default is a place in the list and
      not a mark on a record, which explains why choosing another one reorders the list. */
   CHECK(X(_VXMconfigGetDefaultDatabaseIndex)(Config, &Number) == NULL && Number == 0);
   CHECK(X(_VXMconfigGetDatabaseIndex)(Config, "audit", &Signed) == NULL && Signed == 1);
   /* Labels are compared with their case, so `AUDIT' does not find `audit'. */
   CHECK(X(_VXMconfigGetDatabaseIndex)(Config, "AUDIT", &Signed) == NULL && Signed == -1);

   /* Making record 1 the default moves it to the front. */
   CHECK(X(_VXMconfigSetDefaultDatabaseIndex)(Config, 1) == NULL);
   /* With two records, index 2 is the first past the end. No error comes back, and the labels
      checked next show the order audit, main from the call before. */
   CHECK(X(_VXMconfigSetDefaultDatabaseIndex)(Config, 2) == NULL); /* ignored */
   CHECK(X(_VXMconfigGetDatabaseLabel)(Config, 0, &Text) == NULL);
   CHECK_TEXT(Text, "audit");
   /* The remaining settings are read at index 0 to show that the whole record moved and not just
      its label. */
   CHECK(X(_VXMconfigGetDatabaseAPI)(Config, 0, &Text) == NULL);
   CHECK_TEXT(Text, "ODBC");
   CHECK(X(_VXMconfigGetDatabaseName)(Config, 0, &Text) == NULL);
   CHECK_TEXT(Text, "auditdb");
   CHECK(X(_VXMconfigGetDatabaseUserName)(Config, 0, &Text) == NULL);
   CHECK_TEXT(Text, "auditor");
   CHECK(X(_VXMconfigGetDatabasePassword)(Config, 0, &Text) == NULL);
   CHECK_TEXT(Text, "s3cret");
   CHECK(X(_VXMconfigGetDatabaseLabel)(Config, 1, &Text) == NULL);
   CHECK_TEXT(Text, "main");

   /* Past the list: a null text, and writes change nothing. */
   Text = "kept";
   /* Text is set beforehand so that the null can be told from an untouched variable: the getter
      does write here, whereas a level getter with a bad index leaves its out-parameter alone. */
   CHECK(X(_VXMconfigGetDatabaseLabel)(Config, 2, &Text) == NULL && Text == NULL);
   Text = "kept";
   CHECK(X(_VXMconfigGetDatabasePassword)(Config, 2, &Text) == NULL && Text == NULL);
   CHECK(X(_VXMconfigSetDatabaseLabel)(Config, 2, "third") == NULL);
   CHECK(X(_VXMconfigSetDatabasePassword)(Config, 2, "x") == NULL);
   CHECK(X(_VXMconfigGetDatabaseCount)(Config, &Number) == NULL && Number == 2);
   /* Index 5 is ignored without an error. The next call removes `audit', and `main' moves down
      from index 1 to 0. */
   CHECK(X(_VXMconfigRemoveDatabase)(Config, 5) == NULL);
   CHECK(X(_VXMconfigRemoveDatabase)(Config, 0) == NULL);
   CHECK(X(_VXMconfigGetDatabaseCount)(Config, &Number) == NULL && Number == 1);
   CHECK(X(_VXMconfigGetDatabaseLabel)(Config, 0, &Text) == NULL);
   CHECK_TEXT(Text, "main");
}

/* Runs the configuration tests on one engine and one handle, so each part sees what the part
   before it left. A new check that needs untouched defaults belongs in front of the calls or in a
   test with its own engine. */
static void testConfigFamily(void)
{
   VXMhandle Config = NULL, Other = NULL;
   VXMhandle Engine = newEngine(&Config);
   const char* Text = NULL;

   /* A host gets its configuration from an engine and cannot create one by itself. The export
      still exists, but it answers with a contract error and leaves the out-parameter null. */
   CHECK_TEXT(takeContractError(X(_VXMconfigCreate)(&Other)),
              "VXMconfigCreate should not have been called.  Contact Quorvane about issue #4427.");
   CHECK(Other == NULL);
   /* One reference is added and two are released, yet the handle is used throughout the rest of
      this function. Releasing a configuration more often than it was added must therefore not end
      it while the engine lives. */
   CHECK(X(_VXMconfigAddRef)(Config) == NULL);
   CHECK(X(_VXMconfigRelease)(Config) == NULL);
   CHECK(X(_VXMconfigRelease)(Config) == NULL);
   /* The adapters cover a number getter, a text setter and a getter with an index. They pass
      arguments that are otherwise valid, so the handle is what gets refused. */
   checkBadHandles(configGetCount, "_VXMconfigGetCountOfLevel");
   checkBadHandles(configSetHeader, "_VXMconfigSetHeaderSegment");
   checkBadHandles(configDatabaseLabel, "_VXMconfigGetDatabaseLabel");

   /* The order matters. The levels test expects the escape letter `E' in its dump, and the
      settings test changes that letter to `Q' and does not put it back. */
   testConfigLevels(Config);
   testConfigSettings(Config);
   testConfigDatabases(Config);

   /* The settings belong to the engine's configuration: seen again through a new handle. */
   CHECK(X(_VXMengineConfig)(Engine, &Other) == NULL && Other == Config);
   CHECK(X(_VXMconfigGetStubFilePrefix)(Other, &Text) == NULL);
   CHECK_TEXT(Text, "HL7");
   /* Gives back the reference taken in newEngine. Config and Other must not be used after this,
      since they were obtained from this engine. */
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* ---- composite and composite-grammar families */

static const char* compositeGetName(VXMhandle Composite)
{
   /* The marker text must survive the refusal, which shows that the handle is examined before the
      out-parameter is written. */
   const char* Name = "kept";
   const char* Text = takeError(X(_VXMcompositeGetName)(Composite, &Name));
   CHECK_TEXT(Name, "kept");
   return Text;
}
static const char* compositeAddField(VXMhandle Composite)
{
   /* Index 0 is accepted even by a composite without sub-fields, so with the bad handles no index
      error can take the place of the handle error. */
   return takeError(X(_VXMcompositeAddFieldAt)(Composite, 0));
}

/* Field 0 `Id' of composite `A': each type the type setter does not take, under both names. */
static void checkDataTypesRefused(VXMhandle A)
{
   /* Types 3, 4 and 5 are known but need a grammar, and their messages name the export that takes
      it. 6 is the first number past the known types, 9 lies further out, and the largest 32-bit
      number would read as -1 if it were treated as signed. */
   static const struct
   {
      uint32_t Type;
      const char* Error;
   } Refused[] = {
      {3, "Data type 3 for field 0 `Id' of composite `A' is set with its grammar: "
          "_VXMcompositeSetFieldCompositeType."},
      {4, "Data type 4 for field 0 `Id' of composite `A' is set with its grammar: "
          "_VXMcompositeSetFieldDateTimeGrammar."},
      {5, "Data type 5 for field 0 `Id' of composite `A' is set with its grammar: "
          "_VXMcompositeSetFieldEnumerationGrammar."},
      {6, "Unknown data type 6 for field 0 `Id' of composite `A': this call sets 0 string, "
          "1 integer or 2 double."},
      {9, "Unknown data type 9 for field 0 `Id' of composite `A': this call sets 0 string, "
          "1 integer or 2 double."},
      {0xFFFFFFFFu, "Unknown data type 4294967295 for field 0 `Id' of composite `A': this call "
                    "sets 0 string, 1 integer or 2 double."},
   };
   size_t i;
   for (i = 0; i < sizeof Refused / sizeof *Refused; ++i)
   {
      /* Both exports must give the same text, which names the composite-family setters even when
         the grammar family was called. The texts also contain `Id' and `A', so the names must be
         set before this function is called. */
      CHECK_TEXT(takeError(X(_VXMcompositeSetFieldDataType)(A, 0, Refused[i].Type)),
                 Refused[i].Error);
      /* The cast cuts LastCode down to its low 32 bits, so the comparison holds whether or not the
         code arrived sign-extended. CONTRACT_CODE takes the other way and is widened itself. */
      CHECK((uint32_t)LastCode == VXM_ERROR_DATA_TYPE);
      CHECK_TEXT(takeError(X(_VXMcompositeGrammarSetFieldDataType)(A, 0, Refused[i].Type)),
                 Refused[i].Error);
      CHECK((uint32_t)LastCode == VXM_ERROR_DATA_TYPE);
   }
}

/* Expects two composites without sub-fields, the first named A. It leaves A with `Id', an optional
   string restricted to length 30, and `Part', typed with B. The later tests and the dump in
   testCompositeFamily build on exactly this state. */
static void testCompositeFields(VXMhandle A, VXMhandle B)
{
   uint64_t Number = 0;
   const char* Text = NULL;
   VXMhandle Handle = NULL;

   /* A composite counts as a node while it has no sub-fields. Adding the first one turns the
      answer to 0. */
   CHECK(X(_VXMcompositeGetIsNode)(A, &Number) == NULL && Number == 1);
   CHECK(X(_VXMcompositeAddFieldAt)(A, 0) == NULL);
   CHECK(X(_VXMcompositeGetIsNode)(A, &Number) == NULL && Number == 0);
   /* The count as index appends; one past it is refused. */
   CHECK(X(_VXMcompositeAddFieldAt)(A, 1) == NULL);
   CHECK_TEXT(takeContractError(X(_VXMcompositeAddFieldAt)(A, 3)),
              "_VXMcompositeAddFieldAt refused the call: an index given is out of range: no item "
              "has it.");
   CHECK(X(_VXMcompositeCountOfField)(A, &Number) == NULL && Number == 2);
   /* One name is set through each family and the second is read through the composite family,
      which shows that both work on the same sub-fields. */
   CHECK(X(_VXMcompositeSetFieldName)(A, 0, "Id") == NULL);
   CHECK(X(_VXMcompositeGrammarSetFieldName)(A, 1, "Part") == NULL);
   CHECK(X(_VXMcompositeGetFieldName)(A, 1, &Text) == NULL);
   CHECK_TEXT(Text, "Part");

   /* A new sub-field: a string of unlimited length, neither restricted nor required. */
   CHECK(X(_VXMcompositeGetFieldDataType)(A, 1, &Number) == NULL && Number == 0);
   /* An unlimited length is the all-ones 32-bit number, read as 4294967295. It is a separate
      setting from the restriction switch, which starts at 0. */
   CHECK(X(_VXMcompositeGetFieldMaxLength)(A, 1, &Number) == NULL && Number == 4294967295u);
   CHECK(X(_VXMcompositeGetFieldIsLengthRestricted)(A, 1, &Number) == NULL && Number == 0);
   CHECK(X(_VXMcompositeGetFieldIsRequired)(A, 1, &Number) == NULL && Number == 0);

   /* Index past the sub-fields: the model's check, out-parameter unwritten. */
   Number = 77;
   CHECK_TEXT(takeContractError(X(_VXMcompositeGetFieldDataType)(A, 2, &Number)),
              "_VXMcompositeGetFieldDataType refused the call: an index given is out of range: no "
              "item has it.");
   CHECK(Number == 77);
   Text = "kept";
   CHECK_TEXT(takeContractError(X(_VXMcompositeGetFieldName)(A, 0xFFFFFFFFu, &Text)),
              "_VXMcompositeGetFieldName refused the call: an index given is out of range: no "
              "item has it.");
   CHECK_TEXT(Text, "kept");
   CHECK_TEXT(takeContractError(X(_VXMcompositeSetFieldMaxLength)(A, 2, 5)),
              "_VXMcompositeSetFieldMaxLength refused the call: an index given is out of range: "
              "no item has it.");

   /* Plain types only through the type setter: the other three come with their grammar, and
      an unknown type is refused; under both names, the sub-field left as it was. */
   CHECK(X(_VXMcompositeSetFieldDataType)(A, 0, 1) == NULL);
   /* The type is made 1 before the refusals, because a new sub-field already has type 0 and a
      refused call that reset it would go unnoticed. */
   CHECK(X(_VXMcompositeGetFieldDataType)(A, 0, &Number) == NULL && Number == 1);
   checkDataTypesRefused(A);
   CHECK(X(_VXMcompositeGetFieldDataType)(A, 0, &Number) == NULL && Number == 1);
   /* Both arguments are wrong here: index 2 is past the two sub-fields and type 9 is unknown. The
      index error is the one reported, so the index is checked first. */
   CHECK_TEXT(takeContractError(X(_VXMcompositeSetFieldDataType)(A, 2, 9)),
              "_VXMcompositeSetFieldDataType refused the call: an index given is out of range: no "
              "item has it.");
   /* Back to a string through the grammar name, which the dump later shows as `Id(String)'. */
   CHECK(X(_VXMcompositeGrammarSetFieldDataType)(A, 0, 0) == NULL);
   CHECK(X(_VXMcompositeGetFieldDataType)(A, 0, &Number) == NULL && Number == 0);

   CHECK(X(_VXMcompositeSetFieldMaxLength)(A, 0, 20) == NULL);
   CHECK(X(_VXMcompositeGetFieldMaxLength)(A, 0, &Number) == NULL && Number == 20);
   /* Writing 30 over 20 through the other family and reading it with the same getter shows that
      there is one length and not two. */
   CHECK(X(_VXMcompositeGrammarSetFieldMaxLength)(A, 0, 30) == NULL);
   CHECK(X(_VXMcompositeGetFieldMaxLength)(A, 0, &Number) == NULL && Number == 30);

   /* Switches: any non-zero value in the composite family, only 1 in the grammar family. */
   CHECK(X(_VXMcompositeSetFieldIsLengthRestricted)(A, 0, 2) == NULL);
   CHECK(X(_VXMcompositeGetFieldIsLengthRestricted)(A, 0, &Number) == NULL && Number == 1);
   CHECK(X(_VXMcompositeGrammarSetFieldIsLengthRestricted)(A, 0, 2) == NULL);
   /* The switch was 1 before the grammar setter received 2. Reading 0 means that this family does
      not ignore values other than 1 but takes them as off. */
   CHECK(X(_VXMcompositeGetFieldIsLengthRestricted)(A, 0, &Number) == NULL && Number == 0);
   CHECK(X(_VXMcompositeGrammarSetFieldIsLengthRestricted)(A, 0, 1) == NULL);
   CHECK(X(_VXMcompositeGetFieldIsLengthRestricted)(A, 0, &Number) == NULL && Number == 1);
   CHECK(X(_VXMcompositeSetIsFieldRequired)(A, 0, 2) == NULL);
   CHECK(X(_VXMcompositeGetFieldIsRequired)(A, 0, &Number) == NULL && Number == 1);
   CHECK(X(_VXMcompositeSetIsFieldRequired)(A, 0, 0) == NULL);
   CHECK(X(_VXMcompositeGetFieldIsRequired)(A, 0, &Number) == NULL && Number == 0);

   /* Grammar references. */
   Handle = (VXMhandle)&Failures;
   /* The address of Failures is a non-null value that cannot be a handle from the engine, so
      finding it unchanged proves that nothing was written, not even null. */
   CHECK_TEXT(takeContractError(X(_VXMcompositeGetFieldCompositeType)(A, 1, &Handle)),
              "Field 1 (`Part') of composite `A' is not of a composite type: it has no composite "
              "grammar.");
   CHECK(Handle == (VXMhandle)&Failures);
   /* The index 99 is wrong as well, yet the message speaks of the null argument: that test comes
      before the one for the index. */
   CHECK_TEXT(takeContractError(X(_VXMcompositeSetFieldCompositeType)(A, 99, NULL)),
              "_VXMcompositeSetFieldCompositeType refused the call: an argument that must point "
              "at an object or a text is null.");
   CHECK_TEXT(takeContractError(X(_VXMcompositeGrammarSetFieldCompositeType)(A, 1, NULL)),
              "_VXMcompositeGrammarSetFieldCompositeType refused the call: an argument that must "
              "point at an object or a text is null.");
   CHECK(X(_VXMcompositeGetFieldDataType)(A, 1, &Number) == NULL && Number == 0);
   /* Giving the sub-field a grammar changes its type in the same step, from 0 to 3. This is why
      the type setter refuses 3: the type would otherwise arrive without a grammar. */
   CHECK(X(_VXMcompositeGrammarSetFieldCompositeType)(A, 1, B) == NULL);
   CHECK(X(_VXMcompositeGetFieldDataType)(A, 1, &Number) == NULL && Number == 3);
   CHECK(X(_VXMcompositeGetFieldCompositeType)(A, 1, &Handle) == NULL && Handle == B);
}

/* Needs an engine without date-time or enumeration grammars, since it fetches the ones it adds at
   index 0, and a composite A with two sub-fields. It adds a third, `Kind', which
   testCompositeOrder moves past and then removes. */
static void testCompositeReferences(VXMhandle Engine, VXMhandle A)
{
   uint64_t Number = 0;
   VXMhandle Handle = NULL, DateGrammar = NULL, Enumeration = NULL;

   CHECK(X(_VXMengineAddDateTimeGrammar)(Engine) == NULL);
   CHECK(X(_VXMengineGetDateTimeGrammar)(Engine, 0, &DateGrammar) == NULL);
   CHECK(X(_VXMengineAddEnumerationGrammar)(Engine) == NULL);
   CHECK(X(_VXMengineGetEnumerationGrammar)(Engine, 0, &Enumeration) == NULL);
   CHECK(X(_VXMcompositeAddFieldAt)(A, 2) == NULL);
   CHECK(X(_VXMcompositeSetFieldName)(A, 2, "Kind") == NULL);

   CHECK(X(_VXMcompositeSetFieldEnumerationGrammar)(A, 2, Enumeration) == NULL);
   CHECK(X(_VXMcompositeGetFieldDataType)(A, 2, &Number) == NULL && Number == 5);
   CHECK(X(_VXMcompositeGetFieldEnumerationGrammar)(A, 2, &Handle) == NULL && Handle == Enumeration);
   /* The getter checks the current type before it answers: `Kind' has type 5 here, so asking for a
      date-time grammar is refused. */
   CHECK_TEXT(takeContractError(X(_VXMcompositeGetFieldDateTimeGrammar)(A, 2, &Handle)),
              "Field 2(Kind) of composite A is not a date time field.");
   /* A sub-field can change from one grammar kind to another directly. The type goes from 5 to 4
      in this call, and the enumeration getter is refused from then on. */
   CHECK(X(_VXMcompositeSetFieldDateTimeGrammar)(A, 2, DateGrammar) == NULL);
   CHECK(X(_VXMcompositeGetFieldDataType)(A, 2, &Number) == NULL && Number == 4);
   CHECK(X(_VXMcompositeGetFieldDateTimeGrammar)(A, 2, &Handle) == NULL && Handle == DateGrammar);
   CHECK_TEXT(takeContractError(X(_VXMcompositeGetFieldEnumerationGrammar)(A, 2, &Handle)),
              "Field 2(Kind) of composite A is not an enumeration field.");
   /* A null grammar is stored as it is. */
   CHECK(X(_VXMcompositeSetFieldDateTimeGrammar)(A, 2, NULL) == NULL);
   /* Handle still held DateGrammar, so the null was really written. The type remains 4, which
      means that a host must expect a date-time field without a grammar; a null composite grammar,
      in contrast, is refused by its setter. */
   CHECK(X(_VXMcompositeGetFieldDateTimeGrammar)(A, 2, &Handle) == NULL && Handle == NULL);
   CHECK(X(_VXMcompositeGetFieldDataType)(A, 2, &Number) == NULL && Number == 4);
}

static void testCompositeOrder(VXMhandle A)
{
   static const struct
   {
      /* As with levels, the target names a gap. For three sub-fields From may be 0 to 2 and To 0
         to 3, and the rows try the first value past each range. */
      uint32_t From, To;
      const char* Text;
   } Refused[] = {
       {3, 0, "_VXMcompositeMoveField refused the call: an index given is out of range: no item "
              "has it."},
       {0, 4, "_VXMcompositeMoveField refused the call: an index given is out of range: no item "
              "has it."},
   };
   size_t i;
   uint64_t Number = 0;
   const char* Text = NULL;

   for (i = 0; i < sizeof Refused / sizeof Refused[0]; ++i)
      CHECK_TEXT(takeContractError(X(_VXMcompositeMoveField)(A, Refused[i].From, Refused[i].To)),
                 Refused[i].Text);
   /* Id Part Kind: to the end, then back to the front. */
   CHECK(X(_VXMcompositeMoveField)(A, 0, 3) == NULL);
   /* Id Part Kind with 0 moved to gap 3 gives Part Kind Id, so `Id' is now at index 2. If the
      target were counted after the removal, 3 would be out of range. */
   CHECK(X(_VXMcompositeGetFieldName)(A, 2, &Text) == NULL);
   CHECK_TEXT(Text, "Id");
   /* The length 30 set in testCompositeFields has come along, so the settings move with the name. */
   CHECK(X(_VXMcompositeGetFieldMaxLength)(A, 2, &Number) == NULL && Number == 30);
   CHECK(X(_VXMcompositeMoveField)(A, 2, 0) == NULL);
   CHECK(X(_VXMcompositeGetFieldName)(A, 0, &Text) == NULL);
   CHECK_TEXT(Text, "Id");
   CHECK(X(_VXMcompositeGetFieldName)(A, 1, &Text) == NULL);
   CHECK_TEXT(Text, "Part");

   CHECK_TEXT(takeContractError(X(_VXMcompositeRemoveField)(A, 3)),
              "_VXMcompositeRemoveField refused the call: an index given is out of range: no item "
              "has it.");
   /* Removes `Kind', whose grammar is null by now, and leaves `Id' and `Part', the two sub-fields
      the dump in testCompositeFamily expects. */
   CHECK(X(_VXMcompositeRemoveField)(A, 2) == NULL);
   CHECK(X(_VXMcompositeCountOfField)(A, &Number) == NULL && Number == 2);
}

/* Builds one engine with composites A and B and passes them through the three tests in a fixed
   order: the first creates `Id' and `Part', the second appends `Kind' at index 2, and the third
   reorders the three and drops `Kind'. The dump and the final checks rely on the result. */
static void testCompositeFamily(void)
{
   VXMhandle Engine = newEngine(NULL);
   VXMhandle A = NULL, B = NULL;
   uint64_t Number = 0;
   const char* Text = NULL;
   char* Buffer = NULL;

   checkBadHandles(compositeGetName, "_VXMcompositeGetName");
   checkBadHandles(compositeAddField, "_VXMcompositeAddFieldAt");
   /* New composites are named after their kind, numbered once a composite or a message has the
    * name (the schemas name one element after both); a composite keeps a name. */
   {
      /* The message takes the name `Composite' before any composite exists. The first composite
         therefore has to become `Composite1' and the second `Composite2', although no composite
         holds the plain name. */
      VXMhandle Message = NULL;
      CHECK(X(_VXMengineAddMessage)(Engine) == NULL);
      CHECK(X(_VXMengineGetMessage)(Engine, 0, &Message) == NULL);
      CHECK(X(_VXMmessageSetName)(Message, "Composite") == NULL);
   }
   CHECK(X(_VXMengineAddComposite)(Engine) == NULL);
   CHECK(X(_VXMengineAddComposite)(Engine) == NULL);
   /* The message has done its work once the composites are named. Removing it afterwards does not
      rename them, as the checks below show. */
   CHECK(X(_VXMengineRemoveMessage)(Engine, 0) == NULL);
   CHECK(X(_VXMengineGetComposite)(Engine, 0, &A) == NULL && A != NULL);
   CHECK(X(_VXMengineGetComposite)(Engine, 1, &B) == NULL && B != NULL && B != A);
   CHECK(X(_VXMcompositeGetName)(A, &Text) == NULL);
   CHECK_TEXT(Text, "Composite1");
   CHECK(X(_VXMcompositeGetName)(B, &Text) == NULL);
   CHECK_TEXT(Text, "Composite2");
   /* The refused name leaves `Composite1' in place, and the message quotes both the present name
      and the empty one. */
   CHECK_TEXT(takeError(X(_VXMcompositeSetName)(A, "")),
              "Composite `Composite1' cannot be named `': a composite name begins with a letter or "
              "`_' and holds only letters, digits and `_', since the XML encodings name elements "
              "after it.");

   CHECK(X(_VXMcompositeSetName)(A, "A") == NULL);
   /* Renaming is a call of the grammar family that takes effect. Setting a description through
      that family does not, as shown near the end. */
   CHECK(X(_VXMcompositeGrammarSetName)(B, "B") == NULL);
   CHECK(X(_VXMcompositeGetName)(B, &Text) == NULL);
   CHECK_TEXT(Text, "B");
   CHECK(X(_VXMcompositeSetDescription)(A, "first") == NULL);
   CHECK(X(_VXMcompositeGetDescription)(A, &Text) == NULL);
   CHECK_TEXT(Text, "first");
   /* A null description is taken as the empty text. */
   CHECK(X(_VXMcompositeSetDescription)(B, NULL) == NULL);
   CHECK(X(_VXMcompositeGetDescription)(B, &Text) == NULL);
   CHECK_TEXT(Text, "");

   /* A and B must have their final names by now, because the error texts expected inside quote
      composite `A', sub-field names included. */
   testCompositeFields(A, B);
   testCompositeReferences(Engine, A);
   testCompositeOrder(A);

   /* B nested under A's second sub-field, two blanks deeper. */
   CHECK(X(_VXMcompositeAddFieldAt)(B, 0) == NULL);
   CHECK(X(_VXMcompositeSetFieldName)(B, 0, "X") == NULL);
   CHECK(X(_VXMcompositeSetFieldDataType)(B, 0, 1) == NULL);
   CHECK(X(_VXMcompositeDump)(A, &Buffer) == NULL);
   /* The dump numbers sub-fields from 1, so index 0 appears as Field[1]. The composite that types
      `Part' is written out directly after it, with its own numbering starting again at 1. */
   CHECK_TEXT(Buffer, "Composite: A\n"
                      "  Field[1] Id(String)\n"
                      "  Field[2] Part(Composite - B)\n"
                      "  Composite: B\n"
                      "    Field[1] X(Integer)\n");
   CHECK(X(_VXMengineFreeBuffer)(&Buffer) == NULL);

   /* The members of the grammar family that do nothing. */
   Text = "kept";
   CHECK(X(_VXMcompositeGrammarGetName)(A, &Text) == NULL);
   CHECK_TEXT(Text, "kept");
   Number = 77;
   /* These calls report success and yet do nothing, so the absence of an error is no sign that
      they worked. The 77 is still there, and below the count stays 2 after a removal that would
      have made it 1. */
   CHECK(X(_VXMcompositeGrammarGetIsNode)(A, &Number) == NULL && Number == 77);
   CHECK(X(_VXMcompositeGrammarRemoveField)(A, 0) == NULL);
   CHECK(X(_VXMcompositeCountOfField)(A, &Number) == NULL && Number == 2);
   CHECK(X(_VXMcompositeGrammarSetDescription)(A, "changed") == NULL);
   CHECK(X(_VXMcompositeGetDescription)(A, &Text) == NULL);
   CHECK_TEXT(Text, "first");
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* ---- segment family */

static const char* segmentGetName(VXMhandle Segment)
{
   /* The same pattern as in the other families: the marker has to outlive the refused call. */
   const char* Name = "kept";
   const char* Text = takeError(X(_VXMsegmentGetName)(Segment, &Name));
   CHECK_TEXT(Name, "kept");
   return Text;
}
static const char* segmentAddField(VXMhandle Segment)
{
   /* The call has no argument but the handle. With a good handle it can still fail for lack of a
      composite, so the texts compared in checkBadHandles also show that the handle is examined
      first. */
   return takeError(X(_VXMsegmentAddField)(Segment));
}
static const char* segmentAddRule(VXMhandle Segment)
{
   /* Rule type 0 is a known one, so a bad handle is what the export has to complain about. The
      out-parameter is passed because the call requires one, and it is not looked at. */
   VXMhandle Rule = NULL;
   return takeError(X(_VXMsegmentAddValidationRule)(Segment, 0, 0, &Rule));
}

/* The field names of a segment, joined by blanks. */
static const char* fieldNames(VXMhandle Segment)
{
   /* The result lives in one static buffer that the next call overwrites, so it must be compared
      before fieldNames is called again. If the count cannot be read, Count stays 0 and the result
      is the empty text. */
   static char Names[200];
   uint64_t Count = 0, i;
   Names[0] = 0;
   CHECK(X(_VXMsegmentCountOfField)(Segment, &Count) == NULL);
   for (i = 0; i < Count; ++i)
   {
      /* A getter that fails to write leaves a `?' in the list, which then shows up in the failed
         comparison. */
      const char* Name = "?";
      CHECK(X(_VXMsegmentGetFieldName)(Segment, (uint32_t)i, &Name) == NULL);
      /* The blank goes before each name but the first, so none is left at the end. The limit is
         the space still free without the closing zero: after the 7 characters of `Id Name' it is
         200 - 7 - 1 = 192. A list that is too long is cut short and does not overrun the buffer. */
      if (i != 0)
         strncat(Names, " ", sizeof Names - strlen(Names) - 1);
      strncat(Names, Name, sizeof Names - strlen(Names) - 1);
   }
   return Names;
}

/* Needs a segment without fields and a configuration whose first composite is First. It leaves the
   fields Id, Name and Born with the types, repeats and required switch that the order test and the
   dump look at later. */
static void testSegmentFields(VXMhandle Segment, VXMhandle First, VXMhandle Second)
{
   uint64_t Number = 0;
   const char* Text = NULL;
   VXMhandle Handle = NULL;

   /* A new field: typed with the first composite, no repeats, not required, no width. */
   CHECK(X(_VXMsegmentAddField)(Segment) == NULL);
   CHECK(X(_VXMsegmentGetFieldType)(Segment, 0, &Handle) == NULL && Handle == First);
   CHECK(X(_VXMsegmentGetFieldMaxRepeats)(Segment, 0, &Number) == NULL && Number == 0);
   CHECK(X(_VXMsegmentGetFieldIsRequired)(Segment, 0, &Number) == NULL && Number == 0);
   /* A field without a width reads as the all-ones 32-bit number, the same way a composite shows
      an unlimited length. */
   CHECK(X(_VXMsegmentGetFieldWidth)(Segment, 0, &Number) == NULL && Number == 4294967295u);
   CHECK(X(_VXMsegmentGetFieldName)(Segment, 0, &Text) == NULL);
   CHECK_TEXT(Text, "");
   /* The count as index appends; one past it is refused. */
   CHECK(X(_VXMsegmentAddFieldAt)(Segment, 1) == NULL);
   /* After an append at 1 this inserts at the front, giving three fields. They all have empty
      names until the calls below tell them apart, so the names are given by final index. */
   CHECK(X(_VXMsegmentAddFieldAt)(Segment, 0) == NULL);
   CHECK_TEXT(takeContractError(X(_VXMsegmentAddFieldAt)(Segment, 4)),
              "_VXMsegmentAddFieldAt refused the call: an index given is out of range: no item "
              "has it.");
   CHECK(X(_VXMsegmentCountOfField)(Segment, &Number) == NULL && Number == 3);
   CHECK(X(_VXMsegmentSetFieldName)(Segment, 0, "Id") == NULL);
   CHECK(X(_VXMsegmentSetFieldName)(Segment, 1, "Name") == NULL);
   CHECK(X(_VXMsegmentSetFieldName)(Segment, 2, "Born") == NULL);
   CHECK_TEXT(fieldNames(Segment), "Id Name Born");

   /* Index past the fields: the model's check, out-parameter unwritten. */
   Text = "kept";
   CHECK_TEXT(takeContractError(X(_VXMsegmentGetFieldName)(Segment, 3, &Text)),
              "_VXMsegmentGetFieldName refused the call: an index given is out of range: no item "
              "has it.");
   CHECK_TEXT(Text, "kept");
   /* The width 1 is harmless, so the index, the largest 32-bit number, is what gets refused. */
   CHECK_TEXT(takeContractError(X(_VXMsegmentSetFieldWidth)(Segment, 0xFFFFFFFFu, 1)),
              "_VXMsegmentSetFieldWidth refused the call: an index given is out of range: no item "
              "has it.");
   CHECK_TEXT(takeContractError(X(_VXMsegmentRemoveField)(Segment, 3)),
              "_VXMsegmentRemoveField refused the call: an index given is out of range: no item "
              "has it.");

   /* Types, repeats, the required switch (only 1 sets it) and the width's low 32 bits. */
   CHECK_TEXT(takeContractError(X(_VXMsegmentSetFieldType)(Segment, 99, NULL)),
              "_VXMsegmentSetFieldType refused the call: an argument that must point at an object "
              "or a text is null.");
   /* The field `Name' now has the second composite as its type, while the other two keep the
      first. The dump shows the difference as XPN against ST. */
   CHECK(X(_VXMsegmentSetFieldType)(Segment, 1, Second) == NULL);
   CHECK(X(_VXMsegmentGetFieldType)(Segment, 1, &Handle) == NULL && Handle == Second);
   CHECK(X(_VXMsegmentSetFieldMaxRepeats)(Segment, 1, 5) == NULL);
   CHECK(X(_VXMsegmentGetFieldMaxRepeats)(Segment, 1, &Number) == NULL && Number == 5);
   CHECK(X(_VXMsegmentSetFieldIsRequired)(Segment, 0, 1) == NULL);
   CHECK(X(_VXMsegmentGetFieldIsRequired)(Segment, 0, &Number) == NULL && Number == 1);
   /* The switch is on at this point, so reading 0 shows that 2 turns it off and is not simply
      ignored. */
   CHECK(X(_VXMsegmentSetFieldIsRequired)(Segment, 0, 2) == NULL);
   CHECK(X(_VXMsegmentGetFieldIsRequired)(Segment, 0, &Number) == NULL && Number == 0);
   /* Set once more on purpose: testSegmentOrder moves this field and expects to find the switch
      still on. */
   CHECK(X(_VXMsegmentSetFieldIsRequired)(Segment, 0, 1) == NULL);
   CHECK(X(_VXMsegmentSetFieldWidth)(Segment, 2, 8) == NULL);
   /* 0x100000008 is 4294967304, and its low 32 bits are the 8 already stored, so the error is what
      shows that the width was not cut down. Only the beginning of the text is compared. */
   CHECK(startsWith(takeError(X(_VXMsegmentSetFieldWidth)(Segment, 2, 0x100000008ull)),
                    "Width 4294967304 of field 2 "));
   CHECK(X(_VXMsegmentGetFieldWidth)(Segment, 2, &Number) == NULL && Number == 8);

   /* Equations: stored with normalised line ends; a syntax error is stored and reported
    * through the is-valid getter. */
   CHECK(X(_VXMsegmentSetFieldIncomingEquation)(Segment, 1, "value = value.upper()") == NULL);
   CHECK(X(_VXMsegmentGetFieldIncomingEquation)(Segment, 1, &Text) == NULL);
   CHECK_TEXT(Text, "value = value.upper()\r\n");
   CHECK(X(_VXMsegmentGetFieldIncomingEquationIsValid)(Segment, 1, &Number) == NULL && Number == 1);
   CHECK(X(_VXMsegmentSetFieldOutgoingEquation)(Segment, 1, "value = (") == NULL);
   CHECK(X(_VXMsegmentGetFieldOutgoingEquation)(Segment, 1, &Text) == NULL);
   CHECK_TEXT(Text, "value = (\r\n");
   /* Validity is a question of its own: the setter returned no error, and 0 here is how the host
      learns that the outgoing equation does not compile. */
   CHECK(X(_VXMsegmentGetFieldOutgoingEquationIsValid)(Segment, 1, &Number) == NULL && Number == 0);
   /* A field that never received an outgoing equation counts as valid, so 1 does not mean that
      there is an equation. */
   CHECK(X(_VXMsegmentGetFieldOutgoingEquationIsValid)(Segment, 0, &Number) == NULL && Number == 1);
   {
      VXMhandle In = NULL, Out = NULL;
      /* Incoming and outgoing equations are separate scripts of the same field, and the two
         handles must differ. */
      CHECK(X(_VXMsegmentFieldIncomingScript)(Segment, 1, &In) == NULL && In != NULL);
      CHECK(X(_VXMsegmentFieldOutgoingScript)(Segment, 1, &Out) == NULL && Out != NULL && Out != In);
      CHECK_TEXT(takeContractError(X(_VXMsegmentFieldOutgoingScript)(Segment, 3, &Out)),
                 "_VXMsegmentFieldOutgoingScript refused the call: an index given is out of "
                 "range: no item has it.");
   }
}

/* Relies on the names PID and ZZ1 given by testSegmentFamily and on a segment without identifiers.
   Kept holds on to a returned text across a call for another segment, to see whether the text is
   still good. */
static void testSegmentIdentifiers(VXMhandle Segment, VXMhandle Other)
{
   uint64_t Number = 0;
   const char* Text = NULL;
   const char* Kept = NULL;
   VXMhandle Handle = NULL;

   /* Without identifiers the full name is just the segment name. With them, their values follow in
      brackets, joined by `-': A and B give `PID[A-B]'. */
   CHECK(X(_VXMsegmentGetFullName)(Segment, &Kept) == NULL);
   CHECK_TEXT(Kept, "PID");
   CHECK(X(_VXMsegmentGetCountOfIdentifier)(Segment, &Number) == NULL && Number == 0);
   CHECK(X(_VXMsegmentAddIdentifierAt)(Segment, 0) == NULL);
   CHECK(X(_VXMsegmentAddIdentifierAt)(Segment, 1) == NULL);
   CHECK_TEXT(takeContractError(X(_VXMsegmentAddIdentifierAt)(Segment, 3)),
              "_VXMsegmentAddIdentifierAt refused the call: an index given is out of range: no "
              "item has it.");
   CHECK(X(_VXMsegmentGetCountOfIdentifier)(Segment, &Number) == NULL && Number == 2);
   /* A new identifier has an empty value, and it counts towards the number of identifiers even so. */
   CHECK(X(_VXMsegmentGetIdentifierValue)(Segment, 1, &Text) == NULL);
   CHECK_TEXT(Text, "");
   CHECK(X(_VXMsegmentSetIdentifierValue)(Segment, 0, "A") == NULL);
   CHECK(X(_VXMsegmentSetIdentifierValue)(Segment, 1, "B") == NULL);
   CHECK(X(_VXMsegmentGetIdentifierValue)(Segment, 1, &Text) == NULL);
   CHECK_TEXT(Text, "B");
   CHECK(X(_VXMsegmentIdentifierValidRegex)(Segment, 1, &Number) == NULL && Number == 1);
   CHECK(X(_VXMsegmentGetFullName)(Segment, &Kept) == NULL);
   CHECK_TEXT(Kept, "PID[A-B]");
   /* Each segment keeps its own full name: reading another's leaves it. */
   CHECK(X(_VXMsegmentGetFullName)(Other, &Text) == NULL);
   CHECK_TEXT(Text, "ZZ1");
   /* Kept was not fetched again, so this reads the old pointer. If the full names shared one
      buffer, it would now show ZZ1. */
   CHECK_TEXT(Kept, "PID[A-B]");

   /* A pattern that does not compile is stored without an error. */
   CHECK(X(_VXMsegmentSetIdentifierValue)(Segment, 1, "(B") == NULL);
   /* As with equations, the setter stays silent about the unclosed bracket and the validity getter
      reports it with 0. */
   CHECK(X(_VXMsegmentIdentifierValidRegex)(Segment, 1, &Number) == NULL && Number == 0);
   CHECK(X(_VXMsegmentGetIdentifierValue)(Segment, 1, &Text) == NULL);
   CHECK_TEXT(Text, "(B");
   CHECK(X(_VXMsegmentGetIdentAddress)(Segment, 0, &Handle) == NULL && Handle != NULL);

   Text = "kept";
   CHECK_TEXT(takeContractError(X(_VXMsegmentGetIdentifierValue)(Segment, 2, &Text)),
              "_VXMsegmentGetIdentifierValue refused the call: an index given is out of range: no "
              "item has it.");
   CHECK_TEXT(Text, "kept");
   CHECK_TEXT(takeContractError(X(_VXMsegmentIdentifierValidRegex)(Segment, 0xFFFFFFFFu, &Number)),
              "_VXMsegmentIdentifierValidRegex refused the call: an index given is out of range: "
              "no item has it.");
   CHECK_TEXT(takeContractError(X(_VXMsegmentRemoveIdentifier)(Segment, 2)),
              "_VXMsegmentRemoveIdentifier refused the call: an index given is out of range: no "
              "item has it.");
   /* Takes away the identifier that does not compile. One value is left, so the full name is
      `PID[A]' without a joining dash. */
   CHECK(X(_VXMsegmentRemoveIdentifier)(Segment, 1) == NULL);
   CHECK(X(_VXMsegmentGetFullName)(Segment, &Text) == NULL);
   CHECK_TEXT(Text, "PID[A]");
}

/* Expects three fields without rules. At the end field 0 has two rules, the pattern first and a
   newly added one second, and testSegmentOrder checks for that count and that order. */
static void testSegmentRules(VXMhandle Segment)
{
   uint32_t Count = 0;
   VXMhandle Required = NULL, Pattern = NULL, Handle = (VXMhandle)&Failures;

   CHECK_TEXT(takeContractError(X(_VXMsegmentAddValidationRule)(Segment, 0, 5, &Handle)),
              "Unknown validation rule type.");
   /* The type 5 is unknown here too, but the index 3 is reported, so the field is looked up before
      the type is judged. The call above uses field 0 to reach the type error. */
   CHECK_TEXT(takeContractError(X(_VXMsegmentAddValidationRule)(Segment, 3, 5, &Handle)),
              "_VXMsegmentAddValidationRule refused the call: an index given is out of range: no "
              "item has it.");
   /* Neither refusal has written to the out-parameter; it still holds the marker address. */
   CHECK(Handle == (VXMhandle)&Failures);
   CHECK(X(_VXMsegmentAddValidationRule)(Segment, 0, 0, &Required) == NULL && Required != NULL);
   CHECK(X(_VXMsegmentAddValidationRule)(Segment, 0, 1, &Pattern) == NULL && Pattern != NULL);
   CHECK(X(_VXMsegmentAddValidationRule)(Segment, 2, 4, &Handle) == NULL);
   CHECK(X(_VXMsegmentCountOfValidationRules)(Segment, 0, &Count) == NULL && Count == 2);
   CHECK(X(_VXMsegmentCountOfValidationRules)(Segment, 1, &Count) == NULL && Count == 0);
   /* Rules keep the order in which they were added: the second one for field 0 is found at index
      1. */
   CHECK(X(_VXMsegmentGetValidationRule)(Segment, 0, 1, &Handle) == NULL && Handle == Pattern);
   CHECK_TEXT(takeContractError(X(_VXMsegmentGetValidationRule)(Segment, 0, 2, &Handle)),
              "_VXMsegmentGetValidationRule refused the call: an index given is out of range: no "
              "item has it.");
   CHECK_TEXT(takeContractError(X(_VXMsegmentRemoveValidationRule)(Segment, 0, 2)),
              "_VXMsegmentRemoveValidationRule refused the call: an index given is out of range: "
              "no item has it.");
   /* Removing the first rule moves the second down, so Pattern is now found at index 0 under the
      same handle. */
   CHECK(X(_VXMsegmentRemoveValidationRule)(Segment, 0, 0) == NULL);
   CHECK(X(_VXMsegmentCountOfValidationRules)(Segment, 0, &Count) == NULL && Count == 1);
   CHECK(X(_VXMsegmentGetValidationRule)(Segment, 0, 0, &Handle) == NULL && Handle == Pattern);
   CHECK(X(_VXMsegmentAddValidationRule)(Segment, 0, 0, &Required) == NULL);
}

static void testSegmentOrder(VXMhandle Segment)
{
   static const struct
   {
      /* The arguments are 64 bits wide, unlike those of the composite table, so that a target
         beyond 32 bits can be tried. 0x100000001 would become the valid gap 1 if it were cut down,
         and it must be refused all the same. */
      uint64_t From, To;
      const char* Text;
   } Refused[] = {
       {3, 0, "_VXMsegmentMoveField refused the call: an index given is out of range: no item has "
              "it."},
       {0, 4, "_VXMsegmentMoveField refused the call: an index given is out of range: no item has "
              "it."},
       {0, 0x100000001ull, "_VXMsegmentMoveField refused the call: an index given is out of "
                           "range: no item has it."},
   };
   size_t i;
   uint32_t Count = 0;
   uint64_t Number = 0;
   VXMhandle Pattern = NULL, Handle = NULL;

   /* The handle is fetched before the moves, to be compared after them with the first rule of the
      field in its new place. */
   CHECK(X(_VXMsegmentGetValidationRule)(Segment, 0, 0, &Pattern) == NULL);
   for (i = 0; i < sizeof Refused / sizeof Refused[0]; ++i)
      CHECK_TEXT(takeContractError(X(_VXMsegmentMoveField)(Segment, Refused[i].From, Refused[i].To)),
                 Refused[i].Text);
   /* None of the refused moves has changed the order. */
   CHECK_TEXT(fieldNames(Segment), "Id Name Born");
   /* Onto its own place: a move that changes nothing. */
   CHECK(X(_VXMsegmentMoveField)(Segment, 1, 1) == NULL);
   CHECK_TEXT(fieldNames(Segment), "Id Name Born");
   /* To the end: the field keeps its settings and its rules. */
   CHECK(X(_VXMsegmentMoveField)(Segment, 0, 3) == NULL);
   /* Moving 0 to gap 3 turns Id Name Born into Name Born Id. The required switch and both rules
      are then looked up at index 2, where `Id' now stands. */
   CHECK_TEXT(fieldNames(Segment), "Name Born Id");
   CHECK(X(_VXMsegmentGetFieldIsRequired)(Segment, 2, &Number) == NULL && Number == 1);
   CHECK(X(_VXMsegmentCountOfValidationRules)(Segment, 2, &Count) == NULL && Count == 2);
   CHECK(X(_VXMsegmentGetValidationRule)(Segment, 2, 0, &Handle) == NULL && Handle == Pattern);
   CHECK(X(_VXMsegmentMoveField)(Segment, 2, 0) == NULL);
   CHECK_TEXT(fieldNames(Segment), "Id Name Born");
}

/* Runs the segment tests on one engine. The four calls in the middle share the segment PID and
   depend on their order: fields come first because rules belong to fields, and the move test
   checks the rules that the rules test left. */
static void testSegmentFamily(void)
{
   VXMhandle Engine = newEngine(NULL);
   VXMhandle Segment = NULL, Other = NULL, First = NULL, Second = NULL;
   uint64_t Number = 0;
   const char* Text = NULL;
   char* Buffer = NULL;

   checkBadHandles(segmentGetName, "_VXMsegmentGetName");
   checkBadHandles(segmentAddField, "_VXMsegmentAddField");
   checkBadHandles(segmentAddRule, "_VXMsegmentAddValidationRule");
   CHECK(X(_VXMengineAddSegment)(Engine) == NULL);
   CHECK(X(_VXMengineAddSegment)(Engine) == NULL);
   CHECK(X(_VXMengineGetSegment)(Engine, 0, &Segment) == NULL && Segment != NULL);
   CHECK(X(_VXMengineGetSegment)(Engine, 1, &Other) == NULL && Other != NULL);
   /* New segments are named after their kind, numbered once the name is taken; a segment
    * keeps a name. */
   CHECK(X(_VXMsegmentGetName)(Segment, &Text) == NULL);
   /* Here the plain name is still free, so the first segment gets it and the second becomes
      `Segment1'. */
   CHECK_TEXT(Text, "Segment");
   CHECK(X(_VXMsegmentGetName)(Other, &Text) == NULL);
   CHECK_TEXT(Text, "Segment1");
   CHECK_TEXT(takeError(X(_VXMsegmentSetName)(Segment, "")),
              "Segment `Segment' cannot be named `': a segment name begins with a letter or `_' "
              "and holds only letters, digits and `_', since the XML encodings name elements "
              "after it.");
   CHECK(X(_VXMsegmentSetName)(Segment, "PID") == NULL);
   CHECK(X(_VXMsegmentSetName)(Other, "ZZ1") == NULL);
   CHECK(X(_VXMsegmentGetName)(Segment, &Text) == NULL);
   CHECK_TEXT(Text, "PID");
   CHECK(X(_VXMsegmentSetDescription)(Segment, "Patient identification") == NULL);
   CHECK(X(_VXMsegmentGetDescription)(Segment, &Text) == NULL);
   CHECK_TEXT(Text, "Patient identification");

   /* Only 1 sets the delimiter switch; a new segment has it set. */
   CHECK(X(_VXMsegmentGetHasDelimiters)(Segment, &Number) == NULL && Number == 1);
   /* The switch starts at 1, so 2 is seen to turn it off, the same rule as for a field's required
      switch. */
   CHECK(X(_VXMsegmentSetHasDelimiters)(Segment, 2) == NULL);
   CHECK(X(_VXMsegmentGetHasDelimiters)(Segment, &Number) == NULL && Number == 0);
   CHECK(X(_VXMsegmentSetHasDelimiters)(Segment, 1) == NULL);
   CHECK(X(_VXMsegmentGetHasDelimiters)(Segment, &Number) == NULL && Number == 1);

   /* Fields need a composite to be typed with. */
   CHECK_TEXT(takeError(X(_VXMsegmentAddField)(Segment)),
              "Segment `PID' of configuration `default' cannot take a field: the configuration "
              "has no composite to type it.");
   /* The failed call must not leave a field without a type behind. The composites are added only
      after this check, since with them the call would succeed. */
   CHECK(X(_VXMsegmentCountOfField)(Segment, &Number) == NULL && Number == 0);
   CHECK(X(_VXMengineAddComposite)(Engine) == NULL);
   CHECK(X(_VXMengineAddComposite)(Engine) == NULL);
   CHECK(X(_VXMengineGetComposite)(Engine, 0, &First) == NULL);
   CHECK(X(_VXMengineGetComposite)(Engine, 1, &Second) == NULL);
   /* The names given here return in the dump below as the types of the fields. */
   CHECK(X(_VXMcompositeSetName)(First, "ST") == NULL);
   CHECK(X(_VXMcompositeSetName)(Second, "XPN") == NULL);

   testSegmentFields(Segment, First, Second);
   testSegmentIdentifiers(Segment, Other);
   testSegmentRules(Segment);
   testSegmentOrder(Segment);

   CHECK(X(_VXMsegmentDump)(Segment, &Buffer) == NULL);
   /* Fields are numbered from 1 in the dump, and a maximum of 0 repeats is printed as it is.
      `Name' shows XPN and 5 from testSegmentFields, and the order is the one the last move
      restored. */
   CHECK_TEXT(Buffer, "Segment: PID\n"
                      "  Field[1] Id (ST) Max Repeat = 0\n"
                      "  Field[2] Name (XPN) Max Repeat = 5\n"
                      "  Field[3] Born (ST) Max Repeat = 0\n");
   CHECK(X(_VXMengineFreeBuffer)(&Buffer) == NULL);

   /* Removing a field takes its rules with it. */
   CHECK(X(_VXMsegmentRemoveField)(Segment, 0) == NULL);
   CHECK_TEXT(fieldNames(Segment), "Name Born");
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* The families can be run in any order or left out one at a time, because each creates and
   releases an engine of its own. What they share is the failure count. */
int main(int argc, char** argv)
{
   /* If the harness cannot be opened, nothing is tested and the exit status is 2. Otherwise the
      status is whatever closeHarness returns. */
   if (openHarness(argc, argv) != 0)
      return 2;

   testConfigFamily();
   testCompositeFamily();
   testSegmentFamily();
   return closeHarness();
}
