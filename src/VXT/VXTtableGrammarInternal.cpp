/*
 * Forms a tree of grammars in which a group holds its sub-grammars and a node refers to a table
 * definition. The downward links are stored, but the parent and message definition pointers are
 * not, so attachToParent or setRoot must rebuild the upward links before they are relied on. A
 * message definition is looked up by climbing those links to the top grammar. Setters write to the
 * current configuration without switching it, except setTable, which visits all versions to reset
 * the map set index.
 */
#include "VXTtableGrammarInternal.h"

#include "TRErootInstance.h"

struct VXTtableGrammarInternal::Members
{
   TREcppMemberSimple<COLstring> Name;
   TREcppMemberSimple<bool> IsNode;
   TREcppMemberVector<VXTtableGrammarInternal> SubGrammar;
   TREcppMemberSimple<bool> UseCommonMappings;
   TREcppMemberReference<VXTtableDefinitionInternal, TREcppRelationshipReferenceId> Table;
   // Only the pointer held by the topmost grammar is read by messageDefinition.
   VXTmessageDefinitionInternal* pMessageDefinition = nullptr; // not stored
   TREcppMemberSimple<unsigned int> MessageGrammarFieldIndex;
   TREcppMemberSimple<unsigned int> MapSetIndex;
   TREcppMemberReference<VXTmessageGrammar, TREcppRelationshipReferenceId> MessageGrammar;
   VXTtableGrammarInternal* pParent = nullptr; // not stored
};

VXTtableGrammarInternal::VXTtableGrammarInternal() : pMember(std::make_unique<Members>()) {}

VXTtableGrammarInternal::~VXTtableGrammarInternal() = default;

uint16_t VXTtableGrammarInternal::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                                    uint16_t First)
{
   Members& M = *pMember;
   TREmemberList List(pInstance, pType, First);
   List.add(M.Name, "Name", false, true);
   List.add(M.IsNode, "IsNode", false, true);
   List.add(M.SubGrammar, "SubGrammar", false, true);
   List.add(M.UseCommonMappings, "UseCommonMappings", false, true);
   List.add(M.Table, "Table", false, true);
   VXTaddWithDefault(List, pInstance, M.MessageGrammarFieldIndex, "MessageGrammarFieldIndex", 0xFFFFFFFFu);
   // Stays at 0xFFFFFFFF until a map set is chosen; setTable changes it to 0.
   VXTaddWithDefault(List, pInstance, M.MapSetIndex, "MapSetIndex", 0xFFFFFFFFu);
   List.add(M.MessageGrammar, "MessageGrammar");
   return List.next();
}

COLstring VXTtableGrammarInternal::name()
{
   // A bound table takes precedence, so text stored by setName shows only while there is no table,
   // and renaming the table renames the node.
   if (VXTtableDefinitionInternal* pTable = table())
      return pTable->tableName();
   return VXTtextOf(pMember->Name);
}

void VXTtableGrammarInternal::setName(const COLstring& Name)
{
   pMember->Name.set(Name);
}

bool VXTtableGrammarInternal::isNode() const
{
   return pMember->IsNode.get();
}

bool VXTtableGrammarInternal::useCommonMappings() const
{
   return pMember->UseCommonMappings.get();
}

void VXTtableGrammarInternal::setUseCommonMappings(bool Flag)
{
   pMember->UseCommonMappings.set(Flag);
}

uint32_t VXTtableGrammarInternal::countOfSubGrammar() const
{
   return pMember->SubGrammar.size();
}

VXTtableGrammarInternal* VXTtableGrammarInternal::subGrammar(uint32_t GrammarIndex)
{
   COL_PRE(GrammarIndex < countOfSubGrammar());
   return pMember->SubGrammar[GrammarIndex];
}

// An index equal to the count appends: with 2 sub-grammars, 0 to 2 are accepted. The new child's
// parent pointer is not set here, unlike in setSubGrammar, so the caller links it.
VXTtableGrammarInternal* VXTtableGrammarInternal::addSubGrammarAt(uint32_t GrammarIndex)
{
   COL_PRE(GrammarIndex <= countOfSubGrammar());
   return pMember->SubGrammar.insert(GrammarIndex);
}

void VXTtableGrammarInternal::removeSubGrammar(uint32_t GrammarIndex)
{
   COL_PRE(GrammarIndex < countOfSubGrammar());
   pMember->SubGrammar.remove(GrammarIndex);
}

void VXTtableGrammarInternal::clearSubGrammar()
{
   pMember->SubGrammar.clear();
}

void VXTtableGrammarInternal::setSubGrammar(uint32_t GrammarIndex, VXTtableGrammarInternal* pGrammar)
{
   COL_PRE(GrammarIndex < countOfSubGrammar());
   // The grammar must not be null, as it is dereferenced right after the adoption. Only its own
   // parent link is set; links further down already point within its subtree.
   pMember->SubGrammar.holder(GrammarIndex).adopt(pGrammar);
   pGrammar->pMember->pParent = this;
}

VXTtableDefinitionInternal* VXTtableGrammarInternal::table()
{
   return VXTreferenceTarget(pMember->Table);
}

void VXTtableGrammarInternal::setTable(VXTtableDefinitionInternal* pTable)
{
   // Null leaves an existing binding as it is and does not unbind the table.
   if (pTable == nullptr)
      return;
   // Checked before anything is written, so a group that is refused keeps its state.
   if (countOfSubGrammar() != 0)
      throw COLerror("This is not a node table grammar.", 0x80000100);
   pMember->Table.set(*pTable);
   pMember->IsNode.set(true);
   // The grammar must already belong to a root, because the versions are switched through it. With
   // 3 versions and version 2 current, the index becomes 0 in versions 0, 1 and 2, and version 2
   // is current again at the end.
   TRErootInstance* pRoot = instance().root();
   const uint16_t Current = pRoot->currentVersion();
   for (uint16_t Version = 0; Version < pRoot->countOfVersion(); ++Version)
   {
      try
      {
         pRoot->setCurrentVersion(Version);
         pMember->MapSetIndex.set(0);
      }
      catch (...)
      {
         // A COLerror while restoring is dropped so that the first error is the one rethrown.
         try
         {
            pRoot->setCurrentVersion(Current);
         }
         catch (const COLerror&)
         {
         }
         throw;
      }
      try
      {
         pRoot->setCurrentVersion(Current);
      }
      catch (const COLerror&)
      {
      }
   }
}

VXTmessageGrammar* VXTtableGrammarInternal::messageGrammar()
{
   return VXTreferenceTarget(pMember->MessageGrammar);
}

void VXTtableGrammarInternal::setMessageGrammar(VXTmessageGrammar* pGrammar)
{
   if (pGrammar != nullptr)
   {
      pMember->MessageGrammar.set(*pGrammar);
      return;
   }
   // The stored reference of the current configuration is emptied.
   pMember->MessageGrammar.checkInstance();
   TREinstance* pStored = pMember->MessageGrammar.instance();
   // The static_cast below is valid only for a complex instance, so the class type is checked
   // first.
   COL_PRE(pStored->classType() == TREinstance::eComplex);
   pMember->MessageGrammar.invalidateValue();
   {
      // A temporary reference is attached to the stored instance to clear its element. The block
      // destroys it before the check below resolves the member again.
      TREreference Empty;
      Empty.attachInstance(static_cast<TREinstanceComplex*>(pStored));
      Empty.Element.clear();
   }
   COL_CHECK_IMPL_(1, VXTreferenceTarget(pMember->MessageGrammar) == nullptr,
                   "pMember->MessageGrammar.isInstanceNull()", nullptr, __FILE__);
}

unsigned int VXTtableGrammarInternal::messageGrammarFieldIndex() const
{
   return pMember->MessageGrammarFieldIndex.get();
}

void VXTtableGrammarInternal::setMessageGrammarFieldIndex(unsigned int Index)
{
   pMember->MessageGrammarFieldIndex.set(Index);
}

unsigned int VXTtableGrammarInternal::mapSetIndex() const
{
   return pMember->MapSetIndex.get();
}

void VXTtableGrammarInternal::setMapSetIndex(unsigned int Index)
{
   pMember->MapSetIndex.set(Index);
}

VXTtableGrammarInternal* VXTtableGrammarInternal::parent() const
{
   return pMember->pParent;
}

// Links this grammar alone; attachToParent also renews the links of everything beneath it.
void VXTtableGrammarInternal::setParent(VXTtableGrammarInternal* pParent)
{
   COL_PRE(this != pParent);
   pMember->pParent = pParent;
}

void VXTtableGrammarInternal::attachToParent(VXTtableGrammarInternal* pParent)
{
   pMember->pParent = pParent;
   relinkSubGrammars();
}

// With no parent, this grammar is where messageDefinition stops climbing, so it must be given the
// message definition itself.
void VXTtableGrammarInternal::setRoot()
{
   pMember->pParent = nullptr;
   relinkSubGrammars();
}

void VXTtableGrammarInternal::relinkSubGrammars()
{
   // Without an instance behind the vector there are no sub-grammars to walk.
   if (!pMember->SubGrammar.instance())
      return;
   for (uint32_t i = 0; i < countOfSubGrammar(); ++i)
   {
      VXTtableGrammarInternal* pChild = pMember->SubGrammar[i];
      // Each child is linked before its own children. For A holding B holding C, B gets parent A,
      // then the recursion gives C parent B.
      pChild->pMember->pParent = this;
      pChild->relinkSubGrammars();
   }
}

void VXTtableGrammarInternal::setMessageDefinition(VXTmessageDefinitionInternal* pMessageDefinition)
{
   pMember->pMessageDefinition = pMessageDefinition;
}

VXTmessageDefinitionInternal* VXTtableGrammarInternal::messageDefinition() const
{
   const VXTtableGrammarInternal* pCurrent = this;
   while (VXTtableGrammarInternal* pParent = pCurrent->pMember->pParent)
   {
      // A grammar that is its own parent would keep this loop running forever.
      COL_PRE(pParent != pParent->parent());
      pCurrent = pParent;
   }
   const VXTtableGrammarInternal* pParent = pCurrent;
   // setMessageDefinition must have been called on the top grammar before any grammar below asks.
   // From C under B under A, the pointer of A is returned.
   COL_PRE(pParent->pMember->pMessageDefinition != NULL);
   return pParent->pMember->pMessageDefinition;
}
