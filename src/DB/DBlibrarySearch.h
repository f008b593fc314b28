// The search for database client libraries on disk: directories from an environment path
// variable and the fixed library directories, and the best file of a directory by major
// version. Every step is written to a report stream.
#pragma once
#include "COLstring.h"
#include "COLvector.h"

// The environment variable whose directories are searched first.
extern const char* const DBlibraryPathVariable; // "LD_LIBRARY_PATH"

void DBsearchDirectoriesFromEnvironment(const COLstring& VariableName,
                                        COLvector<COLstring>& Directories, COLostream& Report);
// The fixed library directories of the platform, after those of the environment.
void DBappendSystemLibraryDirectories(COLvector<COLstring>& Directories);
// Picks the file of Directory matching the shell Pattern with the highest major version; a
// name without a version number is taken at once. World-writable directories are skipped.
bool DBfindLibraryInDirectory(const COLstring& Directory, const COLstring& Pattern,
                              COLstring& Path, COLostream& Report);
bool DBfindLibraryInDirectories(const COLvector<COLstring>& Directories, const COLstring& Pattern,
                                COLstring& Path, COLostream& Report);
// The first number of a dotted file name: 21 for libmysqlclient.so.21; -1 when none.
int DBlibraryMajorVersion(const COLstring& FileName);
// The newest unixODBC installation of the macOS package manager's folder.
bool DBfindUnixOdbcDirectory(COLstring& Directory, COLostream& Report);
