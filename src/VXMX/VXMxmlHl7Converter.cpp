#include "VXMxmlHl7Converter.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"

const VXMconfig& VXMxmlHl7Converter::config() const
{
   COL_PRE(m_pConfig != 0);
   return *m_pConfig;
}

void VXMxmlHl7Converter::setCurrentMessageDefinition(
    VXMmessageDefinitionInternal* pMessageDefinition)
{
   COL_PRE(isStandard() == false);
   m_pCurrent = pMessageDefinition;
}

void VXMxmlConverterOperationUnavailable(const char* ConverterName, const char* Operation)
{
   COLstring Text("The XML converter ");
   Text += ConverterName;
   Text += " does not offer ";
   Text += Operation;
   Text += ".";
   throw COLerror(Text, 0x80000500);
}
