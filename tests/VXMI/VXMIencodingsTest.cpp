// Every encoding name the C library's iconv lists (`iconv -l`), declared by message XML and by a
// definition file and read through vxm.h in both text modes, against an oracle that is not the
// library: Python's codecs for the names they know (encodingOracle.py), and iconv run by this
// test for the others (each byte alone for the kind of encoding, the bytes 0x80 to 0xFF in one
// run for their characters). An encoding of one byte to a character that keeps ASCII is read:
// every byte 0x80 to 0xFF as the oracle's character, or refused naming the byte and what it is.
// Any other encoding is refused naming it and the true reason (a multi-byte one as one that
// writes characters in several bytes). The figures are printed at the end.
#include "VXMIscriptHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <map>
#include <set>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

namespace
{
using VXMIscriptHost::Host;
using VXMIscriptHost::Outcome;
using VXMIscriptHost::TextMode;
using VXMIscriptHost::writeTemporary;

constexpr int32_t NoCharacter = -1;

// What the oracle says of an encoding name.
struct Oracle
{
   std::string Kind;       // single, utf8, multi, notascii, several, beyond, markup, unknown
   std::string Codec;      // Python's name of its codec, or "iconv"
   int32_t High[128] = {}; // single: the character of each byte 0x80 to 0xFF, or NoCharacter
   int Byte = 0;           // several, beyond, markup: the first byte that makes it so
   uint32_t Character = 0; // and its (first) character
};

std::string hex(unsigned Value, int Digits)
{
   char Text[16];
   std::snprintf(Text, sizeof Text, "%0*X", Digits, Value);
   return Text;
}

std::string utf8Of(uint32_t CodePoint)
{
   std::string Text;
   if (CodePoint < 0x80)
      Text += char(CodePoint);
   else if (CodePoint < 0x800)
      Text += {char(0xC0 | CodePoint >> 6), char(0x80 | (CodePoint & 0x3F))};
   else if (CodePoint < 0x10000)
      Text += {char(0xE0 | CodePoint >> 12), char(0x80 | (CodePoint >> 6 & 0x3F)),
               char(0x80 | (CodePoint & 0x3F))};
   else
      Text += {char(0xF0 | CodePoint >> 18), char(0x80 | (CodePoint >> 12 & 0x3F)),
               char(0x80 | (CodePoint >> 6 & 0x3F)), char(0x80 | (CodePoint & 0x3F))};
   return Text;
}

// What a command writes on its standard output; the test fails when it does not end well.
std::string outputOf(const std::string& Command)
{
   std::string Output;
   FILE* Pipe = popen(Command.c_str(), "r");
   if (Pipe == nullptr)
   {
      ADD_FAILURE() << "cannot run " << Command;
      return Output;
   }
   char Buffer[65536];
   size_t Read;
   while ((Read = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0)
      Output.append(Buffer, Read);
   EXPECT_EQ(0, pclose(Pipe)) << Command;
   return Output;
}

// The names `iconv -l` lists, one a line, each followed by "//".
std::vector<std::string> iconvNames()
{
   std::vector<std::string> Names;
   const std::string Listing = outputOf("iconv -l");
   size_t Start = 0;
   for (size_t End; (End = Listing.find('\n', Start)) != std::string::npos; Start = End + 1)
   {
      std::string Name = Listing.substr(Start, End - Start);
      if (Name.size() > 2 && Name.compare(Name.size() - 2, 2, "//") == 0)
         Name.resize(Name.size() - 2);
      if (!Name.empty())
         Names.push_back(Name);
   }
   return Names;
}

// The ASCII characters expat takes only from their own byte: XML's markup, names and blanks.
bool isMarkup(uint32_t Character)
{
   return Character == 9 || Character == 10 || Character == 13 ||
          (Character >= 0x20 && Character < 0x7F && !std::strchr("$@\\^`{}~", int(Character)));
}

// What iconv reads each byte alone as, and the kind of encoding that makes.
Oracle iconvOracle(const std::string& Name)
{
   Oracle Result;
   Result.Codec = "iconv";
   iconv_t Converter = iconv_open("UTF-32LE", Name.c_str());
   if (Converter == reinterpret_cast<iconv_t>(-1))
   {
      Result.Kind = "unknown";
      return Result;
   }
   // Each byte's characters; empty for no character; Longer for the start of a sequence.
   std::vector<std::u32string> Alone(256);
   std::vector<bool> Longer(256, false);
   for (int Byte = 0; Byte < 256; ++Byte)
   {
      iconv(Converter, nullptr, nullptr, nullptr, nullptr);
      char Input = char(Byte);
      char32_t Output[16];
      char* pIn = &Input;
      size_t InLeft = 1;
      char* pOut = reinterpret_cast<char*>(Output);
      size_t OutLeft = sizeof Output;
      if (iconv(Converter, &pIn, &InLeft, &pOut, &OutLeft) == size_t(-1))
      {
         Longer[Byte] = errno == EINVAL;
         continue;
      }
      iconv(Converter, nullptr, nullptr, &pOut, &OutLeft);
      Alone[Byte].assign(Output, (sizeof Output - OutLeft) / 4);
      Longer[Byte] = Alone[Byte].empty();
   }
   const auto firstByte = [&](auto Makes)
   {
      for (int Byte = 0; Byte < 256; ++Byte)
         if (!Alone[Byte].empty() && Makes(Alone[Byte]))
         {
            Result.Byte = Byte;
            Result.Character = Alone[Byte][0];
            return true;
         }
      return false;
   };
   bool Ascii = true;
   for (int Byte = 0; Byte < 0x80; ++Byte)
      Ascii = Ascii && Alone[Byte] == std::u32string(1, char32_t(Byte));
   if (std::find(Longer.begin(), Longer.end(), true) != Longer.end())
   {
      // Another name of UTF-8 reads the characters of two, three and four bytes whole.
      char Sample[] = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
      char32_t Output[8];
      char* pIn = Sample;
      size_t InLeft = sizeof Sample - 1;
      char* pOut = reinterpret_cast<char*>(Output);
      size_t OutLeft = sizeof Output;
      iconv(Converter, nullptr, nullptr, nullptr, nullptr);
      const bool Utf8 =
          iconv(Converter, &pIn, &InLeft, &pOut, &OutLeft) != size_t(-1) &&
          std::u32string(Output, (sizeof Output - OutLeft) / 4) == U"\u00E9\u20AC\U0001F600";
      Result.Kind = Utf8 ? "utf8" : "multi";
   }
   else if (!Ascii)
      Result.Kind = "notascii";
   else if (firstByte([](const std::u32string& C) { return C.size() > 1; }))
      Result.Kind = "several";
   else if (firstByte([](const std::u32string& C) { return C[0] > 0xFFFF; }))
      Result.Kind = "beyond";
   else
   {
      Result.Kind = "single";
      for (int Byte = 0x80; Byte < 0x100 && Result.Kind == "single"; ++Byte)
         if (!Alone[Byte].empty() && isMarkup(Alone[Byte][0]))
         {
            Result.Kind = "markup";
            Result.Byte = Byte;
            Result.Character = Alone[Byte][0];
         }
   }
   if (Result.Kind == "single")
   {
      // The characters of the bytes 0x80 to 0xFF from one run over all of them, one a line: a
      // byte that is no character is passed over, and its line stays empty.
      std::string Lines;
      for (int Byte = 0x80; Byte < 0x100; ++Byte)
         Lines += {char(Byte), '\n'};
      char32_t Output[4 * 256];
      char* pIn = Lines.data();
      size_t InLeft = Lines.size();
      char* pOut = reinterpret_cast<char*>(Output);
      size_t OutLeft = sizeof Output;
      iconv(Converter, nullptr, nullptr, nullptr, nullptr);
      while (InLeft > 0)
         if (iconv(Converter, &pIn, &InLeft, &pOut, &OutLeft) == size_t(-1))
         {
            EXPECT_EQ(EILSEQ, errno) << Name;
            if (errno != EILSEQ)
               break;
            ++pIn;
            --InLeft;
         }
      iconv(Converter, nullptr, nullptr, &pOut, &OutLeft);
      const std::u32string Run(Output, (sizeof Output - OutLeft) / 4);
      size_t Line = 0;
      for (size_t Start = 0, End; (End = Run.find(U'\n', Start)) != std::u32string::npos;
           Start = End + 1, ++Line)
      {
         EXPECT_LE(End - Start, 1u) << Name << " byte 0x" << hex(unsigned(0x80 + Line), 2);
         if (Line < 128)
            Result.High[Line] = End == Start ? NoCharacter : int32_t(Run[Start]);
      }
      EXPECT_EQ(128u, Line) << Name;
   }
   iconv_close(Converter);
   return Result;
}

// The oracle of each name: Python's codecs where they know it, else iconv.
std::map<std::string, Oracle> oraclesOf(const std::vector<std::string>& Names)
{
   std::string List;
   for (const std::string& Name : Names)
      List += Name + "\n";
   const std::string Path = writeTemporary(List);
   const std::string Output =
       outputOf(std::string(VXMI_PYTHON3) + " -I -S " + VXMI_ENCODING_ORACLE + " < " + Path);
   std::remove(Path.c_str());
   std::map<std::string, Oracle> Oracles;
   size_t Start = 0;
   for (size_t End; (End = Output.find('\n', Start)) != std::string::npos; Start = End + 1)
   {
      std::vector<std::string> Fields;
      const std::string Line = Output.substr(Start, End - Start);
      for (size_t From = 0, To; From < Line.size(); From = To + 1)
      {
         To = Line.find(' ', From);
         if (To == std::string::npos)
            To = Line.size();
         Fields.push_back(Line.substr(From, To - From));
      }
      if (Fields.size() < 2)
         continue;
      Oracle& O = Oracles[Fields[0]];
      if (Fields[1] == "none")
      {
         O = iconvOracle(Fields[0]);
         continue;
      }
      O.Kind = Fields[1];
      O.Codec = Fields[2];
      if (O.Kind == "single" && Fields.size() == 3 + 128)
         for (int i = 0; i < 128; ++i)
            O.High[i] = Fields[3 + i] == "-" ? NoCharacter
                                             : int32_t(std::stoul(Fields[3 + i], nullptr, 16));
      else if (Fields.size() == 5)
      {
         O.Byte = int(std::stoul(Fields[3], nullptr, 16));
         O.Character = uint32_t(std::stoul(Fields[4], nullptr, 16));
      }
   }
   EXPECT_EQ(Names.size(), Oracles.size());
   return Oracles;
}

// Where the C library's table of a charset is another edition of it than Python's codec, the
// library reads by the C library's. Each entry must still differ from Python's answer, so that
// none outlives the difference it is for.
struct Edition
{
   const char* Codec; // Python's name of the codec
   int First, Last;   // the bytes; -1 for the kind of the encoding
   int32_t Python;    // Python's character of the first byte (the next ones follow on)
   int32_t Library;   // the C library's, or NoCharacter (the next ones follow on)
   const char* Why;
};
const Edition Editions[] = {
    {"mac-roman", 0xC6, 0xC6, 0x2206, 0x0394,
     "INCREMENT; GREEK CAPITAL LETTER DELTA in an earlier edition of Apple's table"},
    {"mac-roman", 0xF0, 0xF0, 0xF8FF, 0xE01E,
     "the Apple logo, a character of private use: Apple's code point, glibc's"},
    {"mac-cyrillic", 0xFF, 0xFF, 0x20AC, 0x00A4,
     "the euro sign; the currency sign in an edition from before the euro"},
    {"tis-620", 0x80, 0x9F, 0x0080, NoCharacter,
     "the C1 control characters, no characters of TIS-620 itself"},
    {"cp856", -1, -1, 0, 0,
     "glibc's IBM856 writes the IBM PC's control characters at 0x1A, 0x1C and 0x7F, so it "
     "does not keep ASCII"},
};

// The editions applied, so that a codec the oracle no longer names fails its entry.
std::set<const Edition*> EditionsApplied;

// The oracle with the C library's editions in place of Python's where they differ.
void applyEditions(const std::string& Name, Oracle& O)
{
   for (const Edition& E : Editions)
   {
      if (O.Codec != E.Codec)
         continue;
      EditionsApplied.insert(&E);
      if (E.First < 0)
      {
         EXPECT_EQ("single", O.Kind) << Name << ": " << E.Why;
         O.Kind = "notascii";
         continue;
      }
      for (int Byte = E.First; Byte <= E.Last; ++Byte)
      {
         int32_t& Character = O.High[Byte - 0x80];
         EXPECT_EQ(E.Python + (Byte - E.First), Character)
             << Name << " byte 0x" << hex(unsigned(Byte), 2) << ": " << E.Why;
         Character = E.Library == NoCharacter ? NoCharacter : E.Library + (Byte - E.First);
      }
   }
}

// PID-5.1 as the sample reads it from message XML (its STANDARD VER 2 document of an
// admission) that declares an encoding; "!" and the refusal when it is refused.
class MessageRoad
{
public:
   MessageRoad()
   {
      const std::string Admission = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301120000||ADT^A04^ADT_A01|"
                                    "MSG00001|P|2.5.1\rEVN|A04|20250301120000\r"
                                    "PID|1||100871^^^HOSP^MR||Haddad^Samir||19700412|M\rPV1|1|O\r";
      const char* pXml = nullptr;
      Outcome Written;
      Host::answer(
          _VXMengineTranslateMessageToHl7StandardXml(Sample.engine(), Admission.c_str(), &pXml),
          Written);
      EXPECT_TRUE(Written.Succeeded) << Written.Error;
      std::string Xml = pXml != nullptr ? pXml : "";
      if (Xml.compare(0, 5, "<?xml") == 0)
         Xml = Xml.substr(Xml.find("?>") + 2);
      const size_t Value = Xml.find(">Haddad<");
      if (Value == std::string::npos)
      {
         ADD_FAILURE() << "no PID-5.1 in " << Xml;
         return;
      }
      Before = Xml.substr(0, Value + 1);
      After = Xml.substr(Value + 7);
   }

   // Bytes null reads a document of one empty element, whose declaration alone matters.
   std::string read(const std::string& Encoding, const std::string* Bytes)
   {
      const std::string Xml = "<?xml version='1.0' encoding='" + Encoding + "'?>" +
                              (Bytes == nullptr ? "<ADT_A04/>" : Before + *Bytes + After);
      const char* pMessage = nullptr;
      Outcome Read;
      Host::answer(
          _VXMengineTranslateHl7StandardXmlToMessage(Sample.engine(), Xml.c_str(), &pMessage),
          Read);
      if (!Read.Succeeded)
         return "!" + Read.Description;
      const std::string Message = pMessage != nullptr ? pMessage : "";
      const std::string Lead = "|100871^^^HOSP^MR||";
      const size_t From = Message.find(Lead);
      const size_t To = Message.find("^Samir", From);
      if (From == std::string::npos || To == std::string::npos)
         return "!no PID-5 in " + Message;
      return Message.substr(From + Lead.size(), To - From - Lead.size());
   }

private:
   Host Sample;
   std::string Before, After;
};

// The description of a definition file's only table, as the engine reads the file that
// declares an encoding; "!" and the refusal when it is refused.
class DefinitionRoad
{
public:
   DefinitionRoad()
   {
      _VXMengineCreate(&Engine);
      _VXMengineAddRef(Engine);
   }
   ~DefinitionRoad()
   {
      Outcome Released;
      Host::answer(_VXMengineRelease(Engine), Released);
   }
   DefinitionRoad(const DefinitionRoad&) = delete;
   DefinitionRoad& operator=(const DefinitionRoad&) = delete;

   // Bytes null reads a document of one empty element, whose declaration alone matters.
   std::string read(const std::string& Encoding, const std::string* Bytes)
   {
      if (Bytes == nullptr)
         return load("<?xml version='1.0' encoding='" + Encoding +
                     "'?>\n<engine version=\"1.0\">\n</engine>\n");
      return load(
          "<?xml version='1.0' encoding='" + Encoding +
          "'?>\n<engine version=\"1.0\">\n<global name=\"g\">\n<table name=\"T\">\n<description>" +
          *Bytes +
          "</description>\n</table>\n</global>\n<config name=\"A\">\n<app_settings><config "
          "name=\"A\"><xml_translation_type>STANDARD</xml_translation_type>\n</config>"
          "</app_settings></config>\n</engine>\n");
   }

private:
   std::string load(const std::string& Text)
   {
      const std::string Path = writeTemporary(Text);
      Outcome Loaded;
      Host::answer(_VXMengineLoad(Engine, Path.c_str()), Loaded);
      std::remove(Path.c_str());
      if (!Loaded.Succeeded)
         return "!" + Loaded.Description;
      VXMhandle Table = nullptr;
      const char* pText = "";
      Outcome Got;
      Host::answer(_VXMengineGetTable(Engine, 0, &Table), Got);
      if (Got.Succeeded)
         Host::answer(_VXMtableDefinitionGetDescription(Table, &pText), Got);
      return Got.Succeeded ? std::string(pText != nullptr ? pText : "") : "!" + Got.Description;
   }

   VXMhandle Engine = nullptr;
};

struct Figures
{
   std::map<std::string, int> Names; // by kind
   long BytesCompared = 0;           // a byte's reading on one road in one mode
   long Disagreements = 0;
};

std::string shown(const std::string& Bytes)
{
   std::string Text;
   for (const unsigned char Byte : Bytes)
      Text += Byte >= 0x20 && Byte < 0x7F ? std::string(1, char(Byte)) : "\\x" + hex(Byte, 2);
   return Text;
}

// Reads Bytes on the road (null: no text, the declaration alone) and compares with Expected: the
// text, or "!" and a part of the refusal. Compared counts the bytes the reading stands for.
template <class Road>
void compare(Road& R, const char* RoadName, bool Utf8, const std::string& Name,
             const std::string* Bytes, const std::string& Expected, int Compared, Figures& F)
{
   const std::string Read = R.read(Name, Bytes);
   const bool Agrees = Expected[0] == '!'
                           ? Read[0] == '!' && Read.find(Expected.substr(1)) != std::string::npos
                           : Read == Expected;
   F.BytesCompared += Compared;
   if (Agrees)
      return;
   ++F.Disagreements;
   // From the first byte where the texts part, for a reading; the refusal's first lines.
   const size_t Same = Expected[0] == '!' || Read[0] == '!'
                           ? 0
                           : size_t(std::mismatch(Expected.begin(), Expected.end(), Read.begin(),
                                                  Read.end())
                                        .first -
                                    Expected.begin());
   ADD_FAILURE() << Name << " on the " << RoadName << " road in " << (Utf8 ? "UTF-8" : "8-bit")
                 << " text, bytes " << (Bytes != nullptr ? shown(*Bytes) : "(none)")
                 << (Same > 0 ? ", from byte " + std::to_string(Same) + " of the text" : "")
                 << ":\n  expected " << shown(Expected.substr(Same, 600)) << "\n  read     "
                 << shown(Read.substr(Same, Read.find("\r\n\r\n") - Same).substr(0, 600));
}

// The bytes 0x80 to 0xFF of a single-byte encoding on a road in one text mode: those the mode
// holds read as their characters; with Refusals, in 8-bit text those above U+00FF refused naming
// the first, the characters U+E000 to U+E01F, which a definition file keeps for the control
// bytes, refused there naming each byte, and the bytes that are no character refused naming the
// first.
template <class Road>
void checkSingleByte(Road& R, const char* RoadName, bool Definition, const std::string& Name,
                     const Oracle& O, bool Utf8, bool Refusals, Figures& F)
{
   std::string Held, HeldText, Unheld, StandIns, None;
   uint32_t FirstUnheld = 0;
   for (int i = 0; i < 128; ++i)
   {
      const char Byte = char(0x80 + i);
      const int32_t Character = O.High[i];
      if (Character == NoCharacter)
         None += Byte;
      else if (Definition && Character >= 0xE000 && Character <= 0xE01F)
         StandIns += Byte;
      else if (!Utf8 && Character > 0xFF)
      {
         if (Unheld.empty())
            FirstUnheld = uint32_t(Character);
         Unheld += Byte;
      }
      else
      {
         Held += Byte;
         HeldText += Utf8 ? utf8Of(uint32_t(Character)) : std::string(1, char(Character));
      }
   }
   compare(R, RoadName, Utf8, Name, &Held, HeldText, int(Held.size()), F);
   if (!Refusals)
      return;
   if (!Unheld.empty())
      compare(R, RoadName, Utf8, Name, &Unheld, "!holds the character U+" + hex(FirstUnheld, 4), 1,
              F);
   for (const char Byte : StandIns)
   {
      const std::string One(1, Byte);
      compare(R, RoadName, Utf8, Name, &One,
              "!The byte 0x" + hex(static_cast<unsigned char>(Byte), 2) +
                  " in the text of element 'description' is the character U+" +
                  hex(unsigned(O.High[static_cast<unsigned char>(Byte) - 0x80]), 4) +
                  " of the encoding '" + Name + "' the document declares",
              1, F);
   }
   if (!None.empty())
      compare(R, RoadName, Utf8, Name, &None,
              "!the byte 0x" + hex(static_cast<unsigned char>(None[0]), 2) +
                  " is no character of the encoding '" + Name + "' the document declares.",
              1, F);
}

// Whether XML allows Name in an encoding declaration: [A-Za-z] ([A-Za-z0-9._] | '-')*.
bool isEncodingName(const std::string& Name)
{
   if (Name.empty() || !std::isalpha(static_cast<unsigned char>(Name[0])))
      return false;
   for (const unsigned char C : Name)
      if (!std::isalnum(C) && C != '.' && C != '_' && C != '-')
         return false;
   return true;
}

// The refusal of an encoding that is not read, as the oracle's kind gives it.
std::string refusalOf(const std::string& Name, const Oracle& O)
{
   if (!isEncodingName(Name))
      return "!XML declaration not well-formed";
   // expat reads UTF-16 itself: a document of single bytes is not what it declares.
   if (strcasecmp(Name.c_str(), "UTF-16") == 0 || strcasecmp(Name.c_str(), "UTF-16BE") == 0 ||
       strcasecmp(Name.c_str(), "UTF-16LE") == 0)
      return "!encoding specified in XML declaration is incorrect";
   const std::string Start = "!the document declares the encoding '" + Name + "', which ";
   const std::string Byte = "reads its byte 0x" + hex(unsigned(O.Byte), 2) + " as ";
   if (O.Kind == "multi")
      return Start + "writes characters in several bytes (of those, only UTF-8 is read). ";
   if (O.Kind == "notascii")
      return Start + "does not write ASCII's characters as ASCII's bytes. ";
   if (O.Kind == "several")
      return Start + Byte + "several characters (U+" + hex(O.Character, 4) + " and more)";
   if (O.Kind == "beyond")
      return Start + Byte + "U+" + hex(O.Character, 4) + ", a character above U+FFFF";
   if (O.Kind == "markup")
      return Start + Byte + "U+" + hex(O.Character, 4);
   return Start + "is not a known encoding. ";
}
} // namespace

TEST(VXMIencodings, EveryNameIconvListsIsReadByItsCharactersOrRefusedTruly)
{
   const std::vector<std::string> Names = iconvNames();
   ASSERT_GT(Names.size(), 1000u) << "iconv -l lists too few names";
   std::map<std::string, Oracle> Oracles = oraclesOf(Names);
   for (auto& [Name, O] : Oracles)
      applyEditions(Name, O);
   // The independent oracle answers for the names it knows, or the test fails: Python's codecs
   // know 293 of the 1,180 names (212 of them single-byte encodings that keep ASCII); a Python
   // that answers fewer (none at all when encodingOracle.py fails) would leave them to iconv,
   // which the library itself reads through, and the editions below unchecked.
   size_t ByPython = 0, SingleByPython = 0;
   for (const auto& [Name, O] : Oracles)
      if (O.Codec != "iconv")
      {
         ++ByPython;
         SingleByPython += O.Kind == "single";
      }
   EXPECT_GE(ByPython, 250u) << "Python's codecs answered for too few encoding names";
   EXPECT_GE(SingleByPython, 180u) << "Python's codecs answered for too few single-byte names";
   for (const Edition& E : Editions)
      EXPECT_EQ(1u, EditionsApplied.count(&E)) << "no name the oracle knows has the codec " << E.Codec;
   Figures F;
   for (const auto& [Name, O] : Oracles)
   {
      std::string Kind = isEncodingName(Name) ? O.Kind : "no name XML allows";
      if (Kind == "single")
         Kind += O.Codec == "iconv" ? " (iconv)" : " (Python)";
      ++F.Names[Kind];
   }
   for (const bool Utf8 : {false, true})
   {
      TextMode Mode(Utf8);
      MessageRoad Message;
      DefinitionRoad Definition;
      // An encoding that is not read is refused before any text: on the message XML road in
      // 8-bit text, on the definition road in UTF-8 text (there, of the encodings that do not
      // keep ASCII, half of all names, only the first).
      bool FirstNotAscii = true;
      std::set<std::vector<int32_t>> TablesRead;
      for (const auto& [Name, O] : Oracles)
      {
         SCOPED_TRACE(Name + " (" + O.Codec + ")");
         if (O.Kind == "single" && isEncodingName(Name))
         {
            // The refusals, and the definition loader, once a table: its other names differ
            // only in the name iconv is asked for.
            const bool FirstName =
                TablesRead.insert(std::vector<int32_t>(O.High, O.High + 128)).second;
            checkSingleByte(Message, "message XML", false, Name, O, Utf8, FirstName, F);
            if (FirstName)
               checkSingleByte(Definition, "definition", true, Name, O, Utf8, true, F);
         }
         else if (O.Kind == "utf8" && isEncodingName(Name))
         {
            const std::string Bytes = "\xC3\xA9";
            const std::string Text = Utf8 ? "\xC3\xA9" : "\xE9";
            compare(Message, "message XML", Utf8, Name, &Bytes, Text, 0, F);
            compare(Definition, "definition", Utf8, Name, &Bytes, Text, 0, F);
         }
         else if (!Utf8)
            compare(Message, "message XML", Utf8, Name, nullptr, refusalOf(Name, O), 0, F);
         else if (O.Kind != "notascii" || !isEncodingName(Name) ||
                  std::exchange(FirstNotAscii, false))
            compare(Definition, "definition", Utf8, Name, nullptr, refusalOf(Name, O), 0, F);
      }
   }
   std::printf("Encoding names iconv lists: %zu\n", Names.size());
   for (const auto& [Kind, Count] : F.Names)
      std::printf("  %-20s %d\n", Kind.c_str(), Count);
   std::printf("Readings of a byte compared (names x bytes x roads x modes): %ld; disagreements: "
               "%ld\n",
               F.BytesCompared, F.Disagreements);
}
