// VXARengineInternal: one ARC definition in the archive model. It owns the message and table
// definitions and the list of configurations (plug-ins); per-configuration calls go to the
// plug-in of the current configuration. It is filled from an ARC file by the root record, or
// from the runtime model, read by the copy into the runtime model, and destroyed.
#pragma once

#include "VXARconfigPlugin.h"
#include "VXARmessageDefinitionInternal.h"
#include "VXARserializable.h"
#include "VXARtableDefinitionInternal.h"

#include "../COL/COLref.h"
#include "../COL/COLrefCounted.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"

#include <cstdint>

// The root object of every ARC file; its record is the file's root record.
class VXARengineInternalPrivate : public VXARserializable
{
public:
   unsigned long isA() const override { return VXAR_CLASS_ENGINE; }
   unsigned long version() const override { return 2; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;

   LEGrefVect<COLref<VXARmessageDefinitionInternal>> Message;
   LEGrefVect<COLref<VXARtableDefinitionInternal>> Table;
   bool RejectBadSegmentGrammarFlag = false;
   COLstring VmdDescription;
   unsigned long CurrentConfig = 0;
   LEGrefVect<COLref<VXARconfigPlugin>> ConfigurationList;
   VXARengineInternal* pEngine = nullptr;
   unsigned long OutgoingConfigIndex = 0;
   unsigned long IncomingConfigIndex = 0;
   bool UseMachineDoubleTypeInJavaGeneration = false;
   bool UseDotNetProperties = false;
   // Every object the loads restored, released together with the engine.
   LEGrefVect<COLref<VXARserializable>> Arena;

private:
   void readRecord(VXARarchive& Archive, unsigned long Version);
   void writeRecord(VXARarchive& Archive);
};

// Releases a root part, first breaking the reference cycles among its records.
void VXARdisposeEnginePrivate(VXARengineInternalPrivate* pPrivate) noexcept;

class VXARengineInternal : public COLrefCounted
{
public:
   VXARengineInternal();
   ~VXARengineInternal() override;
   VXARengineInternal(const VXARengineInternal&) = delete;
   VXARengineInternal& operator=(const VXARengineInternal&) = delete;

   // Loading and saving. Utf8Strings: every string read is made UTF-8
   // (VXARarchive::setUtf8Strings).
   void load(const COLstring& Path, bool Utf8Strings = false);
   void load(const void* Buffer, uint32_t Size, bool Utf8Strings = false);
   // Always refused: "VXARengineInternal: writing not allowed on this platform".
   void write(const COLstring& Path);
   // The archive in a new byte array that the caller frees with delete[].
   void writeToMemory(unsigned char*& Buffer, uint32_t& Size);
   // Writes the root object onto a writing stream.
   void writeTo(VXARarchive& Archive);

   // Configurations.
   unsigned long countOfConfig() const { return pMember->ConfigurationList.size(); }
   unsigned long currentConfig() const { return pMember->CurrentConfig; }
   void setCurrentConfig(unsigned long ConfigIndex);
   VXARconfigPlugin* configPlugin(unsigned long ConfigIndex) const;
   VXARconfig* config() const;
   COLstring& configName(unsigned long ConfigIndex);
   void renameConfig(unsigned long ConfigIndex, const COLstring& Name);
   uint32_t configPluginId(unsigned long ConfigIndex) const;
   void addConfig(const COLstring& Name, uint32_t KindPosition);
   void deleteConfig(unsigned long ConfigIndex);
   unsigned long ackMessageIndex(unsigned long ConfigIndex) const;
   void setAckMessageIndex(unsigned long ConfigIndex, unsigned long Index);
   unsigned long ignoreMessageIndex(unsigned long ConfigIndex) const;
   void setIgnoreMessageIndex(unsigned long ConfigIndex, unsigned long Index);

   // Messages and tables.
   unsigned long countOfMessage() const { return pMember->Message.size(); }
   VXARmessageDefinitionInternal* message(unsigned long MessageIndex) const;
   unsigned long addMessage();
   void insertMessage(unsigned long MessageIndex);
   void removeMessage(unsigned long MessageIndex);
   unsigned long countOfTable() const { return pMember->Table.size(); }
   VXARtableDefinitionInternal* table(unsigned long TableIndex) const;
   unsigned long addTable();
   void insertTable(unsigned long TableIndex);
   void removeTable(unsigned long TableIndex);

   // Grammars of the current configuration.
   uint32_t countOfComposite() const;
   VXARcompositeGrammar* composite(unsigned long CompositeIndex) const;
   unsigned long addComposite();
   void insertComposite(unsigned long CompositeIndex);
   void removeComposite(unsigned long CompositeIndex);
   uint32_t countOfSegment() const;
   VXARsegmentGrammar* segment(unsigned long SegmentIndex) const;
   unsigned long addSegment();
   void insertSegment(unsigned long SegmentIndex);
   void removeSegment(unsigned long SegmentIndex);
   uint32_t countOfEnumerationGrammar() const;
   VXARenumerationGrammar* enumerationGrammar(unsigned long EnumIndex) const;
   unsigned long addEnumerationGrammar();
   void insertEnumerationGrammar(unsigned long EnumIndex);
   void removeEnumerationGrammar(unsigned long EnumIndex);
   uint32_t countOfDateTimeGrammar() const;
   VXARdateTimeGrammar* dateTimeGrammar(unsigned long DateTimeIndex) const;
   unsigned long addDateTimeGrammar();
   void insertDateTimeGrammar(unsigned long DateTimeIndex);
   void removeDateTimeGrammar(unsigned long DateTimeIndex);

   // Definition-wide values.
   bool rejectBadSegmentGrammarFlag() const { return pMember->RejectBadSegmentGrammarFlag; }
   void setRejectBadSegmentGrammarFlag(bool Flag) { pMember->RejectBadSegmentGrammarFlag = Flag; }
   bool useMachineDoubleTypeInJavaGeneration() const { return pMember->UseMachineDoubleTypeInJavaGeneration; }
   void setUseMachineDoubleTypeInJavaGeneration(bool Flag) { pMember->UseMachineDoubleTypeInJavaGeneration = Flag; }
   bool useDotNetProperties() const { return pMember->UseDotNetProperties; }
   void setUseDotNetProperties(bool Flag) { pMember->UseDotNetProperties = Flag; }
   unsigned long incomingConfigIndex() const { return pMember->IncomingConfigIndex; }
   void setIncomingConfigIndex(unsigned long Index) { pMember->IncomingConfigIndex = Index; }
   unsigned long outgoingConfigIndex() const { return pMember->OutgoingConfigIndex; }
   void setOutgoingConfigIndex(unsigned long Index) { pMember->OutgoingConfigIndex = Index; }
   const COLstring& vmdDescription() const { return pMember->VmdDescription; }
   void setVmdDescription(const COLstring& Text) { pMember->VmdDescription = Text; }

private:
   VXARconfigPlugin& current() const;
   void loadFrom(class VXARreader* pReader, bool Utf8Strings);

   VXARengineInternalPrivate* pMember;
};

// Sets the current configuration back when the scope ends.
class VXARcurrentConfigGuard
{
public:
   explicit VXARcurrentConfigGuard(VXARengineInternal& Engine)
       : Engine(Engine), Saved(Engine.currentConfig())
   {
   }
   ~VXARcurrentConfigGuard()
   {
      try
      {
         Engine.setCurrentConfig(Saved);
      }
      catch (...)
      {
         // The configuration was deleted meanwhile; nothing to restore.
      }
   }

private:
   VXARengineInternal& Engine;
   unsigned long Saved;
};
