// FILdirectoryIterator: the entries that match a file-name pattern such as "dir/*", one at a
// time, with each entry's type, permissions, size and times. "." and ".." are never handed out;
// entries whose status cannot be read (dangling links) are skipped.
#pragma once

#include "../COL/COLauto.h"
#include "../COL/COLdateTime.h"
#include "../COL/COLstring.h"

#include <cstdint>

class FILdirectoryIteratorPrivate;
class FILpathTranslator;

class FILdirectoryIterator
{
public:
   FILdirectoryIterator(const COLstring& Pattern, bool DirectoriesOnly, bool Sorted);
   // Takes over the translator; each path handed out is first translated.
   FILdirectoryIterator(const COLstring& Pattern, bool DirectoriesOnly, bool Sorted,
                        COLauto<FILpathTranslator>& Translator);
   ~FILdirectoryIterator();
   FILdirectoryIterator(const FILdirectoryIterator&) = delete;
   FILdirectoryIterator& operator=(const FILdirectoryIterator&) = delete;

   // The next entry's name (its last path component); false when the listing is exhausted.
   bool next(COLstring& Name);
   void rewind();

   // Facts of the entry last returned by next.
   bool isDirectory() const;
   bool isReadOnly() const;
   uint64_t size() const;
   COLdateTime changeTime() const;
   COLdateTime modifiedTime() const;
   // Answers false for every entry on this platform.
   bool isHidden() const;

private:
   FILdirectoryIteratorPrivate* pMember;
};
