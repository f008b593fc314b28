// The generated message corpora of the parse benchmarks (header only: every benchmark file is
// its own program), written by bench/gen_corpus.py of the source tree: the same arguments give
// the same bytes. It uses nothing of the library, so hosts over libvxm.so use it too.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

struct SGPbenchCorpus
{
   std::vector<std::string> Messages;
   size_t Bytes = 0;

   static const SGPbenchCorpus& mixed()
   {
      static const SGPbenchCorpus Corpus = generate("--count 1000 --kind mixed --seed 1");
      return Corpus;
   }
   static const SGPbenchCorpus& largeOru()
   {
      static const SGPbenchCorpus Corpus =
         generate("--count 50 --kind oru --size large --seed 2");
      return Corpus;
   }

   // The messages bench/gen_corpus.py writes for these arguments.
   static SGPbenchCorpus generate(const std::string& Arguments)
   {
      char Folder[] = "/tmp/sgpbenchXXXXXX";
      if (!::mkdtemp(Folder))
         throw std::runtime_error("cannot create a temporary folder");
      const std::string File = std::string(Folder) + "/corpus.hl7";
      const std::string Command =
          "python3 '" VXM_SOURCE_DIR "/bench/gen_corpus.py' " + Arguments + " -o '" + File + "'";
      if (std::system(Command.c_str()) != 0)
      {
         ::unlink(File.c_str());
         ::rmdir(Folder);
         throw std::runtime_error("corpus generator failed: " + Command);
      }
      std::ifstream In(File, std::ios::binary);
      std::stringstream Text;
      Text << In.rdbuf();
      ::unlink(File.c_str());
      ::rmdir(Folder);

      // One message per line: the messages are separated by one LF after their last CR.
      SGPbenchCorpus Corpus;
      const std::string All = Text.str();
      size_t Start = 0;
      while (Start < All.size())
      {
         size_t End = All.find('\n', Start);
         if (End == std::string::npos)
            End = All.size();
         if (End > Start)
         {
            Corpus.Messages.push_back(All.substr(Start, End - Start));
            Corpus.Bytes += End - Start;
         }
         Start = End + 1;
      }
      return Corpus;
   }
};
