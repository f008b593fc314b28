// References: a path of elements from a start instance to a target instance of the same
// graph. Each element has a step (member, parent, root, current, global name, type and object
// id, variable, computed value) and optionally an expression that selects within the step's
// result. References are reflected objects, so they live in instance trees and travel
// through the binary stream. Text form: each element's step, its expression in brackets, and
// "/"; a path from the root to member Config and its member Name is /Config/Name/.
#pragma once

#include "TREclassRegistration.h"
#include "TREcppMember.h"

#include <string>
#include <unordered_map>

class TREreferenceStep;
class TREreferenceExpression;

// Variables by name (not owned), for evaluations with a variable table.
class TREvariableTable
{
public:
   void set(const char* Name, TREinstance* pInstance) { Variables[Name] = pInstance; }
   TREinstance* find(const char* Name) const
   {
      auto Found = Variables.find(Name);
      return Found == Variables.end() ? nullptr : Found->second;
   }
   bool has(const char* Name) const { return Variables.count(Name) != 0; }

private:
   std::unordered_map<std::string, TREinstance*> Variables;
};

class TREreferenceElement : public TREcppClass
{
   TRE_REFLECTED_CLASS(TREreferenceElement, void, "ReferenceElement", false)
public:
   TREreferenceElement();
   ~TREreferenceElement() override;
   TREcppMemberComplex<TREreferenceStep> Step;
   TREcppMemberComplex<TREreferenceExpression> Expression;

   // The expression, or null when the element has none.
   TREreferenceExpression* expression();
   // Parses the text of an expression into this element's Expression member.
   void parseExpression(const COLstring& Text);
   // Makes this element's step from its text (First: the reference's first element).
   void parseStep(const COLstring& Text, bool First);
};

class TREreference : public TREcppClass
{
   TRE_REFLECTED_CLASS(TREreference, void, "Reference", true)
public:
   TREcppMemberVector<TREreferenceElement> Element;

   // The instance the reference names from Start, or null; pLast receives the last instance
   // reached, also when the result is null.
   TREinstance* evaluate(TREinstance* pStart, TREvariableTable* pTable = nullptr,
                         TREinstance** ppLast = nullptr);
   // Replaces the elements by those the text describes.
   void parse(const COLstring& Text);
   COLstring asString();
   // The registered type "Reference" (found once and kept).
   static TREtypeComplex* type();
   // Appends an element whose step is Step (owned by the element from then on).
   TREreferenceElement* addElement(TREreferenceStep* pStep);
};

// Global names of instances, for the global step. Not owned: unregister before destroying.
struct TREreferenceGlobals
{
   static void registerInstance(const COLstring& Name, TREinstance* pInstance);
   static void unregisterInstance(const COLstring& Name);
   static COLstring nameOf(const TREinstance* pInstance);
   static TREinstance* find(const COLstring& Name);
};

// Registers the reference types once per process: 0 when this call registered them, 1 when
// they were registered already.
int TREregisterReferenceTypes();
