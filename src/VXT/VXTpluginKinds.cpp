// The kinds of the two plug-in families. The configuration plug-in kinds and the validation
// rule kinds register here as their classes are added.
#include "VXTclassFactory.h"

void VXTregisterConfigPluginKinds(VXTconfigPluginFactory&)
{
}

void VXTregisterSegmentValidationRuleKinds(VXTsegmentValidationRuleFactory&)
{
}
