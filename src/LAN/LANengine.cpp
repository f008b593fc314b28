// The Python engine: one sub-interpreter per engine, and the lock that makes it current.
#include <Python.h>

#include "LANengine.h"

#include "../COL/COLauto.h"
#include "../COL/COLerror.h"
#include "../COL/COLhashmap.h"
#include "../COL/COLostream.h"
#include "../COL/COLutf8.h"
#include "../COL/COLenvironment.h"
#include "LANbridgeModules.h"
#include "LANdecimalModule.h"
#include "LANdictionaryInserter.h"
#include "LANforkRefusal.h"
#include "LANfunctionPrivate.h"
#include "LANioRedirectModule.h"
#include "LANobjectPtr.h"
#include "LANpythonError.h"
#include "LANpythonLibraryPath.h"
#include "LANscriptLimits.h"
#include "LANsourceRefused.h"
#include "LANsourceText.h"
#include "LANstringConversion.h"
#include "LANsubInterpreterEnd.h"
#include "LANtarsioModule.h"
#include "LANutil.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>

const char LANscriptFileName[] = "<script>";

class LANenginePrivate
{
public:
   // No sub-interpreter yet: it is made on first use.
   explicit LANenginePrivate(COLostream* pOutputStream) : pOutputStream(pOutputStream) {}
   // Ends the sub-interpreter, if one was made, or leaves it to the threads its scripts left
   // running (LANsubInterpreterEnd.h).
   ~LANenginePrivate();
   LANenginePrivate(const LANenginePrivate&) = delete;
   LANenginePrivate& operator=(const LANenginePrivate&) = delete;

   // Makes the sub-interpreter unless it exists. Called with the interpreter lock held.
   void makeSubInterpreter();
   // The engine's thread state for the calling thread, made on first use. Called with the
   // interpreter lock held, once the sub-interpreter exists.
   PyThreadState* threadStateOfCurrentThread(bool& Created);
   // Records the output stream in the current thread state's dictionary, where the output
   // module looks for it.
   void storeOutputStream();

   // __main__'s dictionary, one reference held: a script may take __main__ out of
   // sys.modules. The locals are the same dictionary.
   PyObject* pGlobals = nullptr;
   PyObject* pLocals = nullptr;
   COLstring LibraryPath;
   // The thread state that Py_NewInterpreter returned; null until the sub-interpreter is made.
   PyThreadState* pThreadState = nullptr;
   COLostream* pOutputStream;
   COLhashmap<COLstring, COLauto<LANdictionaryInserter>, COLhash<COLstring>> KeyValues;
   // What the host set (key/value pairs as texts, the query callback): a restart gives them to
   // the new sub-interpreter, so the host sets them once.
   COLhashmap<COLstring, COLstring, COLhash<COLstring>> HostValues;
   // Set when the host set a pair while no sub-interpreter could take it (a restart between the
   // end of the old one and the start of the new): the start sets the pairs.
   bool PairsWaiting = false;
   bool HasQueryCallback = false;
   LANqueryCallback QueryCallback = nullptr;
   void* QueryContext = nullptr;
   COLhashmap<COLstring, int, COLhash<COLstring>> ExecutedTexts;
   // What held() took, by "module" or "module:attribute"; one reference each.
   std::map<std::string, PyObject*> Held;

   PyInterpreterState* pInterpreter = nullptr;
   // One thread state per thread that used the engine. A sub-interpreter can only be ended
   // through its last thread state, so the others are deleted first.
   COLhashmap<unsigned long long, PyThreadState*, COLhash<unsigned long long>> ThreadStates;
   // sys.path as the interpreter set it up: the standard library, searched after the
   // engine's own path.
   PyObject* pStandardPath = nullptr;

   // Where the engine is between its starts: not started, started on first use (LibraryPath
   // holds the path to give), started.
   enum class StartState
   {
      None,
      Pending,
      Done
   };
   StartState Start = StartState::None;
   // Set by every engine lock taken since the last start.
   bool Used = false;
   // The engine locks held (nested ones count each).
   unsigned CountOfLock = 0;
   // The functions that hold a code object compiled by this engine (LANfunctionPrivate::pCode),
   // also those of a sub-interpreter a restart replaced: end() gives them all back.
   std::unordered_set<LANfunctionPrivate*> Compiled;
};

namespace
{

// The UTF-8 characters of a source the compiler reads (LANsourceText.h). A byte that is no part
// of a UTF-8 character where the source is UTF-8 is a SyntaxError at its line and column, as a
// byte Python cannot decode would be.
bool LANsourceForCompiler(const COLstring& Text, COLstring& Source)
{
   size_t IllegalAt = 0;
   if (LANsourceCharacters(Text, LANutf8Optimized(), Source, IllegalAt))
      return true;
   int Line = 1;
   size_t LineStart = 0;
   for (size_t i = 0; i < IllegalAt; ++i)
      if (Text[static_cast<int32_t>(i)] == '\n')
      {
         ++Line;
         LineStart = i + 1;
      }
   char Message[160];
   std::snprintf(
       Message, sizeof Message, "the byte 0x%02X is no part of a UTF-8 character: %s",
       static_cast<unsigned>(static_cast<unsigned char>(Text[static_cast<int32_t>(IllegalAt)])),
       LANutf8Optimized() ? "with _VXMoptimizeForUtf8 on, a script is UTF-8 text"
                          : "the script declares UTF-8 in its first lines");
   LANobjectPtr Arguments(Py_BuildValue("(s(siiO))", Message, LANscriptFileName, Line,
                                        static_cast<int>(IllegalAt - LineStart + 1), Py_None));
   if (Arguments.get())
      PyErr_SetObject(PyExc_SyntaxError, Arguments.get());
   return false;
}

// The UTF-8 text above is compiled as it is, whatever coding declaration it holds.
PyCompilerFlags LANsourceFlags()
{
   PyCompilerFlags Flags = _PyCompilerFlags_INIT;
   Flags.cf_flags = PyCF_IGNORE_COOKIE | PyCF_SOURCE_IS_UTF8;
   return Flags;
}

// Appends the entries of the list From that the list To does not hold yet.
void LANappendMissing(PyObject* pTo, PyObject* pFrom)
{
   for (Py_ssize_t i = 0; i < PyList_GET_SIZE(pFrom); ++i)
   {
      // Held: the comparison may run Python code that changes the list.
      PyObject* pEntry = PyList_GET_ITEM(pFrom, i);
      Py_INCREF(pEntry);
      const LANobjectPtr Entry(pEntry);
      int Present = PySequence_Contains(pTo, pEntry);
      if (Present < 0 || (!Present && PyList_Append(pTo, pEntry) != 0))
         LANthrowPendingPythonError();
   }
}

// The modules a failed start took from the engine's own folders, as ", name (file)" each: one
// of them may stand in for a module of the standard library. Runs under the engine lock.
COLstring LANmodulesFromFolders(const COLstring& LibraryPath)
{
   COLstring Found;
   PyObject* pModules = PyImport_GetModuleDict(); // borrowed
   PyObject* pName = nullptr;
   PyObject* pModule = nullptr;
   Py_ssize_t Place = 0;
   while (pModules && PyDict_Next(pModules, &Place, &pName, &pModule))
   {
      if (!PyModule_Check(pModule))
         continue;
      LANobjectPtr File(PyModule_GetFilenameObject(pModule));
      const char* pFile = File.get() ? PyUnicode_AsUTF8(File.get()) : nullptr;
      const char* pText = pName && PyUnicode_Check(pName) ? PyUnicode_AsUTF8(pName) : nullptr;
      PyErr_Clear();
      if (!pFile || !pText)
         continue;
      const COLstring FileText(pFile);
      int Start = 0;
      while (Start <= static_cast<int>(LibraryPath.size()))
      {
         int End = LibraryPath.findChar(':', Start);
         if (End < 0)
            End = LibraryPath.size();
         COLstring Folder(LibraryPath.c_str() + Start, End - Start);
         if (Folder.size() > 0 && Folder[Folder.size() - 1] != '/')
            Folder += "/";
         if (Folder.size() > 1 && FileText.size() > Folder.size() &&
             std::strncmp(pFile, Folder.c_str(), Folder.size()) == 0)
         {
            Found += Found.size() > 0 ? ", " : "";
            Found += COLstring(pText) + " (" + FileText + ")";
            break;
         }
         Start = End + 1;
      }
   }
   return Found;
}

// The parser returns null with no exception set when it cannot allocate its tokenizer or the
// copy of the source the tokenizer reads: that failure is memory that ran out, and is raised as
// such, so that the caller has an exception to report.
void raiseSilentParserFailure()
{
   if (!PyErr_Occurred())
      PyErr_NoMemory();
}

} // namespace

void LANenginePrivate::makeSubInterpreter()
{
   if (pThreadState)
      return;
   PyThreadState* pBefore = nullptr;
   {
      // The new interpreter writes the environment and the zone state as it starts (it removes
      // __PYVENV_LAUNCHER__, and its time module reads the zone) and copies the environment into
      // its os.environ: no call of another thread reads either meanwhile, and a change through
      // the library's setter (_VXMputenv) waits until it has. Taken with this thread's state
      // current, so that the global lock goes while it waits.
      COLenvironmentWriteScope StartingInterpreter;
      pBefore = PyThreadState_Swap(nullptr);
      LANendFinishedSubInterpreters();
      pThreadState = Py_NewInterpreter();
   }
   if (!pThreadState)
   {
      PyThreadState_Swap(pBefore);
      throw COLerror("Unable to create a Python sub-interpreter", 0x80000100);
   }
   pInterpreter = PyThreadState_GetInterpreter(pThreadState);
   try
   {
      ThreadStates[LANcurrentThreadId()] = pThreadState;
   }
   catch (...)
   {
      // The new sub-interpreter's state is current: end it and give the caller's state back,
      // so that the caller's lock scope releases the lock it took.
      Py_EndInterpreter(pThreadState);
      pThreadState = nullptr;
      pInterpreter = nullptr;
      PyThreadState_Swap(pBefore);
      throw;
   }
   // Before anything can print or fail: the interpreter made its streams on the host's fds.
   // They go before threading is imported, and the engine's come after it: threading keeps
   // the sys.stderr of its import in its main thread's object, which the sub-interpreter's end
   // frees only after its last collection, so that an engine's writer kept there would leave
   // its type behind with every sub-interpreter.
   const bool Cleared = LANclearStandardStreams();

   // threading remembers the thread that imported it first as its main thread, and ending the
   // sub-interpreter waits for that thread's state to go. Importing it here ties it to the
   // creating thread's state, which the engine deletes or ends itself.
   PyObject* pThreading = Cleared ? PyImport_ImportModule("threading") : nullptr;
   if (!pThreading)
      PyErr_Clear();
   Py_XDECREF(pThreading);

   // A set-up step that fails ends the new sub-interpreter and gives the caller's state back.
   const auto refuseStart = [&](const char* What)
   {
      PyErr_Clear();
      Py_EndInterpreter(pThreadState);
      pThreadState = nullptr;
      pInterpreter = nullptr;
      ThreadStates.removeAll();
      PyThreadState_Swap(pBefore);
      throw COLerror(What, 0x80000100);
   };
   if (!Cleared || !LANredirectStandardStreams())
      refuseStart("Unable to set the standard streams of a Python sub-interpreter");

   // A script's fork would kill its child with a fatal error on the host's fd 2.
   if (!LANforkRefused())
      refuseStart("Unable to refuse fork() in a Python sub-interpreter");

   // Its site folders' reports go to the engine's log, and its standard path holds them.
   if (pOutputStream)
      storeOutputStream();
   LANaddSiteFolders();
   LANrefuseSpentDecimalModule();
   PyObject* pPath = PySys_GetObject("path");
   pStandardPath = pPath ? PySequence_List(pPath) : nullptr;
   if (!pStandardPath)
      PyErr_Clear();
   PyThreadState_Swap(pBefore);
}

LANenginePrivate::~LANenginePrivate()
{
   if (!pThreadState)
      return;
   {
      // A destructor throws nothing: when the lock or a thread state for this thread cannot be
      // had, the sub-interpreter stays, as one whose threads still run does.
      std::optional<LANinterpreterLockScope> Lock;
      PyThreadState* pMine = nullptr;
      bool Created = false;
      try
      {
         Lock.emplace();
         pMine = threadStateOfCurrentThread(Created);
      }
      catch (...)
      {
         // Counted as an engine, as a sub-interpreter left to its threads is, so that no end of
         // the interpreter (the process's or an unload's) finalises it with this one still in.
         try
         {
            LANinterpreterEngineCreated();
         }
         catch (...)
         {
         }
         return;
      }
      PyThreadState* pBefore = PyThreadState_Swap(pMine);
      // What the interpreter reports while it ends goes to the engine's log.
      if (Created && pOutputStream)
         storeOutputStream();
      KeyValues.removeAll();
      LANrunInterpreterEndHook(pInterpreter);
      for (auto& Item : Held)
         Py_DECREF(Item.second);
      Held.clear();
      pLocals = nullptr;
      Py_CLEAR(pGlobals);
      Py_CLEAR(pStandardPath);
      for (auto Item = ThreadStates.begin(); Item != ThreadStates.end(); ++Item)
      {
         if (Item->value != pMine)
         {
            PyThreadState_Clear(Item->value);
            PyThreadState_Delete(Item->value);
         }
      }
      ThreadStates.removeAll();
      LANendSubInterpreter(pMine);
      LANendFinishedSubInterpreters();
      // The end leaves no thread state current; the one before comes back.
      PyThreadState_Swap(pBefore == pMine ? nullptr : pBefore);
   }
}

PyThreadState* LANenginePrivate::threadStateOfCurrentThread(bool& Created)
{
   const unsigned long long Thread = LANcurrentThreadId();
   COLhashmapPlace Place = ThreadStates.find(Thread);
   if (Place)
   {
      Created = false;
      return ThreadStates.value(Place);
   }
   PyThreadState* pState = PyThreadState_New(pInterpreter);
   if (!pState)
      throw COLerror("Unable to create a Python thread state", 0x80000100);
   try
   {
      ThreadStates.insert(Thread, pState);
   }
   catch (...)
   {
      PyThreadState_Clear(pState);
      PyThreadState_Delete(pState);
      throw;
   }
   Created = true;
   return pState;
}

void LANenginePrivate::storeOutputStream()
{
   PyObject* pDictionary = PyThreadState_GetDict();
   PyObject* pPointer = PyLong_FromVoidPtr(pOutputStream);
   if (!pDictionary || !pPointer ||
       PyDict_SetItemString(pDictionary, LANoutputStreamKey, pPointer) != 0)
      PyErr_Clear();
   Py_XDECREF(pPointer);
}

LANengineLock::LANengineLock(LANengine& Engine)
{
   LANenginePrivate& Member = *Engine.pMember;
   Member.makeSubInterpreter();
   if (Member.Start == LANenginePrivate::StartState::Pending)
      Engine.runPendingStart();
   Member.Used = true;
   bool Created = false;
   PyThreadState* pMine = Member.threadStateOfCurrentThread(Created);
   PyThreadState* pBefore = PyThreadState_Swap(pMine);
   if (pBefore != pMine)
   {
      Swapped = true;
      pPrevious = pBefore;
   }
   if (Created && Member.pOutputStream)
      Member.storeOutputStream();
   LANboundRecursionLimit();
   pMember = &Member;
   ++Member.CountOfLock;
}

LANengineLock::~LANengineLock()
{
   --pMember->CountOfLock;
   // A nested lock of another engine hands the outer engine's thread state back.
   if (Swapped)
      PyThreadState_Swap(pPrevious);
}

LANengine::LANengine(COLostream* pOutputStream) : pMember(nullptr)
{
   // The interpreter starts with the first engine lock, when a script first needs it.
   pMember = new LANenginePrivate(pOutputStream);
   // Counted from here, with or without a sub-interpreter: the engine's owner may hold Python
   // objects of the interpreter, which is therefore not finalised while the engine lives.
   LANinterpreterEngineCreated();
}

LANengine::LANengine() : LANengine(nullptr) {}

LANengine::~LANengine()
{
   delete pMember;
   LANinterpreterEngineDestroyed();
}

bool LANengine::initialize(COLstring& ErrorText)
{
   try
   {
      LANengineLock Lock(*this);
      PyObject* pMain = PyImport_ImportModule("__main__");
      LANcheckPythonResult(pMain);
      PyObject* pGlobals = PyModule_GetDict(pMain);
      Py_INCREF(pGlobals);
      Py_XSETREF(pMember->pGlobals, pGlobals);
      pMember->pLocals = pGlobals;
      Py_DECREF(pMain);
      LANholdTracebackFormatter();
      execute(LANioRedirectText);
      // Taken before any script runs, so that the host's callback reaches the module scripts
      // import, whatever they do to sys.modules later.
      held("_qorv_tarsio");
      execute("import string\n");
   }
   catch (const COLerror& Error)
   {
      ErrorText = Error.description();
      nameModulesFromFolders(ErrorText);
      return false;
   }
   return true;
}

void LANengine::nameModulesFromFolders(COLstring& ErrorText)
{
   try
   {
      LANengineLock Lock(*this);
      const COLstring Modules = LANmodulesFromFolders(pMember->LibraryPath);
      if (Modules.size() > 0)
      {
         if (ErrorText.size() > 0 && ErrorText[ErrorText.size() - 1] != '\n')
            ErrorText += "\n";
         ErrorText += "The start imported these modules from the engine's module path: ";
         ErrorText += Modules;
      }
   }
   catch (const COLerror&)
   {
   }
}

bool LANengine::start(const COLstring& LibraryPath, COLstring& ErrorText)
{
   if (!pMember->pThreadState)
   {
      pMember->LibraryPath = LibraryPath;
      pMember->Start = LANenginePrivate::StartState::Pending;
      pMember->Used = false;
      return true;
   }
   return startNow(LibraryPath, ErrorText);
}

bool LANengine::restart(const COLstring& LibraryPath, COLstring& ErrorText)
{
   if (isFresh())
      return true;
   reset();
   if (!startNow(LibraryPath, ErrorText))
      return false;
   // The host's pairs and callback are part of a fresh engine's state.
   for (auto Item = pMember->HostValues.begin(); Item != pMember->HostValues.end(); ++Item)
      setKeyValuePair(Item->key.c_str(), Item->value.c_str());
   if (pMember->HasQueryCallback)
      setQueryCallback(pMember->QueryCallback, pMember->QueryContext);
   return true;
}

bool LANengine::startNow(const COLstring& LibraryPath, COLstring& ErrorText)
{
   setLibraryPath(LibraryPath);
   if (!initialize(ErrorText))
      return false;
   if (pMember->PairsWaiting)
   {
      pMember->PairsWaiting = false;
      for (auto Item = pMember->HostValues.begin(); Item != pMember->HostValues.end(); ++Item)
         setKeyValuePair(Item->key.c_str(), Item->value.c_str());
   }
   pMember->Start = LANenginePrivate::StartState::Done;
   pMember->Used = false;
   return true;
}

void LANengine::runPendingStart()
{
   // The start's own engine locks must not start it again.
   pMember->Start = LANenginePrivate::StartState::None;
   const COLstring LibraryPath = pMember->LibraryPath;
   COLstring ErrorText;
   bool Started = false;
   try
   {
      Started = startNow(LibraryPath, ErrorText);
   }
   catch (...)
   {
      pMember->Start = LANenginePrivate::StartState::Pending;
      throw;
   }
   // The next use tries again.
   if (!Started)
   {
      pMember->Start = LANenginePrivate::StartState::Pending;
      throw COLerror(ErrorText, 0x80000100);
   }
}

bool LANengine::isFresh() const
{
   return pMember->Start != LANenginePrivate::StartState::None && !pMember->Used;
}

bool LANengine::hasSubInterpreter() const
{
   return pMember->pThreadState != nullptr;
}

void LANengine::setLibraryPath(const COLstring& Path)
{
   LANengineLock Lock(*this);
   pMember->LibraryPath = Path;

   // The engine's folders, then the standard library, then the working directory. An empty
   // entry would mean the working directory to the interpreter: it is left out.
   LANobjectPtr List(PyList_New(0));
   LANcheckPythonResult(List.get());
   LANobjectPtr Last(PyList_New(0));
   LANcheckPythonResult(Last.get());
   const char* pText = Path.c_str();
   const char* pEnd = pText + Path.size();
   for (;;)
   {
      const char* pColon = pText;
      while (pColon < pEnd && *pColon != ':')
         ++pColon;
      if (pColon > pText)
      {
         const COLstring Text(pText, static_cast<int>(pColon - pText));
         LANobjectPtr Entry(PyUnicode_DecodeFSDefaultAndSize(Text.c_str(), Text.size()));
         LANcheckPythonResult(Entry.get());
         PyObject* pTarget = LANisWorkingDirectoryEntry(Text) ? Last.get() : List.get();
         if (PyList_Append(pTarget, Entry.get()) != 0)
            LANthrowPendingPythonError();
      }
      if (pColon == pEnd)
         break;
      pText = pColon + 1;
   }
   if (pMember->pStandardPath)
      LANappendMissing(List.get(), pMember->pStandardPath);
   LANappendMissing(List.get(), Last.get());
   if (PySys_SetObject("path", List.get()) != 0)
      LANthrowPendingPythonError();
}

const COLstring& LANengine::libraryPath() const
{
   return pMember->LibraryPath;
}

void LANengine::execute(const char* Text)
{
   LANengineLock Lock(*this);
   COL_PRE(pMember->pGlobals != NULL);
   COLstring Source;
   if (!LANsourceForCompiler(Text, Source))
      LANthrowPendingPythonError();
   PyCompilerFlags Flags = LANsourceFlags();
   PyObject* pResult = PyRun_StringFlags(Source.c_str(), Py_file_input, pMember->pGlobals,
                                         pMember->pLocals, &Flags);
   if (!pResult)
      raiseSilentParserFailure();
   LANcheckPythonResult(pResult);
   Py_DECREF(pResult);
}

void LANengine::executeOnce(const char* Text)
{
   const COLstring Key(Text);
   if (pMember->ExecutedTexts.find(Key))
      return;
   pMember->ExecutedTexts.insert(Key, 0);
   execute(Text);
}

bool LANengine::isDone(const char* Key) const
{
   return pMember->ExecutedTexts.find(COLstring("\x01") + Key); // never a script text
}

void LANengine::markDone(const char* Key)
{
   pMember->ExecutedTexts.insert(COLstring("\x01") + Key, 0);
}

PyObject* LANengine::held(const char* Name, const char* Attribute)
{
   std::string Key(Name);
   if (Attribute)
      Key = Key + ":" + Attribute;
   auto Known = pMember->Held.find(Key);
   if (Known != pMember->Held.end())
      return Known->second;
   LANobjectPtr Object;
   if (!Attribute)
   {
      // The module and each package above it.
      PyObject* pModules = PyImport_GetModuleDict(); // borrowed
      const std::string Full(Name);
      for (size_t End = Full.find('.'); pModules; End = Full.find('.', End + 1))
      {
         const std::string Part = Full.substr(0, End);
         PyObject* pPresent = PyDict_GetItemString(pModules, Part.c_str());
         if (pPresent && !PyModule_Check(pPresent) &&
             PyDict_DelItemString(pModules, Part.c_str()) != 0)
            PyErr_Clear();
         if (End == std::string::npos)
            break;
      }
      Object.reset(PyImport_ImportModule(Name));
      LANcheckPythonResult(Object.get());
      if (!PyModule_Check(Object.get()))
         throw COLerror(COLstring("The module ") + Name + " could not be imported: a script "
                        "replaced it by another object",
                        0x80000100);
   }
   else
   {
      Object.reset(PyObject_GetAttrString(held(Name), Attribute));
      LANcheckPythonResult(Object.get());
   }
   pMember->Held[Key] = Object.get();
   return Object.release();
}

PyObject* LANengine::compile(const char* Text)
{
   LANengineLock Lock(*this);
   COLstring Copy(Text);
   LANremoveCarriageReturns(Copy);
   COLstring Source;
   PyCompilerFlags Flags = LANsourceFlags();
   LANobjectPtr Code(
       LANsourceForCompiler(Copy, Source)
           ? Py_CompileStringExFlags(Source.c_str(), LANscriptFileName, Py_file_input, &Flags, -1)
           : nullptr);
   if (!Code.get())
   {
      raiseSilentParserFailure();
      // A syntax error or a text the compiler cannot read is the source's; anything else
      // (MemoryError above all) is the moment's.
      const bool Verdict = PyErr_ExceptionMatches(PyExc_SyntaxError) ||
                           PyErr_ExceptionMatches(PyExc_ValueError);
      try
      {
         LANthrowPendingPythonError();
      }
      catch (const COLerror& Error)
      {
         if (Verdict)
            throw LANsourceRefused(Error);
         throw;
      }
   }
   LANthrowIfPythonError();
   return Code.release();
}

void LANengine::evaluate(PyObject* pCode)
{
   LANengineLock Lock(*this);
   COL_PRE(pMember->pGlobals != NULL);
   PyObject* pResult = PyEval_EvalCode(pCode, pMember->pGlobals, pMember->pLocals);
   LANendOpenLine();
   LANcheckPythonResult(pResult);
   Py_DECREF(pResult);
   LANthrowIfPythonError();
}

void LANengine::releaseFunction(LANfunctionPrivate* pFunction)
{
   pMember->Compiled.erase(pFunction);
   // Nothing to give back: the interpreter is not needed (nor made).
   if (!pFunction->pCode)
      return;
   LANengineLock Lock(*this);
   Py_CLEAR(pFunction->pCode);
   LANthrowIfPythonError();
}

void LANengine::setKeyValuePair(const char* Key, const char* Value)
{
   // A restart that is ending the old sub-interpreter (whose last output reached the host's log
   // callback, which sets a pair) has no dictionary to bind the pair in yet: the new start
   // binds it.
   if (!pMember->pGlobals && pMember->Start == LANenginePrivate::StartState::None)
   {
      pMember->HostValues[COLstring(Key)] = COLstring(Value);
      pMember->PairsWaiting = true;
      return;
   }
   // The pair outlives a restart: setting it leaves a fresh engine fresh.
   const bool Used = pMember->Used;
   LANengineLock Lock(*this);
   pMember->Used = Used;
   COL_PRE(pMember->pGlobals != NULL);
   const COLstring KeyText(Key);
   const COLstring ValueText(Value);
   pMember->KeyValues.remove(KeyText);

   LANobjectPtr pPyKey(LANstringToPython(KeyText.c_str(), KeyText.size()));
   LANobjectPtr pPyValue(LANstringToPython(ValueText.c_str(), ValueText.size()));
   if (!pPyKey.get() || !pPyValue.get())
      PyErr_Clear();
   COL_PRE(pPyKey.get() && pPyValue.get());

   COLauto<LANdictionaryInserter> Inserter(
       new LANdictionaryInserter(pMember->pGlobals, pPyKey.get(), pPyValue.get()));
   pMember->KeyValues[KeyText] = std::move(Inserter);
   pMember->HostValues[KeyText] = ValueText;
}

void LANengine::setQueryCallback(LANqueryCallback Callback, void* Context)
{
   // The callback outlives a restart: setting it leaves a fresh engine fresh.
   const bool Used = pMember->Used;
   LANengineLock Lock(*this);
   pMember->Used = Used;
   LANregisterQueryCallback(held("_qorv_tarsio"), Callback, Context);
   pMember->HasQueryCallback = true;
   pMember->QueryCallback = Callback;
   pMember->QueryContext = Context;
}

void LANengine::setOutputStream(COLostream* pStream)
{
   // The sub-interpreter, once made, records the stream itself.
   if (!pMember->pThreadState)
   {
      pMember->pOutputStream = pStream;
      return;
   }
   // The stream outlives a restart: setting it leaves a fresh engine fresh.
   const bool Used = pMember->Used;
   LANengineLock Lock(*this);
   pMember->Used = Used;
   pMember->pOutputStream = pStream;
   // Every thread state of the engine carries the stream.
   PyThreadState* pMine = PyThreadState_Get();
   for (auto Item = pMember->ThreadStates.begin(); Item != pMember->ThreadStates.end(); ++Item)
   {
      PyThreadState_Swap(Item->value);
      pMember->storeOutputStream();
   }
   PyThreadState_Swap(pMine);
}

void LANengine::callModuleFunction(const COLstring& ModuleName, const COLstring& FunctionName)
{
   // Reports go to the engine's log, never to the host's fd 2.
   auto Report = [this](const char* Text)
   {
      if (pMember->pOutputStream)
         *pMember->pOutputStream << Text;
   };
   LANobjectPtr Name(PyUnicode_DecodeLatin1(ModuleName.c_str(), ModuleName.size(), nullptr));
   LANobjectPtr Module(Name.get() ? PyImport_Import(Name.get()) : nullptr);
   if (!Module.get())
   {
      PyErr_Clear();
      Report("pModule is null\n");
      return;
   }
   const COLstring Function(FunctionName.c_str());
   LANobjectPtr Callable(PyObject_GetAttrString(Module.get(), Function.c_str()));
   if (!Callable.get())
   {
      PyErr_Clear();
      Report("pFunc invalid\n");
      Report("pFunc doesn't exist\n");
      return;
   }
   if (!PyCallable_Check(Callable.get()))
   {
      Report("pFunc invalid\n");
      Report("pFunc is not callable\n");
      return;
   }
   // The function's own exception is not reported; it must not stay pending either.
   LANobjectPtr Result(PyObject_CallObject(Callable.get(), nullptr));
   if (!Result.get())
      PyErr_Clear();
}

PyObject* LANengine::globals() const
{
   return pMember->pGlobals;
}

PyObject* LANengine::locals() const
{
   return pMember->pLocals;
}

PyThreadState* LANengine::threadState() const
{
   return pMember->pThreadState;
}

bool LANengine::isInUse() const
{
   return pMember->CountOfLock > 0;
}

void LANengine::noteCompiled(LANfunctionPrivate* pFunction)
{
   pMember->Compiled.insert(pFunction);
}

void LANengine::forgetFunction(LANfunctionPrivate* pFunction) noexcept
{
   pMember->Compiled.erase(pFunction);
}

void LANengine::end()
{
   if (!pMember->Compiled.empty())
   {
      LANengineLock Lock(*this);
      for (LANfunctionPrivate* pFunction : pMember->Compiled)
      {
         Py_CLEAR(pFunction->pCode);
         // As for a function bound to another engine: compiled again on its next use.
         if (pFunction->State == 1)
            pFunction->State = 3;
         pFunction->CompilePending = pFunction->State != 0;
      }
      pMember->Compiled.clear();
      PyErr_Clear();
   }
   reset();
}

void LANengine::reset()
{
   LANenginePrivate* pNew = new LANenginePrivate(pMember->pOutputStream);
   pNew->Compiled.swap(pMember->Compiled);
   pNew->HostValues = pMember->HostValues;
   pNew->PairsWaiting = pMember->PairsWaiting;
   pNew->HasQueryCallback = pMember->HasQueryCallback;
   pNew->QueryCallback = pMember->QueryCallback;
   pNew->QueryContext = pMember->QueryContext;
   LANenginePrivate* pOld = pMember;
   pMember = pNew;
   delete pOld;
}
