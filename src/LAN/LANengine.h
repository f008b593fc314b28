// LANengine: one Python sub-interpreter with its own modules, module search path, __main__
// dictionary and output stream. Every definition engine owns one; scripts of one engine never
// see the globals of another.
//
// The sub-interpreter, and the process-wide interpreter with the first one, are made when the
// engine is first used (the first LANengineLock), so an engine whose definition runs no script
// never needs either. A failed start throws COLerror from that lock; the next one tries again.
//
// LANengineLock holds the interpreter lock with the engine's thread state current. The engine
// keeps one thread state per thread that uses it, so an engine may be used by several threads
// in turn (one at a time). Every operation that calls the interpreter takes the lock itself;
// callers that bind globals or read results between calls hold one around the whole sequence.
#pragma once

#include "../COL/COLrefCounted.h"
#include "../COL/COLstring.h"
#include "LANinterpreter.h"
#include "LANpythonTypes.h"

class COLostream;
class LANenginePrivate;
class LANfunctionPrivate;

// The file name that a script's code carries, in its tracebacks and syntax errors.
extern const char LANscriptFileName[];

// The host's answer to a script's query (the text may be null); the answer stays the host's.
using LANqueryCallback = const char* (*)(const char* Query, const char* Text, void* Context);

class LANengine : public COLrefCounted
{
public:
   // The output stream receives what scripts print; it is not owned and may be null.
   explicit LANengine(COLostream* pOutputStream);
   LANengine();
   ~LANengine() override;
   LANengine(const LANengine&) = delete;
   LANengine& operator=(const LANengine&) = delete;

   // Binds the __main__ dictionary, redirects the output and imports "string"; false with the
   // error text when that fails.
   bool initialize(COLstring& ErrorText);

   // setLibraryPath and initialize: on the engine's first use when it has no sub-interpreter
   // yet (a failure then throws COLerror there, and the next use tries again); otherwise at
   // once, false with the error text when that fails.
   bool start(const COLstring& LibraryPath, COLstring& ErrorText);
   // A fresh sub-interpreter started at once, unless the engine is fresh: then its state is
   // already that of a fresh one and nothing is done. False with the error text when the new
   // start fails.
   bool restart(const COLstring& LibraryPath, COLstring& ErrorText);
   // Started (or about to start on first use), and not used since: no script ran, no global,
   // path or query callback was set.
   bool isFresh() const;
   bool hasSubInterpreter() const;
   // The module search path: entries separated by ":", searched before the interpreter's
   // standard library.
   void setLibraryPath(const COLstring& Path);
   const COLstring& libraryPath() const;

   // Runs statements in the engine's dictionaries; Python errors throw COLerror.
   void execute(const char* Text);
   // The same, unless this engine has run exactly this text before.
   void executeOnce(const char* Text);
   // Compiles a script (file input, file name LANscriptFileName, which the callers that know
   // the script replace by its name in the error texts); the caller owns the code object and
   // gives it back through releaseFunction. A source the compiler refuses throws
   // LANsourceRefused; any other failure (no memory) a plain COLerror.
   PyObject* compile(const char* Text);
   void evaluate(PyObject* pCode);
   void releaseFunction(LANfunctionPrivate* pFunction);

   // The engine's own object Attribute of module Name (the module itself when Attribute is
   // null), borrowed: imported and taken once per sub-interpreter and held by the engine, so
   // that a script that later rebinds or deletes a name (in its globals, sys.modules or the
   // module) does not change what the engine uses. A name in sys.modules that holds no module
   // is imported afresh. Python errors throw COLerror. The caller holds the engine lock.
   PyObject* held(const char* Name, const char* Attribute = nullptr);
   // Whether markDone(Key) was called in this sub-interpreter. A step marks itself done once it
   // succeeded, so that a step that failed half-way runs again on the next call.
   bool isDone(const char* Key) const;
   void markDone(const char* Key);

   // Sets a text global that lasts until the key is set again, the engine is reset or ends.
   void setKeyValuePair(const char* Key, const char* Value);
   void setOutputStream(COLostream* pStream);
   // Imports a module and calls one of its functions without arguments; reports on the output
   // stream only. Runs on the current thread state: the caller holds the engine lock.
   void callModuleFunction(const COLstring& ModuleName, const COLstring& FunctionName);
   void setQueryCallback(LANqueryCallback Callback, void* Context);

   PyObject* globals() const;
   PyObject* locals() const;
   // Null until the sub-interpreter is made.
   PyThreadState* threadState() const;
   // Whether an engine lock is held: a script of the engine runs (or the engine compiles, binds
   // or reads), and may have called the host back. Restarting or ending the engine then would
   // end the interpreter under that code.
   bool isInUse() const;

   // Replaces the sub-interpreter by a fresh one with the same output stream; the caller sets
   // the library path and initialises again.
   void reset();
   // Gives back every code object the engine compiled (their functions compile again on their
   // next use), then ends the sub-interpreter as reset() does and leaves no new one: nothing of
   // the interpreter stays for the engine's owner to give back later, on whatever thread.
   void end();

   // The functions holding a code object of this engine, for end(); LANfunction keeps the list.
   void noteCompiled(LANfunctionPrivate* pFunction);
   void forgetFunction(LANfunctionPrivate* pFunction) noexcept;

private:
   friend class LANengineLock;
   // setLibraryPath and initialize at once.
   bool startNow(const COLstring& LibraryPath, COLstring& ErrorText);
   // The start that start() left for the first use; throws COLerror when it fails.
   void runPendingStart();
   // Adds to a failed start's text the modules it took from the engine's own folders.
   void nameModulesFromFolders(COLstring& ErrorText);

   LANenginePrivate* pMember;
};

class LANengineLock
{
public:
   explicit LANengineLock(LANengine& Engine);
   explicit LANengineLock(LANengine* pEngine) : LANengineLock(*pEngine) {}
   ~LANengineLock();
   LANengineLock(const LANengineLock&) = delete;
   LANengineLock& operator=(const LANengineLock&) = delete;

private:
   LANinterpreterLockScope InterpreterLock;
   LANenginePrivate* pMember = nullptr;
   bool Swapped = false;
   PyThreadState* pPrevious = nullptr;
};
