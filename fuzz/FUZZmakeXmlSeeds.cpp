// Writes the seed corpora of the XML targets: the messages of the message-text seeds translated
// into every XML encoding by the library itself (for xml_to_message with the encoding byte in
// front, validated and not; the table XML also for xml_to_table), whole and damaged in the ways
// documents are (cut in half, an element renamed, nested deep, entity declarations).
// Usage: fuzz_make_xml_seeds <corpus folder>
#include "FUZZdefinition.h"

#include "../src/COL/COLerror.h"
#include "../src/VXJ/VXJparseState.h"
#include "../src/VXJ/VXJtranslate.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// Each sample message is translated to XML once per encoding, and writeVariants fans the result
// out into an intact file and damaged ones, all through write. The encoding number does double
// duty: it selects the engine's encoder and becomes the first byte of each xml_to_message seed,
// while xml_to_table seeds hold bare XML. A few handwritten documents follow at the end. Both
// target subfolders must exist beforehand, because opening a file does not create its folder.
void write(const std::string& Folder, const std::string& Name, const std::string& Bytes)
{
   std::ofstream Out(Folder + "/seed-" + Name, std::ios::binary);
   Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// The document and its damaged forms, each behind Prefix.
void writeVariants(const std::string& Folder, const std::string& Name, const std::string& Prefix,
                   const std::string& Xml)
{
   write(Folder, Name, Prefix + Xml);
   // Only the XML is halved, so the prefix byte survives and the cut document still reaches the
   // same encoding.
   write(Folder, Name + "-half", Prefix + Xml.substr(0, Xml.size() / 2));
   std::string Renamed = Xml;
   // Finds the third '<' when the text starts with one: in "<a><b><c/>" the hits are 0, 3 and 6,
   // and the result is "<a><b><Z/>". With a single '<' at 0, npos + 1 wraps to 0 and that one is
   // found again.
   const size_t Open = Renamed.find('<', Renamed.find('<', 1) + 1);
   if (Open != std::string::npos && Open + 2 < Renamed.size())
      Renamed[Open + 1] = 'Z';
   write(Folder, Name + "-renamed", Prefix + Renamed);
   // The last end tag is normally the root's, so the nest becomes its last child. The 200 opening
   // and 200 closing tags balance, adding 1400 bytes of depth without breaking well-formedness.
   const size_t Close = Xml.rfind("</");
   if (Close != std::string::npos)
   {
      std::string Deep = Xml;
      std::string Nest;
      for (int i = 0; i < 200; ++i)
         Nest += "<N>";
      for (int i = 0; i < 200; ++i)
         Nest += "</N>";
      Deep.insert(Close, Nest);
      write(Folder, Name + "-deep", Prefix + Deep);
   }
}

// The first string becomes part of the file name, so it must stay unique or one message's seeds
// overwrite another's. A \x escape takes in every hex digit after it, so the character following
// one must not be 0-9 or a-f.
const char* const Messages[][2] = {
    {"adt", "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||ADT^A01|CTRL1|P|2.3\r"
            "EVN|A01|202403011230\r"
            "PID|1|P100|7^Smith&J~8^Jones&K|alt|Smith^John||198001021530|M|72.5\r"
            "PV1|1|I\r"},
    {"oru", "MSH|^~\\&|LAB|FAC|RCV|RFAC|202403011230||ORU^R01|CTRL2|P|2.3\r"
            "PID|1|P200\rOBR|1|||GLU^Glucose\rOBX|1|NM|GLU||5.5\rOBX|2|NM|K||4.1\r"
            "NTE|1||note\rOBR|2|||NA^Sodium\rOBX|1|NM|NA||140\r"},
    {"rta", "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||RTA^A01|CTRL1|P|2.3|\r"
            "PID|5000000000|P\\F\\100\\T\\|7^Smith&J~-9000000000^Jones&K~3^O\\S\\Hara&L|alt|"
            "Smith^John||198001021530|M|72.500000|\r"
            "OBR|1|PL1||GLU^Glucose|\rOBX|1|NM|GLU||5.5|\rOBX|2|NM|K||4.1|\r"
            "NTE|1||first note|\rNTE|2||second \\E\\ note|\r"
            "OBR|2|PL2||NA^Sodium|\rOBX|1|NM|NA||140|\r"},
    {"uno", "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||UNO|CTRL1|P|2.3\r"
            "PID|1|P3\rOBX|1|ST|X||v~w~x\rNTE|1||n\rOBR|1|||C^D\rNTE|2||after\r"},
    {"ack", "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||ACK|CTRL1|P|2.3\rMSA|AA|CTRL1\r"},
    // Values XML cannot hold raw: control bytes, a carriage return, white space alone and
    // Latin-1 text, which make a document declared ISO-8859-1 with character references.
    {"bytes", "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||RTA^A01|CTRL1|P|2.3|\r"
              "PID|1|a\\X0D\\b\\X01\\|7^ ~8^\xE9t\xE9|\\X09\\|Gr\xFCn^  ||198001021530|M|\r"
              "OBR|1|PL1||GLU^Glucose|\rOBX|1|NM|GLU||5.5|\rNTE|1|| |\r"},
};
} // namespace

int main(int Argc, char** Argv)
{
   if (Argc != 2)
   {
      std::fprintf(stderr, "usage: %s <corpus folder>\n", Argv[0]);
      return 2;
   }
   const std::string ToMessage = std::string(Argv[1]) + "/xml_to_message";
   const std::string ToTable = std::string(Argv[1]) + "/xml_to_table";
   FUZZdefinition Def;
   Def.Engine.config().setParserVersion(1);
   Def.Engine.config().setOutputTrailingSeparators(false);
   VXJparseState State(Def.Engine);
   int Failures = 0;
   for (unsigned Encoding = 0; Encoding < 6; ++Encoding)
   {
      const char* pName = VXMxmlEncodingName(static_cast<VXMxmlEncoding>(Encoding));
      Def.Engine.config().setXmlEncoder(pName);
      for (const auto& Message : Messages)
      {
         std::string Xml;
         try
         {
            uint64_t Index = 0;
            Xml = VXJhl7ToXml(State, COLstring(Message[1]), Index);
         }
         catch (const COLerror& Error)
         {
            // A message that cannot be translated costs only its own seeds in this encoding; the
            // loop goes on and the exit code reports it.
            std::fprintf(stderr, "%s in %s: %s\n", Message[0], pName, Error.description().c_str());
            ++Failures;
            continue;
         }
         const std::string Name = "e" + std::to_string(Encoding) + "-" + Message[0];
         // The count-and-character constructor keeps the byte for encoding 0, which is a NUL that
         // a C string would drop.
         writeVariants(ToMessage, Name, std::string(1, static_cast<char>(Encoding)), Xml);
         // Encodings 0 to 5 fit in the low three bits, so 8 can be added without clashing:
         // encoding 5 gives 13.
         write(ToMessage, Name + "-validated", std::string(1, static_cast<char>(Encoding | 8)) + Xml);
         if (Encoding == VXMxmlTableShortTags || Encoding == VXMxmlTableLongTags)
            writeVariants(ToTable, Name, std::string(), Xml);
      }
   }
   // Entity e refers to itself twice, so naive expansion would never end, and x points outside the
   // document.
   const std::string Entities =
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"&e;&e;\"><!ENTITY x SYSTEM "
      "\"file:///etc/passwd\">]><a>&e;&x;</a>";
   for (unsigned Encoding = 0; Encoding < 6; ++Encoding)
      write(ToMessage, "e" + std::to_string(Encoding) + "-entities",
            std::string(1, static_cast<char>(Encoding)) + Entities);
   write(ToTable, "entities", Entities);
   write(ToTable, "empty", "");
   // Well-formed XML whose values fail: month 13 and day 45, an integer beyond 64 bits, and a
   // number beyond the range of a double.
   write(ToTable, "bad-values",
         "<Varanex_Import><RTA><RtHeader><RtHeader.DateTime>2024-13-45T99:99:99+9999"
         "</RtHeader.DateTime></RtHeader><RtPatient><RtPatient.SetId>99999999999999999999"
         "</RtPatient.SetId><RtPatient.Weight>1e999</RtPatient.Weight></RtPatient></RTA>"
         "</Varanex_Import>");
   return Failures == 0 ? 0 : 1;
}
