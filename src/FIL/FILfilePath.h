// FILfilePath: one path taken apart into drive, directories, base name and extension, after
// making it absolute and resolving "." and "..".
#pragma once

#include "../COL/COLstring.h"

class FILfilePathPrivate;

class FILfilePath
{
public:
   FILfilePath();
   ~FILfilePath();
   FILfilePath(const FILfilePath&) = delete;
   FILfilePath& operator=(const FILfilePath&) = delete;

   // Parses a new path; a relative path is taken relative to the base directory. A ".."
   // above the root raises "Unable to resolve '<path>'".
   void setPath(const char* Path);
   // The base directory for relative paths; null means the current working directory.
   void setCurrentDirectory(const char* Directory = nullptr);

   const char* drive() const;
   // Drive and directory text: "/" and every directory followed by "/".
   COLstring directory() const;
   void directory(COLstring& Out) const;
   int countOfDirectory() const;
   const char* directoryAt(int Index) const;
   const char* baseName() const;
   const char* extension() const;
   // Base name, then "." and the extension when there is one.
   COLstring fileName() const;
   void fileName(COLstring& Out) const;
   COLstring fullPath() const;
   void fullPath(COLstring& Out) const;

private:
   FILfilePathPrivate* pMember;
};
