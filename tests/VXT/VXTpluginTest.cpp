// Plug-in kinds: the configuration plug-in factory, the type tree, converter names.
#include "VXTplugin.h"

#include "VXTtestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A holder of one plug-in object of any kind.
class THolder : public TREcppClass
{
   TRE_REFLECTED_CLASS(THolder, void, "TestPluginHolder", false)
public:
   // Declared with the base class, so the kind of object found after a read depends on the type
   // stored with it.
   TREcppMemberComplex<VXTplugin> Plugin;
};

// Binds the single member from index First on and returns the index after it.
uint16_t THolder::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(Plugin, "Plugin");
   return List.next();
}

// Returns the name of the direct base type, or an empty string at the root of the tree. Only
// registered names may be passed, as the lookup result is used without a test.
const char* baseName(const char* TypeName)
{
   TREtypeComplex* pType = TREtypeComplex::lookup(TypeName);
   return pType->hasBaseType() ? pType->baseType()->name() : "";
}
} // namespace

TEST(VXTconfigPlugin, FactoryHandsOutTheKindsByPosition)
{
   VXTconfigPluginFactory& Factory = VXTtheConfigPluginFactory();
   EXPECT_EQ(2u, Factory.countOfClassObject());
   // Each call to create makes a new object that the caller has to delete, hence the unique_ptr.
   // The cast then checks the concrete kind behind the base pointer.
   std::unique_ptr<VXTconfigPlugin> pComplete(Factory.classObjectAt(0)->create());
   ASSERT_NE(nullptr, dynamic_cast<VXTconfigPluginHL7*>(pComplete.get()));
   EXPECT_EQ(0u, pComplete->classObject()->id());
   EXPECT_EQ(COLstring("Complete"), pComplete->classObject()->name());
   std::unique_ptr<VXTconfigPlugin> pPassthru(Factory.classObjectAt(1)->create());
   ASSERT_NE(nullptr, dynamic_cast<VXTconfigPluginPassthru*>(pPassthru.get()));
   EXPECT_EQ(COLstring("Passthru"), pPassthru->classObject()->name());
   // With two kinds the valid positions are 0 and 1. A position beyond them raises an error and
   // does not return null.
   EXPECT_EQ("Class object at index 2 is not registered.", errorText([&] { Factory.classObjectAt(2); }));
   EXPECT_EQ(COLstring("Config Plugin"), Factory.factoryClassObject()->name());
   // The factory's own class object is also listed in the factory of factories, at position 1, and
   // it is the same object, not an equal copy.
   EXPECT_EQ(Factory.factoryClassObject(), VXTtheFactoryFactory().classObject(1));
}

TEST(VXTplugin, TypeTreeRegistersOnceWithBasesAndDescriptions)
{
   // Registration may be requested repeatedly, as a group or for a single type, and the type tree
   // must come out the same.
   VXTregisterPluginTypes();
   VXTregisterPluginTypes();
   VXTxmlTableConverterLong::registerType();
   EXPECT_STREQ("ConfigPlugin", baseName("ConfigPluginHL7"));
   EXPECT_STREQ("ConfigPlugin", baseName("ConfigPluginPassthru"));
   EXPECT_STREQ("Plugin", baseName("ConfigPlugin"));
   // Plugin is the root, so it has no base. The longest chain checked here runs from
   // TableLongXmlConverter through TableXmlConverter and XmlConverter to Plugin.
   EXPECT_STREQ("", baseName("Plugin"));
   EXPECT_STREQ("XmlConverter", baseName("StandardXmlConverter2"));
   EXPECT_STREQ("TableXmlConverter", baseName("TableLongXmlConverter"));
   EXPECT_STREQ("XmlConverter", baseName("TableXmlConverter"));
   EXPECT_STREQ("Plugin", baseName("XmlConverter"));
   EXPECT_EQ(COLstring("Complete"), TREtypeComplex::lookup("ConfigPluginHL7")->description());
   EXPECT_EQ(COLstring("Passthru"), TREtypeComplex::lookup("ConfigPluginPassthru")->description());
   EXPECT_EQ(0u, TREtypeComplex::lookup("ConfigPluginHL7")->countOfMember());
}

TEST(VXTplugin, ConverterNamesAndKindsThroughTheStream)
{
   struct Case
   {
      // The create functions share the return type TREcppClass, which lets one table hold them
      // all. The result therefore needs a cast to VXTplugin before the holder accepts it.
      TREcppClass* (*Create)();
      const char* Name;
   };
   const Case Cases[] = {
       {&VXTxmlHl7ConverterOracle::create, "EXPANDED"},
       {&VXTxmlHl7ConverterStandard::create, "STANDARD"},
       {&VXTxmlX12Converter::create, "X12"},
       {&VXTxmlHl7ConverterStandard2::create, "STANDARD VER 2"},
       {&VXTxmlHl7ConverterStandard24::create, "STANDARD 2.4"},
       {&VXTxmlTableConverter::create, "TABLE - Short Tags"},
       {&VXTxmlTableConverterLong::create, "TABLE - Long Tags"},
   };
   for (const Case& C : Cases)
   {
      // Fresh trees for each kind make sure that no converter from an earlier round can be
      // mistaken for the one just read.
      VXTtestTree<THolder> Tree;
      Tree.Object.Plugin.replace(static_cast<VXTplugin*>(C.Create()));
      VXTtestTree<THolder> Copy;
      roundTrip(Tree, Copy);
      // The copy was never told which class to make. The right converter name shows that the kind
      // was rebuilt from the stream.
      auto* pConverter = dynamic_cast<VXTxmlHl7Converter*>(Copy.Object.Plugin.value());
      ASSERT_NE(nullptr, pConverter) << C.Name;
      EXPECT_STREQ(C.Name, pConverter->converterName());
   }

   VXTtestTree<THolder> Tree;
   // Position 1 is the Passthru kind, so the same holder is shown to carry a configuration plug-in
   // as well as converters.
   Tree.Object.Plugin.replace(VXTtheConfigPluginFactory().classObjectAt(1)->create());
   VXTtestTree<THolder> Copy;
   roundTrip(Tree, Copy);
   EXPECT_NE(nullptr, dynamic_cast<VXTconfigPluginPassthru*>(Copy.Object.Plugin.value()));

   // An abstract type stored: no object can be made.
   VXTtestTree<THolder> Abstract;
   // Setting the type directly avoids the need for an object, which an abstract class could not
   // supply. The error appears only when the value is requested.
   static_cast<TREinstanceComplex*>(Abstract.Root.instance().child("Plugin"))
       ->setType(VXTconfigPlugin::registerType());
   EXPECT_NE(std::string::npos, errorText([&] { Abstract.Object.Plugin.value(); }).find("pValue != NULL"));
}
