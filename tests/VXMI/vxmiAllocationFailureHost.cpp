/* Allocation failures, one at a time: for each operation a host calls, the Nth allocation after
 * a mark fails (the malloc family and operator new, replaced by this program), for every N or a
 * spread of them. For each N the call gives a clean error or the same result as without the
 * failure, the engine's definition saved afterwards is byte-identical to a save made before, and
 * the same call then works. A sanitizer report ends the operation's process and fails it.
 *
 * Each operation runs in a process of its own in which no error was made before, so that the
 * first error the library reports is the out-of-memory one. Some N fail every allocation from
 * the Nth on until the call returns (lasting pressure) instead of the Nth alone.
 *
 * Arguments: the library, then optionally "full" (every N of every operation) or a number, the
 * most N tried per operation (default 8), and optionally the one operation to run. */
#include "vxmiSample.h"

#include <execinfo.h>
#include <link.h>
#include <malloc.h>

#include <cerrno>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

/* ---- The failing allocator ----------------------------------------------------------------- */

extern "C" {
#ifdef __SANITIZE_ADDRESS__
/* The sanitizer's own allocation functions, which its malloc and free are aliases of. */
void* __interceptor_malloc(size_t Size);
void __interceptor_free(void* Block);
void* __interceptor_calloc(size_t Count, size_t Size);
void* __interceptor_realloc(void* Block, size_t Size);
void* __interceptor_memalign(size_t Alignment, size_t Size);
int __interceptor_posix_memalign(void** pBlock, size_t Alignment, size_t Size);
void* __interceptor_aligned_alloc(size_t Alignment, size_t Size);
#define REAL(Name) __interceptor_##Name
#else
void* __libc_malloc(size_t Size);
void __libc_free(void* Block);
void* __libc_calloc(size_t Count, size_t Size);
void* __libc_realloc(void* Block, size_t Size);
void* __libc_memalign(size_t Alignment, size_t Size);
#define REAL(Name) __libc_##Name
#endif
}

/* The allocator runs before the sanitizer is set up (the loader allocates first), so its own
 * code is not instrumented, and its state is plain words read and written atomically. */
#define UNINSTRUMENTED __attribute__((no_sanitize("address", "undefined")))

namespace
{
bool Armed, Persistent, Injected;
long Made, Target;
/* The interpreter's code, whose allocations never fail here: CPython 3.11 ends the process when
 * a sub-interpreter cannot be made (it deletes the thread state it still holds). */
uintptr_t SparedStart, SparedEnd;

/* Set while the interpreter makes a sub-interpreter, whose allocations never fail here:
 * CPython ends the process when one fails there (see Py_NewInterpreter below). */
bool MakingSubInterpreter;

/* CPython 3.11's own fault: a function whose variable a nested function keeps makes the
 * variable's cell as it starts (MAKE_CELL), and when that allocation fails the interpreter takes
 * the frame's stack pointer a second time: its debug build aborts ("Assertion `STACK_LEVEL() ==
 * 0' failed" in ceval.c; a Python program that fails the allocation with _testcapi.set_nomemory
 * does the same, without this library), its release build leaves the function's arguments
 * referenced. The allocations PyCell_New makes never fail here: the failure moves to the next
 * allocation. The range of PyCell_New's code, once the interpreter is loaded. */
uintptr_t CellStart, CellEnd;

/* Whether PyCell_New is on the calling thread's stack. backtrace() was called once before the
 * first armed allocation, so that it allocates nothing here. */
UNINSTRUMENTED bool makingCell()
{
   void* Frames[64];
   const int Count = backtrace(Frames, 64);
   for (int i = 0; i < Count; ++i)
   {
      const uintptr_t At = reinterpret_cast<uintptr_t>(Frames[i]);
      if (At >= CellStart && At < CellEnd)
         return true;
   }
   return false;
}

/* Whether the allocation being made for the code at Caller fails. */
UNINSTRUMENTED bool failsNow(const void* Caller)
{
   if (!__atomic_load_n(&Armed, __ATOMIC_RELAXED) ||
       __atomic_load_n(&MakingSubInterpreter, __ATOMIC_RELAXED))
      return false;
   const uintptr_t From = reinterpret_cast<uintptr_t>(Caller);
   if (From >= SparedStart && From < SparedEnd)
      return false;
   if (__atomic_load_n(&Injected, __ATOMIC_RELAXED))
      return __atomic_load_n(&Persistent, __ATOMIC_RELAXED);
   if (__atomic_add_fetch(&Made, 1, __ATOMIC_RELAXED) != __atomic_load_n(&Target, __ATOMIC_RELAXED))
      return false;
   if (CellEnd != 0 && makingCell())
   {
      __atomic_add_fetch(&Target, 1, __ATOMIC_RELAXED);
      return false;
   }
   __atomic_store_n(&Injected, true, __ATOMIC_RELAXED);
   return true;
}

/* Finds PyCell_New's code once the library has loaded the interpreter. */
void findCellCode()
{
   void* Cell = dlsym(RTLD_DEFAULT, "PyCell_New");
   Dl_info Info;
   void* pEntry = nullptr;
   if (Cell == nullptr || dladdr1(Cell, &Info, &pEntry, RTLD_DL_SYMENT) == 0 || pEntry == nullptr)
      return;
   const ElfW(Sym)* pSymbol = static_cast<const ElfW(Sym)*>(pEntry);
   void* Warm[4];
   backtrace(Warm, 4);
   CellStart = reinterpret_cast<uintptr_t>(Cell);
   CellEnd = CellStart + pSymbol->st_size;
}

int findInterpreter(struct dl_phdr_info* Info, size_t, void*)
{
   if (Info->dlpi_name == nullptr || strstr(Info->dlpi_name, "libpython") == nullptr)
      return 0;
   for (int i = 0; i < Info->dlpi_phnum; ++i)
   {
      const ElfW(Phdr)& Segment = Info->dlpi_phdr[i];
      if (Segment.p_type == PT_LOAD && (Segment.p_flags & PF_X) != 0)
      {
         SparedStart = Info->dlpi_addr + Segment.p_vaddr;
         SparedEnd = SparedStart + Segment.p_memsz;
      }
   }
   return 1;
}

/* Fails the Nth allocation from here on (every one from the Nth when Lasting). */
void arm(long N, bool Lasting)
{
   if (SparedEnd == 0)
      dl_iterate_phdr(findInterpreter, nullptr);
   if (CellEnd == 0)
      findCellCode();
   __atomic_store_n(&Target, N, __ATOMIC_SEQ_CST);
   __atomic_store_n(&Made, 0, __ATOMIC_SEQ_CST);
   __atomic_store_n(&Injected, false, __ATOMIC_SEQ_CST);
   __atomic_store_n(&Persistent, Lasting, __ATOMIC_SEQ_CST);
   __atomic_store_n(&Armed, true, __ATOMIC_SEQ_CST);
}

void disarm() { __atomic_store_n(&Armed, false, __ATOMIC_SEQ_CST); }
long made() { return __atomic_load_n(&Made, __ATOMIC_SEQ_CST); }
bool injected() { return __atomic_load_n(&Injected, __ATOMIC_SEQ_CST); }
} // namespace

extern "C" {
UNINSTRUMENTED void* malloc(size_t Size) noexcept
{
   return failsNow(__builtin_return_address(0)) ? nullptr : REAL(malloc)(Size);
}

UNINSTRUMENTED void free(void* Block) noexcept { REAL(free)(Block); }

UNINSTRUMENTED void* calloc(size_t Count, size_t Size) noexcept
{
   return failsNow(__builtin_return_address(0)) ? nullptr : REAL(calloc)(Count, Size);
}

UNINSTRUMENTED void* realloc(void* Block, size_t Size) noexcept
{
   return failsNow(__builtin_return_address(0)) ? nullptr : REAL(realloc)(Block, Size);
}

UNINSTRUMENTED void* memalign(size_t Alignment, size_t Size) noexcept
{
   return failsNow(__builtin_return_address(0)) ? nullptr : REAL(memalign)(Alignment, Size);
}

UNINSTRUMENTED void* aligned_alloc(size_t Alignment, size_t Size) noexcept { return memalign(Alignment, Size); }

UNINSTRUMENTED int posix_memalign(void** pBlock, size_t Alignment, size_t Size) noexcept
{
   if (Alignment < sizeof(void*) || (Alignment & (Alignment - 1)) != 0)
      return EINVAL;
   void* Block = memalign(Alignment, Size);
   if (Block == nullptr)
      return ENOMEM;
   *pBlock = Block;
   return 0;
}
}

/* operator new of every library resolves to these (the program exports them): each is a malloc
 * that may fail. */
namespace
{
void* newBlock(size_t Size)
{
   void* Block = malloc(Size == 0 ? 1 : Size);
   if (Block == nullptr)
      throw std::bad_alloc();
   return Block;
}

void* newAlignedBlock(size_t Size, std::align_val_t Alignment)
{
   size_t Bytes = static_cast<size_t>(Alignment);
   void* Block = memalign(Bytes < sizeof(void*) ? sizeof(void*) : Bytes, Size == 0 ? 1 : Size);
   if (Block == nullptr)
      throw std::bad_alloc();
   return Block;
}
} // namespace

void* operator new(size_t Size) { return newBlock(Size); }
void* operator new[](size_t Size) { return newBlock(Size); }
void* operator new(size_t Size, const std::nothrow_t&) noexcept { return malloc(Size ? Size : 1); }
void* operator new[](size_t Size, const std::nothrow_t&) noexcept
{
   return malloc(Size ? Size : 1);
}
void* operator new(size_t Size, std::align_val_t Alignment) { return newAlignedBlock(Size, Alignment); }
void* operator new[](size_t Size, std::align_val_t Alignment)
{
   return newAlignedBlock(Size, Alignment);
}
void operator delete(void* Block) noexcept { free(Block); }
void operator delete[](void* Block) noexcept { free(Block); }
void operator delete(void* Block, size_t) noexcept { free(Block); }
void operator delete[](void* Block, size_t) noexcept { free(Block); }
void operator delete(void* Block, const std::nothrow_t&) noexcept { free(Block); }
void operator delete[](void* Block, const std::nothrow_t&) noexcept { free(Block); }
void operator delete(void* Block, std::align_val_t) noexcept { free(Block); }
void operator delete[](void* Block, std::align_val_t) noexcept { free(Block); }
void operator delete(void* Block, size_t, std::align_val_t) noexcept { free(Block); }
void operator delete[](void* Block, size_t, std::align_val_t) noexcept { free(Block); }

/* The interpreter's entry point as this host exports it, so that the library reaches it through
 * the host: a sub-interpreter is made with every allocation spared, the library's included
 * (CPython ends the process when one fails while it makes a sub-interpreter, through the C
 * library's calls as well as its own code). */
extern "C" __attribute__((visibility("default"))) void* Py_NewInterpreter(void)
{
   void* (*Real)(void) = (void* (*)(void))dlsym(RTLD_NEXT, "Py_NewInterpreter");
   __atomic_store_n(&MakingSubInterpreter, true, __ATOMIC_SEQ_CST);
   void* State = Real();
   __atomic_store_n(&MakingSubInterpreter, false, __ATOMIC_SEQ_CST);
   return State;
}

extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

/* ---- The operations ------------------------------------------------------------------------ */

namespace
{
/* An ORU of the sample with a few observations: several segments, groups and repeats. */
const char SampleOru[] =
   "MSH|^~\\&|LAB|HOSP|EHR|HOSP|20250301120000||ORU^R01^ORU_R01|77|P|2.5.1\r"
   "PID|1||100871^^^HOSP^MR||Haddad^Samir||19700101|M\r"
   "OBR|1|A1|B1|CBC^Blood count\r"
   "OBX|1|NM|HGB^Haemoglobin||13.5|g/dL|12-16|N|||F\r"
   "OBX|2|NM|WBC^White cells||6.1|10*9/L|4-11|N|||F\r"
   "OBX|3|ST|NOTE^Note||Sample taken at 08:00~repeated||||||F\r";

struct Fixture
{
   VXMhandle Engine = nullptr;
   VXMhandle Table = nullptr;
   std::string Input; /* the XML an operation reads back, made before the sweep */
   std::string Path;  /* the file an operation writes */
};

Fixture Fix;

std::string scratchFile(const char* Name) { return std::string(Scratch) + "/" + Name; }

std::string fileBytes(const std::string& Path)
{
   std::string Bytes;
   FILE* File = fopen(Path.c_str(), "rb");
   if (File == nullptr)
      return "(no file)";
   char Buffer[65536];
   size_t Got;
   while ((Got = fread(Buffer, 1, sizeof Buffer, File)) > 0)
      Bytes.append(Buffer, Got);
   fclose(File);
   return Bytes;
}

VXMhandle config(VXMhandle Engine)
{
   VXMhandle Config = nullptr;
   X(_VXMengineConfig)(Engine, &Config);
   return Config;
}

std::string tableDump(VXMhandle Table)
{
   char* Dump = nullptr;
   std::string Text = "(no dump)";
   if (X(_VXMtableDump)(Table, &Dump) == nullptr && Dump != nullptr)
      Text = Dump;
   X(_VXMtableFreeBuffer)(&Dump);
   return Text;
}

/* The definition of the fixture's engine as a save writes it. */
std::string savedDefinition()
{
   if (Fix.Engine == nullptr)
      return "";
   const std::string Path = scratchFile("definition.vmd");
   unlink(Path.c_str());
   const char* Text = takeError(X(_VXMengineSave)(Fix.Engine, Path.c_str(), 3));
   if (strcmp(Text, "(no error)") != 0)
      return std::string("(save failed: ") + Text + ")";
   return fileBytes(Path);
}

struct Operation
{
   const char* Name;
   /* Sets the fixture up (without failures). */
   void (*Prepare)();
   /* The call under test; Result receives what it gave (read once the failures stopped). */
   VXMhandle (*Run)(const char** pResult);
   /* The call's outcome as text, from its result and what it wrote. */
   std::string (*Outcome)(const char* Result);
};

void sampleEngine() { Fix.Engine = loadSampleEngine(); }

void sampleEngineWithTable()
{
   sampleEngine();
   Fix.Table = newTable();
}

template <uint32_t Version> void sampleEngineOfVersion()
{
   sampleEngineWithTable();
   CHECK(setParserVersion(Fix.Engine, Version) == 0);
}

void sampleEngineWithScript()
{
   sampleEngineWithTable();
   CHECK(X(_VXMconfigSetMainFunction)(config(Fix.Engine),
                                      "seen = [str(x) for x in range(20)]\n"
                                      "text = ','.join(str(x) for x in range(20))\n") ==
         nullptr);
}

void sampleEngineWithTreeXml()
{
   sampleEngine();
   const char* Xml = nullptr;
   CHECK_TEXT(takeError(X(_VXMengineTranslateMessageToHl7StandardXml)(Fix.Engine, SampleOru, &Xml)),
              "(no error)");
   Fix.Input = Xml ? Xml : "";
}

void sampleEngineWithTableXml()
{
   sampleEngine();
   const char* Xml = nullptr;
   CHECK_TEXT(takeError(X(_VXMengineTranslateMessageToXml)(Fix.Engine, SampleOru, &Xml)),
              "(no error)");
   Fix.Input = Xml ? Xml : "";
}

void sampleEngineWithPath()
{
   sampleEngine();
   Fix.Path = scratchFile("written");
}

std::string resultText(const char* Result) { return Result ? Result : "(none)"; }

/* The acknowledgement without its time and control id (MSH-7, MSH-10), new on each call. */
std::string ackOutcome(const char* Result)
{
   std::string Text = resultText(Result);
   size_t Start = 0;
   for (int Field = 1; Field <= 10; ++Field)
   {
      const size_t End = Text.find('|', Start);
      if (End == std::string::npos)
         break;
      if (Field == 7 || Field == 10)
      {
         Text.erase(Start, End - Start);
         Start += 1;
      }
      else
         Start = End + 1;
   }
   return Text;
}

std::string parseOutcome(const char* Result)
{
   return resultText(Result) + "\n" + tableDump(Fix.Table);
}

std::string fileOutcome(const char*) { return fileBytes(Fix.Path); }

char ParsedIndex[32];

VXMhandle runParse(const char** pResult)
{
   uint64_t Index = 0;
   VXMhandle Error = X(_VXMengineParseMessageA)(Fix.Engine, SampleOru, &Index, Fix.Table);
   snprintf(ParsedIndex, sizeof ParsedIndex, "%llu", (unsigned long long)Index);
   *pResult = ParsedIndex;
   return Error;
}

const Operation Operations[] = {
   {"create and load", [] {},
    [](const char** pResult) -> VXMhandle {
       VXMhandle Engine = nullptr;
       VXMhandle Error = X(_VXMengineCreate)(&Engine);
       if (Error == nullptr)
          Error = X(_VXMengineLoad)(Engine, VXMI_SAMPLE_DEFINITION);
       *pResult = static_cast<const char*>(Engine);
       return Error;
    },
    [](const char* Result) -> std::string {
       VXMhandle Engine = (VXMhandle)Result;
       if (Engine == nullptr)
          return "(no engine)";
       uint64_t Count = 0;
       X(_VXMengineCountOfMessage)(Engine, &Count);
       X(_VXMengineAddRef)(Engine);
       X(_VXMengineRelease)(Engine);
       return std::to_string(Count);
    }},
   {"parse version 0", sampleEngineOfVersion<0>, runParse, parseOutcome},
   {"parse version 1", sampleEngineOfVersion<1>, runParse, parseOutcome},
   {"parse version 2", sampleEngineOfVersion<2>, runParse, parseOutcome},
   {"parse with scripts", sampleEngineWithScript, runParse, parseOutcome},
   {"ACK", sampleEngine,
    [](const char** pResult) {
       return X(_VXMengineGenerateAckFromMessage)(Fix.Engine, SampleOru, pResult);
    },
    ackOutcome},
   {"message to tree XML", sampleEngine,
    [](const char** pResult) {
       return X(_VXMengineTranslateMessageToHl7StandardXml)(Fix.Engine, SampleOru, pResult);
    },
    resultText},
   {"tree XML to message", sampleEngineWithTreeXml,
    [](const char** pResult) {
       return X(_VXMengineTranslateHl7StandardXmlToMessage)(Fix.Engine, Fix.Input.c_str(),
                                                            pResult);
    },
    resultText},
   {"message to table XML", sampleEngine,
    [](const char** pResult) {
       return X(_VXMengineTranslateMessageToXml)(Fix.Engine, SampleOru, pResult);
    },
    resultText},
   {"table XML to message", sampleEngineWithTableXml,
    [](const char** pResult) {
       return X(_VXMengineTranslateXmlToMessage)(Fix.Engine, Fix.Input.c_str(), pResult);
    },
    resultText},
   {"schema", sampleEngineWithPath,
    [](const char** pResult) {
       *pResult = nullptr;
       return X(_VXMengineGenerateSchema)(Fix.Engine, Fix.Path.c_str(), 0, nullptr);
    },
    fileOutcome},
   {"save", sampleEngineWithPath,
    [](const char** pResult) {
       *pResult = nullptr;
       return X(_VXMengineSave)(Fix.Engine, Fix.Path.c_str(), 3);
    },
    fileOutcome},
};

/* ---- The sweep ----------------------------------------------------------------------------- */

long MostTried = 8; /* 0: every N */

/* The N to try among Total allocations: every one, or the first ones and a spread of the rest
 * (the same spread on every run). */
std::vector<long> triedCounts(long Total)
{
   std::vector<long> Counts;
   if (MostTried == 0 || Total <= MostTried)
   {
      for (long N = 1; N <= Total; ++N)
         Counts.push_back(N);
      return Counts;
   }
   const long First = MostTried / 3;
   for (long N = 1; N <= First; ++N)
      Counts.push_back(N);
   const long Spread = MostTried - First;
   for (long i = 1; i <= Spread; ++i)
      Counts.push_back(First + (Total - First) * i / Spread);
   return Counts;
}

bool saysOutOfMemory(const std::string& Text)
{
   return Text.find("Out of memory") != std::string::npos ||
          Text.find("MemoryError") != std::string::npos;
}

void sweep(unsigned Index)
{
   const Operation& Op = Operations[Index];
   Fix = Fixture();
   Op.Prepare();
   if (Failures != 0)
      return;
   const std::string Before = savedDefinition();
   const char* Result = nullptr;

   /* The outcome without failures, and how many allocations the call makes once the first
    * call filled what it keeps. */
   VXMhandle Error = Op.Run(&Result);
   CHECK_TEXT(takeError(Error), "(no error)");
   const std::string Expected = Op.Outcome(Result);
   arm(0, false);
   Error = Op.Run(&Result);
   disarm();
   const long Total = made();
   CHECK_TEXT(takeError(Error), "(no error)");
   if (Op.Outcome(Result) != Expected)
   {
      fprintf(stderr, "%s: the outcome changed between two calls:\n%s\n---\n%s\n", Op.Name,
              Expected.c_str(), Op.Outcome(Result).c_str());
      ++Failures;
   }

   long Tried = 0, CleanErrors = 0, Successes = 0, Other = 0;
   for (long N : triedCounts(Total))
   {
      const bool Lasting = N % 5 == 0;
      unlink(Fix.Path.c_str());
      arm(N, Lasting);
      Error = Op.Run(&Result);
      disarm();
      ++Tried;
      std::string Text = takeError(Error);
      const bool Failed = Error != nullptr;
      const std::string Outcome = Op.Outcome(Result);
      bool Sound;
      if (Failed)
      {
         // Memory that ran out is said as such ("Out of memory." or a text that starts so, or
         // the MemoryError a script met), never as a call the library refused, a fault of the
         // input or an unknown failure.
         Sound = saysOutOfMemory(Text) && static_cast<uint32_t>(LastCode) == VXM_ERROR_GENERAL &&
                 Text.find("refused the call") == std::string::npos;
         CleanErrors += Sound;
      }
      else
      {
         Sound = Outcome == Expected;
         Successes += Sound;
      }
      if (!Sound)
         fprintf(stderr, "%s, N %ld%s: %s\n", Op.Name, N, Lasting ? " (lasting)" : "",
                 Failed ? Text.c_str() : "a success with another outcome");
      const std::string After = savedDefinition();
      if (After != Before)
      {
         fprintf(stderr, "%s, N %ld%s: the definition changed (%s)\n", Op.Name, N,
                 Lasting ? " (lasting)" : "", Failed ? Text.c_str() : "no error");
         Sound = false;
      }
      unlink(Fix.Path.c_str());
      Error = Op.Run(&Result);
      const std::string Again = takeError(Error);
      if (Error != nullptr || Op.Outcome(Result) != Expected)
      {
         fprintf(stderr, "%s, N %ld%s: the next call failed: %s\n", Op.Name, N,
                 Lasting ? " (lasting)" : "", Again.c_str());
         Sound = false;
      }
      Other += !Sound;
      if (!Sound)
         ++Failures;
   }
   printf("%-22s allocations %7ld  N tried %5ld  clean errors %5ld  correct successes %5ld  "
          "other %ld\n",
          Op.Name, Total, Tried, CleanErrors, Successes, Other);
   if (Fix.Table)
      X(_VXMtableRelease)(Fix.Table);
   if (Fix.Engine)
      X(_VXMengineRelease)(Fix.Engine);
}
/* The process's first call, with every allocation failing: the out-of-memory error exists
 * before it is needed. */
void firstCallOutOfMemory(unsigned)
{
   VXMhandle Engine = nullptr;
   arm(1, true);
   VXMhandle Error = X(_VXMengineCreate)(&Engine);
   disarm();
   CHECK_TEXT(takeError(Error), "Out of memory.");
}

/* ---- An engine's first script call ---------------------------------------------------------- */
/* In a process whose interpreter runs, a call of an engine whose scripts wait to be compiled
 * compiles them on first use and runs them, with the Nth allocation of the call failing. A
 * failure is said as a clean error, never as a script that "does not compile" (every script here
 * compiles), and the next call with memory back gives the result of a call without failures: a
 * compile that failed for want of memory is tried again. A success gives that result too: a
 * script never takes memory that ran out in the engine's objects for a refusal it may catch
 * (the sample's ACK script catches RuntimeError). The roads:
 * - the first parse after a restart of the engine's interpreter and the inbound script set
 *   again, which compiles the script in the new sub-interpreter and runs it; every N;
 * - the first ACK after the outbound script was set again, in a sub-interpreter that exists,
 *   with the interpreter's own allocations failing too: Python's compiler and the script meet
 *   MemoryError. A spread of N only, even for "full": CPython's compiler itself crashes at a few
 *   N (2 of about 5,000 with 3.11, in _PyAST_Compile);
 * - the ACK of the compiled script, the interpreter's allocations failing too; every N.
 * Under lasting pressure CPython ends the process ("Cannot recover from MemoryErrors while
 * normalizing exceptions"), so the roads where the interpreter's allocations fail fail the Nth
 * alone. */
struct FirstScriptCall
{
   const char* Name;
   /* Makes the engine's scripts wait for their first use (without failures). */
   void (*Renew)(VXMhandle Engine);
   /* Whether the interpreter's own allocations may fail. */
   bool InterpreterFails;
   VXMhandle (*Run)(VXMhandle Engine, VXMhandle Table, const char** pResult);
   std::string (*Outcome)(VXMhandle Table, const char* Result);
   /* The most N tried (0: every N). */
   long MostTried;
};

VXMhandle scriptParse(VXMhandle Engine, VXMhandle Table, const char** pResult)
{
   uint64_t Index = 0;
   VXMhandle Error = X(_VXMengineParseMessageA)(Engine, SampleOru, &Index, Table);
   snprintf(ParsedIndex, sizeof ParsedIndex, "%llu", (unsigned long long)Index);
   *pResult = ParsedIndex;
   return Error;
}

const char InboundScript[] = "seen = [str(x) for x in range(20)]\n";

void restartInterpreter(VXMhandle Engine)
{
   CHECK_TEXT(takeError(X(_VXMengineResetPythonEngine)(Engine)), "(no error)");
   CHECK(X(_VXMconfigSetMainFunction)(config(Engine), InboundScript) == nullptr);
}

void setOutboundScriptAgain(VXMhandle Engine)
{
   const char* Script = nullptr;
   CHECK(X(_VXMconfigGetOutgoingMainFunction)(config(Engine), &Script) == nullptr);
   const std::string Text = Script != nullptr ? Script : "";
   CHECK(X(_VXMconfigSetOutgoingMainFunction)(config(Engine), Text.c_str()) == nullptr);
}

const FirstScriptCall FirstScriptCalls[] = {
   {"first parse after a restart", restartInterpreter, false, scriptParse,
    [](VXMhandle Table, const char* Result) { return resultText(Result) + "\n" + tableDump(Table); },
    0},
   {"first ACK of a script set again", setOutboundScriptAgain, true,
    [](VXMhandle Engine, VXMhandle, const char** pResult) {
       return X(_VXMengineGenerateAckFromMessage)(Engine, SampleOru, pResult);
    },
    [](VXMhandle, const char* Result) { return ackOutcome(Result); }, 120},
   {"ACK of a compiled script", [](VXMhandle) {}, true,
    [](VXMhandle Engine, VXMhandle, const char** pResult) {
       return X(_VXMengineGenerateAckFromMessage)(Engine, SampleOru, pResult);
    },
    [](VXMhandle, const char* Result) { return ackOutcome(Result); }, 0},
};

/* Lets the interpreter's own allocations fail (an empty spared range) or spares them again. */
void spareInterpreter(bool Spare)
{
   SparedStart = Spare ? 0 : 1;
   SparedEnd = Spare ? 0 : 1;
}

void sweepFirstScriptCall(unsigned Index)
{
   const FirstScriptCall& Call = FirstScriptCalls[Index];
   VXMhandle Table = newTable();
   /* The sample with an inbound script; its first parse starts the interpreter. */
   VXMhandle Engine = loadSampleEngine();
   CHECK(X(_VXMconfigSetMainFunction)(config(Engine), InboundScript) == nullptr);
   const char* Result = nullptr;
   CHECK_TEXT(takeError(scriptParse(Engine, Table, &Result)), "(no error)");

   Call.Renew(Engine);
   CHECK_TEXT(takeError(Call.Run(Engine, Table, &Result)), "(no error)");
   const std::string Expected = Call.Outcome(Table, Result);
   Call.Renew(Engine);
   spareInterpreter(!Call.InterpreterFails);
   arm(0, false);
   VXMhandle Error = Call.Run(Engine, Table, &Result);
   disarm();
   const long Total = made();
   CHECK_TEXT(takeError(Error), "(no error)");

   long Tried = 0, CleanErrors = 0, Successes = 0, Other = 0;
   MostTried = Call.MostTried;
   for (long N : triedCounts(Total))
   {
      const bool Lasting = N % 5 == 0 && !Call.InterpreterFails;
      Call.Renew(Engine);
      arm(N, Lasting);
      Error = Call.Run(Engine, Table, &Result);
      disarm();
      ++Tried;
      const std::string Text = takeError(Error);
      bool Sound;
      if (Error != nullptr)
      {
         // As every call: memory that ran out is said as such, and a compile that failed for
         // want of it is not taken for a source that does not compile.
         Sound = saysOutOfMemory(Text) && static_cast<uint32_t>(LastCode) == VXM_ERROR_GENERAL &&
                 Text.find("refused the call") == std::string::npos &&
                 Text.find("does not compile") == std::string::npos;
         CleanErrors += Sound;
      }
      else
      {
         Sound = Call.Outcome(Table, Result) == Expected;
         Successes += Sound;
      }
      if (!Sound)
         fprintf(stderr, "%s, N %ld%s: %s\n", Call.Name, N, Lasting ? " (lasting)" : "",
                 Error != nullptr ? Text.c_str() : "a success with another outcome");
      const std::string Again = takeError(Call.Run(Engine, Table, &Result));
      if (Again != "(no error)" || Call.Outcome(Table, Result) != Expected)
      {
         fprintf(stderr, "%s, N %ld%s: the next call failed: %s\n", Call.Name, N,
                 Lasting ? " (lasting)" : "", Again.c_str());
         Sound = false;
      }
      Other += !Sound;
      Failures += !Sound;
   }
   spareInterpreter(true);
   printf("%-32s allocations %7ld  N tried %5ld  clean errors %5ld  correct successes %5ld  "
          "other %ld\n",
          Call.Name, Total, Tried, CleanErrors, Successes, Other);
   X(_VXMengineRelease)(Engine);
   X(_VXMtableRelease)(Table);
}
} // namespace

int main(int argc, char** argv)
{
   const char* Only = nullptr;
   if (argc >= 3)
      MostTried = strcmp(argv[2], "full") == 0 ? 0 : atol(argv[2]);
   if (argc >= 4)
      Only = argv[3];
   /* What the loader allocates for the library stays with the process. */
   if (__lsan_disable)
      __lsan_disable();
   const int Opened = openHarness(2, argv);
   if (__lsan_enable)
      __lsan_enable();
   if (Opened != 0)
      return 2;
   int Failed = Only ? 0 : runInChild("first call out of memory", firstCallOutOfMemory, 0);
   for (unsigned i = 0; i < sizeof Operations / sizeof *Operations; ++i)
      if (Only == nullptr || strcmp(Only, Operations[i].Name) == 0)
         Failed += runInChild(Operations[i].Name, sweep, i);
   for (unsigned i = 0; i < sizeof FirstScriptCalls / sizeof *FirstScriptCalls; ++i)
      if (Only == nullptr || strcmp(Only, FirstScriptCalls[i].Name) == 0)
         Failed += runInChild(FirstScriptCalls[i].Name, sweepFirstScriptCall, i);
   Failures += Failed;
   return closeHarness();
}
