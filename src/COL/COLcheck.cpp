// The failure side of contract checks and fatal assertions, and their process-wide settings.
#include "COLcheck.h"

#include "COLerror.h"
#include "COLostream.h"
#include "COLsinkString.h"

#include <cstring>

namespace
{
// Plain globals, set once before threads start.
bool AbortOnPreconditionFailure = false;
// Never null: COLsetPreconditionFailureHook swaps a null for the default, so COLcheckFailed calls
// it without a test.
COLpreconditionFailureHookFunction PreconditionFailureHook = COLdefaultPreconditionFailureHook;

bool isHeaderExtension(const char* Extension)
{
   return std::strcmp(Extension, ".h") == 0 || std::strcmp(Extension, ".hpp") == 0 ||
          std::strcmp(Extension, ".hh") == 0;
}
} // namespace

void COLdefaultPreconditionFailureHook(COLostream&) {}

bool COLabortOnPreconditionFailure() { return AbortOnPreconditionFailure; }

void COLsetAbortOnPreconditionFailure(bool Flag) { AbortOnPreconditionFailure = Flag; }

COLpreconditionFailureHookFunction COLpreconditionFailureHook() { return PreconditionFailureHook; }

void COLsetPreconditionFailureHook(COLpreconditionFailureHookFunction Hook)
{
   PreconditionFailureHook = Hook ? Hook : COLdefaultPreconditionFailureHook;
}

COLstring COLsourceFileName(const char* File)
{
   if (File == nullptr)
      return COLstring();
   const char* Slash = std::strrchr(File, '/');
   const char* Base = Slash ? Slash + 1 : File;
   // Searched in Base only, so the dots of a leading "../" do not count: "../LEG/LEGvector" has no
   // extension and comes back whole.
   const char* Dot = std::strrchr(Base, '.');
   if (Dot == nullptr)
      return COLstring(File); // an explicit name
   COLstring Name(Base, static_cast<int32_t>(Dot - Base));
   // A header given without a folder, such as "COLauto.h", becomes plain "COLauto".
   if (!isHeaderExtension(Dot) || Slash == nullptr)
      return Name;
   // A header is named by its folder, as it is included across modules: "../COL/COLauto".
   const char* FolderEnd = Slash;
   const char* FolderStart = FolderEnd;
   // Walks back to the start of the last folder name: "src/COL/COLauto.h" yields "COL" and so
   // "../COL/COLauto".
   while (FolderStart > File && FolderStart[-1] != '/')
      --FolderStart;
   COLstring Result("../");
   Result.append(FolderStart, static_cast<int32_t>(FolderEnd - FolderStart));
   Result += "/";
   Result += Name;
   return Result;
}

void COLcheckFailed(int Kind, const char* Expression, const char* Message, int Line,
                    const char* File)
{
   COLsinkString Sink;
   COLostream Stream(&Sink);
   Stream << (Kind == 0 ? "Failed precondition: " : "Failed postcondition:") << Expression;
   if (Message != nullptr)
      Stream << ", " << Message;
   if (AbortOnPreconditionFailure)
      COLabort();
   // The hook runs before Sink.string() is read, so text it writes to Stream can still reach the
   // description of the error.
   PreconditionFailureHook(Stream);
   throw COLerror(Sink.string(), Line, COLsourceFileName(File).c_str(),
                  Kind == 0 ? 0x80000100u : 0x80000101u);
}

void COLassertionFailed(const char* Expression, int Line, const char* File)
{
   COLsinkString Sink;
   COLostream Stream(&Sink);
   Stream << COLsourceFileName(File) << ':' << Line << " Assertion failed: " << Expression;
   // Written and flushed first, because COLfatalError does not come back.
   COLcerr << Sink.string() << '\n' << COLflush;
   COLfatalError(Sink.string());
}

bool COLisContractError(const COLerror& Error)
{
   const char* Text = Error.description().c_str();
   // The code alone settles a postcondition, while a precondition is known by its text. The
   // prefixes, 19 and 20 characters long, stop before the colon and must match what COLcheckFailed
   // writes.
   return Error.code() == 0x80000101 || std::strncmp(Text, "Failed precondition", 19) == 0 ||
          std::strncmp(Text, "Failed postcondition", 20) == 0;
}
