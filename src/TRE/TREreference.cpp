/*
 * Turns reference texts into paths of elements, follows those paths through an instance graph and
 * keeps a process-wide table of named instances. Parsing has two layers: parse cuts the text at
 * '/' and '[' into elements and picks each step by its spelling, while bracketed text is split at
 * operators, recursively, down to single atoms. The layers call each other, since a step can be a
 * computed expression and an atom can be a whole path. Evaluation feeds the result of one step
 * into the next and ends with null at the first that finds nothing. The reference types must be
 * registered before function names can be looked up.
 */
#include "TREreference.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "TREinstanceComplex.h"
#include "TREinstanceVector.h"
#include "TREnamespace.h"
#include "TREreferenceExpression.h"
#include "TREreferenceStep.h"
#include "TREsingleton.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

namespace
{
// Never returns, so callers may go on to use what they have just checked: parseAtom reaches the
// replace after its function lookup only with a non-null expression.
[[noreturn]] void parseError(const COLstring& Text)
{
   throw COLerror(Text, 0, "TREreferenceElement", 0x80000100);
}

int32_t findText(const COLstring& Text, const char* Pattern, int32_t Start = 0)
{
   return Text.find(Pattern, Start);
}

// Takes Length characters from Start, or the rest when Length is negative; a Length that runs past
// the end is cut. A Start at or past the end gives an empty text, which lets parse step beyond a
// final '/'. Start must not be negative. For "abc", part(Text, 1) is "bc" and part(Text, 1, 0) is
// empty.
COLstring part(const COLstring& Text, int32_t Start, int32_t Length = -1)
{
   if (Start >= Text.size())
      return COLstring();
   if (Length < 0 || Start + Length > Text.size())
      Length = Text.size() - Start;
   return COLstring(Text.c_str() + Start, Length);
}

// Finds the type derived from the function base BaseName whose name is Name.
TREtypeComplex* functionType(const char* BaseName, const COLstring& Name)
{
   TREtype* pReturnType = TREnamespace::instance().findType(BaseName);
   // A missing base type is a broken precondition, unlike an unknown function name, which is an
   // ordinary null result.
   COL_PRE(pReturnType != NULL);
   const TREtype::EClassType eComplex = TREtype::eComplex;
   COL_PRE(pReturnType->classType() == eComplex);
   TREtypeComplex* pBase = static_cast<TREtypeComplex*>(pReturnType);
   // The first derived type with exactly this name wins. What null means is up to the caller:
   // parseStep goes on to try an expression, parseAtom throws.
   for (uint16_t i = 0; i < pBase->countOfDerivedType(); ++i)
      if (Name == pBase->derivedType(i)->name())
         return pBase->derivedType(i);
   return nullptr;
}

// The map holds plain pointers that it does not own. Each method of TREreferenceGlobals takes the
// mutex before it touches the map.
struct GlobalLookupHolder
{
   std::map<std::string, TREinstance*> Names;
   COLmutex Mutex;
};

GlobalLookupHolder& globals()
{
   return *TREsingleton<GlobalLookupHolder>::instance();
}
} // namespace

// Adds the members from index First on and returns the list's next index, so that further members
// can follow on from there.
uint16_t TREreferenceElement::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                                uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Step, "Step");
   Members.add(Expression, "Expression");
   return Members.next();
}

// Defined here because the header only declares the step and expression classes by name; the
// members that own them need the complete classes.
TREreferenceElement::TREreferenceElement() = default;
TREreferenceElement::~TREreferenceElement() = default;

TREreferenceExpression* TREreferenceElement::expression()
{
   return Expression.tryValue();
}

uint16_t TREreference::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                         uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Element, "Element");
   return Members.next();
}

// The lookup runs once and its result is kept, even a null one. The type "Reference" must
// therefore be registered before the first call, or every later call fails the precondition as
// well.
TREtypeComplex* TREreference::type()
{
   static TREtype* const pReturnType = TREnamespace::instance().findType("Reference");
   COL_PRE(pReturnType != NULL);
   const TREtype::EClassType eComplex = TREtype::eComplex;
   COL_PRE(pReturnType->classType() == eComplex);
   return static_cast<TREtypeComplex*>(pReturnType);
}

TREreferenceElement* TREreference::addElement(TREreferenceStep* pStep)
{
   TREreferenceElement* pElement = Element.add();
   pElement->Step.replace(pStep);
   return pElement;
}

// Walks the elements from pStart, each step starting at the instance the previous element ended
// on. The result and *ppLast point into the graph and are not handed over to the caller. An
// expression can throw as well as select nothing.
TREinstance* TREreference::evaluate(TREinstance* pStart, TREvariableTable* pTable,
                                    TREinstance** ppLast)
{
   // Set before anything can fail, so the caller gets a valid last instance even for a reference
   // without elements, whose result is null.
   if (ppLast != nullptr)
      *ppLast = pStart;
   const uint32_t Count = Element.size();
   if (Count == 0)
      return nullptr;
   TREinstance* pCurrent = pStart;
   for (uint32_t i = 0; i < Count; ++i)
   {
      TREreferenceElement* pElement = Element[i];
      TREreferenceStep* pStep = pElement->Step.tryValue();
      if (pStep == nullptr)
         return nullptr;
      // The table decides which of the step's two evaluations runs; steps that read variables can
      // only get them through the first.
      TREinstance* pNext =
          pTable ? pStep->evaluateWithVariables(pCurrent, *pTable) : pStep->evaluate(pCurrent);
      if (pNext == nullptr)
         return nullptr;
      // Recorded before the expression is applied: if the expression selects nothing, the last
      // instance reached is the step's own result, for example the vector that was searched.
      if (ppLast != nullptr)
         *ppLast = pNext;
      if (TREreferenceExpression* pExpression = pElement->expression())
      {
         // Without a table the expression makes the whole selection itself. The branches below do
         // that work for evaluations with variables.
         if (pTable == nullptr)
            pNext = pExpression->select(pNext);
         else if (pNext->classType() == TREinstance::eVector)
         {
            TREinstanceVector* pVector = static_cast<TREinstanceVector*>(pNext);
            TREvariant Result;
            TREinstance* pSelected = nullptr;
            // Evaluates the expression with each vector element as the current instance until one
            // is selected. A boolean picks the element it is true for, a number picks by position.
            // An empty vector never enters the loop and so selects nothing, without checking the
            // expression's type.
            for (uint32_t e = 0; e < pVector->size() && pSelected == nullptr; ++e)
            {
               pExpression->evaluate(pVector->element(e), Result, pTable);
               long long Number;
               if (Result.baseType() == TREvariantTypeEnum::eBoolean)
               {
                  if (Result.Value.Boolean)
                     pSelected = pVector->element(e);
               }
               else if (Result.asLargeInteger(Number))
               {
                  // Positions in the text count from 1, elements from 0: [3] on a vector of five
                  // picks element(2) in the first pass. A number out of range, such as [0] or [6],
                  // selects nothing in that pass, and the loop goes on with the next element.
                  if (Number >= 1 && Number <= pVector->size())
                     pSelected = pVector->element(uint32_t(Number - 1));
               }
               else
                  throw COLerror("expression must evaulate to an integer or boolean value " +
                                     asString(),
                                 0x80000500);
            }
            pNext = pSelected;
         }
         else
         {
            // A single instance has no positions to choose from, so here the expression is only a
            // condition: true keeps the instance, false ends the evaluation with null, and a
            // number is an error.
            TREvariant Result;
            pExpression->evaluate(pNext, Result, pTable);
            if (Result.baseType() != TREvariantTypeEnum::eBoolean)
               throw COLerror("expression must evaulate to a boolean value " + asString(), 0x80000500);
            if (!Result.Value.Boolean)
               pNext = nullptr;
         }
         if (pNext == nullptr)
            return nullptr;
         if (ppLast != nullptr)
            *ppLast = pNext;
      }
      pCurrent = pNext;
   }
   return pCurrent;
}

// An element without a step or expression adds nothing for that part, but every element adds its
// '/', the last one too.
COLstring TREreference::asString()
{
   COLstring Text;
   for (uint32_t i = 0; i < Element.size(); ++i)
   {
      TREreferenceElement* pElement = Element[i];
      if (TREreferenceStep* pStep = pElement->Step.tryValue())
         Text += pStep->asString();
      if (TREreferenceExpression* pExpression = pElement->expression())
         Text += "[" + pExpression->asString() + "]";
      Text += "/";
   }
   return Text;
}

// The old elements go first and the new ones are added as they are read, so a text that fails with
// an error leaves the elements made up to that point in the reference.
void TREreference::parse(const COLstring& Text)
{
   Element.clear();
   int32_t Position = 0;
   // A leading '/' becomes an element of its own. The next element is then no longer the first,
   // which matters for a '$' step: "$x" and "/$x" get different step types.
   if (Text.size() > 0 && Text.c_str()[0] == '/')
   {
      addElement(new TREreferenceStepRoot);
      Position = 1;
   }
   while (true)
   {
      const COLstring Rest = part(Text, Position);
      // Has to be read before the add below, after which the size is never 0.
      const bool First = Element.size() == 0;
      TREreferenceElement* pElement = Element.add();
      const int32_t Slash = findText(Rest, "/");
      const int32_t Bracket = findText(Rest, "[");
      // A bracket that opens before the next '/' belongs to this element, and a '/' inside it to
      // the expression. In "Items[a/b=1]/Name" the bracket is at 5 and the slash at 7; the step is
      // "Items", the expression the 5 characters "a/b=1", and Position moves on by 13 to "Name".
      if (Bracket >= 0 && (Slash < 0 || Bracket < Slash))
      {
         const int32_t Close = findText(Rest, "]", Bracket + 1);
         if (Close < 0)
            parseError("a '[' in a reference must be closed by ']': " + Rest);
         pElement->parseStep(part(Rest, 0, Bracket), First);
         pElement->parseExpression(part(Rest, Bracket + 1, Close - Bracket - 1));
         if (Close + 1 < Rest.size() && Rest.c_str()[Close + 1] == '/')
         {
            Position += Close + 2;
            continue;
         }
         return;
      }
      if (Slash >= 0)
      {
         pElement->parseStep(part(Rest, 0, Slash), First);
         Position += Slash + 1;
         continue;
      }
      // No separator is left, so the rest is the last step. It may be empty: an empty text gives
      // one member step with an empty name.
      pElement->parseStep(Rest, First);
      return;
   }
}

// The tests run from the most specific spelling to the least, and the order matters: anything not
// recognised ends up as a member name. Each new step is handed to Step before its own members are
// filled, so it already has an owner if filling them throws.
void TREreferenceElement::parseStep(const COLstring& Text, bool First)
{
   const char* p = Text.c_str();
   const int32_t n = Text.size();
   if (n > 0 && p[n - 1] == '#')
   {
      auto* pStep = new TREreferenceStepGlobal;
      Step.replace(pStep);
      pStep->Name.set(part(Text, 0, n - 1));
      return;
   }
   // Must come before the test for a leading '.', which looks at the first character only and
   // would take ".." for the current instance.
   if (Text == "..")
   {
      Step.replace(new TREreferenceStepComplexParent);
      return;
   }
   if (n > 0 && p[0] == '.')
   {
      Step.replace(new TREreferenceStepCurrent);
      return;
   }
   // "Name()" is first looked up among the step functions. If it is not one, Call stays set and
   // sends the text to the expression branch below, where parseAtom looks among the expression
   // functions and throws if the name is unknown there too.
   const int32_t Call = findText(Text, "()");
   if (Call >= 0)
   {
      if (TREtypeComplex* pFunction = functionType("ReferenceStepFunction", part(Text, 0, Call)))
      {
         TREreferenceStep* pStep = dynamic_cast<TREreferenceStep*>(pFunction->createCppClass());
         if (pStep != nullptr)
         {
            Step.replace(pStep);
            return;
         }
      }
   }
   if (findText(Text, "=") >= 0 || findText(Text, "!") >= 0 || findText(Text, "*") >= 0 || Call >= 0)
   {
      // The computed step has an element of its own, and the text is parsed into that element's
      // expression, not into the Expression of this one.
      auto* pStep = new TREreferenceStepExpression;
      Step.replace(pStep);
      pStep->Element->parseExpression(Text);
      return;
   }
   if (n > 0 && p[0] == '$')
   {
      auto* pStep = First ? new TREreferenceStepVariable : new TREreferenceStepVariablePath;
      Step.replace(pStep);
      pStep->VariableName.set(part(Text, 1));
      return;
   }
   auto* pStep = new TREreferenceStepMember;
   Step.replace(pStep);
   pStep->Name.set(Text);
}

namespace
{
void parseInto(TREcppMemberComplex<TREreferenceExpression>& Member, const COLstring& Source);

// Handles text in which parseInto found no operator. The first character decides between string,
// variable and number; whatever is left is a path.
void parseAtom(TREcppMemberComplex<TREreferenceExpression>& Member, const COLstring& Atom)
{
   const char* p = Atom.c_str();
   // Text with a '/' goes straight to the path parser, so "3D/Size" is member Size of member 3D
   // and not the number 3.
   if (findText(Atom, "/") < 0)
   {
      const int32_t Call = findText(Atom, "()");
      if (Call >= 0)
      {
         const COLstring Name = part(Atom, 0, Call);
         TREtypeComplex* pFunction = functionType("ReferenceExpressionFunction", Name);
         TREreferenceExpression* pExpression =
             pFunction ? dynamic_cast<TREreferenceExpression*>(pFunction->createCppClass()) : nullptr;
         if (pExpression == nullptr)
            parseError("illegal function name " + Name);
         Member.replace(pExpression);
         return;
      }
      if (p[0] == '\'' || p[0] == '"')
      {
         const char Quote[2] = {p[0], 0};
         const int32_t End = findText(Atom, Quote, 1);
         if (End < 0)
            parseError("quoted string must end with a quote " + Atom);
         // For 'abc' the closing quote is at 4, so 3 characters from position 1 are kept; for ''
         // it is at 1 and the string is empty.
         auto* pString = new TREreferenceExpressionString;
         Member.replace(pString);
         pString->String.set(part(Atom, 1, End - 1));
         return;
      }
      if (p[0] == '$')
      {
         auto* pVariable = new TREreferenceExpressionVariable;
         Member.replace(pVariable);
         pVariable->VariableName.set(part(Atom, 1));
         return;
      }
      if (isdigit(static_cast<unsigned char>(p[0])))
      {
         auto* pIndex = new TREreferenceExpressionIndex;
         Member.replace(pIndex);
         pIndex->Index.set(unsigned(atoi(p)));
         return;
      }
   }
   auto* pPath = new TREreferenceExpressionPath;
   Member.replace(pPath);
   pPath->Path->parse(Atom);
}

// The case numbers are positions in the Operators table of parseInto; a change to one must be made
// in the other. The default stands for the last entry, "+".
TREreferenceExpressionBinaryOperator* makeOperator(int Which)
{
   switch (Which)
   {
   case 0: return new TREreferenceExpressionNotEqual;
   case 1: return new TREreferenceExpressionGreaterThanOrEqual;
   case 2: return new TREreferenceExpressionGreaterThan;
   case 3: return new TREreferenceExpressionLessThanOrEqual;
   case 4: return new TREreferenceExpressionLessThan;
   case 5: return new TREreferenceExpressionEqual;
   case 6: return new TREreferenceExpressionMult;
   case 7: return new TREreferenceExpressionMod;
   default: return new TREreferenceExpressionAdd;
   }
}

void parseInto(TREcppMemberComplex<TREreferenceExpression>& Member, const COLstring& Source)
{
   int32_t Skip = 0;
   while (Skip < Source.size() && strchr("\r\n\t ", Source.c_str()[Skip]) != nullptr)
      ++Skip;
   COLstring Text = part(Source, Skip);
   // Where operators are looked for: the whole text, the text after a parenthesis, or the
   // inside of a parenthesis that closes the text.
   int32_t SearchFrom = 0;
   COLstring Operand = Text;
   if (Text.size() > 0 && Text.c_str()[0] == '(')
   {
      int32_t Close = -1;
      for (int32_t i = Text.size() - 1; i > 0; --i)
         if (Text.c_str()[i] == ')')
         {
            Close = i;
            break;
         }
      if (Close < 0)
         parseError("parenthesis in expression must have close" + Text);
      // With text after the parenthesis, operators are looked for only there: in "(a+b)*c" the
      // search starts at 5 and splits at '*', and the left side "(a+b)" is unwrapped in the
      // recursive call.
      if (Close + 1 < Text.size())
         SearchFrom = Close + 1;
      else
      {
         Text = part(Text, 1, Close - 1);
         Operand = Text;
      }
   }
   // The position in this table, not in the text, decides where to split: "Count+1=3" splits at
   // '=' into "Count+1" and "3". Two-character operators must stand before the single characters
   // they contain, or "a>=1" would be cut at '>' and leave "=1" on the right.
   static const char* const Operators[] = {"!=", ">=", ">", "<=", "<", "=", "*", "%", "+"};
   for (int Which = 0; Which < 9; ++Which)
   {
      const int32_t At = findText(Text, Operators[Which], SearchFrom);
      if (At < 0)
         continue;
      TREreferenceExpressionBinaryOperator* pOperator = makeOperator(Which);
      // The operator is placed in Member before its sides are parsed, so it is already owned if
      // one of them throws.
      Member.replace(pOperator);
      parseInto(pOperator->LeftHandSide, part(Text, 0, At));
      parseInto(pOperator->RightHandSide, part(Text, At + int32_t(strlen(Operators[Which]))));
      return;
   }
   parseAtom(Member, Operand);
}
} // namespace

void TREreferenceElement::parseExpression(const COLstring& Text)
{
   parseInto(Expression, Text);
}

// Registering a name again replaces its instance. Empty names are refused.
void TREreferenceGlobals::registerInstance(const COLstring& Name, TREinstance* pInstance)
{
   const bool Empty = Name.size() == 0;
   COL_PRE_MSG(!Empty, "!Name.is_null()");
   GlobalLookupHolder& Holder = globals();
   std::lock_guard<COLmutex> Lock(Holder.Mutex);
   Holder.Names[Name.c_str()] = pInstance;
}

void TREreferenceGlobals::unregisterInstance(const COLstring& Name)
{
   GlobalLookupHolder& Holder = globals();
   std::lock_guard<COLmutex> Lock(Holder.Mutex);
   Holder.Names.erase(Name.c_str());
}

// Searches all entries in name order, so an instance registered under several names gives the
// first of them. As empty names cannot be registered, an empty result means that the instance has
// none.
COLstring TREreferenceGlobals::nameOf(const TREinstance* pInstance)
{
   GlobalLookupHolder& Holder = globals();
   std::lock_guard<COLmutex> Lock(Holder.Mutex);
   for (const auto& Entry : Holder.Names)
      if (Entry.second == pInstance)
         return COLstring(Entry.first.c_str());
   return COLstring();
}

// The lock covers the map only. The returned instance must be kept alive by whoever registered it
// for as long as the caller uses it.
TREinstance* TREreferenceGlobals::find(const COLstring& Name)
{
   GlobalLookupHolder& Holder = globals();
   std::lock_guard<COLmutex> Lock(Holder.Mutex);
   auto Found = Holder.Names.find(Name.c_str());
   return Found == Holder.Names.end() ? nullptr : Found->second;
}

int TREregisterReferenceTypes()
{
   static std::atomic<bool> Registered{false};
   if (Registered.load())
      return 1;
   std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
   // Checked again under the mutex: a thread that passed the first check while another was
   // registering must not register the types a second time.
   if (Registered.load())
      return 1;
   Registered.store(true);
   TREreferenceExpressionEqual::registerType();
   TREreferenceExpressionEqual_Old::registerType();
   TREreferenceExpressionIndex::registerType();
   TREreferenceStepRoot::registerType();
   TREreferenceStepParent::registerType();
   TREreferenceStepAll::registerType();
   TREreferenceStepMember::registerType();
   TREreferenceStepId::registerType();
   TREreferenceStepGlobal::registerType();
   TREreference::registerType();
   return 0;
}
