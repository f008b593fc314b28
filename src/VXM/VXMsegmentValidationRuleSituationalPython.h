// Situational Python rule: Code runs with the message grammar context and may make parts of
// the grammar situationally required; CodeOnError runs when such a part is missing from the
// message and is expected to raise an error. Keys "Description", "Code", "CodeOnError" and
// "Name".
//
// The three context values are set by the checkers right before a run and are not part of the
// definition: the message grammar node the rule is applied at, the checker state handed to the
// script's grammar iterator, and the typed segment node the rule last ran on.
#pragma once

#include "../LAN/LANfunction.h"
#include "VXMsegmentValidationRule.h"

class VXMmessageChecker3;
class VXMmessageGrammar;
class VXMtypedMessageTree;

class VXMsegmentValidationRuleSituationalPython : public VXMsegmentValidationRule
{
public:
   VXMsegmentValidationRuleSituationalPython();
   VXMsegmentValidationRuleSituationalPython(
       const VXMsegmentValidationRuleSituationalPython& Other);
   // Copies the scripts, the description and the context values.
   VXMsegmentValidationRuleSituationalPython&
   operator=(const VXMsegmentValidationRuleSituationalPython& Other);
   ~VXMsegmentValidationRuleSituationalPython() override;

   unsigned ruleId() const override { return eSituationalPython; }
   const char* className() const override { return "Situational Python Validation Rule"; }
   // The Description.
   const char* ruleDescription() const override;
   void setProperty(const COLstring& Key, const COLstring& Value) override;
   COLstring property(const COLstring& Key) const override;

   // Binds Code and CodeOnError to the engine (which compiles them) and keeps the engine.
   virtual void setPythonEngine(LANengine* pEngine);
   LANengine* pythonEngine() const { return pEngine; }

   const COLstring& code() const { return Code.code(); }
   void setCode(const COLstring& Text) { Code.setCode(Text); }
   const COLstring& codeOnError() const { return CodeOnError.code(); }
   void setCodeOnError(const COLstring& Text) { CodeOnError.setCode(Text); }
   const COLstring& description() const { return Description; }
   void setDescription(const COLstring& Text) { Description = Text; }
   LANfunction& function() { return Code; }
   const LANfunction& function() const { return Code; }
   LANfunction& functionOnError() { return CodeOnError; }
   const LANfunction& functionOnError() const { return CodeOnError; }

   // Run-time context.
   VXMmessageGrammar* messageGrammar() const { return pMessageGrammar; }
   void setMessageGrammar(VXMmessageGrammar* pGrammar) { pMessageGrammar = pGrammar; }
   VXMmessageChecker3* checkerState() const { return pCheckerState; }
   void setCheckerState(VXMmessageChecker3* pChecker) { pCheckerState = pChecker; }
   VXMtypedMessageTree* lastSegment() const { return pLastSegment; }
   void setLastSegment(VXMtypedMessageTree* pSegment) { pLastSegment = pSegment; }

private:
   LANengine* pEngine;
   VXMmessageGrammar* pMessageGrammar;
   VXMmessageChecker3* pCheckerState;
   VXMtypedMessageTree* pLastSegment;
   LANfunction Code;
   LANfunction CodeOnError;
   COLstring Description;
};
