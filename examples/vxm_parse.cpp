// vxm_parse_cpp: the C++ twin of vxm_parse.c, written with the wrapper classes of vxmw.h.
// It parses a file of HL7 version 2 messages with a definition file and prints, per message,
// the message definition that identified it and its result table, or the located error that
// stopped it.
//
//    vxm_parse_cpp [-x] DEFINITION MESSAGES
//
//    -x   print each message as XML in the encoding that the definition's configuration names
//         instead of the result table
//
// MESSAGES may be a plain file of segments, an HL7 batch file or a capture of an LLP stream,
// read exactly as vxm_parse.c reads them. Exit status: 0 when every message parsed, 1 when a
// message failed (or none was found), 2 when the definition or the message file could not be
// read.
//
// Build:  c++ -std=c++17 vxm_parse.cpp -lvxmw $(pkg-config --cflags --libs vxm) -o vxm_parse_cpp
#include <vxmw.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const char* Program = "vxm_parse_cpp";
// Files with at least this many messages get a progress line on standard error.
const size_t ProgressThreshold = 200;
// How many failed messages the closing summary names one by one.
const size_t SummaryLimit = 10;

struct Message
{
   std::string Segments; // segments, each ended by CR
   unsigned Line = 0;    // line of the file where the message starts
   bool HasNulByte = false;
   bool WithoutMsh = false;
   std::string Failure;
};

// True when Line starts with the three letters of Name followed by a separator or its end.
bool isSegment(const char* Line, size_t Length, const char* Name)
{
   if (Length < 3 || std::memcmp(Line, Name, 3) != 0)
      return false;
   return Length == 3 ||
          !((Line[3] >= 'A' && Line[3] <= 'Z') || (Line[3] >= '0' && Line[3] <= '9'));
}

// Lines end at CR, LF or CR LF; the LLP block characters 0x0B and 0x1C end a line as well and
// are dropped. Empty lines and lines of blanks only are skipped; envelope lines (FHS, BHS,
// BTS, FTS) end the message before them.
std::vector<Message> splitMessages(const std::string& Data)
{
   std::vector<Message> List;
   Message* pCurrent = nullptr;
   unsigned Line = 1;
   size_t Start = 0;
   for (size_t At = 0; At <= Data.size(); ++At)
   {
      const char C = At < Data.size() ? Data[At] : '\n';
      if (C != '\r' && C != '\n' && C != '\x0b' && C != '\x1c')
         continue;
      const char* Segment = Data.data() + Start;
      const size_t Length = At - Start;
      if (Data.find_first_not_of(" \t", Start) < At)
      {
         if (isSegment(Segment, Length, "MSH"))
         {
            List.emplace_back();
            pCurrent = &List.back();
            pCurrent->Line = Line;
         }
         else if (isSegment(Segment, Length, "FHS") || isSegment(Segment, Length, "BHS") ||
                  isSegment(Segment, Length, "BTS") || isSegment(Segment, Length, "FTS"))
            pCurrent = nullptr;
         else if (pCurrent == nullptr)
         {
            List.emplace_back();
            pCurrent = &List.back();
            pCurrent->Line = Line;
            pCurrent->WithoutMsh = true;
         }
         if (pCurrent != nullptr)
         {
            pCurrent->Segments.append(Segment, Length).append("\r");
            if (std::memchr(Segment, '\0', Length) != nullptr)
               pCurrent->HasNulByte = true;
         }
      }
      if (C == '\r' && At + 1 < Data.size() && Data[At + 1] == '\n')
         ++At;
      if (C == '\r' || C == '\n')
         ++Line;
      Start = At + 1;
   }
   return List;
}

// The short text of an engine error and the named parameters that locate it, one per line;
// returns the first two lines of the text for the closing summary.
std::string printError(FILE* Out, const VXMerror& Error)
{
   const char* pDescription = Error.HasParameter("PlainError") ? Error.GetParameter("PlainError")
                                                                : Error.Description();
   std::string Description = pDescription != nullptr ? pDescription : "(no description)";
   if (Description.empty())
      Description = "(no description)";
   std::fprintf(Out, "  error 0x%08x: ", unsigned(uint32_t(Error.Code())));
   for (size_t Line = 0; Line < Description.size();)
   {
      size_t Length = std::strcspn(Description.c_str() + Line, "\r\n");
      std::fprintf(Out, "%s%.*s\n", Line == 0 ? "" : "    ", int(Length),
                   Description.c_str() + Line);
      Line += Length;
      if (Line < Description.size())
         Line += Description.compare(Line, 2, "\r\n") == 0 ? 2 : 1;
   }
   size_t First = std::strcspn(Description.c_str(), "\r\n");
   size_t Second = Description.find_first_not_of("\r\n", First);
   std::string Reason = Description.substr(0, First);
   if (Second != std::string::npos)
      Reason += " " + Description.substr(Second, std::strcspn(Description.c_str() + Second, "\r\n"));
   for (int32_t i = 0; i < Error.CountOfParameter(); ++i)
   {
      const char* pKey = Error.GetKey(i);
      if (pKey == nullptr || std::strcmp(pKey, "PlainError") == 0)
         continue;
      const char* pValue = Error.GetParameter(pKey);
      std::fprintf(Out, "    - %s: %s\n", pKey, pValue != nullptr ? pValue : "");
   }
   return Reason;
}

std::string messageName(VXMengine& Engine, size_t Index)
{
   try
   {
      const char* pName = Engine.MessageName(uint32_t(Index));
      return pName != nullptr ? pName : "(unnamed)";
   }
   catch (const VXMerror&)
   {
      return "(unnamed)";
   }
}

// Parses one message and prints its identified definition and result table or XML; a failure
// arrives as a thrown VXMerror.
void parseOne(VXMengine& Engine, const Message& Item, bool AsXml)
{
   // The XML lives in the engine until its next operation: it is copied before the parse that
   // names the identified message.
   std::string Xml;
   if (AsXml)
   {
      const char* pXml = Engine.TranslateMessageToHl7StandardXml(Item.Segments.c_str());
      Xml = pXml != nullptr ? pXml : "";
   }
   VXMtable Table;
   size_t Index = 0;
   Engine.ParseMessageIntoTable(Item.Segments.c_str(), Table, Index);
   std::printf("  identified as %s\n", messageName(Engine, Index).c_str());
   if (AsXml)
   {
      std::printf("%s\n", Xml.c_str());
      return;
   }
   VXMstring Dump = Table.Dump();
   std::printf("%s%s", Dump.c_str(),
               !Dump.IsEmpty() && Dump.c_str()[Dump.Length() - 1] != '\n' ? "\n" : "");
}

void progress(size_t Done, size_t Total, int& LastTenth)
{
   const bool Terminal = isatty(STDERR_FILENO);
   const int Tenth = int(Done * 10 / Total);
   if (Total < ProgressThreshold || Tenth == LastTenth)
      return;
   LastTenth = Tenth;
   std::fprintf(stderr, "%s: %zu of %zu messages%s", Program, Done, Total,
                Terminal && Done < Total ? "\r" : "\n");
   std::fflush(stderr);
}

int usage()
{
   std::fprintf(stderr,
                "usage: %s [-x] DEFINITION MESSAGES\n"
                "  parses every HL7 v2 message of the file MESSAGES with the definition file\n"
                "  DEFINITION and prints the identified message and its result table, or the "
                "error\n"
                "  -x  print each message as XML in the encoding the definition names\n",
                Program);
   return 2;
}

int run(int argc, char** argv)
{
   int Argument = 1, LastTenth = 0;
   bool AsXml = false;
   if (Argument < argc && std::strcmp(argv[Argument], "-x") == 0)
   {
      AsXml = true;
      ++Argument;
   }
   if (argc - Argument != 2)
      return usage();
   const char* DefinitionPath = argv[Argument];
   const char* MessagesPath = argv[Argument + 1];

   VXMengine Engine;
   try
   {
      Engine.Load(DefinitionPath);
   }
   catch (const VXMerror& Error)
   {
      std::fprintf(stderr, "%s: cannot load the definition %s:\n", Program, DefinitionPath);
      printError(stderr, Error);
      return 2;
   }

   std::ifstream File(MessagesPath, std::ios::binary);
   if (!File)
   {
      std::fprintf(stderr, "%s: cannot read %s: %s\n", Program, MessagesPath,
                   std::strerror(errno));
      return 2;
   }
   std::string Data((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
   std::vector<Message> List = splitMessages(Data);

   size_t Failed = 0;
   for (size_t i = 0; i < List.size(); ++i)
   {
      Message& Item = List[i];
      std::printf("message %zu (line %u):\n", i + 1, Item.Line);
      std::string Reason;
      if (Item.WithoutMsh)
      {
         Reason = "segments outside a message (no MSH segment before them)";
         std::printf("  error: %s\n", Reason.c_str());
      }
      else if (Item.HasNulByte)
      {
         Reason = "the message contains a NUL byte";
         std::printf("  error: %s\n", Reason.c_str());
      }
      else
      {
         try
         {
            parseOne(Engine, Item, AsXml);
         }
         catch (const VXMerror& Error)
         {
            Reason = printError(stdout, Error);
         }
      }
      std::fflush(stdout);
      if (!Reason.empty() && Failed++ < SummaryLimit)
         Item.Failure = Reason;
      progress(i + 1, List.size(), LastTenth);
   }

   if (List.empty())
      std::fprintf(stderr, "%s: %s holds no HL7 message (no line starts with MSH)\n", Program,
                   MessagesPath);
   else if (Failed == 0)
      std::fprintf(stderr, "%s: all %zu messages parsed\n", Program, List.size());
   else
   {
      std::fprintf(stderr, "%s: %zu of %zu messages failed:\n", Program, Failed, List.size());
      for (size_t i = 0; i < List.size(); ++i)
         if (!List[i].Failure.empty())
            std::fprintf(stderr, "  message %zu (line %u): %s\n", i + 1, List[i].Line,
                         List[i].Failure.c_str());
      if (Failed > SummaryLimit)
         std::fprintf(stderr, "  and %zu more\n", Failed - SummaryLimit);
   }
   return List.empty() || Failed > 0 ? 1 : 0;
}
} // namespace

int main(int argc, char** argv)
{
   try
   {
      return run(argc, argv);
   }
   catch (const VXMerror& Error)
   {
      std::fprintf(stderr, "%s: %s\n", Program, Error.Description());
      return 2;
   }
}
