// TREnamespace: the process-wide registry of the store's types by name.
//
// It holds every registered type (complex and simple) in a name table of 10 buckets, the
// simple types (one per variant base type), the complex types that classes and streams
// registered (in registration order), the meta types that describe the store's own
// descriptions ("ComplexType", "ComplexTypeMember", "TypeComplexParameter",
// "TypeComplexFunction", "Namespace") and the store's global mutex.
//
// Lock order: the namespace mutex is taken before any type mutex, never after one.
#pragma once

#include "COLmutex.h"
#include "TREfastHashKey.h"
#include "TREtypeComplex.h"

#include <memory>
#include <vector>

class TREnamespaceDescription;
class TRErootInstance;

class TREnamespace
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

   // Complex types registered through complexType, in order of registration.
   uint16_t countOfType();
   TREtypeComplex* typeAt(uint16_t Index);

   // The namespace's own tree: an instance of "Namespace" with the texts "Name" and "Prefix"
   // and, in "Type", one "ComplexType" instance per registered complex type.
   COLstring name();
   COLstring prefix();
   void setName(const COLstring& Text);
   void setPrefix(const COLstring& Text);
   // The tree (to stream it, for example). Its "Type" member describes the complex types
   // registered through complexType, in registration order, each as it stands: the types
   // write every change into it as it happens. Read it while holding mutex(). It is the
   // types' record, not their source: a change made in the tree itself registers nothing
   // (registerTypes takes a described tree into the registry).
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
   void bootstrap();
   TREtypeComplex* makeMetaType(const char* Name);

   COLmutex Mutex;
   TREnameTable<TREtype*> TypesByName;
   std::vector<std::unique_ptr<TREtypeSimple>> SimpleTypes;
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

   // Built on first use (its classes register in the global namespace); declared last so
   // that it goes before the types it describes.
   TREnamespaceDescription& tree();
   // Takes a type's description out of the tree (undoing the type's creation).
   void removeDescription(TREtypeComplex* pType);
   std::unique_ptr<TREcppClassInstance<TREnamespaceDescription>> pTree;
};
