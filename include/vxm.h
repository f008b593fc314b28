/* vxm.h: the C interface of libvxm.so.
 *
 * Every function returns an error handle: NULL on success, otherwise a new error object that
 * the caller reads with the _VXMerror functions and frees with _VXMerrorRelease (every error
 * handle, also of a call whose failure the caller does not act on). Results are written through
 * the trailing out-parameters, and only when the call succeeds.
 *
 * Who owns what:
 * - Texts written to a "const char**" stay owned by the library. A name, description, setting or
 *   cell lives as long as the object it was read from and that text is unchanged. That object
 *   is the one the text belongs to: a column, a composite's sub-field or a configuration's
 *   database entry keeps its texts where they are while others are read, added, removed or
 *   moved around it, and a result table's name and column names are those of its definition
 *   (the message's, the table definition's and its columns'). A text that an
 *   engine operation produced (a generated message, an acknowledgement, XML, a transformed
 *   message) lives in the engine's working message text until the next call on the same engine
 *   that writes that text, whether the call succeeds or fails: _VXMengineParseMessageA,
 *   _VXMengineParseMessageNoPostProcessA, _VXMengineGenerateMessage,
 *   _VXMengineGenerateAckFromMessage, the _VXMengineTranslate... calls and the
 *   _VXMengineTransformMessage calls; or until the engine's last release (in per-thread mode
 *   also the end of the engine's thread, see Threads). Other calls
 *   (_VXMengineSimpleParse, _VXMengineMessageDiff, _VXMenginePostProcessMessageA, a load, the
 *   definition and table calls) leave it. A few calls keep one text per calling thread,
 *   overwritten by that thread's next call of the same function and freed when the thread ends
 *   (each family says so). Copy a text that must live longer.
 * - Buffers written to a "char**" (the Dump calls) belong to the caller, who frees each once with
 *   the matching FreeBuffer function.
 * - Handles of reference-counted objects (engines, result tables, untyped trees, date-times) are
 *   handed out with a count of 0: AddRef once to own one, and Release it at the end; the release
 *   that brings the count back to 0 frees the object. A release the host holds no reference for
 *   fails (VXM_ERROR_GENERAL, "The table was released without a reference of the host's: ...",
 *   naming the object) and frees nothing: of a new object never AddRef'd, and of a sub-table,
 *   tree node or cell date-time taken without AddRef or released as often as it was AddRef'd,
 *   which stays its owner's (the table's or tree's) and works on. An object of the host's own
 *   (a table, untyped tree or date-time it created) released as often as it was AddRef'd is
 *   freed, so one release more gets the text of a freed handle below ("The table handle names
 *   no table: ..."). A call given a handle
 *   that names no live object of the kind it expects (a handle of another kind: an engine, a
 *   definition object, an error, a table where a tree or date-time is expected; or one freed
 *   since) fails (VXM_ERROR_GENERAL, "The table handle names no table: ...", naming its kind;
 *   library objects and events alike) and never reads it.
 * - Handles of definition objects (configurations, messages, match-order places, segments,
 *   composites, date-time and enumeration grammars, tables, table grammars, message grammars,
 *   map items) belong to the engine; their AddRef and Release do nothing. Each is borrowed and
 *   ends when its object goes: a call that is given it after that fails (VXM_ERROR_GENERAL,
 *   "The segment handle names no segment of the engine's definition: ..." naming its kind) and
 *   never reads the object; a handle taken again names the object now there. Every one goes
 *   at a load (_VXMengineLoad, _VXMengineLoad2; in per-thread mode also a load made on another
 *   thread, see Threads), at _VXMengineClear and at the engine's last release. Besides: a
 *   segment, composite, date-time or enumeration grammar, table definition or message at its
 *   Remove call (a message's table grammars and match-order place with it), a configuration at
 *   _VXMengineDeleteConfig, a table grammar at the removal of it or of a grammar above it, a
 *   place at its move or the removal of its message; every map item of a table definition at the
 *   addition, removal or move of one of its columns. A segment
 * reached through a tree (_VXMuntypedMessageTreeGetSegment) is the engine's segment. A date-time
 * read from a table cell ends when the table is filled again, emptied or released.
 *
 * Lookups by name that find nothing succeed and write the index 0xFFFFFFFF (4294967295, also in
 * a 64-bit out-parameter); the next call made with that index fails. Test for it.
 * The Move calls that move an item onto its own index (or a message before itself in the match
 * order) succeed and change nothing.
 *
 * This header is also the one list of exported functions: every line that starts with VXM_API
 * declares one export, and the build derives the linker's export list and the tests' list of
 * names from those lines. Keep each declaration on one line.
 */
#ifndef VXM_H
#define VXM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VXM_API __attribute__((visibility("default")))

typedef void* VXMhandle;

/* Callbacks of the retired network families (accepted and ignored). */
typedef void (*VXMcallback)(void);
/* An engine's log, one call per line; the line is the library's, valid until the callback
 * returns. */
typedef void (*VXMlogCallback)(const char* Line);
typedef void (*VXMlogCallbackWithContext)(void* Context, const char* Line);
/* The host server's query function, given to scripts through the module "_qorv_tarsio": a
 * script's _qorv_tarsio.query(Query, Text) calls it with the two texts (Text null for None),
 * which are the library's, valid until the callback returns. The text the callback returns
 * stays the host's: the library copies it as the callback returns, before it does anything else
 * on that thread, and neither frees nor keeps it, so the host may reuse or free it once the
 * callback has returned (a buffer of the thread's, rewritten at its next callback, will do; a
 * host in another language returns memory that outlives the return itself, not a temporary its
 * runtime frees on the way out). A null return gives the script None. */
typedef const char* (*VXMqueryCallback)(const char* Query, const char* Text, void* Context);

/* Error handles: each is the caller's, freed once with _VXMerrorRelease (or, after
 * _VXMreferenceAddRef, with one _VXMreferenceRelease per reference). Its texts live until then.
 * _VXMerrorGetCode writes the 32-bit code sign-extended: 0x80002001 arrives as -2147475455, so
 * compare (uint32_t)Code. _VXMerrorGetParameter of a name the error does not hold adds it with
 * an empty value; _VXMerrorHasParameter only tests. Keys are listed in ascending byte order. */
/* Error codes, as _VXMerrorGetCode gives them (compare (uint32_t)Code), grouped by the calls
 * that raise them. The description says what failed; a parse error's named parameters (below)
 * say where. An error a script raises through its error object keeps the code the script gave
 * it; a few texts of the XML readers carry no code (0). _VXMerrorCreate is no failure: it
 * returns NULL and writes to *pError a new error object with the given description, code
 * VXM_ERROR_MISUSE and no parameters, for the host to pass on or release. */
/* Any call. A call that refuses an argument changes nothing and writes no out-parameter. Where a
 * family below gives no text of its own, it answers (VXM_ERROR_GENERAL, or VXM_ERROR_POSTCONDITION
 * for what a call finds wrong after its work) "<export> refused the call: <what was wrong>.", for
 * instance "_VXMengineGetMessage refused the call: an index given is out of range: no item has
 * it." or "_VXMtableGetStringA refused the call: the handle given is null.". What was wrong is
 * one of:
 * - "the handle given is null";
 * - "the handle given is -1 (all bits set), which names no object";
 * - "the handle given is not one the library handed out for this kind of object, or its object
 *   is gone" (an exception handle; every other kind answers with a text of its own that names the
 *   kind: "The engine handle names no engine: ...", "The table handle names no table: ...", "The
 *   segment handle names no segment of the engine's definition: ...");
 * - "an index given is out of range: no item has it";
 * - "an argument that must point at an object or a text is null";
 * - "the object holds no reference to release (AddRef it once for each Release)";
 * - "the object does not allow it as it is now" (a call the object's present state does not
 *   allow, where the family gives no text of its own);
 * - "the engine is running a call whose callback (...) made this one, and ..." (see "Calls from
 *   callbacks");
 * - "the engine is running a call of another thread (...), and ..." (see "Calls from callbacks").
 * A call that runs out of memory answers "Out of memory." (VXM_ERROR_GENERAL). The schema
 * shortcuts (_VXMengineGetTibcoSchema, _VXMengineGetTibcoSchemaWithCallback,
 * _VXMengineGenerateDtd, _VXMengineGetMicrosoftSchema) call _VXMengineGenerateSchema and
 * refuse in its name. What each kind of argument may be:
 * - An out-parameter (a pointer the call writes a result through: VXMhandle*, const char**,
 *   char**, a pointer to a number or flag, and Flatwire's Destination) must point at storage of
 *   its type. A null one is refused ("an argument that must point at an object or a text is
 *   null") before any other argument is read or anything is done, by every call, also those that
 *   answer a fixed value or always fail, but three, which take it as "write nothing" and succeed:
 *   _VXMdllGetProcAddress, _VXMdllGetLibraryName and _VXMeventWaitWithTimeout (which waits all
 *   the same).
 * - A handle must name a live object of the kind the call expects. Null, -1, a handle of another
 *   kind (an engine, a definition object, a table, tree, date-time, error, exception, library or
 *   event where another is expected) and one whose object is gone are refused, with the texts
 *   above, never read. Except:
 *   - null is success with nothing done for _VXMengineAddRef, _VXMengineRelease,
 *     _VXMengineSetPythonCallbackForTarsio, _VXMtableAddRef, _VXMtableRelease,
 *     _VXMuntypedMessageTreeAddRef, _VXMuntypedMessageTreeRelease, _VXMdateTimeRelease, and for
 *     every call of the library and event families but _VXMdllCreate and _VXMeventCreate;
 *   - the error and reference calls read a handle that names no live error as none (see "Error
 *     handles"): _VXMerrorRelease given an engine or a table does nothing and succeeds;
 *   - these calls do not read their handle and answer alike whatever it is: the AddRef and Release
 *     of configurations, messages, table definitions and table grammars,
 *     _VXMengineInitAfterConfigChange, _VXMengineMakePrintable, _VXMengineMakeParseable,
 *     _VXMengineDump, _VXMengineGetMajorVersion, _VXMengineGetMinorVersion,
 *     _VXMengineGetBuildNumber, _VXMengineGetVersionString, _VXMengineAddConfiguration,
 *     _VXMconfigGetDefaultHeader, _VXMconfigGetMessageCharSet, _VXMconfigSetMessageCharSet,
 *     _VXMcompositeGrammarGetName, _VXMcompositeGrammarGetIsNode, _VXMcompositeGrammarRemoveField,
 *     _VXMcompositeGrammarSetDescription, _VXMtableGetKeyColumnIndex,
 *     _VXMtableDefinitionGetKeyColumnIndex, _VXMexceptionGetParameter,
 *     _VXMexceptionGetCountOfParameter, _VXMexceptionGetKey, and the client, listener,
 *     connection and encoding families;
 *   - a null second handle that names what the call works with is refused as a null argument
 *     ("an argument that must point at an object or a text is null"): the place of
 *     _VXMengineNextMessage, _VXMengineMessageIndexFromMatchIndex,
 *     _VXMengineSetMessageIndexFromMatchIndex and _VXMengineMoveMessageInMatchOrder, the
 *     composite of _VXMcompositeSetFieldCompositeType, _VXMcompositeGrammarSetFieldCompositeType
 *     and _VXMsegmentSetFieldType, the message grammar of _VXMtableGrammarSetGrammarRoot;
 *   - a null second handle that stands for none: Before of _VXMengineMoveMessageInMatchOrder
 *     (the place goes to the end), the grammar of _VXMcompositeSetFieldDateTimeGrammar (the
 *     sub-field takes the type without a grammar);
 *   - the null grammar of _VXMcompositeSetFieldEnumerationGrammar, refused with a text of its
 *     own (at its declaration).
 * - A text (const char*) is read up to its zero byte, and a null text reads as the empty text:
 *   the call does what it does with "" (_VXMmessageSetName(M, NULL) names the message as "" does,
 *   "Message", the name of a new message; _VXMengineSetPythonKeyValuePair(E, NULL, "v") sets the
 *   key ""). Except: the encoding name of _VXMconfigSetXmlEncoder and
 *   _VXMconfigGetXmlEncodingEnum, refused when null; the value of
 *   _VXMuntypedMessageTreeSetValue, whose null makes the node null.
 * - A callback may be null, which stands for none (what that means: each family); a context
 *   (void*) is handed back to its callback, or kept, as given, null too.
 * - A FreeBuffer call given null (or the address of a null char*) does nothing and succeeds. */
#define VXM_ERROR_GENERAL 0x80000100u        /* a refused call ("... refused the call: ..."), refused argument, handle, name, index or format, a script's Python error, "Out of memory." */
#define VXM_ERROR_POSTCONDITION 0x80000101u  /* a refused call found after the work ("... refused the call: ..."); a regular expression's back reference not found */
#define VXM_ERROR_MISUSE 0x80000500u         /* XML that cannot be read (syntax; message XML over 64 MB or 256 levels deep, an XML definition file over 1000 levels deep: see "Limits of the inputs") or would be written past the message XML limits, a contradicting definition (unordered repeating group), _VXMdll calls; the objects _VXMerrorCreate makes */
/* Files the host names: a definition loaded, typed or saved (_VXMengineLoad, _VXMengineLoad2,
 * _VXMvmdFileType, _VXMengineSave), schema files (_VXMengineGenerateSchema and its shortcuts).
 * Every failure to open, read, make or write the file or its folder has the one code
 * VXM_ERROR_FILE, whatever the system's reason (missing, a folder, no permission, a full disk),
 * and the system's text in the description: "Open file '/data/x.vmd' failed. No such file or
 * directory.", "fread failed on '/data'. Is a directory.". What a readable file holds fails
 * with the codes of its content (an empty or unknown file VXM_ERROR_GENERAL). */
#define VXM_ERROR_FILE 0x80000201u           /* a file or folder that cannot be opened, read, made or written, an ARC file of a newer version; a database client library not loaded */
#define VXM_ERROR_DEFINITION_FILE 0x80001000u /* an ARC or TREBIN file whose format is invalid or whose references name nothing */
/* Definition editing, result tables and date-times. */
#define VXM_ERROR_DEFINITION 0x80000800u     /* a table grammar that is not a node asked for sub-grammars, or with an illegal grammar root; a separator without a default */
#define VXM_ERROR_CELL_TYPE 0x80000801u      /* a typed table getter or setter on a column of another type */
#define VXM_ERROR_DATA_TYPE 0x80000900u      /* a type its setter does not take (a column's type, a sub-field's data type: see the families), refused before anything changes; an unknown type met in a table or mapping */
#define VXM_ERROR_INDEX 0x80002000u          /* a table row, column or sub-table index out of range; a date-time part out of range */
#define VXM_ERROR_DATE_TIME 0x80000600u      /* a value that does not fit its date-time mask (date-times, scripts, mapping) */
/* Reading a message: parses, translations, transformation, diff, acknowledgement (header). */
#define VXM_ERROR_MESSAGE_TOO_SHORT 0x80001100u /* too short to hold the header segment and its encoding characters */
#define VXM_ERROR_HEADER_MISSING 0x80001200u /* the message does not start with the configuration's header segment (also XML to message) */
#define VXM_ERROR_ENCODING_CHARACTERS 0x80001201u /* the header's encoding characters repeated, missing or not ended */
#define VXM_ERROR_NO_HEADER_NAME 0x80001202u /* version 2: the configuration names no header segment */
#define VXM_ERROR_NO_SEGMENT_DELIMITER 0x80001203u /* version 2: the configuration has no segment delimiter */
#define VXM_ERROR_NO_FIELD_DELIMITER 0x80001204u /* version 2: the configuration has no field delimiter */
#define VXM_ERROR_SUB_SUB_FIELD_DELIMITER 0x80001205u /* version 2: sub-field delimiter off but sub-sub-field delimiter on */
#define VXM_ERROR_TOO_MANY_REPEATS 0x80001206u /* a field with more than 10,000 occurrences */
#define VXM_ERROR_SEPARATOR_LEVEL 0x80000700u /* versions 0 and 1: a repeat character deeper than the level being parsed */
/* Parses and translations: identification and validation against the definition. */
#define VXM_ERROR_UNIDENTIFIED 0x80002001u   /* no message definition matches ("Message type is unidentified."; when an identifier of the configuration names a segment it does not define, the text then names it: " Identifier 1 of message `ADT_A04' names the segment `MSX', which configuration `default' does not define.") */
#define VXM_ERROR_UNDEFINED_SEGMENT 0x80002002u /* versions 0 and 1: a segment the definition does not define, or (1) cannot place; a tree XML encoding: a segment the grammar passes over or reorders */
#define VXM_ERROR_INVALID_VALUE 0x80002003u  /* a field that fails its checks: type, length, repeats, required ("Segment PID failed validation: ..."); in table XML, a number column's text that is no number of its type, and a double cell holding infinity or NaN, which table XML cannot carry (refused when written); in message generation, such a double cell or outgoing equation value, which a message cannot carry */
#define VXM_ERROR_GRAMMAR 0x80002004u        /* version 0: segments out of the message grammar (order, required, repeats, trailing) */
#define VXM_ERROR_NO_SEGMENT_NAME 0x80002005u /* versions 0 and 1: a segment without a name */
#define VXM_ERROR_VALIDATION_RULE 0x80002006u /* a segment validation rule failed, or a script raised a validation error */
#define VXM_ERROR_SEGMENT_NOT_IN_GRAMMAR 0x80002007u /* versions 1 and 2: a segment that cannot be placed (version 1: also a required one missing before it) */
#define VXM_ERROR_REQUIRED_MISSING 0x80002008u /* versions 1 and 2: a required segment or group is missing */
#define VXM_ERROR_SEGMENT_REPEATS 0x80002009u /* versions 1 and 2: a segment repeated more often than its grammar allows */
#define VXM_ERROR_GROUP_REPEATS 0x80002010u  /* versions 1 and 2: a group repeated more often than its grammar allows */
/* Scripts and XML readers. */
#define VXM_ERROR_SCRIPT 0x80003000u         /* an error object a script made; an XML element name the tree encoding cannot place; batch readers */

/* Named parameters of the errors of a parse, translation or transformation
 * (_VXMerrorGetParameter; the keys an error holds are listed by _VXMerrorGetKey). An error holds
 * only the keys of its kind: test one with _VXMerrorHasParameter, because _VXMerrorGetParameter
 * of a key the error does not hold adds it with an empty value (and the count of keys grows by
 * one). Positions count from 1, repeats from 0.
 * Which keys each error holds. Every one holds PlainError; "the position" stands for
 * MessageSegmentIndex, MessageSegmentName and SegmentRepeatIndex.
 * - 0x80002001: MessageType, TriggerEvent, MessageStructure.
 * - 0x80002002 (versions 0 and 1): the position.
 * - 0x80002003: FieldIndex, FieldName, SegmentGrammarName, SegmentGrammarErrorCode and
 *   SegmentGrammarErrorDescription; versions 1 and 2 add the position and GrammarSegmentName.
 *   A value that was sent adds FieldValue and FieldRepeatIndex: a required field that is missing
 *   (kind 0) and a field repeated too often (kind 1) have neither, and a bad escape sequence
 *   (kind 8, version 2) has FieldRepeatIndex and no FieldValue (PlainError quotes the sequence and
 *   the segment). A fault in a component adds SubFieldIndex and SubFieldName (FieldValue is then
 *   the component's value), in a sub-component also SubSubFieldIndex and SubSubFieldName; a value
 *   too long adds MaxLength. The table XML reader's 0x80002003 (a text in an integer or double
 *   column that is no number of that type: not the whole text, beyond 64 bits or beyond the
 *   range of a double) holds no parameter; its description names the line and column of the
 *   column element, the column, the table and the text.
 * - 0x80002004, and 0x80002005 under version 0: PlainError alone; 0x80002005 under version 1:
 *   the position and GrammarSegmentName.
 * - 0x80002007: the position and GrammarSegmentName.
 * - 0x80002008: GrammarSegmentName, MessageSegmentIndex and SegmentRepeatIndex.
 * - 0x80002009, 0x80002010: MessageSegmentIndex, SegmentRepeatIndex, MessageSegmentName when a
 *   segment is at fault, GrammarSegmentName (under version 2 for a segment only); version 1 adds
 *   MaximumRepeat.
 * - 0x80002006: the ValidationRule... keys below.
 * - Every other code: PlainError alone.
 * What the keys hold:
 * - PlainError: the error's own text (the description adds a report with the message).
 * - MessageType, TriggerEvent, MessageStructure: the components of MSH-9 of a message that no
 *   definition identifies (0x80002001), as sent ("" for a missing one).
 * - MessageSegmentIndex: the faulty segment's position in the message, from 1 (MSH is 1);
 *   MessageSegmentName: its name as sent. For a missing item (0x80002008) no segment is at fault
 *   and the index locates nothing: GrammarSegmentName names what is missing. Under version 0
 *   a field error (0x80002003) carries no segment position (its text names the segment), and its
 *   texts "Segment N: ..." count segments from 0.
 * - SegmentRepeatIndex: under version 2, which occurrence of a repeating segment, from 0 (the
 *   second NK1 is 1); versions 0 and 1 always give 0.
 * - GrammarSegmentName: the message grammar item the segment was checked against, or the
 *   missing one; SegmentGrammarName: the segment definition whose field checks failed.
 * - FieldIndex: the field's number in its segment definition, from 1; with the sample
 *   definition that is the HL7 number (PID-3 is 3, and MSH-10, the control id, is 10, since
 *   MSH-1 is the field separator); FieldName, FieldValue: its name and its value as sent (of the
 *   component or sub-component at fault); FieldRepeatIndex: which repeat of the field, from 0.
 * - SubFieldIndex, SubFieldName: the component, from 1; SubSubFieldIndex, SubSubFieldName: the
 *   sub-component, from 1; MaxLength: the length limit a value passed.
 * - SegmentGrammarErrorCode, SegmentGrammarErrorDescription: the kind of field fault:
 *   0 "Required field missing", 1 "Field max repeats exceeded", 8 "Bad Escape Sequence",
 *   10 "Invalid Integer", 11 "Invalid Double", 12 "Invalid DateTime", 15 and 16 "Missing
 *   required data" (a required component, sub-component).
 * - MaximumRepeat: the most repeats the grammar allows (0x80002009, 0x80002010).
 * - A failed validation rule (0x80002006): ValidationRuleName, ValidationRuleClassName,
 *   ValidationRuleClassId, and after its kind RequiredFieldIndex (from 1), RequiredFieldName,
 *   RegularExpression, OriginalValue, FieldRegularExpression, FieldOriginalValue,
 *   DependentFieldRegularExpression, DependentFieldOriginalValue; a Python rule adds the
 *   parameters its script sets.
 * - Offset: the byte position in a TREBIN definition file that could not be read: in the file
 *   for its header and compressed body, in the decompressed stream for the records inside it
 *   (the text says which), the file's length for a definition whose parts do not fit together.
 * Descriptions (_VXMerrorGetDescription). PlainError is held only by the errors of these calls
 * that read a message: the parses (_VXMengineParseMessageA,
 * _VXMengineParseMessageNoPostProcessA), the translations of a message to XML and of tree XML back (_VXMengineTranslateMessageToXml, the
 * Hl7StandardXml calls), the transformations and _VXMengineGenerateAckFromMessage. Their
 * description is a report of several lines, each ended by CR LF: "Error Code: 0x80002008",
 * "Description: " and the error's text (PlainError, itself of several lines for a field fault),
 * "Line: " and "File: " (the library's source line that raised it) when known, one "Key: value"
 * line per parameter but PlainError, the line-feed hint when it applies (see the parse calls),
 * then a diagnostic part: "Diagnostic info follows:", the message or XML read, its hex dump and
 * the engine's version. The message and its hex dump show the first 65536 bytes only: a longer
 * message is followed by the line "<message output is truncated to 65536 bytes from original
 * length of N bytes>", its dump by "<hex dump is truncated to 65536 bytes from original length of
 * N bytes>", so that a failure costs about what the message costs. Every other error (a load, save or schema file, a definition edit, a
 * table call, _VXMengineSimpleParse, _VXMengineTranslateXmlToMessage, _VXMengineMessageDiff,
 * _VXMenginePostProcessMessageA) has no PlainError: its description is the error's own text,
 * with no report; a host prints PlainError when the error has it, else the description. */
VXM_API VXMhandle _VXMerrorCreate(VXMhandle* pError, const char* Description);
/* Arguments: the error and reference calls read a handle that names no live error (NULL, another
 * kind's, one freed) as none: _VXMerrorRelease, _VXMreferenceAddRef and _VXMreferenceRelease do
 * nothing and succeed, the getters write the empty text, 0 or false; -1 is refused by every
 * getter but _VXMerrorGetDescription. */
VXM_API VXMhandle _VXMerrorRelease(VXMhandle Error);
VXM_API VXMhandle _VXMerrorGetDescription(VXMhandle Error, const char** pDescription);
VXM_API VXMhandle _VXMerrorGetCode(VXMhandle Error, int64_t* pCode);
VXM_API VXMhandle _VXMerrorGetParameter(VXMhandle Error, const char* Name, const char** pValue);
VXM_API VXMhandle _VXMerrorHasParameter(VXMhandle Error, const char* Name, unsigned char* pHas);
VXM_API VXMhandle _VXMerrorGetCountOfParameter(VXMhandle Error, int64_t* pCount);
VXM_API VXMhandle _VXMerrorGetKey(VXMhandle Error, int32_t Index, const char** pKey);
VXM_API VXMhandle _VXMreferenceAddRef(VXMhandle Error);
VXM_API VXMhandle _VXMreferenceRelease(VXMhandle Error);

/* Free-standing exception objects. */
VXM_API VXMhandle _VXMexceptionCreate(void);
VXM_API VXMhandle _VXMexceptionAddRef(VXMhandle Exception);
VXM_API VXMhandle _VXMexceptionRelease(VXMhandle Exception);
VXM_API VXMhandle _VXMexceptionGetDescription(VXMhandle Exception, const char** pDescription);
VXM_API VXMhandle _VXMexceptionGetCode(VXMhandle Exception, uint32_t* pCode);
/* Arguments: these three do not read the exception handle (the empty text, 0). */
VXM_API VXMhandle _VXMexceptionGetParameter(VXMhandle Exception, const char* Name, const char** pValue);
VXM_API VXMhandle _VXMexceptionGetCountOfParameter(VXMhandle Exception, uint32_t* pCount);
VXM_API VXMhandle _VXMexceptionGetKey(VXMhandle Exception, uint32_t Index, const char** pKey);

/* Engine handles. _VXMengineCreate makes a handle; the engine behind it is built on first use
 * and its reference count starts at 0. Every call works at any count, but the engine is freed
 * only by the release that brings the count back to 0: call _VXMengineAddRef once after
 * _VXMengineCreate and _VXMengineRelease once at the end (on the same thread; a reference taken
 * on a thread that ended is released from any thread, see Threads). A release at count 0 fails
 * and frees nothing. The last release frees the engine and the handle itself, with everything
 * loaded (nothing of the handle stays; in per-thread mode the engine of another thread that made
 * calls on it goes at that thread's next call on an engine handle, or after its end at any
 * thread's next call on one, see Threads). The handle must not be used again: from the last
 * release on, every call on it, from any thread (the releasing one, one that made calls on it,
 * while it runs and once it ended, one that starts later), fails with "The engine handle names
 * no engine: ..." and makes nothing, until a new handle takes its place.
 * _VXMengineFreeBuffer frees the buffers of the engine, config, composite, segment and
 * date-time-grammar Dump calls. */
/* Threads. An engine serves one thread at a time and takes no lock while it works: give each
 * thread an engine of its own (its own _VXMengineCreate and load), or set the environment
 * variable VXM_JAVA_THREAD_LOCK to "true" before the calls, and one handle then resolves to a
 * separate engine for each calling thread (made on the thread's first call, loaded with the
 * file the handle last loaded: in this mode alone the handle keeps that file's bytes, and only
 * while it holds a reference). Without that setting all threads of a handle share its one
 * engine, and the host must keep their calls from overlapping (a mutex of its own around each
 * call is enough; the tables, trees, date-times and errors may be used outside it, a text the
 * engine returns only until the next call that writes it). In per-thread mode
 * _VXMengineLoad loads the calling thread's engine while the other threads' calls go on, and
 * every other thread's engine takes the same file at that thread's next call on the handle,
 * never during a call already running. That call ends every definition handle the thread took
 * before (see Who owns what), whichever thread loaded: from then on a call given one fails, the
 * call that took the load in included (_VXMengineNextMessage on an earlier place), while a call
 * given only a definition handle before the thread's next call on the engine handle still
 * answers from the definition the thread had. A message index that a parse wrote (or a lookup
 * by name) names the message at that place of the definition loaded when the index is used, not
 * of the one the parse used: after a load, in per-thread mode also one made on another thread
 * (which reaches this thread's engine at its next call, the lookup included), the same index
 * names another message, with success, or none. A host keeps a parse's message and its name
 * together by reading the name from the result table (_VXMtableName: the table answers for the
 * definition it was filled from, or fails once that is gone), or by a lock of its own held
 * across the parse, the lookup and every load. In per-thread mode a held table's definition goes
 * when the engine of the thread that filled it takes a load (one made on that thread, or one
 * made on another thread, which that engine takes at its thread's next call on the handle, the
 * lookup included) or _VXMengineClear, or when that engine removes the message: from that call
 * on _VXMtableName and the other table calls fail with "The table's message definition was
 * removed or reloaded: parse into it again."; the thread's end and the handle's last release
 * keep it while the table is held (below).
 * The engine of a thread that ends goes with the thread, whether or not the handle holds a
 * reference, though not from the thread's end: the library's thread-key destructor only tells
 * the handle, and the handle's next call, from any thread, ends that engine before it does its
 * own work (so does the handle's last release; once that was made, any thread's next call on an
 * engine handle). Its interpreter ends there, its last output (a script's atexit function that
 * prints, what such a function asks through query()) reaching that engine's callbacks inside
 * that call, on the thread that made it; the texts it returned (its working message text, the
 * names read from its definition) and its definition handles go with the thread (use none of
 * them after the thread's end). Only its definition stays while a result table filled from
 * it is held (a table the host made, or a sub-table it took a reference to), so that table
 * reads on, also after the handle's last release; the definition goes with the last of those
 * tables (at its release, or its next parse), on the thread that makes that call. A thread's
 * engine on a handle whose last release another thread made goes in the same way at the
 * thread's next call on an engine handle in per-thread mode (its interpreter's last output
 * reaching the log callback from inside that call), or, when that engine runs a call then (the
 * call comes from its callback), at the thread's first call on an engine handle after that call
 * returned; or after the thread's end as above. A reference taken on a thread outlives it: it
 * becomes the handle's, the handle serves on (from the file's bytes it keeps while it holds a
 * reference), and any thread that holds no reference of its own on the handle releases it with
 * _VXMengineRelease, the last of them ending the handle as any last release does. A thread
 * whose first per-thread call comes from a thread-key destructor of the host's in the last round
 * of key destructors (PTHREAD_DESTRUCTOR_ITERATIONS; the C library runs no later one) is served,
 * and its engine goes once another thread's call finds the thread gone: at the handle's last
 * release, at a release from a thread without a reference, or once the handle's threads have
 * doubled since it last looked. What per-thread engines keep is thus bounded by the threads
 * alive, the threads that ended since the handle's last call, the tables held and the references
 * held. Once the library's own thread-key destructor has run on a thread, every call that thread
 * makes on an engine handle in per-thread mode (from a later key destructor of the host's) is
 * refused, changing nothing, with "<export> refused the call: the calling thread is ending, and
 * its engines end with it (per-thread mode): once the library's thread-key destructor has run on
 * a thread, a call the thread makes from a later key destructor (the host's) gets no engine;
 * make it before the thread ends."
 * Hosts whose runtimes have threads of their own (Go, a JVM, .NET). The library calls the host's
 * code (the log callbacks, the query callback, the database-creation callback, a schema's
 * progress callback, and through the log the wrapper's output logs) only inside a call the host
 * made, on the thread that made it: never from a thread's end, from exit() or from a thread of
 * its own. A runtime that lets a thread go before the thread's key destructors run (Go once a
 * goroutine locked to its thread ends, a JVM or .NET once it detached the thread) thus never
 * finds its callback called on a thread it let go. In per-thread mode a call reaches the engine
 * of the OS thread that makes it: a goroutine reaches the engine of whichever thread runs it at
 * that moment, so one that works on an engine across calls (sets its log callback or key/value
 * pairs, loads, parses and reads the results) calls runtime.LockOSThread first and stays locked
 * through them; if it ends still locked, Go ends the thread, and that thread's engine ends at
 * the handle's next call from any goroutine, its last lines reaching its log callback there. A
 * callback's context must therefore stay valid until the handle's last release returns. Objects an engine hands out (definition objects, the texts it returns) go
 * with that engine. Result tables (with their sub-tables and cell date-times),
 * untyped trees, date-times and error handles are each used by one thread at a time, and may pass
 * to another thread, which may read and release them while the engine goes on with other calls.
 * Keep the reads of a table apart from a load or a definition edit on the engine that filled it (in
 * per-thread mode a load reaches another thread's engine at that thread's next call). Process-wide,
 * whatever engine or thread calls them: the Python interpreter (one per process, started by the
 * first call that runs a script; each engine runs its scripts in a sub-interpreter of its own,
 * made by its first script, and the scripts of different engines take turns as "Scripts and
 * threads" below says),
 * _VXMoptimizeForUtf8 and _VXMenableUnicodeInPython
 * (switches set without a lock: call them once at start-up, before engines run), _VXMputenv
 * (the process environment: it changes a variable under the library's lock, which every use of
 * the environment or of the C library's time zone made in a call takes too, expat's and the
 * interpreter's starts, which write both, included; a database client library's own reads while
 * it connects, and a script's os.putenv, time.tzset and time.mktime, are outside it: set what
 * those read before the calls),
 * and the locale and character-set exports (which hold nothing). The
 * log callbacks are per engine: they are set on the engine that serves the calling thread.
 * Definitions without scripts never need the interpreter. A failed start of the interpreter
 * fails the call that needed it (0x80000100, "Unable to start the Python interpreter (...)");
 * the next such call tries again, unless the start failed half-way (the text then says that the
 * interpreter cannot be started again in this process, and ends with what the interpreter
 * reported, such as its path configuration, which never reaches fd 2). In a process whose Python interpreter the host started itself
 * (a Python program that loads the library through ctypes, a host that embeds Python), the
 * library leaves that interpreter, its thread states and its lock untouched: engines work, and
 * every call that runs a script fails with 0x80000100 "Scripts cannot run in this process: its
 * Python interpreter (...) was started by the host, ...". Of several copies of the library in one
 * process (one file installed at two paths, each opened RTLD_LOCAL), the first whose script needs
 * the interpreter runs it; in the others every call that runs a script fails with 0x80000100
 * "Scripts cannot run in this process: its Python interpreter belongs to another copy of the
 * library loaded beside this one (...)" until that copy is unloaded.
 * Unloading: a host releases every engine and every object it holds before dlclose, which then
 * finalises the interpreter, stops the library's threads and frees all it made (README.md,
 * "Unloading"); while an engine lives, dlclose leaves the library loaded. */
VXM_API VXMhandle _VXMengineCreate(VXMhandle* pEngine);
/* Arguments: a null handle is success with nothing done in _VXMengineAddRef and
 * _VXMengineRelease. */
VXM_API VXMhandle _VXMengineAddRef(VXMhandle Engine);
VXM_API VXMhandle _VXMengineRelease(VXMhandle Engine);
VXM_API VXMhandle _VXMoptimizeForUtf8(int32_t Flag);
VXM_API VXMhandle _VXMenableUnicodeInPython(int32_t Flag);
VXM_API VXMhandle _VXMengineFreeBuffer(char** pBuffer);

/* Text and the text mode. Every text that crosses this interface is bytes in the engine's text
 * mode, one process-wide switch (_VXMoptimizeForUtf8, set once at start-up, before any load):
 * - 8-bit text, the default: each byte is the character of its value (ISO-8859-1), so a text
 *   holds the characters U+0000 to U+00FF and no other.
 * - UTF-8 text (_VXMoptimizeForUtf8(1)): each character is its UTF-8 bytes. A byte that is no
 *   part of a UTF-8 character is kept where a text is only held and passed on (a message, a
 *   table cell, a node of a message tree); a script reads it as the lone surrogate U+DC00 +
 *   byte, which goes back as that byte; what must be written or read as characters (XML, a
 *   definition file, a script's source, a text of a definition) refuses it, naming it.
 * - _VXMenableUnicodeInPython, the second switch, changes nothing a script reads or writes, in
 *   either mode: with or without it a script reads each text as a Python str of the mode's
 *   characters (in 8-bit text each byte as the character of its value; in UTF-8 text each
 *   character, above U+00FF too, on every road: field values and field and segment objects,
 *   table cells and rows, key/value pairs, database values, query()) and hands it back as the
 *   mode's bytes. It is kept for hosts that call it.
 * - The texts of a definition (names, descriptions, text settings, expressions, scripts) are held
 *   in that mode: a getter writes those bytes and a setter takes them, in each mode, but for the
 *   line ends of a script: a script setter (and a load) holds every line end, CR LF, a lone CR or
 *   a lone LF, as CR LF and ends the script with one ("a = 1\nb = 2" reads back
 *   "a = 1\r\nb = 2\r\n"), and a script of nothing but spaces, tabs, CRs and LFs reads back
 *   empty; its other bytes are kept. In UTF-8 text each of them is UTF-8: a setter refuses
 *   (VXM_ERROR_GENERAL) a text that is not, that holds one of U+E000 to U+E01F (which a
 *   definition file keeps for the control bytes), or that holds U+FFFE or U+FFFF (no characters
 *   of XML 1.0, which no XML document holds), naming the text, its object and the byte ("The
 *   description of segment `PID' cannot take the text given: it holds, at its byte 2, the byte
 *   0xFC, which is no part of a UTF-8 character: with _VXMoptimizeForUtf8 on, every text of a
 *   definition is UTF-8."), and changes nothing; in 8-bit text a script setter refuses so a
 *   script that declares UTF-8 and is not, or holds U+FFFE or U+FFFF. So a definition saves
 *   with every text a setter took, and the file loads. A character setting (a separator, repeat,
 *   escape or end character, the XML delimiter) is one byte of the message, the same byte in both
 *   modes and written in a definition file as its code (in UTF-8 text only one below 0x80 is a
 *   character of its own); a date-time mask is item codes.
 * - An XML definition file is read by its characters, and the mode decides their bytes. It may
 *   declare the encodings message XML may (see "The text of message XML" below): UTF-8 under
 *   any of its names, or none (it is then UTF-8), and every encoding of one byte to a character
 *   that keeps ASCII under any name the C library's iconv knows (ISO-8859-1 to ISO-8859-16,
 *   windows-1250 to windows-1258, US-ASCII, KOI8-R, ...). Any other declaration refuses the
 *   file (VXM_ERROR_MISUSE) naming the encoding and why: Shift_JIS, GB2312, Big5, EUC-JP,
 *   UTF-7 and UTF-32 write characters in several bytes, EBCDIC does not write ASCII's
 *   characters as ASCII's bytes, ARMSCII-8 reads a byte from 0x80 up as a character of XML's
 *   markup; a file in UTF-16 is refused by that name, and one of single bytes that declares
 *   UTF-16 (or UTF-16LE, UTF-16BE) naming the encoding it declares ("xml error on line 1 column
 *   30. encoding specified in XML declaration is incorrect: the document declares the encoding
 *   'UTF-16', which writes each character in two bytes or more, but the document, its
 *   declaration too, is written one byte to a character: declare the encoding its bytes are
 *   in. ..."). A byte the declared encoding reads as one
 *   of U+E000 to U+E01F (MACINTOSH's 0xF0, IBM868's 0x90, ...), the characters a definition
 *   file keeps for the control bytes, refuses the file naming the byte, the encoding and where
 *   it stands, in either mode. In 8-bit text a value (an element's text or an attribute) that
 *   holds a character above U+00FF is refused (VXM_ERROR_GENERAL) naming the element, its line
 *   and the character ("description on line 12 holds the character U+20AC, which the engine's
 *   8-bit text cannot hold as one byte (...)."). In either mode a value or script that holds
 *   U+E000, which would stand for the zero byte that no text holds (hosts and the script
 *   compiler read a text up to it), is refused the same way, naming the element, its line and
 *   the character. A comment is never read, but it is XML all the same: one that holds "--", or
 *   a byte that is no character of the file's encoding, makes the file malformed, and the load
 *   fails with the XML reader's error (VXM_ERROR_MISUSE, naming the line and column), as for any
 *   other part of the file.
 *   _VXMengineSave writes each text by its characters (in an element's text or attribute each
 *   character outside ASCII as a character reference, in a script as UTF-8; a control byte 0x01
 *   to 0x1F that XML cannot hold as the character U+E000 + byte, which reads back as that byte),
 *   so one definition saves to the same file in either mode. A text that cannot be written so
 *   (in UTF-8 text one that is not UTF-8, or that holds one of U+E000 to U+E01F, U+FFFE or
 *   U+FFFF: no setter takes one, an ARC or TREBIN file may hold them) is refused by the save
 *   (VXM_ERROR_GENERAL), naming the element and the byte, and nothing is written.
 * - ARC and TREBIN files hold bytes and name no encoding. In 8-bit text each text reaches the
 *   engine as the bytes the file holds. In UTF-8 text a text that is UTF-8 is kept as it is, and
 *   any other is read as ISO-8859-1, what a file written by an 8-bit tool holds, and held as its
 *   UTF-8: "M\xFCller" in the file is "M\xC3\xBCller" in the engine. So every text of the
 *   definition is UTF-8: its scripts compile as they did in 8-bit text, and it saves as XML
 *   (unless a text holds one of U+E000 to U+E01F, U+FFFE or U+FFFF in UTF-8 text: see above). A
 *   text that holds a zero byte, which no text holds (hosts and the script compiler read a text
 *   up to it), fails the load in either mode (VXM_ERROR_GENERAL), naming where the XML file would
 *   hold it ("Zero byte in description in table `Result' in global `global': `a\0b', ...").
 * - A script is Python source, which is Unicode: each of its characters means the same whether a
 *   host sets it or a file holds it. In UTF-8 text a script is UTF-8 (a coding declaration is not
 *   read): a setter refuses one that holds a byte that is no part of a UTF-8 character, and
 *   _VXMengineCompileFunction answers its compile error, naming the byte and the line. In 8-bit
 *   text a script is ISO-8859-1, unless its first or second line (the second after a blank or
 *   comment line) declares a coding that CPython reads as UTF-8, found and resolved as CPython
 *   does: a comment holding "coding:" or "coding=", blanks, and a name of letters, digits, '-',
 *   '_' and '.' that is utf-8 or begins utf-8- (in any case, '_' read as '-'), or that CPython's
 *   codec lookup takes to a UTF-8 codec (utf8, u8, utf, cp65001, utf8_ucs2, utf8_ucs4, utf_8,
 *   utf_8_sig) after it puts the name in lower case and each run of other characters than
 *   letters, digits and '.' between two of them as one '_' (also with '.' as '_'):
 *   "# -*- coding: utf-8 -*-", "# coding=UTF8",
 *   "# coding: u8", "# vim: set fileencoding=cp65001 :". Its bytes are then UTF-8, and it may
 *   hold any character. A declaration of any other coding changes nothing: the script is
 *   ISO-8859-1, and a byte of its literals is that byte in a message. That is how CPython reads
 *   latin-1 (and its other names), and ASCII under every coding that keeps ASCII; a byte 0x80 to
 *   0xFF under another coding (cp1252, iso-8859-15) CPython reads as that coding's character, and
 *   a name it knows no codec by it refuses. A file's script that holds a character above U+00FF
 *   and declares no UTF-8 is loaded in 8-bit text as UTF-8 under the line
 *   "# -*- coding: utf-8 -*- (8-bit text; a save leaves this line out)", put before its first
 *   line (a traceback then counts its lines from 2): a getter gives that line with it, a host
 *   that sets the text again sets the same script, and _VXMengineSave leaves the line out again,
 *   so the file holds the script as it was loaded and saved in UTF-8 text. (A file's script that
 *   begins with that very line before such characters gets it once more, which the save leaves
 *   out.)
 * - What a script hands back follows the mode: in 8-bit text a value, field or cell that holds a
 *   character above U+00FF fails the call (UnicodeEncodeError), while an error text, a
 *   SystemExit text and a line the script prints to the log carry such a character as the escape
 *   Python writes for it ("\u20ac"). */

/* Limits of the inputs, by kind, and the calls that apply them.
 * - Message text (the parse calls, _VXMengineSimpleParse, the translations of a message to XML,
 *   the transformations, _VXMengineGenerateAckFromMessage, _VXMengineMessageDiff): no bound on
 *   its size or on its count of segments, fields or components but memory; a field repeated
 *   more than 10,000 times fails with VXM_ERROR_TOO_MANY_REPEATS. The count is of occurrences:
 *   a field of 10,000 occurrences (9,999 repetition separators) parses, one of 10,001 is
 *   refused ("... repeats more than 10000 times. The message is refused.").
 * - Message XML, whatever the encoding (_VXMengineTranslateXmlToMessage,
 *   _VXMengineTranslateHl7StandardXmlToMessage, _VXMengineTranslateHl7StandardXmlToMessageValidate,
 *   with and without validation): at most 64 MB (67,108,864 bytes), refused before it is read
 *   or copied,
 *   and elements nested at most 256 levels (the document's root element is level 1), refused as
 *   the 257th level opens, before any tree grows past it ("xml error on line 1 column 774.
 *   Elements are nested deeper than 256 levels.", in a line of the report under "Full Tree
 *   Validation" with validation), both with VXM_ERROR_MISUSE. A reader that places elements
 *   by their names refuses a name it cannot place first, with its own error. What reading a
 *   document builds stays within 16 times its size plus 4 MB: a document of many small elements
 *   (elements at high positions, empty segments or rows) is refused where it passes that ("xml
 *   error on line L column C. Reading the XML document of N bytes would take more than M bytes
 *   of memory ...", VXM_ERROR_MISUSE), so any document within the limits is read in at most
 *   about 20 times its size; the report of "Full Tree Validation" lists at most 1000 problems
 *   and counts the rest. Every document a call takes, however deep or large, ends in a result
 *   or an error.
 * - The text of message XML: its characters decide the message, whatever encoding the document
 *   was written in (UTF-8, ISO-8859-1, US-ASCII with references, and every single-byte encoding
 *   that keeps ASCII, under any name the C library's iconv knows: "ASCII", "LATIN1", "UTF8",
 *   "windows-1252", "windows-1255", "ISO-8859-15", ..., each byte the character iconv gives
 *   it); another encoding is refused naming it and why ("xml error on line 1 column 30. unknown
 *   encoding: the document declares the encoding 'Shift_JIS', which writes characters in
 *   several bytes ...": every multi-byte encoding, UTF-7, UTF-32; "... which does not write
 *   ASCII's characters as ASCII's bytes": EBCDIC and the national variants of ASCII; "... which
 *   reads its byte 0xA4 as U+0029 ')', a character of XML's markup, names or blanks, which the
 *   reader takes only from ASCII's byte for it": ARMSCII-8, IBM-1133, ISIRI-3342; "... which
 *   reads its byte 0x82 as several characters ...": TSCII; "... encoding specified in XML
 *   declaration is incorrect: the document declares the encoding 'UTF-16', which writes each
 *   character in two bytes or more, but the document ... is written one byte to a character
 *   ...": UTF-16 declared in single bytes), a byte that is no character of the declared
 *   encoding naming the byte and the encoding ("... not well-formed (invalid token): the byte
 *   0x81 is no character of the encoding 'windows-1252' the document declares."), both with
 *   VXM_ERROR_MISUSE; the text mode
 *   (_VXMoptimizeForUtf8) decides their bytes: by default each character up to U+00FF is the
 *   byte of its value and a higher one is refused naming its place, in UTF-8 mode each is its
 *   UTF-8 bytes. A byte the declared encoding reads as one of U+E000 to U+E01F (the stand-ins
 *   below; MACINTOSH's 0xF0, IBM868's 0x90, CWI's 0x9F, ISO_10367-BOX's 0xCB) is that
 *   character, never a stand-in: UTF-8 mode keeps it, 8-bit mode refuses it naming it, the
 *   byte and the encoding (an entity's text holding such a byte is refused in both). The
 *   translations to XML write by the same mode: by default a document holding
 *   bytes from 0x80 is declared ISO-8859-1, each byte the character of its value; in UTF-8
 *   mode the document is UTF-8, and a message whose text is not UTF-8 is refused naming the
 *   byte (VXM_ERROR_MISUSE). The control bytes XML cannot hold are written as U+E001 to U+E01F
 *   and read back from those characters, as references or as they stand. The text of an
 *   element without elements is its value, blanks included; blanks between elements are
 *   layout. Text beside elements, an element where a value stands, a general entity the
 *   reader does not read (external ones, ones declared outside the document: nothing is
 *   fetched, and ones not declared at all) and a UTF-16 document (it cannot pass as a NUL-terminated text) are refused,
 *   naming the element or entity and where it stands (VXM_ERROR_MISUSE; VXM_ERROR_GENERAL for
 *   an element inside a sub-component of STANDARD, "Composite sub field not supported: ...", and
 *   for an element inside a column of the table XML, "The column ... holds the element ...").
 * - Definition files, which are the host's own (_VXMengineLoad, _VXMengineLoad2): the 64 MB and
 *   256 levels of message XML do not apply. A file of any format holds at most 2,147,483,647
 *   bytes (a larger one fails with "VMD file, <path> is too large to load.",
 *   VXM_ERROR_GENERAL). An XML definition file nests its elements at most 1000 levels, so its
 *   message and table grammars nest groups a little less deep than that ("xml error on line L
 *   column C. Elements are nested deeper than 1000 levels.", VXM_ERROR_MISUSE). With message
 *   and table grammars nested as deep as that allows, loading and saving the XML file, parsing
 *   a message under each parser version and translating it to XML each need at most 512 KiB
 *   of the calling thread's stack (a script's own recursion aside). An ARC file
 *   nests its records and grammars at most 1000 levels, a TREBIN file its records 200 levels,
 *   and a TREBIN body expands to at most 1 GiB (1,073,741,824 bytes); past these a file fails
 *   with VXM_ERROR_DEFINITION_FILE. In an XML definition file a number is decimal digits after
 *   an optional sign, blanks around it allowed, and a flag is True or False; any other text
 *   ("2x", "1e0", "0x2", "unbounded", an empty element, "true", "yes"), a number beyond its
 *   range, a data type, grammar kind, rule kind or mask item the format does not have, a
 *   reference to what the file does not hold (a segment_ref past its segments, a
 *   grammar_root_ref past the message grammar, a match or ack_message of no message, a
 *   current_config past the configurations), an element the format does not have, or does not
 *   have in that place, an element without the attribute it is written with (a segment's or
 *   message_grammar's id, which is a number; message_grammar ids may repeat, as older files
 *   number every node 0), a second attribute, text beside elements and an element inside a value
 *   refuse the file at load with VXM_ERROR_GENERAL, naming the element, its value and its line
 *   ("illegal segment_ref `ZPD' on line 22647: a number is written as decimal digits, after a
 *   minus sign when negative."). An incoming_config or outgoing_config past the configurations (a
 *   file saved from an ARC or TREBIN definition whose configuration went holds one; no road uses
 *   them) loads as none: the getter gives 4294967295 and a save writes -1. A map item's
 *   node_index past the fields of its segment, the sub-fields of its composite or the items of
 *   its group loads and works as for a message that lacks that part: _VXMsegmentRemoveField and
 *   _VXMcompositeRemoveField leave such items, and files saved after them hold them; the column
 *   stays empty on a parse and the cell is not written on a generation or a translation from XML.
 *   A node_index or repeat_index past 9999, or an address deeper than 16 pairs, which no edit
 *   makes, refuses the file. The same edits may leave a table grammar's field index past its
 *   segment's fields, which a save refuses: every parse, generation or translation that maps a
 *   row through it is refused with VXM_ERROR_GENERAL, naming it ("illegal grammar_field_index `2'
 *   (table_grammar `PatientIdentifier' of message `ADT_A04', configuration `default'): segment
 *   `PID' has 2 fields."). An ARC or TREBIN file's number beyond its range refuses the file with
 *   VXM_ERROR_DEFINITION_FILE, naming the value; a validation rule's field index, which those
 *   files hold as text, is read as the number it begins with, as files written before hold it. A
 *   database setting's number (the port of a data source, the Timeout option) is refused so when
 *   the database is connected. Before its root element an XML definition file may hold what an
 *   XML editor adds (a UTF-8 byte-order mark, an XML declaration, comments, blank lines; the
 *   root's attribute in either quote); a file that is none of the formats is refused with a text
 *   that says what its first bytes show (UTF-16 text, which is not read, or what an XML
 *   definition file begins with). The time and memory of an XML load grow linearly with the
 *   file's size, however long one of its comments, attributes or texts is. */

/* Engine load, save and parse.
 * Load: _VXMengineLoad2 and _VXMvmdFileType write the file's format: 1 ARC, 2 TREBIN, 3 XML.
 * An ARC or TREBIN file whose format is invalid (cut short, damaged, a reference that names
 * nothing) fails with VXM_ERROR_DEFINITION_FILE and a text that says what is wrong; a TREBIN
 * file's error adds Offset. A well-formed file that holds what the library cannot use (a number
 * past what it indexes, two tables of one name) fails with VXM_ERROR_GENERAL naming the value;
 * an ARC file of a newer version with VXM_ERROR_FILE. A load that fails changes nothing. The map
 * sets of an ARC file written before map-set names were stored get "Mapset", "Mapset 2", ... in
 * each table and configuration; names an ARC or TREBIN file carries are kept as written, even
 * two alike, and only _VXMengineSave refuses those, naming the kind and the name ("Two <kind> are
 * named `<name>'.", the kind one of "composites of configuration `<name>'", "Date/Time grammars
 * of configuration `<name>'", "map sets of table `<name>' in configuration `<name>'", "tables",
 * "columns of table `<name>'", "message definitions" and "configurations").
 * Save: _VXMengineSave writes only Format 3, the XML definition file. 0, 4 and every other
 * number fail with "Cannot save to this VMD file format.", 1 and 2 with "VXARengineInternal:
 * writing not allowed on this platform" (both VXM_ERROR_GENERAL), and nothing is written. The
 * file is written beside Path and renamed over it, so Path holds the old file or the whole new
 * one; the folder of Path must exist and be writable by the caller, even when the file itself
 * is: a folder that refuses the new file is named ("Create a file in folder '/data' failed.
 * Permission denied. A save writes the new definition to a file beside '/data/x.vmd' and
 * renames it over that file, so the folder must be writable."). When Path is a symbolic link
 * (or a chain of them), the save writes the file the link names, in the same way beside that
 * file and in its folder, and the link stays as it was; a link that names no file yet gets the
 * file made where it points. A file at Path keeps its permission bits (a definition
 * that holds a database password loses those of the group and others); a new file gets mode
 * 0666 less the process's umask (0644 under umask 022), or 0600 less the umask when the
 * definition holds a database password; and a file the caller
 * may not write is refused as the system refuses a write into it ("Open file '/data/x.vmd'
 * failed. Permission denied.") and left as it was. A file these calls cannot read or write:
 * VXM_ERROR_FILE, with a text that names Path, never the file written beside it.
 * A definition that holds an enumeration grammar (_VXMengineAddEnumerationGrammar makes one, and
 * an ARC or TREBIN file may hold some) can never be saved: the XML file has no place for it, and
 * the save refuses it ("Enumeration grammar 0 (`') of configuration `default' cannot be saved:
 * the XML file has no place for an enumeration grammar; remove it with
 * _VXMengineRemoveEnumerationGrammar."), or first the composite sub-field typed by one, naming
 * the field ("Field 2 (`Kind') of composite `CE' in configuration `default' is typed by an
 * enumeration grammar, which the XML file cannot carry.").
 * Parse: a message is one C string of segments each ended by a carriage return, as HL7 sends
 * them (every parser version also takes CR LF); a file of LF-ended lines must be converted first
 * (_VXMengineMakeParseable, or as examples/vxm_parse.c does). When a message that holds LF and
 * no CR fails (the whole text is then one segment), the description says so after the error
 * and names _VXMengineMakeParseable; the code and parameters are those of the fault met.
 * With the separators read from the header (_VXMconfigSetParseSeparatorChars, on by default), a
 * header that gives one character to two delimiters (for HL7, MSH-1 and the four encoding
 * characters not all different, or one of them the segment separator) cannot be read: every
 * parser version, the translations, the diff and _VXMengineGenerateAckFromMessage refuse it
 * (VXM_ERROR_ENCODING_CHARACTERS) naming both ("Some delimiters in the message were repeated:
 * the component separator (header position 4) and the sub-component separator (header position
 * 7) are both '^', so the message cannot be read."). Parser version 2 never reads the segment
 * separator from the header: a header position set for it is used by versions 0 and 1 and the
 * tree encodings only.
 * The message index written is that of the identified message definition: a uint64_t that holds
 * a 32-bit value below _VXMengineCountOfMessage, so hand it to the calls that take a uint32_t
 * message index (_VXMengineMessageName, _VXMengineGetMessage) as (uint32_t)Index.
 * _VXMengineSimpleParse writes the count of message definitions when none matched.
 * The table given to a parse is the caller's (create and AddRef it). A parse clears the table
 * when it starts: after a parse that fails the table has no rows, never a part of this message
 * or the rows of the one before. It keeps its binding to the message it was last filled with
 * (by a parse that succeeded, or by _VXMengineCreateEmptyMessageTable): _VXMtableName gives that
 * message's name, _VXMtableCountOfSubTable its count of sub-tables (a segment table its columns),
 * whatever message failed; a table never filled has no binding, and those calls fail. Once the
 * definition of that message is reloaded, cleared or removed, every call on the table but
 * AddRef and Release fails with "The table's message definition was removed or reloaded: parse
 * into it again." (a sub-table also once its own table grammar node is removed). Each table, the
 * one given to the parse and each of its sub-tables, is bound to its own table grammar node: once
 * that node or the node's table definition changed shape (a sub-grammar added or removed, a
 * column added, removed, moved or retyped), every call on that table but AddRef and Release
 * fails with "The table's definition was changed since the table was filled: parse into it
 * again." (both VXM_ERROR_GENERAL). The tables above the changed one still answer the calls that
 * read only their own rows and sub-tables (after a column of a segment's table definition
 * changed, _VXMtableCountOfRow, _VXMtableCountOfSubTable, _VXMtableSubTable and
 * _VXMtableGetSubTableIndex on the root), and _VXMtableDump and _VXMengineGenerateMessage, which
 * read the changed table, fail. A parse into the table binds it afresh, and a parse into it that
 * fails lets such a binding go: the table then has no binding, as a table never filled.
 * _VXMengineMakePrintable and _VXMengineMakeParseable each keep one result text per calling
 * thread, overwritten by that thread's next call. */
VXM_API VXMhandle _VXMengineLoad(VXMhandle Engine, const char* Path);
VXM_API VXMhandle _VXMengineLoad2(VXMhandle Engine, const char* Path, uint32_t* pFileType);
VXM_API VXMhandle _VXMvmdFileType(const char* Path, uint32_t* pFileType);
VXM_API VXMhandle _VXMengineSave(VXMhandle Engine, const char* Path, uint32_t Format);
VXM_API VXMhandle _VXMengineParseMessageA(VXMhandle Engine, const char* Message, uint64_t* pMessageIndex, VXMhandle Table);
VXM_API VXMhandle _VXMengineParseMessageNoPostProcessA(VXMhandle Engine, const char* Message, uint64_t* pMessageIndex, VXMhandle Table);
VXM_API VXMhandle _VXMenginePostProcessMessageA(VXMhandle Engine, const char* Message);
VXM_API VXMhandle _VXMengineSimpleParse(VXMhandle Engine, const char* Message, VXMhandle Tree, uint64_t* pMessageIndex);
/* _VXMengineGetErrorTree writes a new untyped tree, a copy of the message the engine parsed last
 * with its per-node errors, as it is at the call: the host owns it as any tree (AddRef it, Release
 * it at the end), and later parses leave it as it is. The message is the one the engine's last
 * call on a message read, whether that call succeeded or failed: a parse under parser version 0 or
 * 1 (also the parse inside _VXMengineTranslateMessageToXml and _VXMengineTransformMessage), a
 * translation to the tree encodings (_VXMengineTranslateMessageToHl7StandardXml...) under any
 * version, or _VXMenginePostProcessMessageA of that same message text; an engine that read none
 * answers the empty tree. After any other call on a message the call fails (VXM_ERROR_GENERAL)
 * naming that call and why, and never answers with an earlier message: "The engine's last call on
 * a message left no error tree of it: ", the reason and a full stop. The reasons: "parser version
 * 2 parsed it, which builds no untyped tree (a parse under version 0 or 1 does)", "it did not get
 * to read its message into a tree" (its global inbound script failed, its parser version has no
 * parser, or, asked from a callback of that call, its parser has not read the message yet),
 * "_VXMengineSimpleParse read it into the host's tree", "_VXMenginePostProcessMessageA ran its
 * script on a message it did not parse", "_VXMengineGenerateAckFromMessage read only the header of
 * its message, which it keeps in no tree", "_VXMengineGenerateMessage made a message from a table
 * and read none" or "it read XML, which gives no untyped tree of an HL7 message" (the translations
 * from XML). The scripts of a call read no earlier call's message either:
 * environment.input_segment_iterator() walks the message the running call read into that tree
 * (before the call has read one, it has no segment). The table given to a parse or to
 * _VXMengineCreateEmptyMessageTable must be one the host made: a sub-table is refused with "The
 * table given is a sub-table of another table: a parse or an empty message takes a table of its
 * own." (VXM_ERROR_GENERAL). */
VXM_API VXMhandle _VXMengineGetErrorTree(VXMhandle Engine, VXMhandle* pTree);
/* Arguments: _VXMengineInitAfterConfigChange, _VXMengineMakePrintable and
 * _VXMengineMakeParseable do not read the engine handle. */
VXM_API VXMhandle _VXMengineInitAfterConfigChange(VXMhandle Engine);
VXM_API VXMhandle _VXMengineSetRejectBadSegmentGrammarFlag(VXMhandle Engine, unsigned char Flag);
VXM_API VXMhandle _VXMengineGetRejectBadSegmentGrammarFlag(VXMhandle Engine, uint64_t* pFlag);
VXM_API VXMhandle _VXMengineMakePrintable(VXMhandle Engine, const char* Message, const char* LineEnd, const char** pResult);
VXM_API VXMhandle _VXMengineMakeParseable(VXMhandle Engine, const char* Message, const char* LineEnd, const char** pResult);

/* Scripts, logs and host hooks. Each log callback call replaces the engine's log; a null
 * callback, in _VXMengineSetLogCallBack and in _VXMengineSetLogCallBackPerEngine alike,
 * detaches it: the engine's log lines then go nowhere. Nothing of the library or of its
 * interpreter reads the host's standard input or writes to its standard output or error: what
 * scripts print, their warnings and the interpreter's "Exception ignored" reports (also those
 * made while an engine's interpreter ends, at the release or a restart) go to the engine's log;
 * a script's sys.stdin is empty (input() raises EOFError). Only a broken internal check, which
 * then aborts the process, writes its text to fd 2. _VXMengineCompileFunction keeps its
 * error text per calling thread until that thread's next call. A database connection a script
 * opens is kept by the engine for its later scripts and parses until the engine is released; a
 * transaction left open by a script, or by a call (parse, translation, transformation, auto-ACK)
 * that fails, is rolled back, and the script's error says so when one was open. A kept
 * connection that dropped is connected again only if no script statement ran on it; otherwise
 * the call that finds it lost fails, saying so, and the next request connects again. When it
 * dropped while a statement awaited its answer, the server may have carried the statement out
 * and committed it (a COMMIT, or a statement run in autocommit): the text then says that the
 * statement's outcome is unknown and names it; check the database before sending the work
 * again. A connection that cannot be made fails with the client's text and a line naming the
 * data source and type, which the script's get_database raises as a RuntimeError whose text
 * ends "The connection to the database 'hdb@127.0.0.1:3306' (MariaDB) could not be made. while
 * calling get_database".
 * Signals. Signals that the host's threads receive during calls (a profiler's timer, the signals
 * a runtime suspends its threads with, handlers installed without SA_RESTART) do not make a call
 * fail: the library and its interpreter go on after a system call that such a signal
 * interrupts, so the host's handlers need no SA_RESTART. While a thread runs a script, SIGPIPE
 * is blocked on it, so that a write to a pipe or socket whose reader is gone fails with EPIPE
 * instead of ending the process: the callbacks the script's call makes (the query, log and
 * database-creation callbacks) run with it blocked too, threads the script starts inherit the
 * blocked signal, and when the call returns the thread's mask is as it was (a SIGPIPE raised
 * there meanwhile is taken back). A schema's progress callback runs with the mask the host's
 * thread has. While a database client library loads, initialises or connects for a script (a
 * MariaDB client, natively or under its ODBC driver, the first time in the process), it may set
 * SIGPIPE to be ignored for the whole process: until that call into the client returns, a
 * SIGPIPE on any thread of the host's is ignored; then the library puts back every disposition
 * that changed. A handler the host sets meanwhile on another thread, from its own code, stays
 * when it is still in place as the call ends. The one window the library cannot tell apart: a
 * handler the host sets on another thread while a client first loads and initialises, for the
 * signal that client then sets (SIGPIPE), gets back the disposition it had before the call. Set
 * handlers before the first database call, or after it (README, "Platform", has the details).
 * At its unload the library ends a MariaDB client only when it loaded it first: a client the
 * host had loaded itself stays initialised, as the host has it.
 * Key/value pairs (_VXMengineSetPythonKeyValuePair) become global text variables of the engine's
 * scripts, and the query callback (_VXMengineSetPythonCallbackForTarsio) answers their
 * _qorv_tarsio.query(Query, Text). The engine keeps both until they are set again or the engine
 * is released, through loads and through every restart of its interpreter
 * (_VXMengineResetPythonEngine, _VXMengineSimpleParse and
 * _VXMengineTransformMessageReloadAllPythonModules restart it): a host sets them once. A restart
 * drops what the scripts made (their globals and imported modules) and the folders added with
 * _VXMengineExtendPythonLibraryPath. In per-thread mode (see "Threads") these calls set the
 * engine of the calling thread only.
 * Calls from callbacks. The host may call the library from inside every callback it gave it (the
 * log callbacks, the query callback, the database-creation callback, a schema's progress callback).
 * Calls on other engines work as anywhere else: their scripts run, sleep and start interpreters,
 * and those engines may be made, loaded, restarted and released. On the engine whose call made the
 * callback, reads work (its definition, result tables and trees, also the table the running call
 * fills), and so do the script settings (key/value pairs, the query callback, the log callbacks,
 * which a log callback may replace from inside it, the module path, _VXMengineCompileFunction) and
 * an AddRef or a release that leaves a reference. A call there that would take the running call's
 * ground away is refused with VXM_ERROR_GENERAL, changing nothing: a second parse
 * (_VXMengineParseMessageA, _VXMengineParseMessageNoPostProcessA, _VXMenginePostProcessMessageA,
 * _VXMengineSimpleParse), ACK, generation, translation, transformation, _VXMengineMessageDiff or
 * schema writing, a load, _VXMengineResetPythonEngine and the release of the last reference, each
 * "<export> refused the call: the engine is running a call whose callback (a script's query(), the
 * log, the database or progress callback) made this one, and <what it would do>; make it after that
 * call returns, or on another engine." A thread of the host's that makes such a call on a shared
 * engine while another thread's call runs, outside any callback of it, breaks the rule of Threads
 * (the host keeps those calls from overlapping); where the library sees it, the call is refused in
 * the same way with "the engine is running a call of another thread (an engine serves one thread
 * at a time: the host keeps the calls of threads that share one from overlapping), and <what it
 * would do>; ...", which is no promise that every overlap is seen. Editing that engine's definition, or releasing or reshaping
 * the table the running call fills, is the host's to avoid there, as it is while another thread's
 * call runs. The library gives the interpreter up for as long as each callback runs (the log
 * callbacks, the query callback, the database-creation and progress callbacks) and holds no lock
 * there that a call on another engine takes, so a callback may wait for another thread whose call
 * runs a script on another engine, or for a mutex such a thread holds. The last release of an engine ends its interpreter, whose last
 * output (a script's atexit function that prints, say) reaches the log callback from inside
 * _VXMengineRelease: until that release returns, every call on that handle from the releasing
 * thread, reads, AddRef and release included, is refused, changing nothing, with
 * "<export> refused the call: the engine is running a call whose callback (a script's query(), the
 * log, the database or progress callback) made this one, and that call is the release of the
 * engine's last reference, which is freeing the engine; make it after that call returns, or on
 * another engine." During _VXMengineResetPythonEngine the old interpreter's last output reaches
 * the log callback in the same way; the calls made there are served or refused as above, and a
 * key/value pair set there is kept for the new interpreter. In per-thread mode the engine of the calling thread is the one whose call runs: a
 * thread the callback starts has an engine of its own, and a load made through the handle meanwhile
 * reaches the calling thread's engine at its first call after the running one.
 * Scripts and threads. The scripts of different engines, and the threads scripts started, take
 * turns as Python threads do: the one that runs gives the interpreter up while it waits (sleeps,
 * blocks on a file, socket, pipe, lock, event or thread, runs a call of a database object, calls
 * the host's query callback) and otherwise after the interpreter's switch interval
 * (sys.getswitchinterval(), 5 ms unless a script sets another) once another thread wants it. So a
 * host's call gets the interpreter within about that interval whatever another engine's script or
 * a script's thread computes in Python (code that holds the interpreter inside a C extension
 * without giving it up holds up the call until it does). A wait inside a script (a sleep, a read
 * of a file or socket, each file an import reads) that ends while a script or thread of another
 * engine computes takes the interpreter back within about two intervals: the waiting thread asks
 * for it after one interval, and the library hands that request on to the interpreter that
 * computes within the next. A script that waits often therefore runs longer beside such a
 * thread (with the 5 ms interval, time.sleep(0.001) takes about 12 ms instead of about 6 ms with
 * one interpreter); a lower switch interval shortens both. A host whose scripts must not overlap
 * (shared files, database transactions) keeps its parses apart itself.
 * A script may start threads (threading). They run in its engine's interpreter, taking turns with
 * the scripts as above; they may compute, sleep, use files, sockets and modules, and what they
 * print is discarded. The objects the engine hands a script (environment, messages, segments,
 * fields of every parser version, tables, grammar objects, database objects, the davo handles of
 * the running call) and the query callback serve only the script
 * the engine runs: a thread that uses them gets a Python RuntimeError ("The environment object
 * cannot be used by a thread that a script started: it serves only the script the engine runs",
 * with the object's kind first; for the callback "query() cannot be called from a thread that a
 * script started: the host's callback answers only the script the engine runs"). A script's threads never end the host, and nothing waits
 * for them: _VXMengineRelease and every restart succeed at once; threads still running keep the
 * interpreter they started in (its globals and modules, not the engine) until they end, and a
 * later call of the library that starts or ends an interpreter ends it then. Threads still
 * running when the process ends, daemon or not, end with it.
 * Fork. Once the interpreter runs, fork() first takes it (within the switch interval, as a call
 * does) and the child starts with it free, so threads scripts started may run in the parent at
 * the fork; they do not run in the child. A child may use the engines it inherited (and make new
 * ones) when none of the parent's other threads was inside a call of the library at the fork: an
 * engine's own locks are not mended in the child. A child forked inside a host callback (log,
 * query) must not return from it into the library (it ends with _exit). A database connection a script opened in the parent stays the parent's:
 * the child never sends on it and never ends its session (a MariaDB connection is let go of in
 * the child; one through ODBC or Oracle is kept unused for the life of the child). The child's
 * first request for a connection on which a script's statements ran fails with "The connection
 * to the database '<source>' (<type>) was opened by the parent process before fork(): ..." (a
 * database object a script kept in a global fails so at every use), and the next request connects
 * anew; a connection without a script's statements is connected anew at once. The parent goes on
 * with its connections as before, whatever its children do with their engines.
 * What the engine hands a script serves only the call that made it, in the engine that runs it:
 * the integer handles of the module davo (values, segments, pools, error objects) are looked up
 * in that call's own table and go with the call, whatever the script counted with AddRef, so a
 * handle kept or guessed afterwards, or one of another engine, raises a RuntimeError naming it.
 * A message value set through a pool the script made is kept by the message's own pool. The
 * engine holds its own modules (varanex, davo, the qorv objects it builds): a script that
 * rebinds or deletes their names, in its globals or sys.modules, changes only its own view, and
 * each engine's varanex and davo are module objects of its own. A script cannot interrupt the
 * host's main thread (_thread.interrupt_main raises RuntimeError), and sys.setrecursionlimit
 * keeps the limit within what the running thread's stack holds (never below 1000), so deep
 * recursion ends in RecursionError. What ends any program ends the host as well: os._exit,
 * os.abort, signals the script sends to the process, and threads it starts with a stack too
 * small for their recursion. */
VXM_API VXMhandle _VXMengineSetLogCallBack(VXMhandle Engine, VXMlogCallback Callback);
VXM_API VXMhandle _VXMengineSetLogCallBackPerEngine(VXMhandle Engine, void* Context, VXMlogCallbackWithContext Callback);
VXM_API VXMhandle _VXMengineCompileFunction(VXMhandle Engine, const char* Source, const char** pError);
VXM_API VXMhandle _VXMengineResetPythonEngine(VXMhandle Engine);
VXM_API VXMhandle _VXMengineExtendPythonLibraryPath(VXMhandle Engine, const char* Directories);
VXM_API VXMhandle _VXMengineSetPythonKeyValuePair(VXMhandle Engine, const char* Key, const char* Value);
/* Arguments: a null engine handle is success with nothing done. */
VXM_API VXMhandle _VXMengineSetPythonCallbackForTarsio(VXMhandle Engine, VXMqueryCallback Callback, void* Context);
VXM_API VXMhandle _VXMengineSetCreateDatabaseFp(VXMhandle Engine, void* Function);
VXM_API VXMhandle _VXMengineSetCreateDatabaseFpContext(VXMhandle Engine, void* Context);
/* _VXMputenv sets a variable of the process environment (see Threads). Every date-time call
 * made after it, on any thread, converts in the zone TZ names at that call: _VXMputenv("TZ", ...)
 * reads the zone again at once, and a TZ that the host's own setenv changed while no call ran is
 * read at the next call that converts. */
VXM_API VXMhandle _VXMputenv(const char* Name, const char* Value);

/* Definition editing: messages and the current configuration's match order. Names and handles
 * belong to the engine. _VXMengineMessageByName for an unknown name succeeds with 0xFFFFFFFF.
 * _VXMengineAddMessage names the new message "Message", or "Message1", "Message2"... when the
 * name is taken. _VXMengineSetAckMessageIndex takes the index of a message, or 4294967295 for
 * none: the definition file names the acknowledgement message, so another index is refused
 * (VXM_ERROR_GENERAL, "Message index 41 cannot be the acknowledgement message of configuration
 * `default': it names none of the 41 messages of the definition, and 4294967295 names none.")
 * and changes nothing. */
VXM_API VXMhandle _VXMengineCountOfMessage(VXMhandle Engine, uint64_t* pCount);
VXM_API VXMhandle _VXMengineMessageName(VXMhandle Engine, uint32_t MessageIndex, const char** pName);
VXM_API VXMhandle _VXMengineMessageByName(VXMhandle Engine, const char* Name, uint64_t* pMessageIndex);
VXM_API VXMhandle _VXMengineGetMessage(VXMhandle Engine, uint32_t MessageIndex, VXMhandle* pMessage);
VXM_API VXMhandle _VXMengineAddMessage(VXMhandle Engine);
VXM_API VXMhandle _VXMengineRemoveMessage(VXMhandle Engine, uint32_t MessageIndex);
VXM_API VXMhandle _VXMengineFirstMessage(VXMhandle Engine, VXMhandle* pPlace);
/* Arguments: a null Place is refused as a null argument ("an argument that must point at an
 * object or a text is null") by _VXMengineNextMessage, the two MatchIndex calls and
 * _VXMengineMoveMessageInMatchOrder, whose null Before moves Place to the end of the order. */
VXM_API VXMhandle _VXMengineNextMessage(VXMhandle Engine, VXMhandle Place, VXMhandle* pNext);
VXM_API VXMhandle _VXMengineMessageIndexFromMatchIndex(VXMhandle Engine, VXMhandle Place, uint32_t* pMessageIndex);
VXM_API VXMhandle _VXMengineSetMessageIndexFromMatchIndex(VXMhandle Engine, VXMhandle Place, uint32_t MessageIndex);
VXM_API VXMhandle _VXMengineGetMessageMatchOrder(VXMhandle Engine, uint32_t MessageIndex, uint32_t* pMatchIndex);
VXM_API VXMhandle _VXMengineMoveMessageInMatchOrder(VXMhandle Engine, VXMhandle Place, VXMhandle Before);
VXM_API VXMhandle _VXMengineSetLastMessageMatchesAll(VXMhandle Engine, unsigned char Flag);
VXM_API VXMhandle _VXMengineGetLastMessageMatchesAll(VXMhandle Engine, unsigned char* pFlag);
VXM_API VXMhandle _VXMengineGetIgnoreMessageIndex(VXMhandle Engine, uint64_t* pMessageIndex);
VXM_API VXMhandle _VXMengineSetIgnoreMessageIndex(VXMhandle Engine, uint32_t MessageIndex);
VXM_API VXMhandle _VXMengineGetAckMessageIndex(VXMhandle Engine, uint64_t* pMessageIndex);
VXM_API VXMhandle _VXMengineSetAckMessageIndex(VXMhandle Engine, uint32_t MessageIndex);

/* Definition editing: grammars and table definitions (owned by the engine).
 * _VXMengineSegmentByName for an unknown name succeeds with 0xFFFFFFFF. An object still in use
 * is not removed: the Remove export fails with an error that names the object and its first
 * user (a composite typing a segment field or a composite sub-field, a segment in a message
 * grammar, a date-time or enumeration grammar typing a sub-field, a table bound to a table
 * grammar of any message). _VXMengineAddTable names the new table "Table", or "Table1",
 * "Table2"... when the name is taken; _VXMengineAddSegment and _VXMengineAddComposite name the
 * new grammar "Segment" or "Composite", or "Segment1", "Composite1"... when a grammar of its
 * kind in the configuration, a message or a grammar of the other kind has the name.
 *
 * Numbers in texts. The refusals of the editing calls, and those of _VXMengineSave of what an
 * edit made, name a field, sub-field, rule, identifier, message definition or grammar by the
 * index the calls take, from 0, in the form "Field 1 (`Text') of composite `CWE'": CWE's second
 * component, CWE.2, the one _VXMcompositeGetFieldName(C, 1) names. A load's refusals, and a
 * save's of a value as the file would hold it (a node_address, a grammar_field_index), name a
 * field, sub-field, rule, identifier or pair by its place in the file, from 1, in the form
 * "field 2 `Text' of composite `CWE'"; a parse's texts and named parameters count fields and
 * components from 1, as HL7 does (see the named parameters above).
 *
 * Element names. The XML encodings and their schemas name elements after the names of message
 * definitions, table definitions, columns, table grammars, segments and composites, so each of
 * these is an element name: an ASCII letter or "_" first, then only ASCII letters, digits and
 * "_" (no blank, dot, other symbol, control byte or non-ASCII byte). The setters below refuse
 * any other name (VXM_ERROR_GENERAL, "Message `ADT_A01' cannot be named `1ABC': a message name
 * begins with a letter or `_' and holds only letters, digits and `_', since the XML encodings
 * name elements after it.") and change nothing. A definition file written before may hold
 * another: it loads and parses as ever, and the XML translations, in both directions, and
 * _VXMengineGenerateSchema refuse it when they would use it, naming the object and the call that
 * mends it ("Segment `P.D' of configuration `default' cannot be used in XML: a segment name
 * begins ...; rename it with _VXMsegmentSetName."): the tree encodings check the names of
 * messages, segments and composites, the table encodings those of messages, tables, columns and
 * table grammar groups. A segment or composite may be unnamed (a gap in a file's segment ids).
 * Two message definitions, two tables, or two composites or Date/Time grammars of a
 * configuration never share a name: the setters refuse a name taken ("Message `ADT_A01' cannot
 * be named `ADT_A04': message 3 has that name."), and a load refuses a file that repeats one.
 * Segments of one name are told apart by their identifiers and may share it. A Date/Time
 * grammar's name names no element: any text without a zero byte is taken. A new Date/Time
 * grammar has the empty name, or "DateTime", "DateTime1", ... when another grammar of the
 * configuration has that.
 * Three more rules, which the setters check as above, keep the XML roads whole. A message,
 * segment or composite name, and a field or sub-field name as "EXPANDED" writes it (with every
 * byte other than an ASCII letter, digit or "_" left out; any other text is taken), does not
 * end in "LST": the XML readers take an element whose name ends so for a list of repeats
 * ("Segment `PID' cannot be named `LST': a segment name does not end in `LST', since the XML
 * readers take an element whose name ends so for a list of repeats."). A message never has the
 * name of a segment or composite of any configuration, nor a segment that of a composite of its
 * configuration, since the schemas name one element after both ("Message `ADT_A01' cannot be
 * named `MSH': segment 0 of configuration `default' has that name, and the schemas name one
 * element after both."). No table is named "Varanex_Import", the root element of the table XML.
 * A loaded definition may hold such names: it parses messages as before, and only the roads that
 * cannot carry a name refuse it, naming the object and the setter that mends it ("Segment `LST'
 * cannot be written in XML: ...; rename it with _VXMsegmentSetName."): the "EXPANDED" and
 * "STANDARD" writers and schemas, the "STANDARD VER 2" schemas for a shared name, and the table
 * schemas for the table. */
VXM_API VXMhandle _VXMengineCountOfSegment(VXMhandle Engine, uint64_t* pCount);
VXM_API VXMhandle _VXMengineGetCountOfSegment(VXMhandle Engine, uint64_t* pCount);
VXM_API VXMhandle _VXMengineGetSegment(VXMhandle Engine, uint32_t SegmentIndex, VXMhandle* pSegment);
VXM_API VXMhandle _VXMengineSegmentByName(VXMhandle Engine, const char* Name, uint64_t* pSegmentIndex);
VXM_API VXMhandle _VXMengineAddSegment(VXMhandle Engine);
VXM_API VXMhandle _VXMengineRemoveSegment(VXMhandle Engine, uint32_t SegmentIndex);
VXM_API VXMhandle _VXMengineGetCountOfComposite(VXMhandle Engine, uint64_t* pCount);
VXM_API VXMhandle _VXMengineGetComposite(VXMhandle Engine, uint32_t CompositeIndex, VXMhandle* pComposite);
VXM_API VXMhandle _VXMengineAddComposite(VXMhandle Engine);
VXM_API VXMhandle _VXMengineRemoveComposite(VXMhandle Engine, uint32_t CompositeIndex);
VXM_API VXMhandle _VXMengineGetCountOfDateTimeGrammar(VXMhandle Engine, uint64_t* pCount);
VXM_API VXMhandle _VXMengineGetDateTimeGrammar(VXMhandle Engine, uint32_t GrammarIndex, VXMhandle* pGrammar);
VXM_API VXMhandle _VXMengineAddDateTimeGrammar(VXMhandle Engine);
VXM_API VXMhandle _VXMengineRemoveDateTimeGrammar(VXMhandle Engine, uint32_t GrammarIndex);
VXM_API VXMhandle _VXMengineGetCountOfEnumerationGrammar(VXMhandle Engine, uint64_t* pCount);
VXM_API VXMhandle _VXMengineGetEnumerationGrammar(VXMhandle Engine, uint32_t GrammarIndex, VXMhandle* pGrammar);
VXM_API VXMhandle _VXMengineAddEnumerationGrammar(VXMhandle Engine);
VXM_API VXMhandle _VXMengineRemoveEnumerationGrammar(VXMhandle Engine, uint32_t GrammarIndex);
VXM_API VXMhandle _VXMengineGetCountOfTable(VXMhandle Engine, uint64_t* pCount);
VXM_API VXMhandle _VXMengineGetTable(VXMhandle Engine, uint32_t TableIndex, VXMhandle* pTable);
VXM_API VXMhandle _VXMengineAddTable(VXMhandle Engine);
VXM_API VXMhandle _VXMengineRemoveTable(VXMhandle Engine, uint32_t TableIndex);
VXM_API VXMhandle _VXMengineClear(VXMhandle Engine);

/* Definition editing: configurations. _VXMengineDeleteConfig refuses the only configuration;
 * the current, incoming and outgoing indexes past the deleted one move down with their
 * configurations, and one left past the last configuration becomes the last. _VXMengineRenameConfig
 * refuses a name another configuration has. _VXMengineSetIncomingConfigIndex and
 * _VXMengineSetOutgoingConfigIndex refuse an index past the configurations.
 * _VXMengineAddConfiguration always fails ("Copying engine configurations is only implemented on
 * windows", VXM_ERROR_GENERAL): a second configuration comes from a definition file that holds
 * it (an XML file with a second config element, loaded with _VXMengineLoad). A definition holds
 * at most 256 configurations in every file format. */
VXM_API VXMhandle _VXMengineCountOfConfig(VXMhandle Engine, uint64_t* pCount);
VXM_API VXMhandle _VXMengineConfigName(VXMhandle Engine, uint32_t ConfigIndex, const char** pName);
VXM_API VXMhandle _VXMengineRenameConfig(VXMhandle Engine, uint32_t ConfigIndex, const char* Name);
VXM_API VXMhandle _VXMengineDeleteConfig(VXMhandle Engine, uint32_t ConfigIndex);
/* Arguments: _VXMengineAddConfiguration does not read its arguments (it always fails). */
VXM_API VXMhandle _VXMengineAddConfiguration(VXMhandle Engine, const char* Name, uint32_t SourceIndex);
VXM_API VXMhandle _VXMengineGetCurrentConfig(VXMhandle Engine, uint64_t* pConfigIndex);
VXM_API VXMhandle _VXMengineSetCurrentConfig(VXMhandle Engine, uint32_t ConfigIndex);
VXM_API VXMhandle _VXMengineGetIncomingConfigIndex(VXMhandle Engine, uint64_t* pConfigIndex);
VXM_API VXMhandle _VXMengineSetIncomingConfigIndex(VXMhandle Engine, uint32_t ConfigIndex);
VXM_API VXMhandle _VXMengineGetOutgoingConfigIndex(VXMhandle Engine, uint64_t* pConfigIndex);
VXM_API VXMhandle _VXMengineSetOutgoingConfigIndex(VXMhandle Engine, uint32_t ConfigIndex);
VXM_API VXMhandle _VXMengineConfig(VXMhandle Engine, VXMhandle* pConfig);
VXM_API VXMhandle _VXMengineSetDefaultDatabase(VXMhandle Engine, const char* Api, const char* DatabaseName, const char* UserName, const char* Password);

/* Definition-wide settings. */
VXM_API VXMhandle _VXMengineGetVmdDescription(VXMhandle Engine, const char** pDescription);
VXM_API VXMhandle _VXMengineSetVmdDescription(VXMhandle Engine, const char* Description);
VXM_API VXMhandle _VXMengineGetUseMachineDoubleTypeInJavaGeneration(VXMhandle Engine, uint64_t* pFlag);
VXM_API VXMhandle _VXMengineSetUseMachineDoubleTypeInJavaGeneration(VXMhandle Engine, uint64_t Flag);
VXM_API VXMhandle _VXMengineGetUseDotNetProperties(VXMhandle Engine, uint64_t* pFlag);
VXM_API VXMhandle _VXMengineSetUseDotNetProperties(VXMhandle Engine, uint64_t Flag);
VXM_API VXMhandle _VXMengineIsUsingPassthruMapping(VXMhandle Engine, unsigned char* pFlag);
VXM_API VXMhandle _VXMengineSetIsUsingPassthruMapping(VXMhandle Engine, unsigned char Flag);

/* Config family: the settings of one configuration, reached through _VXMengineConfig. The engine
 * owns the configuration: Create always fails, AddRef and Release do nothing. Separator levels
 * and database records are indexed from 0; a database index past the list reads as a null text
 * and ignores writes. Texts live until the setting changes; _VXMconfigDump's buffer is freed
 * with _VXMengineFreeBuffer. _VXMconfigGetDatabaseIndex for an unknown label writes -1, and
 * _VXMconfigGetDefaultDatabaseIndex without entries 0xFFFFFFFF.
 * The delimiters of a configuration (every level's separator, the repeat characters and the
 * escape character) are distinct: a setter refuses a character that another delimiter is, and a
 * separator of 0. A level added by _VXMconfigAddSepCharAt gets a separator that is no delimiter
 * yet (the first free of "#$!@*%+=;:,./?-_" and others), to be changed with _VXMconfigSetSepChar.
 * A header position is 0xFFFFFFFF (none) or at most 1023, as in a definition file. A position
 * is refused within the header segment's name, where another delimiter stands, and for a repeat
 * or escape character that is none (0); a repeat or escape character stated in the header cannot
 * become none. _VXMconfigSetHeaderSegment refuses an empty name and one that reaches a stated
 * position. The count of header fields to skip is at most the header segment grammar's fields
 * and its name (3 without a grammar of the header's name): _VXMconfigSetCountOfHeaderFieldToSkip
 * refuses more, and so do the edits that would leave it past that (_VXMconfigSetHeaderSegment,
 * and _VXMsegmentRemoveField, _VXMsegmentSetName or _VXMengineRemoveSegment on the header's
 * grammar), naming the count; lower the count first.
 * A character of a value below the lowest unescaped character or above the highest
 * (_VXMconfigSetLowestNonEscapedChar, _VXMconfigSetHighestNonEscapedChar) is written as a
 * hexadecimal escape (\Xhh\) in the message that XML is read back into: in every field through
 * the tree encodings (_VXMengineTranslateHl7StandardXmlToMessage and ...Validate: EXPANDED, Full
 * Tree Validation, STANDARD, STANDARD VER 2, X12), and in text and enumeration values only
 * through the table encodings (_VXMengineTranslateXmlToMessage), which generate the message
 * from the table read as _VXMengineGenerateMessage does: an integer, double or date/time column
 * is written as its number or date text, unescaped. HL7 carries escapes in text values only: a
 * date/time, integer or double value written with escapes fails its type check when that
 * message is parsed (VXM_ERROR_INVALID_VALUE, SegmentGrammarErrorDescription "Invalid
 * DateTime", "Invalid Integer" or "Invalid Double", under every parser version with FieldValue
 * and the quoted segment as the check read them: "\X35\", not "5"), as a received message with
 * that text does, and the reader of "Full Tree Validation" with validation refuses the document
 * ("Some errors were encountered during conversion: " and a line " [10:5] : Invalid datetime
 * format found in field 7 'DateTime'" for each such value). A lowest unescaped character above
 * the digits escapes every digit. */
VXM_API VXMhandle _VXMconfigCreate(VXMhandle* pConfig);
/* Arguments: AddRef and Release read no handle. */
VXM_API VXMhandle _VXMconfigAddRef(VXMhandle Config);
VXM_API VXMhandle _VXMconfigRelease(VXMhandle Config);
VXM_API VXMhandle _VXMconfigDump(VXMhandle Config, char** pBuffer);
VXM_API VXMhandle _VXMconfigGetCountOfLevel(VXMhandle Config, uint64_t* pCount);
VXM_API VXMhandle _VXMconfigGetSepChar(VXMhandle Config, uint32_t LevelIndex, unsigned char* pChar);
VXM_API VXMhandle _VXMconfigSetSepChar(VXMhandle Config, uint32_t LevelIndex, unsigned char Char);
VXM_API VXMhandle _VXMconfigGetRepeatChar(VXMhandle Config, uint32_t LevelIndex, uint64_t* pChar);
VXM_API VXMhandle _VXMconfigSetRepeatChar(VXMhandle Config, uint32_t LevelIndex, uint64_t Char);
VXM_API VXMhandle _VXMconfigGetSepEscapedChar(VXMhandle Config, uint32_t LevelIndex, uint64_t* pChar);
VXM_API VXMhandle _VXMconfigSetSepEscapedChar(VXMhandle Config, uint32_t LevelIndex, uint64_t Char);
VXM_API VXMhandle _VXMconfigGetEscapedRepeatChar(VXMhandle Config, uint32_t LevelIndex, uint64_t* pChar);
VXM_API VXMhandle _VXMconfigSetEscapedRepeatChar(VXMhandle Config, uint32_t LevelIndex, uint64_t Char);
VXM_API VXMhandle _VXMconfigGetSepCharPosition(VXMhandle Config, uint32_t LevelIndex, uint64_t* pPosition);
VXM_API VXMhandle _VXMconfigSetSepCharPosition(VXMhandle Config, uint32_t LevelIndex, uint64_t Position);
VXM_API VXMhandle _VXMconfigGetRepeatCharPosition(VXMhandle Config, uint32_t LevelIndex, uint64_t* pPosition);
VXM_API VXMhandle _VXMconfigSetRepeatCharPosition(VXMhandle Config, uint32_t LevelIndex, uint64_t Position);
VXM_API VXMhandle _VXMconfigAddSepCharAt(VXMhandle Config, uint32_t LevelIndex);
VXM_API VXMhandle _VXMconfigRemoveSepChar(VXMhandle Config, uint32_t LevelIndex);
VXM_API VXMhandle _VXMconfigMoveSepChar(VXMhandle Config, uint32_t FromIndex, uint32_t ToIndex);
VXM_API VXMhandle _VXMconfigGetEscapeChar(VXMhandle Config, unsigned char* pChar);
VXM_API VXMhandle _VXMconfigSetEscapeChar(VXMhandle Config, unsigned char Char);
VXM_API VXMhandle _VXMconfigGetEscapeCharEscaped(VXMhandle Config, uint64_t* pChar);
VXM_API VXMhandle _VXMconfigSetEscapeCharEscaped(VXMhandle Config, unsigned char Char);
VXM_API VXMhandle _VXMconfigGetEscapeCharPosition(VXMhandle Config, uint64_t* pPosition);
VXM_API VXMhandle _VXMconfigSetEscapeCharPosition(VXMhandle Config, uint32_t Position);
VXM_API VXMhandle _VXMconfigGetHeaderSegment(VXMhandle Config, const char** pName);
VXM_API VXMhandle _VXMconfigSetHeaderSegment(VXMhandle Config, const char* Name);
/* Arguments: does not read the configuration handle. */
VXM_API VXMhandle _VXMconfigGetDefaultHeader(VXMhandle Config, const char** pHeader);
VXM_API VXMhandle _VXMconfigGetCountOfHeaderFieldToSkip(VXMhandle Config, uint64_t* pCount);
VXM_API VXMhandle _VXMconfigSetCountOfHeaderFieldToSkip(VXMhandle Config, uint32_t Count);
VXM_API VXMhandle _VXMconfigGetLowestNonEscapedChar(VXMhandle Config, uint16_t* pChar);
VXM_API VXMhandle _VXMconfigSetLowestNonEscapedChar(VXMhandle Config, uint16_t Char);
VXM_API VXMhandle _VXMconfigGetHighestNonEscapedChar(VXMhandle Config, uint16_t* pChar);
VXM_API VXMhandle _VXMconfigSetHighestNonEscapedChar(VXMhandle Config, uint16_t Char);
VXM_API VXMhandle _VXMconfigGetParseSeparatorChars(VXMhandle Config, uint64_t* pFlag);
VXM_API VXMhandle _VXMconfigSetParseSeparatorChars(VXMhandle Config, uint64_t Flag);
VXM_API VXMhandle _VXMconfigGetOutputTrailingSeparators(VXMhandle Config, uint64_t* pFlag);
VXM_API VXMhandle _VXMconfigSetOutputTrailingSeparators(VXMhandle Config, uint64_t Flag);
VXM_API VXMhandle _VXMconfigGetOutputSegmentLineFeeds(VXMhandle Config, uint64_t* pFlag);
VXM_API VXMhandle _VXMconfigSetOutputSegmentLineFeeds(VXMhandle Config, uint64_t Flag);
VXM_API VXMhandle _VXMconfigGetXmlSchemaSingleFile(VXMhandle Config, uint64_t* pFlag);
VXM_API VXMhandle _VXMconfigSetXmlSchemaSingleFile(VXMhandle Config, uint64_t Flag);
VXM_API VXMhandle _VXMconfigGetUseSegmentChecker3(VXMhandle Config, uint64_t* pFlag);
VXM_API VXMhandle _VXMconfigSetUseSegmentChecker3(VXMhandle Config, uint64_t Flag);
VXM_API VXMhandle _VXMconfigGetDisableUntypedTreeInException(VXMhandle Config, uint64_t* pFlag);
VXM_API VXMhandle _VXMconfigSetDisableUntypedTreeInException(VXMhandle Config, uint64_t Flag);
VXM_API VXMhandle _VXMconfigGetDisablePythonNone(VXMhandle Config, uint64_t* pFlag);
VXM_API VXMhandle _VXMconfigSetDisablePythonNone(VXMhandle Config, uint64_t Flag);
VXM_API VXMhandle _VXMconfigGetIsDatabaseFunctionOn(VXMhandle Config, uint64_t* pFlag);
VXM_API VXMhandle _VXMconfigSetIsDatabaseFunctionOn(VXMhandle Config, uint64_t Flag);
VXM_API VXMhandle _VXMconfigGetEscapeDataForXmlToHL7(VXMhandle Config, unsigned char* pFlag);
VXM_API VXMhandle _VXMconfigSetEscapeDataForXmlToHL7(VXMhandle Config, unsigned char Flag);
VXM_API VXMhandle _VXMconfigGetValidateDataForXmlToHL7(VXMhandle Config, unsigned char* pFlag);
VXM_API VXMhandle _VXMconfigSetValidateDataForXmlToHL7(VXMhandle Config, unsigned char Flag);
/* Only versions 0, 1 and 2 have a parser. The setter stores any number, as a definition file
 * may; with another number every call that reads a message against the definition fails
 * ("Unknown Parser Version : 7", VXM_ERROR_GENERAL): the parses, the translations of a message
 * to XML (the table and the tree encodings, whatever converter the configuration names) and the
 * transformations, until a version with a parser is set. */
VXM_API VXMhandle _VXMconfigGetParserVersion(VXMhandle Config, uint64_t* pVersion);
VXM_API VXMhandle _VXMconfigSetParserVersion(VXMhandle Config, uint32_t Version);
VXM_API VXMhandle _VXMconfigGetMaximumRepeatMappingLimit(VXMhandle Config, uint32_t* pLimit);
VXM_API VXMhandle _VXMconfigSetMaximumRepeatMappingLimit(VXMhandle Config, uint32_t Limit);
/* The message character set is not kept: the getter writes the empty text, the setter does
 * nothing. */
/* Arguments: these two do not read the configuration handle. */
VXM_API VXMhandle _VXMconfigGetMessageCharSet(VXMhandle Config, const char** pCharSet);
VXM_API VXMhandle _VXMconfigSetMessageCharSet(VXMhandle Config, const char* CharSet);
VXM_API VXMhandle _VXMconfigGetPresetConfig(VXMhandle Config, const char** pName);
VXM_API VXMhandle _VXMconfigSetPresetConfig(VXMhandle Config, const char* Name);
VXM_API VXMhandle _VXMconfigGetStubFileDir(VXMhandle Config, const char** pDir);
VXM_API VXMhandle _VXMconfigSetStubFileDir(VXMhandle Config, const char* Dir);
VXM_API VXMhandle _VXMconfigGetStubFileLanguage(VXMhandle Config, const char** pLanguage);
VXM_API VXMhandle _VXMconfigSetStubFileLanguage(VXMhandle Config, const char* Language);
/* The stub file prefix ends the XML schemas' namespaces (see _VXMengineGenerateSchema): the
 * setter drops every blank (0x20) from it ("H L7" is stored as "HL7"). A definition file's
 * stub_file_prefix is taken as written; one that holds a blank is refused, naming the rule
 * ("illegal stub_file_prefix `HL7 v2' on line 70 (configuration `Main'): a stub file prefix holds
 * no blank, ..."), not changed. */
VXM_API VXMhandle _VXMconfigGetStubFilePrefix(VXMhandle Config, const char** pPrefix);
VXM_API VXMhandle _VXMconfigSetStubFilePrefix(VXMhandle Config, const char* Prefix);
/* The XML delimiter joins the parts of element names (PID.5.1): it is '.', '_' or '-'. The
 * setter refuses any other (VXM_ERROR_GENERAL, "The XML delimiter 44 of configuration `default'
 * is refused: it joins the parts of element names and is one of `.', `_' and `-'."). A
 * definition file of any format holding another loads; the tree encodings' translations and
 * schemas refuse it ("The XML delimiter 44 of configuration `default' cannot be used in XML:
 * ...; set another with _VXMconfigSetXmlDelimiter."). */
VXM_API VXMhandle _VXMconfigGetXmlDelimiter(VXMhandle Config, uint64_t* pChar);
VXM_API VXMhandle _VXMconfigSetXmlDelimiter(VXMhandle Config, unsigned char Char);
VXM_API VXMhandle _VXMconfigGetXmlEncoder(VXMhandle Config, const char** pName);
/* Arguments: a null TranslationName is refused by these two, not read as the empty text. */
VXM_API VXMhandle _VXMconfigSetXmlEncoder(VXMhandle Config, const char* TranslationName);
VXM_API VXMhandle _VXMconfigGetXmlEncodingEnum(const char* TranslationName, uint32_t* pEncoding);
VXM_API VXMhandle _VXMconfigGetMainFunction(VXMhandle Config, const char** pSource);
VXM_API VXMhandle _VXMconfigSetMainFunction(VXMhandle Config, const char* Source);
VXM_API VXMhandle _VXMconfigGetParseCompleteFunction(VXMhandle Config, const char** pSource);
VXM_API VXMhandle _VXMconfigSetParseCompleteFunction(VXMhandle Config, const char* Source);
VXM_API VXMhandle _VXMconfigGetPostProcessFunction(VXMhandle Config, const char** pSource);
VXM_API VXMhandle _VXMconfigSetPostProcessFunction(VXMhandle Config, const char* Source);
VXM_API VXMhandle _VXMconfigGetOutgoingMainFunction(VXMhandle Config, const char** pSource);
VXM_API VXMhandle _VXMconfigSetOutgoingMainFunction(VXMhandle Config, const char* Source);
VXM_API VXMhandle _VXMconfigGetOutgoingPostProcessFunction(VXMhandle Config, const char** pSource);
VXM_API VXMhandle _VXMconfigSetOutgoingPostProcessFunction(VXMhandle Config, const char* Source);
VXM_API VXMhandle _VXMconfigGetDatabaseCount(VXMhandle Config, uint64_t* pCount);
VXM_API VXMhandle _VXMconfigAddDatabase(VXMhandle Config, uint64_t* pDatabaseIndex);
VXM_API VXMhandle _VXMconfigRemoveDatabase(VXMhandle Config, uint32_t DatabaseIndex);
VXM_API VXMhandle _VXMconfigGetDatabaseIndex(VXMhandle Config, const char* Label, int64_t* pDatabaseIndex);
VXM_API VXMhandle _VXMconfigGetDefaultDatabaseIndex(VXMhandle Config, uint64_t* pDatabaseIndex);
VXM_API VXMhandle _VXMconfigSetDefaultDatabaseIndex(VXMhandle Config, uint32_t DatabaseIndex);
VXM_API VXMhandle _VXMconfigGetDatabaseLabel(VXMhandle Config, uint32_t DatabaseIndex, const char** pLabel);
VXM_API VXMhandle _VXMconfigSetDatabaseLabel(VXMhandle Config, uint32_t DatabaseIndex, const char* Label);
VXM_API VXMhandle _VXMconfigGetDatabaseAPI(VXMhandle Config, uint32_t DatabaseIndex, const char** pApi);
VXM_API VXMhandle _VXMconfigSetDatabaseAPI(VXMhandle Config, uint32_t DatabaseIndex, const char* Api);
VXM_API VXMhandle _VXMconfigGetDatabaseName(VXMhandle Config, uint32_t DatabaseIndex, const char** pName);
VXM_API VXMhandle _VXMconfigSetDatabaseName(VXMhandle Config, uint32_t DatabaseIndex, const char* Name);
VXM_API VXMhandle _VXMconfigGetDatabaseUserName(VXMhandle Config, uint32_t DatabaseIndex, const char** pName);
VXM_API VXMhandle _VXMconfigSetDatabaseUserName(VXMhandle Config, uint32_t DatabaseIndex, const char* Name);
VXM_API VXMhandle _VXMconfigGetDatabasePassword(VXMhandle Config, uint32_t DatabaseIndex, const char** pPassword);
VXM_API VXMhandle _VXMconfigSetDatabasePassword(VXMhandle Config, uint32_t DatabaseIndex, const char* Password);

/* Composite family: the sub-fields of a composite grammar of the current configuration
 * (_VXMengineGetComposite). _VXMcompositeSetName (and _VXMcompositeGrammarSetName) stores the
 * name unchanged: an element name (see the grammars above) that no other composite of its
 * configuration has; any other, the empty name too, is refused. Data types: 0 string, 1 integer, 2 double, 3 composite,
 * 4 date-time, 5 enumeration; the last three are set together with their grammar. The type
 * setters (_VXMcompositeSetFieldDataType, _VXMcompositeGrammarSetFieldDataType) take 0, 1 and
 * 2: 3, 4 and 5 are refused with a text that names the setter of the grammar, any other number
 * as unknown ("Unknown data type 9 for field 0 `ID' of composite `CX': ..."), both with
 * VXM_ERROR_DATA_TYPE and the sub-field unchanged. Names live until changed; _VXMcompositeDump's
 * buffer is freed with _VXMengineFreeBuffer. */
VXM_API VXMhandle _VXMcompositeDump(VXMhandle Composite, char** pBuffer);
VXM_API VXMhandle _VXMcompositeGetName(VXMhandle Composite, const char** pName);
VXM_API VXMhandle _VXMcompositeSetName(VXMhandle Composite, const char* Name);
VXM_API VXMhandle _VXMcompositeGetDescription(VXMhandle Composite, const char** pDescription);
VXM_API VXMhandle _VXMcompositeSetDescription(VXMhandle Composite, const char* Description);
VXM_API VXMhandle _VXMcompositeCountOfField(VXMhandle Composite, uint64_t* pCount);
VXM_API VXMhandle _VXMcompositeGetIsNode(VXMhandle Composite, uint64_t* pIsNode);
VXM_API VXMhandle _VXMcompositeGetFieldName(VXMhandle Composite, uint32_t FieldIndex, const char** pName);
VXM_API VXMhandle _VXMcompositeSetFieldName(VXMhandle Composite, uint32_t FieldIndex, const char* Name);
VXM_API VXMhandle _VXMcompositeGetFieldDataType(VXMhandle Composite, uint32_t FieldIndex, uint64_t* pType);
VXM_API VXMhandle _VXMcompositeSetFieldDataType(VXMhandle Composite, uint32_t FieldIndex, uint32_t Type);
VXM_API VXMhandle _VXMcompositeGetFieldMaxLength(VXMhandle Composite, uint32_t FieldIndex, uint64_t* pLength);
VXM_API VXMhandle _VXMcompositeSetFieldMaxLength(VXMhandle Composite, uint32_t FieldIndex, uint32_t Length);
VXM_API VXMhandle _VXMcompositeGetFieldIsLengthRestricted(VXMhandle Composite, uint32_t FieldIndex, uint64_t* pFlag);
VXM_API VXMhandle _VXMcompositeSetFieldIsLengthRestricted(VXMhandle Composite, uint32_t FieldIndex, uint64_t Flag);
VXM_API VXMhandle _VXMcompositeGetFieldIsRequired(VXMhandle Composite, uint32_t FieldIndex, uint64_t* pFlag);
VXM_API VXMhandle _VXMcompositeSetIsFieldRequired(VXMhandle Composite, uint32_t FieldIndex, uint64_t Flag);
VXM_API VXMhandle _VXMcompositeGetFieldCompositeType(VXMhandle Composite, uint32_t FieldIndex, VXMhandle* pType);
/* Arguments: a null Type is refused as a null argument; a null Grammar of
 * _VXMcompositeSetFieldDateTimeGrammar gives the sub-field that type without a grammar (that of
 * _VXMcompositeSetFieldEnumerationGrammar is refused: below). */
VXM_API VXMhandle _VXMcompositeSetFieldCompositeType(VXMhandle Composite, uint32_t FieldIndex, VXMhandle Type);
VXM_API VXMhandle _VXMcompositeGetFieldDateTimeGrammar(VXMhandle Composite, uint32_t FieldIndex, VXMhandle* pGrammar);
VXM_API VXMhandle _VXMcompositeSetFieldDateTimeGrammar(VXMhandle Composite, uint32_t FieldIndex, VXMhandle Grammar);
VXM_API VXMhandle _VXMcompositeGetFieldEnumerationGrammar(VXMhandle Composite, uint32_t FieldIndex, VXMhandle* pGrammar);
/* A sub-field typed by an enumeration grammar works in the engine, but a definition holding one
 * can never be saved (the XML file has no place for it): _VXMengineSave refuses it. The type
 * comes with its grammar: a null grammar is refused (VXM_ERROR_GENERAL, "Field 1 (`Text') of
 * composite `CWE' cannot be typed by no enumeration grammar: give one, or type the field
 * otherwise (_VXMcompositeSetFieldDataType).") and changes nothing. A sub-field leaves the type
 * through _VXMcompositeSetFieldDataType; the save takes the definition again once no
 * configuration holds an enumeration grammar either (_VXMengineRemoveEnumerationGrammar). */
VXM_API VXMhandle _VXMcompositeSetFieldEnumerationGrammar(VXMhandle Composite, uint32_t FieldIndex, VXMhandle Grammar);
VXM_API VXMhandle _VXMcompositeAddFieldAt(VXMhandle Composite, uint32_t FieldIndex);
/* A composite without sub-fields is simple: a field (or sub-field) it types holds one value, a
 * plain string, which a parse stores, the tables, the XML encodings and generation carry. Its
 * only sub-field may therefore be removed from a composite in use. A value of another type that a
 * table column of that type gives such a field is generated as its text, as on a sub-field of
 * that type (an integer in decimal, a double as a table writes it); a date-time, which such a
 * composite has no date-time grammar for, fails the generation (VXM_ERROR_GENERAL, "The
 * date-time value set on composite NOTHING in field 10 (MessageControlId) of segment MSH cannot
 * be written: ..."). A composite whose only sub-field is a composite of several (WRAP, its
 * sub-field typed by HD) is no simple one: a field it types holds that composite's parts as the
 * sub-components of its first component ("HOSP&1.2.3&ISO"), which every XML encoding carries.
 * A sub-field may be typed by its own composite, directly or through others, as definition
 * files hold it: a value nests only as deep as the message does, and one that would nest
 * composites more than 64 levels deep (a plain value of a composite that holds itself in its
 * first sub-field) is refused by parser versions 0 and 1 and by generation, naming the
 * composite (VXM_ERROR_GENERAL, "Error parsing XPN composite in field 5 (PatientName) of segment
 * PID: its composites nest more than 64 levels deep."); parser version 2 reads three levels
 * and leaves a composite below them unchecked. */
VXM_API VXMhandle _VXMcompositeRemoveField(VXMhandle Composite, uint32_t FieldIndex);
VXM_API VXMhandle _VXMcompositeMoveField(VXMhandle Composite, uint32_t FromIndex, uint32_t ToIndex);

/* Composite-grammar family: six composite setters under a second name (its length-restricted
 * setter takes only 1 as true) and four members that do nothing. */
VXM_API VXMhandle _VXMcompositeGrammarSetName(VXMhandle Composite, const char* Name);
VXM_API VXMhandle _VXMcompositeGrammarSetFieldName(VXMhandle Composite, uint32_t FieldIndex, const char* Name);
VXM_API VXMhandle _VXMcompositeGrammarSetFieldDataType(VXMhandle Composite, uint32_t FieldIndex, uint32_t Type);
VXM_API VXMhandle _VXMcompositeGrammarSetFieldMaxLength(VXMhandle Composite, uint32_t FieldIndex, uint32_t Length);
/* Arguments: a null Type is refused as a null argument. */
VXM_API VXMhandle _VXMcompositeGrammarSetFieldCompositeType(VXMhandle Composite, uint32_t FieldIndex, VXMhandle Type);
VXM_API VXMhandle _VXMcompositeGrammarSetFieldIsLengthRestricted(VXMhandle Composite, uint32_t FieldIndex, uint64_t Flag);
/* Arguments: the four calls that do nothing read no argument but their out-parameter. */
VXM_API VXMhandle _VXMcompositeGrammarGetName(VXMhandle Composite, const char** pName);
VXM_API VXMhandle _VXMcompositeGrammarGetIsNode(VXMhandle Composite, uint64_t* pIsNode);
VXM_API VXMhandle _VXMcompositeGrammarRemoveField(VXMhandle Composite, uint32_t FieldIndex);
VXM_API VXMhandle _VXMcompositeGrammarSetDescription(VXMhandle Composite, const char* Description);

/* Segment family: fields, identifiers and validation rules of a segment grammar of the current
 * configuration (_VXMengineGetSegment). _VXMsegmentSetName stores the name unchanged: an element
 * name (see the grammars above); any other, the empty name too, is refused. A new field is typed with the configuration's first
 * composite; without a composite the field is refused. A new regular-expression rule's patterns
 * are empty and match every value. Rule kinds: 0 required field, 1 regular expression,
 * 2 regular expression pair, 3 Python rule, 4 situational Python rule. A field removed takes its
 * rules with it; the other rules stay on their fields, and the field a rule names besides its
 * own (a required field, a pair rule's dependent field) stays the one it names as fields are
 * added, removed and moved; a rule that named a removed field names the one that takes its
 * place. The last field, which none would replace, is not removed while a rule of another field
 * names it (VXM_ERROR_GENERAL, "Field 6 (`EventFacility') of segment `EVN' cannot be removed:
 * validation rule 1 of field 1 (`RecordedDateTime') names it as its dependent field, and no
 * field would take its place; remove that rule first (_VXMsegmentRemoveValidationRule)."). A
 * segment identifier's address names a field by its first pair, and the identifier keeps
 * naming that field as fields are added, removed and moved, as the rules do; one that named a
 * removed field names the one that takes its place. The save refuses an identifier that names a
 * repeat its field does not have, so a field is not removed while an identifier names a repeat
 * of it that the field taking its place does not have, nor is a field's maximum repeat set below
 * a repeat that an identifier names (VXM_ERROR_GENERAL, "The maximum repeat of field 1
 * (`PatientIdList') of segment `PID' cannot be 0: identifier 0 of the segment names repeat 2 of
 * field 1, which the field there would not have (it would not repeat); remove that identifier
 * first (_VXMsegmentRemoveIdentifier)."). The full name (the name,
 * then the identifiers' patterns in brackets) lives until the name or an identifier changes;
 * other texts live until changed. _VXMsegmentDump's buffer is freed with _VXMengineFreeBuffer. */
VXM_API VXMhandle _VXMsegmentDump(VXMhandle Segment, char** pBuffer);
VXM_API VXMhandle _VXMsegmentGetName(VXMhandle Segment, const char** pName);
VXM_API VXMhandle _VXMsegmentSetName(VXMhandle Segment, const char* Name);
VXM_API VXMhandle _VXMsegmentGetDescription(VXMhandle Segment, const char** pDescription);
VXM_API VXMhandle _VXMsegmentSetDescription(VXMhandle Segment, const char* Description);
VXM_API VXMhandle _VXMsegmentGetFullName(VXMhandle Segment, const char** pName);
VXM_API VXMhandle _VXMsegmentGetHasDelimiters(VXMhandle Segment, uint64_t* pFlag);
VXM_API VXMhandle _VXMsegmentSetHasDelimiters(VXMhandle Segment, uint64_t Flag);
VXM_API VXMhandle _VXMsegmentCountOfField(VXMhandle Segment, uint64_t* pCount);
VXM_API VXMhandle _VXMsegmentAddField(VXMhandle Segment);
VXM_API VXMhandle _VXMsegmentAddFieldAt(VXMhandle Segment, uint32_t FieldIndex);
VXM_API VXMhandle _VXMsegmentRemoveField(VXMhandle Segment, uint32_t FieldIndex);
VXM_API VXMhandle _VXMsegmentMoveField(VXMhandle Segment, uint64_t FromIndex, uint64_t ToIndex);
VXM_API VXMhandle _VXMsegmentGetFieldName(VXMhandle Segment, uint32_t FieldIndex, const char** pName);
VXM_API VXMhandle _VXMsegmentSetFieldName(VXMhandle Segment, uint32_t FieldIndex, const char* Name);
VXM_API VXMhandle _VXMsegmentGetFieldType(VXMhandle Segment, uint32_t FieldIndex, VXMhandle* pComposite);
/* Arguments: a null Composite is refused as a null argument. */
VXM_API VXMhandle _VXMsegmentSetFieldType(VXMhandle Segment, uint32_t FieldIndex, VXMhandle Composite);
VXM_API VXMhandle _VXMsegmentGetFieldMaxRepeats(VXMhandle Segment, uint32_t FieldIndex, uint64_t* pRepeats);
VXM_API VXMhandle _VXMsegmentSetFieldMaxRepeats(VXMhandle Segment, uint32_t FieldIndex, uint32_t Repeats);
VXM_API VXMhandle _VXMsegmentGetFieldIsRequired(VXMhandle Segment, uint32_t FieldIndex, uint64_t* pFlag);
VXM_API VXMhandle _VXMsegmentSetFieldIsRequired(VXMhandle Segment, uint32_t FieldIndex, uint64_t Flag);
VXM_API VXMhandle _VXMsegmentGetFieldWidth(VXMhandle Segment, uint32_t FieldIndex, uint64_t* pWidth);
VXM_API VXMhandle _VXMsegmentSetFieldWidth(VXMhandle Segment, uint32_t FieldIndex, uint64_t Width);
VXM_API VXMhandle _VXMsegmentGetFieldIncomingEquation(VXMhandle Segment, uint32_t FieldIndex, const char** pSource);
VXM_API VXMhandle _VXMsegmentSetFieldIncomingEquation(VXMhandle Segment, uint32_t FieldIndex, const char* Source);
VXM_API VXMhandle _VXMsegmentGetFieldIncomingEquationIsValid(VXMhandle Segment, uint32_t FieldIndex, uint64_t* pValid);
VXM_API VXMhandle _VXMsegmentFieldIncomingScript(VXMhandle Segment, uint32_t FieldIndex, VXMhandle* pScript);
VXM_API VXMhandle _VXMsegmentGetFieldOutgoingEquation(VXMhandle Segment, uint32_t FieldIndex, const char** pSource);
VXM_API VXMhandle _VXMsegmentSetFieldOutgoingEquation(VXMhandle Segment, uint32_t FieldIndex, const char* Source);
VXM_API VXMhandle _VXMsegmentGetFieldOutgoingEquationIsValid(VXMhandle Segment, uint32_t FieldIndex, uint64_t* pValid);
VXM_API VXMhandle _VXMsegmentFieldOutgoingScript(VXMhandle Segment, uint32_t FieldIndex, VXMhandle* pScript);
VXM_API VXMhandle _VXMsegmentGetCountOfIdentifier(VXMhandle Segment, uint64_t* pCount);
VXM_API VXMhandle _VXMsegmentAddIdentifierAt(VXMhandle Segment, uint32_t IdentIndex);
VXM_API VXMhandle _VXMsegmentRemoveIdentifier(VXMhandle Segment, uint32_t IdentIndex);
VXM_API VXMhandle _VXMsegmentGetIdentAddress(VXMhandle Segment, uint32_t IdentIndex, VXMhandle* pAddress);
VXM_API VXMhandle _VXMsegmentGetIdentifierValue(VXMhandle Segment, uint32_t IdentIndex, const char** pPattern);
VXM_API VXMhandle _VXMsegmentSetIdentifierValue(VXMhandle Segment, uint32_t IdentIndex, const char* Pattern);
VXM_API VXMhandle _VXMsegmentIdentifierValidRegex(VXMhandle Segment, uint32_t IdentIndex, uint64_t* pValid);
VXM_API VXMhandle _VXMsegmentCountOfValidationRules(VXMhandle Segment, uint32_t FieldIndex, uint32_t* pCount);
VXM_API VXMhandle _VXMsegmentAddValidationRule(VXMhandle Segment, uint32_t FieldIndex, uint32_t Kind, VXMhandle* pRule);
VXM_API VXMhandle _VXMsegmentGetValidationRule(VXMhandle Segment, uint32_t FieldIndex, uint32_t RuleIndex, VXMhandle* pRule);
VXM_API VXMhandle _VXMsegmentRemoveValidationRule(VXMhandle Segment, uint32_t FieldIndex, uint32_t RuleIndex);

/* Date-time values (reference counted; create, then AddRef to own, Release at the end). A
 * date-time read from a table cell belongs to the table: no AddRef, no Release.
 * _VXMdateTimeFormat keeps one result text per calling thread, overwritten by that thread's next
 * call. The zone offset is kept in 16-bit minutes: _VXMdateTimeSetZone takes whole hours from
 * -546 to 546 and refuses others, leaving the value as it was. */
VXM_API VXMhandle _VXMdateTimeCreate(VXMhandle* pDateTime);
VXM_API VXMhandle _VXMdateTimeAddRef(VXMhandle DateTime);
/* Arguments: a null handle is success with nothing done in _VXMdateTimeRelease. */
VXM_API VXMhandle _VXMdateTimeRelease(VXMhandle DateTime);
VXM_API VXMhandle _VXMdateTimeGetDATE(VXMhandle DateTime, double* pDate);
VXM_API VXMhandle _VXMdateTimeSetDATE(VXMhandle DateTime, double Date);
VXM_API VXMhandle _VXMdateTimeGetSecondFraction(VXMhandle DateTime, double* pFraction);
VXM_API VXMhandle _VXMdateTimeSetSecondFraction(VXMhandle DateTime, double Fraction);
VXM_API VXMhandle _VXMdateTimeGetZone(VXMhandle DateTime, int16_t* pHours);
VXM_API VXMhandle _VXMdateTimeSetZone(VXMhandle DateTime, int32_t Hours);
VXM_API VXMhandle _VXMdateTimeGetOffsetInMinutes(VXMhandle DateTime, int16_t* pMinutes);
VXM_API VXMhandle _VXMdateTimeSetOffsetInMinutes(VXMhandle DateTime, int16_t Minutes, int16_t Defined);
VXM_API VXMhandle _VXMdateTimeGetOffsetIsDefined(VXMhandle DateTime, int16_t* pDefined);
VXM_API VXMhandle _VXMdateTimeGetIsNull(VXMhandle DateTime, int16_t* pIsNull);
VXM_API VXMhandle _VXMdateTimeSetNull(VXMhandle DateTime);
VXM_API VXMhandle _VXMdateTimeGetTimeT(VXMhandle DateTime, int64_t* pTime);
VXM_API VXMhandle _VXMdateTimeSetTimeT(VXMhandle DateTime, int64_t Time);
VXM_API VXMhandle _VXMdateTimeSetNow(VXMhandle DateTime);
VXM_API VXMhandle _VXMdateTimeFormat(VXMhandle DateTime, const char* Pattern, const char** pText);

/* Date-time masks of a configuration (owned by the engine). _VXMdateTimeGrammarDump's buffer is
 * freed with _VXMengineFreeBuffer. _VXMdateTimeGrammarSetMaskItem refuses a code that is no
 * mask item. */
VXM_API VXMhandle _VXMdateTimeGrammarDump(VXMhandle Grammar, char** pBuffer);
VXM_API VXMhandle _VXMdateTimeGrammarGetName(VXMhandle Grammar, const char** pName);
VXM_API VXMhandle _VXMdateTimeGrammarSetName(VXMhandle Grammar, const char* Name);
VXM_API VXMhandle _VXMdateTimeGrammarGetDescription(VXMhandle Grammar, const char** pDescription);
VXM_API VXMhandle _VXMdateTimeGrammarSetDescription(VXMhandle Grammar, const char* Description);
VXM_API VXMhandle _VXMdateTimeGrammarGetCountOfMaskItem(VXMhandle Grammar, uint64_t* pCount);
VXM_API VXMhandle _VXMdateTimeGrammarGetMaskItem(VXMhandle Grammar, uint64_t ItemIndex, uint64_t* pCode);
VXM_API VXMhandle _VXMdateTimeGrammarSetMaskItem(VXMhandle Grammar, uint64_t ItemIndex, uint32_t Code);
VXM_API VXMhandle _VXMdateTimeGrammarAddMaskItemAt(VXMhandle Grammar, int32_t ItemIndex);
VXM_API VXMhandle _VXMdateTimeGrammarRemoveMaskItem(VXMhandle Grammar, uint64_t ItemIndex);
VXM_API VXMhandle _VXMdateTimeGrammarMoveMaskItem(VXMhandle Grammar, uint64_t FromIndex, uint64_t ToIndex);
VXM_API VXMhandle _VXMdateTimeGrammarGetAllFieldsRequired(VXMhandle Grammar, uint64_t* pRequired);
VXM_API VXMhandle _VXMdateTimeGrammarSetAllFieldsRequired(VXMhandle Grammar, uint64_t Required);

/* OLE automation dates and time values, in the local zone: the zone TZ names at the call (see
 * _VXMputenv), as _VXMdateTimeSetTimeT, _VXMdateTimeGetTimeT, _VXMdateTimeSetNow and the seconds
 * of _VXMdateTimeFormat's %s use it. A local clock time that comes twice (as the clocks go back)
 * is the first of the two; one the clocks skip is read with the offset before the change (2:30
 * as 3:30 where 2:00 becomes 3:00). _VXMoleDateToTimeT refuses a date
 * whose time does not fit its 32-bit out-parameter (after 19 January 2038 03:14:07 UTC, or
 * before 13 December 1901 20:45:52 UTC); _VXMdateTimeGetTimeT gives any time in 64 bits. */
VXM_API VXMhandle _VXMoleDateToTimeT(double OleDate, int32_t* pTime);
VXM_API VXMhandle _VXMtimeTToOleDate(int32_t Time, double* pOleDate);

/* Result tables: create, then AddRef to own; sub-tables and cell date-times belong to their
 * table (no reference is taken for the caller). Column and row indexes count from 0. The cell
 * calls (IsNull, GetIsNull, State, SetNull and the typed Get and Set calls, GetValueAsString)
 * take the column first, (Table, ColumnIndex, RowIndex); the C++ class VXMtable of vxmw.h takes
 * the row first. Texts read from a table live until the cell or the table changes; its name and
 * column names are its definition's, and live until that name changes or the definition is
 * removed or reloaded.
 * - A sub-table handle is never freed while its root table (the table the host made) lives. It
 *   stands for its place in the root: sub-table i of row r of its parent. When the root is
 *   filled again (a parse, a failed parse, _VXMengineCreateEmptyMessageTable), a place the new
 *   content has again keeps its handle, which then reads the new content; while the root has no
 *   such place (fewer rows, a message of another kind, no rows after a failed parse), every call
 *   on the handle but AddRef and Release fails with "The sub-table is no longer part of its
 *   table: the table was filled again or emptied since it was taken. Take it again from the
 *   table." (VXM_ERROR_GENERAL). Once its message definition is reloaded it answers as its root
 *   does until the root is filled again, and from then on as a sub-table without a place; after
 *   a reload, or an edit that changes how many sub-grammars its parent's node has, no later fill
 *   gives it a place again. A sub-table the host holds a reference to
 *   (AddRef) when its root is filled again leaves the root instead: it keeps the rows it had,
 *   lives until its last Release (after which every handle of it and of the sub-tables under
 *   it, borrowed ones too, is gone), and its place gets a new sub-table.
 * - Two kinds of table: a group table (the message's root table and its groups), whose rows hold
 *   sub-tables (_VXMtableCountOfSubTable, _VXMtableSubTable) and no cells; and a segment table,
 *   for which _VXMtableIsNode writes 1: its rows hold cells in named, typed columns, and it has
 *   no sub-tables (_VXMtableCountOfSubTable writes 0, _VXMtableCountOfRowSubTable 0 for any row).
 * - Every call that takes a row, column or sub-table index fails with an error that names the
 *   table and the index when the index is past the end or the table has no such thing (a segment
 *   table has no sub-tables, a group no columns or cells); a table that no parse has filled (nor
 *   _VXMengineCreateEmptyMessageTable shaped) fails every call that needs its shape.
 * - Sub-tables: _VXMtableSubTable, _VXMtableGetSubTable and _VXMtableGetRowSubTable are one call
 *   under three names.
 * - Names to indexes: _VXMtableGetSubTableIndex and _VXMtableGetSubTableNameToIndex are one call
 *   under two names: the sub-table (group or segment table) of that exact name, of a group
 *   table. _VXMtableColumnIndex finds a column of a node table. All three write 0xFFFFFFFF when
 *   nothing has the name (a node table has no sub-tables, a group no columns).
 * - Column type codes (_VXMtableColumnType): 0 string, 1 integer, 2 double, 4 date-time; the
 *   typed getters and setters take only the column's own type (_VXMtableGetValueAsString takes
 *   any, and keeps its text per calling thread until that thread's next call). A double's text,
 *   there and in dumps, table XML and generated messages, has a decimal point and no exponent
 *   under every process locale, and six decimals ("2.500000") unless the value needs more to be
 *   read back the same ("0.0000001", "1.23456789").
 * - Cell states (_VXMtableState): 0 present, 1 present but null (""), 2 null, 3 invalid.
 * _VXMtableDump's buffer is freed with _VXMtableFreeBuffer. */
VXM_API VXMhandle _VXMtableCreate(VXMhandle* pTable);
/* Arguments: a null handle is success with nothing done in _VXMtableAddRef and _VXMtableRelease. */
VXM_API VXMhandle _VXMtableAddRef(VXMhandle Table);
VXM_API VXMhandle _VXMtableRelease(VXMhandle Table);
VXM_API VXMhandle _VXMtableGetTableGrammar(VXMhandle Table, VXMhandle* pGrammar);
VXM_API VXMhandle _VXMtableName(VXMhandle Table, const char** pName);
VXM_API VXMhandle _VXMtableGetTableName(VXMhandle Table, const char** pName);
VXM_API VXMhandle _VXMtableIsNode(VXMhandle Table, uint64_t* pIsNode);
VXM_API VXMhandle _VXMtableCountOfColumn(VXMhandle Table, uint64_t* pCount);
VXM_API VXMhandle _VXMtableCountOfRow(VXMhandle Table, uint64_t* pCount);
VXM_API VXMhandle _VXMtableCountOfSubTable(VXMhandle Table, uint64_t* pCount);
VXM_API VXMhandle _VXMtableCountOfRowSubTable(VXMhandle Table, uint64_t RowIndex, uint64_t* pCount);
VXM_API VXMhandle _VXMtableSubTable(VXMhandle Table, uint64_t RowIndex, uint64_t SubTableIndex, VXMhandle* pSubTable);
VXM_API VXMhandle _VXMtableGetSubTable(VXMhandle Table, uint64_t RowIndex, uint64_t SubTableIndex, VXMhandle* pSubTable);
VXM_API VXMhandle _VXMtableGetRowSubTable(VXMhandle Table, uint64_t RowIndex, uint64_t SubTableIndex, VXMhandle* pSubTable);
VXM_API VXMhandle _VXMtableGetSubTableIndex(VXMhandle Table, const char* Name, uint64_t* pIndex);
VXM_API VXMhandle _VXMtableGetSubTableNameToIndex(VXMhandle Table, const char* Name, uint64_t* pIndex);
VXM_API VXMhandle _VXMtableColumnType(VXMhandle Table, uint32_t ColumnIndex, uint32_t* pType);
VXM_API VXMhandle _VXMtableColumnName(VXMhandle Table, uint32_t ColumnIndex, const char** pName);
VXM_API VXMhandle _VXMtableColumnIndex(VXMhandle Table, const char* Name, uint64_t* pColumnIndex);
VXM_API VXMhandle _VXMtableGetColumnIsKey(VXMhandle Table, uint32_t ColumnIndex, uint64_t* pIsKey);
/* Arguments: does not read the table handle (it always fails). */
VXM_API VXMhandle _VXMtableGetKeyColumnIndex(VXMhandle Table, uint64_t* pColumnIndex);
VXM_API VXMhandle _VXMtableIsNull(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex, unsigned char* pIsNull);
VXM_API VXMhandle _VXMtableGetIsNull(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex, uint64_t* pIsNull);
VXM_API VXMhandle _VXMtableState(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex, uint64_t* pState);
VXM_API VXMhandle _VXMtableSetNull(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex);
VXM_API VXMhandle _VXMtableGetStringA(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex, const char** pValue);
VXM_API VXMhandle _VXMtableGetDouble(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex, double* pValue);
VXM_API VXMhandle _VXMtableGetInteger(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex, int64_t* pValue);
VXM_API VXMhandle _VXMtableGetDateTime(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex, VXMhandle* pDateTime);
VXM_API VXMhandle _VXMtableSetStringA(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex, const char* Value);
VXM_API VXMhandle _VXMtableSetDouble(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex, double Value);
VXM_API VXMhandle _VXMtableSetInteger(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex, int64_t Value);
VXM_API VXMhandle _VXMtableSetDateTime(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex, VXMhandle DateTime);
VXM_API VXMhandle _VXMtableGetValueAsString(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex, const char** pValue);
VXM_API VXMhandle _VXMtableAddRow(VXMhandle Table);
VXM_API VXMhandle _VXMtableAddRowEx(VXMhandle Table, uint64_t* pRowIndex);
VXM_API VXMhandle _VXMtableDump(VXMhandle Table, char** pBuffer);
VXM_API VXMhandle _VXMtableFreeBuffer(char** pBuffer);

/* Engine generation and translation helpers, versions and build. The generated message, the
 * acknowledgement and the XML are the engine's working message text: valid until the next call on
 * the same engine that writes it (the list is at the top of this file).
 * _VXMengineGenerateAckFromMessage reads only the message's header segment and generates the
 * configuration's acknowledgement message from it (what it holds comes from that definition's
 * equations). The header ends at the segment delimiter, as in a parse; a header that holds a line
 * feed before it is refused (VXM_ERROR_GENERAL, the line-feed hint in the description when the
 * message holds no CR), since the ACK would take the next segment's values as header fields. _VXMengineTranslateMessageToHl7StandardXml gives the tree encoding that the
 * configuration's XML converter names (the sample definition names "STANDARD VER 2": one element
 * per segment, field, component). A tree encoding writes the segments as the message grammar
 * places them, values down to sub-components: a message whose grammar passes over a segment (an
 * unknown one, when the definition ignores unknown segments) or places it out of the message's
 * order fails with VXM_ERROR_UNDEFINED_SEGMENT; one with parts below sub-components (a fifth
 * separator level), or with a value where the definition has no place for it (a field past the
 * segment's last, a component past its composite's last sub-field, a part of a field or
 * sub-field of one value, a repeated component), fails with VXM_ERROR_MISUSE; each names the
 * encoding, the segment and its position, and the field, component and sub-component, rather
 * than write XML that gives back another message. Such parts left empty lose nothing and pass. _VXMengineMessageDiff keeps one result text per calling
 * thread, overwritten by that thread's next _VXMengineMessageDiff; the texts of
 * _VXMengineGetVersionString and _VXMengineGetBuildId live as long as the process. The engine Dump buffer
 * is freed with _VXMengineFreeBuffer. A message generated from a table (_VXMengineGenerateMessage,
 * and _VXMengineTranslateXmlToMessage from the table it reads) gets a segment, or a field repeat,
 * per row of a table bound there, a row whose cells are all empty included (a table row element
 * without columns is such a row); a table with more rows than the message grammar takes fails
 * with VXM_ERROR_GENERAL naming the table ("Table `Patient' of message `ADT_A04' holds 2 rows, but
 * each row is a segment `PID', which the message grammar does not repeat: the table takes at most
 * 1 row."). */
VXM_API VXMhandle _VXMengineGenerateMessage(VXMhandle Engine, const char** pMessage, uint64_t MessageIndex, VXMhandle Table);
VXM_API VXMhandle _VXMengineGenerateAckFromMessage(VXMhandle Engine, const char* Message, const char** pAck);
VXM_API VXMhandle _VXMengineMessageDiff(VXMhandle Engine, const char* First, const char* Second, const char** pHtml, uint32_t* pCountOfDifference);
VXM_API VXMhandle _VXMengineTranslateMessageToHl7StandardXml(VXMhandle Engine, const char* Message, const char** pXml);
VXM_API VXMhandle _VXMengineTranslateMessageToHl7StandardXmlWithIndex(VXMhandle Engine, const char* Message, const char** pXml, uint64_t* pMessageIndex);
VXM_API VXMhandle _VXMengineCreateEmptyMessageTable(VXMhandle Engine, uint64_t MessageIndex, VXMhandle Table);
/* Arguments: _VXMengineDump and the four version calls do not read the engine handle. */
VXM_API VXMhandle _VXMengineDump(VXMhandle Engine, char** pBuffer);
VXM_API VXMhandle _VXMengineGetMajorVersion(VXMhandle Engine, uint64_t* pVersion);
VXM_API VXMhandle _VXMengineGetMinorVersion(VXMhandle Engine, uint64_t* pVersion);
VXM_API VXMhandle _VXMengineGetBuildNumber(VXMhandle Engine, uint64_t* pBuild);
VXM_API VXMhandle _VXMengineGetVersionString(VXMhandle Engine, const char** pVersion);
VXM_API VXMhandle _VXMengineGetSourceDateTime(uint64_t* pDateTime);
VXM_API VXMhandle _VXMengineGetSourceTag(const char** pTag);
VXM_API VXMhandle _VXMengineGetBuildId(const char** pBuildId);

/* Engine translation, transformation and schemas. Returned texts are the engine's working message
 * text, valid until the next call on the same engine that writes it (the list is at the top of
 * this file). _VXMengineTranslateMessageToXml gives the table encoding ("TABLE - Long Tags": the
 * result table, one element per table and column), whatever converter the configuration names; the
 * tree encoding is _VXMengineTranslateMessageToHl7StandardXml's. _VXMengineTranslateXmlToMessage
 * reads the table encoding back, the Hl7StandardXml calls the tree encoding. A table encoding
 * read back stores each column's text by the column's type: an integer column takes an optional
 * sign and decimal digits within 64 bits, a double column decimal digits with an optional point
 * and exponent within the range of a double (blanks around either are layout), and any other
 * text fails with VXM_ERROR_INVALID_VALUE ("xml error on line 2 column 10. The column SetId of
 * table Patient holds '12abc', which is not an integer ..."), never stored as a part of it, a
 * bound, 0 or infinity. Validation of that
 * XML (the Validate argument of _VXMengineTranslateHl7StandardXmlToMessageValidate, or for
 * _VXMengineTranslateHl7StandardXmlToMessage the configuration's
 * _VXMconfigSetValidateDataForXmlToHL7) works only under the encoding "Full Tree Validation",
 * where it reports every element that does not fit the message definition (VXM_ERROR_MISUSE).
 * Under any other encoding, the sample's "STANDARD VER 2" among them, Validate has no effect: the
 * XML is read the same way, and a value the definition refuses is written as it stands.
 * Every XML reader of these calls refuses a document larger than 67108864 bytes (64 MB) before
 * reading it, and one whose elements are nested deeper than 256 levels, with VXM_ERROR_MISUSE and
 * the reason on the error's first line ("The XML document of N bytes is larger than the limit of
 * 67108864 bytes.", "xml error on line L column C. Elements are nested deeper than 256 levels.").
 * The translations to XML hold what they write to the same limits, so that what they return
 * reads back: a document that would be larger or deeper is not returned, the call fails with
 * VXM_ERROR_MISUSE ("The XML written is N bytes, larger than the limit of 67108864 bytes that the
 * XML readers take back, so it is not returned.", or "The XML written nests elements N levels
 * deep, deeper than the limit of 256 levels that the XML readers take back, ..."). A large
 * message can pass the size in the tree encodings (an ORU of about 120,000 OBX of the sample's
 * shape; 60,000 make about 35 MB), and a message
 * definition whose groups nest about 250 deep the depth (each nested group adds a level or more;
 * "EXPANDED" writes no group elements); such a definition loads and parses as before.
 * A message identified as a definition whose message grammar places no segment (it holds
 * nothing, or only groups without segments) is written, in every encoding, as its message
 * element without a segment (<Message></Message> when the grammar holds nothing), which its
 * schemas accept, under strict grammar checking too: "EXPANDED", which otherwise writes every
 * segment of the message, writes none either. The tree encodings refuse such a document when it
 * is read back ("The XML holds no segment, so there is no message to write.", VXM_ERROR_GENERAL).
 *
 * Schemas. _VXMengineGenerateSchema writes the schema of every message definition for the XML
 * encoding that the current configuration names (_VXMconfigGetXmlEncoder): the encoding of
 * _VXMengineTranslateMessageToHl7StandardXml and its reverse. For another encoding's schema (the
 * table encoding of _VXMengineTranslateMessageToXml is "TABLE - Long Tags"), set that name with
 * _VXMconfigSetXmlEncoder first. Format: 0 XSD (files ".xsd"), 1 DTD (".dtd"), 2 BizTalk XDR
 * (".xml"); any other number fails ("Unknown schema format 3 requested from schema formatter
 * factory.", 0x80000100) and writes nothing. An XDR is named after its first element: for a
 * definition that holds no message or segment to describe, format 2 fails ("A BizTalk XDR schema
 * is named after its first element, and the schema has none: the definition holds no message or
 * segment to describe.", 0x80000100) and writes nothing. With the configuration's single-file setting
 * (_VXMconfigSetXmlSchemaSingleFile, on in a new configuration) one file named Path holds every
 * message; with it off only Path's folder is used, not its file name: each message definition gets
 * a file named after it there (Path "out/x.xsd" writes "out/ADT_A01.xsd", ...). What follows the
 * last slash is taken as that file name even when it names a folder: Path "work/outdir" writes
 * "work/ADT_A01.xsd", and Path "outdir" writes into the current folder; end a folder's name with
 * a slash ("work/outdir/"). A missing folder is made, with the folders above it, as mkdir -p
 * makes them (every permission bit the umask leaves); a folder that cannot be made or a file that
 * cannot be written fails with VXM_ERROR_FILE and the system's text ("Make folder 'out/sub'
 * failed. Permission denied.", and for a plain file where a folder belongs "Open file
 * 'x.xml/sub/ADT_A01.xsd' failed. Not a directory."), and the files written before it stay. Progress, when not NULL, receives one call
 * per line: "Generating schema files:", each file name as it is written, "Done!"; NULL generates
 * the same files without progress. _VXMengineGetTibcoSchema(WithCallback) is format 0,
 * _VXMengineGenerateDtd format 1, _VXMengineGetMicrosoftSchema format 2. The numbers of
 * _VXMconfigGetXmlEncodingEnum (0 "EXPANDED", 1 "Full Tree Validation", 2 "TABLE - Short Tags", 3
 * "TABLE - Long Tags", 4 "STANDARD VER 2", 5 "STANDARD") name encodings, that is which XML a
 * message becomes; a schema format names the schema language that describes it, so those numbers
 * are not Format values. Each schema accepts the documents its encoding writes: an "EXPANDED"
 * sub-field typed by a composite of several sub-fields holds a plain value as its text (PID-5
 * "Haddad" gives <XPN.1.FamilyName>Haddad</XPN.1.FamilyName>) and parts as that composite's
 * element, so its XSD declares it mixed and its DTD (#PCDATA | FN)*. A name the encoding cannot
 * carry fails the generation (see the element names at the grammars above). The XSD and BizTalk
 * schemas are declared UTF-8: the XSD's namespaces (VXM_XSD_XML_NAMESPACE and
 * VXM_XSD_TARGET_NAMESPACE, each followed by the stub file prefix) are characters of the text mode, a
 * byte from 0x80 the character of its value by default, UTF-8 with _VXMoptimizeForUtf8 on; a
 * control character, or in UTF-8 mode a byte that is not part of a UTF-8 character, fails the
 * generation naming it ("The XML written holds the attribute value 'urn:t:Caf...', whose byte
 * 0xE9 at offset 9, which is not a UTF-8 character: ...", VXM_ERROR_MISUSE).
 *
 * Namespaces come from three environment variables of the process, read with getenv (set them
 * with _VXMputenv, which changes the process environment under the library's lock, or with the
 * host's own setenv while no call of the library runs):
 * - VXM_XSD_XML_NAMESPACE: followed by the current configuration's stub file prefix, the XSD's
 *   default namespace (xmlns) and the xmlns attribute on the message element of the tree
 *   encodings' documents (_VXMengineTranslateMessageToHl7StandardXml): "urn:a:" and the
 *   sample's prefix "HL7" give <ADT_A04 xmlns="urn:a:HL7">.
 * - VXM_XSD_TARGET_NAMESPACE: followed by the stub file prefix, the XSD's targetNamespace.
 * - VXM_XSD_ELEMENT_FORM_DEFAULT: as it stands, the XSD's elementFormDefault.
 * Unset or empty, the default, a variable puts nothing: no namespace, no xmlns attribute, no
 * targetNamespace, no elementFormDefault. The engine reads them at each load (_VXMengineLoad,
 * _VXMengineLoad2; in per-thread mode also when another thread's engine takes the definition
 * loaded), each _VXMengineGenerateSchema (and the schema exports, which call it) and each
 * _VXMengineTranslateHl7StandardXmlToMessage(Validate), and keeps what it read: a translation of
 * a message to XML writes the namespace of the last of those calls, so a variable or a stub file
 * prefix changed since then reaches its documents only after the next one. */
typedef void (*VXMprogressCallback)(const char* Line);
VXM_API VXMhandle _VXMengineTransformMessage(VXMhandle Engine, const char* Message, uint64_t IncomingConfigIndex, uint64_t OutgoingConfigIndex, const char** pOutgoing, uint64_t* pMessageIndex, int64_t Reserved);
VXM_API VXMhandle _VXMengineTransformMessageReloadAllPythonModules(VXMhandle Engine, const char* Message, uint64_t IncomingConfigIndex, uint64_t OutgoingConfigIndex, const char** pOutgoing, uint64_t* pMessageIndex, int64_t Reserved);
VXM_API VXMhandle _VXMengineTranslateMessageToXml(VXMhandle Engine, const char* Message, const char** pXml);
VXM_API VXMhandle _VXMengineTranslateXmlToMessage(VXMhandle Engine, const char* Xml, const char** pMessage);
VXM_API VXMhandle _VXMengineTranslateHl7StandardXmlToMessage(VXMhandle Engine, const char* Xml, const char** pMessage);
VXM_API VXMhandle _VXMengineTranslateHl7StandardXmlToMessageValidate(VXMhandle Engine, const char* Xml, const char** pMessage, int32_t Validate);
VXM_API VXMhandle _VXMengineGenerateSchema(VXMhandle Engine, const char* Path, uint32_t Format, VXMprogressCallback Progress);
VXM_API VXMhandle _VXMengineGetTibcoSchema(VXMhandle Engine, const char* Path);
VXM_API VXMhandle _VXMengineGetTibcoSchemaWithCallback(VXMhandle Engine, const char* Path, VXMprogressCallback Progress);
VXM_API VXMhandle _VXMengineGenerateDtd(VXMhandle Engine, const char* Path, VXMprogressCallback Progress);
VXM_API VXMhandle _VXMengineGetMicrosoftSchema(VXMhandle Engine, const char* Path, VXMprogressCallback Progress);

/* Run-time library loading (library objects are reference counted: create, AddRef, Release).
 * The library name lives until the object's next load or its last release. _VXMdllGetProcAddress
 * on an object with no library loaded (none yet, or freed) fails (VXM_ERROR_MISUSE) with "No
 * library is loaded into the library object: _VXMdllLoadLibrary loads one before
 * _VXMdllGetProcAddress looks a symbol up in it." */
/* Arguments: a null library handle is success with nothing done in every call but
 * _VXMdllCreate; _VXMdllGetProcAddress and _VXMdllGetLibraryName given a null out-parameter
 * succeed and write nothing. */
VXM_API VXMhandle _VXMdllCreate(VXMhandle* pDll);
VXM_API VXMhandle _VXMdllAddRef(VXMhandle Dll);
VXM_API VXMhandle _VXMdllRelease(VXMhandle Dll);
VXM_API VXMhandle _VXMdllLoadLibrary(VXMhandle Dll, const char* FileName, unsigned char Owner);
VXM_API VXMhandle _VXMdllFreeLibrary(VXMhandle Dll);
VXM_API VXMhandle _VXMdllGetProcAddress(VXMhandle Dll, const char* SymbolName, void** pAddress);
VXM_API VXMhandle _VXMdllGetLibraryName(VXMhandle Dll, const char** pName);

/* Events. */
/* Arguments: a null event handle is success with nothing done in every call but
 * _VXMeventCreate; _VXMeventWaitWithTimeout given a null pSignalled waits and writes nothing. */
VXM_API VXMhandle _VXMeventCreate(VXMhandle* pEvent, unsigned char ManualReset);
VXM_API VXMhandle _VXMeventDestroy(VXMhandle Event);
VXM_API VXMhandle _VXMeventSignal(VXMhandle Event);
VXM_API VXMhandle _VXMeventReset(VXMhandle Event);
VXM_API VXMhandle _VXMeventWait(VXMhandle Event);
VXM_API VXMhandle _VXMeventWaitWithTimeout(VXMhandle Event, uint32_t Milliseconds, unsigned char* pSignalled);

/* Locale and character sets (kept for earlier hosts; they hold nothing). */
VXM_API VXMhandle _VXMcharacterSetCount(uint32_t* pCount);
VXM_API VXMhandle _VXMcharacterSet(void);
VXM_API VXMhandle _VXMgetLocale(uint32_t* pLocale);
VXM_API VXMhandle _VXMgetCurrentTranslationLocale(const char** pLocale);
VXM_API VXMhandle _VXMsetCurrentTranslationLocale(const char* Locale);
VXM_API VXMhandle _VXMcountOfTranslationLocale(uint64_t* pCount);
VXM_API VXMhandle _VXMgetTranslationLocale(uint32_t Index, const char** pLocale);

/* Encoding. */
VXM_API VXMhandle _VXMvaranexEncodingCreate(VXMhandle* pEncoding);
VXM_API VXMhandle _VXMvaranexEncodingAddRef(VXMhandle Encoding);
VXM_API VXMhandle _VXMvaranexEncodingRelease(VXMhandle Encoding);
VXM_API VXMhandle _VXMvaranexEncodingGetCurrentTranslationLocale(const char** pLocale);
VXM_API VXMhandle _VXMvaranexEncodingSetCurrentTranslationLocale(const char* Locale);
VXM_API VXMhandle _VXMvaranexEncodingCountOfTranslationLocale(uint32_t* pCount);
VXM_API VXMhandle _VXMvaranexEncodingTranslationLocale(int32_t Index, const char** pLocale);

/* Retired LLP client. */
VXM_API VXMhandle _VXMclientCreate(VXMhandle* pClient);
VXM_API VXMhandle _VXMclientConnect(VXMhandle Client, const char* Host, int32_t Port);
VXM_API VXMhandle _VXMclientClose(VXMhandle Client);
VXM_API VXMhandle _VXMclientHardClose(VXMhandle Client);
VXM_API VXMhandle _VXMclientSendMessage(VXMhandle Client, const char* Message);
VXM_API VXMhandle _VXMclientAddListener(VXMhandle Client, void* Listener);
VXM_API VXMhandle _VXMclientRemoveListener(VXMhandle Client, void* Listener);
VXM_API VXMhandle _VXMclientAddRef(VXMhandle Client);
VXM_API VXMhandle _VXMclientRelease(VXMhandle Client);
VXM_API VXMhandle _VXMclientStopMessageLoop(VXMhandle Client);
VXM_API VXMhandle _VXMclientRunMessageLoop(void);
VXM_API VXMhandle _VXMclientSetHeaderBlock(VXMhandle Client, const char* Value);
VXM_API VXMhandle _VXMclientSetTrailerBlock(VXMhandle Client, const char* Value);
VXM_API VXMhandle _VXMclientGetHeaderBlock(VXMhandle Client, const char** pValue);
VXM_API VXMhandle _VXMclientGetTrailerBlock(VXMhandle Client, const char** pValue);
VXM_API VXMhandle _VXMclientGetIsConnected(VXMhandle Client, unsigned char* pConnected);
VXM_API VXMhandle _VXMclientSetConnectCallback(VXMhandle Client, VXMcallback Callback);
VXM_API VXMhandle _VXMclientSetClosedCallback(VXMhandle Client, VXMcallback Callback);
VXM_API VXMhandle _VXMclientSetMessageCallback(VXMhandle Client, VXMcallback Callback);
VXM_API VXMhandle _VXMclientSetIgnoredDataCallback(VXMhandle Client, VXMcallback Callback);
VXM_API VXMhandle _VXMclientSetErrorCallback(VXMhandle Client, VXMcallback Callback);
VXM_API VXMhandle _VXMclientMakePrintable(VXMhandle Client, const char* Input, const char* LineEnd, uint32_t MaximumLength, const char** pResult);

/* Retired LLP connection. */
VXM_API VXMhandle _VXMconnectionCreate(VXMhandle* pConnection);
VXM_API VXMhandle _VXMconnectionAddRef(VXMhandle Connection);
VXM_API VXMhandle _VXMconnectionRelease(VXMhandle Connection);
VXM_API VXMhandle _VXMconnectionClose(VXMhandle Connection);
VXM_API VXMhandle _VXMconnectionHardClose(VXMhandle Connection);
VXM_API VXMhandle _VXMconnectionSendMessage(VXMhandle Connection, const char* Message);
VXM_API VXMhandle _VXMconnectionResolveIpToHost(VXMhandle Connection);
VXM_API VXMhandle _VXMconnectionGetRemoteHostName(VXMhandle Connection, const char** pName);
VXM_API VXMhandle _VXMconnectionGetRemoteIpAddressAsString(VXMhandle Connection, const char** pAddress);
VXM_API VXMhandle _VXMconnectionGetId(VXMhandle Connection, uint32_t* pId);
VXM_API VXMhandle _VXMconnectionGetRemoteIpAddress(VXMhandle Connection, uint32_t* pAddress);

/* Retired LLP listener. */
VXM_API VXMhandle _VXMlistenerCreate(VXMhandle* pListener);
VXM_API VXMhandle _VXMlistenerStartListen(VXMhandle Listener, int32_t Port);
VXM_API VXMhandle _VXMlistenerStopListen(VXMhandle Listener);
VXM_API VXMhandle _VXMlistenerCloseAll(VXMhandle Listener);
VXM_API VXMhandle _VXMlistenerStopMessageLoop(VXMhandle Listener);
VXM_API VXMhandle _VXMlistenerRunMessageLoop(void);
VXM_API VXMhandle _VXMlistenerGetPort(VXMhandle Listener, int32_t* pPort);
VXM_API VXMhandle _VXMlistenerGetHost(VXMhandle Listener, const char** pHost);
VXM_API VXMhandle _VXMlistenerGetIsListening(VXMhandle Listener, unsigned char* pListening);
VXM_API VXMhandle _VXMlistenerSetHost(VXMhandle Listener, const char* Host);
VXM_API VXMhandle _VXMlistenerGetConnection(VXMhandle Listener, int32_t Index, VXMhandle* pConnection);
VXM_API VXMhandle _VXMlistenerAddListener(VXMhandle Listener, void* Callbacks);
VXM_API VXMhandle _VXMlistenerRemoveListener(VXMhandle Listener, void* Callbacks);
VXM_API VXMhandle _VXMlistenerAddRef(VXMhandle Listener);
VXM_API VXMhandle _VXMlistenerRelease(VXMhandle Listener);
VXM_API VXMhandle _VXMlistenerSetIpV6Support(VXMhandle Listener, unsigned char Flag);
VXM_API VXMhandle _VXMlistenerGetIpV6Support(VXMhandle Listener, unsigned char* pFlag);
VXM_API VXMhandle _VXMlistenerSetHeaderBlock(VXMhandle Listener, const char* Value);
VXM_API VXMhandle _VXMlistenerSetTrailerBlock(VXMhandle Listener, const char* Value);
VXM_API VXMhandle _VXMlistenerGetHeaderBlock(VXMhandle Listener, const char** pValue);
VXM_API VXMhandle _VXMlistenerGetTrailerBlock(VXMhandle Listener, const char** pValue);
VXM_API VXMhandle _VXMlistenerCountOfConnection(VXMhandle Listener, uint32_t* pCount);
VXM_API VXMhandle _VXMlistenerSetListenerErrorCallback(VXMhandle Listener, VXMcallback Callback);
VXM_API VXMhandle _VXMlistenerSetConnectCallback(VXMhandle Listener, VXMcallback Callback);
VXM_API VXMhandle _VXMlistenerSetDisconnectCallback(VXMhandle Listener, VXMcallback Callback);
VXM_API VXMhandle _VXMlistenerSetConnectionErrorCallback(VXMhandle Listener, VXMcallback Callback);
VXM_API VXMhandle _VXMlistenerSetMessageCallback(VXMhandle Listener, VXMcallback Callback);
VXM_API VXMhandle _VXMlistenerSetIgnoredDataCallback(VXMhandle Listener, VXMcallback Callback);
VXM_API VXMhandle _VXMlistenerMakePrintable(VXMhandle Listener, const char* Input, const char* LineEnd, uint32_t MaximumLength, const char** pResult);

/* Message definitions (handles from _VXMengineGetMessage; the engine owns them, so AddRef and
 * Release do nothing and Create always fails). Identifiers, switches and the grammar are those
 * of the engine's current configuration; the equations take a configuration index. A uint64_t
 * switch argument sets the switch only for the value 1.
 * _VXMmessageSetName (and _VXMtableGrammarSetName on the root) cleans the name before it checks
 * and stores it: line ends and tabs become blanks, blanks at both ends go, the other blanks
 * become "_", and every byte other than an ASCII letter, digit, "_" or "." is dropped (a
 * non-ASCII byte too: "P\xC3\xA4tient" is stored as "Ptient", "A&B" as "AB", "A B" as "A_B"); a
 * name that cleans to nothing becomes "Message". The cleaned name must be an element name that
 * no other message has (see the grammars below), or the call fails and nothing changes: "A.B"
 * and "1ABC" are refused. Read the stored name back with _VXMmessageGetName; that is the name
 * _VXMengineMessageByName finds (it compares exactly). A definition file's message name is read
 * by the same cleaning, and so is every reference to it in the file (the configuration's message
 * element, match, ack_message, ignore_message): a reference names the message of that name as
 * written, else the one of the name it cleans to. A file that names a message "ADT-A01" (or
 * "ADT A01", "M\xC3\xBCller") everywhere loads, the message named "ADTA01" ("ADT_A01", "Mller"),
 * and saves under that name; two messages whose names clean to one name, or a message element,
 * match or ack_message that names no message either way, refuse the file naming the name
 * ("illegal reference to message `ADT-A02' (msg of match on line 42, configuration `Main'): no
 * message is named so, nor `ADTA02', the name a message named so is read as."). The message
 * element of the global part and its root table_grammar give the message one name, as a save
 * writes them: the table_grammar's, cleaned (for a table node the name of its table, as
 * written), which the message element names as a reference does; a file whose message element
 * names another is refused naming both ("message `Admission' on line 27 is named `ADT_A01' by
 * its table_grammar: a message element and its root table_grammar give the message one name
 * (the table_grammar's own, or its table's for a table node), as a save writes them.").
 * _VXMmessageSetIdentValue stores any pattern (the empty one too). The "STANDARD" encoding
 * names a message's element after its identifier values, joined by "_", as the XML writers
 * write a name: ASCII letters, digits, "_" and "." stay, ":" and ";" become "_", every other
 * byte goes and a leading digit becomes "_", so "^ADT$" and "^A01$" name it ADT_A01 (and "" and
 * "^A01$" _A01). Where the values give no element name (no value gives a byte of it, as "" and
 * "^$" give none, or it begins with "."), or one the schemas already give another element (a
 * segment or composite of the configuration, another message or another message's element),
 * the element takes the message's name; a loaded file's values are named alike, and the
 * schemas declare the element the documents hold.
 * The incoming equation (_VXMmessageSetIncomingEquation) is kept with the definition (loaded,
 * saved, exported) but no operation runs it, under any parser version; the outgoing equation runs
 * in _VXMengineTransformMessage under passthru mapping (_VXMengineSetIsUsingPassthruMapping). */
VXM_API VXMhandle _VXMmessageCreate(VXMhandle* pMessage);
/* Arguments: AddRef and Release read no handle. */
VXM_API VXMhandle _VXMmessageAddRef(VXMhandle Message);
VXM_API VXMhandle _VXMmessageRelease(VXMhandle Message);
VXM_API VXMhandle _VXMmessageGetName(VXMhandle Message, const char** pName);
VXM_API VXMhandle _VXMmessageSetName(VXMhandle Message, const char* Name);
VXM_API VXMhandle _VXMmessageGetDescription(VXMhandle Message, const char** pDescription);
VXM_API VXMhandle _VXMmessageSetDescription(VXMhandle Message, const char* Description);
VXM_API VXMhandle _VXMmessageGetTableGrammar(VXMhandle Message, VXMhandle* pGrammar);
VXM_API VXMhandle _VXMmessageGetGrammar(VXMhandle Message, VXMhandle* pGrammar);
VXM_API VXMhandle _VXMmessageGetIgnoreUnknownSegments(VXMhandle Message, uint64_t* pFlag);
VXM_API VXMhandle _VXMmessageSetIgnoreUnknownSegments(VXMhandle Message, uint64_t Flag);
VXM_API VXMhandle _VXMmessageGetIgnoreSegmentOrder(VXMhandle Message, uint64_t* pFlag);
VXM_API VXMhandle _VXMmessageSetIgnoreSegmentOrder(VXMhandle Message, uint64_t Flag);
VXM_API VXMhandle _VXMmessageGetCountOfIdentifier(VXMhandle Message, uint64_t* pCount);
VXM_API VXMhandle _VXMmessageAddIdentifier(VXMhandle Message);
VXM_API VXMhandle _VXMmessageAddIdentifierAt(VXMhandle Message, uint32_t IdentIndex);
VXM_API VXMhandle _VXMmessageRemoveIdentifier(VXMhandle Message, uint32_t IdentIndex);
VXM_API VXMhandle _VXMmessageGetIdentSegment(VXMhandle Message, uint32_t IdentIndex, const char** pSegment);
VXM_API VXMhandle _VXMmessageSetIdentSegment(VXMhandle Message, uint32_t IdentIndex, const char* Segment);
VXM_API VXMhandle _VXMmessageGetIdentAddress(VXMhandle Message, uint32_t IdentIndex, VXMhandle* pAddress);
VXM_API VXMhandle _VXMmessageGetIdentValue(VXMhandle Message, uint32_t IdentIndex, const char** pValue);
VXM_API VXMhandle _VXMmessageSetIdentValue(VXMhandle Message, uint32_t IdentIndex, const char* Value);
VXM_API VXMhandle _VXMmessageIdentifierValidRegex(VXMhandle Message, uint32_t IdentIndex, uint64_t* pValid);
VXM_API VXMhandle _VXMmessageGetIncomingEquation(VXMhandle Message, uint32_t ConfigIndex, const char** pCode);
VXM_API VXMhandle _VXMmessageSetIncomingEquation(VXMhandle Message, uint32_t ConfigIndex, const char* Code);
VXM_API VXMhandle _VXMmessageGetOutgoingEquation(VXMhandle Message, uint32_t ConfigIndex, const char** pCode);
VXM_API VXMhandle _VXMmessageSetOutgoingEquation(VXMhandle Message, uint32_t ConfigIndex, const char* Code);

/* Table definitions (handles from _VXMengineGetTable or _VXMtableGrammarGetTable; the engine
 * owns them). Map sets and equation validity are those of the engine's current configuration;
 * the equation texts take a configuration index. MoveColumn to the column count appends. Column
 * types as in result tables (0 string, 1 integer, 2 double, 4 date-time): AddColumn, AddColumnAt
 * and SetColumnType refuse any other ("Unknown column type 9 for column `c' of table `T': ...",
 * VXM_ERROR_DATA_TYPE) and change nothing;
 * _VXMtableDefinitionGetColumnIndexFromColumnId for an unknown id writes 0xFFFFFFFF.
 * _VXMtableDefinitionRemoveMapSet refuses a map set that a table grammar uses, naming it, and
 * the table's only map set in the current configuration (a table keeps at least one).
 * Names (see the element names at the grammars above): _VXMtableDefinitionSetTableName turns the
 * empty text into "Table" and cleans any other as _VXMmessageSetName does; the result must be
 * an element name no other table has. _VXMtableDefinitionSetColumnName turns the empty text into
 * "Column", cleans it the same way, and when another column of the table has the result appends
 * 1, 2, ... until it is free ("Id" becomes "Id1"); the result must be an element name.
 * _VXMtableDefinitionAddColumn and _VXMtableDefinitionAddColumnAt store the name unchanged; it
 * must be an element name that no other column of the table has ("A new column of table `T'
 * cannot be named `Id': column 0 has that name."). A refused name changes nothing; read the
 * stored name back with the getter. _VXMtableDefinitionSetMapSetName refuses a name another map
 * set of the table has in the configuration ("Map set 1 of table `T' cannot be named `Mapset':
 * map set 0 of the table in configuration `default' has that name.").
 * _VXMtableDefinitionAddMapSet names the new map set "Mapset", or "Mapset 2", "Mapset 3", ... when
 * the table's map sets in the configuration hold that name; _VXMtableDefinitionCopyMapSet names
 * the copy the same way after its original. */
VXM_API VXMhandle _VXMtableDefinitionCreate(VXMhandle* pTable);
/* Arguments: AddRef and Release read no handle. */
VXM_API VXMhandle _VXMtableDefinitionAddRef(VXMhandle Table);
VXM_API VXMhandle _VXMtableDefinitionRelease(VXMhandle Table);
/* Arguments: does not read the table definition handle (it always fails). */
VXM_API VXMhandle _VXMtableDefinitionGetKeyColumnIndex(VXMhandle Table, uint64_t* pColumnIndex);
VXM_API VXMhandle _VXMtableDefinitionGetTableName(VXMhandle Table, const char** pName);
VXM_API VXMhandle _VXMtableDefinitionSetTableName(VXMhandle Table, const char* Name);
VXM_API VXMhandle _VXMtableDefinitionGetDescription(VXMhandle Table, const char** pDescription);
VXM_API VXMhandle _VXMtableDefinitionSetDescription(VXMhandle Table, const char* Description);
VXM_API VXMhandle _VXMtableDefinitionGetCountOfColumn(VXMhandle Table, uint64_t* pCount);
VXM_API VXMhandle _VXMtableDefinitionAddColumn(VXMhandle Table, const char* Name, uint32_t Type);
VXM_API VXMhandle _VXMtableDefinitionAddColumnAt(VXMhandle Table, uint32_t ColumnIndex, const char* Name, uint32_t Type);
VXM_API VXMhandle _VXMtableDefinitionRemoveColumn(VXMhandle Table, uint32_t ColumnIndex);
VXM_API VXMhandle _VXMtableDefinitionMoveColumn(VXMhandle Table, uint32_t FromIndex, uint32_t ToIndex);
VXM_API VXMhandle _VXMtableDefinitionGetColumnName(VXMhandle Table, uint32_t ColumnIndex, const char** pName);
VXM_API VXMhandle _VXMtableDefinitionSetColumnName(VXMhandle Table, uint32_t ColumnIndex, const char* Name);
VXM_API VXMhandle _VXMtableDefinitionGetColumnType(VXMhandle Table, uint32_t ColumnIndex, uint32_t* pType);
VXM_API VXMhandle _VXMtableDefinitionSetColumnType(VXMhandle Table, uint32_t ColumnIndex, uint32_t Type);
VXM_API VXMhandle _VXMtableDefinitionGetColumnIsKey(VXMhandle Table, uint32_t ColumnIndex, uint64_t* pIsKey);
VXM_API VXMhandle _VXMtableDefinitionSetColumnIsKey(VXMhandle Table, uint32_t ColumnIndex, int32_t IsKey);
VXM_API VXMhandle _VXMtableDefinitionGetColumnDescription(VXMhandle Table, uint32_t ColumnIndex, const char** pDescription);
VXM_API VXMhandle _VXMtableDefinitionSetColumnDescription(VXMhandle Table, uint32_t ColumnIndex, const char* Description);
VXM_API VXMhandle _VXMtableDefinitionGetColumnId(VXMhandle Table, uint32_t ColumnIndex, uint64_t* pId);
VXM_API VXMhandle _VXMtableDefinitionGetColumnIndexFromColumnId(VXMhandle Table, uint32_t ColumnId, uint64_t* pColumnIndex);
VXM_API VXMhandle _VXMtableDefinitionGetIncomingEquation(VXMhandle Table, uint32_t ConfigIndex, uint32_t ColumnIndex, const char** pCode);
VXM_API VXMhandle _VXMtableDefinitionSetIncomingEquation(VXMhandle Table, uint32_t ConfigIndex, uint32_t ColumnIndex, const char* Code);
VXM_API VXMhandle _VXMtableDefinitionGetIncomingEquationIsValid(VXMhandle Table, uint32_t ColumnIndex, uint64_t* pValid);
VXM_API VXMhandle _VXMtableDefinitionGetOutgoingEquation(VXMhandle Table, uint32_t ConfigIndex, uint32_t ColumnIndex, const char** pCode);
VXM_API VXMhandle _VXMtableDefinitionSetOutgoingEquation(VXMhandle Table, uint32_t ConfigIndex, uint32_t ColumnIndex, const char* Code);
VXM_API VXMhandle _VXMtableDefinitionGetOutgoingEquationIsValid(VXMhandle Table, uint32_t ColumnIndex, uint64_t* pValid);
VXM_API VXMhandle _VXMtableDefinitionGetCountOfMapSet(VXMhandle Table, uint64_t* pCount);
VXM_API VXMhandle _VXMtableDefinitionGetMapSetName(VXMhandle Table, uint32_t SetIndex, const char** pName);
VXM_API VXMhandle _VXMtableDefinitionSetMapSetName(VXMhandle Table, uint32_t SetIndex, const char* Name);
VXM_API VXMhandle _VXMtableDefinitionAddMapSet(VXMhandle Table);
VXM_API VXMhandle _VXMtableDefinitionCopyMapSet(VXMhandle Table, uint32_t SetIndex);
VXM_API VXMhandle _VXMtableDefinitionRemoveMapSet(VXMhandle Table, uint32_t SetIndex);
VXM_API VXMhandle _VXMtableDefinitionGetDbAction(VXMhandle Table, uint64_t* pAction);
VXM_API VXMhandle _VXMtableDefinitionSetDbAction(VXMhandle Table, uint32_t Action);

/* Table grammars (the root from _VXMmessageGetTableGrammar; the message definition owns the
 * tree). Bindings to message grammars, field indexes, map sets and map items are those of the
 * engine's current configuration. A uint64_t switch argument sets the switch only for 1.
 * A field index (4294967295: none) stands only on a table node bound to a segment, and names one
 * of its fields, as a definition file must have it: _VXMtableGrammarSetFieldIndex and
 * _VXMtableGrammarSetGrammarRoot refuse any other (VXM_ERROR_DEFINITION, "The table grammar root
 * of message `ADT_A01' cannot map field 2: a group has no field index, only -1."), a table node
 * that maps a field in any configuration is not made a group until its field index is none, and
 * a node bound again lets the nodes below it go with their field indexes.
 * _VXMtableGrammarSetSubGrammar refuses a node of another message, and the node itself or one
 * of its groups as the parent ("Table grammar `PROCEDURE' of message `ADT_A01' cannot become its
 * own sub grammar: a table grammar cannot hold itself."). A table bound to the root names the
 * message: _VXMtableGrammarSetTable on the root, and _VXMtableDefinitionSetTableName of a table
 * bound there, refuse a name the message could not take (as _VXMmessageSetName does), and while
 * the root is a table node the message is renamed through its table only. _VXMtableGrammarSetName
 * on the root names the message
 * (_VXMmessageSetName); on a group below it the name is stored unchanged and must be an element
 * name (the table XML names the rows' elements after it; siblings may share a name). A table
 * node is named by its table (its rows and a definition file name it so): _VXMtableGrammarSetName
 * refuses it ("Table grammar `Patient' of message `ADT_A01' is a table node, named by its table:
 * rename the table (_VXMtableDefinitionSetTableName), or make the node a group first.").
 * A new sub grammar is a group named "Group"; _VXMtableGrammarSetIsNode(1) refuses a node
 * without a table (bind one with _VXMtableGrammarSetTable), and a table node made a group keeps
 * its table's name as its own (the root: its message keeps the name). */
VXM_API VXMhandle _VXMtableGrammarCreate(VXMhandle* pGrammar);
/* Arguments: AddRef and Release read no handle. */
VXM_API VXMhandle _VXMtableGrammarAddRef(VXMhandle Grammar);
VXM_API VXMhandle _VXMtableGrammarRelease(VXMhandle Grammar);
VXM_API VXMhandle _VXMtableGrammarGetName(VXMhandle Grammar, const char** pName);
VXM_API VXMhandle _VXMtableGrammarSetName(VXMhandle Grammar, const char* Name);
VXM_API VXMhandle _VXMtableGrammarGetIsNode(VXMhandle Grammar, uint64_t* pIsNode);
VXM_API VXMhandle _VXMtableGrammarSetIsNode(VXMhandle Grammar, uint64_t IsNode);
VXM_API VXMhandle _VXMtableGrammarGetTable(VXMhandle Grammar, VXMhandle* pTable);
VXM_API VXMhandle _VXMtableGrammarSetTable(VXMhandle Grammar, VXMhandle Table);
VXM_API VXMhandle _VXMtableGrammarGetMessage(VXMhandle Grammar, VXMhandle* pMessage);
VXM_API VXMhandle _VXMtableGrammarGetParent(VXMhandle Grammar, VXMhandle* pParent);
VXM_API VXMhandle _VXMtableGrammarGetCountOfSubGrammar(VXMhandle Grammar, uint64_t* pCount);
VXM_API VXMhandle _VXMtableGrammarGetSubGrammar(VXMhandle Grammar, uint32_t GrammarIndex, VXMhandle* pSubGrammar);
VXM_API VXMhandle _VXMtableGrammarAddSubGrammarAt(VXMhandle Grammar, uint32_t GrammarIndex);
VXM_API VXMhandle _VXMtableGrammarRemoveSubGrammar(VXMhandle Grammar, uint32_t GrammarIndex);
VXM_API VXMhandle _VXMtableGrammarSetSubGrammar(VXMhandle Grammar, uint32_t GrammarIndex, VXMhandle SubGrammar);
VXM_API VXMhandle _VXMtableGrammarGetMessageGrammar(VXMhandle Grammar, VXMhandle* pMessageGrammar);
VXM_API VXMhandle _VXMtableGrammarGetFieldIndex(VXMhandle Grammar, uint64_t* pFieldIndex);
VXM_API VXMhandle _VXMtableGrammarSetFieldIndex(VXMhandle Grammar, uint32_t FieldIndex);
/* Arguments: a null MessageGrammar is refused as a null argument. */
VXM_API VXMhandle _VXMtableGrammarSetGrammarRoot(VXMhandle Grammar, VXMhandle MessageGrammar, uint32_t AutoMap, uint32_t FieldIndex);
VXM_API VXMhandle _VXMtableGrammarGetMapSetIndex(VXMhandle Grammar, uint64_t* pMapSetIndex);
VXM_API VXMhandle _VXMtableGrammarSetMapSetIndex(VXMhandle Grammar, uint32_t MapSetIndex);
VXM_API VXMhandle _VXMtableGrammarCountOfMap(VXMhandle Grammar, uint64_t* pCount);
VXM_API VXMhandle _VXMtableGrammarGetMap(VXMhandle Grammar, uint32_t MapIndex, VXMhandle* pMapItem);
VXM_API VXMhandle _VXMtableGrammarSetMap(VXMhandle Grammar, uint32_t MapIndex, VXMhandle MapItem);
VXM_API VXMhandle _VXMtableGrammarRemoveMap(VXMhandle Grammar, uint32_t MapIndex);

/* Untyped message trees: a new tree has a reference count of 0 (AddRef to own it); nodes
 * reached through a tree belong to it, and reading a position creates it. SetValue copies the
 * text. Flatwire writes at most Length bytes of text into Destination, which holds Length + 1
 * bytes, always ending with a zero, and sets *pFullLength to the whole text's length: the text
 * was cut when it is > Length. A tree without segments (a new one) is the empty message at
 * level 0. A node's value, label and error descriptions live until that node's value or label
 * is set, the tree's errors are cleared, a parse fills the tree again, or the tree's last
 * release. _VXMuntypedMessageTreeGetValue fails (VXM_ERROR_GENERAL) on a node without a value of
 * its own: a position the message did not send, or set null ("The node holds no value: the
 * message sent nothing at this position (_VXMuntypedMessageTreeIsNull answers 1 for it)."), and
 * a node whose value is in its parts ("The node has no value of its own: its value is in its 2
 * sub-nodes (read them with _VXMuntypedMessageTreeSubNode)."). */
VXM_API VXMhandle _VXMuntypedMessageTreeCreate(VXMhandle* pTree);
/* Arguments: a null handle is success with nothing done in AddRef and Release. */
VXM_API VXMhandle _VXMuntypedMessageTreeAddRef(VXMhandle Tree);
VXM_API VXMhandle _VXMuntypedMessageTreeRelease(VXMhandle Tree);
VXM_API VXMhandle _VXMuntypedMessageTreeIsNode(VXMhandle Tree, uint16_t* pIsNode);
VXM_API VXMhandle _VXMuntypedMessageTreeCountOfSubNode(VXMhandle Tree, uint64_t* pCount);
VXM_API VXMhandle _VXMuntypedMessageTreeSubNode(VXMhandle Tree, uint64_t SubNodeIndex, uint64_t RepeatIndex, VXMhandle* pNode);
VXM_API VXMhandle _VXMuntypedMessageTreeCountOfRepeat(VXMhandle Tree, uint64_t* pCount);
VXM_API VXMhandle _VXMuntypedMessageTreeGetRepeatedNode(VXMhandle Tree, uint64_t RepeatIndex, VXMhandle* pNode);
VXM_API VXMhandle _VXMuntypedMessageTreeIsNull(VXMhandle Tree, uint16_t* pIsNull);
VXM_API VXMhandle _VXMuntypedMessageTreeGetValue(VXMhandle Tree, const char** pValue);
/* Arguments: a null Value makes the node null (_VXMuntypedMessageTreeIsNull answers 1). */
VXM_API VXMhandle _VXMuntypedMessageTreeSetValue(VXMhandle Tree, const char* Value);
VXM_API VXMhandle _VXMuntypedMessageTreeGetLabel(VXMhandle Tree, const char** pLabel);
VXM_API VXMhandle _VXMuntypedMessageTreeSetLabel(VXMhandle Tree, const char* Label);
VXM_API VXMhandle _VXMuntypedMessageTreeGetSegment(VXMhandle Tree, VXMhandle* pSegment);
VXM_API VXMhandle _VXMuntypedMessageTreeCountOfError(VXMhandle Tree, uint64_t* pCount);
VXM_API VXMhandle _VXMuntypedMessageTreeErrorCode(VXMhandle Tree, uint64_t ErrorIndex, uint64_t* pCode);
VXM_API VXMhandle _VXMuntypedMessageTreeErrorDescription(VXMhandle Tree, uint64_t ErrorIndex, const char** pDescription);
VXM_API VXMhandle _VXMuntypedMessageTreeClearErrors(VXMhandle Tree);
VXM_API VXMhandle _VXMuntypedMessageTreeDump(VXMhandle Tree, char** pBuffer);
/* Unlike every other FreeBuffer, this one takes the buffer itself (char*), not its address: pass
 * the char* that _VXMuntypedMessageTreeDump wrote. Kept so for the hosts written against it. */
VXM_API VXMhandle _VXMuntypedMessageTreeFreeBuffer(char* Buffer);
VXM_API VXMhandle _VXMuntypedMessageTreeFlatwire(VXMhandle Tree, uint64_t Level, VXMhandle Config, char* Destination, uint64_t Length, uint64_t* pFullLength);

#ifdef __cplusplus
}
#endif

#endif /* VXM_H */
