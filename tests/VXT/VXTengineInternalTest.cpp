// The reflected engine root: one-time registration, configurations as versions, messages,
// tables, the link-up after a load and the Config's engine operations.
#include "VXTengineInternal.h"

#include "VXTtestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Gives the name of the direct base type, or an empty string for a type without one. The name must
// be registered before the call, since the lookup result is used at once.
const char* baseOf(const char* TypeName)
{
   TREtypeComplex* pType = TREtypeComplex::lookup(TypeName);
   return pType->hasBaseType() ? pType->baseType()->name() : "";
}
} // namespace

TEST(VXTengineInternal, NewRootAndRegistration)
{
   VXTengineInternal Engine;
   EXPECT_EQ(1u, Engine.countOfConfig());
   EXPECT_EQ(0u, Engine.countOfTable());
   EXPECT_EQ(0u, Engine.countOfMessage());
   EXPECT_FALSE(Engine.useMachineDoubleTypeInJavaGeneration());
   EXPECT_EQ("Failed precondition: MessageIndex < countOfMessage()", errorText([&] { Engine.message(0); }));
   EXPECT_EQ("Failed precondition: ConfigIndex < CountOfVersion", errorText([&] { Engine.setCurrentConfig(1); }));
   // 65536 cut to 16 bits is 0, which is a valid index. The error shows that the range check sees
   // the full value.
   EXPECT_EQ("Failed precondition: ConfigIndex < CountOfVersion",
             errorText([&] { Engine.setCurrentConfig(65536); }));
   // The refused calls have left the selection where it was.
   EXPECT_EQ(0u, Engine.currentConfig());

   // A second root built on another thread goes through registration again in the same process.
   // The join ends that work before the type tree is inspected.
   std::thread Other([] { VXTengineInternal Second; });
   Other.join();
   EXPECT_STREQ("SegmentValidationRule", baseOf("SegmentValidationRuleSituationalPython"));
   EXPECT_STREQ("ConfigPlugin", baseOf("ConfigPluginPassthru"));
   EXPECT_STREQ("TableXmlConverter", baseOf("TableLongXmlConverter"));
   EXPECT_STREQ("XmlConverter", baseOf("StandardXmlConverter2"));
   EXPECT_STREQ("Plugin", baseOf("SegmentValidationRule"));
   EXPECT_EQ(8u, TREtypeComplex::lookup("VMD")->countOfMember());
}

TEST(VXTengineInternal, ConfigurationsMessagesAndAfterLoad)
{
   VXTengineInternal Engine;
   Engine.current()->setConfigName("first");
   VXTmessageDefinitionInternal* pAck = Engine.insertMessage(0);
   pAck->setName("ACK");
   VXTmessageDefinitionInternal* pAdt = Engine.insertMessage(1);
   pAdt->setName("ADT");
   pAdt->messageGrammar()->insertSubGrammar(0)->setGrammarName("G");
   Engine.insertTable(0)->setTableName("T");
   // The acknowledgement message is set before the second configuration exists, so it belongs to
   // configuration 0. That is why the loaded engine switches to 0 before reading it.
   Engine.config()->setAckMessage(pAdt);
   EXPECT_EQ(pAdt, Engine.config()->ackMessage());
   Engine.addConfig();
   EXPECT_EQ(2u, Engine.countOfConfig());
   EXPECT_NE(nullptr, dynamic_cast<VXTconfigPluginHL7*>(Engine.current()->plugin()));
   Engine.setCurrentConfig(1);
   Engine.current()->setConfigName("second");
   Engine.setInConfigIndex(1);
   // Asking for the plug-in of configuration 0 must not leave 0 selected: the current one is still
   // 1 afterwards.
   Engine.configPluginBase(0);
   EXPECT_EQ(1u, Engine.currentConfig());
   EXPECT_EQ(COLstring("second"), Engine.current()->configName());
   {
      // The guard puts back the configuration that was current when it was made. The inner switch
      // to 0 ends with the scope, and 1 is current again.
      VXTcurrentConfigGuard Guard(Engine);
      Engine.setCurrentConfig(0);
   }
   EXPECT_EQ(1u, Engine.currentConfig());

   // Through the stream into a second root: the model links up and config 1 is current.
   VXTengineInternal Loaded;
   readStream(Loaded.rootInstance(), writeStream(Engine.rootInstance()));
   // This has to follow the read, since it works on the model just loaded. The checks below cover
   // the message index, the links from table grammar to message and from subgrammar to parent, and
   // the selected configuration.
   Loaded.afterLoad();
   EXPECT_EQ(2u, Loaded.countOfConfig());
   EXPECT_EQ(1u, Loaded.currentConfig());
   EXPECT_EQ(COLstring("second"), Loaded.current()->configName());
   EXPECT_EQ(1u, Loaded.inConfigIndex());
   ASSERT_EQ(2u, Loaded.countOfMessage());
   EXPECT_EQ(1u, Loaded.message(1)->index());
   EXPECT_EQ(Loaded.message(1), Loaded.message(1)->tableGrammar()->messageDefinition());
   EXPECT_EQ(1u, Loaded.table(0)->countOfMapSet());
   Loaded.setCurrentConfig(0);
   EXPECT_EQ(Loaded.message(1), Loaded.config()->ackMessage());
   VXTmessageGrammar* pRoot = Loaded.message(1)->messageGrammar();
   EXPECT_EQ(pRoot, pRoot->subGrammar(0)->parent());
   Loaded.config()->setIgnoreMessage(nullptr);
   EXPECT_EQ(nullptr, Loaded.config()->ignoreMessage());
}
