// The private part of VXMtableGrammarInternal, shared by its source files.
#pragma once

#include "../COL/COLauto.h"
#include "../COL/COLref.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGvector.h"
#include "VXMdefinitionLife.h"
#include "VXMtableGrammarInternal.h"

constexpr unsigned VXMtableGrammarNpos = 0xFFFFFFFF;

class VXMtableGrammarInternalPrivate
{
public:
   COLstring Name;
   bool IsNode = false;
   LEGvector<COLauto<VXMtableGrammarInternal>> SubGrammar;
   VXMtableDefinitionInternal* pTable = nullptr;
   VXMmessageDefinitionInternal* pMessageDefinition = nullptr;
   VXMtableGrammarInternal* pParent = nullptr;
   LEGvector<VXMtableGrammarConfig> Config;
   // What the result tables bound to this node ask (see VXMdefinitionLife.h).
   COLref<VXMdefinitionLife> Life{new VXMdefinitionLife};

   // The entry of the engine's current configuration.
   static VXMtableGrammarConfig& current(const VXMtableGrammarInternal& Grammar);

   // Copies the other node's children into this one's (empty) list.
   void copyChildren(const VXMtableGrammarInternalPrivate& Other, VXMtableGrammarInternal* pOwner)
   {
      for (const COLauto<VXMtableGrammarInternal>& Child : Other.SubGrammar)
      {
         COLauto<VXMtableGrammarInternal>& Slot =
             SubGrammar.push_back(COLauto<VXMtableGrammarInternal>());
         Slot.reset(new VXMtableGrammarInternal(*Child));
         Slot->pMember->pParent = pOwner;
      }
   }

   static void dump(COLostream& Stream, const VXMtableGrammarInternal& Grammar,
                    const COLstring& Indent);

   // Index of pChild in the children, npos when it is not one.
   unsigned indexOf(const VXMtableGrammarInternal* pChild) const
   {
      for (int i = 0; i < SubGrammar.size(); ++i)
         if (SubGrammar[i].get() == pChild)
            return unsigned(i);
      return VXMtableGrammarNpos;
   }
};
