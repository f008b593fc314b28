/*
 * Wraps a caught error in a support report and throws the result, and supplies the small text
 * conversions the host can call directly. Both throwing overloads end in the LEGerror one, which
 * writes the report into a string, puts it in a copy of the error and throws that copy. The
 * functions returning const char* call their COLstring counterparts and park the result in a
 * per-thread string, so the pointer outlives the call.
 */
#include "VXJdiagnostic.h"

#include "../COL/COLostream.h"
#include "../COL/COLthreadLocal.h"
#include "../FMT/FMTbinaryDump.h"
#include "../FMT/FMTlineFeedConvert.h"
#include "../LEG/LEGerror.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMsepInfo.h"

#include <cstring>

namespace
{
// The texts handed out, kept per thread until the thread's next call.
COLthreadLocal<COLstring> PrintableOfThread;
COLthreadLocal<COLstring> ParseableOfThread;
COLthreadLocal<COLstring> VersionOfThread;

const int VXJmajorVersion = 6;
const int VXJminorVersion = 2;
const int VXJbuildNumber = 0;
} // namespace

void VXJthrowDiagnosticError(const LEGerror& Error, const COLstring& LineEnd,
                             const COLstring& Message, const COLstring& Hint)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream.setNewLine(LineEnd.c_str());
      Stream << Error;
      if (Hint.size() != 0)
         Stream << Hint << COLendl;
      Stream << LineEnd;
      Stream << "Diagnostic info follows:" << COLendl << COLendl;
      // A failure must not cost many times what the message costs: past the first
      // VXJdiagnosticMessageBytes the message and its dump end in a notice of what was left out.
      const unsigned Size = static_cast<unsigned>(Message.size());
      // A 500-byte message is dumped whole; one of 100000 bytes gives Shown = 65536, and the
      // notice below then names both numbers. At exactly 65536 bytes nothing is cut and no notice
      // follows.
      const unsigned Shown = Size < VXJdiagnosticMessageBytes ? Size : VXJdiagnosticMessageBytes;
      Stream << "Message with linefeeds added:" << COLendl << COLendl;
      Stream << FMTlineFeedConvert(Message, LineEnd, VXJdiagnosticMessageBytes) << LineEnd;
      Stream << "Hex Dump of message data:" << COLendl << COLendl;
      // The dump keeps single line feeds whatever the engine's line end.
      FMTbinaryDump(Stream, Message.c_str(), Shown, "\n");
      if (Shown < Size)
         Stream << "<hex dump is truncated to " << Shown << " bytes from original length of "
                << Size << " bytes>" << COLendl;
      Stream << "Engine version: " << VXJversionString() << COLendl << COLendl;
      Stream << "Please include all the diagnostic info above together with the message "
                "definition"
             << COLendl << "file for any support inquiries." << COLendl;
   }
   LEGerror Diagnostic(Error);
   Diagnostic.setDescription(Text);
   // Taken from Error, not from Diagnostic, whose description is already the long report at this
   // point.
   Diagnostic.setParameter("PlainError", Error.description());
   throw Diagnostic;
}

void VXJthrowDiagnosticError(const COLerror& Error, const COLstring& LineEnd,
                             const COLstring& Message, const COLstring& Hint)
{
   // A LEGerror caught as COLerror keeps its parameters.
   if (const LEGerror* pLegError = dynamic_cast<const LEGerror*>(&Error))
      VXJthrowDiagnosticError(*pLegError, LineEnd, Message, Hint);
   // Reached only when the cast fails, because the call above never returns. The explicit LEGerror
   // selects the other overload; passing Error itself would call this one again.
   VXJthrowDiagnosticError(LEGerror(Error), LineEnd, Message, Hint);
}

COLstring VXJlineFeedHint(const VXMconfig& Config, const COLstring& Message)
{
   const size_t Size = static_cast<size_t>(Message.size());
   // The level count is tested first so that sepInfo(0) is asked only when a level exists. With CR
   // as segment end, "MSH|a\nPID|b" gets the hint, while "MSH|a\r\nPID|b" does not, since it holds
   // a CR.
   if (Config.countOfLevel() == 0 || Config.sepInfo(0).SepChar != '\r' ||
       std::memchr(Message.c_str(), '\n', Size) == nullptr ||
       std::memchr(Message.c_str(), '\r', Size) != nullptr)
      return COLstring();
   return "HL7 ends each segment with a carriage return (CR), and this message holds line feeds "
          "(LF) but no CR: convert it first with _VXMengineMakeParseable and the line end "
          "\"\\n\".";
}

COLstring VXJmakePrintable(const COLstring& Message, const COLstring& LineEnd)
{
   return FMTlineFeedConvert(Message, LineEnd);
}

COLstring VXJmakeParseable(const COLstring& Message, const COLstring& Separator)
{
   COLstring Result(Message);
   // With "\r\n" as Separator, "A\r\nB" becomes "A\rB"; a line feed standing alone stays as it is.
   if (Separator.size() > 0)
      Result.replaceAll(Separator, COLstring("\r"));
   return Result;
}

COLstring VXJversionString()
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << VXJmajorVersion << "." << VXJminorVersion << " Build: " << VXJbuildNumber;
   return Text;
}

const char* VXJmakePrintableText(const char* pMessage, const char* pLineEnd)
{
   // Result refers to the thread's own string, so the assignment replaces the text returned
   // before. A null argument counts as empty text.
   COLstring& Result = PrintableOfThread.get();
   Result = VXJmakePrintable(COLstring(pMessage ? pMessage : ""),
                             COLstring(pLineEnd ? pLineEnd : ""));
   return Result.c_str();
}

const char* VXJmakeParseableText(const char* pMessage, const char* pSeparator)
{
   // A slot separate from the printable text's, so a caller can hold both results at once.
   COLstring& Result = ParseableOfThread.get();
   Result = VXJmakeParseable(COLstring(pMessage ? pMessage : ""),
                             COLstring(pSeparator ? pSeparator : ""));
   return Result.c_str();
}

const char* VXJversionText()
{
   COLstring& Result = VersionOfThread.get();
   Result = VXJversionString();
   return Result.c_str();
}
