// File-system functions: tests, path text, the working directory, changes to the file system,
// whole-file input and output, copies, tree removal, the temporary directory and the directory
// of the running executable.
//
// Every failed platform call raises a COLerror whose text names the operation and the path and
// ends with the C library's error text; its code is the error number.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>
#include <ctime>

class COLostream;
class FILpathTranslator;
template <class T> class COLauto;

// --- Tests and facts ---------------------------------------------------------------------

bool FILexists(const COLstring& Path);
// The answer of access() with Mode; a missing path is an error (code 0x80000201).
bool FILcheckAccess(const COLstring& Path, int Mode);
// A missing path is an error, not false.
bool FILisDirectory(const COLstring& Path);
bool FILisSymbolicLink(const COLstring& Path);
uint64_t FILfileSize(const COLstring& Path);
time_t FILmodified(const COLstring& Path);

// --- Path text ---------------------------------------------------------------------------

// Appends "/" unless the text ends with one (an empty text becomes "/").
void FILappendPathSeparator(COLstring& Path);
// Removes one final "/" from a text of two or more characters.
void FILstripTrailingSlash(COLstring& Path);
void FILstripLeadingSlash(COLstring& Path);
void FILbackslashesToSlashes(COLstring& Path);
// Expands ${NAME} references, then a leading "~" (alone or before a separator) to HOME.
COLstring FILexpandHome(const COLstring& Path);
// The working directory, always ending with "/".
COLstring FILgetCurrentDirectory();
// "./"
COLstring FILrelativeCurrentDirectory();

// --- Changes -----------------------------------------------------------------------------

void FILchangeDirectory(const COLstring& Path);
void FILchangeMode(const COLstring& Path, unsigned Mode);
void FILtruncate(const COLstring& Path, uint64_t Length);
void FILrename(const COLstring& From, const COLstring& To);
void FILremove(const COLstring& Path);
// Nothing for an empty text or a missing path.
void FILremoveIfExists(const COLstring& Path);
void FILremoveEmptyDirectory(const COLstring& Path);
// Owner is a user name, or null for none; the new directory then gets that user and the
// user's primary group.
void FILmakeDirectory(const COLstring& Path, unsigned Mode, const char* Owner = nullptr);
// Makes every missing directory of the chain; existing ones are left alone.
void FILmakeDirectories(const COLstring& Path, unsigned Mode, const char* Owner = nullptr);
// Makes the directory chain of the text up to its last "/".
void FILmakeParentDirectory(const COLstring& Path, unsigned Mode);

// --- Whole files -------------------------------------------------------------------------

void FILreadFile(const COLstring& Path, COLstring& Contents);
// Creates or empties the file (making a missing directory) and writes the bytes.
void FILwriteFile(const COLstring& Path, const COLstring& Contents);
// Appends the bytes; a missing file is created.
void FILappendFile(const COLstring& Path, const COLstring& Contents);

// --- Composite tests ---------------------------------------------------------------------

// Tests the translator's result for the path when a translator is set, else the path.
bool FILexistsTranslated(const COLstring& Path, const COLauto<FILpathTranslator>& Translator);
// True when a listing of "*" in the directory gives no entry (hidden entries do not count).
bool FILisDirectoryEmpty(const COLstring& Path);
// True when the text, or a leading part of it cut at a blank, names an existing file.
bool FILcommandPathExists(const COLstring& CommandLine);

// HOME + "/tmp/" when HOME is set, else TMPDIR + "/", else "/"; made (0700) when missing.
void FILgetTemporaryDirectory(COLstring& Directory);

// --- Copies and removal of trees ---------------------------------------------------------

void FILcopyFile(const COLstring& From, const COLstring& To, bool Overwrite);
void FILcopyDirectory(const COLstring& From, const COLstring& To, unsigned Mode, bool CopyHidden);
// The first failure stops the removal with its error.
void FILremoveDirectory(const COLstring& Path);
// Failures are written to Log and the removal goes on.
void FILremoveDirectoryLogged(const COLstring& Path, COLostream& Log);
// Depth-first removal that never follows symbolic links; tried up to three times.
void FILremoveTree(const COLstring& Path);

// --- The running executable --------------------------------------------------------------

void FILsetExecutableFileDirectory(const COLstring& ExecutablePath);
void FILgetExecutableFileDirectory(COLstring& Directory);
COLstring FILgetExecutableFileName();
void FILgetExecutablePath(COLstring& Path);
