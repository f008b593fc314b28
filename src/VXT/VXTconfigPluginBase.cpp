/*
 * Holds the contents of one configuration and gives access to them. The members are first bound by
 * name to an instance of the reflection tree, and the accessors then read and write through those
 * members. The four grammar lists get the same set of operations from one macro. The engine
 * pointer is the exception: it is not stored, so it has to be set at run time and is passed on to
 * the settings object.
 */
#include "VXTconfigPluginBase.h"

// Apart from the engine pointer, each member here is also added in initializeMembers(). A new
// stored member needs an entry in both places.
struct VXTconfigPluginBase::Members
{
   VXTengineInternal* pRootEngine = nullptr; // not stored
   TREcppMemberComplex<VXTconfig> Config;
   TREcppMemberVector<VXTcompositeGrammar> Composite;
   TREcppMemberVector<VXTsegmentGrammar> Segment;
   TREcppMemberVector<VXTdateTimeGrammar> DateTimeGrammar;
   TREcppMemberVector<VXTenumerationGrammar> EnumerationGrammar;
   TREcppMemberSimple<unsigned int> AckMessageIndex;
   TREcppMemberSimple<unsigned int> IgnoreMessageIndex;
   TREcppMemberSimple<COLstring> ConfigName;
   VXTconfigPluginMember Plugin;
};

VXTconfigPluginBase::VXTconfigPluginBase() : pMember(std::make_unique<Members>()) {}

VXTconfigPluginBase::~VXTconfigPluginBase() = default;

// Numbering starts at First, and the list's next number is returned so that the caller can carry
// on from there.
uint16_t VXTconfigPluginBase::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                                uint16_t First)
{
   Members& M = *pMember;
   TREmemberList List(pInstance, pType, First);
   List.add(M.Config, "Config");
   List.add(M.Composite, "Composite");
   List.add(M.Segment, "Segment");
   List.add(M.DateTimeGrammar, "DateTimeGrammar");
   List.add(M.EnumerationGrammar, "EnumerationGrammar");
   // 0xFFFFFFFF means that no message is chosen. Zero could not serve as the default, because it
   // is the index of the first message.
   VXTaddWithDefault(List, pInstance, M.AckMessageIndex, "AckMessageIndex", 0xFFFFFFFFu);
   VXTaddWithDefault(List, pInstance, M.IgnoreMessageIndex, "IgnoreMessageIndex", 0xFFFFFFFFu);
   List.add(M.ConfigName, "ConfigName");
   List.add(M.Plugin, "Plugin");
   return List.next();
}

VXTconfig* VXTconfigPluginBase::config()
{
   return pMember->Config.value();
}

VXTconfigPlugin* VXTconfigPluginBase::plugin()
{
   return pMember->Plugin.value();
}

void VXTconfigPluginBase::setPlugin(uint32_t Index)
{
   // Comes before the factory call, so a failure here leaves no new plug-in behind.
   pMember->Plugin.checkInstance();
   // The kind is looked up first: an unknown position changes nothing.
   std::unique_ptr<VXTconfigPlugin> pNew(VXTtheConfigPluginFactory().classObjectAt(Index)->create());
   // Until this point the unique_ptr would delete the new plug-in on an exception; release() hands
   // it over to the member.
   pMember->Plugin.replace(pNew.release());
}

VXTengineInternal* VXTconfigPluginBase::rootEngine() const
{
   return pMember->pRootEngine;
}

// Both copies of the pointer must change together, because the settings object follows its own
// copy to reach the messages.
void VXTconfigPluginBase::setRootEngine(VXTengineInternal* pEngine)
{
   pMember->pRootEngine = pEngine;
   config()->setRootEngine(pEngine);
}

// Name is pasted into the method names and also picks the member: Segment gives countOfSegment(),
// SegmentAt() and insertSegment(), all working on pMember->Segment. The header undefines its own
// macro of this name, which leaves the name free here.
#define VXT_GRAMMAR_VECTOR(Type, Name)                                                             \
   uint32_t VXTconfigPluginBase::countOf##Name() const { return pMember->Name.size(); }            \
   Type* VXTconfigPluginBase::Name##At(uint32_t Index) { return pMember->Name[Index]; }            \
   Type* VXTconfigPluginBase::insert##Name(uint32_t Index)                                         \
   {                                                                                               \
      return Index == VXTappend ? pMember->Name.add() : pMember->Name.insert(Index);               \
   }                                                                                               \
   void VXTconfigPluginBase::remove##Name(uint32_t Index) { pMember->Name.remove(Index); }         \
   void VXTconfigPluginBase::clear##Name() { pMember->Name.clear(); }
VXT_GRAMMAR_VECTOR(VXTcompositeGrammar, Composite)
VXT_GRAMMAR_VECTOR(VXTsegmentGrammar, Segment)
VXT_GRAMMAR_VECTOR(VXTdateTimeGrammar, DateTimeGrammar)
VXT_GRAMMAR_VECTOR(VXTenumerationGrammar, EnumerationGrammar)

unsigned int VXTconfigPluginBase::ackMessageIndex() const
{
   return pMember->AckMessageIndex.get();
}

// The index is stored as given. It must be below the engine's message count or be 0xFFFFFFFF by
// the time VXTconfig::ackMessage() looks it up.
void VXTconfigPluginBase::setAckMessageIndex(unsigned int Index)
{
   pMember->AckMessageIndex.set(Index);
}

unsigned int VXTconfigPluginBase::ignoreMessageIndex() const
{
   return pMember->IgnoreMessageIndex.get();
}

void VXTconfigPluginBase::setIgnoreMessageIndex(unsigned int Index)
{
   pMember->IgnoreMessageIndex.set(Index);
}

const COLstring& VXTconfigPluginBase::configName() const
{
   return VXTtextOf(pMember->ConfigName);
}

void VXTconfigPluginBase::setConfigName(const COLstring& Name)
{
   pMember->ConfigName.set(Name);
}
