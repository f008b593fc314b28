/*
 * Walks one instance tree, or two in step, and hands the instances to a task; two tasks that
 * compare and check trees follow. A simple instance gets one visit; the other kinds get an enter
 * call, a recursive walk of each child with fresh parameters, and a leave call. A child's answer
 * is dropped, so false affects only the subtree of the instance that gave it. Only the shared
 * IsStopped flag or an error ends a single-tree walk early, and a shared Depth counter bounds the
 * recursion. The comparing task gathers its result over the whole walk and needs a reset before
 * reuse.
 */
#include "TREinstanceIteration.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "COLostream.h"
#include "TREinstanceComplex.h"
#include "TREinstanceVector.h"
#include "TRErootInstance.h"

#include <cstdio>

// A simple instance has no separate enter and leave, so its visit happens here and leave just
// answers true. The walks below call the typed operations directly, so overriding enter or leave
// does not change them.
bool TREinstanceTask::enter(TREinstance& Instance, TREinstanceIterationParameters& Parameters)
{
   switch (Instance.classType())
   {
   case TREinstance::eComplex: return enterComplex(Instance, Parameters);
   case TREinstance::eVector: return enterVector(Instance, Parameters);
   default: return visitSimple(Instance, Parameters);
   }
}

bool TREinstanceTask::leave(TREinstance& Instance, TREinstanceIterationParameters& Parameters)
{
   switch (Instance.classType())
   {
   case TREinstance::eComplex: return leaveComplex(Instance, Parameters);
   case TREinstance::eVector: return leaveVector(Instance, Parameters);
   default: return true;
   }
}

// Depth refers to the walk's own counter, so nested guards add to the same number. With MaxDepth
// 256 the 256th nested guard succeeds; the 257th raises the count to 257 and throws.
TREinstanceIteration::DepthGuard::DepthGuard(unsigned& Level) : Depth(Level)
{
   if (++Depth > MaxDepth)
   {
      // The destructor does not run when the constructor throws, so the count is taken back by
      // hand; otherwise the iteration would start its next walk one level too deep.
      --Depth;
      throw COLerror("Instance tree nested deeper than 256 levels", 0x80000100);
   }
}

bool TREinstanceIteration::iterate(TREinstance& Instance, TREinstanceTask& Task)
{
   TREinstanceIterationParameters Parameters;
   return iterate(Instance, Task, Parameters);
}

bool TREinstanceIterationDepthFirst::iterate(TREinstance& Instance, TREinstanceTask& Task,
                                             TREinstanceIterationParameters& Parameters)
{
   // Nothing here clears IsStopped, so a stopped iteration answers false for later walks until its
   // user resets the flag.
   if (IsStopped)
      return false;
   DepthGuard Guard(Depth);
   Parameters.pIteration = this;
   if (Instance.classType() == TREinstance::eSimple)
      return Task.visitSimple(Instance, Parameters);
   if (Instance.classType() == TREinstance::eVector)
   {
      TREinstanceVector& Vector = static_cast<TREinstanceVector&>(Instance);
      const bool Enter = Task.enterVector(Instance, Parameters);
      if (!Enter)
         return false;
      for (uint32_t i = 0; i < Vector.size() && !IsStopped; ++i)
      {
         TREinstanceIterationParameters Child;
         Child.Index = i;
         Child.Name = Parameters.Name;
         // The result is ignored: an element that answers false does not keep its siblings from
         // being visited.
         iterate(*Vector.element(i), Task, Child);
      }
      // Reached after a stop as well, so a vector that was entered is also left unless an error is
      // thrown.
      return Task.leaveVector(Instance, Parameters);
   }
   TREinstanceComplex& Complex = static_cast<TREinstanceComplex&>(Instance);
   if (!Task.enterComplex(Instance, Parameters))
      return false;
   if (Complex.hasType())
   {
      const uint16_t Count = Complex.countOfChild();
      for (uint16_t i = 0; i < Count && !IsStopped; ++i)
      {
         TREinstanceIterationParameters Child;
         Child.Name = Complex.type()->member(i).Name.c_str();
         iterate(*Complex.child(i), Task, Child);
      }
   }
   return Task.leaveComplex(Instance, Parameters);
}

// Searches the whole subtree and answers false at the first content found. Being static, it cannot
// use the walk's guard and counts levels in its own argument; the step from a simple slot to the
// instance it holds counts as a level too.
bool TREinstanceIterationDepthFirstDefault::holdsOnlyDefaults(TREinstance& Instance, unsigned Depth)
{
   if (Depth > MaxDepth)
      throw COLerror("Instance tree nested deeper than 256 levels", 0x80000100);
   switch (Instance.classType())
   {
   case TREinstance::eSimple:
   {
      TREinstanceSimple& Simple = static_cast<TREinstanceSimple&>(Instance);
      if (Simple.isHolding())
         return holdsOnlyDefaults(*Simple.childInstance(), Depth + 1);
      return Simple.baseValue().baseType() == TREvariantTypeEnum::eNull ||
             Simple.baseValue().isEmpty();
   }
   case TREinstance::eVector:
   {
      TREinstanceVector& Vector = static_cast<TREinstanceVector&>(Instance);
      for (uint32_t s = 0; s < Vector.storageSize(); ++s)
         if (!holdsOnlyDefaults(*Vector.storageElement(s), Depth + 1))
            return false;
      return true;
   }
   default:
   {
      TREinstanceComplex& Complex = static_cast<TREinstanceComplex&>(Instance);
      // An object id is content by itself, even with empty members or no type, so it is tested
      // first.
      if (Complex.objectId() != 0)
         return false;
      if (!Complex.hasType())
         return true;
      const uint16_t Count = Complex.countOfChildSlot();
      for (uint16_t s = 0; s < Count; ++s)
         if (!holdsOnlyDefaults(*Complex.childSlot(s), Depth + 1))
            return false;
      return true;
   }
   }
}

bool TREinstanceIterationDepthFirstDefault::iterate(TREinstance& Instance, TREinstanceTask& Task,
                                                    TREinstanceIterationParameters& Parameters)
{
   if (IsStopped)
      return false;
   DepthGuard Guard(Depth);
   // A skipped subtree answers true without any call to the task, and this goes for the start
   // instance too. The scan is repeated at each level entered, so lower parts of the tree are read
   // several times unless IncludeDefaults is set.
   if (!IncludeDefaults && holdsOnlyDefaults(Instance))
      return true;
   Parameters.pIteration = this;
   if (Instance.classType() == TREinstance::eSimple)
      return Task.visitSimple(Instance, Parameters);
   if (Instance.classType() == TREinstance::eVector)
   {
      TREinstanceVector& Vector = static_cast<TREinstanceVector&>(Instance);
      if (!Task.enterVector(Instance, Parameters))
         return false;
      for (uint32_t s = 0; s < Vector.storageSize() && !IsStopped; ++s)
      {
         TREinstanceIterationParameters Child;
         // The storage position is kept when siblings are skipped: if element 0 holds only
         // defaults and element 1 does not, the task first sees Index 1.
         Child.Index = s;
         Child.Name = Parameters.Name;
         iterate(*Vector.storageElement(s), Task, Child);
      }
      return Task.leaveVector(Instance, Parameters);
   }
   TREinstanceComplex& Complex = static_cast<TREinstanceComplex&>(Instance);
   if (!Task.enterComplex(Instance, Parameters))
      return false;
   const uint16_t Entries = Complex.countOfVersionType();
   if (Entries == 0)
   {
      const uint16_t Count = Complex.hasType() ? Complex.countOfChildSlot() : 0;
      for (uint16_t s = 0; s < Count && !IsStopped; ++s)
      {
         TREinstanceIterationParameters Child;
         Child.Index = s;
         // A slot beyond the last member of the type gets an empty name instead of a read past the
         // member list.
         Child.Name = s < Complex.type()->countOfMember() ? Complex.type()->member(s).Name.c_str() : "";
         iterate(*Complex.childSlot(s)->childInstance(), Task, Child);
      }
   }
   else
   {
      for (uint16_t e = 0; e < Entries && !IsStopped; ++e)
      {
         TREtypeComplex* pEntryType = Complex.versionType(e);
         // Two numberings meet here: the type's members are indexed from First on, while
         // childOfVersionType counts the entry's own members from 0. With First 4 and j 2 the task
         // sees Index 6 and the name of member 6, but the child is fetched with 2.
         const uint16_t First = pEntryType->firstOwnMemberIndex();
         const uint16_t Own = pEntryType->countOfOwnMember();
         for (uint16_t j = 0; j < Own && !IsStopped; ++j)
         {
            TREinstanceIterationParameters Child;
            Child.Index = uint16_t(First + j);
            Child.Name = pEntryType->member(uint16_t(First + j)).Name.c_str();
            iterate(*Complex.childOfVersionType(e, j), Task, Child);
         }
      }
   }
   return Task.leaveComplex(Instance, Parameters);
}

bool TREinstanceIterationDepthFirstPair::iterate(TREinstance& Left, TREinstance& Right,
                                                 TREinstanceTaskPair& Task)
{
   TREinstanceIterationParameters Parameters;
   return iterate(Left, Right, Task, Parameters);
}

bool TREinstanceIterationDepthFirstPair::iterate(TREinstance& Left, TREinstance& Right,
                                                 TREinstanceTaskPair& Task,
                                                 TREinstanceIterationParameters& Parameters)
{
   // Tested before the level is counted, so the throw leaves nothing to undo. The limit equals
   // that of DepthGuard: at Depth 255 one more level is entered, at 256 the error is thrown.
   if (Depth >= TREinstanceIteration::MaxDepth)
      throw COLerror("Instance tree nested deeper than 256 levels", 0x80000100);
   struct Level
   {
      unsigned& D;
      explicit Level(unsigned& D) : D(D) { ++D; }
      ~Level() { --D; }
   } Guard(Depth);
   const auto LeftKind = Left.classType(), RightKind = Right.classType();
   if (LeftKind == TREinstance::eComplex && RightKind == TREinstance::eComplex)
   {
      TREinstanceComplex& L = static_cast<TREinstanceComplex&>(Left);
      TREinstanceComplex& R = static_cast<TREinstanceComplex&>(Right);
      if (!Task.enterComplexPair(Left, Right, Parameters))
         return false;
      if (L.hasType() && R.hasType())
      {
         const uint16_t Count = L.countOfChild();
         // The left tree leads: members are visited in its order, and a member found on one side
         // only is passed over without a call to the task. The right child is looked up by name,
         // so it may stand at another position.
         for (uint16_t i = 0; i < Count; ++i)
         {
            const char* Name = L.type()->member(i).Name.c_str();
            if (!R.hasMember(Name))
               continue;
            TREinstanceIterationParameters Child;
            Child.Name = Name;
            iterate(*L.child(i), *R.child(Name), Task, Child);
         }
      }
      return Task.leaveComplexPair(Left, Right, Parameters);
   }
   if (LeftKind == TREinstance::eVector && RightKind == TREinstance::eVector)
   {
      TREinstanceVector& L = static_cast<TREinstanceVector&>(Left);
      TREinstanceVector& R = static_cast<TREinstanceVector&>(Right);
      if (!Task.enterVectorPair(Left, Right, Parameters))
         return false;
      // Only positions present on both sides are paired: with 3 and 5 elements, 0 to 2 are
      // visited. Noticing the difference in size is left to enterVectorPair.
      for (uint32_t i = 0; i < L.size() && i < R.size(); ++i)
      {
         TREinstanceIterationParameters Child;
         Child.Index = i;
         Child.Name = Parameters.Name;
         iterate(*L.element(i), *R.element(i), Task, Child);
      }
      return Task.leaveVectorPair(Left, Right, Parameters);
   }
   if (LeftKind == TREinstance::eSimple && RightKind == TREinstance::eSimple)
      return Task.visitSimplePair(Left, Right, Parameters);
   return true;
}

// Recurses up through the parents and, at each step, searches the parent's children for the
// address of the instance to find its place. The comparing task calls this only for a mismatch.
COLstring TREtaskEqualityPair::pathOf(const TREinstance& Instance)
{
   const TREinstance* pParent = Instance.parent();
   if (pParent == nullptr)
      return COLstring();
   COLstring Step;
   if (pParent->classType() == TREinstance::eVector)
   {
      const TREinstanceVector* pVector = static_cast<const TREinstanceVector*>(pParent);
      uint32_t Position = 0;
      while (Position < pVector->size() && pVector->element(Position) != &Instance)
         ++Position;
      char Buffer[24];
      snprintf(Buffer, sizeof Buffer, "[%u]", Position);
      // An element's step gets no slash: "Top/Items" for the vector becomes "Top/Items[2]" for its
      // element 2.
      return pathOf(*pParent) + Buffer;
   }
   const TREinstanceComplex* pComplex = static_cast<const TREinstanceComplex*>(pParent);
   // A vector's parent is the complex instance that holds it.
   const char* Name = "?";
   const uint16_t Count = pComplex->countOfChild();
   for (uint16_t i = 0; i < Count; ++i)
      if (pComplex->child(i) == &Instance)
         Name = pComplex->type()->member(i).Name.c_str();
   // The topmost instance has an empty path, so the step below it gets no leading slash: "Top"
   // first, then "Top/Items".
   const COLstring Above = pathOf(*pParent);
   return Above.size() == 0 ? COLstring(Name) : Above + "/" + Name;
}

// Both instances must have a root. Different version counts make the trees unequal without a line
// in the report, so isEqual can be false while the report is empty.
void TREtaskEqualityPair::checkRoots(TREinstance& Left, TREinstance& Right)
{
   COL_PRE(Left.root() != NULL);
   COL_PRE(Right.root() != NULL);
   if (Left.root()->countOfVersion() != Right.root()->countOfVersion())
      IsEqual = false;
}

bool TREtaskEqualityPair::visitSimplePair(TREinstance& Left, TREinstance& Right,
                                          TREinstanceIterationParameters&)
{
   checkRoots(Left, Right);
   const TREvariant& L = static_cast<TREinstanceSimple&>(Left).value();
   const TREvariant& R = static_cast<TREinstanceSimple&>(Right).value();
   const bool LNull = L.baseType() == TREvariantTypeEnum::eNull;
   const bool RNull = R.baseType() == TREvariantTypeEnum::eNull;
   // Null and empty count as the same value, whichever side is null; compare decides the other
   // cases.
   if ((LNull && R.isEmpty()) || (RNull && L.isEmpty()) || L.compare(R) == 0)
      return true;
   COLostream Stream(Report);
   Stream << "Simple Value mismatch " << pathOf(Left) << " (" << L.asString() << ") vs "
          << pathOf(Right) << " (" << R.asString() << ")" << COLendl;
   IsEqual = false;
   return true;
}

bool TREtaskEqualityPair::enterComplexPair(TREinstance& Left, TREinstance& Right,
                                           TREinstanceIterationParameters&)
{
   checkRoots(Left, Right);
   TREinstanceComplex& L = static_cast<TREinstanceComplex&>(Left);
   TREinstanceComplex& R = static_cast<TREinstanceComplex&>(Right);
   const TREtypeComplex* pL = L.hasType() ? L.type() : nullptr;
   const TREtypeComplex* pR = R.hasType() ? R.type() : nullptr;
   // Types are compared by address, so two separate type objects with the same members still
   // differ. Two instances without a type match, but one with and one without do not.
   if (pL != pR)
   {
      COLostream Stream(Report);
      Stream << "Complex Mismatch " << pathOf(Left) << " vs " << pathOf(Right) << COLendl;
      IsEqual = false;
   }
   // Answering true after a mismatch lets the walk go on into the members both sides share, so
   // deeper differences are reported too.
   return true;
}

bool TREtaskEqualityPair::enterVectorPair(TREinstance& Left, TREinstance& Right,
                                          TREinstanceIterationParameters&)
{
   checkRoots(Left, Right);
   const uint32_t LSize = static_cast<TREinstanceVector&>(Left).size();
   const uint32_t RSize = static_cast<TREinstanceVector&>(Right).size();
   if (LSize != RSize)
   {
      COLostream Stream(Report);
      Stream << "Vector Size Mismatch " << pathOf(Left) << "(" << LSize << ") vs ("
             << pathOf(Right) << "(" << RSize << ")" << COLendl;
      IsEqual = false;
   }
   return true;
}

void TREtaskValidate::checkLinks(TREinstance& Instance, TREinstanceIterationParameters& Parameters)
{
   const char* Name = Parameters.Name ? Parameters.Name : "";
   if (Instance.parent() == nullptr)
      Stream << Name << ": NULL parent " << COLendl;
   if (Instance.root() == nullptr)
      Stream << Name << ": NULL root " << COLendl;
}

bool TREtaskValidate::visitSimple(TREinstance& Instance, TREinstanceIterationParameters& Parameters)
{
   checkLinks(Instance, Parameters);
   return true;
}

bool TREtaskValidate::enterVector(TREinstance& Instance, TREinstanceIterationParameters& Parameters)
{
   checkLinks(Instance, Parameters);
   return true;
}

bool TREtaskValidate::enterComplex(TREinstance& Instance, TREinstanceIterationParameters& Parameters)
{
   if (Instance.root() != nullptr)
      return true;
   const char* Name = Parameters.Name ? Parameters.Name : "";
   TREinstanceComplex& Complex = static_cast<TREinstanceComplex&>(Instance);
   // The elements of a vector all carry the vector's name, so the value of the first identity
   // member is added to tell them apart, as in "Items[42]". An identity member that is not simple
   // falls through to the line with the name alone.
   if (Complex.hasType() && Complex.type()->countOfIdentity() > 0)
   {
      TREinstance* pFirst = Complex.child(Complex.type()->identityMemberIndex(0));
      if (pFirst->classType() == TREinstance::eSimple)
      {
         Stream << Name << "[" << static_cast<TREinstanceSimple*>(pFirst)->value().asString()
                << "]: NULL parent " << COLendl;
         return true;
      }
   }
   Stream << Name << ": NULL parent " << COLendl;
   return true;
}
