#include "VXJparseVersion2.h"

#include "VXJcheckUntypedTreeSegment.h"
#include "VXJtableEquations.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLrepeatLimit.h"
#include "../LAG/LAGenvironment.h"
#include "../LAG/LAGexecuteScript.h"
#include "../LAG/LAGscriptError.h"
#include "../LAN/LANengine.h"
#include "../LAN/LANfunction.h"
#include "../LEG/LEGerror.h"
#include "../SCC/SCCescaper.h"
#include "../SGC/SGCcheckField.h"
#include "../SGC/SGCequations.h"
#include "../SGC/SGCidentify.h"
#include "../SGC/SGCmap.h"
#include "../SGC/SGCparseContext.h"
#include "../SGC/SGCplans.h"
#include "../SGC/SGCsettings.h"
#include "../SGC/SGCvalidationRule.h"
#include "../SGM/SGMdelimiters.h"
#include "../SGM/SGMsegment.h"
#include "../SGM/SGMstringPool.h"
#include "../SGP/SGPparser.h"
#include "../SGP/SGPparserOptions.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMtableInternal.h"
#include "../VXP/VXPmessage.h"
#include "../VXP/VXPrepeatedDelimiter.h"

#include <cstring>
#include <iterator>

namespace
{
// The refusal of a header that gives one character to two delimiters, naming them as the
// first-generation parser names them. The delimiters are those the raw parser compared, in its
// order: a header position counts from the text's start (the options count it past the
// header's name), and the segment delimiter is never read from the header.
COLstring repeatedDelimiterText(const SGPparserOptions& Options, const char* Text)
{
   const uint32_t NameLength = static_cast<uint32_t>(Options.headerSegment().size());
   using Kind = VXPdelimiterSource::Kind;
   auto Source = [&](Kind What, unsigned Level, const SGPdelimiterOption& Option) {
      if (Option.Character == 0 || Option.Position < 0)
         return VXPdelimiterSource{What, Level, VXPconfiguredDelimiter, Option.Character};
      const uint32_t Position = NameLength + static_cast<uint32_t>(Option.Position);
      return VXPdelimiterSource{What, Level, Position, Text[Position]};
   };
   const VXPdelimiterSource Sources[] = {
       {VXPdelimiterSource::Separator, 0, VXPconfiguredDelimiter, Options.segmentDelimiter()},
       Source(VXPdelimiterSource::Separator, 1, Options.fieldDelimiter()),
       Source(VXPdelimiterSource::Repeat, 1, Options.repeatDelimiter()),
       Source(VXPdelimiterSource::Separator, 2, Options.subFieldDelimiter()),
       Source(VXPdelimiterSource::Separator, 3, Options.subSubFieldDelimiter()),
       Source(VXPdelimiterSource::Escape, 0, Options.escapeCharacter())};
   const COLstring Found = VXPrepeatedDelimiterText(Sources, std::size(Sources));
   return Found.size() != 0 ? Found : COLstring("Some delimiters in the message were repeated.");
}

[[noreturn]] void throwRawParseError(uint32_t Result, const COLstring& HeaderName,
                                     const SGPparser& Parser, const SGMsegmentList& List,
                                     const SGPparserOptions& Options, const char* Text)
{
   switch (Result)
   {
   case 1:
      throw COLerror(repeatedDelimiterText(Options, Text), 338, "VXJhl7", 0x80001201);
   case 2:
      throw COLerror("The message is too short. Each message must include the " + HeaderName +
                        " segment and encoding characters.",
                     341, "VXJhl7", 0x80001100);
   case 3:
      throw COLerror("Message delimiters were not found.", 344, "VXJhl7", 0x80001201);
   case 4:
      throw COLerror("The header segment '" + HeaderName + "' was not found.", 347, "VXJhl7",
                     0x80001200);
   case 5:
      throw COLerror("A header segment name must be defined.", 350, "VXJhl7", 0x80001202);
   case 6:
      throw COLerror("A segment delimiter must be defined.", 353, "VXJhl7", 0x80001203);
   case 7:
      throw COLerror("When parsing HL7 data, a field delimiter must be defined.", 356, "VXJhl7",
                     0x80001204);
   case 8:
      throw COLerror("When parsing HL7 data with the subfield delimiter disabled, the "
                     "sub-subfield delimiter must also be disabled.",
                     359, "VXJhl7", 0x80001205);
   case 9:
   {
      const uint32_t Segment = Parser.errorSegment();
      const COLstring Name = Segment < uint32_t(List.countOfSegment())
                                ? SGMvalueToString(List.segment(int32_t(Segment)).name())
                                : COLstring();
      throw COLerror(COLtooManyRepeatsText(Parser.errorField(), Segment + 1, Name), 362,
                     "VXJhl7", COLtooManyRepeatsCode);
   }
   default:
   {
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "Unknown Raw Parse Result from SGPparse: " << Result;
      }
      throw COLerror(Text, 363, "VXJhl7", 0x80000100);
   }
   }
}

// Every segment named like the header holds its encoding characters as one value of four
// bytes, never reaching past the end of the text.
void fixUpHeaders(SGMsegmentList& List, const COLstring& HeaderName, const char* Text,
                  int32_t Length)
{
   const char* pEnd = Text + Length;
   const uint32_t Offset = static_cast<uint32_t>(HeaderName.size()) + 1;
   for (int32_t i = 0; i < List.countOfSegment(); ++i)
   {
      SGMsegment& Segment = List.segment(i);
      if (!(Segment.name() == HeaderName))
         continue;
      // A later header cut short ("MSH|x" or a bare "MSH") still gets its encoding field.
      if (Segment.countOfField() < 2)
         Segment.setCountOfField(2);
      SGMfield& Field = Segment.field(1, 0);
      if (Field.countOfSubField() == 0)
         Field.setCountOfSubField(1);
      SGMvalue& Encoding = Field.value(0, 0);
      const char* pStart = Segment.name().data() + Offset;
      uint32_t Size = 0;
      if (pStart < pEnd)
         Size = static_cast<uint32_t>(pEnd - pStart) < 4 ? static_cast<uint32_t>(pEnd - pStart)
                                                           : 4;
      else
         pStart = pEnd;
      Encoding.set(pStart, Size);
   }
}

// MSH-9 of the first segment when it is the header: its first three components as received.
VXPmessageTypeValues messageTypeValues(const SGMsegmentList& List, const COLstring& HeaderName)
{
   if (List.countOfSegment() == 0 || !(List.segment(0).name() == HeaderName))
      return VXPmessageTypeValues();
   return VXPmessageTypeValuesOf([&](const VXMmessageNodeAddress& Address, COLstring& Value) {
      if (const SGMvalue* pValue = SGCvalueAt(List.segment(0), Address))
         Value = SGMvalueToString(*pValue);
   });
}

void setSegmentPosition(LEGerror& Error, SGCparsedSegment& Node)
{
   SGCparsed* pParent = Node.parent();
   const uint32_t Repeat =
      pParent && pParent->repeats() ? static_cast<uint32_t>(Node.indexInParent()) : 0;
   const COLstring Name = SGMvalueToString(Node.messageSegment()->name());
   SCCsetSegmentErrorParameters(Error, Node.rule(), Name.c_str(), Node.messageSegmentIndex(),
                                Repeat);
}

struct SegmentPass
{
   VXMengineInternal& Engine;
   const COLref<SGMsegmentList>& List;
   const COLref<SGMstringPool>& Pool;
   LAGenvironment& Environment;
   SCCescaper& Escaper;
   const SGMdelimiters& Delimiters;
   SGCerrorList& Errors;
   bool Reject;
   bool Hl7Mode;
   SGCplans& Plans;
   // A field script or validation rule has run: they may write values through the pool.
   bool ScriptsRan = false;

   void run(SGCparsedSegment& Node)
   {
      // The scripts of an earlier segment may have changed definitions.
      Plans.refresh();
      const VXMsegmentGrammar* pSegmentGrammar = Node.rule()->segment();
      COL_PRE_AT("VXJhl7", pSegmentGrammar);
      const uint32_t SegmentIndex = Node.messageSegmentIndex();
      SGMsegment& Segment = *Node.messageSegment();

      const bool RunsScripts = Plans.runsFieldScripts(*pSegmentGrammar);
      ScriptsRan |= RunsScripts;
      for (unsigned f = 0; RunsScripts && f < pSegmentGrammar->countOfField(); ++f)
      {
         const LANfunction& Function = pSegmentGrammar->fieldIncomingFunction(f);
         COL_PRE_AT("VXJhl7", Function.engine());
         if (!LAGhasScript(Function))
            continue;
         try
         {
            LANengineLock Lock(Function.engine());
            // Binds `environment` and the names of "varanex" in the equation's engine.
            LAGprepareEnvironment(Function, LAGsegmentEquation, Environment);
            SGCexecuteSegmentEquations(Function, Pool, List, SegmentIndex, f);
         }
         catch (const COLerror& Error)
         {
            // Named like the field equations of the other parser versions.
            LAGthrowFieldScriptError("Incoming Script error: ", Error, *pSegmentGrammar, f);
         }
      }

      Errors.clear();
      if (Reject)
         SGCcheckSegment(Segment, SegmentIndex, *pSegmentGrammar, Errors,
                         &Plans.uncheckedTypes());
      // A segment whose values failed their checks is reported with the values the checks read,
      // as the other parser versions report it: its escape sequences are then checked, not
      // decoded.
      const bool ValuesFailed = Reject && Errors.size() > 0;
      SGCcheckEscapes(Escaper, SegmentIndex == 0, Hl7Mode, Segment, SegmentIndex, *pSegmentGrammar,
                      ValuesFailed ? nullptr : Pool.get(), Errors, Reject, !ScriptsRan);
      if (Reject && Errors.size() > 0)
      {
         LEGerror Error(COLstring(), 0);
         VXJsegmentValidationError(Error, Segment, Delimiters, Errors);
         setSegmentPosition(Error, Node);
         throw Error;
      }

      if (!Plans.hasValidationRules(*pSegmentGrammar))
         return;
      ScriptsRan = true;
      const COLref<SGMsegment> SegmentRef(&Segment);
      for (unsigned f = 0; f < pSegmentGrammar->countOfField(); ++f)
      {
         for (unsigned k = 0; k < pSegmentGrammar->countOfValidationRules(f); ++k)
         {
            const VXMsegmentValidationRule* pRule = pSegmentGrammar->validationRule(f, k);
            try
            {
               // The rule's runner sets the script context of a validation rule itself.
               LANengineLock Lock(Engine.pythonEngine());
               Environment.bindEnvironmentObject(*Engine.pythonEngine());
               SGCdoSegmentValidationRule(*pRule, Pool, SegmentRef, Engine);
            }
            catch (const LEGerror& RuleError)
            {
               LEGerror Error(RuleError);
               setSegmentPosition(Error, Node);
               throw Error;
            }
            catch (const COLerror& RuleError)
            {
               LEGerror Error(RuleError);
               setSegmentPosition(Error, Node);
               throw Error;
            }
         }
      }
   }
};
} // namespace

uint32_t VXJparseVersion2(const char* Text, int32_t Length, VXMengineInternal& Engine,
                          const COLref<SGMsegmentList>& SegmentList, LAGenvironment& Environment,
                          VXMtableInternal& ResultTable, SGCplans& Plans)
{
   // A script of the previous message may have changed the definitions.
   Plans.refresh();
   const VXMconfig& Config = Engine.config();
   SGPparser Parser;
   SGPparserOptions Options;
   SGCsetParserOptions(Config, Options);
   SGMdelimiters Delimiters;

   const uint32_t RawResult = Parser.parse(Text, static_cast<uint32_t>(Length < 0 ? 0 : Length),
                                           *SegmentList, Delimiters, Options);
   if (RawResult != 0)
      throwRawParseError(RawResult, Config.headerSegment(), Parser, *SegmentList, Options, Text);
   if (Options.hl7Mode())
      fixUpHeaders(*SegmentList, Config.headerSegment(), Text, Length);

   // Identifying values are read in their plain form, as under every parser version.
   SCCescaper Escaper(Config);
   SGCsetEscaper(Config, Delimiters, Escaper);
   const uint32_t MessageIndex = SGCmatchMessage(*SegmentList, Engine, Escaper);
   if (MessageIndex >= Engine.countOfMessage())
   {
      Environment.setMessageIndex(-1);
      VXPthrowUnidentified(Engine, messageTypeValues(*SegmentList, Config.headerSegment()));
   }
   Environment.setMessageIndex(static_cast<int32_t>(MessageIndex));
   VXMmessageDefinitionInternal& Message = *Engine.message(MessageIndex);

   SGCparseContext ParseContext;
   if (!SGCparse(ParseContext, Message.messageGrammar(), *SegmentList))
   {
      const SGCparsedErrorList& ParsedErrors = ParseContext.errors();
      COL_PRE_AT("VXJhl7", ParsedErrors.size() > 0);
      const SGCparsedError* pErrorObj = nullptr;
      for (int32_t i = 0; i < ParsedErrors.size() && !pErrorObj; ++i)
      {
         if (ParsedErrors[i]->isFatal())
            pErrorObj = ParsedErrors[i].get();
      }
      COL_PRE_AT("VXJhl7", pErrorObj != 0);
      LEGerror Error(COLstring(), 0x80000100);
      SGCformatParsedError(Message.name(), *pErrorObj, Error);
      throw Error;
   }

   COLref<SGMstringPool> Pool(new SGMstringPool);
   COL_PRE_AT("VXJhl7", ParseContext.root() != 0);
   Environment.setCountOfSegment(static_cast<size_t>(SegmentList->countOfSegment()));
   {
      const bool Reject = Engine.rejectBadSegmentGrammarFlag();
      SGCerrorList Errors;
      SegmentPass Pass{Engine,     SegmentList, Pool,   Environment,       Escaper,
                       Delimiters, Errors,      Reject, Options.hl7Mode(), Plans};
      for (SGCparsed* pNode = ParseContext.root(); pNode; pNode = SGCparsedNext(pNode))
      {
         if (SGCparsedSegment* pSegmentNode = pNode->segment())
            Pass.run(*pSegmentNode);
      }
   }

   // Field scripts and validation rules may have changed definitions.
   Plans.refresh();
   // One row for the message: of its root's sub-tables, or of its root's table when the root
   // is a table node, as versions 0 and 1 map it.
   SGCmap(ParseContext.root(), ResultTable, Plans.mapPlans());
   COL_PRE_AT("VXJhl7", ResultTable.countOfRow() <= 1);
   if (Plans.hasEquations(*ResultTable.tableGrammar()))
      VXJrunTableEquations(Engine, ResultTable, Environment);
   return MessageIndex;
}
