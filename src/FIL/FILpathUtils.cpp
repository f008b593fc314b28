/*
 * Works on path text: it normalizes paths, makes them absolute, cuts them into parts and expands
 * references in them. FILnormalizePath is the core; FILjoinPath and FILmakeAbsolutePath return its
 * output, and the FILabsolute functions and FILexpandPath build on those. When a last component is
 * looked for, "/" and the backslash both count as separators. The current directory is asked for
 * only when a relative path meets an empty Base.
 */
#include "FILpathUtils.h"

#include "FILutils.h"

#include "../COL/COLerror.h"
#include "../COL/COLexpandEnvironment.h"
#include "../COL/COLvector.h"

#include <cctype>
#include <cstring>

namespace
{
const char FILnativeSeparator[] = "/";
const char FILforeignSeparator[] = "\\";

bool isSeparator(char c)
{
   return c == FILnativeSeparator[0] || c == FILforeignSeparator[0];
}

bool isDriveLetter(char c)
{
   return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Position of the last "/" or backslash, or -1.
int lastSeparator(const COLstring& Path)
{
   for (int i = Path.size() - 1; i >= 0; --i)
   {
      if (isSeparator(Path[i]))
         return i;
   }
   return -1;
}

// Without a separator the position is -1, so the copy starts at 0 and takes the whole text. A path
// that ends in a separator gives an empty component.
COLstring lastComponent(const COLstring& Path)
{
   return COLstring(Path, lastSeparator(Path) + 1);
}
} // namespace

// Runs a small state machine that appends to Out and cuts it back when a "." or ".." segment ends:
// "/a/./b/../c" becomes "/a/c". Links are not looked at, so where "b" is a link to a directory the
// result can name another place than the system would reach.
COLstring FILnormalizePath(const COLstring& Path)
{
   const char* Text = Path.c_str();
   int Length = Path.size();
   COLstring Out;
   Out.reserve(Length + 1);
   // Every separator after the prefix is written in this form, whichever form the input used:
   // "C:/a/b" gives "C:\a\b".
   char Separator = '/';
   int i = 0;
   if (Length >= 1 && Text[0] == '/')
   {
      Out += "/";
      i = 1;
   }
   else if (Length >= 2 && Text[0] == '\\' && Text[1] == '\\')
   {
      Out += "\\\\";
      Separator = '\\';
      i = 2;
   }
   else if (Length >= 3 && isDriveLetter(Text[0]) && Text[1] == ':' && isSeparator(Text[2]))
   {
      Out.append(1, Text[0]);
      Out += ":\\";
      Separator = '\\';
      i = 3;
   }

   // Starts of the kept segments; the first entry is the floor that ".." cannot pass.
   COLvector<int> SegmentStarts;
   SegmentStarts.push_back(Out.size());
   enum
   {
      SegmentStart,
      InName,
      OneDot,
      TwoDots
   } State = SegmentStart;

   auto backTo = [&](int Position) { Out.setSize(Position); };
   for (; i < Length; ++i)
   {
      char c = Text[i];
      bool Sep = isSeparator(c);
      switch (State)
      {
      case SegmentStart:
         // Further separators are skipped, so "a//b" gives "a/b".
         if (Sep)
            break;
         Out.append(1, c);
         State = c == '.' ? OneDot : InName;
         break;
      case InName:
         if (Sep)
         {
            Out.append(1, Separator);
            SegmentStarts.push_back(Out.size());
            State = SegmentStart;
         }
         else
         {
            Out.append(1, c);
         }
         break;
      case OneDot:
         if (c == '.')
         {
            Out.append(1, c);
            State = TwoDots;
         }
         else if (Sep)
         {
            backTo(SegmentStarts[SegmentStarts.size() - 1]);
            State = SegmentStart;
         }
         else
         {
            Out.append(1, c);
            State = InName;
         }
         break;
      case TwoDots:
         if (Sep)
         {
            // In "../a/../b" the first ".." stays and sets the floor to 3. The second drops the
            // start of its own segment, 5, and cuts Out back to 3, where "a" began, which gives
            // "../b".
            if (SegmentStarts.size() > 1)
            {
               SegmentStarts.remove(SegmentStarts.size() - 1);
               backTo(SegmentStarts[SegmentStarts.size() - 1]);
            }
            else
            {
               // Nothing to remove: the "../" stays and becomes the new floor.
               Out.append(1, Separator);
               SegmentStarts[0] = Out.size();
            }
            State = SegmentStart;
         }
         else
         {
            Out.append(1, c);
            State = InName;
         }
         break;
      }
   }
   // The text can end in a dot segment that no separator has closed: a last "." is cut off, and
   // "a/b/.." gives "a/". A ".." with nothing to remove stays as written.
   if (State == OneDot)
   {
      backTo(SegmentStarts[SegmentStarts.size() - 1]);
   }
   else if (State == TwoDots && SegmentStarts.size() > 1)
   {
      SegmentStarts.remove(SegmentStarts.size() - 1);
      backTo(SegmentStarts[SegmentStarts.size() - 1]);
   }
   return Out;
}

// A bare drive such as "C:" counts as absolute, but "C:name" does not, since Windows resolves it
// against the current directory of that drive.
bool FILisAbsolutePath(const COLstring& Path)
{
   int Length = Path.size();
   if (Length >= 2 && isDriveLetter(Path[0]) && Path[1] == ':')
      return Length == 2 || isSeparator(Path[2]);
   if (Length >= 2 && Path[0] == '\\' && Path[1] == '\\')
      return true;
   return Length >= 1 && Path[0] == FILnativeSeparator[0];
}

COLstring FILmakeAbsolutePath(const COLstring& Path, COLstring& Base)
{
   if (FILisAbsolutePath(Path))
      return FILnormalizePath(Path);
   if (Base.size() == 0)
      Base = FILgetCurrentDirectory();
   return FILjoinPath(Base, Path);
}

COLstring FILjoinPath(const COLstring& Base, const COLstring& Path)
{
   if (Base.size() == 0)
      return FILnormalizePath(Path);
   COLstring Joined(Base);
   if (Joined[Joined.size() - 1] != '/')
      Joined += "/";
   Joined += Path;
   return FILnormalizePath(Joined);
}

COLstring FILpathExtension(const COLstring& Path, bool WithDot)
{
   // Only the last component is searched, so "/a.d/file" has no extension. A leading dot counts
   // like any other: ".profile" gives "profile".
   COLstring Name = lastComponent(Path);
   int Dot = Name.rfind(COLstring("."));
   if (Dot < 0)
      return COLstring();
   return COLstring(Name, WithDot ? Dot : Dot + 1);
}

COLstring FILpathFileName(const COLstring& Path)
{
   return lastComponent(Path);
}

// Only the last dot and what follows it are cut: "a.tar.gz" gives "a.tar", and ".profile" gives an
// empty name.
COLstring FILpathBaseName(const COLstring& Path)
{
   COLstring Name = lastComponent(Path);
   int Dot = Name.rfind(COLstring("."));
   return Dot < 0 ? Name : Name.substr(0, Dot);
}

COLstring FILpathDirectory(const COLstring& Path, bool Normalize)
{
   COLstring Directory = Path.substr(0, lastSeparator(Path) + 1);
   return Normalize ? FILnormalizePath(Directory) : Directory;
}

COLstring FILabsolutePathDirectory(const COLstring& Path, const COLstring& Base)
{
   // FILmakeAbsolutePath writes to an empty Base, so it gets a copy and the caller's text stays as
   // it is.
   COLstring BaseCopy(Base);
   return FILpathDirectory(FILmakeAbsolutePath(Path, BaseCopy), true);
}

COLstring FILpathRoot(const COLstring& Path)
{
   int Length = Path.size();
   if (Length < 2)
      return COLstring();
   if (isDriveLetter(Path[0]) && Path[1] == ':')
   {
      if (Length == 2)
         return Path + "\\";
      if (isSeparator(Path[2]))
         return Path.substr(0, 3);
      return COLstring();
   }
   if (Length >= 3 && (Path[0] == '\\' || Path[1] == '\\'))
   {
      // In "\\srv\share\x" the first search finds the backslash after "srv" and the second the one
      // after "share", so the root is "\\srv\share\".
      int First = Path.findChar('\\', 2);
      int Second = First < 0 ? -1 : Path.findChar('\\', First + 1);
      return Second < 0 ? COLstring() : Path.substr(0, Second + 1);
   }
   return COLstring();
}

COLstring FILabsolutePathRoot(const COLstring& Path, const COLstring& Base)
{
   COLstring BaseCopy(Base);
   return FILpathRoot(FILmakeAbsolutePath(Path, BaseCopy));
}

// An empty path stays empty instead of becoming the current directory.
COLstring FILexpandPath(const COLstring& Path)
{
   if (Path.size() == 0)
      return Path;
   COLstring Expanded = FILexpandHome(Path);
   // Variables that refer to themselves would grow forever; the passes are bounded.
   for (int Pass = 0; Pass < 64; ++Pass)
   {
      COLstring Next = COLexpandEnvironment(Expanded);
      if (Next == Expanded && Next.size() == Expanded.size())
         break;
      Expanded = Next;
   }
   COLstring Base;
   return FILmakeAbsolutePath(Expanded, Base);
}

// Walks upward from Path and then appends the finds in reverse: "/a/b/c" gives "/a" and then
// "/a/b". The path itself and its root are left out, and what Ancestors already holds stays in
// front.
void FILpathAncestors(COLvector<COLstring>& Ancestors, const COLstring& Path)
{
   COLstring Root = FILstripTrailingSeparators(FILpathRoot(Path), false);
   COLvector<COLstring> Found;
   COLstring Current = FILstripTrailingSeparators(Path, false);
   for (;;)
   {
      int Last = lastSeparator(Current);
      if (Last < 0)
         break;
      COLstring Parent = FILstripTrailingSeparators(Current.substr(0, Last), false);
      if (Parent.size() == 0 || (Root.size() > 0 && Parent == Root))
         break;
      Found.push_back(Parent);
      Current = Parent;
   }
   for (int i = Found.size() - 1; i >= 0; --i)
      Ancestors.push_back(Found[i]);
}

// The root "/" comes back empty, which callers have to allow for. With StripDots, dots and
// separators go in any mix, so "a/.." gives "a".
COLstring FILstripTrailingSeparators(const COLstring& Path, bool StripDots)
{
   int End = Path.size();
   while (End > 0 && (isSeparator(Path[End - 1]) || (StripDots && Path[End - 1] == '.')))
      --End;
   return Path.substr(0, End);
}

COLstring FILpathWithSeparator(const COLstring& Path, const char* Sep)
{
   COL_PRE_MSG(Sep, "Separator can't be NULL");
   return FILstripTrailingSeparators(Path, false) + Sep;
}

COLstring FILnativePath(const COLstring& Path)
{
   COLstring Native(Path);
   Native.replaceChar('\\', '/');
   return Native;
}

COLstring FILposixPath(const COLstring& Path)
{
   return FILnativePath(Path);
}

// A dot or separator is kept only straight after a kept ordinary character, so two of them never
// stand side by side: "../a/./b" gives "a/b", and "a..b" gives "a.b".
COLstring FILsanitizeRelativePath(const COLstring& Path)
{
   COLstring Out;
   // What came before the current character decides whether a dot or separator may stay.
   enum
   {
      AtStart,
      AfterKeptSpecial,
      AfterKeptOther,
      AfterDropped
   } Previous = AtStart;
   for (int i = 0; i < Path.size(); ++i)
   {
      char c = Path[i];
      // strchr also finds the '\0' that ends its list, so the second test keeps a zero byte from
      // counting as a forbidden character.
      if (std::strchr("\"*:<>?|", c) != nullptr && c != '\0')
      {
         Previous = AfterDropped;
         continue;
      }
      bool Special = c == '.' || c == '/' || c == '\\';
      if (Special && Previous != AfterKeptOther)
      {
         Previous = AfterDropped;
         continue;
      }
      Out.append(1, c);
      Previous = Special ? AfterKeptSpecial : AfterKeptOther;
   }
   return Out;
}
