/*
 * Converts between a command-line string and a list of arguments under two quoting conventions.
 * The splitters scan once from left to right and toggle a quote flag, so quoted and unquoted parts
 * can meet in one argument: a"b c"d gives ab cd. The joiners escape by the rules of the matching
 * splitter, so a change to the rules on one side needs the same change on the other.
 */
#include "PIPcommandLine.h"

#include "../COL/COLerror.h"
#include "../COL/COLmath.h"

namespace
{
// Appends the multibyte character that starts at Text[Position] and returns its length, cut
// to what is left of the text.
int appendCharacter(COLstring& Argument, const COLstring& Text, int Position)
{
   int Length = 1;
   if (static_cast<unsigned char>(Text[Position]) >= 0x80)
      Length = COLmultiByteCharLength(Text.c_str() + Position);
   // Keeps the copy inside the string and the caller's index within its end: a length of 3 with 2
   // bytes left becomes 2.
   if (Length > Text.size() - Position)
      Length = Text.size() - Position;
   Argument.append(Text.c_str() + Position, Length);
   return Length;
}

COLstring quoteWindowsArgument(const COLstring& Argument)
{
   COLstring Result;
   int Backslashes = 0;
   bool HasWhitespace = false;
   for (int i = 0; i < Argument.size(); ++i)
   {
      const char Byte = Argument[i];
      if (PIPisWhitespace(Byte))
         HasWhitespace = true;
      if (Byte == '"')
      {
         // The run of n backslashes is already in Result, so n + 1 more make 2n + 1 before the
         // quote. One backslash and a quote become three backslashes and a quote, which the
         // Windows splitter reads back as the original pair.
         Result.append(Backslashes + 1, '\\');
         Backslashes = 0;
      }
      else if (Byte == '\\')
         ++Backslashes;
      else
         Backslashes = 0;
      Result += Byte;
   }
   // An empty argument becomes a pair of quotes; written as nothing, it would vanish between the
   // blanks of the joined line.
   if (HasWhitespace || Result.size() == 0)
   {
      // The closing quote must not be escaped by a trailing run of backslashes.
      Result.append(Backslashes, '\\');
      return "\"" + Result + "\"";
   }
   return Result;
}
} // namespace

void PIPsplitCommandLine(const COLstring& CommandLine, COLvector<COLstring>* pArgumentsOut)
{
   COL_ASSERT(pArgumentsOut);
   pArgumentsOut->clear();
   const int Size = CommandLine.size();
   int i = 0;
   for (;;)
   {
      while (i < Size && PIPisWhitespace(CommandLine[i]))
         ++i;
      if (i >= Size)
         return;
      COLstring Argument;
      // A quote left open runs to the end of the text, and a pair of quotes standing alone gives
      // an empty argument.
      bool InQuotes = false;
      while (i < Size)
      {
         const char Byte = CommandLine[i];
         if (PIPisWhitespace(Byte))
         {
            if (!InQuotes)
               break;
            Argument += Byte;
            ++i;
         }
         else if (Byte == '"')
         {
            InQuotes = !InQuotes;
            ++i;
         }
         else if (Byte == '\\')
         {
            ++i;
            // Inside quotes a backslash before any other byte, or at the end, is kept: "a\b" gives
            // a\b, while unquoted a\b gives ab. Outside quotes an escaped blank joins the
            // argument, and a backslash at the very end is dropped.
            if (InQuotes && (i >= Size || (CommandLine[i] != '"' && CommandLine[i] != '\\')))
               Argument += '\\';
            if (i >= Size)
               break;
            i += appendCharacter(Argument, CommandLine, i);
         }
         else
            i += appendCharacter(Argument, CommandLine, i);
      }
      pArgumentsOut->push_back(std::move(Argument));
   }
}

void PIPsplitWindowsCommandLine(const COLstring& CommandLine, COLvector<COLstring>* pArgumentsOut)
{
   COL_ASSERT(pArgumentsOut);
   pArgumentsOut->clear();
   const int Size = CommandLine.size();
   int i = 0;
   while (i < Size && PIPisWhitespace(CommandLine[i]))
      ++i;
   while (i < Size)
   {
      COLstring Argument;
      bool InQuotes = false;
      while (i < Size)
      {
         const char Byte = CommandLine[i];
         // Only a space or tab ends an argument here; an unquoted line feed or carriage return
         // becomes part of it, although the skip at the start of the line passes over all four.
         if ((Byte == ' ' || Byte == '\t') && !InQuotes)
            break;
         if (Byte == '\\')
         {
            int Backslashes = 0;
            while (i < Size && CommandLine[i] == '\\')
            {
               ++Backslashes;
               ++i;
            }
            // Backslashes are special only in front of a quote: three give one backslash and a
            // literal quote, four give two backslashes and switch quoting. Elsewhere, as in
            // C:\dir, they are copied unchanged.
            if (i < Size && CommandLine[i] == '"')
            {
               Argument.append(Backslashes / 2, '\\');
               if (Backslashes % 2 == 1)
                  Argument += '"';
               else
                  InQuotes = !InQuotes;
               ++i;
            }
            else
               Argument.append(Backslashes, '\\');
         }
         else if (Byte == '"')
         {
            InQuotes = !InQuotes;
            ++i;
         }
         else
            i += appendCharacter(Argument, CommandLine, i);
      }
      pArgumentsOut->push_back(std::move(Argument));
      while (i < Size && (CommandLine[i] == ' ' || CommandLine[i] == '\t'))
         ++i;
   }
}

COLstring PIPquoteArgument(const COLstring& Argument)
{
   COLstring Result;
   bool HasWhitespace = false;
   for (int i = 0; i < Argument.size(); ++i)
   {
      const char Byte = Argument[i];
      if (PIPisWhitespace(Byte))
         HasWhitespace = true;
      // Escaped whether or not quotes are added, since PIPsplitCommandLine removes these
      // backslashes in both states: a\b becomes a\\b.
      if (Byte == '"' || Byte == '\\')
         Result += '\\';
      Result += Byte;
   }
   if (HasWhitespace || Result.size() == 0)
      return "\"" + Result + "\"";
   return Result;
}

COLstring PIPjoinCommandLine(const COLvector<COLstring>& Arguments)
{
   COLstring Result;
   for (int i = 0; i < Arguments.size(); ++i)
   {
      if (i > 0)
         Result += ' ';
      Result += PIPquoteArgument(Arguments[i]);
   }
   return Result;
}

COLstring PIPjoinWindowsCommandLine(const COLvector<COLstring>& Arguments)
{
   COLstring Result;
   for (int i = 0; i < Arguments.size(); ++i)
   {
      if (i > 0)
         Result += ' ';
      Result += quoteWindowsArgument(Arguments[i]);
   }
   return Result;
}

void PIPmakeArgv(const COLvector<COLstring>& Arguments, PIPptrArray<char>* pArgvArrayOut)
{
   COL_ASSERT(pArgvArrayOut);
   pArgvArrayOut->resize(Arguments.size());
   for (int i = 0; i < Arguments.size(); ++i)
   {
      const char* Text = Arguments[i].c_str();
      if (i == 0)
      {
         // Moves the pointer within the same string, so /usr/bin/ls is seen as ls without a copy;
         // a negative result leaves it at the start.
         const int LastSlash = Arguments[0].findLastOf("/\\");
         if (LastSlash >= 0)
            Text += LastSlash + 1;
      }
      (*pArgvArrayOut)[i] = const_cast<char*>(Text);
   }
}
