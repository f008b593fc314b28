// ARFXnode: one element of a parsed definition document: its name, its first attribute, the
// text it held and its children in document order. The reader marks an element it has
// finished with (consumed) by pointing its parent at the node itself.
#pragma once

#include "../ARF/ARFarchive.h"
#include "../COL/COLstring.h"

#include <list>

class ARFXnode
{
public:
   ARFXnode() = default;
   ARFXnode(const COLstring& Name, const ARFattribute& Attribute, ARFXnode* pParent)
       : name(Name), attribute(Attribute), parent(pParent)
   {
   }
   ARFXnode(const ARFXnode&) = delete;
   ARFXnode& operator=(const ARFXnode&) = delete;
   // The descendants are moved into one list and destroyed from its front once their own
   // children have been moved behind them: destroying the nested lists directly would take a
   // stack frame per level of the document.
   ~ARFXnode()
   {
      std::list<ARFXnode> Pending;
      Pending.splice(Pending.end(), children);
      while (!Pending.empty())
      {
         Pending.splice(Pending.end(), Pending.front().children);
         Pending.pop_front();
      }
   }

   bool isConsumed() const { return parent == this; }

   COLstring name;
   COLstring text;
   ARFattribute attribute;
   std::list<ARFXnode> children;
   ARFXnode* parent = nullptr;
};
