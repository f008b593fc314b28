// COLsinkFileHandle: a sink over a stdio handle that it never closes; COLsinkStandardOut and
// COLsinkStandardErr take the process's standard output or error at construction.
#pragma once

#include "COLsink.h"

#include <cstdio>

class COLsinkFileHandle : public COLsink
{
public:
   explicit COLsinkFileHandle(FILE* Handle) : m_pHandle(Handle) {}
   // Writes with fwrite; what fwrite reports is not checked, the full size is returned.
   unsigned write(const void* Data, unsigned Size) override;
   void flush() override;
   FILE* handle() const { return m_pHandle; }

private:
   FILE* m_pHandle;
};

class COLsinkStandardOut : public COLsinkFileHandle
{
public:
   COLsinkStandardOut() : COLsinkFileHandle(stdout) {}
};

class COLsinkStandardErr : public COLsinkFileHandle
{
public:
   COLsinkStandardErr() : COLsinkFileHandle(stderr) {}
};
