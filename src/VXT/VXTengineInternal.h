// VXTengineInternal: the reflected engine root, the top of a definition read from a TREBIN
// file. It owns the store's root instance (its versions are the configurations) and binds the
// top-level members of type "VMD" to it: the per-configuration container, the table and
// message definitions, the configuration indexes and two model-wide flags.
//
// The first construction in the process registers every reflected type of the definition
// model with the store, under the store's global mutex; a failed registration is tried again
// by the next construction.
#pragma once

#include "VXTconfigPluginBase.h"
#include "VXTmessageDefinitionInternal.h"

#include <memory>

class VXTengineInternalPrivate;

class VXTengineInternal
{
public:
   VXTengineInternal();
   virtual ~VXTengineInternal();
   VXTengineInternal(const VXTengineInternal&) = delete;
   VXTengineInternal& operator=(const VXTengineInternal&) = delete;

   // Registers every reflected type once per process (called by the constructor).
   static void registerTypes();

   TREinstanceComplex& rootInstance();
   TRErootInstance& root();
   // Links the model after a body was read into the root instance.
   void afterLoad();

   uint32_t countOfConfig() const;
   uint32_t currentConfig() const;
   // Fails for an index that names no configuration (no silent truncation to 16 bits).
   void setCurrentConfig(uint32_t ConfigIndex);
   void addConfig();
   VXTconfigPluginBase* configPluginBase(uint32_t ConfigIndex);
   // The container of the current configuration.
   VXTconfigPluginBase* current();
   VXTconfig* config() { return current()->config(); }
   uint32_t inConfigIndex() const;
   void setInConfigIndex(uint32_t Index);
   uint32_t outConfigIndex() const;
   void setOutConfigIndex(uint32_t Index);
   bool useMachineDoubleTypeInJavaGeneration() const;
   void setUseMachineDoubleTypeInJavaGeneration(bool Flag);
   bool rejectBadSegmentGrammar() const;
   void setRejectBadSegmentGrammar(bool Flag);

   uint32_t countOfTable() const;
   VXTtableDefinitionInternal* table(uint32_t TableIndex);
   VXTtableDefinitionInternal* insertTable(uint32_t TableIndex);
   void removeTable(uint32_t TableIndex);
   void clearTable();
   uint32_t countOfMessage() const;
   VXTmessageDefinitionInternal* message(uint32_t MessageIndex);
   VXTmessageDefinitionInternal* insertMessage(uint32_t MessageIndex);
   void removeMessage(uint32_t MessageIndex);
   void clearMessage();

private:
   std::unique_ptr<VXTengineInternalPrivate> pMember;
};

// Makes the configuration that was current when it was built current again when it ends.
class VXTcurrentConfigGuard
{
public:
   explicit VXTcurrentConfigGuard(VXTengineInternal& Engine) : Engine(Engine), Saved(Engine.currentConfig()) {}
   ~VXTcurrentConfigGuard()
   {
      try
      {
         Engine.setCurrentConfig(Saved);
      }
      catch (const COLerror&)
      {
      }
   }
   VXTcurrentConfigGuard(const VXTcurrentConfigGuard&) = delete;
   VXTcurrentConfigGuard& operator=(const VXTcurrentConfigGuard&) = delete;

private:
   VXTengineInternal& Engine;
   uint32_t Saved;
};
