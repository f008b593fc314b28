/*
 * Builds three class factories on first use and hands out references to them. The factory of
 * factories is filled only with class objects, so it does not build the other two: a plug-in
 * factory comes into being when its own function or its class object's create() is called.
 * Factories keep the addresses of the class objects registered here, which are function-local
 * statics built before the factory that stores them and so destroyed after it.
 */
#include "VXTclassFactory.h"

#include "COLostream.h"

// Must not return: classObject dereferences its lookup result straight after this call, relying on
// the throw when the result is null.
void VXTclassObjectNotRegistered(const char* Prefix, uint32_t Number)
{
   COLstring Text;
   COLostream Out(Text);
   Out << Prefix << Number << " is not registered.";
   throw COLerror(Text, __LINE__, "../VXT/VXTclassFactory", VXTclassFactoryErrorCode);
}

namespace
{
const VXTclassFactoryBaseFactoryClassObject& factoryFactoryClassObject()
{
   static const VXTclassFactoryBaseFactoryClassObject Object;
   return Object;
}
const VXTconfigPluginFactoryClassObject& configPluginFactoryClassObject()
{
   static const VXTconfigPluginFactoryClassObject Object;
   return Object;
}
const VXTsegmentValidationRuleFactoryClassObject& ruleFactoryClassObject()
{
   static const VXTsegmentValidationRuleFactoryClassObject Object;
   return Object;
}

// A factory built and filled once; a failure while filling leaves nothing behind and the
// next call tries again (a function-local static whose initialiser threw is not built).
template <class Factory> struct FilledFactory
{
   template <class Fill> FilledFactory(const VXTclassObject<VXTclassFactoryBase>& Own, Fill fill) : Value(&Own)
   {
      fill(Value);
   }
   Factory Value;
};
} // namespace

VXTfactoryFactory& VXTtheFactoryFactory()
{
   static FilledFactory<VXTfactoryFactory> Factory(factoryFactoryClassObject(), [](VXTfactoryFactory& F) {
      F.registerClassObject(factoryFactoryClassObject());
      F.registerClassObject(configPluginFactoryClassObject());
      F.registerClassObject(ruleFactoryClassObject());
   });
   return Factory.Value;
}

VXTconfigPluginFactory& VXTtheConfigPluginFactory()
{
   // The fill function gets the factory as its argument and must use that: calling
   // VXTtheConfigPluginFactory from inside it would re-enter a static still being initialised,
   // which is undefined.
   static FilledFactory<VXTconfigPluginFactory> Factory(configPluginFactoryClassObject(),
                                                        &VXTregisterConfigPluginKinds);
   return Factory.Value;
}

VXTsegmentValidationRuleFactory& VXTtheSegmentValidationRuleFactory()
{
   static FilledFactory<VXTsegmentValidationRuleFactory> Factory(ruleFactoryClassObject(),
                                                                 &VXTregisterSegmentValidationRuleKinds);
   return Factory.Value;
}

// The result points into a static, so the caller must not delete it, unlike the objects of other
// create() methods.
VXTclassFactoryBase* VXTclassFactoryBaseFactoryClassObject::create() const
{
   return &VXTtheFactoryFactory();
}

VXTclassFactoryBase* VXTconfigPluginFactoryClassObject::create() const
{
   return &VXTtheConfigPluginFactory();
}

VXTclassFactoryBase* VXTsegmentValidationRuleFactoryClassObject::create() const
{
   return &VXTtheSegmentValidationRuleFactory();
}
