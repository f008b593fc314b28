// TREnamespace: the process-wide registry of the store's types by name.
//
// It holds every registered type (complex and simple) in a name table of 10 buckets, the
// simple types (one per variant base type), the complex types that classes and streams
// registered (in registration order), the meta types that describe the store's own
// descriptions ("ComplexType", "ComplexTypeMember", "TypeComplexParameter",
// "TypeComplexFunction", "Namespace") and the store's global mutex.
//
// The namespace is a reflected object of the type "Namespace", bound to a tree of its own whose
// "Type" elements are its complex types (see describeTypes). Bound to another "Namespace"
// instance (one read back from a stream, for example), it registers the types that instance
// holds (instanceAttached).
//
// Lock order: the namespace mutex is taken before any type mutex, never after one.
#pragma once

#include "COLmutex.h"
#include "TREcppClass.h"
#include "TREfastHashKey.h"
#include "TREtypeComplex.h"

#include <memory>
#include <vector>

struct TREnamespaceFields;
class TRErootInstance;

class TREnamespace : public TREcppClass
{
public:
   // The global namespace, created with its meta types once per process.
   static TREnamespace& instance();
   // Makes Namespace the global namespace; fails "pGlobalInstance == NULL" while another one
   // is global. Setting the current global namespace again does nothing.
   static void setGlobalInstance(TREnamespace* pNamespace);
   // Deletes the global namespace, if any, and forgets it; the next instance() builds a new
   // one. Types handed out before become invalid, so nothing in the library calls this.
   static void destroyGlobalInstance();

   // A namespace of its own, with its meta types and simple types built.
   TREnamespace();
   ~TREnamespace();
   TREnamespace(const TREnamespace&) = delete;
   TREnamespace& operator=(const TREnamespace&) = delete;

   // As a reflected class of "Namespace".
   void* self() override { return this; }
   TREtypeComplex* initializeClassType(TREtypeComplex* pDerived) override;
   uint16_t bindMembers(TREinstanceComplex* pNewInstance, TREtypeComplex* pType) override;
   // Bound to a "Namespace" instance: each complex type of its "Type" elements that is not
   // registered yet by name is registered (the namespace keeps it for its whole life); a
   // name already registered keeps its type.
   void instanceAttached() override;
   // The member holders of the bound instance (the namespace's own tree unless it was bound
   // to another one). Use them while holding mutex().
   TREnamespaceFields& fields();

   // The store's global mutex (recursive).
   COLmutex& mutex() { return Mutex; }

   TREtype* findType(const char* Name);
   // As findType; an unknown name throws "The following type is not registered: " + Name,
   // code 0x80000500.
   TREtype* type(const char* Name);
   // Enters the type under its name unless the name is taken (the first entry stays).
   void addType(TREtype* pType);
   void removeType(const char* Name);
   // Finds or creates a complex type (see TREtypeComplex::lookup).
   TREtypeComplex* complexType(const char* Name, TREtypeComplex::CreateFunction Create,
                               const char* Description);
   TREtypeSimple* simpleType(TREvariantTypeEnum::EBaseType BaseType);

   // Complex types registered through complexType or taken from a bound tree, in order of
   // registration; the namespace owns them for its whole life.
   uint16_t countOfType();
   TREtypeComplex* typeAt(uint16_t Index);

   // The namespace's own tree: an instance of "Namespace" with the texts "Name" and "Prefix"
   // and, in "Type", one "ComplexType" instance per registered complex type.
   COLstring name();
   COLstring prefix();
   void setName(const COLstring& Text);
   void setPrefix(const COLstring& Text);
   // The tree the namespace is bound to (to stream it, for example): its own unless it was
   // bound to another one. Its "Type" elements are the complex types registered through
   // complexType, in registration order, each the bound object of its element and writing
   // every change into it as it happens. Read it while holding mutex(). Types registered
   // stay registered whatever happens to the tree; a type written into the tree by hand
   // registers only when a namespace is bound to the tree (instanceAttached) or through
   // registerTypes.
   TRErootInstance& describeTypes();
   // Registers the types that a "Namespace" instance describes (one read back from a
   // stream, for example). A type already registered with members or a base keeps them;
   // the others get the described base, members, flag, description and methods. On a
   // failure (an unknown member or base type, a cycle of base types) the registry is left
   // as it was.
   void registerTypes(TREinstanceComplex& Description);

   TREtypeComplex* complexMemberType() { return pMetaMember; }
   TREtypeComplex* functionType() { return pMetaFunction; }
   TREtypeComplex* parameterType() { return pMetaParameter; }

   // Journal of registry changes, so that a failed stream read can undo what it changed.
   // While a journal is open, new types, new bases and new members are recorded; rollback
   // undoes them in reverse order (types created meanwhile stay alive but unregistered, as
   // instances of the failed read may still point at them).
   void beginJournal();
   void commitJournal();
   void rollbackJournal();
   void noteBaseSet(TREtypeComplex* pType);
   void noteMemberAdded(TREtypeComplex* pType);
   void noteMethodAdded(TREtypeComplex* pType);
   // Before a type's description text and cascade-lock flag change.
   void noteDescriptionChanging(TREtypeComplex* pType);

private:
   enum EMetaTypesOnly
   {
      eMetaTypesOnly
   };
   // The meta and simple types, not yet described in trees (the global namespace, whose
   // classes register in it while it describes them).
   explicit TREnamespace(EMetaTypesOnly);
   void bootstrap();
   void describeMetaTypes();
   static void publish(TREnamespace* pNamespace);
   TREtypeComplex* makeMetaType(const char* Name);

   COLmutex Mutex;
   TREnameTable<TREtype*> TypesByName;
   std::vector<std::unique_ptr<TREtypeSimple>> SimpleTypes;
   // The meta types' own trees, each topped by the "ComplexType" instance its meta type is
   // bound to; they outlive the meta types.
   std::vector<std::unique_ptr<TRErootInstance>> MetaRoots;
   std::vector<std::unique_ptr<TREtypeComplex>> MetaTypes;
   std::vector<std::unique_ptr<TREtypeComplex>> Types;
   std::vector<std::unique_ptr<TREtypeComplex>> RetiredTypes;
   TREtypeComplex* pMetaComplex = nullptr;
   TREtypeComplex* pMetaMember = nullptr;
   TREtypeComplex* pMetaParameter = nullptr;
   TREtypeComplex* pMetaFunction = nullptr;
   TREtypeComplex* pMetaNamespace = nullptr;

   struct JournalEntry
   {
      enum Kind
      {
         eTypeCreated,
         eBaseSet,
         eMemberAdded,
         eMethodAdded,
         eDescriptionSet
      } What;
      TREtypeComplex* pType;
      COLstring OldText = COLstring();
      bool OldFlag = false;
   };
   int JournalDepth = 0;
   std::vector<JournalEntry> Journal;

   // The holders of the bound tree; the namespace's own tree is built and bound on first use
   // (its classes register in the global namespace).
   TREnamespaceFields& tree();
   // Takes a type's entry out of the tree (undoing the type's creation).
   void removeDescription(TREtypeComplex* pType);
   // The namespace's own tree and the holders of the bound one; both go before the types
   // (see the destructor).
   std::unique_ptr<TRErootInstance> pRoot;
   std::unique_ptr<TREnamespaceFields> pFields;
};
