/*
 * Checks that a configuration was set before returning it, and that the converter is non-standard
 * before accepting a definition.
 */
#include "VXMxmlHl7Converter.h"

#include "../COL/COLcheck.h"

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
