/*
 * Implements the rule that carries two scripts, a description and a set of run-time pointers. The
 * texts travel through the string keys, while the engine is bound separately by setPythonEngine,
 * which passes it to both scripts. The pointers are plain references to objects that live
 * elsewhere, so copying a rule shares them.
 */
#include "VXMsegmentValidationRuleSituationalPython.h"

VXMsegmentValidationRuleSituationalPython::VXMsegmentValidationRuleSituationalPython()
    : pEngine(nullptr), pMessageGrammar(nullptr), pCheckerState(nullptr), pLastSegment(nullptr)
{
}

// The copy points at the same engine, grammar, checker and segment as Other, so the context must
// be set again before the copy is run at another place.
VXMsegmentValidationRuleSituationalPython::VXMsegmentValidationRuleSituationalPython(
    const VXMsegmentValidationRuleSituationalPython& Other)
    : VXMsegmentValidationRule(Other), pEngine(Other.pEngine),
      pMessageGrammar(Other.pMessageGrammar), pCheckerState(Other.pCheckerState),
      pLastSegment(Other.pLastSegment), Code(Other.Code), CodeOnError(Other.CodeOnError),
      Description(Other.Description)
{
}

VXMsegmentValidationRuleSituationalPython& VXMsegmentValidationRuleSituationalPython::operator=(
    const VXMsegmentValidationRuleSituationalPython& Other)
{
   pEngine = Other.pEngine;
   pMessageGrammar = Other.pMessageGrammar;
   pCheckerState = Other.pCheckerState;
   pLastSegment = Other.pLastSegment;
   Code = Other.Code;
   CodeOnError = Other.CodeOnError;
   Description = Other.Description;
   return *this;
}

// None of the four raw pointers is deleted here: the rule does not own what they point at.
VXMsegmentValidationRuleSituationalPython::~VXMsegmentValidationRuleSituationalPython() = default;

const char* VXMsegmentValidationRuleSituationalPython::ruleDescription() const
{
   return Description.c_str();
}

void VXMsegmentValidationRuleSituationalPython::setProperty(const COLstring& Key,
                                                            const COLstring& Value)
{
   if (Key == "Description")
      Description = Value;
   else if (Key == "Code")
      Code.setCode(Value);
   else if (Key == "CodeOnError")
      CodeOnError.setCode(Value);
   else if (!setBaseProperty(Key, Value))
      throwUnknownKey(Key, __LINE__, __FILE__);
}

COLstring VXMsegmentValidationRuleSituationalPython::property(const COLstring& Key) const
{
   if (Key == "Description")
      return Description;
   if (Key == "Code")
      return Code.code();
   if (Key == "CodeOnError")
      return CodeOnError.code();
   COLstring Value;
   if (!baseProperty(Key, Value))
      throwUnknownKey(Key, __LINE__, __FILE__);
   return Value;
}

void VXMsegmentValidationRuleSituationalPython::setPythonEngine(LANengine* pNewEngine)
{
   // The engine is stored last: if binding a script throws, pythonEngine() still returns the
   // previous engine.
   Code.setEngine(pNewEngine);
   CodeOnError.setEngine(pNewEngine);
   pEngine = pNewEngine;
}
