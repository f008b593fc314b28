/* Edits that would break the engine or write a definition file that does not load are refused:
 * the refusal names the object, carries its code, and changes nothing (the definition saves as
 * before the edit); the engine goes on working (message names, lookups, the match order) and
 * its file loads again and saves the same bytes. A second table holds edits that are accepted
 * in a cleaned or corrected form, each checked the same way after the edit.
 *
 * The definitions: the sample (examples/hl7v2-sample.vmd, named by VXMI_SAMPLE_DEFINITION), and
 * a definition of two configurations built from it: the sample's configuration copied as
 * `second', which alone holds the composite ONLY_IN_SECOND and the Date/Time grammar
 * DT_ONLY_IN_SECOND. */
#include "vxmiHarness.h"

/* Asserts that a library call succeeded: takeError turns the returned handle into text, and
   success reads "(no error)". It suits the set-up steps and reads; the edit under test goes to
   CHECK_TEXT with its expected refusal instead. */
#define OK(Call) CHECK_TEXT(takeError(Call), "(no error)")

/* Path of the generated two-configuration file. It is empty until makeTwoConfigurations has run,
   so main calls that before the first twoConfigurationEngine. */
static char TwoConfigurations[400];

/* ---- the definitions ---- */

static char* readAll(const char* Path, long* pSize)
{
   /* Binary mode keeps the size from ftell equal to the bytes fread delivers; text mode could
      translate line ends and fail the length check below. */
   FILE* File = fopen(Path, "rb");
   char* Text;
   CHECK(File != NULL);
   /* CHECK records the failure and goes on, so the exit is needed here: without the file there is
      no text for the rest of the run. */
   if (File == NULL)
      exit(2);
   /* The size is taken by seeking to the end, so the position must be put back to the start before
      the read. */
   fseek(File, 0, SEEK_END);
   *pSize = ftell(File);
   fseek(File, 0, SEEK_SET);
   /* One byte more than the file holds, for the terminating zero: the caller searches the text
      with strstr. The caller also frees the buffer. */
   Text = malloc((size_t)*pSize + 1);
   CHECK(fread(Text, 1, (size_t)*pSize, File) == (size_t)*pSize);
   Text[*pSize] = 0;
   fclose(File);
   return Text;
}

/* Writes Text[Begin, End) to File with every From replaced by To. */
static void writeReplaced(FILE* File, const char* Begin, const char* End, const char* From,
                          const char* To)
{
   /* The length of From is what the scan skips after a hit. From must not be empty, or Begin would
      stop advancing. */
   const size_t Length = strlen(From);
   while (Begin < End)
   {
      /* strstr knows nothing of End and searches up to the terminating zero, so Text must be
         terminated beyond the range, and a hit at or past End counts as no hit. */
      const char* Hit = strstr(Begin, From);
      if (Hit == NULL || Hit >= End)
      {
         /* No further match in the range: the rest goes out unchanged, without the terminating
            zero. */
         fwrite(Begin, 1, (size_t)(End - Begin), File);
         return;
      }
      fwrite(Begin, 1, (size_t)(Hit - Begin), File);
      fputs(To, File);
      /* The scan goes on behind the replaced text in the source, so what To holds is not searched
         again. */
      Begin = Hit + Length;
   }
}

/* The sample as saved by the library, with its configuration copied as `second'. */
static void makeTwoConfigurations(void)
{
   /* Both patterns include the line end before and after the tag and its exact indentation of
      three spaces, so a tag of the same name nested deeper does not match. They depend on the
      layout the library saves, which is why the sample is loaded and saved before it is searched. */
   static const char Open[] = "\n   <config name=\"default\">\n";
   static const char Close[] = "\n   </config>\n";
   /* Starts with a line end and stops without one, so it fits between the new start tag, written
      without a line end, and the copied body, which begins with its own. */
   static const char Extra[] = "\n      <date_time name=\"DT_ONLY_IN_SECOND\">\n"
                               "         <description></description>\n"
                               "         <fields_required>False</fields_required>\n"
                               "      </date_time>\n"
                               "      <composite name=\"ONLY_IN_SECOND\">\n"
                               "         <description></description>\n"
                               "      </composite>";
   char Saved[400];
   long Size = 0;
   VXMhandle Engine = newHeldEngine();
   char *Text, *Begin, *End;
   FILE* File;
   snprintf(Saved, sizeof Saved, "%s/sample.vmd", Scratch);
   snprintf(TwoConfigurations, sizeof TwoConfigurations, "%s/two-configurations.vmd", Scratch);
   OK(X(_VXMengineLoad)(Engine, VXMI_SAMPLE_DEFINITION));
   OK(X(_VXMengineSave)(Engine, Saved, 3));
   /* The engine was needed just to bring the sample into the saved layout; from here on the work
      is on text. */
   releaseEngine(Engine);
   Text = readAll(Saved, &Size);
   Begin = strstr(Text, Open);
   /* The search for the end tag begins at the start tag found, so it finds the end of that
      configuration and not of an earlier element. */
   End = Begin ? strstr(Begin, Close) : NULL;
   CHECK(Begin != NULL && End != NULL);
   if (Begin == NULL || End == NULL)
      exit(2);
   End += sizeof Close - 2; /* the new line after the end tag stays */
   File = fopen(TwoConfigurations, "wb");
   /* Writes everything up to and including the first configuration's end tag. End now points at
      the line end after the tag, which goes out later with the remainder. */
   fwrite(Text, 1, (size_t)(End - Text), File);
   fputs("\n   <config name=\"second\">", File);
   /* The extra grammars go in before the copied body, so DT_ONLY_IN_SECOND is the first Date/Time
      grammar of `second'. The expected text of the duplicate-name case, "Date/Time grammar 0",
      relies on that. */
   fputs(Extra, File);
   /* sizeof counts the terminating zero, so sizeof Open - 2 is the offset of the pattern's last
      line end. The copy therefore starts right after the start tag, which was already written with
      its new name, and replaces further tags of that form inside the body. */
   writeReplaced(File, Begin + sizeof Open - 2, End, "<config name=\"default\">",
                 "<config name=\"second\">");
   /* End lies within Text, which is terminated, so fputs writes the line end kept above and all
      that follows the first configuration. */
   fputs(End, File);
   fclose(File);
   free(Text);
}

/* Gives a new engine with the sample loaded. The caller releases it with releaseEngine. The
   function also serves as a key: runRefusals picks the cases whose engine pointer equals it. */
static VXMhandle sampleEngine(void)
{
   VXMhandle Engine = newHeldEngine();
   OK(X(_VXMengineLoad)(Engine, VXMI_SAMPLE_DEFINITION));
   return Engine;
}

/* Gives a new engine holding `default' as configuration 0 and `second' as configuration 1. The
   count is checked here so that a badly assembled file shows up at once and not as a puzzling
   refusal text later. */
static VXMhandle twoConfigurationEngine(void)
{
   VXMhandle Engine = newHeldEngine();
   uint64_t Count = 0;
   OK(X(_VXMengineLoad)(Engine, TwoConfigurations));
   OK(X(_VXMengineCountOfConfig)(Engine, &Count));
   CHECK(Count == 2);
   return Engine;
}

/* ---- handles ---- */

static void setCurrent(VXMhandle E, uint32_t ConfigIndex)
{
   /* Lookups by index or name work on the current configuration, so a helper that needs another
      one switches with this and switches back afterwards. */
   OK(X(_VXMengineSetCurrentConfig)(E, ConfigIndex));
}

/* Takes a message by its position in the definition, not in the match order. In the sample 0 is
   ADT_A01, 1 is ADT_A02 and 3 is ADT_A04, which the expected texts count on. */
static VXMhandle message(VXMhandle E, uint32_t Index)
{
   VXMhandle Message = NULL;
   OK(X(_VXMengineGetMessage)(E, Index, &Message));
   return Message;
}

/* Fetches the root afresh on each call, so a case need not keep a handle across edits that may
   replace parts of the grammar. */
static VXMhandle tableRoot(VXMhandle E, uint32_t MessageIndex)
{
   VXMhandle Root = NULL;
   OK(X(_VXMmessageGetTableGrammar)(message(E, MessageIndex), &Root));
   return Root;
}

/* Goes one level down by position. Position 0 below the root of ADT_A01 is the table node
   `MessageHeader', the target of many cases. */
static VXMhandle subGrammar(VXMhandle Grammar, uint32_t Index)
{
   VXMhandle Sub = NULL;
   OK(X(_VXMtableGrammarGetSubGrammar)(Grammar, Index, &Sub));
   return Sub;
}

/* The first sub-grammar of Grammar that is a group (with sub grammars of its own). */
static VXMhandle firstGroup(VXMhandle Grammar)
{
   /* IsNode starts as 1, so a value the call failed to set does not pass for a group. */
   uint64_t Count = 0, IsNode = 1;
   OK(X(_VXMtableGrammarGetCountOfSubGrammar)(Grammar, &Count));
   for (uint32_t i = 0; i < Count; ++i)
   {
      OK(X(_VXMtableGrammarGetIsNode)(subGrammar(Grammar, i), &IsNode));
      /* Zero means a group. For ADT_A01 the first one is `PROCEDURE', the name the expected texts
         carry. */
      if (!IsNode)
         return subGrammar(Grammar, i);
   }
   /* A string literal is a non-null pointer, so its negation is false: the check fails whenever
      this line is reached and its wording says what was expected. */
   CHECK(!"the message has a group");
   return NULL;
}

/* How one kind of grammar is counted, taken and named. */
struct GrammarKind
{
   /* The three calls have the same shape for composites and for Date/Time grammars, so one search
      loop serves both. Each returns an error handle and delivers its result through the pointer. */
   VXMhandle (*count)(VXMhandle Engine, uint64_t* pCount);
   VXMhandle (*get)(VXMhandle Engine, uint32_t Index, VXMhandle* pGrammar);
   VXMhandle (*name)(VXMhandle Grammar, const char** pName);
};

/* The grammar of Name in the given configuration, the current one left as it was. */
static VXMhandle grammarOf(VXMhandle E, uint32_t ConfigIndex, const char* Name,
                           struct GrammarKind Kind)
{
   /* The caller's current configuration is remembered first, because the count and the entries are
      read from whichever configuration is current. */
   uint64_t Current = 0, Count = 0;
   VXMhandle Found = NULL;
   OK(X(_VXMengineGetCurrentConfig)(E, &Current));
   setCurrent(E, ConfigIndex);
   OK(Kind.count(E, &Count));
   /* Stops at the first grammar of that name. An empty name is a valid search: dateTimeOf(E, 1,
      "") finds a grammar that was added and not named yet. */
   for (uint32_t i = 0; i < Count && Found == NULL; ++i)
   {
      VXMhandle Grammar = NULL;
      const char* Text = NULL;
      OK(Kind.get(E, i, &Grammar));
      OK(Kind.name(Grammar, &Text));
      if (strcmp(Text, Name) == 0)
         Found = Grammar;
   }
   /* Put back before the check on the result, so the configuration is restored whether or not the
      name was found. The handle stays usable after the switch, which the cross-configuration cases
      need. */
   setCurrent(E, (uint32_t)Current);
   CHECK(Found != NULL);
   return Found;
}

/* Allows a case to hold composites of two configurations at the same time, for example XPN of
   configuration 0 and ONLY_IN_SECOND of configuration 1. */
static VXMhandle compositeOf(VXMhandle E, uint32_t ConfigIndex, const char* Name)
{
   struct GrammarKind Kind = {X(_VXMengineGetCountOfComposite), X(_VXMengineGetComposite),
                              X(_VXMcompositeGetName)};
   return grammarOf(E, ConfigIndex, Name, Kind);
}

/* Same search for Date/Time grammars; they have their own count, getter and name call, and nothing
   else differs. */
static VXMhandle dateTimeOf(VXMhandle E, uint32_t ConfigIndex, const char* Name)
{
   struct GrammarKind Kind = {X(_VXMengineGetCountOfDateTimeGrammar),
                              X(_VXMengineGetDateTimeGrammar), X(_VXMdateTimeGrammarGetName)};
   return grammarOf(E, ConfigIndex, Name, Kind);
}

/* Segments can be looked up by name directly, so no loop is needed. Both the index and the handle
   must be read before the current configuration is put back, since the index counts within the
   configuration that was searched. */
static VXMhandle segmentOf(VXMhandle E, uint32_t ConfigIndex, const char* Name)
{
   uint64_t Current = 0, Index = 0;
   VXMhandle Segment = NULL;
   OK(X(_VXMengineGetCurrentConfig)(E, &Current));
   setCurrent(E, ConfigIndex);
   OK(X(_VXMengineSegmentByName)(E, Name, &Index));
   OK(X(_VXMengineGetSegment)(E, (uint32_t)Index, &Segment));
   setCurrent(E, (uint32_t)Current);
   return Segment;
}

/* Returns the handle of the current configuration, so after setCurrent(E, 1) it would stand for
   `second'. The cases here call it with configuration 0 current. */
static VXMhandle config(VXMhandle E)
{
   VXMhandle Config = NULL;
   OK(X(_VXMengineConfig)(E, &Config));
   return Config;
}

/* ---- refused edits ---- */

static VXMhandle matchIndexPastTheEnd(VXMhandle E)
{
   /* Place is the first entry of the match order, a valid one, so the index alone can be the
      reason for the refusal. */
   VXMhandle Place = NULL;
   uint64_t Count = 0;
   OK(X(_VXMengineFirstMessage)(E, &Place));
   OK(X(_VXMengineCountOfMessage)(E, &Count));
   /* The expected text names 41 messages. Valid indexes run from 0 to 40, so passing the count
      tests the first value past the end. */
   CHECK(Count == 41);
   return X(_VXMengineSetMessageIndexFromMatchIndex)(E, Place, (uint32_t)Count);
}
/* Field indexes count from 0: index 4 of PID is PatientName, which HL7 calls PID-5. */
static VXMhandle fieldTypeOfOtherConfig(VXMhandle E)
{
   return X(_VXMsegmentSetFieldType)(segmentOf(E, 0, "PID"), 4,
                                     compositeOf(E, 1, "ONLY_IN_SECOND"));
}
/* The composite being edited belongs to configuration 0 and the type offered to configuration 1;
   the type's owner, not the current configuration alone, decides. */
static VXMhandle subFieldCompositeOfOtherConfig(VXMhandle E)
{
   return X(_VXMcompositeSetFieldCompositeType)(compositeOf(E, 0, "XPN"), 0,
                                                compositeOf(E, 1, "ONLY_IN_SECOND"));
}
/* The reverse direction, through the second entry point for the same edit. ST exists in both
   configurations because the body was copied, so a check by name would let this pass; the
   composite itself must belong to `second'. */
static VXMhandle subFieldCompositeOfOtherConfigByItsSecondName(VXMhandle E)
{
   return X(_VXMcompositeGrammarSetFieldCompositeType)(compositeOf(E, 1, "XPN"), 1,
                                                       compositeOf(E, 0, "ST"));
}
/* Same ownership rule for a sub-field typed by a Date/Time grammar. */
static VXMhandle subFieldDateTimeOfOtherConfig(VXMhandle E)
{
   return X(_VXMcompositeSetFieldDateTimeGrammar)(compositeOf(E, 0, "XPN"), 0,
                                                  dateTimeOf(E, 1, "DT_ONLY_IN_SECOND"));
}
/* An enumeration grammar of the second configuration, which goes again once the refused edit
 * is made: a definition that holds one cannot be saved, and the saves tell what changed. */
static VXMhandle subFieldEnumerationOfOtherConfig(VXMhandle E)
{
   VXMhandle Grammar = NULL, Error;
   setCurrent(E, 1);
   OK(X(_VXMengineAddEnumerationGrammar)(E));
   /* Index 0 is the grammar just added: the file came from a save, and a definition holding an
      enumeration grammar cannot be saved, so the configuration had none. */
   OK(X(_VXMengineGetEnumerationGrammar)(E, 0, &Grammar));
   setCurrent(E, 0);
   /* The refusal is kept and not read yet. runRefusals passes it to takeError after the clean-up,
      so that LastCode then belongs to this edit and not to the removal calls. */
   Error = X(_VXMcompositeSetFieldEnumerationGrammar)(compositeOf(E, 0, "XPN"), 0, Grammar);
   setCurrent(E, 1);
   OK(X(_VXMengineRemoveEnumerationGrammar)(E, 0));
   /* Configuration 0 is made current again because the following cases on this engine start from
      it. */
   setCurrent(E, 0);
   return Error;
}
/* Sub-grammar 0 of ADT_A01's root is bound to a table, and a table node is a leaf. */
static VXMhandle subGrammarUnderTableNode(VXMhandle E)
{
   return X(_VXMtableGrammarAddSubGrammarAt)(subGrammar(tableRoot(E, 0), 0), 0);
}
/* The opposite of the case above: a node that already has sub-grammars must not turn into a leaf,
   or those below it would have no place. */
static VXMhandle rootWithSubGrammarsMadeTableNode(VXMhandle E)
{
   return X(_VXMtableGrammarSetIsNode)(tableRoot(E, 0), 1);
}
/* Same rule below the root, where the refusal names the grammar itself instead of calling it the
   root of the message. */
static VXMhandle groupWithSubGrammarsMadeTableNode(VXMhandle E)
{
   return X(_VXMtableGrammarSetIsNode)(firstGroup(tableRoot(E, 0)), 1);
}
/* The sample has messages 0 to 40, so the new one gets index 41. It stays in the engine after its
   case, and later cases bind and rename its root. */
static void addMessage(VXMhandle E)
{
   OK(X(_VXMengineAddMessage)(E));
}
/* The new root has no sub-grammars, so the rule about those does not apply. What refuses the edit
   is that the root gives the message its name and, as a table node, would need a table to take it
   from. */
static VXMhandle emptyRootMadeTableNode(VXMhandle E)
{
   return X(_VXMtableGrammarSetIsNode)(tableRoot(E, 41), 1);
}
/* The grammar offered is that of message 1 while the node belongs to message 0. The last argument
   is -1 as an unsigned 32-bit value, meaning no field index, so the field rules play no part. */
static VXMhandle grammarRootOfOtherMessage(VXMhandle E)
{
   VXMhandle Other = NULL;
   OK(X(_VXMmessageGetGrammar)(message(E, 1), &Other));
   return X(_VXMtableGrammarSetGrammarRoot)(subGrammar(tableRoot(E, 0), 0), Other, 0, 0xFFFFFFFFu);
}
/* The grammar of message 0 is read while configuration 1 is current, so it is the right message
   but the wrong configuration. The switch back comes before the edit, because the refusal is
   judged against the current configuration. */
static VXMhandle grammarRootOfOtherConfig(VXMhandle E)
{
   VXMhandle Other = NULL;
   setCurrent(E, 1);
   OK(X(_VXMmessageGetGrammar)(message(E, 0), &Other));
   setCurrent(E, 0);
   return X(_VXMtableGrammarSetGrammarRoot)(subGrammar(tableRoot(E, 0), 0), Other, 1, 0xFFFFFFFFu);
}
/* The engine could hold this text, but a saved file would come back with a different preset, so
   the save and load check would no longer agree. */
static VXMhandle presetTrue(VXMhandle E)
{
   return X(_VXMconfigSetPresetConfig)(config(E), "True");
}
static VXMhandle presetFalse(VXMhandle E)
{
   return X(_VXMconfigSetPresetConfig)(config(E), "False");
}
/* 4294967301 is 2^32 + 5. Cut to 32 bits it would become an innocent width of 5, so the check must
   look at the full 64-bit value. */
static VXMhandle fieldWidthPast32Bits(VXMhandle E)
{
   return X(_VXMsegmentSetFieldWidth)(segmentOf(E, 0, "PID"), 4, 4294967301ull);
}
/* 0x1FF23 is 130851, and its low byte 0x23 is `#'. Storing just that byte would accept a character
   that was not asked for. */
static VXMhandle repeatCharPastAByte(VXMhandle E)
{
   return X(_VXMconfigSetRepeatChar)(config(E), 1, 0x1FF23);
}
/* 0x154 is 340, with 0x54, the letter `T', as its low byte. The value has to be compared before it
   is narrowed. */
static VXMhandle separatorEscapePastAByte(VXMhandle E)
{
   return X(_VXMconfigSetSepEscapedChar)(config(E), 0, 0x154);
}
/* 256 is the first value past a byte; narrowed, it would turn into 0. */
static VXMhandle repeatEscapePastAByte(VXMhandle E)
{
   return X(_VXMconfigSetEscapedRepeatChar)(config(E), 1, 256);
}
/* 0x100000003 is 4294967299. Its low 32 bits are 3, a plausible header position, so truncation
   would hide the error. */
static VXMhandle separatorPositionPast32Bits(VXMhandle E)
{
   return X(_VXMconfigSetSepCharPosition)(config(E), 0, 0x100000003ull);
}
/* Narrowed to 32 bits this would be position 9, which lies within the allowed range of 0 to 1023. */
static VXMhandle repeatPositionPast32Bits(VXMhandle E)
{
   return X(_VXMconfigSetRepeatCharPosition)(config(E), 1, 0x100000009ull);
}

/* 4294967294 is one less than the value that stands for no position. It must be taken as a
   position that is too large and not be confused with "none". */
static VXMhandle repeatPositionNext32Bits(VXMhandle E)
{
   return X(_VXMconfigSetRepeatCharPosition)(config(E), 2, 0xFFFFFFFEu);
}
/* The first position past the limit, since 1023 is the highest allowed. */
static VXMhandle separatorPositionPastTheHeader(VXMhandle E)
{
   return X(_VXMconfigSetSepCharPosition)(config(E), 1, 1024);
}
/* The largest signed 32-bit value, which stays positive in a signed comparison and still has to
   fail against 1023. */
static VXMhandle escapePositionPastTheHeader(VXMhandle E)
{
   return X(_VXMconfigSetEscapeCharPosition)(config(E), 0x7FFFFFFFu);
}
/* Position 9 itself is in range and free. The refusal comes from level 3 having no repeat
   character, so nothing could stand there. */
static VXMhandle repeatPositionWithoutRepeat(VXMhandle E)
{
   return X(_VXMconfigSetRepeatCharPosition)(config(E), 3, 9);
}
/* In a header starting MSH|^~\& the name fills positions 0 to 2, followed by `|' at 3, `^' at 4,
   `~' at 5, the escape character at 6 and `&' at 7. Position 5 is therefore taken by the repeat
   character of level 1. */
static VXMhandle separatorPositionTaken(VXMhandle E)
{
   return X(_VXMconfigSetSepCharPosition)(config(E), 2, 5);
}
/* The same pairing seen from the other side: a character cannot be set to none while the header
   still has a position for it. The position has to be cleared first. */
static VXMhandle repeatNoneWhileInTheHeader(VXMhandle E)
{
   return X(_VXMconfigSetRepeatChar)(config(E), 1, 0);
}
static VXMhandle emptyHeaderSegment(VXMhandle E)
{
   return X(_VXMconfigSetHeaderSegment)(config(E), "");
}
/* Position 0 is the `M' of MSH, so a delimiter there would overwrite the segment name. */
static VXMhandle escapePositionInTheName(VXMhandle E)
{
   return X(_VXMconfigSetEscapeCharPosition)(config(E), 0);
}
/* Four letters fill positions 0 to 3, and 3 is where the field separator stands. A change of the
   name is thus checked against the delimiter positions, not just the reverse. */
static VXMhandle headerSegmentOverTheSeparator(VXMhandle E)
{
   return X(_VXMconfigSetHeaderSegment)(config(E), "MSHX");
}
/* `|' already separates fields at level 1; using it at level 2 as well would leave a parser unable
   to tell the two levels apart. */
static VXMhandle separatorOfAnotherLevel(VXMhandle E)
{
   return X(_VXMconfigSetSepChar)(config(E), 2, '|');
}
/* A separator is compared with the escape character too, not just with the other separators. */
static VXMhandle separatorThatIsTheEscape(VXMhandle E)
{
   return X(_VXMconfigSetSepChar)(config(E), 3, '\\');
}
/* Unlike a repeat character, where 0 means none, a separator has no such value. */
static VXMhandle separatorZero(VXMhandle E)
{
   return X(_VXMconfigSetSepChar)(config(E), 2, 0);
}
/* The distinctness rule applied to the repeat character: `^' is the separator of level 2. */
static VXMhandle repeatThatIsASeparator(VXMhandle E)
{
   return X(_VXMconfigSetRepeatChar)(config(E), 1, '^');
}
/* The same rule from the side of the escape character, so each of the three setters is tried
   against a delimiter of another kind. */
static VXMhandle escapeThatIsTheRepeat(VXMhandle E)
{
   return X(_VXMconfigSetEscapeChar)(config(E), '~');
}
/* MSH has 25 fields, with indexes 0 to 24, so 25 is the first one that does not exist. */
static VXMhandle fieldIndexPastTheSegment(VXMhandle E)
{
   return X(_VXMtableGrammarSetFieldIndex)(subGrammar(tableRoot(E, 0), 0), 25);
}
/* Both nodes are called `MessageHeader', so the refusal has to rest on which message they belong
   to and not on the name. */
static VXMhandle subGrammarOfAnotherMessage(VXMhandle E)
{
   return X(_VXMtableGrammarSetSubGrammar)(tableRoot(E, 0), 0, subGrammar(tableRoot(E, 1), 0));
}
/* The sample has one configuration, index 0, so 1 is the first index past the end. */
static VXMhandle incomingPastTheConfigurations(VXMhandle E)
{
   return X(_VXMengineSetIncomingConfigIndex)(E, 1);
}
/* 0xFFFFFFFF means "none" for several other indexes, but an outgoing configuration has to name an
   existing one. */
static VXMhandle outgoingPastTheConfigurations(VXMhandle E)
{
   return X(_VXMengineSetOutgoingConfigIndex)(E, 0xFFFFFFFFu);
}
static VXMhandle configRenamedToTheOther(VXMhandle E)
{
   return X(_VXMengineRenameConfig)(E, 1, "default");
}
/* The grammar comes without mask items. One is added so that item 0 exists and the refusal in
   unknownMaskItem is about the code, not the item. */
static void addMaskItemToSecond(VXMhandle E)
{
   OK(X(_VXMdateTimeGrammarAddMaskItemAt)(dateTimeOf(E, 1, "DT_ONLY_IN_SECOND"), 0));
}
/* The new grammar has an empty name, by which dateTimeNamedAsAnother finds it. It stays in the
   engine for the cases that follow. */
static void addDateTimeToSecond(VXMhandle E)
{
   setCurrent(E, 1);
   OK(X(_VXMengineAddDateTimeGrammar)(E));
   setCurrent(E, 0);
}
static VXMhandle dateTimeNamedAsAnother(VXMhandle E)
{
   return X(_VXMdateTimeGrammarSetName)(dateTimeOf(E, 1, ""), "DT_ONLY_IN_SECOND");
}
static VXMhandle unknownMaskItem(VXMhandle E)
{
   return X(_VXMdateTimeGrammarSetMaskItem)(dateTimeOf(E, 1, "DT_ONLY_IN_SECOND"), 0, 255);
}

/* The bound is one more than the number of fields in the header segment: 25 fields give 26. */
static VXMhandle headerSkipPastTheHeader(VXMhandle E)
{
   return X(_VXMconfigSetCountOfHeaderFieldToSkip)(config(E), 4294967295u);
}

/* The count of header fields to skip at its bound for the sample's header, MSH of 25 fields;
 * each edit below would leave it past the bound of the header grammar that is left. */
static void skipEveryHeaderField(VXMhandle E)
{
   /* Runs before several cases in a row. The refused edits leave the count at 26, so setting it
      again brings the same state. */
   OK(X(_VXMconfigSetCountOfHeaderFieldToSkip)(config(E), 26));
}
/* No segment is called ZHD at this point. Without a grammar for the header the bound falls to 3,
   and the count of 26 would be left above it. */
static VXMhandle headerSegmentWithoutGrammar(VXMhandle E)
{
   return X(_VXMconfigSetHeaderSegment)(config(E), "ZHD");
}
/* Removing the last field, index 24, would leave 24 fields and a bound of 25, one less than the
   count of 26. */
static VXMhandle headerFieldRemoved(VXMhandle E)
{
   return X(_VXMsegmentRemoveField)(segmentOf(E, 0, "MSH"), 24);
}
/* The configuration still names MSH as its header, so renaming the segment would leave the header
   without a grammar, just as choosing an unknown header segment would. */
static VXMhandle headerSegmentRenamed(VXMhandle E)
{
   return X(_VXMsegmentSetName)(segmentOf(E, 0, "MSH"), "ZMS");
}
/* A header grammar ZHD of 4 fields that no message uses, all of whose fields are skipped. */
static void unusedHeaderGrammar(VXMhandle E)
{
   uint64_t Count = 0;
   VXMhandle Segment = NULL;
   unsigned Field;
   /* The earlier cases left the count at 26. ZHD will have four fields and so a bound of 5, so the
      count must come down before the header is switched, or the switch itself would be refused. */
   OK(X(_VXMconfigSetCountOfHeaderFieldToSkip)(config(E), 3));
   OK(X(_VXMengineAddSegment)(E));
   OK(X(_VXMengineCountOfSegment)(E, &Count));
   /* A new segment is appended, so its index is the count minus one. */
   OK(X(_VXMengineGetSegment)(E, (uint32_t)(Count - 1), &Segment));
   OK(X(_VXMsegmentSetName)(Segment, "ZHD"));
   for (Field = 0; Field < 4; ++Field)
      OK(X(_VXMsegmentAddField)(Segment));
   OK(X(_VXMconfigSetHeaderSegment)(config(E), "ZHD"));
   /* Four fields give a bound of 5. At that value the removal of ZHD, which drops the bound to 3,
      has to be refused. */
   OK(X(_VXMconfigSetCountOfHeaderFieldToSkip)(config(E), 5));
}
static VXMhandle headerGrammarRemoved(VXMhandle E)
{
   uint64_t Index = 0;
   /* Looked up by name because its index depends on how many segments the sample has. As no
      message uses ZHD, the skip count is what stands against its removal. */
   OK(X(_VXMengineSegmentByName)(E, "ZHD", &Index));
   return X(_VXMengineRemoveSegment)(E, (uint32_t)Index);
}

/* Names the XML encodings name elements after; a second definition of one name. */
static VXMhandle table(VXMhandle E, uint32_t Index)
{
   /* Tables are addressed by position. Table 0 of the sample is `MessageHeader' and table 2 is
      `Patient', as the expected texts say. */
   VXMhandle Table = NULL;
   OK(X(_VXMengineGetTable)(E, Index, &Table));
   return Table;
}
static VXMhandle messageNamedDotFirst(VXMhandle E)
{
   return X(_VXMmessageSetName)(message(E, 0), ".x");
}
static VXMhandle messageNamedDigitFirst(VXMhandle E)
{
   return X(_VXMmessageSetName)(message(E, 0), "1ABC");
}
/* The dot is not cleaned away as `&' or `!' are; it stays in the name and makes it invalid. */
static VXMhandle messageNamedWithDot(VXMhandle E)
{
   return X(_VXMmessageSetName)(message(E, 0), "A.B");
}
static VXMhandle messageNamedAsAnother(VXMhandle E)
{
   return X(_VXMmessageSetName)(message(E, 0), "ADT_A04");
}
/* Cleaning drops the leading blank and the `!' and turns the inner blank into `_', which gives
   ADT_A04. The search for duplicates must therefore use the cleaned name, and the refusal shows
   that form. */
static VXMhandle messageNamedAsAnotherOnceCleaned(VXMhandle E)
{
   return X(_VXMmessageSetName)(message(E, 0), " ADT A04!");
}
/* The root of a table grammar shares its name with the message, so setting it goes through the
   message's rules and gives the message's refusal. */
static VXMhandle rootNamedAsAnother(VXMhandle E)
{
   return X(_VXMtableGrammarSetName)(tableRoot(E, 0), "ADT_A04");
}
static VXMhandle groupNamedWithDot(VXMhandle E)
{
   return X(_VXMtableGrammarSetName)(firstGroup(tableRoot(E, 0)), "A.B");
}
static VXMhandle tableNamedDigitFirst(VXMhandle E)
{
   return X(_VXMtableDefinitionSetTableName)(table(E, 0), "1ABC");
}
static VXMhandle tableNamedDotFirst(VXMhandle E)
{
   return X(_VXMtableDefinitionSetTableName)(table(E, 0), ".x");
}
/* All three characters are dropped and nothing is left, which is refused for a table. An empty
   name given as such is accepted instead and becomes "Table", as the last row of CleanedNames
   shows. */
static VXMhandle tableNamedNothingOnceCleaned(VXMhandle E)
{
   return X(_VXMtableDefinitionSetTableName)(table(E, 0), "<>&");
}
static VXMhandle tableNamedAsAnother(VXMhandle E)
{
   return X(_VXMtableDefinitionSetTableName)(table(E, 0), "Patient");
}
static VXMhandle columnNamedDigitFirst(VXMhandle E)
{
   return X(_VXMtableDefinitionSetColumnName)(table(E, 0), 1, "1st");
}
/* Adding a column takes the name as given, so a blank is refused. Setting the name of an existing
   column cleans "A B" to "A_B" instead. */
static VXMhandle columnAddedWithBlank(VXMhandle E)
{
   return X(_VXMtableDefinitionAddColumn)(table(E, 0), "A B", 0);
}
/* Segment names are not cleaned either: the quote is reported and not dropped. */
static VXMhandle segmentNamedWithQuote(VXMhandle E)
{
   return X(_VXMsegmentSetName)(segmentOf(E, 0, "PID"), "P'D");
}
/* The literal is split because `D' is a hexadecimal digit: written in one piece, the escape would
   run on and swallow it. The refusal prints the control byte in escaped form. */
static VXMhandle segmentNamedWithControlByte(VXMhandle E)
{
   return X(_VXMsegmentSetName)(segmentOf(E, 0, "PID"), "P\x01" "D");
}
static VXMhandle compositeNamedWithBlank(VXMhandle E)
{
   return X(_VXMcompositeSetName)(compositeOf(E, 0, "XPN"), "X N");
}
/* 0xE9 is a letter in Latin-1 but not one of the ASCII letters a name may hold. This also goes
   through the second entry point for naming a composite. */
static VXMhandle compositeNamedLatin1(VXMhandle E)
{
   return X(_VXMcompositeGrammarSetName)(compositeOf(E, 0, "XPN"), "X\xe9");
}
static VXMhandle compositeNamedAsAnother(VXMhandle E)
{
   return X(_VXMcompositeSetName)(compositeOf(E, 0, "XPN"), "CX");
}
/* Names the XML readers would take for a list of repeats, or that a schema would declare for
 * two kinds of element. */
static VXMhandle fieldNamedLikeAList(VXMhandle E)
{
   /* The ending decides, so a name with something in front of LST is refused as well as LST alone. */
   return X(_VXMsegmentSetFieldName)(segmentOf(E, 0, "PID"), 4, "Name_LST");
}
static VXMhandle subFieldNamedLikeAList(VXMhandle E)
{
   return X(_VXMcompositeGrammarSetFieldName)(compositeOf(E, 0, "XPN"), 0, "LST");
}
static VXMhandle segmentNamedLikeAList(VXMhandle E)
{
   return X(_VXMsegmentSetName)(segmentOf(E, 0, "PID"), "LST");
}
static VXMhandle compositeNamedLikeAList(VXMhandle E)
{
   return X(_VXMcompositeSetName)(compositeOf(E, 0, "XPN"), "Name_LST");
}
/* The blank becomes `_' first, and the result ends in LST. The rule about the ending is thus
   applied to the cleaned name. */
static VXMhandle messageNamedLikeAList(VXMhandle E)
{
   return X(_VXMmessageSetName)(message(E, 0), "Name LST");
}
/* Messages, segments and composites share one set of element names in the schemas, so a name is
   checked across the kinds and not just among messages. */
static VXMhandle messageNamedAsASegment(VXMhandle E)
{
   return X(_VXMmessageSetName)(message(E, 0), "MSH");
}
/* The same clash as above, met when the segment is the one being renamed. */
static VXMhandle segmentNamedAsAMessage(VXMhandle E)
{
   return X(_VXMsegmentSetName)(segmentOf(E, 0, "PID"), "ADT_A01");
}
static VXMhandle compositeNamedAsASegment(VXMhandle E)
{
   return X(_VXMcompositeSetName)(compositeOf(E, 0, "XPN"), "PID");
}
static VXMhandle tableNamedAsTheTableXmlRoot(VXMhandle E)
{
   VXMhandle Table = NULL;
   X(_VXMengineGetTable)(E, 0, &Table);
   return X(_VXMtableDefinitionSetTableName)(Table, "Varanex_Import");
}

/* Table grammars that could not be saved or named: field indexes on groups, a group in place of
 * a table node that maps a field, a node under itself, a message named after its root's
 * table past the message-name rules. */
static VXMhandle tableNamed(VXMhandle E, const char* Name)
{
   /* Finds a table by its present name and not by position, so a case can pick up a table that an
      earlier case renamed, such as the one now called `MSH'. */
   uint64_t Count = 0;
   OK(X(_VXMengineGetCountOfTable)(E, &Count));
   for (uint32_t i = 0; i < Count; ++i)
   {
      const char* Text = NULL;
      OK(X(_VXMtableDefinitionGetTableName)(table(E, i), &Text));
      if (strcmp(Text, Name) == 0)
         return table(E, i);
   }
   CHECK(!"the table exists");
   return NULL;
}
static VXMhandle patientIdentifier(VXMhandle E)
{
   /* ADT_A01's table node bound to PID-3. */
   uint64_t Count = 0;
   VXMhandle Root = tableRoot(E, 0);
   OK(X(_VXMtableGrammarGetCountOfSubGrammar)(Root, &Count));
   for (uint32_t i = 0; i < Count; ++i)
   {
      uint64_t FieldIndex = 0;
      OK(X(_VXMtableGrammarGetFieldIndex)(subGrammar(Root, i), &FieldIndex));
      /* Field indexes count from 0, so 2 stands for PID-3. The index alone is compared, among the
         direct sub-grammars of the root, and the first hit is the node `PatientIdentifier'. */
      if (FieldIndex == 2)
         return subGrammar(Root, i);
   }
   CHECK(!"ADT_A01 maps PID-3");
   return NULL;
}
/* Returns the message grammar node a table grammar is bound to, so that a case can bind another
   node to the same place. */
static VXMhandle boundGrammar(VXMhandle Node)
{
   VXMhandle Grammar = NULL;
   OK(X(_VXMtableGrammarGetMessageGrammar)(Node, &Grammar));
   return Grammar;
}
/* The root of ADT_A01 is a group, and a group stands for no single field. */
static VXMhandle fieldIndexOnRoot(VXMhandle E)
{
   return X(_VXMtableGrammarSetFieldIndex)(tableRoot(E, 0), 2);
}
static VXMhandle fieldIndexOnGroup(VXMhandle E)
{
   return X(_VXMtableGrammarSetFieldIndex)(firstGroup(tableRoot(E, 0)), 50);
}
/* Turning the node into a group would leave it with field index 2, which a group may not have. The
   index has to be set to -1 first. */
static VXMhandle fieldBoundNodeMadeGroup(VXMhandle E)
{
   return X(_VXMtableGrammarSetIsNode)(patientIdentifier(E), 0);
}
/* The node is a table and may have a field index, but it would be bound to the message's root
   grammar, a group. A field index makes sense just below a segment. */
static VXMhandle fieldIndexOnNodeBoundToGroup(VXMhandle E)
{
   return X(_VXMtableGrammarSetGrammarRoot)(patientIdentifier(E), boundGrammar(tableRoot(E, 0)), 0,
                                            2);
}
/* The mirror of the case above: the place is a segment with that field, but the node being bound
   is a group. */
static VXMhandle fieldIndexOnGroupBoundToSegment(VXMhandle E)
{
   return X(_VXMtableGrammarSetGrammarRoot)(firstGroup(tableRoot(E, 0)),
                                            boundGrammar(patientIdentifier(E)), 0, 2);
}
/* The shortest cycle, a node put in its own first place. */
static VXMhandle groupUnderItself(VXMhandle E)
{
   VXMhandle Group = firstGroup(tableRoot(E, 0));
   return X(_VXMtableGrammarSetSubGrammar)(Group, 0, Group);
}
static void addGroupsBelowFirstGroup(VXMhandle E)
{
   VXMhandle Group = firstGroup(tableRoot(E, 0));
   /* Builds two levels below `PROCEDURE'. The inner one gives the next edit an existing place 0 to
      replace; the new nodes are groups named `Group'. */
   OK(X(_VXMtableGrammarAddSubGrammarAt)(Group, 0));
   OK(X(_VXMtableGrammarAddSubGrammarAt)(subGrammar(Group, 0), 0));
}
static VXMhandle groupUnderItsOwnGroup(VXMhandle E)
{
   VXMhandle Group = firstGroup(tableRoot(E, 0));
   /* Would close a cycle through one node in between. Comparing the parent with the new child is
      not enough to find it; the nodes held further down count too. */
   return X(_VXMtableGrammarSetSubGrammar)(subGrammar(Group, 0), 0, Group);
}
static void tableNamedAsASegment(VXMhandle E)
{
   /* This rename is accepted: a table may be called like a segment as long as no message takes its
      name from it. Binding it to a message's root, as the edit then tries, is what clashes. */
   OK(X(_VXMtableDefinitionSetTableName)(tableNamed(E, "Software"), "MSH"));
}
static VXMhandle rootBoundToTableNamedAsASegment(VXMhandle E)
{
   return X(_VXMtableGrammarSetTable)(tableRoot(E, 41), tableNamed(E, "MSH"));
}
static void tableNamedAsAMessage(VXMhandle E)
{
   /* Likewise accepted by itself, although message 1 is called ADT_A02. The clash appears when
      message 41 would take over that name. */
   OK(X(_VXMtableDefinitionSetTableName)(tableNamed(E, "Timing"), "ADT_A02"));
}
static VXMhandle rootBoundToTableNamedAsAMessage(VXMhandle E)
{
   return X(_VXMtableGrammarSetTable)(tableRoot(E, 41), tableNamed(E, "ADT_A02"));
}
static void rootBoundToATable(VXMhandle E)
{
   /* Binding turns the root into a table node and gives message 41 the table's name, `Accident'.
      The next three refusals, this case's own included, start from that state. */
   OK(X(_VXMtableGrammarSetTable)(tableRoot(E, 41), tableNamed(E, "Accident")));
}
static VXMhandle rootTableRenamedAsAMessage(VXMhandle E)
{
   /* The edit is on the table, but message 41 is named by it, so the message rules apply and
      message 0 already has the name. */
   return X(_VXMtableDefinitionSetTableName)(tableNamed(E, "Accident"), "ADT_A01");
}
static VXMhandle messageOfTableRootRenamed(VXMhandle E)
{
   /* With a table at the root the message has no name of its own to set; a separate one would part
      from the table's. */
   return X(_VXMmessageSetName)(message(E, 41), "Other");
}
static VXMhandle tableRootRenamed(VXMhandle E)
{
   return X(_VXMtableGrammarSetName)(tableRoot(E, 41), "Other");
}

/* The sample's four levels down to the segment and field levels. */
static void keepTwoLevels(VXMhandle E)
{
   /* Removed from the deepest upwards, so that index 2 still means the same level in the second
      call. Levels 0 and 1 remain. */
   OK(X(_VXMconfigRemoveSepChar)(config(E), 3));
   OK(X(_VXMconfigRemoveSepChar)(config(E), 2));
}
static VXMhandle removeFieldLevel(VXMhandle E)
{
   return X(_VXMconfigRemoveSepChar)(config(E), 1);
}

struct Refusal
{
   /* Shown on the error output before the case runs and in front of its failures, so it should be
      unique. */
   const char* Name;
   /* Says which definition the case runs on; runRefusals compares this pointer with the function
      it was given. */
   VXMhandle (*engine)(void);
   void (*prepare)(VXMhandle Engine); /* NULL: nothing to prepare */
   /* Returns the error handle of the edit without reading it, so that the text and the code can
      both be checked by runRefusals. */
   VXMhandle (*edit)(VXMhandle Engine);
   /* Compared as a whole, which includes the names, indexes and limits the sample supplies. A
      change to the sample can therefore alter many of these texts. */
   const char* Text;
   uint32_t Code;
};

/* Carried by refusals of names and of values in the configuration, field types included. */
#define GENERAL 0x80000100
/* Carried by refusals about the structure of a table grammar or what it is bound to. Names of
   table grammars fall under GENERAL. */
#define DEFINITION 0x80000800

/* The order matters within each definition, since what one case prepares stays for the next. The
   case of the empty root adds message 41; a later one binds it to `Accident', and two more rely on
   that. A case moved in front of its preparation would meet another state. */
static const struct Refusal Refusals[] = {
    {"match-order entry past the messages", sampleEngine, NULL, matchIndexPastTheEnd,
     "Message index 41 names no message definition (there are 41); the match order of "
     "configuration `default' can hold only existing messages.",
     GENERAL},
    {"segment field typed by a composite of the other configuration", twoConfigurationEngine, NULL,
     fieldTypeOfOtherConfig,
     "Composite `ONLY_IN_SECOND' is not one of configuration `default' and cannot type field 4 "
     "(`PatientName') of segment `PID'.",
     GENERAL},
    {"sub-field typed by a composite of the other configuration", twoConfigurationEngine, NULL,
     subFieldCompositeOfOtherConfig,
     "Composite `ONLY_IN_SECOND' is not one of configuration `default' and cannot type field 0 "
     "(`FamilyName') of composite `XPN'.",
     GENERAL},
    {"sub-field of the second configuration typed by a composite of the first",
     twoConfigurationEngine, NULL, subFieldCompositeOfOtherConfigByItsSecondName,
     "Composite `ST' is not one of configuration `second' and cannot type field 1 (`GivenName') "
     "of composite `XPN'.",
     GENERAL},
    {"sub-field typed by a Date/Time grammar of the other configuration", twoConfigurationEngine,
     NULL, subFieldDateTimeOfOtherConfig,
     "Date/Time grammar `DT_ONLY_IN_SECOND' is not one of configuration `default' and cannot "
     "type field 0 (`FamilyName') of composite `XPN'.",
     GENERAL},
    {"sub-field typed by an enumeration grammar of the other configuration", twoConfigurationEngine,
     NULL, subFieldEnumerationOfOtherConfig,
     "Enumeration grammar `' is not one of configuration `default' and cannot type field 0 "
     "(`FamilyName') of composite `XPN'.",
     GENERAL},
    {"sub-grammar under a table node", sampleEngine, NULL, subGrammarUnderTableNode,
     "Table grammar `MessageHeader' of message `ADT_A01' is a table node and cannot hold sub "
     "grammars.",
     DEFINITION},
    {"root with sub-grammars made a table node", sampleEngine, NULL,
     rootWithSubGrammarsMadeTableNode,
     "The table grammar root of message `ADT_A01' has sub grammars and cannot become a table "
     "node.",
     DEFINITION},
    {"group with sub-grammars made a table node", sampleEngine, NULL,
     groupWithSubGrammarsMadeTableNode,
     "Table grammar `PROCEDURE' of message `ADT_A01' has sub grammars and cannot become a table "
     "node.",
     DEFINITION},
    {"empty root made a table node without a table", sampleEngine, addMessage,
     emptyRootMadeTableNode,
     "The table grammar root of message `Message' names the message and becomes a table node "
     "only by binding a table.",
     DEFINITION},
    {"grammar root in another message's grammar", sampleEngine, NULL, grammarRootOfOtherMessage,
     "Table grammar `MessageHeader' of message `ADT_A01' can be bound only to a node of the "
     "grammar of its own message in the current configuration.",
     DEFINITION},
    {"grammar root in the other configuration's grammar", twoConfigurationEngine, NULL,
     grammarRootOfOtherConfig,
     "Table grammar `MessageHeader' of message `ADT_A01' can be bound only to a node of the "
     "grammar of its own message in the current configuration.",
     DEFINITION},
    {"preset True", sampleEngine, NULL, presetTrue,
     "The preset `True' of configuration `default' is refused: a definition file reads it back "
     "as `HL7'.",
     GENERAL},
    {"preset False", sampleEngine, NULL, presetFalse,
     "The preset `False' of configuration `default' is refused: a definition file reads it back "
     "as `Custom'.",
     GENERAL},
    {"field width past 32 bits", sampleEngine, NULL, fieldWidthPast32Bits,
     "Width 4294967301 of field 4 (`PatientName') of segment `PID' is past 4294967295.", GENERAL},
    {"repeat character past a byte", sampleEngine, NULL, repeatCharPastAByte,
     "The repeat character 130851 of level 1 of configuration `default' is past 255.", GENERAL},
    {"separator escape letter past a byte", sampleEngine, NULL, separatorEscapePastAByte,
     "The escape letter of the separator 340 of level 0 of configuration `default' is past 255.",
     GENERAL},
    {"repeat escape letter past a byte", sampleEngine, NULL, repeatEscapePastAByte,
     "The escape letter of the repeat character 256 of level 1 of configuration `default' is past "
     "255.",
     GENERAL},
    {"separator position past 32 bits", sampleEngine, NULL, separatorPositionPast32Bits,
     "The separator position 4294967299 of level 0 of configuration `default' is past "
     "4294967295.",
     GENERAL},
    {"header fields to skip past the header", sampleEngine, NULL, headerSkipPastTheHeader,
     "The count of header fields to skip 4294967295 of configuration `default' is past 26: the "
     "header segment `MSH' has 25 fields.",
     GENERAL},
    {"repeat position past 32 bits", sampleEngine, NULL, repeatPositionPast32Bits,
     "The repeat character position 4294967305 of level 1 of configuration `default' is past "
     "4294967295.",
     GENERAL},
    {"repeat position next to 32 bits", sampleEngine, NULL, repeatPositionNext32Bits,
     "The repeat character position 4294967294 of level 2 of configuration `default' is past "
     "1023: a header position is 4294967295 (none) or at most 1023.",
     GENERAL},
    {"separator position past the header", sampleEngine, NULL, separatorPositionPastTheHeader,
     "The separator position 1024 of level 1 of configuration `default' is past 1023: a header "
     "position is 4294967295 (none) or at most 1023.",
     GENERAL},
    {"escape position past the header", sampleEngine, NULL, escapePositionPastTheHeader,
     "The escape character position 2147483647 of configuration `default' is past 1023: a "
     "header position is 4294967295 (none) or at most 1023.",
     GENERAL},
    {"repeat position of a level without a repeat character", sampleEngine, NULL,
     repeatPositionWithoutRepeat,
     "The repeat character position 9 of level 3 of configuration `default' is refused: the "
     "repeat character of level 3 is none (0), and only a character stands in the header.",
     GENERAL},
    {"separator position of another delimiter", sampleEngine, NULL, separatorPositionTaken,
     "The separator position 5 of level 2 of configuration `default' is refused: the repeat "
     "character of level 1 stands there already; each delimiter has its own place in the header.",
     GENERAL},
    {"repeat character none while the header states it", sampleEngine, NULL,
     repeatNoneWhileInTheHeader,
     "The repeat character 0 of level 1 of configuration `default' is refused: the header states "
     "it at position 5; set that position to 4294967295 (none) first.",
     GENERAL},
    {"empty header segment", sampleEngine, NULL, emptyHeaderSegment,
     "The header segment of configuration `default' cannot be empty: a message begins with its "
     "name.",
     GENERAL},
    {"escape position within the header segment's name", sampleEngine, NULL,
     escapePositionInTheName,
     "The escape character position 0 of configuration `default' is refused: the header "
     "segment's name `MSH' stands at positions 0 to 2.",
     GENERAL},
    {"header segment over the field separator", sampleEngine, NULL, headerSegmentOverTheSeparator,
     "The header segment `MSHX' of configuration `default' is refused: the separator of level 1 "
     "stands at position 3 of the header, within the name.",
     GENERAL},
    {"separator of another level", sampleEngine, NULL, separatorOfAnotherLevel,
     "The separator `|' (124) of level 2 of configuration `default' is refused: it is the "
     "separator of level 1 already; the separators, repeat characters and escape character of a "
     "configuration are distinct.",
     GENERAL},
    {"separator that is the escape character", sampleEngine, NULL, separatorThatIsTheEscape,
     "The separator `\\' (92) of level 3 of configuration `default' is refused: it is the "
     "escape character already; the separators, repeat characters and escape character of a "
     "configuration are distinct.",
     GENERAL},
    {"separator 0", sampleEngine, NULL, separatorZero,
     "The separator 0 of level 2 of configuration `default' is refused: a separator is a "
     "character other than 0.",
     GENERAL},
    {"repeat character that is a separator", sampleEngine, NULL, repeatThatIsASeparator,
     "The repeat character `^' (94) of level 1 of configuration `default' is refused: it is the "
     "separator of level 2 already; the separators, repeat characters and escape character of a "
     "configuration are distinct.",
     GENERAL},
    {"escape character that is the repeat character", sampleEngine, NULL, escapeThatIsTheRepeat,
     "The escape character `~' (126) of configuration `default' is refused: it is the repeat "
     "character of level 1 already; the separators, repeat characters and escape character of a "
     "configuration are distinct.",
     GENERAL},
    {"field index past the segment's fields", sampleEngine, NULL, fieldIndexPastTheSegment,
     "Table grammar `MessageHeader' of message `ADT_A01' cannot map field 25: segment `MSH' has "
     "25 fields.",
     DEFINITION},
    {"sub grammar of another message", sampleEngine, NULL, subGrammarOfAnotherMessage,
     "The table grammar root of message `ADT_A01' cannot take table grammar `MessageHeader' of "
     "message `ADT_A02': a table grammar moves only within its own message.",
     DEFINITION},
    {"incoming configuration past the configurations", sampleEngine, NULL,
     incomingPastTheConfigurations,
     "Configuration index 1 cannot be the incoming configuration: it names none of the 1 "
     "configurations of the definition.",
     GENERAL},
    {"outgoing configuration past the configurations", sampleEngine, NULL,
     outgoingPastTheConfigurations,
     "Configuration index 4294967295 cannot be the outgoing configuration: it names none of the "
     "1 configurations of the definition.",
     GENERAL},
    {"message named .x", sampleEngine, NULL, messageNamedDotFirst,
     "Message `ADT_A01' cannot be named `.x': a message name begins with a letter or `_' and holds only letters, digits "
     "and `_', since the XML encodings name elements after it.",
     GENERAL},
    {"message named 1ABC", sampleEngine, NULL, messageNamedDigitFirst,
     "Message `ADT_A01' cannot be named `1ABC': a message name begins with a letter or `_' and holds only letters, digits "
     "and `_', since the XML encodings name elements after it.",
     GENERAL},
    {"message named A.B", sampleEngine, NULL, messageNamedWithDot,
     "Message `ADT_A01' cannot be named `A.B': a message name begins with a letter or `_' and holds only letters, digits "
     "and `_', since the XML encodings name elements after it.",
     GENERAL},
    {"message named as another", sampleEngine, NULL, messageNamedAsAnother,
     "Message `ADT_A01' cannot be named `ADT_A04': message 3 has that name.",
     GENERAL},
    {"message named as another once cleaned", sampleEngine, NULL, messageNamedAsAnotherOnceCleaned,
     "Message `ADT_A01' cannot be named `ADT_A04': message 3 has that name.",
     GENERAL},
    {"root table grammar named as another message", sampleEngine, NULL, rootNamedAsAnother,
     "Message `ADT_A01' cannot be named `ADT_A04': message 3 has that name.",
     GENERAL},
    {"group named A.B", sampleEngine, NULL, groupNamedWithDot,
     "Table grammar `PROCEDURE' of message `ADT_A01' cannot be named `A.B': a table grammar name begins with a letter or `_' and holds only letters, digits "
     "and `_', since the XML encodings name elements after it.",
     GENERAL},
    {"table named 1ABC", sampleEngine, NULL, tableNamedDigitFirst,
     "Table `MessageHeader' cannot be named `1ABC': a table name begins with a letter or `_' and holds only letters, digits "
     "and `_', since the XML encodings name elements after it.",
     GENERAL},
    {"table named .x", sampleEngine, NULL, tableNamedDotFirst,
     "Table `MessageHeader' cannot be named `.x': a table name begins with a letter or `_' and holds only letters, digits "
     "and `_', since the XML encodings name elements after it.",
     GENERAL},
    {"table named nothing once cleaned", sampleEngine, NULL, tableNamedNothingOnceCleaned,
     "Table `MessageHeader' cannot be named `': a table name begins with a letter or `_' and holds only letters, digits "
     "and `_', since the XML encodings name elements after it.",
     GENERAL},
    {"table named as another", sampleEngine, NULL, tableNamedAsAnother,
     "Table `MessageHeader' cannot be named `Patient': table 2 has that name.",
     GENERAL},
    {"column named 1st", sampleEngine, NULL, columnNamedDigitFirst,
     "Column 1 (`SendingFacility') of table `MessageHeader' cannot be named `1st': a column name begins with a letter or `_' and holds only letters, digits "
     "and `_', since the XML encodings name elements after it.",
     GENERAL},
    {"column added with a blank", sampleEngine, NULL, columnAddedWithBlank,
     "A new column of table `MessageHeader' cannot be named `A B': a column name begins with a letter or `_' and holds only letters, digits "
     "and `_', since the XML encodings name elements after it.",
     GENERAL},
    {"segment named P'D", sampleEngine, NULL, segmentNamedWithQuote,
     "Segment `PID' cannot be named `P'D': a segment name begins with a letter or `_' and holds only letters, digits "
     "and `_', since the XML encodings name elements after it.",
     GENERAL},
    {"segment named with a control byte", sampleEngine, NULL, segmentNamedWithControlByte,
     "Segment `PID' cannot be named `P\\x01D': a segment name begins with a letter or `_' and holds only letters, digits "
     "and `_', since the XML encodings name elements after it.",
     GENERAL},
    {"composite named X N", sampleEngine, NULL, compositeNamedWithBlank,
     "Composite `XPN' cannot be named `X N': a composite name begins with a letter or `_' and holds only letters, digits "
     "and `_', since the XML encodings name elements after it.",
     GENERAL},
    {"composite named with a Latin-1 byte", sampleEngine, NULL, compositeNamedLatin1,
     "Composite `XPN' cannot be named `X\xe9': a composite name begins with a letter or `_' and holds only letters, digits "
     "and `_', since the XML encodings name elements after it.",
     GENERAL},
    {"composite named as another", sampleEngine, NULL, compositeNamedAsAnother,
     "Composite `XPN' cannot be named `CX': composite 16 of its configuration has that "
     "name.",
     GENERAL},
    {"field named Name_LST", sampleEngine, NULL, fieldNamedLikeAList,
     "Field 4 (`PatientName') of segment `PID' cannot be named `Name_LST': a field name does not "
     "end in `LST', since the XML readers take an element whose name ends so for a list of "
     "repeats.",
     GENERAL},
    {"sub-field named LST", sampleEngine, NULL, subFieldNamedLikeAList,
     "Sub-field 0 (`FamilyName') of composite `XPN' cannot be named `LST': a sub-field name does "
     "not end in `LST', since the XML readers take an element whose name ends so for a list of "
     "repeats.",
     GENERAL},
    {"segment named LST", sampleEngine, NULL, segmentNamedLikeAList,
     "Segment `PID' cannot be named `LST': a segment name does not end in `LST', since the XML "
     "readers take an element whose name ends so for a list of repeats.",
     GENERAL},
    {"composite named Name_LST", sampleEngine, NULL, compositeNamedLikeAList,
     "Composite `XPN' cannot be named `Name_LST': a composite name does not end in `LST', since "
     "the XML readers take an element whose name ends so for a list of repeats.",
     GENERAL},
    {"message named Name LST", sampleEngine, NULL, messageNamedLikeAList,
     "Message `ADT_A01' cannot be named `Name_LST': a message name does not end in `LST', since "
     "the XML readers take an element whose name ends so for a list of repeats.",
     GENERAL},
    {"message named as a segment", sampleEngine, NULL, messageNamedAsASegment,
     "Message `ADT_A01' cannot be named `MSH': segment 0 of configuration `default' has that "
     "name, and the schemas name one element after both.",
     GENERAL},
    {"segment named as a message", sampleEngine, NULL, segmentNamedAsAMessage,
     "Segment `PID' cannot be named `ADT_A01': message 0 has that name, and the schemas name one "
     "element after both.",
     GENERAL},
    {"composite named as a segment", sampleEngine, NULL, compositeNamedAsASegment,
     "Composite `XPN' cannot be named `PID': segment 3 of configuration `default' has that name, "
     "and the schemas name one element after both.",
     GENERAL},
    {"table named as the table XML's root", sampleEngine, NULL, tableNamedAsTheTableXmlRoot,
     "Table `MessageHeader' cannot be named `Varanex_Import': the root element of the table XML "
     "has that name.",
     GENERAL},
    /* Message 41 (`Message') was added for an earlier case. */
    {"field index on a message's root, a group", sampleEngine, NULL, fieldIndexOnRoot,
     "The table grammar root of message `ADT_A01' cannot map field 2: a group has no field "
     "index, only -1.",
     DEFINITION},
    {"field index on a group", sampleEngine, NULL, fieldIndexOnGroup,
     "Table grammar `PROCEDURE' of message `ADT_A01' cannot map field 50: a group has no field "
     "index, only -1.",
     DEFINITION},
    {"table node that maps a field made a group", sampleEngine, NULL, fieldBoundNodeMadeGroup,
     "Table grammar `PatientIdentifier' of message `ADT_A01' maps field 2 in configuration "
     "`default' and cannot become a group: a group has no field index, only -1; set its field "
     "index to -1 first (_VXMtableGrammarSetFieldIndex).",
     DEFINITION},
    {"field index on a table node bound to a group", sampleEngine, NULL,
     fieldIndexOnNodeBoundToGroup,
     "Table grammar `PatientIdentifier' of message `ADT_A01' cannot map field 2: only a table "
     "bound to a segment has a field index; this one is -1.",
     DEFINITION},
    {"field index on a group bound to a segment", sampleEngine, NULL,
     fieldIndexOnGroupBoundToSegment,
     "Table grammar `PROCEDURE' of message `ADT_A01' cannot map field 2: a group has no field "
     "index, only -1.",
     DEFINITION},
    {"table grammar under itself", sampleEngine, NULL, groupUnderItself,
     "Table grammar `PROCEDURE' of message `ADT_A01' cannot become its own sub grammar: a table "
     "grammar cannot hold itself.",
     DEFINITION},
    {"table grammar under a group it holds", sampleEngine, addGroupsBelowFirstGroup,
     groupUnderItsOwnGroup,
     "Table grammar `PROCEDURE' of message `ADT_A01' cannot become a sub grammar of table "
     "grammar `Group' of message `ADT_A01', which it holds: a table grammar cannot hold itself.",
     DEFINITION},
    {"message root bound to a table named as a segment", sampleEngine, tableNamedAsASegment,
     rootBoundToTableNamedAsASegment,
     "Message `Message' cannot be named `MSH': segment 0 of configuration `default' has that "
     "name, and the schemas name one element after both.",
     GENERAL},
    {"message root bound to a table named as another message", sampleEngine, tableNamedAsAMessage,
     rootBoundToTableNamedAsAMessage,
     "Message `Message' cannot be named `ADT_A02': message 1 has that name.", GENERAL},
    {"table of a message root renamed as another message", sampleEngine, rootBoundToATable,
     rootTableRenamedAsAMessage,
     "Message `Accident' cannot be named `ADT_A01': message 0 has that name.", GENERAL},
    {"message named while its root is a table node", sampleEngine, NULL,
     messageOfTableRootRenamed,
     "Message `Accident' is named by the table bound to its table grammar root: rename the table "
     "(_VXMtableDefinitionSetTableName), or make the root a group first.",
     GENERAL},
    {"root table node named", sampleEngine, NULL, tableRootRenamed,
     "Message `Accident' is named by the table bound to its table grammar root: rename the table "
     "(_VXMtableDefinitionSetTableName), or make the root a group first.",
     GENERAL},
    /* Last of the sample's cases: it keeps two separator levels of four. */
    {"one of the last two separator levels removed", sampleEngine, keepTwoLevels, removeFieldLevel,
     "Separator level 1 of configuration `default' cannot be removed: a configuration keeps at "
     "least 2 separator levels (segment and field).",
     GENERAL},
    {"configuration renamed to the other's name", twoConfigurationEngine, NULL,
     configRenamedToTheOther,
     "Configuration `second' cannot be renamed `default': configuration 0 has that name.",
     GENERAL},
    {"Date/Time grammar named as another", twoConfigurationEngine, addDateTimeToSecond,
     dateTimeNamedAsAnother,
     "Date/Time grammar `' cannot be named `DT_ONLY_IN_SECOND': Date/Time grammar 0 of its "
     "configuration has that name.",
     GENERAL},
    {"unknown date-time mask item", twoConfigurationEngine, addMaskItemToSecond, unknownMaskItem,
     "Unknown date time mask item code 255 for item 0 of Date/Time grammar `DT_ONLY_IN_SECOND'.",
     GENERAL},
    /* These change the header: they stand last among the sample's cases. */
    {"header segment without a grammar while every header field is skipped", sampleEngine,
     skipEveryHeaderField, headerSegmentWithoutGrammar,
     "The header segment `ZHD' of configuration `default' is refused: the count of header fields "
     "to skip of configuration `default', 26, would be past 3: after it, without a header segment "
     "grammar at most 3 fields are skipped (lower the count first).",
     GENERAL},
    {"field of the header segment removed while every header field is skipped", sampleEngine,
     skipEveryHeaderField, headerFieldRemoved,
     "Removing field 24 (`ReceivingNetworkAddress') of segment `MSH' is refused: the count of "
     "header fields to skip of configuration `default', 26, would be past 25: after it, the "
     "header segment `MSH' has 24 fields (lower the count first).",
     GENERAL},
    {"header segment grammar renamed while every header field is skipped", sampleEngine,
     skipEveryHeaderField, headerSegmentRenamed,
     "Segment `MSH' renamed `ZMS' is refused: the count of header fields to skip of "
     "configuration `default', 26, would be past 3: after it, without a header segment grammar "
     "at most 3 fields are skipped (lower the count first).",
     GENERAL},
    {"header segment grammar removed while every header field is skipped", sampleEngine,
     unusedHeaderGrammar, headerGrammarRemoved,
     "Removing segment `ZHD' of configuration `default' is refused: the count of header fields "
     "to skip of configuration `default', 5, would be past 3: after it, without a header segment "
     "grammar at most 3 fields are skipped (lower the count first).",
     GENERAL},
};

/* ---- the engine after an edit ---- */

/* Reads every message's name and looks up a name no message has; none of it may fail. */
static void checkMessages(VXMhandle E, const char* Case)
{
   uint64_t Count = 0, Index = 0;
   const char* Name = NULL;
   OK(X(_VXMengineCountOfMessage)(E, &Count));
   for (uint32_t i = 0; i < Count; ++i)
   {
      /* Checked by hand rather than with OK so that the output names the case and the message
         index along with the error. */
      const char* Text = takeError(X(_VXMengineMessageName)(E, i, &Name));
      if (strcmp(Text, "(no error)") != 0)
      {
         fprintf(stderr, "%s: the name of message %u: %s\n", Case, i, Text);
         ++Failures;
      }
   }
   CHECK_TEXT(takeError(X(_VXMengineMessageByName)(E, "NOPE", &Index)), "(no error)");
   /* A name that does not exist is no error; the index comes back as 0xFFFFFFFF. Index starts as
      0, so a call that left it alone would fail here. */
   CHECK(Index == 0xFFFFFFFFu);
}

/* Saves E to Path; the file loads into a new engine, which saves the same bytes. */
static void checkSaveLoads(VXMhandle E, const char* Path, const char* Case)
{
   /* Callers build Path in buffers of 400 bytes, so 450 leaves room for the added "-again". */
   char Again[450];
   /* A new engine knows nothing but what the file holds, so anything the save left out or wrote
      wrongly shows in the second save. */
   VXMhandle Other = newHeldEngine();
   const char* Text;
   snprintf(Again, sizeof Again, "%s-again", Path);
   OK(X(_VXMengineSave)(E, Path, 3));
   Text = takeError(X(_VXMengineLoad)(Other, Path));
   if (strcmp(Text, "(no error)") != 0)
   {
      fprintf(stderr, "%s: the saved file does not load: %s\n", Case, Text);
      ++Failures;
   }
   else
   {
      OK(X(_VXMengineSave)(Other, Again, 3));
      /* Comparing the bytes of two saves covers the entire saved definition without asking for
         each property. */
      if (!sameFile(Path, Again))
      {
         fprintf(stderr, "%s: the saved file saves differently once loaded again\n", Case);
         ++Failures;
      }
   }
   releaseEngine(Other);
}

/* The refusals run in turn on one engine of each definition: each refused edit must leave the
 * definition as the save before it wrote it, so the save after one case is the "before" of the
 * next. */
static void runRefusals(VXMhandle (*engine)(void))
{
   /* An empty Before means there is no valid save to compare with, which is so at the start and
      after each preparation. */
   char Before[400] = "", After[400];
   VXMhandle Engine = engine();
   for (size_t i = 0; i < sizeof Refusals / sizeof Refusals[0]; ++i)
   {
      const struct Refusal* Case = &Refusals[i];
      /* The index still counts through the whole table, so the file names made from it differ
         between the two runs. */
      if (Case->engine != engine)
         continue;
      fprintf(stderr, "case: %s\n", Case->Name);
      if (Case->prepare)
      {
         Case->prepare(Engine);
         /* The preparation changed the definition, so the save of the previous case no longer
            describes the state before this edit. */
         Before[0] = 0;
      }
      if (Before[0] == 0)
      {
         snprintf(Before, sizeof Before, "%s/refused%d-before.vmd", Scratch, (int)i);
         OK(X(_VXMengineSave)(Engine, Before, 3));
      }
      /* takeError comes first: LastCode is read right after it and has to be that of this refusal. */
      CHECK_TEXT(takeError(Case->edit(Engine)), Case->Text);
      if ((uint32_t)LastCode != Case->Code)
      {
         fprintf(stderr, "%s: code 0x%x, expected 0x%x\n", Case->Name, (unsigned)LastCode,
                 Case->Code);
         ++Failures;
      }
      /* Done before the second save, so that a match order or name left broken by the edit is
         reported under this case. */
      checkMessages(Engine, Case->Name);
      snprintf(After, sizeof After, "%s/refused%d-after.vmd", Scratch, (int)i);
      OK(X(_VXMengineSave)(Engine, After, 3));
      if (!sameFile(Before, After))
      {
         fprintf(stderr, "%s: the refused edit changed the definition\n", Case->Name);
         ++Failures;
      }
      /* The file just written becomes the baseline of the next case. If an edit did change the
         definition, the difference is reported once and not again for all the cases after it. */
      snprintf(Before, sizeof Before, "%s", After);
   }
   /* After them all, the definition still loads again and saves the same. */
   snprintf(After, sizeof After, "%s/refused-last.vmd", Scratch);
   checkSaveLoads(Engine, After, "after the refusals");
   releaseEngine(Engine);
}

/* ---- edits accepted in a corrected form ---- */

/* The root's name is the message's: cleaned as _VXMmessageSetName cleans it. */
static const struct
{
   /* The rows show the rules: a blank inside or a line end becomes `_', blanks at the ends go, and
      control bytes, `&', `;' and bytes outside ASCII are dropped. When nothing is left, as for the
      two bytes of the second row, the name becomes "Message". */
   const char* Given;
   const char* Stored;
} RootNames[] = {
    {"a b", "a_b"},   {"\xc3\xa9", "Message"},   {"&amp;", "amp"},
    {"x\x01y", "xy"}, {"line\nend", "line_end"}, {" ADT_Z99 ", "ADT_Z99"},
};

/* Each name goes to the root of its own message (3, 4, ...) of one engine; then the engine
 * saves, and the file loads and saves the same. */
static void runRootNames(void)
{
   char Path[400];
   VXMhandle Engine = sampleEngine();
   snprintf(Path, sizeof Path, "%s/root-names.vmd", Scratch);
   for (uint32_t i = 0; i < sizeof RootNames / sizeof RootNames[0]; ++i)
   {
      /* Six names go to messages 3 to 8, one each, so no name has to be replaced by the next. */
      const uint32_t Index = 3 + i;
      const char* Name = NULL;
      uint64_t Found = 0;
      fprintf(stderr, "case: root table grammar named \"%s\"\n", RootNames[i].Given);
      OK(X(_VXMtableGrammarSetName)(tableRoot(Engine, Index), RootNames[i].Given));
      OK(X(_VXMengineMessageName)(Engine, Index, &Name));
      CHECK_TEXT(Name, RootNames[i].Stored);
      /* Reads the name from the table grammar as well, since message and root must show the same
         cleaned form. */
      OK(X(_VXMtableGrammarGetName)(tableRoot(Engine, Index), &Name));
      CHECK_TEXT(Name, RootNames[i].Stored);
      /* The lookup by name has to follow the rename; a stale entry would give another index or
         none. */
      OK(X(_VXMengineMessageByName)(Engine, RootNames[i].Stored, &Found));
      CHECK(Found == Index);
   }
   checkMessages(Engine, "root names");
   checkSaveLoads(Engine, Path, "root names");
   releaseEngine(Engine);
}

/* The message, table and column setters store the name as the header says they clean it; the
 * stored name finds the message, and the definition saves and loads. */
static const struct
{
   /* Passed unchanged to all three setters, whose results differ in the case where cleaning leaves
      nothing. */
   const char* Given;
   const char* Message; /* as _VXMmessageSetName stores it */
   const char* Table;   /* as _VXMtableDefinitionSetTableName stores it */
   const char* Column;  /* as _VXMtableDefinitionSetColumnName stores it */
} CleanedNames[] = {
    {"P\xc3\xa4tient", "Ptient", "Ptient", "Ptient"},
    {"A&B", "AB", "AB", "AB"},
    {"A B", "A_B", "A_B", "A_B"},
    {"<>&\"'", "Message", NULL, NULL},
    {"", "Message", "Table", "Column"},
};

/* Unlike the root names, all rows are followed by a rename of the message, while the tables and
   columns keep their cleaned names and are part of the definition saved at the end. */
static void runCleanedNames(void)
{
   char Path[400], Other[32];
   VXMhandle Engine = sampleEngine();
   snprintf(Path, sizeof Path, "%s/cleaned-names.vmd", Scratch);
   for (uint32_t i = 0; i < sizeof CleanedNames / sizeof CleanedNames[0]; ++i)
   {
      const char* Name = NULL;
      uint64_t Found = 0;
      fprintf(stderr, "case: names cleaned from \"%s\"\n", CleanedNames[i].Given);
      /* One message, table and column per name: each setter finds the others' names taken. */
      OK(X(_VXMmessageSetName)(message(Engine, 3 + i), CleanedNames[i].Given));
      OK(X(_VXMmessageGetName)(message(Engine, 3 + i), &Name));
      CHECK_TEXT(Name, CleanedNames[i].Message);
      /* Looks up the name as read back, so it is the stored form that has to lead to the message. */
      OK(X(_VXMengineMessageByName)(Engine, Name, &Found));
      CHECK(Found == 3 + i);
      /* Out of the way of the next name cleaned to the same. */
      snprintf(Other, sizeof Other, "Checked%u", (unsigned)i);
      /* Rows 3 and 4 both give "Message", so without this rename the last row would be refused as
         a duplicate. */
      OK(X(_VXMmessageSetName)(message(Engine, 3 + i), Other));
      /* A name cleaned to nothing is refused for a table, which Refusals covers, so there is no
         stored form to compare here. A message falls back to "Message" in that case. */
      if (CleanedNames[i].Table == NULL)
         continue;
      /* The tables are not renamed afterwards: the stored names Ptient, AB, A_B and Table all
         differ. */
      OK(X(_VXMtableDefinitionSetTableName)(table(Engine, 3 + i), CleanedNames[i].Given));
      OK(X(_VXMtableDefinitionGetTableName)(table(Engine, 3 + i), &Name));
      CHECK_TEXT(Name, CleanedNames[i].Table);
      OK(X(_VXMtableDefinitionSetColumnName)(table(Engine, 3 + i), 0, CleanedNames[i].Given));
      OK(X(_VXMtableDefinitionGetColumnName)(table(Engine, 3 + i), 0, &Name));
      CHECK_TEXT(Name, CleanedNames[i].Column);
   }
   checkMessages(Engine, "cleaned names");
   checkSaveLoads(Engine, Path, "cleaned names");
   releaseEngine(Engine);
}

/* A field added to a segment of a configuration that is not the current one is typed by a
 * composite of the segment's own configuration: deleting the other configuration leaves no
 * pointer behind, and the definition saves and loads. */
static void runFieldOfOtherConfig(void)
{
   char Path[400];
   VXMhandle Engine = twoConfigurationEngine();
   VXMhandle Segment = segmentOf(Engine, 1, "PID");
   VXMhandle Type = NULL;
   uint64_t Count = 0;
   fprintf(stderr, "case: field added to a segment of the other configuration\n");
   snprintf(Path, sizeof Path, "%s/field-of-other-config.vmd", Scratch);
   /* The segment belongs to configuration 1 while configuration 0 is current, so a type taken from
      the current configuration would be the wrong one. */
   setCurrent(Engine, 0);
   OK(X(_VXMsegmentAddField)(Segment));
   OK(X(_VXMsegmentCountOfField)(Segment, &Count));
   /* A new field is appended, so it is the last one. */
   OK(X(_VXMsegmentGetFieldType)(Segment, (uint32_t)Count - 1, &Type));
   setCurrent(Engine, 1);
   {
      VXMhandle First = NULL;
      OK(X(_VXMengineGetComposite)(Engine, 0, &First));
      /* The default type is the first composite of the segment's own configuration. The handles
         are compared and not the names, because both configurations hold composites of the same
         names. */
      CHECK(Type == First);
   }
   /* Deletes the configuration that was current when the field was added. A type taken from there
      would now point to something gone, and the save below would have to follow it. */
   OK(X(_VXMengineDeleteConfig)(Engine, 0));
   checkMessages(Engine, "field of the other configuration");
   checkSaveLoads(Engine, Path, "field of the other configuration");
   releaseEngine(Engine);
}

/* A separator level added gets a separator no delimiter of the configuration is, so that it
 * is saved and parsed with at once; a second one gets the next free character. */
static void runAddedLevels(void)
{
   char Path[400];
   unsigned char Char = 0;
   VXMhandle Engine = sampleEngine();
   fprintf(stderr, "case: separator levels added and saved\n");
   snprintf(Path, sizeof Path, "%s/added-levels.vmd", Scratch);
   /* The sample has levels 0 to 3, so 4 adds one at the end. */
   OK(X(_VXMconfigAddSepCharAt)(config(Engine), 4));
   OK(X(_VXMconfigGetSepChar)(config(Engine), 4, &Char));
   CHECK(Char == '#');
   /* Inserted in the middle this time, so the former levels 1 to 4 move down by one. `#' is taken
      by then, now at level 5, and the new level gets `$'. */
   OK(X(_VXMconfigAddSepCharAt)(config(Engine), 1));
   OK(X(_VXMconfigGetSepChar)(config(Engine), 1, &Char));
   CHECK(Char == '$');
   checkSaveLoads(Engine, Path, "separator levels added");
   releaseEngine(Engine);
}

/* The incoming and outgoing configurations follow their configurations when one before them is
 * deleted, and stay within the configurations when theirs is the last. */
static void runConfigIndexesAfterDelete(void)
{
   char Path[400];
   /* 9 is neither a valid index here nor the expected result, so a call that set nothing would not
      pass for 0. */
   uint64_t Incoming = 9, Outgoing = 9;
   VXMhandle Engine = twoConfigurationEngine();
   fprintf(stderr, "case: incoming and outgoing configurations after a delete\n");
   snprintf(Path, sizeof Path, "%s/config-indexes.vmd", Scratch);
   OK(X(_VXMengineSetIncomingConfigIndex)(Engine, 1));
   OK(X(_VXMengineSetOutgoingConfigIndex)(Engine, 1));
   /* `second' moves from index 1 to index 0, and both settings have to move along to keep naming
      it. */
   OK(X(_VXMengineDeleteConfig)(Engine, 0));
   OK(X(_VXMengineGetIncomingConfigIndex)(Engine, &Incoming));
   OK(X(_VXMengineGetOutgoingConfigIndex)(Engine, &Outgoing));
   CHECK(Incoming == 0 && Outgoing == 0);
   checkSaveLoads(Engine, Path, "configuration indexes after a delete");
   releaseEngine(Engine);
   /* The second half needs a new engine with two configurations. This time the incoming
      configuration itself is deleted, being the last, and its index 1 has to fall back to 0. */
   Engine = twoConfigurationEngine();
   OK(X(_VXMengineSetIncomingConfigIndex)(Engine, 1));
   OK(X(_VXMengineDeleteConfig)(Engine, 1));
   OK(X(_VXMengineGetIncomingConfigIndex)(Engine, &Incoming));
   CHECK(Incoming == 0);
   releaseEngine(Engine);
}

/* A message entered twice in the match order, or taken out of it, can still be removed. */
static void runRemoveMessageOutsideMatchOrder(void)
{
   char Path[400];
   VXMhandle Engine = sampleEngine();
   VXMhandle First = NULL, Second = NULL;
   uint32_t Index = 9;
   fprintf(stderr, "case: message removed after the match order lost it\n");
   snprintf(Path, sizeof Path, "%s/match-order.vmd", Scratch);
   /* First and Second are places in the match order, not messages; the message each one names is
      asked for separately. */
   OK(X(_VXMengineFirstMessage)(Engine, &First));
   OK(X(_VXMengineNextMessage)(Engine, First, &Second));
   /* Remembers which message the second place names before that is overwritten, since afterwards
      no entry leads to it. */
   OK(X(_VXMengineMessageIndexFromMatchIndex)(Engine, Second, &Index));
   /* The second entry now names the first entry's message: it appears twice, the other none. */
   {
      uint32_t FirstIndex = 0;
      OK(X(_VXMengineMessageIndexFromMatchIndex)(Engine, First, &FirstIndex));
      OK(X(_VXMengineSetMessageIndexFromMatchIndex)(Engine, Second, FirstIndex));
      /* Removes the message that no entry of the match order names any more. */
      OK(X(_VXMengineRemoveMessage)(Engine, Index));
      /* Removes the message named twice. The first removal moved the messages behind it down by
         one: with FirstIndex 5 and Index 2 it is now 4, while with FirstIndex 0 and Index 1 it is
         still 0. */
      OK(X(_VXMengineRemoveMessage)(Engine, FirstIndex < Index ? FirstIndex : FirstIndex - 1));
   }
   checkMessages(Engine, "match order");
   checkSaveLoads(Engine, Path, "match order");
   releaseEngine(Engine);
}

/* ---- calls after an accepted edit ---- */

/* The first sample message (ADT^A04), ended by carriage returns. */
static const char AdtA04[] = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r"
                             "EVN|A04|20250301\rPID|1||100871^^^HOSP^MR||Haddad^Samir\rPV1|1|O\r";

/* Sets the parser version, parses the sample message into a new table and returns the error text,
   "(no error)" on success. It is the last step of the cases that edit first and parse afterwards. */
static const char* parseWithVersion(VXMhandle E, uint32_t Version)
{
   VXMhandle Table = NULL;
   uint64_t Index = 0;
   const char* Text;
   OK(X(_VXMconfigSetParserVersion)(config(E), Version));
   OK(X(_VXMtableCreate)(&Table));
   /* The table is held for the length of the parse; the release below gives that reference back. */
   OK(X(_VXMtableAddRef)(Table));
   Text = takeError(X(_VXMengineParseMessageA)(E, AdtA04, &Index, Table));
   X(_VXMtableRelease)(Table);
   return Text;
}

/* A separator level added below the sub-components: it has its own separator, which the
 * message does not hold, so the message parses as before. */
static const char* parseWithNewLevel(VXMhandle E, uint32_t Version)
{
   /* Level 4 lies below the four existing ones. The message contains no `#', the separator such a
      level gets, so no value is split further. */
   OK(X(_VXMconfigAddSepCharAt)(config(E), 4));
   return parseWithVersion(E, Version);
}
/* The table AfterEdits calls functions that take the engine alone, so each parser version needs a
   small function of its own. */
static const char* parseWithNewLevelVersion0(VXMhandle E)
{
   return parseWithNewLevel(E, 0);
}
static const char* parseWithNewLevelVersion1(VXMhandle E)
{
   return parseWithNewLevel(E, 1);
}

/* A regular-expression rule added to a field: its empty patterns match every value, in the
 * edited engine as in its saved file. */
static const char* parseWithRule(VXMhandle E, uint32_t Kind, uint32_t Version)
{
   VXMhandle Rule = NULL;
   /* Field 2 of PID is PID-3, which the message fills with 100871^^^HOSP^MR, so the rule meets a
      value when the message is parsed. */
   OK(X(_VXMsegmentAddValidationRule)(segmentOf(E, 0, "PID"), 2, Kind, &Rule));
   return parseWithVersion(E, Version);
}
/* The two rule functions pair kind 1 with parser version 0 and kind 2 with version 1, so each kind
   is tried with one version. */
static const char* parseWithRegExpRule(VXMhandle E)
{
   return parseWithRule(E, 1, 0);
}
static const char* parseWithRegExpPairRule(VXMhandle E)
{
   return parseWithRule(E, 2, 1);
}

/* A field added to a segment of a configuration without composites has no type to take. */
static const char* fieldWithoutComposites(VXMhandle E)
{
   VXMhandle Segment = NULL;
   /* Clearing takes the composites away, so the segment added next is segment 0 and there is
      nothing to type its field with. */
   OK(X(_VXMengineClear)(E));
   OK(X(_VXMengineAddSegment)(E));
   OK(X(_VXMengineGetSegment)(E, 0, &Segment));
   return takeError(X(_VXMsegmentAddField)(Segment));
}

/* A message whose grammar holds groups, switched to ignore the segment order: the parse refuses
 * the contradicting definition, naming the message and the group. */
static const char* parseUnorderedGroups(VXMhandle E)
{
   uint64_t Index = 0;
   /* The message is found by name, because it has to be the one that AdtA04 matches; otherwise the
      parse would not reach the contradiction. */
   OK(X(_VXMengineMessageByName)(E, "ADT_A04", &Index));
   OK(X(_VXMmessageSetIgnoreSegmentOrder)(message(E, (uint32_t)Index), 1));
   return parseWithVersion(E, 0);
}

/* The catch-all flag of a cleared engine, whose match order is empty: no message matches all. */
static const char* catchAllOfClearedEngine(VXMhandle E)
{
   /* Static because the pointer is returned to runAfterEdits. The index is turned into text so
      that this case fits the table, which compares strings. */
   static char Text[64];
   uint64_t Index = 0;
   OK(X(_VXMengineClear)(E));
   OK(X(_VXMengineSetLastMessageMatchesAll)(E, 1));
   OK(X(_VXMengineGetIgnoreMessageIndex)(E, &Index));
   snprintf(Text, sizeof Text, "%llu", (unsigned long long)Index);
   return Text;
}

static const struct
{
   const char* Name;
   /* Does the edit and the call after it, and returns the text to compare. */
   const char* (*run)(VXMhandle Engine);
   const char* Text; /* the whole text, or a line of it when it starts with a line end */
} AfterEdits[] = {
    {"parser version 0 with a level added", parseWithNewLevelVersion0, "(no error)"},
    {"parser version 1 with a level added", parseWithNewLevelVersion1, "(no error)"},
    {"parser version 0 with a regular-expression rule added", parseWithRegExpRule, "(no error)"},
    {"parser version 1 with a regular-expression pair rule added", parseWithRegExpPairRule,
     "(no error)"},
    {"field added without composites", fieldWithoutComposites,
     "Segment `Segment' of configuration `default' cannot take a field: the configuration has no "
     "composite to type it."},
    {"parser version 0 with an unordered message of groups", parseUnorderedGroups,
     "\nDescription: Message `ADT_A04' ignores the segment order, but its grammar holds group "
     "`PROCEDURE': only segments can come in any order.\r"},
    {"catch-all of a cleared engine", catchAllOfClearedEngine, "4294967295"},
};

static void runAfterEdits(void)
{
   for (size_t i = 0; i < sizeof AfterEdits / sizeof AfterEdits[0]; ++i)
   {
      /* A new engine for each case, because some clear the definition and others leave parser
         settings or rules behind. */
      VXMhandle Engine = sampleEngine();
      fprintf(stderr, "case: %s\n", AfterEdits[i].Name);
      const char* Text = AfterEdits[i].run(Engine);
      /* An expected text that begins with a line end is searched for within the full error, which
         carries other lines as well. Its own line ends make sure that the whole line matches. */
      if (AfterEdits[i].Text[0] == '\n')
      {
         if (strstr(Text, AfterEdits[i].Text) == NULL)
         {
            /* The + 1 leaves out the leading line end, which is there for the search and would
               break up the output. */
            fprintf(stderr, "%s: text \"%s\" lacks \"%s\"\n", AfterEdits[i].Name, Text,
                    AfterEdits[i].Text + 1);
            ++Failures;
         }
      }
      else
         CHECK_TEXT(Text, AfterEdits[i].Text);
      /* Released after the comparison, so the text is no longer needed when the engine goes. */
      releaseEngine(Engine);
   }
}

int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;
   /* Must come after openHarness, since it writes into the Scratch directory, and before all cases
      that use the second definition. */
   makeTwoConfigurations();
   /* The function passed both builds the engine and selects the cases, so it has to be the same
      one the table names. */
   runRefusals(sampleEngine);
   runRefusals(twoConfigurationEngine);
   runRootNames();
   runCleanedNames();
   runFieldOfOtherConfig();
   runRemoveMessageOutsideMatchOrder();
   runAddedLevels();
   runConfigIndexesAfterDelete();
   runAfterEdits();
   /* The result of closeHarness is the exit status; 2 is what the program returns when the set-up
      already failed. */
   return closeHarness();
}
