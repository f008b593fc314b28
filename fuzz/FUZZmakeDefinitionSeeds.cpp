// Writes the seed corpora of the definition-file targets: the message targets' definition and a
// definition that uses every part of the file format, as XML files and ARC images, whole and
// cut or damaged in the ways files are (truncated, a byte flipped, a count made huge).
// Usage: fuzz_make_definition_seeds <corpus folder>
#include "FUZZdefinition.h"

#include "../src/VXT/VXTvmdFileTreBinary.h"
#include "../tests/VTT/VTTreflect.h"
#include "../tests/ANT/ANTtestSupport.h"

#include <bzlib.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
std::string treBinFile(VXMengineInternal& Engine)
{
   VXTengineInternal Reflected;
   VTTreflect(Engine, Reflected);
   return VXTvmdFileTreBinaryBytes(Reflected);
}

// The reflective stream inside a TREBIN file written with the 12-byte header.
std::string treBinBody(const std::string& File)
{
   std::vector<char> Compressed(File.begin() + 12, File.end());
   for (unsigned int Capacity = 1u << 16;; Capacity *= 2)
   {
      std::vector<char> Body(Capacity);
      unsigned int Size = Capacity;
      const int Status = BZ2_bzBuffToBuffDecompress(Body.data(), &Size, Compressed.data(),
                                                    static_cast<unsigned int>(Compressed.size()), 0, 0);
      if (Status == BZ_OK)
         return std::string(Body.data(), Size);
      if (Status != BZ_OUTBUFF_FULL)
         return std::string();
   }
}

void write(const std::string& Folder, const std::string& Name, const std::string& Bytes)
{
   std::ofstream Out(Folder + "/seed-" + Name, std::ios::binary);
   Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// The whole file and its damaged forms.
void writeVariants(const std::string& Folder, const std::string& Name, const std::string& Bytes)
{
   write(Folder, Name, Bytes);
   write(Folder, Name + "-half", Bytes.substr(0, Bytes.size() / 2));
   write(Folder, Name + "-head", Bytes.substr(0, 16));
   std::string Flipped = Bytes;
   for (size_t i = 7; i < Flipped.size(); i += Flipped.size() / 5 + 1)
      Flipped[i] = static_cast<char>(Flipped[i] ^ 0x5A);
   write(Folder, Name + "-flipped", Flipped);
   std::string Huge = Bytes;
   for (size_t i = 40; i + 4 < Huge.size(); i += Huge.size() / 7 + 1)
      Huge.replace(i, 4, "\xFF\xFF\xFF\x7F", 4);
   write(Folder, Name + "-huge", Huge);
}
} // namespace

int main(int Argc, char** Argv)
{
   if (Argc != 2)
   {
      std::fprintf(stderr, "usage: %s <corpus folder>\n", Argv[0]);
      return 2;
   }
   const std::string Corpus = Argv[1];
   FUZZdefinition Messages;
   VXMengineInternal Rich;
   ANTbuildRichDefinition(Rich);
   writeVariants(Corpus + "/vmd_xml", "messages", ANTsaveText(Messages.Engine));
   writeVariants(Corpus + "/vmd_xml", "rich", ANTsaveText(Rich));
   write(Corpus + "/vmd_xml", "empty", "");
   write(Corpus + "/vmd_xml", "prolog", "<?xml version=\"1.0\"?>");
   write(Corpus + "/vmd_xml", "entities",
         "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><a>&e;</a>");
   Rich.setCurrentConfig(1);
   Rich.message(1)->setIgnoreUnknownSegments(true);
   try
   {
      writeVariants(Corpus + "/vmd_arc", "rich", ANTarcImage(Rich));
   }
   catch (const COLerror& Error)
   {
      std::fprintf(stderr, "rich definition as ARC: %s\n", Error.description().c_str());
   }
   try
   {
      writeVariants(Corpus + "/vmd_arc", "messages", ANTarcImage(Messages.Engine));
   }
   catch (const COLerror& Error)
   {
      std::fprintf(stderr, "message definition as ARC: %s\n", Error.description().c_str());
   }
   write(Corpus + "/vmd_arc", "magic", std::string("\x60\x34\x46\x84\x01", 5));
   // A file of the versions before map-set names were stored (tests/ANT/files holds a copy).
   write(Corpus + "/vmd_arc", "old-mapset-names", ANToldArcWithDefaultMapSetNames());
   // TREBIN: whole files and the bare reflective streams the target wraps itself.
   Messages.Engine.config().setParserVersion(1);
   for (auto& [Name, pEngine] : {std::pair<const char*, VXMengineInternal*>{"rich", &Rich},
                                 std::pair<const char*, VXMengineInternal*>{"messages", &Messages.Engine}})
   {
      const std::string File = treBinFile(*pEngine);
      writeVariants(Corpus + "/vmd_trebin", std::string(Name) + "-file", File);
      writeVariants(Corpus + "/vmd_trebin", std::string(Name) + "-body", treBinBody(File));
   }
   return 0;
}
