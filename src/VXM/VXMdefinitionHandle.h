// VXMdefinitionHandle: the values a host holds for the engine's definition objects
// (configurations, messages, match-order places, segments, composites, date-time and enumeration
// grammars, table definitions, table grammars, message grammars, map items). A handle is not the
// object's address: it names a slot of a process-wide registry and the generation of that slot, so
// a handle whose object went (a load, also one that reached this thread's engine from another
// thread, a clear, a removal, the engine's last release) is refused with a clear error instead of
// reading freed memory, and never names an object made since at the same address.
//
// An object keeps one handle per kind for as long as it lives; the handle ends when the object
// goes (each kind's destructor, or the owner of a match order for its places, says so).
#pragma once

#include <cstdint>

enum class VXMdefinitionKind : uint8_t
{
   Configuration,
   Message,
   MatchPlace,
   Segment,
   Composite,
   DateTimeGrammar,
   EnumerationGrammar,
   TableDefinition,
   TableGrammar,
   MessageGrammar,
   MapItem
};

// The handle of Object as Kind, made on first use; null for null.
void* VXMdefinitionHandle(const void* Object, VXMdefinitionKind Kind);

// The object behind a handle of Kind, or null for null. Throws (0x80000100) a text that names the
// kind when Handle is no handle of a living object of that kind.
const void* VXMdefinitionObject(const void* Handle, VXMdefinitionKind Kind);

// Ends the handle of Object as Kind, if it has one: called when the object goes.
void VXMdefinitionHandleEnds(const void* Object, VXMdefinitionKind Kind) noexcept;

// The typed forms.
template <class T> void* VXMdefinitionHandleOf(T* Object, VXMdefinitionKind Kind)
{
   return VXMdefinitionHandle(static_cast<const void*>(Object), Kind);
}
template <class T> T* VXMdefinitionObjectOf(const void* Handle, VXMdefinitionKind Kind)
{
   return static_cast<T*>(const_cast<void*>(VXMdefinitionObject(Handle, Kind)));
}
