// VXTconfigPluginBase ("ConfigPluginBase"): everything of one configuration: its settings,
// its composite, segment, date-time and enumeration grammars, the indexes of its
// acknowledgement and catch-all messages, its name and its configuration plug-in.
#pragma once

#include "VXTcompositeGrammar.h"
#include "VXTconfig.h"
#include "VXTplugin.h"
#include "VXTsegmentGrammar.h"

#include <memory>

// The "Plugin" member: declaring it only names the abstract type "ConfigPlugin".
class VXTconfigPluginMember : public TREcppMemberComplex<VXTconfigPlugin>
{
public:
   void declareMember(const char* Name, TREtypeComplex* pType, bool Identity, bool Global) override
   {
      TREcppMemberBase::declareMember(Name, pType, Identity, Global);
   }
};

// Index value that appends in the insert operations.
constexpr uint32_t VXTappend = 0xFFFFFFFF;

class VXTconfigPluginBase : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTconfigPluginBase, void, "ConfigPluginBase", false)
public:
   VXTconfigPluginBase();
   ~VXTconfigPluginBase() override;
   void* self() override { return this; }

   VXTconfig* config();
   VXTconfigPlugin* plugin();
   // Replaces the plug-in by a new one of the kind at position Index of the plug-in factory.
   void setPlugin(uint32_t Index);
   VXTengineInternal* rootEngine() const;
   void setRootEngine(VXTengineInternal* pEngine);

#define VXT_GRAMMAR_VECTOR(Type, Name)                                                             \
   uint32_t countOf##Name() const;                                                                 \
   Type* Name##At(uint32_t Index);                                                                 \
   Type* insert##Name(uint32_t Index);                                                             \
   void remove##Name(uint32_t Index);                                                              \
   void clear##Name();
   VXT_GRAMMAR_VECTOR(VXTcompositeGrammar, Composite)
   VXT_GRAMMAR_VECTOR(VXTsegmentGrammar, Segment)
   VXT_GRAMMAR_VECTOR(VXTdateTimeGrammar, DateTimeGrammar)
   VXT_GRAMMAR_VECTOR(VXTenumerationGrammar, EnumerationGrammar)
#undef VXT_GRAMMAR_VECTOR
   VXTcompositeGrammar* composite(uint32_t Index) { return CompositeAt(Index); }
   VXTsegmentGrammar* segment(uint32_t Index) { return SegmentAt(Index); }
   VXTdateTimeGrammar* dateTimeGrammar(uint32_t Index) { return DateTimeGrammarAt(Index); }
   VXTenumerationGrammar* enumerationGrammar(uint32_t Index) { return EnumerationGrammarAt(Index); }

   unsigned int ackMessageIndex() const;
   void setAckMessageIndex(unsigned int Index);
   unsigned int ignoreMessageIndex() const;
   void setIgnoreMessageIndex(unsigned int Index);
   const COLstring& configName() const;
   void setConfigName(const COLstring& Name);

private:
   struct Members;
   std::unique_ptr<Members> pMember;
};
