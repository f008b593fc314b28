/*
 * Couples a script with its description and the engine it is bound to. Text properties reach the
 * script and description, while the engine is set separately through setPythonEngine.
 */
#include "VXMsegmentValidationRulePython.h"

VXMsegmentValidationRulePython::VXMsegmentValidationRulePython() : pEngine(nullptr) {}

// The base copy brings the name and grammar binding. The engine pointer is shared with the source,
// and this class does not delete it.
VXMsegmentValidationRulePython::VXMsegmentValidationRulePython(
    const VXMsegmentValidationRulePython& Other)
    : VXMsegmentValidationRule(Other), Code(Other.Code), Description(Other.Description),
      pEngine(Other.pEngine)
{
}

VXMsegmentValidationRulePython&
VXMsegmentValidationRulePython::operator=(const VXMsegmentValidationRulePython& Other)
{
   Code = Other.Code;
   Description = Other.Description;
   pEngine = Other.pEngine;
   return *this;
}

VXMsegmentValidationRulePython::~VXMsegmentValidationRulePython() = default;

const char* VXMsegmentValidationRulePython::ruleDescription() const
{
   // The pointer refers to the member's own text, so it must not be kept across a change of the
   // description.
   return Description.c_str();
}

void VXMsegmentValidationRulePython::setProperty(const COLstring& Key, const COLstring& Value)
{
   if (Key == "Description")
      Description = Value;
   else if (Key == "Code")
      Code.setCode(Value);
   else if (!setBaseProperty(Key, Value))
      throwUnknownKey(Key, __LINE__, __FILE__);
}

COLstring VXMsegmentValidationRulePython::property(const COLstring& Key) const
{
   if (Key == "Description")
      return Description;
   if (Key == "Code")
      return Code.code();
   COLstring Value;
   if (!baseProperty(Key, Value))
      throwUnknownKey(Key, __LINE__, __FILE__);
   return Value;
}

void VXMsegmentValidationRulePython::setPythonEngine(LANengine* pNewEngine)
{
   // The script is bound first, so if that throws, pEngine still names the previous engine.
   Code.setEngine(pNewEngine);
   pEngine = pNewEngine;
}
