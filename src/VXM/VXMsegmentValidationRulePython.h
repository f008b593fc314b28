// Python rule: the Code script runs for the field's value and rejects it by raising an error.
// Keys "Description", "Code" and "Name".
#pragma once

#include "../LAN/LANfunction.h"
#include "VXMsegmentValidationRule.h"

class VXMsegmentValidationRulePython : public VXMsegmentValidationRule
{
public:
   VXMsegmentValidationRulePython();
   VXMsegmentValidationRulePython(const VXMsegmentValidationRulePython& Other);
   VXMsegmentValidationRulePython& operator=(const VXMsegmentValidationRulePython& Other);
   ~VXMsegmentValidationRulePython() override;

   unsigned ruleId() const override { return ePython; }
   const char* className() const override { return "Python Validation Rule"; }
   // The Description.
   const char* ruleDescription() const override;
   void setProperty(const COLstring& Key, const COLstring& Value) override;
   COLstring property(const COLstring& Key) const override;

   // Binds Code to the engine (which compiles it) and keeps the engine.
   virtual void setPythonEngine(LANengine* pEngine);
   LANengine* pythonEngine() const { return pEngine; }

   const COLstring& code() const { return Code.code(); }
   void setCode(const COLstring& Text) { Code.setCode(Text); }
   const COLstring& description() const { return Description; }
   void setDescription(const COLstring& Text) { Description = Text; }
   LANfunction& function() { return Code; }
   const LANfunction& function() const { return Code; }

private:
   LANfunction Code;
   COLstring Description;
   LANengine* pEngine;
};
