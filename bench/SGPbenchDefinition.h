// The sample definition the parser version 2 benchmarks parse their corpora with (header only:
// every benchmark file is its own program).
#pragma once

#include "SGPbenchCorpus.h"

#include "../src/ANT/VXMvmdFile.h"
#include "../src/VXM/VXMengineInternal.h"

#include <sys/stat.h>

// The sample definition of ADT, ORU, ORM, SIU and ACK messages, loaded once from
// examples/hl7v2-sample.vmd beside the benchmarks (VXM_SAMPLE_DEFINITION names another file).
inline VXMengineInternal& SGPbenchDefinition()
{
   static VXMengineInternal* pEngine = []
   {
      std::string Path;
      if (const char* Named = std::getenv("VXM_SAMPLE_DEFINITION"))
         Path = Named;
      else
      {
         Path = VXM_SOURCE_DIR "/examples/hl7v2-sample.vmd";
      }
      struct stat Info;
      if (::stat(Path.c_str(), &Info) != 0)
         throw std::runtime_error("sample definition not found: " + Path);
      VXMengineInternal* p = new VXMengineInternal;
      VXMvmdFileLoad(*p, Path.c_str());
      return p;
   }();
   return *pEngine;
}
