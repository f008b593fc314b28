#include "VXJdiagnostic.h"

#include "../COL/COLostream.h"
#include "../FMT/FMTbinaryDump.h"
#include "../FMT/FMTlineFeedConvert.h"
#include "../LEG/LEGerror.h"

namespace
{
const int VXJmajorVersion = 6;
const int VXJminorVersion = 2;
const int VXJbuildNumber = 0;
} // namespace

void VXJthrowDiagnosticError(const LEGerror& Error, const COLstring& LineEnd,
                             const COLstring& Message)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream.setNewLine(LineEnd.c_str());
      Stream << Error;
      Stream << LineEnd;
      Stream << "Diagnostic info follows:" << COLendl << COLendl;
      Stream << "Message with linefeeds added:" << COLendl << COLendl;
      Stream << VXJmakePrintable(Message, LineEnd) << LineEnd;
      Stream << "Hex Dump of message data:" << COLendl << COLendl;
      // The dump keeps single line feeds whatever the engine's line end.
      FMTbinaryDump(Stream, Message.c_str(), static_cast<unsigned long>(Message.size()), "\n");
      Stream << "Engine version: " << VXJversionString() << COLendl << COLendl;
      Stream << "Please include all the diagnostic info above together with the message "
                "definition"
             << COLendl << "file for any support inquiries." << COLendl;
   }
   LEGerror Diagnostic(Error);
   Diagnostic.setDescription(Text);
   Diagnostic.setParameter("PlainError", Error.description());
   throw Diagnostic;
}

void VXJthrowDiagnosticError(const COLerror& Error, const COLstring& LineEnd,
                             const COLstring& Message)
{
   // A LEGerror caught as COLerror keeps its parameters.
   if (const LEGerror* pLegError = dynamic_cast<const LEGerror*>(&Error))
      VXJthrowDiagnosticError(*pLegError, LineEnd, Message);
   VXJthrowDiagnosticError(LEGerror(Error), LineEnd, Message);
}

COLstring VXJmakePrintable(const COLstring& Message, const COLstring& LineEnd)
{
   return FMTlineFeedConvert(Message, LineEnd);
}

COLstring VXJmakeParseable(const COLstring& Message, const COLstring& Separator)
{
   COLstring Result(Message);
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
   thread_local COLstring Result;
   Result = VXJmakePrintable(COLstring(pMessage ? pMessage : ""),
                             COLstring(pLineEnd ? pLineEnd : ""));
   return Result.c_str();
}

const char* VXJmakeParseableText(const char* pMessage, const char* pSeparator)
{
   thread_local COLstring Result;
   Result = VXJmakeParseable(COLstring(pMessage ? pMessage : ""),
                             COLstring(pSeparator ? pSeparator : ""));
   return Result.c_str();
}

const char* VXJversionText()
{
   thread_local COLstring Result;
   Result = VXJversionString();
   return Result.c_str();
}
