/*
 * Ties each configuration plug-in kind to one shared class object, holding its id, its display
 * name and a create() that makes the kind, and registers the reflected types of the plug-ins and
 * XML converters. The factory registration and the kinds' classObject() both go through the same
 * two accessors, so an instance answers the very object that was registered for it.
 */
#include "VXTplugin.h"

namespace
{
template <class Kind> class KindClassObject : public VXTclassObject<VXTconfigPlugin>
{
public:
   KindClassObject(uint32_t Id, const char* Name) : VXTclassObject(Id, Name, Name) {}
   VXTconfigPlugin* create() const override { return new Kind; }
};

const KindClassObject<VXTconfigPluginHL7>& completeClassObject()
{
   // Built on the first call, so registration and classObject() may come in either order.
   static const KindClassObject<VXTconfigPluginHL7> Object(0, "Complete");
   return Object;
}

const KindClassObject<VXTconfigPluginPassthru>& passthruClassObject()
{
   static const KindClassObject<VXTconfigPluginPassthru> Object(1, "Passthru");
   return Object;
}
} // namespace

void VXTregisterConfigPluginKinds(VXTconfigPluginFactory& Factory)
{
   Factory.registerClassObject(completeClassObject());
   Factory.registerClassObject(passthruClassObject());
}

const VXTclassObject<VXTconfigPlugin>* VXTconfigPluginHL7::classObject() const
{
   return &completeClassObject();
}

const VXTclassObject<VXTconfigPlugin>* VXTconfigPluginPassthru::classObject() const
{
   return &passthruClassObject();
}

void VXTregisterPluginTypes()
{
   VXTconfigPluginHL7::registerType();
   VXTconfigPluginPassthru::registerType();
   VXTxmlHl7ConverterOracle::registerType();
   VXTxmlHl7ConverterStandard::registerType();
   VXTxmlX12Converter::registerType();
   VXTxmlHl7ConverterStandard2::registerType();
   VXTxmlHl7ConverterStandard24::registerType();
   VXTxmlTableConverter::registerType();
   VXTxmlTableConverterLong::registerType();
}
