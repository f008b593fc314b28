// The validation rule kinds register here as their classes are added.
#include "VXTclassFactory.h"

void VXTregisterSegmentValidationRuleKinds(VXTsegmentValidationRuleFactory&)
{
}
