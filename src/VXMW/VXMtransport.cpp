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
   VXMoutputLog* pLog = m_pEngine->OutputLog();
   if (pLog == nullptr)
      return;
   char Number[32];
   snprintf(Number, sizeof Number, "%d", int(Code));
   VXMstring Line("Error :");
   Line.Append(pDescription);
   Line.Append(" (Code ");
   Line.Append(Number);
   Line.Append(")");
   pLog->Write(Line.c_str());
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
