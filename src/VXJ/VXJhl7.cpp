#include "VXJhl7.h"

#include "VXJcheckUntypedTreeSegment.h"
#include "VXJdiagnostic.h"
#include "VXJparseState.h"
#include "VXJparseVersion2.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAG/LAGenvironment.h"
#include "../LAG/LAGexecuteScript.h"
#include "../LAG/LAGscriptError.h"
#include "../LAN/LANfunction.h"
#include "../LEG/LEGerror.h"
#include "../SGM/SGMsegment.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "../VXP/VXPglobalScripts.h"
#include "../VXP/VXPmessage.h"
#include "../VXP/VXPparseContext.h"

namespace
{
bool isBlank(char C) { return C == ' ' || (C >= 9 && C <= 13); }

// Hands the version-2 parser the text without the blanks that frame it: the parser reads
// exactly the Length bytes it is given, so the blanks are left out by position, without a
// copy. Blanks before the last segment's terminator are the end of its last value and stay,
// as versions 0 and 1 keep them.
uint32_t parseTrimmed(const COLstring& Text, VXMengineInternal& Engine, VXJparseState& State,
                      LAGenvironment& Environment, VXMtableInternal& ResultTable)
{
   COLref<SGMsegmentList> List = State.segmentList();
   const char* pText = Text.c_str();
   const int32_t Size = Text.size();
   int32_t Begin = 0;
   while (Begin < Size && isBlank(pText[Begin]))
      ++Begin;
   int32_t End = Size;
   while (End > Begin && isBlank(pText[End - 1]))
      --End;
   while (End < Size && pText[End] != '\r' && pText[End] != '\n')
      ++End;
   // The model and the table keep a larger message's room while like messages keep coming.
   bool RoomHeld = false;
   const COLroomScope Room(
       State.keptRoom().mayLetGo(static_cast<uint64_t>(End - Begin), &RoomHeld));
   // The model's lists were lowered without letting go while the room was held: lowered
   // again, they let it go (the parse refills what it keeps).
   if (RoomHeld)
      List->segments().clear();
   return VXJparseVersion2(pText + Begin, End - Begin, Engine, List, Environment, ResultTable,
                           State.plans());
}

void parseSteps(VXJparseState& State, const COLstring& Message, uint64_t& MessageIndex,
                VXMtableInternal& ResultTable)
{
   VXPparseContext& Context = State.parseContext();
   LAGenvironment& Environment = Context.environment();
   VXMengineInternal& Engine = *Context.engine();
   Context.reset();
   Context.setMessage(Message);
   // Until the parser has read this message into the untyped tree, the tree holds none: its
   // scripts and the host's error tree never see an earlier message there.
   Context.forgetTree("it did not get to read its message into a tree");

   // The text the parsers read: the message, or what the inbound script made of it.
   COLstring Scratch;
   const COLstring& Text = VXPrunInboundScript(Engine.config(), Message, Scratch, Environment);

   VXJcheckParserVersion(Engine.config());
   if (Engine.config().parserVersion() == 2)
   {
      Context.forgetTree("parser version 2 parsed it, which builds no untyped tree (a parse "
                         "under version 0 or 1 does)");
      // Its field, rule and column scripts may not replace the message it reads.
      VXPmessageInUse InUse(Context);
      MessageIndex = parseTrimmed(Text, Engine, State, Environment, ResultTable);
   }
   else
      VXPparseMessage(Context, Text, MessageIndex, ResultTable, VXJuntypedTreeSegmentText,
                      VXJcheckUntypedTreeSegment);

   const VXMconfig& Config = Engine.config();
   const LANfunction& Function = Config.parseCompleteFunction();
   if (LAGhasScript(Function))
   {
      LAGoutputTableBinding BindTable(Environment, &ResultTable);
      // The script gets the text with its blanks: the inbound script's text, else the message.
      if (&Text != &Scratch)
         Scratch = Message;
      try
      {
         // The value the script leaves is not used.
         bool IsNull = false;
         LAGexecuteStringScript(Function, Scratch, Config.disablePythonNone(), IsNull,
                                LAGparseCompleteScript, Environment);
      }
      catch (const COLerror& Error)
      {
         LAGthrowGlobalScriptError(
             "Global Inbound Parse-complete Script error: ", Error,
             LAGglobalScriptName("global inbound parse-complete script", Engine));
      }
   }
}
} // namespace

void VXJcheckParserVersion(const VXMconfig& Config)
{
   const uint32_t Version = Config.parserVersion();
   if (Version <= 2)
      return;
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << "Unknown Parser Version : " << Version;
   }
   throw COLerror(Text, 528, "VXJhl7", 0x80000100);
}

void VXJparseMessage(VXJparseState& State, const COLstring& Message, uint64_t& MessageIndex,
                     VXMtableInternal& ResultTable)
{
   VXMengineInternal& Engine = *State.parseContext().engine();
   // The table holds this message's rows or none: a host that reads it after a failure must
   // find neither the rows of the message parsed before nor a part of this one.
   ResultTable.clear();
   try
   {
      parseSteps(State, Message, MessageIndex, ResultTable);
   }
   catch (const COLerror& Error)
   {
      ResultTable.clear();
      // A transaction a script opened must not take in the writes of the next parse.
      State.parseContext().environment().rollBackDatabases();
      VXJthrowDiagnosticError(Error, Engine.newLine(), Message,
                              VXJlineFeedHint(Engine.config(), Message));
   }
   catch (...)
   {
      ResultTable.clear();
      State.parseContext().environment().rollBackDatabases();
      throw;
   }
}

void VXJpostProcessMessage(VXJparseState& State, const COLstring& Message,
                           VXMtableInternal* pResultTable)
{
   VXPparseContext& Context = State.parseContext();
   const VXMconfig& Config = Context.engine()->config();
   const LANfunction& Function = Config.postProcessFunction();
   if (!LAGhasScript(Function))
      return;
   try
   {
      COLstring Copy(Message);
      LAGoutputTableBinding BindTable(Context.environment(), pResultTable);
      bool IsNull = false;
      LAGexecuteStringScript(Function, Copy, Config.disablePythonNone(), IsNull,
                             LAGpostProcessScript, Context.environment());
   }
   catch (const COLerror& Error)
   {
      const COLerror Named = LAGglobalScriptError(
          "Global Inbound Post Process Script error: ", Error,
          LAGglobalScriptName("global inbound post-process script", *Context.engine()));
      // After a parse the error is the parse's, with its report and PlainError; alone
      // (_VXMenginePostProcessMessageA) it is its text.
      if (pResultTable)
         VXJthrowDiagnosticError(Named, Context.engine()->newLine(), Message);
      throw Named;
   }
}
