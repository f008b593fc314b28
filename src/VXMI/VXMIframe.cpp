#include "VXMIframe.h"

#include "../COL/COLascii.h"
#include "../COL/COLerror.h"
#include "../COL/COLimage.h"
#include "../LEG/LEGerror.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_set>

const char VXMIemptyText[] = "";

namespace
{
// The registry keeps each live error's address with its bits inverted: it can still tell a
// handle it gave out from any other pointer, but it does not keep the error reachable, so a
// leak checker reports an error handle that a host never released.
uintptr_t disguised(const void* Handle)
{
   return ~reinterpret_cast<uintptr_t>(Handle);
}

// Never destroyed while the process runs: errors outlive static destruction when a host frees
// them late. Given back, with the out-of-memory error, when the library is unloaded.
struct ErrorRegistry
{
   ~ErrorRegistry()
   {
      // One a host still holds stays with the host.
      if (OutOfMemory && OutOfMemory->referenceCount() == 0)
         delete OutOfMemory;
   }
   std::mutex Lock;
   std::unordered_set<uintptr_t> Live;
   // The last resort when even an error cannot be allocated: one preallocated, permanent
   // error that release never destroys.
   LEGerror* OutOfMemory = nullptr;
};

ErrorRegistry& registry()
{
   static ErrorRegistry* Registry = [] {
      ErrorRegistry* Made = COLimageKeep(new ErrorRegistry);
      Made->OutOfMemory = new LEGerror(COLstring("Out of memory."), 0x80000100u);
      Made->Live.insert(disguised(Made->OutOfMemory));
      return Made;
   }();
   return *Registry;
}

// Made when the library is loaded, so that the out-of-memory error exists before a call needs
// it: reporting a failed allocation must not itself allocate.
[[maybe_unused]] const ErrorRegistry& ReadyRegistry = registry();

LEGerror* outOfMemoryError()
{
   return registry().OutOfMemory;
}
} // namespace

VXMhandle VXMIerrorHandOut(LEGerror* Error) noexcept
{
   try
   {
      ErrorRegistry& Registry = registry();
      std::lock_guard<std::mutex> Guard(Registry.Lock);
      Registry.Live.insert(disguised(Error));
      return Error;
   }
   catch (...)
   {
      delete Error;
      return outOfMemoryError();
   }
}

VXMhandle VXMIerrorFromLegError(const LEGerror& Error) noexcept
{
   try
   {
      return VXMIerrorHandOut(new LEGerror(Error));
   }
   catch (...)
   {
      return outOfMemoryError();
   }
}

VXMhandle VXMIerrorFromColError(const COLerror& Error) noexcept
{
   try
   {
      return VXMIerrorHandOut(new LEGerror(Error));
   }
   catch (...)
   {
      return outOfMemoryError();
   }
}

VXMhandle VXMIerrorFromText(const char* Description) noexcept
{
   try
   {
      return VXMIerrorHandOut(new LEGerror(COLstring(Description), 0x80000100u));
   }
   catch (...)
   {
      return outOfMemoryError();
   }
}

namespace
{
const char PreconditionPrefix[] = "Failed precondition: ";
const char PostconditionPrefix[] = "Failed postcondition:";

bool contains(const char* Text, const char* Part)
{
   return std::strstr(Text, Part) != nullptr;
}

// The export's own name out of the compiler's text of it: a bare name
// ("_VXMengineGetMessage") or a signature ("VXMhandle _VXMengineGetMessage(VXMhandle, ...)").
COLstring exportName(const char* Function)
{
   const char* End = std::strchr(Function, '(');
   if (End == nullptr)
      End = Function + std::strlen(Function);
   const char* Start = End;
   while (Start > Function && Start[-1] != ' ' && Start[-1] != '*' && Start[-1] != '&')
      --Start;
   return COLstring(Start, static_cast<int32_t>(End - Start));
}

// Whether Text is one identifier followed by Tail ("pNewValue != NULL").
bool isIdentifierThen(const char* Text, const char* Tail)
{
   const char* p = Text;
   while (COLisAsciiAlnum(*p) || *p == '_')
      ++p;
   return p != Text && std::strcmp(p, Tail) == 0;
}

// Whether the check compares an index with a bound: a name ending in "Index" or the element
// index of a list, beside an order comparison.
bool isIndexCheck(const char* Check)
{
   const bool Compares = contains(Check, " < ") || contains(Check, " <= ") ||
                         contains(Check, " > ") || contains(Check, " >= ");
   return Compares && (contains(Check, "Index") || contains(Check, "n < size_"));
}

const char NullPointerText[] = "an argument that must point at an object or a text is null";

// What a failed check means for the caller of the export, read from the checked expression:
// the handles, references, indexes and pointers the checks of the library's objects test.
const char* hostTermsOf(const char* Check)
{
   if (contains(Check, "(void*)(-1)"))
      return "the handle given is -1 (all bits set), which names no object";
   if (std::strcmp(Check, "Handle != NULL") == 0)
      return "the handle given is null";
   if (contains(Check, "handle"))
      return "the handle given is not one the library handed out for this kind of object, or "
             "its object is gone";
   if (contains(Check, "m_CountOfRef"))
      return "the object holds no reference to release (AddRef it once for each Release)";
   if (isIndexCheck(Check))
      return "an index given is out of range: no item has it";
   if (isIdentifierThen(Check, " != NULL") || isIdentifierThen(Check, " != nullptr"))
      return NullPointerText;
   return "the object does not allow it as it is now";
}
} // namespace

bool VXMIisInternalCheck(const COLerror& Error) noexcept
{
   const char* Text = Error.description().c_str();
   return std::strncmp(Text, PreconditionPrefix, sizeof PreconditionPrefix - 1) == 0 ||
          std::strncmp(Text, PostconditionPrefix, sizeof PostconditionPrefix - 1) == 0;
}

VXMhandle VXMIerrorFromInternalCheck(const COLerror& Error, const char* Function) noexcept
{
   try
   {
      const LEGerror* pKeyed = dynamic_cast<const LEGerror*>(&Error);
      LEGerror* Refusal = pKeyed != nullptr ? new LEGerror(*pKeyed) : new LEGerror(Error);
      const char* Check = Error.description().c_str() + sizeof PreconditionPrefix - 1;
      Refusal->setDescription(exportName(Function) + " refused the call: " + hostTermsOf(Check) +
                              ".");
      return VXMIerrorHandOut(Refusal);
   }
   catch (...)
   {
      return outOfMemoryError();
   }
}

VXMhandle VXMIerrorFromNullOutput(const char* Where) noexcept
{
   try
   {
      return VXMIerrorHandOut(new LEGerror(
          exportName(Where) + " refused the call: " + NullPointerText + ".", 0x80000100u));
   }
   catch (...)
   {
      return outOfMemoryError();
   }
}

VXMhandle VXMIerrorFromBusyEngine(const VXMengineBusy& Error, const char* Function) noexcept
{
   try
   {
      return VXMIerrorHandOut(new LEGerror(
          exportName(Function) + " refused the call: " + Error.description(), Error.code()));
   }
   catch (...)
   {
      return outOfMemoryError();
   }
}

LEGerror* VXMIerrorFind(VXMhandle Handle) noexcept
{
   if (Handle == nullptr || Handle == (void*)(-1))
      return nullptr;
   ErrorRegistry& Registry = registry();
   std::lock_guard<std::mutex> Guard(Registry.Lock);
   if (Registry.Live.count(disguised(Handle)) != 0)
      return static_cast<LEGerror*>(Handle);
   return nullptr;
}

void VXMIerrorAddRef(LEGerror* Error)
{
   ErrorRegistry& Registry = registry();
   std::lock_guard<std::mutex> Guard(Registry.Lock);
   Error->AddRef();
}

void VXMIerrorReleaseRef(LEGerror* Error)
{
   ErrorRegistry& Registry = registry();
   std::lock_guard<std::mutex> Guard(Registry.Lock);
   if (Error == outOfMemoryError())
      return;
   if (Error->referenceCount() == 0)
      VXMIrefuseRelease("error",
                        "take one with _VXMreferenceAddRef first, or free the error "
                        "with _VXMerrorRelease (an error handle comes with none).",
                        "VXMerrorDll");
   if (Error->referenceCount() == 1)
      Registry.Live.erase(disguised(Error));
   // Deletes the error at the last reference.
   Error->Release();
}

void VXMIerrorDestroy(LEGerror* Error)
{
   ErrorRegistry& Registry = registry();
   std::lock_guard<std::mutex> Guard(Registry.Lock);
   if (Error == outOfMemoryError())
      return;
   if (Error->referenceCount() > 0)
   {
      // Destroying a referenced error would end the process; drop one reference instead.
      if (Error->referenceCount() == 1)
         Registry.Live.erase(disguised(Error));
      Error->Release();
      return;
   }
   Registry.Live.erase(disguised(Error));
   delete Error;
}

void VXMIcheckHandle(const void* Handle, const char* File)
{
   COL_PRE_AT(File, Handle != NULL);
   COL_PRE_AT(File, Handle != (void*)(-1));
}

void VXMIrefuseAllOnes(const void* Handle, const char* File)
{
   COL_PRE_AT(File, Handle != (void*)(-1));
}

void VXMIdumpBuffer(const COLstring& Text, char** pBuffer)
{
   const size_t Length = size_t(Text.size());
   char* Buffer = new char[Length + 1];
   std::strncpy(Buffer, Text.c_str(), Length);
   Buffer[Length] = 0;
   *pBuffer = Buffer;
}

void VXMIrefuseRelease(const char* Object, const char* Why, const char* File)
{
   throw COLerror(COLstring("The ") + Object + " was released without a reference of the host's: " +
                      Why + " Nothing was released.",
                  0, File, 0x80000100u);
}

VXMhandle VXMIrefuseCreate(VXMIoutputs Outputs, const char* Text, const char* File,
                           const char* Where)
{
   return VXMIprotect(
       Outputs, [&] { throw COLerror(COLstring(Text), 0, File, 0x80000100u); }, Where);
}
