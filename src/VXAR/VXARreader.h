// VXARreader: the byte source or sink under an archive object stream. It fixes the stream's
// direction. VXARreaderFile reads a definition file and refuses every write mode;
// VXARreaderMemory reads a copy of a caller's buffer or collects written bytes.
#pragma once

#include "../COL/COLrefCounted.h"
#include "../COL/COLstring.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

class COLbinaryBuffer;

class VXARreader : public COLrefCounted
{
public:
   ~VXARreader() override = default;
   // Non-zero only when all Count bytes were delivered.
   virtual size_t read(void* Buffer, size_t Count) = 0;
   // 1 only when all Count bytes were taken.
   virtual size_t write(const void* Buffer, size_t Count) = 0;
   virtual bool atEnd() = 0;
   virtual bool isReading() const = 0;
   // The number of bytes still to read: counts read from the data are checked against it.
   virtual uint64_t bytesLeft() = 0;
};

class VXARreaderFile : public VXARreader
{
public:
   // Mode 0 opens Path (without outer spaces) for reading; modes 1 and 2 are refused, any
   // other mode is unknown.
   VXARreaderFile(const COLstring& Path, uint32_t Mode);
   ~VXARreaderFile() override;
   VXARreaderFile(const VXARreaderFile&) = delete;
   VXARreaderFile& operator=(const VXARreaderFile&) = delete;

   size_t read(void* Buffer, size_t Count) override;
   size_t write(const void* Buffer, size_t Count) override;
   bool atEnd() override;
   bool isReading() const override { return Mode == 0; }
   uint64_t bytesLeft() override;
   const COLstring& path() const { return Path; }

private:
   FILE* File = nullptr;
   uint32_t Mode = 0;
   COLstring Path;
   uint64_t FileSize = 0;
   // False for a stream whose size cannot be asked (a pipe): counts are then not bounded.
   bool SizeKnown = false;
};

class VXARreaderMemory : public VXARreader
{
public:
   // An empty buffer in the writing direction.
   VXARreaderMemory();
   // A copy of Size bytes at Data, in the reading direction.
   VXARreaderMemory(const void* Data, size_t Size);
   ~VXARreaderMemory() override;
   VXARreaderMemory(const VXARreaderMemory&) = delete;
   VXARreaderMemory& operator=(const VXARreaderMemory&) = delete;

   size_t read(void* Buffer, size_t Count) override;
   size_t write(const void* Buffer, size_t Count) override;
   bool atEnd() override;
   bool isReading() const override { return IsReading; }
   uint64_t bytesLeft() override;
   uint32_t position() const { return ReadPosition; }
   const unsigned char* data() const;
   size_t length() const;

private:
   COLbinaryBuffer* Buffer;
   uint32_t ReadPosition = 0;
   bool IsReading;
};
