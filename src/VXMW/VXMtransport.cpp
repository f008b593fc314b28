// VXMtransport: the base of transports; it reports errors to its engine's log.
#include "VXMWcall.h"

#include <stdio.h>

#define VXMW_FILE "VXMtransport"

VXMtransport::VXMtransport() : m_pEngine(nullptr)
{
}

VXMtransport::~VXMtransport() = default;

void VXMtransport::ReportError(unsigned Code, const char* pDescription)
{
   VXMW_CHECK(m_pEngine != NULL);
   const VXMstring Line = VXMWerrorLine(Code, pDescription, VXMWcodeForm::SignedDecimal);
   // Through the engine's lock, as every line of the engine's log: another thread may replace
   // and delete the log meanwhile, or write a line of its own.
   m_pEngine->WriteLog(Line.c_str());
}

VXMstring VXMWerrorLine(unsigned Code, const char* pDescription, VXMWcodeForm Form)
{
   char Number[32];
   if (Form == VXMWcodeForm::Hexadecimal)
      snprintf(Number, sizeof Number, "0x%08X", Code);
   else
      snprintf(Number, sizeof Number, "%d", int(Code));
   VXMstring Line("Error :");
   Line.Append(pDescription);
   Line.Append(" (Code ");
   Line.Append(Number);
   Line.Append(")");
   return Line;
}

VXMoutputLog* VXMtransport::OutputLog()
{
   VXMW_CHECK(m_pEngine != NULL);
   return m_pEngine->OutputLog();
}

VXMwrapper* VXMtransport::Wrapper()
{
   VXMW_CHECK(m_pEngine != NULL);
   return m_pEngine->Wrapper();
}
