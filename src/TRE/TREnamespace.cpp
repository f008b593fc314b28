#include "TREnamespace.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "TREcppClassInstance.h"
#include "TRErootInstance.h"
#include "TREtypeComplexFunction.h"
#include "TREtypeDescription.h"

#include <atomic>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <mutex>

using Lock = std::lock_guard<COLmutex>;

namespace
{
// Published only once its bootstrap has finished, so the lock-free read in instance() never
// sees a half-built namespace.
std::atomic<TREnamespace*> GlobalInstance{nullptr};
// The global namespace while its meta types describe themselves; read and written only under
// the creation mutex.
TREnamespace* pBuilding = nullptr;

// Held only while the global namespace is created, replaced or destroyed.
COLmutex& creationMutex()
{
   static COLmutex Mutex;
   return Mutex;
}

TREcppClass* createParameter()
{
   return new TREtypeComplexParameter();
}

TREcppClass* createFunction()
{
   return new TREtypeComplexFunction();
}
} // namespace

TREnamespace& TREnamespace::instance()
{
   TREnamespace* pNamespace = GlobalInstance.load(std::memory_order_acquire);
   if (pNamespace != nullptr)
      return *pNamespace;
   Lock Guard(creationMutex());
   pNamespace = GlobalInstance.load(std::memory_order_acquire);
   if (pNamespace != nullptr)
      return *pNamespace;
   // A nested call of the creating thread (the other threads wait on the creation mutex).
   if (pBuilding != nullptr)
      return *pBuilding;
   // The constructor builds the meta and simple types without going through instance().
   std::unique_ptr<TREnamespace> pNew(new TREnamespace(eMetaTypesOnly));
   publish(pNew.get());
   return *pNew.release();
}

void TREnamespace::publish(TREnamespace* pNamespace)
{
   // Under the creation mutex. The meta types describe themselves in their own trees, whose
   // classes register in the namespace being published: the creating thread finds it
   // through pBuilding, the others only once it is complete.
   pBuilding = pNamespace;
   try
   {
      pNamespace->describeMetaTypes();
   }
   catch (...)
   {
      pBuilding = nullptr;
      throw;
   }
   pBuilding = nullptr;
   GlobalInstance.store(pNamespace, std::memory_order_release);
}

void TREnamespace::setGlobalInstance(TREnamespace* pNamespace)
{
   Lock Guard(creationMutex());
   TREnamespace* pGlobalInstance = GlobalInstance.load(std::memory_order_acquire);
   if (pNamespace == pGlobalInstance)
      return;
   COL_PRE(pGlobalInstance == NULL);
   if (pNamespace != nullptr)
      publish(pNamespace);
}

void TREnamespace::destroyGlobalInstance()
{
   Lock Guard(creationMutex());
   TREnamespace* pCurrent = GlobalInstance.load(std::memory_order_acquire);
   if (pCurrent == nullptr)
      return;
   delete pCurrent;
   GlobalInstance.store(nullptr, std::memory_order_release);
}

TREnamespace::TREnamespace()
{
   bootstrap();
   // The descriptions' classes register in the global namespace: without one, the meta types
   // are described when this namespace becomes global.
   if (GlobalInstance.load(std::memory_order_acquire) != nullptr)
      describeMetaTypes();
}

TREnamespace::TREnamespace(EMetaTypesOnly)
{
   bootstrap();
}

TREnamespace::~TREnamespace()
{
   // Unbound first: the own tree goes before the TREcppClass part would let its instance go.
   // The holders leave the tree before the tree goes, and the tree before the types bound
   // to its elements (which then stay unbound until they go).
   if (pInstance != nullptr && pInstance->cppClass() == this)
      pInstance->setCppClass(nullptr);
   pInstance = nullptr;
   pFields.reset();
   pRoot.reset();
}

TREtypeComplex* TREnamespace::initializeClassType(TREtypeComplex*)
{
   return TREnamespaceDescription::registerType();
}

uint16_t TREnamespace::bindMembers(TREinstanceComplex* pNewInstance, TREtypeComplex* pType)
{
   if (!pFields)
      pFields = std::make_unique<TREnamespaceFields>();
   TREmemberList Members(pNewInstance, pType, 0);
   Members.add(pFields->Type, "Type");
   Members.add(pFields->Name, "Name");
   Members.add(pFields->Prefix, "Prefix");
   return Members.next();
}

void TREnamespace::instanceAttached()
{
   Lock Guard(Mutex);
   TREcppMemberVector<TREtypeComplex, TREcppRelationshipOwner>& Entries = pFields->Type;
   const uint32_t Count = Entries.size();
   std::vector<TREtypeComplex*> Added;
   for (uint32_t i = 0; i < Count; ++i)
   {
      TREtypeComplex* pType = Entries[i];
      if (pType == nullptr)
         continue;
      // A type the element made for itself becomes the namespace's: types live as long as
      // their namespace, whatever happens to the tree. It stays bound to its element.
      if (!Entries.holder(i).releaseValue(pType))
         continue; // a type of this or another namespace, bound to its own entry
      std::unique_ptr<TREtypeComplex> pOwned(pType);
      if (findType(pType->name()) == nullptr)
      {
         addType(pType);
         Added.push_back(pType);
         Types.push_back(std::move(pOwned));
      }
      else
         RetiredTypes.push_back(std::move(pOwned));
   }
   // The new types found their bases in the global namespace when they were built; bases
   // of the same tree are found here, each base rebuilt before the types derived from it.
   // Walks each base chain up to a type rebuilt already (or a cycle), then rebuilds it from
   // the top down; no recursion, as a hostile tree may chain any number of types.
   std::unordered_map<std::string, TREtypeComplex*> ByName;
   for (TREtypeComplex* pType : Added)
      ByName.emplace(pType->name(), pType);
   std::unordered_set<TREtypeComplex*> Done;
   std::vector<TREtypeComplex*> Chain;
   for (TREtypeComplex* pType : Added)
   {
      Chain.clear();
      while (pType != nullptr && Done.insert(pType).second)
      {
         Chain.push_back(pType);
         const auto Base = ByName.find(pType->fields().BaseType.get().c_str());
         pType = Base != ByName.end() ? Base->second : nullptr;
      }
      for (size_t i = Chain.size(); i-- > 0;)
         Chain[i]->rebuildFromInstance(*this);
   }
}

TREnamespaceFields& TREnamespace::fields()
{
   return tree();
}

TREtypeComplex* TREnamespace::makeMetaType(const char* Name)
{
   MetaTypes.push_back(std::make_unique<TREtypeComplex>(COLstring(Name)));
   TREtypeComplex* pType = MetaTypes.back().get();
   addType(pType);
   return pType;
}

void TREnamespace::bootstrap()
{
   Lock Guard(Mutex);
   // Simple types first: the meta types' members name them.
   const TREvariantTypeEnum::EBaseType Simple[] = {
       TREvariantTypeEnum::eString,       TREvariantTypeEnum::eBoolean,
       TREvariantTypeEnum::eTinyInteger,  TREvariantTypeEnum::eSmallInteger,
       TREvariantTypeEnum::eInteger,      TREvariantTypeEnum::eDateTime,
       TREvariantTypeEnum::eFloat,        TREvariantTypeEnum::eLargeInteger,
       TREvariantTypeEnum::eDouble,       TREvariantTypeEnum::eBinary};
   for (TREvariantTypeEnum::EBaseType Type : Simple)
      simpleType(Type);

   pMetaComplex = makeMetaType("ComplexType");
   pMetaMember = makeMetaType("ComplexTypeMember");
   pMetaParameter = makeMetaType("TypeComplexParameter");
   pMetaFunction = makeMetaType("TypeComplexFunction");
   pMetaNamespace = makeMetaType("Namespace");

   TREtype* pString = simpleType(TREvariantTypeEnum::eString);
   TREtype* pBoolean = simpleType(TREvariantTypeEnum::eBoolean);
   TREtype* pInteger = simpleType(TREvariantTypeEnum::eInteger);

   pMetaComplex->addMember("Name", 1, 1, pString, true, false);
   pMetaComplex->addMember("Member", 0, 0xFFFFFFFF, pMetaMember, false, false);
   pMetaComplex->addMember("BaseType", 1, 1, pString, false, false);
   pMetaComplex->addMember("CascadeLock", 1, 1, pBoolean, false, false);
   pMetaComplex->addMember("Description", 1, 1, pString, true, false);
   pMetaComplex->addMember("Method", 0, 0xFFFFFFFF, pMetaFunction, false, false);
   pMetaComplex->addMember("Event", 0, 0xFFFFFFFF, pMetaFunction, false, false);

   pMetaMember->addMember("Name", 1, 1, pString, true, false);
   pMetaMember->addMember("MinOccurs", 1, 1, pInteger, false, false);
   pMetaMember->addMember("MaxOccurs", 1, 1, pInteger, false, false);
   pMetaMember->addMember("Type", 1, 1, pString, false, false);
   pMetaMember->addMember("Identity", 1, 1, pBoolean, false, false);
   pMetaMember->addMember("Global", 1, 1, pBoolean, false, false);

   pMetaParameter->addMember("Name", 1, 1, pString, false, false);
   pMetaParameter->addMember("Type", 1, 1, pString, false, false);

   pMetaFunction->addMember("Name", 1, 1, pString, false, false);
   pMetaFunction->addMember("Parameter", 0, 0xFFFFFFFF, pMetaParameter, false, false);

   pMetaParameter->setCreateFunction(&createParameter);
   pMetaFunction->setCreateFunction(&createFunction);

   pMetaNamespace->addMember("Type", 0, 0xFFFFFFFF, pMetaComplex, false, false);
   pMetaNamespace->addMember("Name", 1, 1, pString, false, false);
   pMetaNamespace->addMember("Prefix", 1, 1, pString, false, false);

   pMetaComplex->setCreateFunction(&TREtypeComplex::create);
   pMetaNamespace->setCreateFunction(&TREnamespaceDescription::create);
}

void TREnamespace::describeMetaTypes()
{
   Lock Guard(Mutex);
   if (!MetaRoots.empty())
      return;
   // Each meta type is the bound object of a "ComplexType" instance, the top of a tree of its
   // own: the store's own descriptions read like any other type's. They stay out of "Type",
   // which lists the types registered by classes and streams.
   for (const std::unique_ptr<TREtypeComplex>& pMeta : MetaTypes)
   {
      MetaRoots.push_back(std::make_unique<TRErootInstance>());
      pMeta->joinTree(this, &MetaRoots.back()->instance());
   }
}

TREtype* TREnamespace::findType(const char* Name)
{
   Lock Guard(Mutex);
   TREtype** ppType = TypesByName.find(Name);
   return ppType ? *ppType : nullptr;
}

TREtype* TREnamespace::type(const char* Name)
{
   TREtype* pType = findType(Name);
   if (pType == nullptr)
      throw COLerror(COLstring("The following type is not registered: ") + Name, 246,
                     "TREnamespace", 0x80000500);
   return pType;
}

void TREnamespace::addType(TREtype* pType)
{
   Lock Guard(Mutex);
   TypesByName.insert(TREfastHashKey(pType->name()), pType);
}

void TREnamespace::removeType(const char* Name)
{
   Lock Guard(Mutex);
   TypesByName.remove(Name);
}

TREtypeComplex* TREnamespace::complexType(const char* Name, TREtypeComplex::CreateFunction Create,
                                          const char* Description)
{
   Lock Guard(Mutex);
   TREtype* pType = findType(Name);
   TREtypeComplex* pComplex;
   if (pType != nullptr)
   {
      const TREtype::EClassType eComplex = TREtype::eComplex;
      COL_PRE(pType->classType() == eComplex);
      pComplex = static_cast<TREtypeComplex*>(pType);
   }
   else
   {
      Types.push_back(std::make_unique<TREtypeComplex>(COLstring(Name)));
      pComplex = Types.back().get();
      addType(pComplex);
      if (JournalDepth > 0)
         Journal.push_back(JournalEntry{JournalEntry::eTypeCreated, pComplex});
      // The type is bound to its own entry of the tree, which it writes from here on with
      // every change.
      TREinstance* pEntry = tree().Type.vector().addElement();
      COL_PRE(pEntry->classType() == TREinstance::eComplex);
      pComplex->joinTree(this, static_cast<TREinstanceComplex*>(pEntry));
      if (Description != nullptr)
         pComplex->setDescription(Description);
   }
   if (Create != nullptr)
      pComplex->setCreateFunction(Create);
   return pComplex;
}

TREtypeSimple* TREnamespace::simpleType(TREvariantTypeEnum::EBaseType BaseType)
{
   Lock Guard(Mutex);
   for (const std::unique_ptr<TREtypeSimple>& pSimple : SimpleTypes)
      if (pSimple->baseType() == BaseType)
         return pSimple.get();
   SimpleTypes.push_back(std::make_unique<TREtypeSimple>(BaseType));
   addType(SimpleTypes.back().get());
   return SimpleTypes.back().get();
}

uint16_t TREnamespace::countOfType()
{
   Lock Guard(Mutex);
   return uint16_t(Types.size());
}

TREtypeComplex* TREnamespace::typeAt(uint16_t Index)
{
   Lock Guard(Mutex);
   const uint64_t ItemIndex = Index, m_Size = Types.size();
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
   return Types[Index].get();
}

void TREnamespace::beginJournal()
{
   Lock Guard(Mutex);
   if (JournalDepth++ == 0)
      Journal.clear();
}

void TREnamespace::commitJournal()
{
   Lock Guard(Mutex);
   if (JournalDepth > 0 && --JournalDepth == 0)
      Journal.clear();
}

void TREnamespace::noteBaseSet(TREtypeComplex* pType)
{
   Lock Guard(Mutex);
   if (JournalDepth > 0)
      Journal.push_back(JournalEntry{JournalEntry::eBaseSet, pType});
}

void TREnamespace::noteMemberAdded(TREtypeComplex* pType)
{
   Lock Guard(Mutex);
   if (JournalDepth > 0)
      Journal.push_back(JournalEntry{JournalEntry::eMemberAdded, pType});
}

void TREnamespace::noteMethodAdded(TREtypeComplex* pType)
{
   Lock Guard(Mutex);
   if (JournalDepth > 0)
      Journal.push_back(JournalEntry{JournalEntry::eMethodAdded, pType});
}

void TREnamespace::noteDescriptionChanging(TREtypeComplex* pType)
{
   Lock Guard(Mutex);
   if (JournalDepth > 0)
   {
      Journal.push_back(JournalEntry{JournalEntry::eDescriptionSet, pType});
      Journal.back().OldText = pType->description();
      Journal.back().OldFlag = pType->cascadeLock();
   }
}

void TREnamespace::rollbackJournal()
{
   Lock Guard(Mutex);
   if (JournalDepth == 0)
      return;
   if (--JournalDepth != 0)
      return; // the outermost reader undoes everything
   for (size_t i = Journal.size(); i-- > 0;)
   {
      TREtypeComplex* pType = Journal[i].pType;
      switch (Journal[i].What)
      {
      case JournalEntry::eMemberAdded: pType->removeLastOwnMember(); break;
      case JournalEntry::eBaseSet: pType->clearBaseType(); break;
      case JournalEntry::eMethodAdded: pType->removeLastOwnMethod(); break;
      case JournalEntry::eDescriptionSet:
         pType->setDescription(Journal[i].OldText);
         pType->setCascadeLock(Journal[i].OldFlag);
         break;
      case JournalEntry::eTypeCreated:
         removeDescription(pType);
         TypesByName.remove(pType->name());
         for (size_t t = Types.size(); t-- > 0;)
            if (Types[t].get() == pType)
            {
               RetiredTypes.push_back(std::move(Types[t]));
               Types.erase(Types.begin() + t);
               break;
            }
         break;
      }
   }
   Journal.clear();
}

void TREnamespace::removeDescription(TREtypeComplex* pType)
{
   const TREinstance* pEntry =
       pType->isBound() && pType->owner() == this ? &pType->TREcppClass::instance() : nullptr;
   pType->leaveTree();
   if (pEntry == nullptr || !pFields)
      return;
   TREcppMemberVector<TREtypeComplex, TREcppRelationshipOwner>& Entries = pFields->Type;
   // Types created last are undone first: search from the end.
   for (uint32_t i = Entries.size(); i-- > 0;)
      if (Entries.vector().element(i) == pEntry)
      {
         Entries.remove(i);
         break;
      }
}

TREnamespaceFields& TREnamespace::tree()
{
   Lock Guard(Mutex);
   if (pInstance == nullptr)
   {
      if (!pRoot)
         pRoot = std::make_unique<TRErootInstance>();
      attachInstance(&pRoot->instance());
   }
   return *pFields;
}

COLstring TREnamespace::name()
{
   Lock Guard(Mutex);
   return tree().Name.get();
}

COLstring TREnamespace::prefix()
{
   Lock Guard(Mutex);
   return tree().Prefix.get();
}

void TREnamespace::setName(const COLstring& Text)
{
   Lock Guard(Mutex);
   tree().Name.set(Text);
}

void TREnamespace::setPrefix(const COLstring& Text)
{
   Lock Guard(Mutex);
   tree().Prefix.set(Text);
}

TRErootInstance& TREnamespace::describeTypes()
{
   Lock Guard(Mutex);
   tree();
   TRErootInstance* pBoundRoot = pInstance->root();
   COL_PRE(pBoundRoot != NULL);
   return *pBoundRoot;
}

namespace
{
// Completes the described types of one registration, each after its base.
class TypeRegistration
{
public:
   TypeRegistration(TREnamespace& Namespace,
                    TREcppMemberVector<TREtypeComplex, TREcppRelationshipOwner>& Entries)
       : Namespace(Namespace), Entries(Entries)
   {
   }

   void run()
   {
      const uint32_t Count = Entries.size();
      for (uint32_t i = 0; i < Count; ++i)
      {
         const COLstring Name = Entries[i]->fields().Name.get();
         TREtypeComplex* pType = Namespace.complexType(Name.c_str(), nullptr, nullptr);
         Types.push_back(pType);
         Fresh.push_back(pType->countOfMember() == 0 && !pType->hasBaseType());
      }
      State.assign(Count, eWaiting);
      for (uint32_t i = 0; i < Count; ++i)
         complete(i);
   }

private:
   enum EState
   {
      eWaiting,
      eBusy,
      eDone
   };

   void complete(uint32_t i)
   {
      if (State[i] == eDone)
         return;
      if (State[i] == eBusy)
         throw COLerror(COLstring("The base types of ") + Types[i]->name() + " form a cycle", 0,
                        "TREnamespace", 0x80000100);
      State[i] = eBusy;
      if (Fresh[i])
         fill(i, *Entries[i]);
      State[i] = eDone;
   }

   void fill(uint32_t i, TREtypeComplex& Source)
   {
      TREtypeComplex* pType = Types[i];
      TREtypeComplexFields& Description = Source.fields();
      const COLstring BaseName = Description.BaseType.get();
      if (BaseName.size() != 0)
      {
         for (uint32_t b = 0; b < Types.size(); ++b)
            if (BaseName == Types[b]->name())
               complete(b);
         TREtype* pBase = Namespace.type(BaseName.c_str());
         if (pBase->classType() != TREtype::eComplex)
            throw COLerror(COLstring("The base type ") + BaseName + " of " + pType->name() +
                               " is not a complex type",
                           0, "TREnamespace", 0x80000100);
         pType->setBaseType(static_cast<TREtypeComplex*>(pBase));
         Namespace.noteBaseSet(pType);
      }
      for (uint32_t m = 0; m < Description.Member.size(); ++m)
      {
         TREtypeComplexMemberDescription& Member = *Description.Member[m];
         TREtype* pMemberType = Namespace.type(Member.Type.get().c_str());
         pType->addMember(Member.Name.get(), Member.MinOccurs.get(), Member.MaxOccurs.get(),
                          pMemberType, Member.Identity.get(), Member.Global.get());
         Namespace.noteMemberAdded(pType);
      }
      Namespace.noteDescriptionChanging(pType);
      pType->setCascadeLock(Description.CascadeLock.get());
      if (Description.Description.get().size() != 0)
         pType->setDescription(Description.Description.get());
      for (uint32_t f = 0; f < Description.Method.size(); ++f)
      {
         TREtypeComplexFunction& Source = *Description.Method[f];
         TREtypeComplexFunction& Added = pType->addMethod(Source.Name.get());
         Namespace.noteMethodAdded(pType);
         Added.copy(Source);
      }
   }

   TREnamespace& Namespace;
   TREcppMemberVector<TREtypeComplex, TREcppRelationshipOwner>& Entries;
   std::vector<TREtypeComplex*> Types;
   std::vector<bool> Fresh;
   std::vector<EState> State;
};
} // namespace

void TREnamespace::registerTypes(TREinstanceComplex& Description)
{
   Lock Guard(Mutex);
   // The namespace's own tree describes what is registered already (and registering from
   // it would append to the very lists being read).
   if (&Description == pInstance)
      return;
   // An object already bound to the instance is used as it is; otherwise a view binds for
   // the time of the registration.
   TREcppMemberVector<TREtypeComplex, TREcppRelationshipOwner>* pEntries = nullptr;
   TREnamespaceDescription View;
   if (auto* pBound = dynamic_cast<TREnamespaceDescription*>(Description.cppClass()))
      pEntries = &pBound->Type;
   else if (auto* pOther = dynamic_cast<TREnamespace*>(Description.cppClass()))
      pEntries = &pOther->fields().Type;
   else
   {
      View.attachInstance(&Description);
      pEntries = &View.Type;
   }
   beginJournal();
   try
   {
      TypeRegistration(*this, *pEntries).run();
   }
   catch (...)
   {
      rollbackJournal();
      throw;
   }
   commitJournal();
}

TREcppClass* TREnamespaceDescription::create()
{
   // Never global: binding it to a tree registers that tree's types in it alone.
   return new TREnamespace();
}

TREtypeSimple* TREtypeSimple::forBaseType(TREvariantTypeEnum::EBaseType Type)
{
   return TREnamespace::instance().simpleType(Type);
}
