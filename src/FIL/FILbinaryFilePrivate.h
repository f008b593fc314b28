// The two back ends of FILbinaryFile.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>
#include <cstdio>

// The interface both back ends implement, for one open file at a time. Apart from open, close,
// isOpen and the unbuffered flush, the calls require an open file.
class FILbinaryFilePrivate
{
public:
   virtual ~FILbinaryFilePrivate() = default;
   virtual void open(const COLstring& Path, unsigned Mode) = 0;
   virtual void close() = 0;
   virtual bool isOpen() const = 0;
   virtual uint64_t position() = 0;
   virtual void setPosition(int64_t Offset) = 0;
   virtual unsigned read(void* Buffer, unsigned Count) = 0;
   virtual unsigned write(const void* Data, unsigned Count) = 0;
   virtual uint64_t size() = 0;
   virtual void flush() = 0;
   virtual bool atEnd() = 0;

   // Kept after close, so the file can be opened again by name. FILbinaryFile::setPath replaces it
   // without touching the open file.
   COLstring Path;
};

class FILbinaryFilePrivateBuffered : public FILbinaryFilePrivate
{
public:
   ~FILbinaryFilePrivateBuffered() override;
   void open(const COLstring& Path, unsigned Mode) override;
   void close() override;
   bool isOpen() const override { return m_pFileHandle != nullptr; }
   uint64_t position() override;
   void setPosition(int64_t Offset) override;
   unsigned read(void* Buffer, unsigned Count) override;
   unsigned write(const void* Data, unsigned Count) override;
   uint64_t size() override;
   void flush() override;
   bool atEnd() override;

private:
   // What the stream did since its last flush or seek; it decides whether read must flush or write
   // must seek first.
   enum LastOperation
   {
      None = 0,
      Read = 1,
      Write = 2
   };

   FILE* m_pFileHandle = nullptr;
   // The fopen mode text; flush compares it with "rb" to skip streams without output.
   COLstring ModeText;
   // All bits set means unknown, so size() measures again; 0 is a valid cached size.
   uint64_t CachedSize = UINT64_MAX;
   int Last = None;
};

// Keeps no buffer of its own, so switching between reading and writing needs no tracking.
class FILbinaryFilePrivateUnbuffered : public FILbinaryFilePrivate
{
public:
   ~FILbinaryFilePrivateUnbuffered() override;
   void open(const COLstring& Path, unsigned Mode) override;
   void close() override;
   bool isOpen() const override { return m_FileHandle != -1; }
   uint64_t position() override;
   void setPosition(int64_t Offset) override;
   unsigned read(void* Buffer, unsigned Count) override;
   unsigned write(const void* Data, unsigned Count) override;
   uint64_t size() override;
   void flush() override;
   bool atEnd() override;

private:
   // -1 means closed; 0 is a valid descriptor.
   int m_FileHandle = -1;
   // Kept after open so that flush can tell a file opened for reading only.
   int OpenFlags = 0;
   uint64_t CachedSize = UINT64_MAX;
};

// Makes the missing directory of a file that could not be opened for writing. Answers true
// when it made the directory (the open is worth one more try); errno is kept otherwise.
bool FILmakeFileDirectory(const COLstring& Path, unsigned Mode);
