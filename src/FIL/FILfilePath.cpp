/*
 * Makes a path absolute, with backslashes read as slashes, and splits it by overwriting the
 * separators in one buffer with zeros. Directories, base name and extension are pointers into that
 * buffer, so they hold only until the next setPath. A relative path gets its base from a nested
 * path object made on first need. Directory text, file name and full path are joined again from
 * the resolved parts when asked for.
 */
#include "FILfilePath.h"

#include "FILutils.h"

#include "../COL/COLerror.h"
#include "../COL/COLsimpleBuffer.h"
#include "../COL/COLvector.h"

#include <cstring>

class FILfilePathPrivate
{
public:
   // The absolute path with its terminating zero; parsing cuts it in place.
   COLsimpleBuffer FileNameBuffer;
   COLvector<const char*> Directories;
   const char* BaseName = "";
   const char* Extension = "";
   const char* Drive = "";
   // Built on first use, cleared by every new path.
   mutable COLstring DirectoryText;
   FILfilePath* pCurrentDirExtractor = nullptr;

   ~FILfilePathPrivate() { delete pCurrentDirExtractor; }

   void parse(const char* Path);
   void setBaseDirectory(const char* Directory);
   void resolveDirectories();
   const COLstring& directoryText() const;
};

namespace
{
bool isDotDot(const char* Component)
{
   return std::strcmp(Component, "..") == 0;
}
} // namespace

// For "/a/./b/../c.tar.gz" the cut gives a, ., b, .. and c.tar.gz; the last becomes the name, the
// rest resolves to a, and the name splits into base "c.tar" and extension "gz".
void FILfilePathPrivate::parse(const char* Path)
{
   COLstring Text(Path);
   Text.replaceChar('\\', '/');
   if (Text.size() == 0 || Text[0] != '/')
   {
      // The working directory is taken once here; a later change of it is not seen until
      // setCurrentDirectory is called.
      if (pCurrentDirExtractor == nullptr)
         setBaseDirectory(nullptr);
      COL_POST(pCurrentDirExtractor != NULL);
      Text = pCurrentDirExtractor->directory() + Text;
   }
   FileNameBuffer.resize(0);
   FileNameBuffer = Text.c_str();

   // Cut at every "/": each component starts after one.
   Directories.resize(0);
   char* Cursor = reinterpret_cast<char*>(FileNameBuffer.data());
   char* End = Cursor + Text.size();
   for (; Cursor < End; ++Cursor)
   {
      if (*Cursor == '/')
      {
         *Cursor = '\0';
         Directories.push_back(Cursor + 1);
      }
   }
   // The last component is the file name.
   char* FileName = const_cast<char*>(Directories[Directories.size() - 1]);
   // The text starts with "/", so the list holds at least one component. The name leaves it before
   // the directories are resolved.
   Directories.remove(Directories.size() - 1);
   BaseName = FileName;

   resolveDirectories();
   DirectoryText.clear();

   // The extension follows the last dot after the first character of the name.
   Extension = "";
   // Searching from the second character leaves ".profile" without an extension; an empty name has
   // no second character to search.
   char* LastDot = FileName[0] == '\0' ? nullptr : std::strrchr(FileName + 1, '.');
   if (LastDot != nullptr)
   {
      *LastDot = '\0';
      Extension = LastDot + 1;
   }
}

// The base for relative paths: the given directory, or the working directory, as a parsed path
// of its own ending with "/".
void FILfilePathPrivate::setBaseDirectory(const char* Directory)
{
   COLstring Base = Directory == nullptr ? FILgetCurrentDirectory() : COLstring(Directory);
   Base.replaceChar('\\', '/');
   // Without the final "/", the last folder would be parsed as a file name and be missing from
   // directory().
   FILappendPathSeparator(Base);
   if (pCurrentDirExtractor == nullptr)
      pCurrentDirExtractor = new FILfilePath;
   pCurrentDirExtractor->setPath(Base.c_str());
}

void FILfilePathPrivate::resolveDirectories()
{
   int i = 0;
   // After a removal the next component sits at the same index, so i stays. For a, b, .., c the
   // ".." at 2 removes entries 2 and 1, i becomes 1 and c is next.
   while (i < Directories.size())
   {
      const char* Component = Directories[i];
      if (Component[0] == '\0' || std::strcmp(Component, ".") == 0)
      {
         Directories.remove(i);
      }
      else if (isDotDot(Component))
      {
         if (i == 0)
            throw COLerror("Unable to resolve", __LINE__, "FILfilePath", 0x80000100);
         // The higher index goes first, so i - 1 still names the parent.
         Directories.remove(i);
         Directories.remove(i - 1);
         --i;
      }
      else
      {
         ++i;
      }
   }
}

const COLstring& FILfilePathPrivate::directoryText() const
{
   // Empty means not built yet: a built text holds at least "/".
   if (DirectoryText.size() == 0)
   {
      DirectoryText = "/";
      for (int i = 0; i < Directories.size(); ++i)
      {
         DirectoryText += Directories[i];
         DirectoryText += "/";
      }
   }
   return DirectoryText;
}

FILfilePath::FILfilePath() : pMember(new FILfilePathPrivate) {}

FILfilePath::~FILfilePath()
{
   delete pMember;
}

void FILfilePath::setPath(const char* Path)
{
   try
   {
      pMember->parse(Path == nullptr ? "" : Path);
   }
   catch (const COLerror& Error)
   {
      // Clears the half-parsed state, so no part points into the old text and the preconditions of
      // drive() and extension() do not hold until a path parses.
      pMember->FileNameBuffer.resize(0);
      pMember->Directories.resize(0);
      pMember->BaseName = pMember->Extension = "";
      pMember->DirectoryText.clear();
      COLstring Text(Error.description());
      Text += " '";
      Text += Path == nullptr ? "" : Path;
      Text += "'";
      throw COLerror(Text, __LINE__, "FILfilePath", 0x80000100);
   }
}

void FILfilePath::setCurrentDirectory(const char* Directory)
{
   pMember->setBaseDirectory(Directory);
}

const char* FILfilePath::drive() const
{
   COL_PRE(pMember->FileNameBuffer.size() > 0);
   return pMember->Drive;
}

COLstring FILfilePath::directory() const
{
   COLstring Out;
   directory(Out);
   return Out;
}

void FILfilePath::directory(COLstring& Out) const
{
   Out = drive();
   Out += pMember->directoryText();
}

int FILfilePath::countOfDirectory() const
{
   return pMember->Directories.size();
}

const char* FILfilePath::directoryAt(int Index) const
{
   return pMember->Directories[Index];
}

const char* FILfilePath::baseName() const
{
   return pMember->BaseName;
}

const char* FILfilePath::extension() const
{
   COL_PRE(pMember->FileNameBuffer.size() > 0);
   return pMember->Extension;
}

COLstring FILfilePath::fileName() const
{
   COLstring Out;
   fileName(Out);
   return Out;
}

void FILfilePath::fileName(COLstring& Out) const
{
   // Appends rather than assigns; fullPath relies on this to add the name after the directory it
   // has just written.
   Out += baseName();
   const char* Extension = extension();
   if (Extension[0] != '\0')
   {
      Out += ".";
      Out += Extension;
   }
}

COLstring FILfilePath::fullPath() const
{
   COLstring Out;
   fullPath(Out);
   return Out;
}

void FILfilePath::fullPath(COLstring& Out) const
{
   directory(Out);
   fileName(Out);
}
