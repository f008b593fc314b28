// The export frame: every exported function runs its body inside VXMIprotect, which turns
// whatever the body throws into a new error handle, so no exception ever crosses the C
// boundary. Library errors keep their description, code, file, line and named parameters;
// any other exception becomes an error with code 0x80000100.
//
// Error handles are recognised only through the registry of live errors: a pointer that the
// library did not hand out is never read.
#pragma once

#include "vxm.h"

#include "../COL/COLerror.h"
#include "../COL/COLimage.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGerror.h"
#include "../VXM/VXMdefinitionHandle.h"
#include "../VXM/VXMengineCall.h"

#include <cxxabi.h>
#include <exception>
#include <new>
#include <utility>

// Registers Error (allocated with new) as live and returns it as a handle.
VXMhandle VXMIerrorHandOut(LEGerror* Error) noexcept;
// A new handle for each kind of caught exception.
VXMhandle VXMIerrorFromLegError(const LEGerror& Error) noexcept;
VXMhandle VXMIerrorFromColError(const COLerror& Error) noexcept;
VXMhandle VXMIerrorFromText(const char* Description) noexcept;
// A failed internal check (pre- or postcondition) that an export met: the host gets a refusal
// of the call in its own terms, naming the export (from Function, the compiler's name of the
// exported function) and what kind of argument was wrong, never the text of the check.
bool VXMIisInternalCheck(const COLerror& Error) noexcept;
VXMhandle VXMIerrorFromInternalCheck(const COLerror& Error, const char* Function) noexcept;
// A call refused because its engine runs another call (VXMengineCall.h): the same refusal text,
// naming the export.
VXMhandle VXMIerrorFromBusyEngine(const VXMengineBusy& Error, const char* Function) noexcept;

// The live error behind Handle, or null for null, -1 and every pointer that is not a live
// error handle. The registry lock is held only for the lookup.
LEGerror* VXMIerrorFind(VXMhandle Handle) noexcept;
// Reference counting of live errors under the registry lock. ReleaseRef refuses an error without
// a reference (VXMIrefuseRelease) and destroys the error at the last one.
void VXMIerrorAddRef(LEGerror* Error);
void VXMIerrorReleaseRef(LEGerror* Error);
// _VXMerrorRelease: destroys an unreferenced error, drops one reference of a referenced one.
void VXMIerrorDestroy(LEGerror* Error);

// The out-parameters of an export (the pointers it writes its results through), given to the
// frame before the body: VXMIprotect(VXMIwrites(pCount), [&] { *pCount = ...; }). One that is
// null refuses the call before the body runs, so nothing changes and nothing is written.
class VXMIoutputs
{
public:
   constexpr VXMIoutputs() noexcept = default;
   constexpr explicit VXMIoutputs(bool AnyNull) noexcept : AnyNull(AnyNull) {}
   constexpr bool anyNull() const noexcept { return AnyNull; }

private:
   bool AnyNull = false;
};

template <class... Pointer> constexpr VXMIoutputs VXMIwrites(Pointer*... Out) noexcept
{
   return VXMIoutputs(((Out == nullptr) || ...));
}

// The refusal of a call given a null out-parameter, naming the export (from Where, as below).
VXMhandle VXMIerrorFromNullOutput(const char* Where) noexcept;

// Where is the name of the export that runs the body (the caller of VXMIprotect).
// __builtin_FUNCTION rather than std::source_location: the fuzz build's clang 14 has no
// source_location with the system's C++ library.
template <class Body>
VXMhandle VXMIprotect(Body&& Run, const char* Where = __builtin_FUNCTION())
{
   COLimageHostCall();
   try
   {
      Run();
      return nullptr;
   }
   catch (const VXMengineBusy& Error)
   {
      return VXMIerrorFromBusyEngine(Error, Where);
   }
   catch (const LEGerror& Error)
   {
      if (VXMIisInternalCheck(Error))
         return VXMIerrorFromInternalCheck(Error, Where);
      return VXMIerrorFromLegError(Error);
   }
   catch (const COLerror& Error)
   {
      if (VXMIisInternalCheck(Error))
         return VXMIerrorFromInternalCheck(Error, Where);
      return VXMIerrorFromColError(Error);
   }
   catch (abi::__forced_unwind&)
   {
      // Thread cancellation must unwind; it is not an error of the call.
      throw;
   }
   catch (const std::bad_alloc&)
   {
      return VXMIerrorFromText("Out of memory.");
   }
   catch (const std::exception& Error)
   {
      return VXMIerrorFromText(Error.what());
   }
   catch (...)
   {
      return VXMIerrorFromText("Unknown exception.");
   }
}

// The frame of an export that writes results: Outputs are tested first, then Run runs as above.
template <class Body>
VXMhandle VXMIprotect(VXMIoutputs Outputs, Body&& Run, const char* Where = __builtin_FUNCTION())
{
   if (Outputs.anyNull()) [[unlikely]]
      return VXMIerrorFromNullOutput(Where);
   return VXMIprotect(std::forward<Body>(Run), Where);
}

// Copies a C text argument; a null pointer reads as the empty text.
inline COLstring VXMItext(const char* Text)
{
   return Text == nullptr ? COLstring() : COLstring(Text);
}

// The text every "empty text" out-parameter points at.
extern const char VXMIemptyText[];

// Refuses a null or all-ones handle with the precondition texts of the frame, recording File
// as the source.
void VXMIcheckHandle(const void* Handle, const char* File);

// The Create export of a family whose objects only their owner makes: fails with Text and code
// 0x80000100, recording File as the source (a null out-parameter is refused first, as ever).
VXMhandle VXMIrefuseCreate(VXMIoutputs Outputs, const char* Text, const char* File,
                           const char* Where = __builtin_FUNCTION());

// The definition object behind a host's handle of Kind (see VXMdefinitionHandle.h): null and
// all-ones fail as VXMIcheckHandle says, a handle whose object went fails naming the kind.
template <class T> T& VXMIdefinition(VXMhandle Handle, VXMdefinitionKind Kind, const char* File)
{
   VXMIcheckHandle(Handle, File);
   return *VXMdefinitionObjectOf<T>(Handle, Kind);
}

// Refuses an all-ones handle with the precondition text of the frame (File as the source).
void VXMIrefuseAllOnes(const void* Handle, const char* File);

// The same for an argument that may be null (which stands for none); all-ones is refused as
// VXMIcheckHandle refuses it.
template <class T> T* VXMIdefinitionOrNull(VXMhandle Handle, VXMdefinitionKind Kind)
{
   VXMIrefuseAllOnes(Handle, "VXMIframe");
   return VXMdefinitionObjectOf<T>(Handle, Kind);
}

// The handle given to the host for a definition object (null for none).
template <class T> VXMhandle VXMIhandOut(T* Object, VXMdefinitionKind Kind)
{
   return VXMdefinitionHandleOf(Object, Kind);
}

// Refuses the host's release of an object on which it holds no reference, naming the object and
// why it may hold none (Why); nothing changes. Code 0x80000100, File as the source.
[[noreturn]] void VXMIrefuseRelease(const char* Object, const char* Why, const char* File);

// The host's release of a reference-counted object it may share with an owner (a sub-table with
// its table, a node with its tree, a cell's date-time with its table): only a reference the host
// took is dropped, and a release without one is refused as VXMIrefuseRelease says.
template <class T>
void VXMIhostRelease(T& Counted, const char* Object, const char* Why, const char* File)
{
   if (!Counted.hostRelease())
      VXMIrefuseRelease(Object, Why, File);
}

// The shared Dump step: a new array of Text's length + 1 characters holding the text up to its
// first zero byte, written to *pBuffer. The caller frees it with a FreeBuffer export.
void VXMIdumpBuffer(const COLstring& Text, char** pBuffer);
