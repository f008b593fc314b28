// Plug-in kinds of the reflected definition: the abstract base "Plugin", the configuration
// plug-in kinds ("Complete", "Passthru") and the XML converter kinds. None declares a member:
// what a stored definition records of a plug-in is its type alone.
#pragma once

#include "TREclassRegistration.h"
#include "TREnamespace.h"
#include "VXTclassFactory.h"

// A reflected class without members whose type carries a description (the kind's display
// name); Base is its reflected base class for the type tree.
#define VXT_REFLECTED_KIND(Class, Base, TypeNameText, DescriptionText, CreateExpr)                  \
public:                                                                                            \
   static const char* typeName() { return TypeNameText; }                                         \
   static bool cascadeLock() { return false; }                                                     \
   static TREcppClass* create() { return CreateExpr; }                                             \
   static TREtypeComplex* registerType(TREtypeComplex* pDerived = nullptr)                         \
   {                                                                                               \
      return VXTregisterKindType<Base>(TypeNameText, DescriptionText, &Class::create, pDerived);    \
   }                                                                                               \
   TREtypeComplex* initializeClassType(TREtypeComplex* pDerived) override                          \
   {                                                                                               \
      return registerType(pDerived);                                                               \
   }                                                                                               \
   uint16_t bindMembers(TREinstanceComplex* pInstance, TREtypeComplex*) override                   \
   {                                                                                               \
      return TREbindBase<Base>::bind(this, pInstance);                                             \
   }                                                                                               \
   uint16_t initializeMembers(TREinstanceComplex*, TREtypeComplex*, uint16_t First)                \
   {                                                                                               \
      return First;                                                                                \
   }

// Registers a member-less kind's type: its base's type first (which becomes its base), then
// it becomes the base of Derived when Derived has none yet.
template <class Base>
TREtypeComplex* VXTregisterKindType(const char* TypeName, const char* Description,
                                    TREcppClass* (*Create)(), TREtypeComplex* pDerived)
{
   bool IsNew = false;
   TREtypeComplex* pType = TREcppClass::initializeType(TypeName, Description, Create, IsNew, false);
   if constexpr (!std::is_void_v<Base>)
      if (IsNew)
         Base::registerType(pType);
   TREcppClass::initializeBaseType(pDerived, pType);
   return pType;
}

class VXTplugin : public TREcppClass
{
   VXT_REFLECTED_KIND(VXTplugin, void, "Plugin", nullptr, nullptr)
};

class VXTconfigPlugin : public VXTplugin
{
   VXT_REFLECTED_KIND(VXTconfigPlugin, VXTplugin, "ConfigPlugin", nullptr, nullptr)
public:
   // The class object of the object's kind.
   virtual const VXTclassObject<VXTconfigPlugin>* classObject() const = 0;
};

class VXTconfigPluginHL7 : public VXTconfigPlugin
{
   VXT_REFLECTED_KIND(VXTconfigPluginHL7, VXTconfigPlugin, "ConfigPluginHL7", "Complete",
                      new VXTconfigPluginHL7)
public:
   void* self() override { return this; }
   const VXTclassObject<VXTconfigPlugin>* classObject() const override;
};

class VXTconfigPluginPassthru : public VXTconfigPlugin
{
   VXT_REFLECTED_KIND(VXTconfigPluginPassthru, VXTconfigPlugin, "ConfigPluginPassthru", "Passthru",
                      new VXTconfigPluginPassthru)
public:
   void* self() override { return this; }
   const VXTclassObject<VXTconfigPlugin>* classObject() const override;
};

// XML converter kinds: each answers the name of the XML encoding it stands for.
class VXTxmlHl7Converter : public VXTplugin
{
   VXT_REFLECTED_KIND(VXTxmlHl7Converter, VXTplugin, "XmlConverter", nullptr, nullptr)
public:
   virtual const char* converterName() const = 0;
};

#define VXT_XML_CONVERTER(Class, CppBase, TypeBase, TypeNameText, Name)                            \
   class Class : public CppBase                                                                    \
   {                                                                                               \
      VXT_REFLECTED_KIND(Class, TypeBase, TypeNameText, nullptr, new Class)                        \
   public:                                                                                         \
      void* self() override { return this; }                                                       \
      const char* converterName() const override { return Name; }                                  \
   };

VXT_XML_CONVERTER(VXTxmlHl7ConverterOracle, VXTxmlHl7Converter, VXTxmlHl7Converter,
                  "ExpandedXmlConverter", "EXPANDED")
VXT_XML_CONVERTER(VXTxmlHl7ConverterStandard, VXTxmlHl7Converter, VXTxmlHl7Converter,
                  "StandardXmlConverter", "STANDARD")
VXT_XML_CONVERTER(VXTxmlX12Converter, VXTxmlHl7Converter, VXTxmlHl7Converter, "X12XmlConverter", "X12")
// Derives from the X12 class, while its type derives from "XmlConverter" directly.
VXT_XML_CONVERTER(VXTxmlHl7ConverterStandard2, VXTxmlX12Converter, VXTxmlHl7Converter,
                  "StandardXmlConverter2", "STANDARD VER 2")
VXT_XML_CONVERTER(VXTxmlHl7ConverterStandard24, VXTxmlHl7Converter, VXTxmlHl7Converter,
                  "StandardXmlConverter24", "STANDARD 2.4")
VXT_XML_CONVERTER(VXTxmlTableConverter, VXTxmlHl7Converter, VXTxmlHl7Converter, "TableXmlConverter",
                  "TABLE - Short Tags")
VXT_XML_CONVERTER(VXTxmlTableConverterLong, VXTxmlTableConverter, VXTxmlTableConverter,
                  "TableLongXmlConverter", "TABLE - Long Tags")

// Registers the types of every plug-in kind (configuration plug-ins and XML converters).
void VXTregisterPluginTypes();
