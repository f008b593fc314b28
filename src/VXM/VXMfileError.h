// File failures as a host sees them. The file layer raises the system's error number as the
// code ("Open file 'x.vmd' failed. No such file or directory.", code 2 for a missing file, 21
// for a folder): a host could not tell those from one another without knowing every number.
// The calls that read or write a file for the host (a definition's load and save, its file type,
// the schema files) give every file failure one code instead, VXMfileErrorCode, and keep the
// system's text in the description.
#pragma once

#include "../COL/COLerror.h"

#include <cstdint>

const uint32_t VXMfileErrorCode = 0x80000201;

// Runs Step, a step that only opens, reads, writes or closes files: an error it raises comes
// back with VXMfileErrorCode, its description, file and line kept.
template <class Step> decltype(auto) VXMfileStep(Step&& step)
{
   try
   {
      return step();
   }
   catch (const COLerror& Error)
   {
      throw COLerror(Error, VXMfileErrorCode);
   }
}
