// Sequences of definition edits through the exported C functions, as a definition editor makes
// them, on one of these definitions (the input's first byte picks it):
//   - two configurations built from the sample of examples/ (three of its messages with what
//     they use, see prune; its configuration copied as "second", which alone holds the
//     composite ONLY_IN_SECOND and the Date/Time grammar DT_ONLY_IN_SECOND), with the sample
//     messages (examples/sample-messages.hl7);
//   - the ARC and TREBIN definitions of the definition-file targets' seeds (fuzz/corpus/vmd_arc,
//     vmd_trebin: the message targets' definition and one that uses every part of the file
//     format), with the messages of those targets.
// The handles an editor holds (segments, composites, tables, table grammars) are kept across
// the inputs: a step that finds no object at the index it drew uses, every other time, one held
// from an earlier step or input, which may name an object gone since.
// The input is read as a program: each step picks one editing export of the export list and
// its arguments (indexes in range, at and past the end, 64-bit values past 32 bits; names that
// are empty, taken, non-ASCII, with blanks, line ends or XML specials; grammars, table
// grammars, message-grammar nodes and match-order places of either configuration). The
// properties kept:
//   - no crash and no sanitizer report;
//   - once an edit has been accepted, no later look at the definition (message names and
//     lookups, the match order, the grammars and table grammars of both configurations, the
//     dumps, the save, the parses) answers a failed pre- or postcondition;
//   - a refused edit changes nothing (the definition writes the same document before and
//     after it) and is refused with a text of its own, never the internal text of a check
//     ("... refused the call: the object does not allow it as it is now.");
//   - after every accepted edit the save writes a file, or is refused by the whole text of one of
//     the reasons vxm.h gives (FUZZdocumented::saveRefusal); the file loads into a new
//     engine, which saves the same bytes, shows the same definition through every getter
//     (FUZZdefinitionDump.h) and behaves as the edited engine: the messages parse to the same
//     results and errors under parser versions 0, 1 and 2 in each configuration, and give the
//     same generated messages and acknowledgements, none of them an internal text; and each
//     message goes through every XML encoding and back (FUZZxmlRoads.h);
//   - every acknowledgement and generated message that an engine produces from a sample message
//     it parses parses back with that engine (a refusal for the content of a field, segment or
//     group the edits made required or limited is no finding; one for its delimiters, header or
//     a contract text is);
//   - names and descriptions are edited with names from a list and composed of letters,
//     digits, dots, blanks, XML specials, control bytes and non-ASCII bytes, taken ones among
//     them; after the last edit the XML roads are taken in every configuration, and, when every
//     accepted edit named or described something, the schema of every encoding in each format
//     (XSD, DTD, BizTalk XDR) is well-formed and the XSD and DTD validate the documents;
//   - the sample messages (examples/sample-messages.hl7) parse under parser versions 0, 1 and 2
//     in each configuration to a result or an error of the message, never a contract text;
//   - result tables the host filled before the edits, and sub-tables it holds of them, answer
//     every table export after the edits with a value or an error, never freed memory or a
//     contract text, and a parse into them binds them afresh.
// Each editing export of the export list is called by a step below or named among the
// exempt; the first input aborts otherwise. Every finding fails: a refusal passes only when
// its whole text is one vxm.h gives.
// FUZZ_DEFINITION_EDITS_CHECKS=last checks the save, the load and the roads after the last
// edit (and edits of names) only, as the test command's replay of the corpus does;
// FUZZ_DEFINITION_EDITS_FIGURES prints the run's figures at exit (sequences, steps, accepted
// edits, saves written and refused by reason).
#include "FUZZdefinitionDump.h"
#include "FUZZdocumentedText.h"
#include "FUZZsampleMessages.h"
#include "FUZZsupport.h"
#include "FUZZvmdFile.h"
#include "FUZZxmlRoads.h"

#include "vxm.h"

#include "../src/ANT/ANTload.h"
#include "../src/ANT/VXMvmdFile.h"
#include "../src/ATT/ATTcopyEngine.h"
#include "../src/COL/COLerror.h"
#include "../src/COL/COLref.h"
#include "../src/COL/COLsinkString.h"
#include "../src/TTA/TTAcopyEngine.h"
#include "../src/VXAR/VXARengineInternal.h"
#include "../src/VXF/VXMengineHandle.h"
#include "../src/VXM/VXMcompositeGrammar.h"
#include "../src/VXM/VXMdefinitionVersion.h"
#include "../src/VXM/VXMengineConfig.h"
#include "../src/VXM/VXMengineInternal.h"
#include "../src/VXM/VXMenumerationGrammar.h"
#include "../src/VXM/VXMmessageDefinitionInternal.h"
#include "../src/VXM/VXMsegmentGrammar.h"
#include "../src/VXM/VXMtableDefinitionInternal.h"
#include "../src/VXM/VXMtableGrammarInternal.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const ExportNames[] = {
#include "vxmExportNames.inc"
};

// ---- the input ------------------------------------------------------------------------------

struct Input : FUZZbyteReader
{
   uint32_t word()
   {
      uint32_t Value = 0;
      for (int i = 0; i < 4; ++i)
         Value = (Value << 8) | byte();
      return Value;
   }
};

// ---- errors ---------------------------------------------------------------------------------

std::string textOf(VXMhandle Error)
{
   if (Error == nullptr)
      return std::string();
   const char* pText = nullptr;
   _VXMerrorGetDescription(Error, &pText);
   std::string Text = pText ? pText : "";
   _VXMerrorRelease(Error);
   return Text.empty() ? std::string("(an error without text)") : Text;
}

// The text and code of an error; the handle is released.
std::string textOf(VXMhandle Error, uint32_t& Code)
{
   Code = 0;
   if (Error != nullptr)
   {
      int64_t Value = 0;
      _VXMerrorGetCode(Error, &Value);
      Code = uint32_t(Value);
   }
   return textOf(Error);
}

// The steps taken so far, printed with a failure.
std::vector<std::string> Trail;

// FUZZ_DEFINITION_EDITS_GO_ON set (a campaign that collects findings): a failure ends its input,
// which is printed, and the run goes on with the next.
const bool GoOn = std::getenv("FUZZ_DEFINITION_EDITS_GO_ON") != nullptr;
struct Finding
{
};
const uint8_t* pInput;
size_t InputSize;
unsigned long Findings;

[[noreturn]] void fail(const std::string& What)
{
   std::fprintf(stderr, "definition_edits: %s\nsteps:\n", What.c_str());
   for (const std::string& Step : Trail)
      std::fprintf(stderr, "   %s\n", Step.c_str());
   if (!GoOn)
      std::abort();
   std::fprintf(stderr, "finding input (%zu bytes):", InputSize);
   for (size_t i = 0; i < InputSize; ++i)
      std::fprintf(stderr, " %02x", pInput[i]);
   std::fprintf(stderr, "\n");
   ++Findings;
   throw Finding();
}

// ---- the engines ----------------------------------------------------------------------------

VXMhandle Engine;   // edited by the steps
VXMhandle Reloaded; // loads what Engine saves
VXMhandle Spare;    // takes the XML roads of a saved definition
std::string Scratch;

// A definition the steps start from.
struct Base
{
   std::string Name;
   std::string Definition;             // as the library saves it
   COLref<VXARengineInternal> pPristine; // the same in the archive model, copied back per input
   std::vector<std::string> Unedited;  // its documents with each configuration current
   std::vector<std::string> Messages;  // the messages the roads take
};
std::vector<Base> Bases;
const Base* pBase; // the input's
std::vector<std::string> Messages; // the input's base's

// After every accepted edit the save, the load and the roads are checked; with
// FUZZ_DEFINITION_EDITS_CHECKS=last (the test command's replay of the corpus, which would take
// too long otherwise) only after edits of names and descriptions and after the last edit.
const bool EveryEdit = [] {
   const char* pChecks = std::getenv("FUZZ_DEFINITION_EDITS_CHECKS");
   return pChecks == nullptr || std::strcmp(pChecks, "last") != 0;
}();

// The figures of a run.
struct Figures
{
   unsigned long Sequences = 0, Steps = 0, Accepted = 0, Refused = 0, Saved = 0;
   std::map<std::string, unsigned long> SavesRefused; // by the reason vxm.h gives
};
Figures Run;

VXMengineInternal& model(VXMhandle Handle)
{
   return VXMengineHandle::fromHandle(Handle).engineInternal();
}

std::string readFile(const std::string& Path)
{
   std::ifstream In(Path, std::ios::binary);
   FUZZ_CHECK(In.good(), Path.c_str());
   return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& Path, const std::string& Text)
{
   std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
   Out << Text;
   FUZZ_CHECK(Out.good(), Path.c_str());
}

// The sample's configuration element copied as "second", with its own two grammars.
std::string twoConfigurations(const std::string& Sample)
{
   const std::string Open = "\n   <config name=\"default\">\n";
   const std::string Close = "\n   </config>\n";
   const size_t Begin = Sample.find(Open);
   FUZZ_CHECK(Begin != std::string::npos, "the sample has a configuration element");
   const size_t End = Sample.find(Close, Begin) + Close.size() - 1;
   std::string Copy = Sample.substr(Begin + Open.size() - 1, End - Begin - Open.size() + 1);
   for (size_t At = 0; (At = Copy.find("<config name=\"default\">", At)) != std::string::npos;)
      Copy.replace(At, 23, "<config name=\"second\">");
   const std::string Second = "\n   <config name=\"second\">\n"
                              "      <date_time name=\"DT_ONLY_IN_SECOND\">\n"
                              "         <description></description>\n"
                              "         <fields_required>False</fields_required>\n"
                              "      </date_time>\n"
                              "      <composite name=\"ONLY_IN_SECOND\">\n"
                              "         <description></description>\n"
                              "      </composite>" +
                              Copy;
   return Sample.substr(0, End) + Second + Sample.substr(End);
}

// What the engine's definition writes: the document, or the writer's error after what it
// wrote. The fingerprint of the whole definition, without the checks of a save. It is taken
// about once a step, and a document is hundreds of kilobytes: it is written into buffers kept
// from one call to the next (valid until the next call), not into fresh blocks whose pages the
// sanitizer's allocator maps and clears each time.
const std::string& document(VXMhandle Handle)
{
   static COLstring Text;
   static std::string Document;
   Text.clear();
   const size_t Size = pBase ? pBase->Definition.size() : 0;
   Text.reserve(int32_t(Size + Size / 2 + 4096));
   std::string Error;
   try
   {
      COLsinkString Sink(Text);
      ANTsaveEngine(Sink, model(Handle));
   }
   catch (const COLerror& Caught)
   {
      Error = std::string("\nerror: ") + Caught.description().c_str();
   }
   Document.assign(Text.c_str(), size_t(Text.size()));
   Document += Error;
   return Document;
}

// ---- arguments ------------------------------------------------------------------------------

uint64_t countOf(VXMhandle (*Count)(VXMhandle, uint64_t*), VXMhandle Handle)
{
   uint64_t N = 0;
   textOf(Count(Handle, &N));
   return N;
}

// An index for a collection of Count items: in range, at or past the end, or any value.
uint32_t index(Input& In, uint64_t Count)
{
   const uint8_t Pick = In.byte();
   switch (Pick % 8)
   {
   case 0:
      return 0;
   case 1:
      return 1;
   case 2:
      return Count > 0 ? uint32_t(Count - 1) : 0;
   case 3:
      return uint32_t(Count);
   case 4:
      return uint32_t(Count + 1);
   case 5:
      return 0xFFFFFFFFu;
   case 6:
      return Count > 0 ? uint32_t(In.byte() % Count) : 0;
   default:
      return In.word();
   }
}

// A 64-bit value: an index as above, or one past 32 bits.
uint64_t wide(Input& In, uint64_t Count)
{
   const uint8_t Pick = In.byte();
   if (Pick % 4 == 0)
      return (uint64_t(1) << 32) + In.byte();
   if (Pick % 4 == 1)
      return ~uint64_t(0);
   return index(In, Count);
}

uint64_t flag(Input& In)
{
   static const uint64_t Values[] = {0, 1, 2, ~uint64_t(0)};
   return Values[In.byte() % 4];
}

// A name made of bytes that the XML writers and readers treat each their own way: letters,
// digits, "_", dots, blanks, XML specials, separators, control bytes, Latin-1 and UTF-8.
const char* composedName(Input& In)
{
   static const char* const Pieces[] = {"A", "z", "_", "1", ".", " ", "&", "<", "\"", "'",
                                        ":", ";", "-", "|", "^", "\x01", "\x7f", "\xe9",
                                        "\xc3\xa4", "ADT", "Patient", "PID", "XPN", "\t"};
   static std::string Composed;
   Composed.clear();
   for (uint8_t Count = In.byte() % 6 + 1; Count > 0; --Count)
      Composed += Pieces[In.byte() % (sizeof Pieces / sizeof Pieces[0])];
   return Composed.c_str();
}

const char* name(Input& In)
{
   static const char* const Names[] = {
       "",
       "X",
       "a b",
       "\xc3\xa9",
       "&amp;",
       "<tag>",
       "\x01",
       "line\nend",
       "tab\there",
       "\"q'",
       "]]>",
       "  padded  ",
       "ADT_A01",
       "ADT_A04",
       "PID",
       "MSH",
       "CE",
       "XPN",
       "ST",
       "MessageHeader",
       "Patient",
       "Mapset",
       "default",
       "second",
       "ONLY_IN_SECOND",
       "DT_ONLY_IN_SECOND",
       "Message",
       "NOPE",
       "\xe5\x90\x8d\xe5\x89\x8d",
       "\xff\xfe",
       "%s%n",
       "a.b",
       "_",
       "1",
       "True",
       "False",
       "HL7",
       "Custom",
       "Table",
       "Column",
       "0123456789012345678901234567890123456789012345678901234567890123456789",
       ".x",
       "1ABC",
       "A.B",
       "P'D",
       "P\001D",
       "X N",
       "X\xe9",
       "P\xc3\xa4tient",
       "A&B",
       "<>&\"'",
       "ORU_R01",
       "ACK",
       "CX",
       "Visit",
       "SendingApplication"};
   const uint8_t Pick = In.byte();
   if (Pick >= 224)
      return composedName(In);
   return Names[Pick % (sizeof Names / sizeof Names[0])];
}

const char* code(Input& In)
{
   static const char* const Codes[] = {"",
                                       "value = value\n",
                                       "x = (",
                                       "raise Exception('edit')\n",
                                       "\x01",
                                       "]]>",
                                       "value = 1 / 0\n",
                                       "x = 1\r\ny = 2\r\n",
                                       "\xc3\xa9 = 1\n"};
   return Codes[In.byte() % (sizeof Codes / sizeof Codes[0])];
}

// The configuration a handle is taken in: the current one, or 0 or 1 by index.
template <class Get> VXMhandle inConfig(Input& In, Get get)
{
   const uint8_t Pick = In.byte() % 3;
   uint64_t Current = 0;
   textOf(_VXMengineGetCurrentConfig(Engine, &Current));
   if (Pick != 0)
      textOf(_VXMengineSetCurrentConfig(Engine, Pick - 1));
   VXMhandle Handle = get();
   textOf(_VXMengineSetCurrentConfig(Engine, uint32_t(Current)));
   return Handle;
}

// The handles an editor holds: of segments, composites, tables and table grammars, taken by
// the steps of this and earlier inputs. A step that finds no object at the index it drew takes,
// every other time, the next one held (which may name an object gone since, or one of another
// definition the engine held before), else it goes on with null.
struct HeldHandles
{
   std::vector<VXMhandle> Handles;
   size_t Next = 0;
   unsigned long Misses = 0;

   VXMhandle take(VXMhandle Found)
   {
      if (Found != nullptr)
      {
         if (Handles.size() < 32)
            Handles.push_back(Found);
         else
            Handles[Next++ % Handles.size()] = Found;
         return Found;
      }
      if (Handles.empty() || ++Misses % 2 == 0)
         return nullptr;
      return Handles[Next++ % Handles.size()];
   }
};
HeldHandles HeldSegments, HeldComposites, HeldTables, HeldTableGrammars;
unsigned long HeldTaken; // steps given a held handle, for the figures

VXMhandle heldOr(HeldHandles& Pool, VXMhandle Found)
{
   VXMhandle Handle = Pool.take(Found);
   if (Found == nullptr && Handle != nullptr)
      ++HeldTaken;
   return Handle;
}

#define VXMF_GRAMMAR(Function, CountOf, Get)                                                       \
   VXMhandle Function(Input& In)                                                                   \
   {                                                                                               \
      return inConfig(In,                                                                          \
                      [&]                                                                          \
                      {                                                                            \
                         VXMhandle Handle = nullptr;                                               \
                         textOf(Get(Engine, index(In, countOf(CountOf, Engine)), &Handle));        \
                         return Handle;                                                            \
                      });                                                                          \
   }

VXMF_GRAMMAR(foundComposite, _VXMengineGetCountOfComposite, _VXMengineGetComposite)
VXMF_GRAMMAR(foundSegment, _VXMengineGetCountOfSegment, _VXMengineGetSegment)
VXMF_GRAMMAR(dateTime, _VXMengineGetCountOfDateTimeGrammar, _VXMengineGetDateTimeGrammar)
VXMF_GRAMMAR(enumeration, _VXMengineGetCountOfEnumerationGrammar, _VXMengineGetEnumerationGrammar)

VXMhandle composite(Input& In)
{
   return heldOr(HeldComposites, foundComposite(In));
}

VXMhandle segment(Input& In)
{
   return heldOr(HeldSegments, foundSegment(In));
}

VXMhandle table(Input& In)
{
   VXMhandle Handle = nullptr;
   textOf(
       _VXMengineGetTable(Engine, index(In, countOf(_VXMengineGetCountOfTable, Engine)), &Handle));
   return heldOr(HeldTables, Handle);
}

VXMhandle config()
{
   VXMhandle Handle = nullptr;
   textOf(_VXMengineConfig(Engine, &Handle));
   return Handle;
}

uint32_t messageIndex(Input& In)
{
   return index(In, countOf(_VXMengineCountOfMessage, Engine));
}

VXMhandle message(Input& In)
{
   VXMhandle Handle = nullptr;
   textOf(_VXMengineGetMessage(Engine, messageIndex(In), &Handle));
   return Handle;
}

// A node of a message's table grammar: the root, or down a path of up to three steps.
VXMhandle foundTableGrammar(Input& In)
{
   VXMhandle Message = message(In);
   VXMhandle Node = nullptr;
   if (Message == nullptr || _VXMmessageGetTableGrammar(Message, &Node) != nullptr)
      return nullptr;
   for (int Depth = In.byte() % 4; Depth > 0; --Depth)
   {
      uint64_t Count = 0;
      VXMhandle Sub = nullptr;
      textOf(_VXMtableGrammarGetCountOfSubGrammar(Node, &Count));
      if (Count == 0)
         break;
      if (_VXMtableGrammarGetSubGrammar(Node, uint32_t(In.byte() % Count), &Sub) != nullptr)
         break;
      Node = Sub;
   }
   return Node;
}

VXMhandle tableGrammar(Input& In)
{
   return heldOr(HeldTableGrammars, foundTableGrammar(In));
}

// A message-grammar node: a message's root, or a table grammar's grammar root, taken in
// either configuration.
VXMhandle messageGrammar(Input& In)
{
   const uint8_t Pick = In.byte() % 3;
   if (Pick == 2)
      return nullptr;
   return inConfig(In,
                   [&]
                   {
                      VXMhandle Handle = nullptr;
                      if (Pick == 0)
                      {
                         if (VXMhandle Message = message(In))
                            textOf(_VXMmessageGetGrammar(Message, &Handle));
                      }
                      else if (VXMhandle Node = tableGrammar(In))
                         textOf(_VXMtableGrammarGetMessageGrammar(Node, &Handle));
                      return Handle;
                   });
}

// A place of the current configuration's match order, or null.
VXMhandle place(Input& In)
{
   VXMhandle Place = nullptr;
   textOf(_VXMengineFirstMessage(Engine, &Place));
   for (int Steps = In.byte() % 48; Steps > 0 && Place != nullptr; --Steps)
   {
      VXMhandle Next = nullptr;
      textOf(_VXMengineNextMessage(Engine, Place, &Next));
      Place = Next;
   }
   return Place;
}

VXMhandle mapItem(Input& In)
{
   VXMhandle Node = tableGrammar(In);
   VXMhandle Item = nullptr;
   if (Node != nullptr)
      textOf(_VXMtableGrammarGetMap(Node, In.byte() % 4, &Item));
   return Item;
}

uint64_t compositeFields(VXMhandle Composite)
{
   return Composite ? countOf(_VXMcompositeCountOfField, Composite) : 0;
}
uint64_t segmentFields(VXMhandle Segment)
{
   return Segment ? countOf(_VXMsegmentCountOfField, Segment) : 0;
}
uint64_t levels(VXMhandle Config)
{
   return Config ? countOf(_VXMconfigGetCountOfLevel, Config) : 0;
}
uint64_t columns(VXMhandle Table)
{
   return Table ? countOf(_VXMtableDefinitionGetCountOfColumn, Table) : 0;
}
uint64_t mapSets(VXMhandle Table)
{
   return Table ? countOf(_VXMtableDefinitionGetCountOfMapSet, Table) : 0;
}
uint64_t subGrammars(VXMhandle Node)
{
   return Node ? countOf(_VXMtableGrammarGetCountOfSubGrammar, Node) : 0;
}
uint64_t configs()
{
   return countOf(_VXMengineCountOfConfig, Engine);
}

// ---- the steps ------------------------------------------------------------------------------

struct Step
{
   const char* Name;
   std::function<VXMhandle(Input&)> Call;
};

#define STEP(Export, ...)                                                                          \
   {                                                                                               \
#Export, [](Input & In) -> VXMhandle { __VA_ARGS__ }                                         \
   }

const std::vector<Step>& steps()
{
   static const std::vector<Step> Steps = {
      // Engine: messages and the match order.
      STEP(_VXMengineAddMessage, (void)In; return _VXMengineAddMessage(Engine);),
      STEP(_VXMengineRemoveMessage, return _VXMengineRemoveMessage(Engine, messageIndex(In));),
      STEP(_VXMengineSetMessageIndexFromMatchIndex, VXMhandle P = place(In);
           return _VXMengineSetMessageIndexFromMatchIndex(Engine, P, messageIndex(In));),
      STEP(_VXMengineMoveMessageInMatchOrder, VXMhandle P = place(In); VXMhandle B = place(In);
           return _VXMengineMoveMessageInMatchOrder(Engine, P, B);),
      STEP(_VXMengineSetLastMessageMatchesAll,
           return _VXMengineSetLastMessageMatchesAll(Engine, In.byte());),
      STEP(_VXMengineSetIgnoreMessageIndex,
           return _VXMengineSetIgnoreMessageIndex(Engine, messageIndex(In));),
      STEP(_VXMengineSetAckMessageIndex,
           return _VXMengineSetAckMessageIndex(Engine, messageIndex(In));),
      // Engine: grammars, tables, configurations, settings.
      STEP(_VXMengineAddSegment, (void)In; return _VXMengineAddSegment(Engine);),
      STEP(_VXMengineRemoveSegment,
           return _VXMengineRemoveSegment(
               Engine, index(In, countOf(_VXMengineGetCountOfSegment, Engine)));),
      STEP(_VXMengineAddComposite, (void)In; return _VXMengineAddComposite(Engine);),
      STEP(_VXMengineRemoveComposite,
           return _VXMengineRemoveComposite(
               Engine, index(In, countOf(_VXMengineGetCountOfComposite, Engine)));),
      STEP(_VXMengineAddDateTimeGrammar, (void)In; return _VXMengineAddDateTimeGrammar(Engine);),
      STEP(_VXMengineRemoveDateTimeGrammar,
           return _VXMengineRemoveDateTimeGrammar(
               Engine, index(In, countOf(_VXMengineGetCountOfDateTimeGrammar, Engine)));),
      STEP(_VXMengineAddEnumerationGrammar, (void)In;
           return _VXMengineAddEnumerationGrammar(Engine);),
      STEP(_VXMengineRemoveEnumerationGrammar,
           return _VXMengineRemoveEnumerationGrammar(
               Engine, index(In, countOf(_VXMengineGetCountOfEnumerationGrammar, Engine)));),
      STEP(_VXMengineAddTable, (void)In; return _VXMengineAddTable(Engine);),
      STEP(_VXMengineRemoveTable,
           return _VXMengineRemoveTable(Engine,
                                        index(In, countOf(_VXMengineGetCountOfTable, Engine)));),
      STEP(_VXMengineClear, (void)In; return _VXMengineClear(Engine);),
      STEP(_VXMengineRenameConfig, uint32_t C = index(In, configs());
           return _VXMengineRenameConfig(Engine, C, name(In));),
      STEP(_VXMengineDeleteConfig, return _VXMengineDeleteConfig(Engine, index(In, configs()));),
      STEP(_VXMengineAddConfiguration, return _VXMengineAddConfiguration(Engine, name(In), 0);),
      STEP(_VXMengineSetCurrentConfig,
           return _VXMengineSetCurrentConfig(Engine, index(In, configs()));),
      STEP(_VXMengineSetIncomingConfigIndex,
           return _VXMengineSetIncomingConfigIndex(Engine, index(In, configs()));),
      STEP(_VXMengineSetOutgoingConfigIndex,
           return _VXMengineSetOutgoingConfigIndex(Engine, index(In, configs()));),
      STEP(_VXMengineSetDefaultDatabase, const char* A = name(In); const char* D = name(In);
           const char* U = name(In);
           return _VXMengineSetDefaultDatabase(Engine, A, D, U, name(In));),
      STEP(_VXMengineSetVmdDescription, return _VXMengineSetVmdDescription(Engine, name(In));),
      STEP(_VXMengineSetUseMachineDoubleTypeInJavaGeneration,
           return _VXMengineSetUseMachineDoubleTypeInJavaGeneration(Engine, flag(In));),
      STEP(_VXMengineSetUseDotNetProperties,
           return _VXMengineSetUseDotNetProperties(Engine, flag(In));),
      STEP(_VXMengineSetIsUsingPassthruMapping,
           return _VXMengineSetIsUsingPassthruMapping(Engine, In.byte());),
      STEP(_VXMengineSetRejectBadSegmentGrammarFlag,
           return _VXMengineSetRejectBadSegmentGrammarFlag(Engine, In.byte());),

      // Config family, on the current configuration.
      STEP(_VXMconfigSetSepChar, VXMhandle C = config();
           return _VXMconfigSetSepChar(C, index(In, levels(C)), In.byte());),
      STEP(_VXMconfigSetRepeatChar, VXMhandle C = config(); uint32_t L = index(In, levels(C));
           return _VXMconfigSetRepeatChar(C, L, wide(In, 256));),
      STEP(_VXMconfigSetSepEscapedChar, VXMhandle C = config(); uint32_t L = index(In, levels(C));
           return _VXMconfigSetSepEscapedChar(C, L, wide(In, 256));),
      STEP(_VXMconfigSetEscapedRepeatChar, VXMhandle C = config();
           uint32_t L = index(In, levels(C));
           return _VXMconfigSetEscapedRepeatChar(C, L, wide(In, 256));),
      STEP(_VXMconfigSetSepCharPosition, VXMhandle C = config(); uint32_t L = index(In, levels(C));
           return _VXMconfigSetSepCharPosition(C, L, wide(In, 8));),
      STEP(_VXMconfigSetRepeatCharPosition, VXMhandle C = config();
           uint32_t L = index(In, levels(C));
           return _VXMconfigSetRepeatCharPosition(C, L, wide(In, 8));),
      STEP(_VXMconfigAddSepCharAt, VXMhandle C = config();
           return _VXMconfigAddSepCharAt(C, index(In, levels(C)));),
      STEP(_VXMconfigRemoveSepChar, VXMhandle C = config();
           return _VXMconfigRemoveSepChar(C, index(In, levels(C)));),
      STEP(_VXMconfigMoveSepChar, VXMhandle C = config(); uint32_t F = index(In, levels(C));
           return _VXMconfigMoveSepChar(C, F, index(In, levels(C)));),
      STEP(_VXMconfigSetEscapeChar, return _VXMconfigSetEscapeChar(config(), In.byte());),
      STEP(_VXMconfigSetEscapeCharEscaped,
           return _VXMconfigSetEscapeCharEscaped(config(), In.byte());),
      STEP(_VXMconfigSetEscapeCharPosition,
           return _VXMconfigSetEscapeCharPosition(config(), index(In, 8));),
      STEP(_VXMconfigSetHeaderSegment, return _VXMconfigSetHeaderSegment(config(), name(In));),
      STEP(_VXMconfigSetCountOfHeaderFieldToSkip,
           return _VXMconfigSetCountOfHeaderFieldToSkip(config(), index(In, 4));),
      STEP(_VXMconfigSetLowestNonEscapedChar,
           return _VXMconfigSetLowestNonEscapedChar(config(), uint16_t(In.word()));),
      STEP(_VXMconfigSetHighestNonEscapedChar,
           return _VXMconfigSetHighestNonEscapedChar(config(), uint16_t(In.word()));),
      STEP(_VXMconfigSetParseSeparatorChars,
           return _VXMconfigSetParseSeparatorChars(config(), flag(In));),
      STEP(_VXMconfigSetOutputTrailingSeparators,
           return _VXMconfigSetOutputTrailingSeparators(config(), flag(In));),
      STEP(_VXMconfigSetOutputSegmentLineFeeds,
           return _VXMconfigSetOutputSegmentLineFeeds(config(), flag(In));),
      STEP(_VXMconfigSetXmlSchemaSingleFile,
           return _VXMconfigSetXmlSchemaSingleFile(config(), flag(In));),
      STEP(_VXMconfigSetUseSegmentChecker3,
           return _VXMconfigSetUseSegmentChecker3(config(), flag(In));),
      STEP(_VXMconfigSetDisableUntypedTreeInException,
           return _VXMconfigSetDisableUntypedTreeInException(config(), flag(In));),
      STEP(_VXMconfigSetDisablePythonNone,
           return _VXMconfigSetDisablePythonNone(config(), flag(In));),
      STEP(_VXMconfigSetIsDatabaseFunctionOn,
           return _VXMconfigSetIsDatabaseFunctionOn(config(), flag(In));),
      STEP(_VXMconfigSetEscapeDataForXmlToHL7,
           return _VXMconfigSetEscapeDataForXmlToHL7(config(), In.byte());),
      STEP(_VXMconfigSetValidateDataForXmlToHL7,
           return _VXMconfigSetValidateDataForXmlToHL7(config(), In.byte());),
      STEP(_VXMconfigSetParserVersion, return _VXMconfigSetParserVersion(config(), index(In, 3));),
      STEP(_VXMconfigSetMaximumRepeatMappingLimit,
           return _VXMconfigSetMaximumRepeatMappingLimit(config(), index(In, 100));),
      STEP(_VXMconfigSetMessageCharSet, return _VXMconfigSetMessageCharSet(config(), name(In));),
      STEP(_VXMconfigSetPresetConfig, return _VXMconfigSetPresetConfig(config(), name(In));),
      STEP(_VXMconfigSetStubFileDir, return _VXMconfigSetStubFileDir(config(), name(In));),
      STEP(_VXMconfigSetStubFileLanguage,
           return _VXMconfigSetStubFileLanguage(config(), name(In));),
      STEP(_VXMconfigSetStubFilePrefix, return _VXMconfigSetStubFilePrefix(config(), name(In));),
      STEP(_VXMconfigSetXmlDelimiter, return _VXMconfigSetXmlDelimiter(config(), In.byte());),
      STEP(_VXMconfigSetXmlEncoder,
           static const char* const Encoders[] = {"EXPANDED", "Full Tree Validation",
                                                  "TABLE - Short Tags", "TABLE - Long Tags",
                                                  "STANDARD VER 2", "STANDARD", "X12", "", "bogus"};
           return _VXMconfigSetXmlEncoder(config(), Encoders[In.byte() % 9]);),
      STEP(_VXMconfigSetMainFunction, return _VXMconfigSetMainFunction(config(), code(In));),
      STEP(_VXMconfigSetParseCompleteFunction,
           return _VXMconfigSetParseCompleteFunction(config(), code(In));),
      STEP(_VXMconfigSetPostProcessFunction,
           return _VXMconfigSetPostProcessFunction(config(), code(In));),
      STEP(_VXMconfigSetOutgoingMainFunction,
           return _VXMconfigSetOutgoingMainFunction(config(), code(In));),
      STEP(_VXMconfigSetOutgoingPostProcessFunction,
           return _VXMconfigSetOutgoingPostProcessFunction(config(), code(In));),
      STEP(_VXMconfigAddDatabase, (void)In; uint64_t Index = 0;
           return _VXMconfigAddDatabase(config(), &Index);),
      STEP(_VXMconfigRemoveDatabase, VXMhandle C = config();
           return _VXMconfigRemoveDatabase(C, index(In, countOf(_VXMconfigGetDatabaseCount, C)));),
      STEP(_VXMconfigSetDefaultDatabaseIndex, VXMhandle C = config();
           return _VXMconfigSetDefaultDatabaseIndex(
               C, index(In, countOf(_VXMconfigGetDatabaseCount, C)));),
      STEP(_VXMconfigSetDatabaseLabel, VXMhandle C = config();
           uint32_t D = index(In, countOf(_VXMconfigGetDatabaseCount, C));
           return _VXMconfigSetDatabaseLabel(C, D, name(In));),
      STEP(_VXMconfigSetDatabaseAPI, VXMhandle C = config();
           uint32_t D = index(In, countOf(_VXMconfigGetDatabaseCount, C));
           return _VXMconfigSetDatabaseAPI(C, D, In.byte() % 2 ? "OCI - Oracle" : name(In));),
      STEP(_VXMconfigSetDatabaseName, VXMhandle C = config();
           uint32_t D = index(In, countOf(_VXMconfigGetDatabaseCount, C));
           return _VXMconfigSetDatabaseName(C, D, name(In));),
      STEP(_VXMconfigSetDatabaseUserName, VXMhandle C = config();
           uint32_t D = index(In, countOf(_VXMconfigGetDatabaseCount, C));
           return _VXMconfigSetDatabaseUserName(C, D, name(In));),
      STEP(_VXMconfigSetDatabasePassword, VXMhandle C = config();
           uint32_t D = index(In, countOf(_VXMconfigGetDatabaseCount, C));
           return _VXMconfigSetDatabasePassword(C, D, name(In));),

      // Composites of either configuration.
      STEP(_VXMcompositeSetName, VXMhandle G = composite(In);
           return _VXMcompositeSetName(G, name(In));),
      STEP(_VXMcompositeSetDescription, VXMhandle G = composite(In);
           return _VXMcompositeSetDescription(G, name(In));),
      STEP(_VXMcompositeSetFieldName, VXMhandle G = composite(In);
           uint32_t F = index(In, compositeFields(G));
           return _VXMcompositeSetFieldName(G, F, name(In));),
      STEP(_VXMcompositeSetFieldDataType, VXMhandle G = composite(In);
           uint32_t F = index(In, compositeFields(G));
           return _VXMcompositeSetFieldDataType(G, F, index(In, 6));),
      STEP(_VXMcompositeSetFieldMaxLength, VXMhandle G = composite(In);
           uint32_t F = index(In, compositeFields(G));
           return _VXMcompositeSetFieldMaxLength(G, F, index(In, 100));),
      STEP(_VXMcompositeSetFieldIsLengthRestricted, VXMhandle G = composite(In);
           uint32_t F = index(In, compositeFields(G));
           return _VXMcompositeSetFieldIsLengthRestricted(G, F, flag(In));),
      STEP(_VXMcompositeSetIsFieldRequired, VXMhandle G = composite(In);
           uint32_t F = index(In, compositeFields(G));
           return _VXMcompositeSetIsFieldRequired(G, F, flag(In));),
      STEP(_VXMcompositeSetFieldCompositeType, VXMhandle G = composite(In);
           uint32_t F = index(In, compositeFields(G));
           return _VXMcompositeSetFieldCompositeType(G, F, composite(In));),
      STEP(_VXMcompositeSetFieldDateTimeGrammar, VXMhandle G = composite(In);
           uint32_t F = index(In, compositeFields(G));
           return _VXMcompositeSetFieldDateTimeGrammar(G, F, dateTime(In));),
      STEP(_VXMcompositeSetFieldEnumerationGrammar, VXMhandle G = composite(In);
           uint32_t F = index(In, compositeFields(G));
           return _VXMcompositeSetFieldEnumerationGrammar(G, F, enumeration(In));),
      STEP(_VXMcompositeAddFieldAt, VXMhandle G = composite(In);
           return _VXMcompositeAddFieldAt(G, index(In, compositeFields(G)));),
      STEP(_VXMcompositeRemoveField, VXMhandle G = composite(In);
           return _VXMcompositeRemoveField(G, index(In, compositeFields(G)));),
      STEP(_VXMcompositeMoveField, VXMhandle G = composite(In);
           uint32_t F = index(In, compositeFields(G));
           return _VXMcompositeMoveField(G, F, index(In, compositeFields(G)));),
      STEP(_VXMcompositeGrammarSetName, VXMhandle G = composite(In);
           return _VXMcompositeGrammarSetName(G, name(In));),
      STEP(_VXMcompositeGrammarSetFieldName, VXMhandle G = composite(In);
           uint32_t F = index(In, compositeFields(G));
           return _VXMcompositeGrammarSetFieldName(G, F, name(In));),
      STEP(_VXMcompositeGrammarSetFieldDataType, VXMhandle G = composite(In);
           uint32_t F = index(In, compositeFields(G));
           return _VXMcompositeGrammarSetFieldDataType(G, F, index(In, 6));),
      STEP(_VXMcompositeGrammarSetFieldMaxLength, VXMhandle G = composite(In);
           uint32_t F = index(In, compositeFields(G));
           return _VXMcompositeGrammarSetFieldMaxLength(G, F, index(In, 100));),
      STEP(_VXMcompositeGrammarSetFieldCompositeType, VXMhandle G = composite(In);
           uint32_t F = index(In, compositeFields(G));
           return _VXMcompositeGrammarSetFieldCompositeType(G, F, composite(In));),
      STEP(_VXMcompositeGrammarSetFieldIsLengthRestricted, VXMhandle G = composite(In);
           uint32_t F = index(In, compositeFields(G));
           return _VXMcompositeGrammarSetFieldIsLengthRestricted(G, F, flag(In));),
      STEP(_VXMcompositeGrammarRemoveField, VXMhandle G = composite(In);
           return _VXMcompositeGrammarRemoveField(G, index(In, compositeFields(G)));),
      STEP(_VXMcompositeGrammarSetDescription, VXMhandle G = composite(In);
           return _VXMcompositeGrammarSetDescription(G, name(In));),

      // Segments of either configuration.
      STEP(_VXMsegmentSetName, VXMhandle G = segment(In); return _VXMsegmentSetName(G, name(In));),
      STEP(_VXMsegmentSetDescription, VXMhandle G = segment(In);
           return _VXMsegmentSetDescription(G, name(In));),
      STEP(_VXMsegmentSetHasDelimiters, VXMhandle G = segment(In);
           return _VXMsegmentSetHasDelimiters(G, flag(In));),
      STEP(_VXMsegmentAddField, return _VXMsegmentAddField(segment(In));),
      STEP(_VXMsegmentAddFieldAt, VXMhandle G = segment(In);
           return _VXMsegmentAddFieldAt(G, index(In, segmentFields(G)));),
      STEP(_VXMsegmentRemoveField, VXMhandle G = segment(In);
           return _VXMsegmentRemoveField(G, index(In, segmentFields(G)));),
      STEP(_VXMsegmentMoveField, VXMhandle G = segment(In); uint64_t F = wide(In, segmentFields(G));
           return _VXMsegmentMoveField(G, F, wide(In, segmentFields(G)));),
      STEP(_VXMsegmentSetFieldName, VXMhandle G = segment(In);
           uint32_t F = index(In, segmentFields(G));
           return _VXMsegmentSetFieldName(G, F, name(In));),
      STEP(_VXMsegmentSetFieldType, VXMhandle G = segment(In);
           uint32_t F = index(In, segmentFields(G));
           return _VXMsegmentSetFieldType(G, F, composite(In));),
      STEP(_VXMsegmentSetFieldMaxRepeats, VXMhandle G = segment(In);
           uint32_t F = index(In, segmentFields(G));
           return _VXMsegmentSetFieldMaxRepeats(G, F, index(In, 10));),
      STEP(_VXMsegmentSetFieldIsRequired, VXMhandle G = segment(In);
           uint32_t F = index(In, segmentFields(G));
           return _VXMsegmentSetFieldIsRequired(G, F, flag(In));),
      STEP(_VXMsegmentSetFieldWidth, VXMhandle G = segment(In);
           uint32_t F = index(In, segmentFields(G));
           return _VXMsegmentSetFieldWidth(G, F, wide(In, 10));),
      STEP(_VXMsegmentSetFieldIncomingEquation, VXMhandle G = segment(In);
           uint32_t F = index(In, segmentFields(G));
           return _VXMsegmentSetFieldIncomingEquation(G, F, code(In));),
      STEP(_VXMsegmentSetFieldOutgoingEquation, VXMhandle G = segment(In);
           uint32_t F = index(In, segmentFields(G));
           return _VXMsegmentSetFieldOutgoingEquation(G, F, code(In));),
      STEP(_VXMsegmentAddIdentifierAt, VXMhandle G = segment(In); return _VXMsegmentAddIdentifierAt(
               G, index(In, G ? countOf(_VXMsegmentGetCountOfIdentifier, G) : 0));),
      STEP(_VXMsegmentRemoveIdentifier, VXMhandle G = segment(In);
           return _VXMsegmentRemoveIdentifier(
               G, index(In, G ? countOf(_VXMsegmentGetCountOfIdentifier, G) : 0));),
      STEP(_VXMsegmentSetIdentifierValue, VXMhandle G = segment(In);
           uint32_t I = index(In, G ? countOf(_VXMsegmentGetCountOfIdentifier, G) : 0);
           return _VXMsegmentSetIdentifierValue(G, I, In.byte() % 2 ? "^A0[1-4]$" : name(In));),
      STEP(_VXMsegmentAddValidationRule, VXMhandle G = segment(In);
           uint32_t F = index(In, segmentFields(G)); VXMhandle Rule = nullptr;
           return _VXMsegmentAddValidationRule(G, F, index(In, 5), &Rule);),
      STEP(_VXMsegmentRemoveValidationRule, VXMhandle G = segment(In);
           uint32_t F = index(In, segmentFields(G)); uint32_t Count = 0;
           if (G) textOf(_VXMsegmentCountOfValidationRules(G, F, &Count));
           return _VXMsegmentRemoveValidationRule(G, F, index(In, Count));),

      // Date-time grammars of either configuration.
      STEP(_VXMdateTimeGrammarSetName, VXMhandle G = dateTime(In);
           return _VXMdateTimeGrammarSetName(G, name(In));),
      STEP(_VXMdateTimeGrammarSetDescription, VXMhandle G = dateTime(In);
           return _VXMdateTimeGrammarSetDescription(G, name(In));),
      STEP(_VXMdateTimeGrammarSetMaskItem, VXMhandle G = dateTime(In);
           uint64_t I = wide(In, G ? countOf(_VXMdateTimeGrammarGetCountOfMaskItem, G) : 0);
           static const uint32_t Codes[] = {0, 2, 3, 16, 18, 32, 33, 48, 1, 99};
           return _VXMdateTimeGrammarSetMaskItem(G, I, Codes[In.byte() % 10]);),
      STEP(_VXMdateTimeGrammarAddMaskItemAt, VXMhandle G = dateTime(In);
           return _VXMdateTimeGrammarAddMaskItemAt(
               G, int32_t(index(In, G ? countOf(_VXMdateTimeGrammarGetCountOfMaskItem, G) : 0)));),
      STEP(_VXMdateTimeGrammarRemoveMaskItem, VXMhandle G = dateTime(In);
           return _VXMdateTimeGrammarRemoveMaskItem(
               G, wide(In, G ? countOf(_VXMdateTimeGrammarGetCountOfMaskItem, G) : 0));),
      STEP(_VXMdateTimeGrammarMoveMaskItem, VXMhandle G = dateTime(In);
           uint64_t N = G ? countOf(_VXMdateTimeGrammarGetCountOfMaskItem, G) : 0;
           uint64_t F = wide(In, N); return _VXMdateTimeGrammarMoveMaskItem(G, F, wide(In, N));),
      STEP(_VXMdateTimeGrammarSetAllFieldsRequired, VXMhandle G = dateTime(In);
           return _VXMdateTimeGrammarSetAllFieldsRequired(G, flag(In));),

      // Message definitions.
      STEP(_VXMmessageSetName, VXMhandle M = message(In); return _VXMmessageSetName(M, name(In));),
      STEP(_VXMmessageSetDescription, VXMhandle M = message(In);
           return _VXMmessageSetDescription(M, name(In));),
      STEP(_VXMmessageSetIgnoreUnknownSegments, VXMhandle M = message(In);
           return _VXMmessageSetIgnoreUnknownSegments(M, flag(In));),
      STEP(_VXMmessageSetIgnoreSegmentOrder, VXMhandle M = message(In);
           return _VXMmessageSetIgnoreSegmentOrder(M, flag(In));),
      STEP(_VXMmessageAddIdentifier, return _VXMmessageAddIdentifier(message(In));),
      STEP(_VXMmessageAddIdentifierAt, VXMhandle M = message(In); return _VXMmessageAddIdentifierAt(
               M, index(In, M ? countOf(_VXMmessageGetCountOfIdentifier, M) : 0));),
      STEP(_VXMmessageRemoveIdentifier, VXMhandle M = message(In);
           return _VXMmessageRemoveIdentifier(
               M, index(In, M ? countOf(_VXMmessageGetCountOfIdentifier, M) : 0));),
      STEP(_VXMmessageSetIdentSegment, VXMhandle M = message(In);
           uint32_t I = index(In, M ? countOf(_VXMmessageGetCountOfIdentifier, M) : 0);
           return _VXMmessageSetIdentSegment(M, I, name(In));),
      STEP(_VXMmessageSetIdentValue, VXMhandle M = message(In);
           uint32_t I = index(In, M ? countOf(_VXMmessageGetCountOfIdentifier, M) : 0);
           return _VXMmessageSetIdentValue(M, I, In.byte() % 2 ? "ADT\\^A0[1-4]" : name(In));),
      STEP(_VXMmessageSetIncomingEquation, VXMhandle M = message(In);
           uint32_t C = index(In, configs());
           return _VXMmessageSetIncomingEquation(M, C, code(In));),
      STEP(_VXMmessageSetOutgoingEquation, VXMhandle M = message(In);
           uint32_t C = index(In, configs());
           return _VXMmessageSetOutgoingEquation(M, C, code(In));),

      // Table definitions and their map sets.
      STEP(_VXMtableDefinitionSetTableName, VXMhandle T = table(In);
           return _VXMtableDefinitionSetTableName(T, name(In));),
      STEP(_VXMtableDefinitionSetDescription, VXMhandle T = table(In);
           return _VXMtableDefinitionSetDescription(T, name(In));),
      STEP(_VXMtableDefinitionAddColumn, VXMhandle T = table(In); const char* N = name(In);
           return _VXMtableDefinitionAddColumn(T, N, index(In, 5));),
      STEP(_VXMtableDefinitionAddColumnAt, VXMhandle T = table(In);
           uint32_t C = index(In, columns(T)); const char* N = name(In);
           return _VXMtableDefinitionAddColumnAt(T, C, N, index(In, 5));),
      STEP(_VXMtableDefinitionRemoveColumn, VXMhandle T = table(In);
           return _VXMtableDefinitionRemoveColumn(T, index(In, columns(T)));),
      STEP(_VXMtableDefinitionMoveColumn, VXMhandle T = table(In);
           uint32_t F = index(In, columns(T));
           return _VXMtableDefinitionMoveColumn(T, F, index(In, columns(T)));),
      STEP(_VXMtableDefinitionSetColumnName, VXMhandle T = table(In);
           uint32_t C = index(In, columns(T));
           return _VXMtableDefinitionSetColumnName(T, C, name(In));),
      STEP(_VXMtableDefinitionSetColumnType, VXMhandle T = table(In);
           uint32_t C = index(In, columns(T));
           return _VXMtableDefinitionSetColumnType(T, C, index(In, 5));),
      STEP(_VXMtableDefinitionSetColumnIsKey, VXMhandle T = table(In);
           uint32_t C = index(In, columns(T));
           return _VXMtableDefinitionSetColumnIsKey(T, C, int32_t(flag(In)));),
      STEP(_VXMtableDefinitionSetColumnDescription, VXMhandle T = table(In);
           uint32_t C = index(In, columns(T));
           return _VXMtableDefinitionSetColumnDescription(T, C, name(In));),
      STEP(_VXMtableDefinitionSetIncomingEquation, VXMhandle T = table(In);
           uint32_t K = index(In, configs()); uint32_t C = index(In, columns(T));
           return _VXMtableDefinitionSetIncomingEquation(T, K, C, code(In));),
      STEP(_VXMtableDefinitionSetOutgoingEquation, VXMhandle T = table(In);
           uint32_t K = index(In, configs()); uint32_t C = index(In, columns(T));
           return _VXMtableDefinitionSetOutgoingEquation(T, K, C, code(In));),
      STEP(_VXMtableDefinitionSetMapSetName, VXMhandle T = table(In);
           uint32_t S = index(In, mapSets(T));
           return _VXMtableDefinitionSetMapSetName(T, S, name(In));),
      STEP(_VXMtableDefinitionAddMapSet, return _VXMtableDefinitionAddMapSet(table(In));),
      STEP(_VXMtableDefinitionCopyMapSet, VXMhandle T = table(In);
           return _VXMtableDefinitionCopyMapSet(T, index(In, mapSets(T)));),
      STEP(_VXMtableDefinitionRemoveMapSet, VXMhandle T = table(In);
           return _VXMtableDefinitionRemoveMapSet(T, index(In, mapSets(T)));),
      STEP(_VXMtableDefinitionSetDbAction, VXMhandle T = table(In);
           return _VXMtableDefinitionSetDbAction(T, index(In, 4));),

      // Table grammars of any message.
      STEP(_VXMtableGrammarSetName, VXMhandle G = tableGrammar(In);
           return _VXMtableGrammarSetName(G, name(In));),
      STEP(_VXMtableGrammarSetIsNode, VXMhandle G = tableGrammar(In);
           return _VXMtableGrammarSetIsNode(G, flag(In));),
      STEP(_VXMtableGrammarSetTable, VXMhandle G = tableGrammar(In);
           return _VXMtableGrammarSetTable(G, table(In));),
      STEP(_VXMtableGrammarAddSubGrammarAt, VXMhandle G = tableGrammar(In);
           return _VXMtableGrammarAddSubGrammarAt(G, index(In, subGrammars(G)));),
      STEP(_VXMtableGrammarRemoveSubGrammar, VXMhandle G = tableGrammar(In);
           return _VXMtableGrammarRemoveSubGrammar(G, index(In, subGrammars(G)));),
      STEP(_VXMtableGrammarSetSubGrammar, VXMhandle G = tableGrammar(In);
           uint32_t I = index(In, subGrammars(G));
           return _VXMtableGrammarSetSubGrammar(G, I, tableGrammar(In));),
      STEP(_VXMtableGrammarSetFieldIndex, VXMhandle G = tableGrammar(In);
           return _VXMtableGrammarSetFieldIndex(G, index(In, 8));),
      STEP(_VXMtableGrammarSetGrammarRoot, VXMhandle G = tableGrammar(In);
           VXMhandle R = messageGrammar(In); uint32_t A = uint32_t(flag(In));
           return _VXMtableGrammarSetGrammarRoot(G, R, A, index(In, 8));),
      STEP(_VXMtableGrammarSetMapSetIndex, VXMhandle G = tableGrammar(In); VXMhandle T = nullptr;
           if (G) textOf(_VXMtableGrammarGetTable(G, &T));
           return _VXMtableGrammarSetMapSetIndex(G, index(In, mapSets(T)));),
      STEP(_VXMtableGrammarSetMap, VXMhandle G = tableGrammar(In); uint32_t I = index(In, 4);
           return _VXMtableGrammarSetMap(G, I, mapItem(In));),
      STEP(_VXMtableGrammarRemoveMap, VXMhandle G = tableGrammar(In);
           return _VXMtableGrammarRemoveMap(G, index(In, 4));),
   };
   return Steps;
}

// Editing exports that no step calls, and why.
const char* const Exempt[] = {
    // Host hooks (callbacks, the script globals): they take function pointers and edit no
    // definition.
    "_VXMengineSetLogCallBack",        "_VXMengineSetLogCallBackPerEngine",
    "_VXMengineSetPythonKeyValuePair", "_VXMengineSetPythonCallbackForTarsio",
    "_VXMengineSetCreateDatabaseFp",   "_VXMengineSetCreateDatabaseFpContext",
};

// The same pattern as the definition-version test: a definition family, then an editing verb.
bool editsDefinition(const std::string& Name)
{
   static const std::regex Editing("_VXM(engine|config|compositeGrammar|composite|segment|"
                                   "dateTimeGrammar|message|tableDefinition|tableGrammar)"
                                   "(Set|Add|Remove|Move|Insert|Rename|Delete|Copy|Clear).*");
   return std::regex_match(Name, Editing) && Name.compare(Name.size() - 6, 6, "AddRef") != 0;
}

void checkEveryEditingExportIsCalled()
{
   std::set<std::string> Called;
   for (const Step& S : steps())
      Called.insert(S.Name);
   for (const char* pName : Exempt)
      Called.insert(pName);
   for (const char* pName : ExportNames)
      if (editsDefinition(pName) && Called.count(pName) == 0)
      {
         std::fprintf(stderr, "definition_edits: no step calls %s\n", pName);
         std::abort();
      }
}

// ---- looking at the definition --------------------------------------------------------------

// A call that must not answer a contract text once an edit has been accepted.
void look(VXMhandle Error, const char* What)
{
   const std::string Text = textOf(Error);
   if (FUZZisContractText(Text))
      fail(std::string(What) + ": " + Text);
}

void lookAtTableGrammar(VXMhandle Node, int Depth)
{
   uint64_t IsNode = 0, Count = 0, Index = 0;
   const char* pName = nullptr;
   VXMhandle Handle = nullptr;
   look(_VXMtableGrammarGetIsNode(Node, &IsNode), "_VXMtableGrammarGetIsNode");
   look(_VXMtableGrammarGetCountOfSubGrammar(Node, &Count), "_VXMtableGrammarGetCountOfSubGrammar");
   look(_VXMtableGrammarGetMessageGrammar(Node, &Handle), "_VXMtableGrammarGetMessageGrammar");
   look(_VXMtableGrammarGetFieldIndex(Node, &Index), "_VXMtableGrammarGetFieldIndex");
   look(_VXMtableGrammarGetMapSetIndex(Node, &Index), "_VXMtableGrammarGetMapSetIndex");
   look(_VXMtableGrammarGetMessage(Node, &Handle), "_VXMtableGrammarGetMessage");
   // A table node has a name once its table is bound; a node made a table node and not yet
   // bound is the state the exports document between the two calls.
   VXMhandle Table = nullptr;
   if (!IsNode || textOf(_VXMtableGrammarGetTable(Node, &Table)).empty())
      look(_VXMtableGrammarGetName(Node, &pName), "_VXMtableGrammarGetName");
   if (IsNode && Table != nullptr)
   {
      uint64_t Maps = 0;
      look(_VXMtableGrammarCountOfMap(Node, &Maps), "_VXMtableGrammarCountOfMap");
      for (uint32_t i = 0; i < Maps && i < 64; ++i)
         look(_VXMtableGrammarGetMap(Node, i, &Handle), "_VXMtableGrammarGetMap");
   }
   if (IsNode && Count > 0)
      fail("a table node has sub grammars");
   for (uint32_t i = 0; i < Count && Depth < 16; ++i)
   {
      VXMhandle Sub = nullptr;
      look(_VXMtableGrammarGetSubGrammar(Node, i, &Sub), "_VXMtableGrammarGetSubGrammar");
      VXMhandle Parent = nullptr;
      look(_VXMtableGrammarGetParent(Sub, &Parent), "_VXMtableGrammarGetParent");
      if (Parent != Node)
         fail("a sub grammar names another parent");
      lookAtTableGrammar(Sub, Depth + 1);
   }
}

// Messages, the match order and the table grammars of the current configuration.
void lookAtMessages()
{
   uint64_t Count = 0, Found = 0;
   const char* pName = nullptr;
   look(_VXMengineCountOfMessage(Engine, &Count), "_VXMengineCountOfMessage");
   for (uint32_t m = 0; m < Count; ++m)
   {
      look(_VXMengineMessageName(Engine, m, &pName), "_VXMengineMessageName");
      VXMhandle Message = nullptr, Root = nullptr, Grammar = nullptr;
      look(_VXMengineGetMessage(Engine, m, &Message), "_VXMengineGetMessage");
      look(_VXMmessageGetName(Message, &pName), "_VXMmessageGetName");
      look(_VXMmessageGetGrammar(Message, &Grammar), "_VXMmessageGetGrammar");
      look(_VXMmessageGetTableGrammar(Message, &Root), "_VXMmessageGetTableGrammar");
      lookAtTableGrammar(Root, 0);
   }
   look(_VXMengineMessageByName(Engine, "NOPE", &Found), "_VXMengineMessageByName");
   VXMhandle Place = nullptr;
   look(_VXMengineFirstMessage(Engine, &Place), "_VXMengineFirstMessage");
   for (int Steps = 0; Place != nullptr && Steps < 10000; ++Steps)
   {
      uint32_t Index = 0;
      look(_VXMengineMessageIndexFromMatchIndex(Engine, Place, &Index),
           "_VXMengineMessageIndexFromMatchIndex");
      if (Index >= Count)
         fail("the match order names no message");
      VXMhandle Next = nullptr;
      look(_VXMengineNextMessage(Engine, Place, &Next), "_VXMengineNextMessage");
      Place = Next;
   }
   look(_VXMengineGetIgnoreMessageIndex(Engine, &Found), "_VXMengineGetIgnoreMessageIndex");
   look(_VXMengineGetAckMessageIndex(Engine, &Found), "_VXMengineGetAckMessageIndex");
}

// The grammars of the current configuration, each through its dump.
void lookAtGrammars()
{
   char* pBuffer = nullptr;
   for (uint32_t i = 0, n = uint32_t(countOf(_VXMengineGetCountOfComposite, Engine)); i < n; ++i)
   {
      VXMhandle Composite = nullptr;
      look(_VXMengineGetComposite(Engine, i, &Composite), "_VXMengineGetComposite");
      pBuffer = nullptr;
      look(_VXMcompositeDump(Composite, &pBuffer), "_VXMcompositeDump");
      _VXMengineFreeBuffer(&pBuffer);
   }
   for (uint32_t i = 0, n = uint32_t(countOf(_VXMengineGetCountOfSegment, Engine)); i < n; ++i)
   {
      VXMhandle Segment = nullptr;
      const char* pName = nullptr;
      look(_VXMengineGetSegment(Engine, i, &Segment), "_VXMengineGetSegment");
      look(_VXMsegmentGetFullName(Segment, &pName), "_VXMsegmentGetFullName");
      pBuffer = nullptr;
      look(_VXMsegmentDump(Segment, &pBuffer), "_VXMsegmentDump");
      _VXMengineFreeBuffer(&pBuffer);
   }
   for (uint32_t i = 0, n = uint32_t(countOf(_VXMengineGetCountOfDateTimeGrammar, Engine)); i < n;
        ++i)
   {
      VXMhandle Grammar = nullptr;
      look(_VXMengineGetDateTimeGrammar(Engine, i, &Grammar), "_VXMengineGetDateTimeGrammar");
      pBuffer = nullptr;
      look(_VXMdateTimeGrammarDump(Grammar, &pBuffer), "_VXMdateTimeGrammarDump");
      _VXMengineFreeBuffer(&pBuffer);
   }
   VXMhandle Config = config();
   pBuffer = nullptr;
   look(_VXMconfigDump(Config, &pBuffer), "_VXMconfigDump");
   _VXMengineFreeBuffer(&pBuffer);
}

// Runs Look in every configuration; the current one is restored.
template <class Look> void inEveryConfig(Look look)
{
   uint64_t Current = 0;
   textOf(_VXMengineGetCurrentConfig(Engine, &Current));
   for (uint32_t c = 0, n = uint32_t(configs()); c < n; ++c)
   {
      textOf(_VXMengineSetCurrentConfig(Engine, c));
      look();
   }
   textOf(_VXMengineSetCurrentConfig(Engine, uint32_t(Current)));
}

// The names the definition holds, in every configuration: what a quoted name of a documented
// refusal may stand for (FUZZdocumentedText.h).
void addTableGrammarNames(const VXMtableGrammarInternal& Grammar, FUZZdocumented::Names& Names)
{
   Names.insert(Grammar.name().c_str());
   for (unsigned g = 0; g < Grammar.countOfSubGrammar(); ++g)
      addTableGrammarNames(*Grammar.subGrammar(g), Names);
}

FUZZdocumented::Names namesOf(const VXMengineInternal& Model)
{
   FUZZdocumented::Names Names;
   for (unsigned c = 0; c < Model.countOfConfig(); ++c)
   {
      Names.insert(Model.configName(c).c_str());
      const VXMengineConfig& Config = Model.engineConfig(c);
      for (unsigned i = 0; i < Config.countOfComposite(); ++i)
      {
         const VXMcompositeGrammar& Composite = *Config.composite(i);
         Names.insert(Composite.name().c_str());
         for (unsigned f = 0; f < Composite.countOfField(); ++f)
            Names.insert(Composite.fieldName(f).c_str());
      }
      for (unsigned i = 0; i < Config.countOfEnumerationGrammar(); ++i)
         Names.insert(Config.enumerationGrammar(i)->name().c_str());
      for (unsigned i = 0; i < Config.countOfSegment(); ++i)
      {
         const VXMsegmentGrammar& Segment = *Config.segment(i);
         Names.insert(Segment.name().c_str());
         for (unsigned f = 0; f < Segment.countOfField(); ++f)
            Names.insert(Segment.fieldName(f).c_str());
      }
   }
   for (unsigned m = 0; m < Model.countOfMessage(); ++m)
      addTableGrammarNames(Model.message(m)->tableGrammar(), Names);
   for (unsigned t = 0; t < Model.countOfTable(); ++t)
      Names.insert(Model.table(t)->tableName().c_str());
   return Names;
}

// An answer that is an internal check's rather than a refusal of what the call was given. The
// export frame's own refusals of an argument are documented texts of every export, each whole
// as vxm.h gives it (FUZZdocumented::isArgumentRefusal).
bool isInternalText(const std::string& Text)
{
   return FUZZisContractText(Text) && !FUZZdocumented::isArgumentRefusal(Text);
}

// A road's answer (a parse's, a generation's, an acknowledgement's) is never an internal text.
void checkRoadAnswer(VXMhandle E, const std::string& Text, const std::string& Where)
{
   if (isInternalText(Text))
      fail(Where + " answers an internal text: " + Text);
}

void checkSameBehaviour();

// The save of the edited definition, as _VXMengineSave makes it (its checks, then the
// document), kept in memory; then the load of that document into the second engine (the
// reader and the checks of a file load) and its save again. Returns the document, empty when
// the save was refused.
std::string checkSave()
{
   std::string First;
   try
   {
      VXMengineInternal& Model = model(Engine);
      VXMvmdFileCheckWritable(Model);
      VXMvmdFileCheckSavable(Model);
      VXMvmdFileCheckIndexes(Model);
      COLstring Text;
      {
         COLsinkString Sink(Text);
         ANTsaveEngine(Sink, Model);
      }
      First.assign(Text.c_str(), size_t(Text.size()));
   }
   catch (const COLerror& Error)
   {
      // An accepted edit leaves a definition that saves, but for the reasons the header gives,
      // each by its whole text (FUZZdocumented::saveRefusal says which and why); any other
      // refusal, a contract text among them, is a finding.
      const std::string Refused = Error.description().c_str();
      const std::string Reason = FUZZdocumented::saveRefusal(Refused, namesOf(model(Engine)));
      if (Reason.empty())
         fail("the save was refused for a reason vxm.h does not give: " + Refused);
      ++Run.SavesRefused[Reason];
      return std::string();
   }
   try
   {
      VXMengineInternal& Other = model(Reloaded);
      ANTloadEngine(First.data(), unsigned(First.size()), Other);
      VXMvmdFileCheckSavable(Other);
      VXMvmdFileAfterLoad(Other);
   }
   catch (const COLerror& Error)
   {
      fail(std::string("the saved file does not load: ") + Error.description().c_str());
   }
   if (document(Reloaded) != First)
      fail("the reloaded definition saves other bytes");
   ++Run.Saved;
   // What every getter shows came through the save and the load.
   const std::string Edited = FUZZdefinitionDump::of(Engine);
   const std::string Loaded = FUZZdefinitionDump::of(Reloaded);
   if (Edited != Loaded)
   {
      size_t At = 0;
      while (At < Edited.size() && At < Loaded.size() && Edited[At] == Loaded[At])
         ++At;
      const size_t Line = At == 0 ? 0 : Edited.rfind('\n', At - 1) + 1;
      fail("the reloaded definition shows another definition through its getters:\nedited: " +
           Edited.substr(Line, 300) + "\nreloaded: " + Loaded.substr(Line, 300));
   }
   checkSameBehaviour();
   return First;
}

// Whether the step names or describes something: the names and descriptions the XML writers
// take into element names, schemas and definition files.
bool naming(const std::string& Name)
{
   return Name.find("Name") != std::string::npos ||
          Name.find("Description") != std::string::npos ||
          Name.find("AddColumn") != std::string::npos || Name == "_VXMengineAddTable" ||
          Name == "_VXMengineAddMessage";
}

// Every XML encoding both ways and every schema kind (FUZZxmlRoads.h).
FUZZxmlRoads::Baseline Roads; // what the roads kept for the unedited definition

// The roads of E in its current configuration (named by its index, as the unedited definition
// has them in Roads), with or without the schemas.
// The schemas of every encoding (one bit per encoding of FUZZxmlRoads::encodings()).
const unsigned AllSchemas = 0x3F;

void takeRoads(VXMhandle E, unsigned Schemas)
{
   uint64_t Config = 0;
   textOf(_VXMengineGetCurrentConfig(E, &Config));
   FUZZxmlRoads::check(
       E, Messages, Scratch, "base " + pBase->Name + ", configuration " + std::to_string(Config),
       Roads, Schemas,
       [](VXMhandle Error) { return textOf(Error); },
       [](const std::string& What) { fail(What); });
}

// The roads of the definition a save wrote, taken on the spare engine: the translations run
// the definition's scripts, whose state must not reach the engines whose behaviour is compared.
// In the configuration current at the save, or in every one (Schemas in the current one).
void takeRoads(const std::string& Saved, bool EveryConfig, unsigned Schemas)
{
   if (Saved.empty())
      return;
   VXMengineInternal& Copy = model(Spare);
   ANTloadEngine(Saved.data(), unsigned(Saved.size()), Copy);
   VXMvmdFileAfterLoad(Copy);
   const unsigned Current = Copy.currentConfig();
   for (unsigned c = 0; c < Copy.countOfConfig(); ++c)
      if (EveryConfig || c == Current)
      {
         textOf(_VXMengineSetCurrentConfig(Spare, c));
         takeRoads(Spare, c == Current ? Schemas : 0);
      }
}

// ---- what an engine does with the sample messages -------------------------------------------

// A produced message parses back with the engine that produced it. The edits may make a field,
// segment or group required, limited or identified otherwise, which a produced message need not
// satisfy; a refusal of its delimiters or header, or a contract text, is a finding.
void checkParsesBack(VXMhandle E, const std::string& Produced, const char* What,
                     const std::string& Where)
{
   VXMhandle Table = nullptr;
   FUZZ_CHECK(_VXMtableCreate(&Table) == nullptr, "a result table");
   textOf(_VXMtableAddRef(Table));
   uint64_t Index = 0;
   uint32_t Code = 0;
   const std::string Error =
       textOf(_VXMengineParseMessageA(E, Produced.c_str(), &Index, Table), Code);
   textOf(_VXMtableRelease(Table));
   const bool Content = Code == 0x80002001u || (Code >= 0x80002003u && Code <= 0x80002010u) ||
                        Code == 0x80003000u;
   if (!Error.empty() && (isInternalText(Error) || !Content))
      fail(std::string("the ") + What + " (" + Where + ") does not parse back: " + Error +
           "\nproduced: " + Produced);
}

// Under parser versions 0, 1 and 2 in each configuration: each sample message's parse (the
// message index, the error or the result table's dump), the message generated from its result
// and the acknowledgement generated from it. With CheckProduced each message produced from a
// sample message that parsed is checked to parse back, once per text and parser version (the
// engine that loaded the save produces the same texts when it behaves the same).
std::string behaviour(VXMhandle E, bool CheckProduced)
{
   std::set<std::string> Checked;
   uint32_t Version = 0;
   auto parsesBack = [&](const std::string& Produced, const char* What, const std::string& Where)
   {
      if (CheckProduced && Checked.insert(std::to_string(Version) + Produced).second)
         checkParsesBack(E, Produced, What, Where);
   };
   std::string Text;
   uint64_t Current = 0, Configs = 0;
   textOf(_VXMengineGetCurrentConfig(E, &Current));
   textOf(_VXMengineCountOfConfig(E, &Configs));
   VXMhandle Table = nullptr;
   FUZZ_CHECK(_VXMtableCreate(&Table) == nullptr, "a result table");
   textOf(_VXMtableAddRef(Table));
   for (uint32_t c = 0; c < Configs; ++c)
   {
      textOf(_VXMengineSetCurrentConfig(E, c));
      VXMhandle Config = nullptr;
      textOf(_VXMengineConfig(E, &Config));
      // Set back afterwards: the check may run between two edits.
      uint64_t Kept = 0;
      textOf(_VXMconfigGetParserVersion(Config, &Kept));
      for (Version = 0; Version < 3; ++Version)
      {
         textOf(_VXMconfigSetParserVersion(Config, Version));
         for (size_t m = 0; m < Messages.size(); ++m)
         {
            const std::string Where = "configuration " + std::to_string(c) + ", version " +
                                      std::to_string(Version) + ", message " + std::to_string(m);
            Text += "\n== " + Where + "\n";
            uint64_t Index = 0;
            const std::string Error =
                textOf(_VXMengineParseMessageA(E, Messages[m].c_str(), &Index, Table));
            checkRoadAnswer(E, Error, "the parse (" + Where + ")");
            if (Error.empty())
            {
               Text += "index " + std::to_string(Index) + "\n";
               char* pDump = nullptr;
               Text += textOf(_VXMtableDump(Table, &pDump));
               Text += pDump ? pDump : "";
               _VXMtableFreeBuffer(&pDump);
               const char* pGenerated = nullptr;
               const std::string Refused =
                   textOf(_VXMengineGenerateMessage(E, &pGenerated, Index, Table));
               checkRoadAnswer(E, Refused, "the generation (" + Where + ")");
               const std::string Generated = Refused.empty() && pGenerated ? pGenerated : "";
               Text += "\ngenerated: " + Refused + Generated;
               if (!Generated.empty())
                  parsesBack(Generated, "generated message", Where);
            }
            else
               Text += "error: " + Error;
            const char* pAck = nullptr;
            const std::string Refused =
                textOf(_VXMengineGenerateAckFromMessage(E, Messages[m].c_str(), &pAck));
            checkRoadAnswer(E, Refused, "the acknowledgement (" + Where + ")");
            const std::string Ack = Refused.empty() && pAck ? pAck : "";
            Text += "\nack: " + Refused + Ack;
            // A definition the edits made refuse the sample message (a grammar or type it
            // lacks, named by the error) may refuse what it produces from it as well.
            if (!Ack.empty() && Error.empty())
               parsesBack(Ack, "acknowledgement", Where);
         }
      }
      textOf(_VXMconfigSetParserVersion(Config, uint32_t(Kept)));
   }
   textOf(_VXMtableRelease(Table));
   textOf(_VXMengineSetCurrentConfig(E, uint32_t(Current)));
   return Text;
}

// The edited engine and the engine that loaded its save behave the same; on a difference the
// first differing line of each is shown.
void checkSameBehaviour()
{
   const std::string Edited = behaviour(Engine, true);
   const std::string Loaded = behaviour(Reloaded, false);
   if (Edited == Loaded)
      return;
   size_t At = 0;
   while (At < Edited.size() && At < Loaded.size() && Edited[At] == Loaded[At])
      ++At;
   const size_t Line = Edited.rfind("\n== ", At);
   const size_t From = Line == std::string::npos ? 0 : Line;
   fail("the edited engine and its reloaded save behave differently:\nedited: " +
        Edited.substr(From, At - From + 300) + "\nreloaded: " + Loaded.substr(From, At - From + 300));
}

// ---- result tables held across the edits ---------------------------------------------------

// The tables the host filled before the edits, and the sub-tables it holds of them; Roots
// holds the filled tables alone, in the order of the messages parsed into them.
std::vector<VXMhandle> Held;
std::vector<VXMhandle> Roots;

void hold(VXMhandle Table)
{
   textOf(_VXMtableAddRef(Table));
   Held.push_back(Table);
}

// Parses the first sample messages into tables of their own and holds, besides each table,
// the sub-tables of its first row (and theirs), as a host walking a result keeps them.
void holdTables()
{
   for (size_t m = 0; m < Messages.size() && m < 2; ++m)
   {
      VXMhandle Table = nullptr;
      FUZZ_CHECK(_VXMtableCreate(&Table) == nullptr, "a result table");
      hold(Table);
      Roots.push_back(Table);
      uint64_t Index = 0;
      textOf(_VXMengineParseMessageA(Engine, Messages[m].c_str(), &Index, Table));
      uint64_t Count = 0;
      textOf(_VXMtableCountOfRowSubTable(Table, 0, &Count));
      for (uint64_t i = 0; i < Count && i < 4; ++i)
      {
         VXMhandle Sub = nullptr;
         if (textOf(_VXMtableSubTable(Table, 0, i, &Sub)).empty() && Sub != nullptr)
            hold(Sub);
      }
   }
}

// Every table export on T with the indexes its counts give and one past them; sub-tables of
// the first rows down to Depth.
void lookAtTable(VXMhandle T, int Depth)
{
   uint64_t Rows = 0, Columns = 0, SubTables = 0, Value = 0;
   const char* pText = nullptr;
   VXMhandle Handle = nullptr;
   look(_VXMtableGetTableGrammar(T, &Handle), "_VXMtableGetTableGrammar");
   look(_VXMtableName(T, &pText), "_VXMtableName");
   look(_VXMtableIsNode(T, &Value), "_VXMtableIsNode");
   look(_VXMtableCountOfRow(T, &Rows), "_VXMtableCountOfRow");
   look(_VXMtableCountOfColumn(T, &Columns), "_VXMtableCountOfColumn");
   look(_VXMtableCountOfSubTable(T, &SubTables), "_VXMtableCountOfSubTable");
   look(_VXMtableGetSubTableIndex(T, "MessageHeader", &Value), "_VXMtableGetSubTableIndex");
   look(_VXMtableColumnIndex(T, "SendingApplication", &Value), "_VXMtableColumnIndex");
   char* pDump = nullptr;
   look(_VXMtableDump(T, &pDump), "_VXMtableDump");
   _VXMtableFreeBuffer(&pDump);
   for (uint64_t c = 0; c <= Columns && c < 4; ++c)
   {
      uint32_t Type = 0;
      unsigned char Flag = 0;
      look(_VXMtableColumnType(T, uint32_t(c), &Type), "_VXMtableColumnType");
      look(_VXMtableColumnName(T, uint32_t(c), &pText), "_VXMtableColumnName");
      look(_VXMtableGetColumnIsKey(T, uint32_t(c), &Value), "_VXMtableGetColumnIsKey");
      for (uint64_t r = 0; r <= Rows && r < 2; ++r)
      {
         look(_VXMtableState(T, c, r, &Value), "_VXMtableState");
         look(_VXMtableIsNull(T, c, r, &Flag), "_VXMtableIsNull");
         look(_VXMtableGetValueAsString(T, c, r, &pText), "_VXMtableGetValueAsString");
         look(_VXMtableGetStringA(T, c, r, &pText), "_VXMtableGetStringA");
         int64_t Number = 0;
         look(_VXMtableGetInteger(T, c, r, &Number), "_VXMtableGetInteger");
         look(_VXMtableSetStringA(T, c, r, "x"), "_VXMtableSetStringA");
         look(_VXMtableSetNull(T, c, r), "_VXMtableSetNull");
      }
   }
   for (uint64_t r = 0; r <= Rows && r < 2; ++r)
   {
      look(_VXMtableCountOfRowSubTable(T, r, &Value), "_VXMtableCountOfRowSubTable");
      for (uint64_t i = 0; i <= SubTables && i < 4; ++i)
      {
         VXMhandle Sub = nullptr;
         look(_VXMtableGetRowSubTable(T, r, i, &Sub), "_VXMtableGetRowSubTable");
         if (Sub != nullptr && Depth > 0)
            lookAtTable(Sub, Depth - 1);
      }
   }
   look(_VXMtableAddRowEx(T, &Value), "_VXMtableAddRowEx");
}

// The held tables after the edits; then a parse into each root binds it afresh and they let go.
void checkHeldTables()
{
   for (VXMhandle T : Held)
      lookAtTable(T, 1);
   for (size_t m = 0; m < Roots.size(); ++m)
   {
      uint64_t Index = 0;
      const std::string Error =
          textOf(_VXMengineParseMessageA(Engine, Messages[m].c_str(), &Index, Roots[m]));
      checkRoadAnswer(Engine, Error, "a parse into a held table");
   }
   for (VXMhandle T : Held)
      textOf(_VXMtableRelease(T));
   Held.clear();
   Roots.clear();
}

void checkParses()
{
   VXMhandle Table = nullptr;
   FUZZ_CHECK(_VXMtableCreate(&Table) == nullptr, "a result table");
   textOf(_VXMtableAddRef(Table));
   inEveryConfig(
       [&]
       {
          for (uint32_t Version = 0; Version < 3; ++Version)
          {
             textOf(_VXMconfigSetParserVersion(config(), Version));
             for (const std::string& Text : Messages)
             {
                uint64_t Index = 0;
                const std::string Error =
                    textOf(_VXMengineParseMessageA(Engine, Text.c_str(), &Index, Table));
                checkRoadAnswer(Engine, Error, "parser version " + std::to_string(Version));
             }
          }
       });
   textOf(_VXMtableRelease(Table));
}
// Keeps of the sample three messages that sample messages are identified as (an ADT with
// groups, an ORU with nested groups, the acknowledgement), the first fields of each segment,
// sub-field of each composite and column of each table; then every segment, composite,
// Date/Time grammar and table that no one uses any more goes (the removals refuse what is
// still used). A small definition copies, saves and loads in little time, which the sequences
// repeat for every input.
const uint64_t KeptFields = 5;
const uint64_t KeptSubFields = 3;
const uint64_t KeptColumns = 2;

void prune()
{
   std::set<uint64_t> Keep;
   VXMhandle Table = nullptr;
   FUZZ_CHECK(_VXMtableCreate(&Table) == nullptr, "a result table");
   textOf(_VXMtableAddRef(Table));
   for (const std::string& Text : Messages)
   {
      uint64_t Index = ~uint64_t(0);
      const char* pName = nullptr;
      if (textOf(_VXMengineParseMessageA(Engine, Text.c_str(), &Index, Table)).empty() &&
          textOf(_VXMengineMessageName(Engine, uint32_t(Index), &pName)).empty() &&
          (std::strcmp(pName, "ADT_A04") == 0 || std::strcmp(pName, "ORU_R01") == 0 ||
           std::strcmp(pName, "ACK") == 0))
         Keep.insert(Index);
   }
   FUZZ_CHECK(Keep.size() == 3, "the sample messages are identified as ADT_A04, ORU_R01, ACK");
   textOf(_VXMtableRelease(Table));
   for (uint32_t m = uint32_t(countOf(_VXMengineCountOfMessage, Engine)); m-- > 0;)
      if (Keep.count(m) == 0)
         FUZZ_CHECK(textOf(_VXMengineRemoveMessage(Engine, m)).empty(), "a message goes");
   // Segments keep their first fields and tables their first columns: the fields and
   // columns are most of the document's bytes.
   for (uint32_t i = 0, n = uint32_t(countOf(_VXMengineGetCountOfSegment, Engine)); i < n; ++i)
   {
      VXMhandle Segment = nullptr;
      textOf(_VXMengineGetSegment(Engine, i, &Segment));
      for (uint64_t f = countOf(_VXMsegmentCountOfField, Segment); f-- > KeptFields;)
         textOf(_VXMsegmentRemoveField(Segment, uint32_t(f)));
   }
   for (uint32_t i = 0, n = uint32_t(countOf(_VXMengineGetCountOfComposite, Engine)); i < n; ++i)
   {
      VXMhandle Composite = nullptr;
      textOf(_VXMengineGetComposite(Engine, i, &Composite));
      for (uint64_t f = countOf(_VXMcompositeCountOfField, Composite); f-- > KeptSubFields;)
         textOf(_VXMcompositeRemoveField(Composite, uint32_t(f)));
   }
   for (uint32_t i = 0, n = uint32_t(countOf(_VXMengineGetCountOfTable, Engine)); i < n; ++i)
   {
      VXMhandle Table = nullptr;
      textOf(_VXMengineGetTable(Engine, i, &Table));
      for (uint64_t c = countOf(_VXMtableDefinitionGetCountOfColumn, Table); c-- > KeptColumns;)
         textOf(_VXMtableDefinitionRemoveColumn(Table, uint32_t(c)));
   }
   for (bool Removed = true; Removed;)
   {
      Removed = false;
      auto sweep =
          [&](VXMhandle (*Count)(VXMhandle, uint64_t*), VXMhandle (*Remove)(VXMhandle, uint32_t))
      {
         for (uint32_t i = uint32_t(countOf(Count, Engine)); i-- > 0;)
            if (textOf(Remove(Engine, i)).empty())
               Removed = true;
      };
      sweep(_VXMengineGetCountOfSegment, _VXMengineRemoveSegment);
      sweep(_VXMengineGetCountOfComposite, _VXMengineRemoveComposite);
      sweep(_VXMengineGetCountOfDateTimeGrammar, _VXMengineRemoveDateTimeGrammar);
      sweep(_VXMengineGetCountOfTable, _VXMengineRemoveTable);
   }
}
// Steps per input: enough for an edit, the edits it depends on and the calls that meet it.
const int MaximumSteps = 32;

// Exports that do not move the definition version even when they change something (settings
// read afresh by each parse, the date-time grammars, descriptions; see the definition-version
// test): after a refusal of one of them the documents are always compared.
bool unversioned(const std::string& Name)
{
   static const std::set<std::string> Names = {"_VXMengineSetMessageIndexFromMatchIndex",
                                               "_VXMengineSetLastMessageMatchesAll",
                                               "_VXMengineSetIgnoreMessageIndex",
                                               "_VXMengineSetAckMessageIndex",
                                               "_VXMengineSetRejectBadSegmentGrammarFlag",
                                               "_VXMengineSetIsUsingPassthruMapping",
                                               "_VXMengineSetCurrentConfig",
                                               "_VXMengineSetVmdDescription",
                                               "_VXMengineSetDefaultDatabase",
                                               "_VXMengineSetUseMachineDoubleTypeInJavaGeneration",
                                               "_VXMengineSetUseDotNetProperties",
                                               "_VXMengineAddConfiguration",
                                               "_VXMmessageSetIgnoreUnknownSegments",
                                               "_VXMsegmentSetIdentifierValue",
                                               "_VXMcompositeSetDescription",
                                               "_VXMsegmentSetDescription",
                                               "_VXMmessageSetDescription",
                                               "_VXMtableDefinitionSetDescription",
                                               "_VXMtableDefinitionSetColumnDescription",
                                               "_VXMtableDefinitionSetDbAction",
                                               "_VXMcompositeGrammarRemoveField",
                                               "_VXMcompositeGrammarSetDescription"};
   return Name.compare(0, 10, "_VXMconfig") == 0 ||
          Name.compare(0, 18, "_VXMdateTimeGrammar") == 0 || Names.count(Name) != 0;
}

// Back to the unedited definition of the base the input's first byte names, copied from the
// archive model (several times faster than reading the document again), with the
// configuration the next byte names current.
uint8_t start(VXMhandle Handle, Input& In)
{
   pBase = &Bases[In.byte() % Bases.size()];
   Messages = pBase->Messages;
   VXMengineInternal& Model = model(Handle);
   ATTcopyEngine(*pBase->pPristine, Model);
   VXMvmdFileAfterLoad(Model);
   const uint8_t Current = uint8_t(In.byte() % pBase->Unedited.size());
   textOf(_VXMengineSetCurrentConfig(Handle, Current));
   return Current;
}

// FUZZ_DEFINITION_EDITS_FIGURES set: the figures go to stderr at exit.
void printFigures()
{
   std::fprintf(stderr,
                "definition_edits: %lu sequences, %lu steps, %lu accepted edits, %lu refused, "
                "%lu saves written, %lu steps given a held handle, %lu findings\n",
                Run.Sequences, Run.Steps, Run.Accepted, Run.Refused, Run.Saved, HeldTaken,
                Findings);
   for (const auto& [Reason, Count] : Run.SavesRefused)
      std::fprintf(stderr, "   save refused (%s): %lu\n", Reason.c_str(), Count);
}

// A base's definition from a definition file the library loads (the vmd targets' seeds).
void addArchiveBase(const std::string& Name, const std::string& Path,
                    const std::vector<std::string>& Messages)
{
   const std::string Bytes = readFile(Path);
   VXMengineInternal& Model = model(Engine);
   VXMvmdFileLoadFromMemory(Model, Bytes.data(), uint32_t(Bytes.size()));
   Bases.push_back(Base{Name, std::string(), nullptr, {}, Messages});
}

// The base the engine holds: its document, archive copy and documents per configuration; its
// roads are recorded as the unedited definition's.
void completeBase()
{
   Base& B = Bases.back();
   pBase = &B;
   Messages = B.Messages;
   B.Definition = document(Engine);
   B.pPristine = new VXARengineInternal;
   TTAcopyEngine(model(Engine), *B.pPristine);
   ATTcopyEngine(*B.pPristine, model(Engine));
   VXMvmdFileAfterLoad(model(Engine));
   FUZZ_CHECK(document(Engine) == B.Definition, "the archive model carries the definition");
   for (uint32_t c = 0; c < uint32_t(configs()); ++c)
   {
      textOf(_VXMengineSetCurrentConfig(Engine, c));
      B.Unedited.push_back(document(Engine));
   }
   Roads.Recording = true;
   takeRoads(B.Definition, true, 0);
   Roads.Recording = false;
   // The unedited definition's schemas take its documents.
   takeRoads(B.Definition, true, AllSchemas);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   checkEveryEditingExportIsCalled();
   const char* pShm = "/dev/shm";
   const char* pTemp = std::getenv("TMPDIR");
   std::string Root = access(pShm, W_OK) == 0 ? pShm : (pTemp && *pTemp ? pTemp : "/tmp");
   Scratch = Root + "/vxm-definition-edits-XXXXXX";
   FUZZ_CHECK(mkdtemp(Scratch.data()) != nullptr, "a scratch folder");
   std::atexit([] { std::system(("rm -rf '" + Scratch + "'").c_str()); });
   if (std::getenv("FUZZ_DEFINITION_EDITS_FIGURES"))
      std::atexit(printFigures);
   FUZZ_CHECK(_VXMengineCreate(&Engine) == nullptr && _VXMengineAddRef(Engine) == nullptr,
              "an engine");
   FUZZ_CHECK(_VXMengineCreate(&Reloaded) == nullptr && _VXMengineAddRef(Reloaded) == nullptr,
              "a second engine");
   FUZZ_CHECK(_VXMengineCreate(&Spare) == nullptr && _VXMengineAddRef(Spare) == nullptr,
              "a third engine");
   // The sample as the library writes it, with its configuration copied.
   const std::string Sample = Scratch + "/sample.vmd";
   FUZZ_CHECK(textOf(_VXMengineLoad(Engine, VXM_SOURCE_DIR "/examples/hl7v2-sample.vmd")).empty(),
              "the sample loads");
   Messages = FUZZsampleMessages(readFile(VXM_SOURCE_DIR "/examples/sample-messages.hl7"));
   FUZZ_CHECK(!Messages.empty(), "the sample messages");
   prune();
   FUZZ_CHECK(textOf(_VXMengineSave(Engine, Sample.c_str(), 3)).empty(), "the sample saves");
   const std::string Two = Scratch + "/two-configurations.vmd";
   writeFile(Two, twoConfigurations(readFile(Sample)));
   FUZZ_CHECK(textOf(_VXMengineLoad(Engine, Two.c_str())).empty(), "two configurations load");
   Bases.push_back(Base{"sample", std::string(), nullptr, {}, Messages});
   completeBase();
   // FUZZ_DEFINITION_EDITS_DUMP names a file that receives the definition the steps start from.
   if (const char* pDump = std::getenv("FUZZ_DEFINITION_EDITS_DUMP"))
      writeFile(pDump, Bases.front().Definition);
   // The definitions of the definition-file targets, with the messages of those targets.
   unsigned Count = 0;
   const char* const* pMessages = FUZZdefinitionMessages(Count);
   const std::vector<std::string> FileMessages(pMessages, pMessages + Count);
   const std::string Corpus = VXM_SOURCE_DIR "/fuzz/corpus/";
   for (const char* Name : {"vmd_arc/seed-messages", "vmd_arc/seed-rich",
                            "vmd_trebin/seed-messages-file", "vmd_trebin/seed-rich-file"})
   {
      addArchiveBase(Name, Corpus + Name, FileMessages);
      completeBase();
   }
   return 0;
}

namespace
{
int runInput(const uint8_t* Data, size_t Size);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   pInput = Data;
   InputSize = Size;
   try
   {
      return runInput(Data, Size);
   }
   catch (const Finding&)
   {
      // Held tables of the input are let go; the next input starts afresh.
      for (VXMhandle T : Held)
         textOf(_VXMtableRelease(T));
      Held.clear();
      Roots.clear();
      return 0;
   }
}

namespace
{
int runInput(const uint8_t* Data, size_t Size)
{
   Trail.clear();
   ++Run.Sequences;
   Input In{Data, Size};
   const uint8_t Current = start(Engine, In);
   Trail.push_back("base " + pBase->Name + ", configuration " + std::to_string(Current));
   holdTables();
   const std::vector<Step>& Steps = steps();
   bool Edited = false;
   // A name or description was accepted.
   bool Named = false;
   // Every accepted edit named or described something: the schemas, written from the
   // grammars, then describe documents of grammars no edit changed.
   bool OnlyNamed = true;
   // The document before the next step.
   std::string Fingerprint = pBase->Unedited[Current];
   for (int Count = 0; In.Size > 0 && Count < MaximumSteps; ++Count)
   {
      const Step& S = Steps[In.byte() % Steps.size()];
      const bool Versioned = !unversioned(S.Name);
      Trail.push_back(S.Name);
      ++Run.Steps;
      const uint64_t Version = VXMdefinitionVersion();
      const std::string Text = textOf(S.Call(In));
      Trail.back() += Text.empty() ? " (accepted)" : " -> " + Text;
      if (Text.empty())
      {
         ++Run.Accepted;
         Edited = true;
         inEveryConfig(lookAtMessages);
         OnlyNamed = OnlyNamed && naming(S.Name);
         Named = Named || naming(S.Name);
         // The save and the load, and the roads in the configuration the edit was made in;
         // the schemas, which take most of the time, are checked once the last edit is made.
         if (EveryEdit || naming(S.Name))
         {
            const std::string Saved = checkSave();
            takeRoads(Saved, false, 0);
            Fingerprint = Saved.empty() ? document(Engine) : Saved;
         }
         else
            Fingerprint = document(Engine);
         continue;
      }
      ++Run.Refused;
      if (isInternalText(Text))
         fail(std::string("the refused ") + S.Name + " answers an internal text");
      // A refused export whose every change moves the definition version changed nothing
      // while the version stands still; otherwise the documents before and after are compared.
      if (Versioned && VXMdefinitionVersion() == Version)
         continue;
      if (document(Engine) != Fingerprint)
         fail(std::string("the refused ") + S.Name + " changed the definition");
   }
   if (Edited)
   {
      inEveryConfig(
          []
          {
             lookAtMessages();
             lookAtGrammars();
          });
      // The encodings both ways in every configuration; in the current configuration the
      // schemas of every encoding when only names and descriptions were edited, else those of
      // one encoding the input's size picks (the schemas take most of the time): every schema
      // the library generates takes the documents it writes, whatever the edits.
      takeRoads(checkSave(), true,
                Named && OnlyNamed ? AllSchemas
                                   : 1u << (Size % FUZZxmlRoads::encodings().size()));
   }
   checkHeldTables();
   checkParses();
   return 0;
}
} // namespace
