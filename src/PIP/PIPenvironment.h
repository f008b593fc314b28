// PIPenvironment: a set of environment variables for a child process or for the process
// itself. Names are matched without regard to letter case; the first spelling stored is kept.
#pragma once

#include "PIPptrArray.h"

#include "../COL/COLmap.h"
#include "../COL/COLstring.h"

// One variable: three separate heap texts.
class PIPenvironmentVariable
{
public:
   PIPenvironmentVariable();
   PIPenvironmentVariable(const char* Name, const char* Value);
   PIPenvironmentVariable(const PIPenvironmentVariable& Other);
   PIPenvironmentVariable& operator=(const PIPenvironmentVariable& Other);
   ~PIPenvironmentVariable();

   // Replaces the value and the Name=Value text, built from NewName.
   void setValue(const char* NewName, const char* NewValue);
   // Frees the value (now null) and leaves "Name=" as the Name=Value text.
   void empty();

   char* Name;
   char* Value;
   char* NameValue;

private:
   void freeAll();
};

// Orders the variables by PIPenvironment::compareNames.
struct PIPenvironmentNameCompare
{
   int operator()(const COLstring& First, const COLstring& Second) const;
};

class PIPenvironment
{
public:
   // Envp may be null; for names that compare equal the first entry wins.
   explicit PIPenvironment(char** Envp = nullptr);
   virtual ~PIPenvironment();
   PIPenvironment(const PIPenvironment&) = delete;
   PIPenvironment& operator=(const PIPenvironment&) = delete;

   static int compareNames(const COLstring& First, const COLstring& Second);

   void setVariable(const COLstring& Name, const COLstring& Value);
   void clear();
   // Each variable's Name=Value text in name order, then a null pointer. The pointers stay
   // valid until the next change or the destruction of the environment.
   const char** envp();
   // Every Name=Value text followed by a zero byte, then one more zero byte.
   void toBlock(COLstring& Block);
   void applyToProcess();
   void removeFromProcess();
   int countOfVariable() const;

private:
   COLmap<COLstring, PIPenvironmentVariable, PIPenvironmentNameCompare> Variables;
   PIPptrArray<const char> Array;
   bool ArrayOutOfDate;
};
