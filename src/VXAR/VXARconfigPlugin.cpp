/*
 * Makes the two kinds of configuration plug-in available through one shared factory and implements
 * the operations both kinds inherit. Each kind has a constant class object that creates instances
 * and identifies them again through classObject(). A plug-in needs init before its settings can be
 * used, since that call creates them. The grammar lists are filled through one insert helper and
 * are read or written by the shared vector serializer, which is given the class code of the list's
 * elements.
 */
#include "VXARconfigPlugin.h"

#include "VXARarchiveVector.h"

#include "../COL/COLerror.h"

namespace
{
template <class Plugin> class PluginClassObject : public VXARconfigPluginClassObject
{
public:
   PluginClassObject(uint32_t Id, const char* Name) : VXARconfigPluginClassObject(Id, Name, Name) {}
   VXARconfigPlugin* create() const override { return new Plugin; }
};

// The factory keeps the addresses of these two objects, which is why they have static lifetime.
// Their ids must stay distinct, as configPluginId reports them to tell the kinds apart.
const PluginClassObject<VXARconfigPluginHL7> CompleteKind(0, "Complete");
const PluginClassObject<VXARconfigPluginPassthru> PassthruKind(1, "Passthru");

class PluginFactoryClassObject : public VXARfactoryClassObject
{
public:
   PluginFactoryClassObject() : VXARfactoryClassObject(1, "Config Plugin", "Config Plugin") {}
   // Hands out the shared factory and not a new object, so the caller must not delete it.
   VXARclassFactoryBase* create() const override { return &VXARconfigPluginFactoryInstance(); }
};

template <class T> void addAt(LEGrefVect<COLref<T>>& List, T* pGrammar, uint32_t Index)
{
   if (Index == 0xFFFFFFFF)
      List.push_back(COLref<T>(pGrammar));
   else
      List.insert(COLref<T>(pGrammar), Index);
}
} // namespace

const VXARfactoryClassObject& VXARconfigPluginFactoryClassObject()
{
   static const PluginFactoryClassObject Object;
   return Object;
}

VXARconfigPluginFactory& VXARconfigPluginFactoryInstance()
{
   // Built on the first call, with both kinds registered before anyone can see it. It is not
   // deleted, so it stays usable while other static objects are destroyed at exit.
   static VXARconfigPluginFactory* const pFactory = [] {
      auto* pNew = new VXARconfigPluginFactory(&VXARconfigPluginFactoryClassObject());
      pNew->registerClassObject(&CompleteKind);
      pNew->registerClassObject(&PassthruKind);
      return pNew;
   }();
   return *pFactory;
}

const VXARconfigPluginClassObject* VXARconfigPluginHL7::classObject() const
{
   return &CompleteKind;
}

const VXARconfigPluginClassObject* VXARconfigPluginPassthru::classObject() const
{
   return &PassthruKind;
}

void VXARconfigPlugin::init(VXARengineInternal* pEngineInternal, const COLstring& Name)
{
   COL_PRE(pEngineInternal != NULL);
   EngineInternal = pEngineInternal;
   ConfigName = Name;
   // A second init would replace the settings with fresh defaults but leave the grammar lists,
   // match order and message indexes as they are.
   Config = new VXARconfig;
}

void VXARconfigPlugin::addComposite(VXARcompositeGrammar* pGrammar, uint32_t Index)
{
   addAt(Composite, pGrammar, Index);
}

void VXARconfigPlugin::addSegment(VXARsegmentGrammar* pGrammar, uint32_t Index)
{
   addAt(Segment, pGrammar, Index);
}

void VXARconfigPlugin::addDateTimeGrammar(VXARdateTimeGrammar* pGrammar, uint32_t Index)
{
   addAt(DateTimeGrammar, pGrammar, Index);
}

void VXARconfigPlugin::addEnumerationGrammar(VXARenumerationGrammar* pGrammar, uint32_t Index)
{
   addAt(EnumerationGrammar, pGrammar, Index);
}

void VXARconfigPlugin::serializeComposites(VXARarchive& Archive)
{
   serializeVector(Archive, Composite, VXAR_CLASS_COMPOSITE_GRAMMAR);
}

void VXARconfigPlugin::serializeSegments(VXARarchive& Archive)
{
   serializeVector(Archive, Segment, VXAR_CLASS_SEGMENT_GRAMMAR);
}

void VXARconfigPlugin::serializeDateTimeGrammars(VXARarchive& Archive)
{
   serializeVector(Archive, DateTimeGrammar, VXAR_CLASS_DATE_TIME_GRAMMAR);
}

void VXARconfigPlugin::serializeEnumerationGrammars(VXARarchive& Archive)
{
   serializeVector(Archive, EnumerationGrammar, VXAR_CLASS_ENUMERATION_GRAMMAR);
}
