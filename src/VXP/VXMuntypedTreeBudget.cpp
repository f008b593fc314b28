/*
 * Keeps a thread's budgets as a stack: the newest is charged, and its destructor brings back the
 * one before.
 */
#include "VXMuntypedTreeBudget.h"

namespace
{
thread_local VXMuntypedTreeBudget* pCurrentBudget = nullptr;
} // namespace

VXMuntypedTreeBudget::VXMuntypedTreeBudget(uint64_t Limit, Refusal Refuse, void* Context)
    : Limit(Limit), Refuse(Refuse), Context(Context), pPrevious(pCurrentBudget)
{
   pCurrentBudget = this;
}

VXMuntypedTreeBudget::~VXMuntypedTreeBudget()
{
   pCurrentBudget = pPrevious;
}

VXMuntypedTreeBudget* VXMuntypedTreeBudget::current()
{
   return pCurrentBudget;
}

void VXMuntypedTreeBudget::take(uint64_t Bytes)
{
   // Used never passes Limit, so this subtraction cannot wrap, while Used + Bytes could.
   if (Bytes > Limit - Used)
      Refuse(Context, Limit);
   Used += Bytes;
}
