#include "TREnamespace.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "TREtypeComplexFunction.h"

#include <atomic>
#include <mutex>

using Lock = std::lock_guard<COLmutex>;

namespace
{
// Published only once its bootstrap has finished, so the lock-free read in instance() never
// sees a half-built namespace.
std::atomic<TREnamespace*> GlobalInstance{nullptr};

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
   if (pNamespace == nullptr)
   {
      // The constructor builds the meta and simple types without going through instance().
      pNamespace = new TREnamespace();
      GlobalInstance.store(pNamespace, std::memory_order_release);
   }
   return *pNamespace;
}

void TREnamespace::setGlobalInstance(TREnamespace* pNamespace)
{
   Lock Guard(creationMutex());
   TREnamespace* pGlobalInstance = GlobalInstance.load(std::memory_order_acquire);
   if (pNamespace == pGlobalInstance)
      return;
   COL_PRE(pGlobalInstance == NULL);
   GlobalInstance.store(pNamespace, std::memory_order_release);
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
}

TREnamespace::~TREnamespace() = default;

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
      if (Description != nullptr)
         pComplex->setDescription(Description);
      addType(pComplex);
      if (JournalDepth > 0)
         Journal.push_back(JournalEntry{JournalEntry::eTypeCreated, pComplex});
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
      case JournalEntry::eTypeCreated:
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

TREtypeSimple* TREtypeSimple::forBaseType(TREvariantTypeEnum::EBaseType Type)
{
   return TREnamespace::instance().simpleType(Type);
}
