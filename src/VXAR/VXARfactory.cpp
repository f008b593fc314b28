// The class-id table of the archive records and the factory of factories. Every record class
// is entered before the first object is created; the table is only read afterwards.
#include "VXARserializable.h"

#include "VXARclassFactory.h"
#include "VXARcompositeGrammar.h"
#include "VXARconfig.h"
#include "VXARconfigPlugin.h"
#include "VXARdateTimeGrammar.h"
#include "VXARengineInternal.h"
#include "VXARenumerationGrammar.h"
#include "VXARmapItem.h"
#include "VXARmessageDefinitionInternal.h"
#include "VXARmessageGrammar.h"
#include "VXARmessageNodeAddress.h"
#include "VXARsegmentGrammar.h"
#include "VXARsegmentValidationRule.h"
#include "VXARtableDefinitionInternal.h"
#include "VXARtableGrammarInternal.h"

#include "../COL/COLerror.h"
#include "../LEG/LEGrefHashTable.h"

#include <memory>

const VXARfactoryClassObject& VXARsegmentValidationRuleFactoryClassObject();

namespace
{
using CreationMap = LEGrefHashTable<unsigned long, VXARfactory::CreationFunction>;

// A function-local static is built on first use, so the map holder exists even when another source
// file's static initializer gets here first. It starts out null, and registerClass allocates the
// table.
std::unique_ptr<CreationMap>& creationMap()
{
   static std::unique_ptr<CreationMap> Map;
   return Map;
}

// Gives each default-constructible class a plain function whose address fits CreationFunction. The
// object comes from new, so whoever receives it must take ownership.
template <class T> VXARserializable* createDefault() { return new T; }
VXARserializable* createTable() { return new VXARtableDefinitionInternal(1); }
// Starts with no configs, because reading a message definition clears the list and builds config 0
// itself.
VXARserializable* createMessage() { return new VXARmessageDefinitionInternal(0); }
// The argument is the number of configs, as in VXARmessageDefinitionInternal::createTableGrammar,
// which passes Configs.size().
VXARserializable* createTableGrammar() { return new VXARtableGrammarInternal(1); }

// Returns true only so that the call can initialize a static. A new record class needs a line
// here, otherwise create throws for its id.
bool registerAll()
{
   VXARfactory::registerClass(VXAR_CLASS_SERIALIZABLE, createDefault<VXARserializable>);
   VXARfactory::registerClass(VXAR_CLASS_COMPOSITE_GRAMMAR, createDefault<VXARcompositeGrammar>);
   VXARfactory::registerClass(VXAR_CLASS_COMPOSITE_SUB_FIELD, createDefault<VXARcompositeSubField>);
   VXARfactory::registerClass(VXAR_CLASS_DB_INFO, createDefault<VXARdbInfo>);
   VXARfactory::registerClass(VXAR_CLASS_SEP_INFO, createDefault<VXARsepInfo>);
   VXARfactory::registerClass(VXAR_CLASS_CONFIG, createDefault<VXARconfig>);
   VXARfactory::registerClass(VXAR_CLASS_DATE_TIME_GRAMMAR, createDefault<VXARdateTimeGrammar>);
   VXARfactory::registerClass(VXAR_CLASS_ENGINE, createDefault<VXARengineInternalPrivate>);
   VXARfactory::registerClass(VXAR_CLASS_ENUMERATION_GRAMMAR, createDefault<VXARenumerationGrammar>);
   VXARfactory::registerClass(VXAR_CLASS_MAP_ITEM, createDefault<VXARmapItem>);
   VXARfactory::registerClass(VXAR_CLASS_MESSAGE_DEFINITION, createMessage);
   VXARfactory::registerClass(VXAR_CLASS_MESSAGE_GRAMMAR, createDefault<VXARmessageGrammar>);
   VXARfactory::registerClass(VXAR_CLASS_MESSAGE_NODE_ADDRESS, createDefault<VXARmessageNodeAddress>);
   VXARfactory::registerClass(VXAR_CLASS_SEGMENT_SUB_FIELD, createDefault<VXARsegmentSubField>);
   VXARfactory::registerClass(VXAR_CLASS_SEGMENT_GRAMMAR, createDefault<VXARsegmentGrammar>);
   VXARfactory::registerClass(VXAR_CLASS_TABLE_DEFINITION, createTable);
   VXARfactory::registerClass(VXAR_CLASS_TABLE_GRAMMAR, createTableGrammar);
   return true;
}

// The static's initializer runs registerAll once, and threads that arrive during that run wait for
// it. registerClass must not call this function, since that would re-enter the initializer while
// it is still running.
void ensureRegistered()
{
   static const bool Registered = registerAll();
   (void)Registered;
}

// Registered while the library loads.
const bool RegisteredAtLoad = (ensureRegistered(), true);

// Describes the factory of factories as an entry of its own, under id 0.
class FactoryFactoryClassObject : public VXARfactoryClassObject
{
public:
   FactoryFactoryClassObject() : VXARfactoryClassObject(0, "Factory Factory", "Factory Factory") {}
   // Hands out the one shared factory, not a new object, so the caller must not delete it.
   VXARclassFactoryBase* create() const override { return &VXARfactoryFactory(); }
};
} // namespace

// Enters one creation function under a nonzero id. The result points to the entry stored in the
// table, not to the function itself.
const void* VXARfactory::registerClass(unsigned long ClassId, CreationFunction Func)
{
   COL_PRE(0 != ClassId);
   COL_PRE(Func != NULL);
   std::unique_ptr<CreationMap>& Map = creationMap();
   if (!Map)
      Map.reset(new CreationMap(40));
   // The duplicate test has to come before set, because afterwards the id would be found in every
   // case.
   COL_CHECK_IMPL_(0, !Map->findValue(ClassId), "!VXARfactoryCreationFunc->has(ClassId)", nullptr,
                   __FILE__);
   Map->set(ClassId, Func);
   return Map->findValue(ClassId);
}

// Looks up the id and runs its creation function. An unknown id ends in a COLerror, not a null
// result; has answers the same question without throwing.
VXARserializable* VXARfactory::create(unsigned long ClassId)
{
   // Needed despite the registration at load: a static initializer in another source file may call
   // this before RegisteredAtLoad has been set up.
   ensureRegistered();
   // findValue gives a pointer to the stored function pointer, so null means that the id is
   // absent.
   CreationFunction* pFunc = creationMap() ? creationMap()->findValue(ClassId) : nullptr;
   if (!pFunc)
      throw COLerror("Serialization problem.  Class ID doesn't exist.", __LINE__, "VXARfactory",
                     0x80001000);
   return (*pFunc)();
}

bool VXARfactory::has(unsigned long ClassId)
{
   ensureRegistered();
   return creationMap() && creationMap()->findValue(ClassId) != nullptr;
}

// Does not return. Id 7 gives the text "Class object 7 is not registered."
void VXARthrowClassObjectNotRegistered(uint32_t Id)
{
   throw COLerror(COLstring("Class object ") + COLstring::fromNumber(Id).c_str() +
                      " is not registered.",
                  __LINE__, "VXARclassFactory", 0x80000500);
}

void VXARthrowClassObjectIndexNotRegistered(uint32_t Index)
{
   throw COLerror(COLstring("Class object at index ") + COLstring::fromNumber(Index).c_str() +
                      " is not registered.",
                  __LINE__, "VXARclassFactory", 0x80000500);
}

// Builds the factory on the first call and returns the same object from then on.
VXARclassFactory<VXARfactoryClassObject>& VXARfactoryFactory()
{
   static const FactoryFactoryClassObject Self;
   // The initializer runs once, so each class object is registered a single time. The factory is
   // never deleted, so the reference stays usable while other statics are being destroyed.
   static VXARclassFactory<VXARfactoryClassObject>* const pFactory = [] {
      auto* pNew = new VXARclassFactory<VXARfactoryClassObject>(&Self);
      // The factory lists itself too, so it can be found in the same way as the two factories
      // entered next.
      pNew->registerClassObject(&Self);
      pNew->registerClassObject(&VXARconfigPluginFactoryClassObject());
      pNew->registerClassObject(&VXARsegmentValidationRuleFactoryClassObject());
      return pNew;
   }();
   return *pFactory;
}
