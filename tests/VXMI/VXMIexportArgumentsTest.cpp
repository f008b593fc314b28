// Every export of vxm.h, called with each argument the library refuses: each out-parameter null
// (under arguments with which the call otherwise serves, so that a refusal after its work would
// show), and each handle given a live handle of every other kind, a released handle of every
// kind, NULL and -1; and each text null, which reads as the empty text. The calls come from the
// header's own
// list (vxmExportCalls.inc, generated from its VXM_API lines), so an export added there is swept
// here without a line of this file, and one whose parameters this file cannot place fails the
// test. Each refusal must be the text vxm.h gives for it, write nothing through the other
// out-parameters and change nothing of the engine's definition, its table and tree; the
// arguments vxm.h lets through ("Any call") are listed below with what they do.
#include "vxm.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace
{
// The arguments of one call, by position; each export's row takes them with the types it declares.
struct VXMexportArguments
{
   struct Value
   {
      void* Pointer = nullptr;
      uint64_t Number = 0;
      double Real = 0;
   };
   std::array<Value, 8> Values;

   template <class T> T get(size_t Position) const
   {
      if constexpr (std::is_pointer_v<T>)
         return reinterpret_cast<T>(Values.at(Position).Pointer);
      else if constexpr (std::is_floating_point_v<T>)
         return T(Values.at(Position).Real);
      else
         return T(Values.at(Position).Number);
   }
};

struct ExportCall
{
   const char* Name;
   const char* Parameters;
   VXMhandle (*Call)(const VXMexportArguments& Arguments);
};

const ExportCall Exports[] = {
#include "vxmExportCalls.inc"
};

// The kinds of object a handle names.
enum class Kind
{
   Engine,
   Config,
   Message,
   Place,
   Segment,
   Composite,
   DateTimeGrammar,
   EnumerationGrammar,
   TableDefinition,
   TableGrammar,
   MessageGrammar,
   MapItem,
   Table,
   Tree,
   DateTime,
   Error,
   Exception,
   Library,
   Event,
   Count,
   // The retired network families and the encoding object take any handle and ignore it.
   Ignored
};
const size_t KindCount = size_t(Kind::Count);

const char* const KindNames[KindCount] = {"engine",
                                          "configuration",
                                          "message",
                                          "match-order place",
                                          "segment",
                                          "composite",
                                          "date-time grammar",
                                          "enumeration grammar",
                                          "table definition",
                                          "table grammar",
                                          "message grammar",
                                          "map item",
                                          "result table",
                                          "untyped tree",
                                          "date-time",
                                          "error",
                                          "exception",
                                          "library object",
                                          "event"};

// The kind of an export's first handle, by its family.
Kind familyKind(const std::string& Export)
{
   static const std::vector<std::pair<std::string, Kind>> Families = {
       {"_VXMcompositeGrammar", Kind::Composite},
       {"_VXMcomposite", Kind::Composite},
       {"_VXMconfig", Kind::Config},
       {"_VXMsegment", Kind::Segment},
       {"_VXMmessage", Kind::Message},
       {"_VXMtableDefinition", Kind::TableDefinition},
       {"_VXMtableGrammar", Kind::TableGrammar},
       {"_VXMtable", Kind::Table},
       {"_VXMuntypedMessageTree", Kind::Tree},
       {"_VXMdateTimeGrammar", Kind::DateTimeGrammar},
       {"_VXMdateTime", Kind::DateTime},
       {"_VXMerror", Kind::Error},
       {"_VXMreference", Kind::Error},
       {"_VXMexception", Kind::Exception},
       {"_VXMdll", Kind::Library},
       {"_VXMevent", Kind::Event},
       {"_VXMengine", Kind::Engine},
       {"_VXMclient", Kind::Ignored},
       {"_VXMlistener", Kind::Ignored},
       {"_VXMconnection", Kind::Ignored},
       {"_VXMvaranexEncoding", Kind::Ignored}};
   for (const auto& [Prefix, Family] : Families)
      if (Export.compare(0, Prefix.size(), Prefix) == 0)
         return Family;
   return Kind::Count;
}

// The kind of a handle that is not the export's first: by the export and the parameter's name.
Kind otherHandleKind(const std::string& Export, const std::string& Parameter)
{
   static const std::map<std::string, Kind> ByParameter = {{"Place", Kind::Place},
                                                           {"Before", Kind::Place},
                                                           {"Tree", Kind::Tree},
                                                           {"DateTime", Kind::DateTime},
                                                           {"Type", Kind::Composite},
                                                           {"Composite", Kind::Composite},
                                                           {"SubGrammar", Kind::TableGrammar},
                                                           {"MessageGrammar", Kind::MessageGrammar},
                                                           {"MapItem", Kind::MapItem},
                                                           {"Config", Kind::Config}};
   if (Parameter == "Table")
      return Export == "_VXMtableGrammarSetTable" ? Kind::TableDefinition : Kind::Table;
   if (Parameter == "Grammar")
   {
      if (Export == "_VXMcompositeSetFieldDateTimeGrammar")
         return Kind::DateTimeGrammar;
      if (Export == "_VXMcompositeSetFieldEnumerationGrammar")
         return Kind::EnumerationGrammar;
      return Kind::Count;
   }
   const auto Found = ByParameter.find(Parameter);
   return Found == ByParameter.end() ? Kind::Count : Found->second;
}

// What the test puts in a parameter.
enum class Role
{
   Handle,   // a handle of the kind Parameter::Expected
   Out,      // a pointer the export writes through
   Text,     // a text it reads
   Buffer,   // a pointer it reads or frees, never writes (FreeBuffer)
   Context,  // an untyped pointer handed back to a callback, or kept
   Callback, // a function pointer
   Number,   // an integer or a double
};

struct Parameter
{
   std::string Type;
   std::string Name;
   Role What = Role::Number;
   Kind Expected = Kind::Count; // for a handle
};

struct Export
{
   const ExportCall* Row;
   std::vector<Parameter> Parameters;
   std::string Problem; // a parameter this test cannot place
};

Export describe(const ExportCall& Row)
{
   Export Result{&Row, {}, {}};
   const std::string Name = Row.Name;
   const std::string List = Row.Parameters;
   if (List == "void")
      return Result;
   static const std::regex Declared(R"(\s*(.*[^A-Za-z0-9_])([A-Za-z_][A-Za-z0-9_]*)\s*)");
   size_t Start = 0;
   bool First = true;
   while (Start <= List.size())
   {
      size_t End = List.find(',', Start);
      if (End == std::string::npos)
         End = List.size();
      std::smatch Match;
      const std::string Text = List.substr(Start, End - Start);
      Parameter P;
      if (!std::regex_match(Text, Match, Declared))
      {
         Result.Problem = "cannot read the parameter `" + Text + "'";
         return Result;
      }
      P.Type = Match[1].str();
      while (!P.Type.empty() && P.Type.back() == ' ')
         P.Type.pop_back();
      P.Name = Match[2].str();
      const bool FreeBuffer =
          Name.size() > 10 && Name.compare(Name.size() - 10, 10, "FreeBuffer") == 0;
      if (P.Type == "VXMhandle")
      {
         P.What = Role::Handle;
         P.Expected = First ? familyKind(Name) : otherHandleKind(Name, P.Name);
         First = false;
         if (P.Expected == Kind::Count)
            Result.Problem = "no kind known for the handle " + P.Name;
      }
      else if (P.Type == "const char*")
         P.What = Role::Text;
      else if (P.Type == "void*")
         P.What = Role::Context;
      else if (P.Type == "char*")
         P.What = P.Name == "Destination" ? Role::Out : Role::Buffer;
      else if (P.Type.find("Callback") != std::string::npos || P.Type == "VXMcallback")
         P.What = Role::Callback;
      else if (P.Type.back() == '*')
         P.What = FreeBuffer ? Role::Buffer : Role::Out;
      else if (std::regex_match(P.Type, std::regex("(u?int(8|16|32|64)_t|unsigned char|double)")))
         P.What = Role::Number;
      else
         Result.Problem = "no role known for the type " + P.Type;
      Result.Parameters.push_back(P);
      Start = End + 1;
   }
   return Result;
}

// Callbacks that do nothing, one per callback type of vxm.h.
void noLine(const char*) {}
void noContextLine(void*, const char*) {}
void nothing() {}
const char* noAnswer(const char*, const char*, void*)
{
   return nullptr;
}
void* callbackFor(const std::string& Type)
{
   if (Type == "VXMlogCallback" || Type == "VXMprogressCallback")
      return reinterpret_cast<void*>(&noLine);
   if (Type == "VXMlogCallbackWithContext")
      return reinterpret_cast<void*>(&noContextLine);
   if (Type == "VXMqueryCallback")
      return reinterpret_cast<void*>(&noAnswer);
   return reinterpret_cast<void*>(&nothing);
}

// The description of Error, which is released; "" for success.
std::string answerOf(VXMhandle Error)
{
   if (Error == nullptr)
      return "";
   const char* Text = nullptr;
   _VXMerrorGetDescription(Error, &Text);
   std::string Description = Text != nullptr ? Text : "(no text)";
   _VXMerrorRelease(Error);
   return Description.empty() ? "(an error without text)" : Description;
}

std::string dumpOf(VXMhandle (*Dump)(VXMhandle, char**), VXMhandle (*Free)(char**),
                   VXMhandle Object)
{
   char* Buffer = nullptr;
   if (Dump(Object, &Buffer) != nullptr || Buffer == nullptr)
      return "(no dump)";
   std::string Text = Buffer;
   Free(&Buffer);
   return Text;
}

const char Admission[] = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r"
                         "EVN|A04|20250301\rPID|1||100871^^^HOSP^MR||Haddad^Samir\rPV1|1|O\r";
// Another message, which the calls given a message to work on are given: one whose call wrote
// into the engine's table or tree before it refused would leave them holding this one.
const char Admitted[] = "MSH|^~\\&|REGADT|GENHOSP|LABSYS|GENHOSP|20250301080510||ADT^A01^ADT_A01|"
                        "MSG00001|P|2.5.1\rEVN|A01|20250301080500\r"
                        "PID|1||100234^^^GENHOSP^MR||Okafor^Grace||19820714|F\rPV1|1|I\r";
// A segment without an identifier: the parse fails and the error tree's root holds an error.
const char NoIdentifier[] = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r|x\r";

// One object of each kind, live, from the sample definition: its engine and definition objects,
// a parsed table and tree, and the free-standing objects.
struct Objects
{
   std::array<VXMhandle, KindCount> Of{};

   // What the exports with an out-parameter need beside the objects above to serve their calls
   // (servingArguments): objects of a kind that one of the above is not (a table node with cells
   // of each type, a tree node with a value, a tree with errors, a loaded library, a composite
   // with a sub-field of each grammar type, ...) and texts the calls read. The ones made anew
   // are the Holder engine's, or free-standing: the engine's definition, table and tree stay as
   // they were.
   struct Serving
   {
      VXMhandle Holder = nullptr;
      uint64_t ParsedIndex = 0;  // the message index of the table's parse
      VXMhandle Cells = nullptr; // the table's Patient rows: integer and string cells
      uint32_t IntegerColumn = 0, StringColumn = 0;
      VXMhandle TypedCells = nullptr; // a table of Holder's with double and date-time cells
      VXMhandle TypedRoot = nullptr;
      uint32_t DoubleColumn = 0, DateTimeColumn = 0;
      VXMhandle RootGrammar = nullptr;      // a group, with sub-grammars
      VXMhandle GrammarComposite = nullptr; // Holder's: an enumeration and a date-time sub-field
      VXMhandle SubComposite = nullptr;     // the engine's: a sub-field of a composite type
      uint32_t SubField = 0;
      VXMhandle IdentifiedSegment = nullptr;
      VXMhandle MaskedGrammar = nullptr; // a date-time grammar with mask items
      uint32_t EnumerationIndex = 0;     // Holder's enumeration grammar
      VXMhandle ValueNode = nullptr;     // a node of the tree with a value of its own
      VXMhandle ErrorTree = nullptr;
      VXMhandle Library = nullptr;       // loaded
      VXMhandle Dated = nullptr;         // a date-time holding a date
      std::string TableXml, StandardXml; // Admitted's
   } Serve;

   VXMhandle& operator[](Kind K) { return Of[size_t(K)]; }
   VXMhandle operator[](Kind K) const { return Of[size_t(K)]; }

   // The definition objects of Engine (loaded with the sample; a date-time grammar added). The
   // enumeration grammar is Holder's (loaded here too): a definition that holds one cannot be
   // saved, and the state of the engine is its saved file.
   void takeDefinition(VXMhandle Engine, VXMhandle Holder)
   {
      VXMhandle& E = (*this)[Kind::Engine] = Engine;
      uint64_t Count = 0;
      ASSERT_EQ("", answerOf(_VXMengineLoad(E, VXM_SAMPLE_DEFINITION)));
      ASSERT_EQ("", answerOf(_VXMengineConfig(E, &(*this)[Kind::Config])));
      ASSERT_EQ("", answerOf(_VXMengineGetMessage(E, 0, &(*this)[Kind::Message])));
      ASSERT_EQ("", answerOf(_VXMengineFirstMessage(E, &(*this)[Kind::Place])));
      ASSERT_EQ("", answerOf(_VXMengineGetSegment(E, 0, &(*this)[Kind::Segment])));
      ASSERT_EQ("", answerOf(_VXMengineGetComposite(E, 0, &(*this)[Kind::Composite])));
      ASSERT_EQ("", answerOf(_VXMengineAddDateTimeGrammar(E)));
      ASSERT_EQ("", answerOf(_VXMengineGetCountOfDateTimeGrammar(E, &Count)));
      ASSERT_EQ("", answerOf(_VXMengineGetDateTimeGrammar(E, uint32_t(Count - 1),
                                                          &(*this)[Kind::DateTimeGrammar])));
      if (Holder != Engine)
      {
         ASSERT_EQ("", answerOf(_VXMengineLoad(Holder, VXM_SAMPLE_DEFINITION)));
      }
      ASSERT_EQ("", answerOf(_VXMengineAddEnumerationGrammar(Holder)));
      ASSERT_EQ("", answerOf(_VXMengineGetCountOfEnumerationGrammar(Holder, &Count)));
      ASSERT_EQ("", answerOf(_VXMengineGetEnumerationGrammar(Holder, uint32_t(Count - 1),
                                                             &(*this)[Kind::EnumerationGrammar])));
      ASSERT_EQ("", answerOf(_VXMengineGetTable(E, 0, &(*this)[Kind::TableDefinition])));
      VXMhandle Root = nullptr;
      ASSERT_EQ("", answerOf(_VXMmessageGetTableGrammar((*this)[Kind::Message], &Root)));
      ASSERT_EQ("",
                answerOf(_VXMtableGrammarGetMessageGrammar(Root, &(*this)[Kind::MessageGrammar])));
      // The first table node below the root, whose first map item is the map item.
      VXMhandle Node = Root;
      for (int Depth = 0; Depth < 8; ++Depth)
      {
         uint64_t IsNode = 0;
         ASSERT_EQ("", answerOf(_VXMtableGrammarGetIsNode(Node, &IsNode)));
         if (IsNode != 0)
            break;
         ASSERT_EQ("", answerOf(_VXMtableGrammarGetSubGrammar(Node, 0, &Node)));
      }
      (*this)[Kind::TableGrammar] = Node;
      ASSERT_EQ("", answerOf(_VXMtableGrammarGetMap(Node, 0, &(*this)[Kind::MapItem])));
   }

   // The objects a host makes: a table and a tree filled by Engine, and the free-standing ones.
   void makeHostObjects(VXMhandle Engine)
   {
      uint64_t Index = 0;
      ASSERT_EQ("", answerOf(_VXMtableCreate(&(*this)[Kind::Table])));
      ASSERT_EQ("", answerOf(_VXMtableAddRef((*this)[Kind::Table])));
      ASSERT_EQ("", answerOf(_VXMengineParseMessageA(Engine, Admission, &Serve.ParsedIndex,
                                                     (*this)[Kind::Table])));
      ASSERT_EQ("", answerOf(_VXMuntypedMessageTreeCreate(&(*this)[Kind::Tree])));
      ASSERT_EQ("", answerOf(_VXMuntypedMessageTreeAddRef((*this)[Kind::Tree])));
      ASSERT_EQ("",
                answerOf(_VXMengineSimpleParse(Engine, Admission, (*this)[Kind::Tree], &Index)));
      ASSERT_EQ("", answerOf(_VXMdateTimeCreate(&(*this)[Kind::DateTime])));
      ASSERT_EQ("", answerOf(_VXMdateTimeAddRef((*this)[Kind::DateTime])));
      ASSERT_EQ("", answerOf(_VXMerrorCreate(&(*this)[Kind::Error], "an error of the host's")));
      (*this)[Kind::Exception] = _VXMexceptionCreate();
      ASSERT_EQ("", answerOf(_VXMexceptionAddRef((*this)[Kind::Exception])));
      ASSERT_EQ("", answerOf(_VXMdllCreate(&(*this)[Kind::Library])));
      ASSERT_EQ("", answerOf(_VXMdllAddRef((*this)[Kind::Library])));
      ASSERT_EQ("", answerOf(_VXMeventCreate(&(*this)[Kind::Event], 1)));
   }

   // The Serve objects, from the objects above and Holder (loaded with the sample: its
   // definition is changed here).
   void prepareServing(VXMhandle Holder)
   {
      Serving& S = Serve;
      const VXMhandle Engine = (*this)[Kind::Engine];
      S.Holder = Holder;
      // Texts and the error tree first: Holder's composites change below.
      const char* Text = nullptr;
      ASSERT_EQ("", answerOf(_VXMengineTranslateMessageToXml(Holder, Admitted, &Text)));
      S.TableXml = Text;
      ASSERT_EQ("", answerOf(_VXMengineTranslateMessageToHl7StandardXml(Holder, Admitted, &Text)));
      S.StandardXml = Text;
      {
         // Parser version 0 notes the error in the tree the engine keeps of its last parse.
         VXMhandle Scratch = nullptr, Config = nullptr;
         uint64_t Index = 0, Errors = 0, Version = 0;
         ASSERT_EQ("", answerOf(_VXMengineConfig(Holder, &Config)));
         ASSERT_EQ("", answerOf(_VXMconfigGetParserVersion(Config, &Version)));
         ASSERT_EQ("", answerOf(_VXMconfigSetParserVersion(Config, 0)));
         ASSERT_EQ("", answerOf(_VXMtableCreate(&Scratch)));
         ASSERT_EQ("", answerOf(_VXMtableAddRef(Scratch)));
         ASSERT_NE("", answerOf(_VXMengineParseMessageA(Holder, NoIdentifier, &Index, Scratch)));
         _VXMtableRelease(Scratch);
         ASSERT_EQ("", answerOf(_VXMconfigSetParserVersion(Config, uint32_t(Version))));
         ASSERT_EQ("", answerOf(_VXMengineGetErrorTree(Holder, &S.ErrorTree)));
         ASSERT_EQ("", answerOf(_VXMuntypedMessageTreeAddRef(S.ErrorTree)));
         ASSERT_EQ("", answerOf(_VXMuntypedMessageTreeCountOfError(S.ErrorTree, &Errors)));
         ASSERT_GT(Errors, 0u);
      }
      // The table's Patient rows.
      uint64_t Place = 0, Count = 0;
      ASSERT_EQ("", answerOf(_VXMtableGetSubTableIndex((*this)[Kind::Table], "Patient", &Place)));
      ASSERT_EQ("", answerOf(_VXMtableSubTable((*this)[Kind::Table], 0, Place, &S.Cells)));
      uint64_t Columns = 0;
      ASSERT_EQ("", answerOf(_VXMtableCountOfColumn(S.Cells, &Columns)));
      for (uint32_t Column = 0; Column < Columns; ++Column)
      {
         uint32_t Type = 9;
         unsigned char IsNull = 1;
         ASSERT_EQ("", answerOf(_VXMtableColumnType(S.Cells, Column, &Type)));
         ASSERT_EQ("", answerOf(_VXMtableIsNull(S.Cells, Column, 0, &IsNull)));
         if (Type == 1 && IsNull == 0)
            S.IntegerColumn = Column;
         if (Type == 0 && IsNull == 0 && S.StringColumn == 0)
            S.StringColumn = Column;
      }
      ASSERT_NE(S.IntegerColumn, S.StringColumn);
      // Holder's Patient table with a double and a date-time column, in a table of its own.
      {
         uint64_t Message = 0, Tables = 0;
         VXMhandle Definition = nullptr;
         ASSERT_EQ("", answerOf(_VXMengineMessageByName(Holder, "ADT_A04", &Message)));
         ASSERT_EQ("", answerOf(_VXMengineGetCountOfTable(Holder, &Tables)));
         for (uint32_t t = 0; t < Tables && Definition == nullptr; ++t)
         {
            VXMhandle Table = nullptr;
            const char* Name = nullptr;
            ASSERT_EQ("", answerOf(_VXMengineGetTable(Holder, t, &Table)));
            ASSERT_EQ("", answerOf(_VXMtableDefinitionGetTableName(Table, &Name)));
            if (std::string(Name) == "Patient")
               Definition = Table;
         }
         ASSERT_NE(nullptr, Definition);
         S.DoubleColumn = S.StringColumn;
         S.DateTimeColumn = S.StringColumn + 1;
         ASSERT_EQ("", answerOf(_VXMtableDefinitionSetColumnType(Definition, S.DoubleColumn, 2)));
         ASSERT_EQ("", answerOf(_VXMtableDefinitionSetColumnType(Definition, S.DateTimeColumn, 4)));
         ASSERT_EQ("", answerOf(_VXMtableCreate(&S.TypedRoot)));
         ASSERT_EQ("", answerOf(_VXMtableAddRef(S.TypedRoot)));
         ASSERT_EQ("", answerOf(_VXMengineCreateEmptyMessageTable(Holder, Message, S.TypedRoot)));
         uint64_t Row = 0;
         ASSERT_EQ("", answerOf(_VXMtableAddRowEx(S.TypedRoot, &Row)));
         ASSERT_EQ("", answerOf(_VXMtableGetSubTableIndex(S.TypedRoot, "Patient", &Place)));
         ASSERT_EQ("", answerOf(_VXMtableSubTable(S.TypedRoot, Row, Place, &S.TypedCells)));
         ASSERT_EQ("", answerOf(_VXMtableAddRowEx(S.TypedCells, &Row)));
         ASSERT_EQ("", answerOf(_VXMtableSetDouble(S.TypedCells, S.DoubleColumn, Row, 72.5)));
         ASSERT_EQ("", answerOf(_VXMdateTimeCreate(&S.Dated)));
         ASSERT_EQ("", answerOf(_VXMdateTimeAddRef(S.Dated)));
         ASSERT_EQ("", answerOf(_VXMdateTimeSetDATE(S.Dated, 45717.5)));
         ASSERT_EQ("",
                   answerOf(_VXMtableSetDateTime(S.TypedCells, S.DateTimeColumn, Row, S.Dated)));
      }
      // The root of the first message's table grammar, a group.
      VXMhandle Message = nullptr;
      ASSERT_EQ("", answerOf(_VXMengineGetMessage(Engine, 0, &Message)));
      ASSERT_EQ("", answerOf(_VXMmessageGetTableGrammar(Message, &S.RootGrammar)));
      // Holder's composite with two sub-fields or more: the first typed by its enumeration
      // grammar, the second by a date-time grammar.
      {
         uint64_t Composites = 0, Grammars = 0;
         ASSERT_EQ("", answerOf(_VXMengineGetCountOfComposite(Holder, &Composites)));
         for (uint32_t c = 0; c < Composites && S.GrammarComposite == nullptr; ++c)
         {
            VXMhandle Composite = nullptr;
            ASSERT_EQ("", answerOf(_VXMengineGetComposite(Holder, c, &Composite)));
            ASSERT_EQ("", answerOf(_VXMcompositeCountOfField(Composite, &Count)));
            if (Count >= 2)
               S.GrammarComposite = Composite;
         }
         ASSERT_NE(nullptr, S.GrammarComposite);
         VXMhandle Enumeration = nullptr, DateTime = nullptr;
         ASSERT_EQ("", answerOf(_VXMengineGetCountOfEnumerationGrammar(Holder, &Grammars)));
         ASSERT_GT(Grammars, 0u);
         S.EnumerationIndex = uint32_t(Grammars - 1);
         ASSERT_EQ("", answerOf(_VXMengineGetEnumerationGrammar(Holder, S.EnumerationIndex,
                                                                &Enumeration)));
         // A date-time grammar of one mask item.
         ASSERT_EQ("", answerOf(_VXMengineAddDateTimeGrammar(Holder)));
         ASSERT_EQ("", answerOf(_VXMengineGetCountOfDateTimeGrammar(Holder, &Grammars)));
         ASSERT_EQ(
             "", answerOf(_VXMengineGetDateTimeGrammar(Holder, uint32_t(Grammars - 1), &DateTime)));
         ASSERT_EQ("", answerOf(_VXMdateTimeGrammarAddMaskItemAt(DateTime, 0)));
         ASSERT_EQ("", answerOf(_VXMdateTimeGrammarSetMaskItem(DateTime, 0, 2)));
         S.MaskedGrammar = DateTime;
         ASSERT_EQ("", answerOf(_VXMcompositeSetFieldEnumerationGrammar(S.GrammarComposite, 0,
                                                                        Enumeration)));
         ASSERT_EQ("",
                   answerOf(_VXMcompositeSetFieldDateTimeGrammar(S.GrammarComposite, 1, DateTime)));
      }
      // The engine's first composite with a sub-field of a composite type; Holder's first
      // segment, given an identifier.
      {
         uint64_t Composites = 0;
         ASSERT_EQ("", answerOf(_VXMengineGetCountOfComposite(Engine, &Composites)));
         for (uint32_t c = 0; c < Composites && S.SubComposite == nullptr; ++c)
         {
            VXMhandle Composite = nullptr;
            ASSERT_EQ("", answerOf(_VXMengineGetComposite(Engine, c, &Composite)));
            ASSERT_EQ("", answerOf(_VXMcompositeCountOfField(Composite, &Count)));
            for (uint32_t f = 0; f < Count && S.SubComposite == nullptr; ++f)
            {
               uint64_t Type = 0;
               ASSERT_EQ("", answerOf(_VXMcompositeGetFieldDataType(Composite, f, &Type)));
               if (Type == 3)
               {
                  S.SubComposite = Composite;
                  S.SubField = f;
               }
            }
         }
         ASSERT_NE(nullptr, S.SubComposite);
         ASSERT_EQ("", answerOf(_VXMengineGetSegment(Holder, 0, &S.IdentifiedSegment)));
         ASSERT_EQ("", answerOf(_VXMsegmentAddIdentifierAt(S.IdentifiedSegment, 0)));
      }
      // The tree's first segment's third field (MSH-3), which holds a value of its own.
      {
         VXMhandle Segment = nullptr;
         ASSERT_EQ("",
                   answerOf(_VXMuntypedMessageTreeSubNode((*this)[Kind::Tree], 0, 0, &Segment)));
         ASSERT_EQ("", answerOf(_VXMuntypedMessageTreeSubNode(Segment, 3, 0, &S.ValueNode)));
         const char* Value = nullptr;
         ASSERT_EQ("", answerOf(_VXMuntypedMessageTreeGetValue(S.ValueNode, &Value)));
         ASSERT_STREQ("REG", Value);
      }
      ASSERT_EQ("", answerOf(_VXMdllCreate(&S.Library)));
      ASSERT_EQ("", answerOf(_VXMdllAddRef(S.Library)));
      ASSERT_EQ("", answerOf(_VXMdllLoadLibrary(S.Library, "libm.so.6", 1)));
   }

   // Frees every object (definition objects go with their engine).
   void release()
   {
      _VXMdllRelease(Serve.Library);
      _VXMdateTimeRelease(Serve.Dated);
      _VXMuntypedMessageTreeRelease(Serve.ErrorTree);
      _VXMtableRelease(Serve.TypedRoot);
      _VXMeventDestroy((*this)[Kind::Event]);
      _VXMdllRelease((*this)[Kind::Library]);
      _VXMexceptionRelease((*this)[Kind::Exception]);
      _VXMerrorRelease((*this)[Kind::Error]);
      _VXMdateTimeRelease((*this)[Kind::DateTime]);
      _VXMuntypedMessageTreeRelease((*this)[Kind::Tree]);
      _VXMtableRelease((*this)[Kind::Table]);
      _VXMengineRelease((*this)[Kind::Engine]);
   }
};

// What the engine's definition (saved as a file), its result table, tree, date-time and error
// hold: compared before and after the refused calls.
std::string stateOf(const Objects& Live)
{
   std::ostringstream State;
   const char Saved[] = "state.vmd";
   const std::string Answer = answerOf(_VXMengineSave(Live[Kind::Engine], Saved, 3));
   if (Answer.empty())
   {
      std::ifstream File(Saved, std::ios::binary);
      State << File.rdbuf();
      std::remove(Saved);
   }
   else
      State << "(not saved: " << Answer << ")";
   State << "\n---\n" << dumpOf(_VXMtableDump, _VXMtableFreeBuffer, Live[Kind::Table]) << "\n---\n";
   char* Buffer = nullptr;
   if (_VXMuntypedMessageTreeDump(Live[Kind::Tree], &Buffer) == nullptr)
   {
      State << Buffer;
      _VXMuntypedMessageTreeFreeBuffer(Buffer);
   }
   double Date = -1;
   const char* Description = nullptr;
   _VXMdateTimeGetDATE(Live[Kind::DateTime], &Date);
   _VXMerrorGetDescription(Live[Kind::Error], &Description);
   State << "\n---\n" << Date << "\n" << (Description != nullptr ? Description : "(none)");
   return State.str();
}

// The storage each out-parameter points at, filled with a mark that no export writes.
const unsigned char Mark = 0xA5;
struct OutStorage
{
   alignas(16) unsigned char Bytes[8][64];
   OutStorage() { std::memset(Bytes, Mark, sizeof Bytes); }
   bool untouched(size_t Position) const
   {
      for (unsigned char Byte : Bytes[Position])
         if (Byte != Mark)
            return false;
      return true;
   }
};

// Frees what a call that succeeded handed out: the buffers of a Dump call, a new error.
void freeWrittenBuffers(const Export& E, const VXMexportArguments& Arguments)
{
   const std::string Name = E.Row->Name;
   if (Name == "_VXMerrorCreate" && Arguments.get<VXMhandle*>(0) != nullptr)
      _VXMerrorRelease(*Arguments.get<VXMhandle*>(0));
   for (size_t i = 0; i < E.Parameters.size(); ++i)
   {
      if (E.Parameters[i].What != Role::Out || E.Parameters[i].Type != "char**")
         continue;
      char** pBuffer = Arguments.get<char**>(i);
      if (pBuffer == nullptr)
         continue;
      if (Name == "_VXMtableDump")
         _VXMtableFreeBuffer(pBuffer);
      else if (Name == "_VXMuntypedMessageTreeDump")
         _VXMuntypedMessageTreeFreeBuffer(*pBuffer);
      else
         _VXMengineFreeBuffer(pBuffer);
   }
}

// Arguments the export accepts: a live object of the expected kind for each handle, storage for
// each out-parameter, an empty text, a callback that does nothing, 0 for numbers.
VXMexportArguments validArguments(const Export& E, const Objects& Live, OutStorage& Out)
{
   VXMexportArguments Arguments;
   for (size_t i = 0; i < E.Parameters.size(); ++i)
   {
      const Parameter& P = E.Parameters[i];
      VXMexportArguments::Value& V = Arguments.Values[i];
      switch (P.What)
      {
      case Role::Handle:
         V.Pointer = P.Expected == Kind::Ignored ? nullptr : Live[P.Expected];
         break;
      case Role::Out:
         V.Pointer = Out.Bytes[i];
         break;
      case Role::Text:
         V.Pointer = const_cast<char*>("");
         break;
      case Role::Callback:
         V.Pointer = callbackFor(P.Type);
         break;
      case Role::Buffer:
      case Role::Context:
      case Role::Number:
         break;
      }
   }
   return Arguments;
}

// Arguments under which the export serves its call, where validArguments' empty texts and zeros
// are refused by its body: a message to parse, a file to load, an index that names an item, a
// handle of a narrower kind (a table node with cells of the getter's type, a tree node with a
// value, a loaded library, ...). A null out-parameter among them is refused by the call frame
// before the body would have done its work; EveryExportWithAnOutParameterServesItsArguments
// shows that the body does it.
VXMexportArguments servingArguments(const Export& E, const Objects& Live, OutStorage& Out)
{
   VXMexportArguments Arguments = validArguments(E, Live, Out);
   const Objects::Serving& S = Live.Serve;
   const std::string Name = E.Row->Name;
   auto at = [&](const char* Parameter) -> VXMexportArguments::Value&
   {
      for (size_t i = 0; i < E.Parameters.size(); ++i)
         if (E.Parameters[i].Name == Parameter)
            return Arguments.Values[i];
      ADD_FAILURE() << Name << " has no parameter " << Parameter;
      return Arguments.Values[7];
   };
   auto text = [&](const char* Parameter, const char* Value)
   { at(Parameter).Pointer = const_cast<char*>(Value); };
   auto handle = [&](const char* Parameter, VXMhandle Value) { at(Parameter).Pointer = Value; };
   auto number = [&](const char* Parameter, uint64_t Value) { at(Parameter).Number = Value; };
   static const std::set<std::string> ParsesAMessage = {
       "_VXMengineParseMessageA",
       "_VXMengineParseMessageNoPostProcessA",
       "_VXMengineSimpleParse",
       "_VXMengineGenerateAckFromMessage",
       "_VXMengineTranslateMessageToHl7StandardXml",
       "_VXMengineTranslateMessageToHl7StandardXmlWithIndex",
       "_VXMengineTransformMessage",
       "_VXMengineTransformMessageReloadAllPythonModules",
       "_VXMengineTranslateMessageToXml"};
   static const std::set<std::string> ReadsACell = {
       "_VXMtableColumnType", "_VXMtableColumnName", "_VXMtableGetColumnIsKey",
       "_VXMtableIsNull",     "_VXMtableGetIsNull",  "_VXMtableState",
       "_VXMtableGetStringA", "_VXMtableGetInteger", "_VXMtableGetValueAsString"};
   if (ParsesAMessage.count(Name) != 0)
      text("Message", Admitted);
   else if (ReadsACell.count(Name) != 0)
   {
      handle("Table", S.Cells);
      number("ColumnIndex", Name == "_VXMtableGetInteger" ? S.IntegerColumn : S.StringColumn);
   }
   else if (Name == "_VXMtableGetDouble" || Name == "_VXMtableGetDateTime")
   {
      handle("Table", S.TypedCells);
      number("ColumnIndex", Name == "_VXMtableGetDouble" ? S.DoubleColumn : S.DateTimeColumn);
   }
   else if (Name == "_VXMengineLoad2" || Name == "_VXMvmdFileType")
      text("Path", VXM_SAMPLE_DEFINITION);
   else if (Name == "_VXMengineGetEnumerationGrammar")
   {
      handle("Engine", S.Holder);
      number("GrammarIndex", S.EnumerationIndex);
   }
   else if (Name == "_VXMconfigGetXmlEncodingEnum")
      text("TranslationName", "STANDARD");
   else if (Name == "_VXMcompositeGetFieldCompositeType")
   {
      handle("Composite", S.SubComposite);
      number("FieldIndex", S.SubField);
   }
   else if (Name == "_VXMcompositeGetFieldEnumerationGrammar")
      handle("Composite", S.GrammarComposite);
   else if (Name == "_VXMcompositeGetFieldDateTimeGrammar")
   {
      handle("Composite", S.GrammarComposite);
      number("FieldIndex", 1);
   }
   else if (Name == "_VXMsegmentGetIdentAddress" || Name == "_VXMsegmentGetIdentifierValue" ||
            Name == "_VXMsegmentIdentifierValidRegex")
      handle("Segment", S.IdentifiedSegment);
   else if (Name == "_VXMdateTimeGetTimeT")
      handle("DateTime", S.Dated);
   else if (Name == "_VXMdateTimeGrammarGetMaskItem")
      handle("Grammar", S.MaskedGrammar);
   else if (Name == "_VXMoleDateToTimeT")
      at("OleDate").Real = 25569.5; // 1970-01-01 12:00
   else if (Name == "_VXMengineGenerateMessage")
      number("MessageIndex", S.ParsedIndex);
   else if (Name == "_VXMengineMessageDiff")
   {
      text("First", Admission);
      text("Second", Admitted);
   }
   else if (Name == "_VXMengineTranslateXmlToMessage")
      text("Xml", S.TableXml.c_str());
   else if (Name == "_VXMengineTranslateHl7StandardXmlToMessage" ||
            Name == "_VXMengineTranslateHl7StandardXmlToMessageValidate")
      text("Xml", S.StandardXml.c_str());
   else if (Name == "_VXMtableGrammarGetSubGrammar")
      handle("Grammar", S.RootGrammar);
   else if (Name == "_VXMuntypedMessageTreeGetValue")
      handle("Tree", S.ValueNode);
   else if (Name == "_VXMuntypedMessageTreeErrorCode" ||
            Name == "_VXMuntypedMessageTreeErrorDescription")
      handle("Tree", S.ErrorTree);
   else if (Name == "_VXMengineGetErrorTree")
      handle("Engine", S.Holder); // its last call on a message was a parse of version 0
   else if (Name == "_VXMdllGetProcAddress")
   {
      handle("Dll", S.Library);
      text("SymbolName", "cos");
   }
   return Arguments;
}

// The exports with an out-parameter that no arguments serve: each answers with its refusal
// whatever it is given (the frame refuses a null out-parameter before that).
const std::map<std::string, std::string> NeverServed = {
    {"_VXMconfigCreate", "configurations belong to an engine"},
    {"_VXMmessageCreate", "messages belong to an engine"},
    {"_VXMtableDefinitionCreate", "table definitions belong to an engine"},
    {"_VXMtableGrammarCreate", "table grammars belong to a message"},
    {"_VXMtableGetKeyColumnIndex", "retired: _VXMtableGetColumnIsKey"},
    {"_VXMtableDefinitionGetKeyColumnIndex", "retired: _VXMtableDefinitionGetColumnIsKey"},
    {"_VXMcharacterSetCount", "retired"},
    {"_VXMlistenerGetPort", "the retired network family"},
    {"_VXMlistenerGetHost", "the retired network family"},
    {"_VXMlistenerGetIsListening", "the retired network family"},
    {"_VXMlistenerGetConnection", "the retired network family"},
};

// The refusals of the frame, naming the export.
std::string refused(const std::string& Export, const char* What)
{
   return Export + " refused the call: " + What + ".";
}
const char NullPointer[] = "an argument that must point at an object or a text is null";
const char NullHandle[] = "the handle given is null";
const char AllOnesHandle[] = "the handle given is -1 (all bits set), which names no object";

// The out-parameters that may be null: the call succeeds and writes nothing there.
const std::set<std::string> NullOutAllowed = {
    "_VXMdllGetProcAddress pAddress",
    "_VXMdllGetLibraryName pName",
    "_VXMeventWaitWithTimeout pSignalled",
};

class ExportArguments : public ::testing::Test
{
protected:
   // The calls run in a folder of their own: a call that took a path it should have refused
   // writes nothing beside the tests.
   static void SetUpTestSuite()
   {
      char Folder[] = "/tmp/vxmiExportArgumentsXXXXXX";
      ASSERT_NE(nullptr, mkdtemp(Folder));
      WorkFolder = Folder;
      ASSERT_NE(nullptr, getcwd(StartFolder, sizeof StartFolder));
      ASSERT_EQ(0, chdir(Folder));
      ASSERT_EQ("", answerOf(_VXMengineCreate(&Engine)));
      ASSERT_EQ("", answerOf(_VXMengineAddRef(Engine)));
      ASSERT_EQ("", answerOf(_VXMengineCreate(&Holder)));
      ASSERT_EQ("", answerOf(_VXMengineAddRef(Holder)));
      Live.takeDefinition(Engine, Holder);
      Live.makeHostObjects(Engine);
      Live.prepareServing(Holder);
   }
   static void TearDownTestSuite()
   {
      Live.release();
      _VXMengineRelease(Holder);
      EXPECT_EQ(0, chdir(StartFolder));
      EXPECT_EQ(0, std::system(("rm -rf '" + WorkFolder + "'").c_str()));
   }

   static VXMhandle Engine;
   static VXMhandle Holder; // the engine of Live's enumeration grammar
   static Objects Live;
   static std::string WorkFolder;
   static char StartFolder[4096];
};
VXMhandle ExportArguments::Engine = nullptr;
VXMhandle ExportArguments::Holder = nullptr;
Objects ExportArguments::Live;
std::string ExportArguments::WorkFolder;
char ExportArguments::StartFolder[4096];

std::vector<Export> allExports()
{
   std::vector<Export> All;
   for (const ExportCall& Row : Exports)
      All.push_back(describe(Row));
   return All;
}

// Every parameter of every export is one this test knows how to fill.
TEST_F(ExportArguments, EveryParameterIsPlaced)
{
   EXPECT_GT(std::size(Exports), 500u);
   for (const Export& E : allExports())
      EXPECT_EQ("", E.Problem) << E.Row->Name << "(" << E.Row->Parameters << ")";
}

// Each out-parameter null, under arguments with which the call serves (servingArguments), the
// others pointing at marked storage: the call is refused naming the export before it does
// anything: it writes through no other out-parameter and changes nothing (the calls given a
// message to parse would fill the table and the tree with another message than they hold, a
// load would take the date-time grammar the engine's definition has beside the sample's).
TEST_F(ExportArguments, NullOutParameterIsRefused)
{
   const std::string Before = stateOf(Live);
   ASSERT_EQ(std::string::npos, Before.find("(not saved")) << Before.substr(0, 400);
   for (const Export& E : allExports())
      for (size_t i = 0; i < E.Parameters.size(); ++i)
      {
         if (E.Parameters[i].What != Role::Out)
            continue;
         const std::string Name = E.Row->Name;
         const bool Allowed = NullOutAllowed.count(Name + " " + E.Parameters[i].Name) != 0;
         OutStorage Out;
         VXMexportArguments Arguments = servingArguments(E, Live, Out);
         Arguments.Values[i].Pointer = nullptr;
         const std::string Answer = answerOf(E.Row->Call(Arguments));
         const std::string Expected = Allowed ? "" : refused(Name, NullPointer);
         EXPECT_EQ(Expected, Answer) << Name << " with " << E.Parameters[i].Name << " null";
         if (Allowed)
            continue;
         for (size_t j = 0; j < E.Parameters.size(); ++j)
         {
            if (j != i && E.Parameters[j].What == Role::Out)
            {
               EXPECT_TRUE(Out.untouched(j)) << Name << " with " << E.Parameters[i].Name
                                             << " null wrote " << E.Parameters[j].Name;
            }
         }
      }
   EXPECT_EQ(Before, stateOf(Live));
}

// Releases what a call that served made for the host to own (a new engine, table, tree, ...).
void releaseMade(const Export& E, const VXMexportArguments& Arguments)
{
   const std::string Name = E.Row->Name;
   VXMhandle* pMade = E.Parameters.empty() || E.Parameters[0].Type != "VXMhandle*"
                          ? nullptr
                          : Arguments.get<VXMhandle*>(0);
   if (Name == "_VXMengineCreate")
      _VXMengineAddRef(*pMade), _VXMengineRelease(*pMade);
   else if (Name == "_VXMtableCreate")
      _VXMtableAddRef(*pMade), _VXMtableRelease(*pMade);
   else if (Name == "_VXMuntypedMessageTreeCreate")
      _VXMuntypedMessageTreeAddRef(*pMade), _VXMuntypedMessageTreeRelease(*pMade);
   else if (Name == "_VXMdateTimeCreate")
      _VXMdateTimeAddRef(*pMade), _VXMdateTimeRelease(*pMade);
   else if (Name == "_VXMdllCreate")
      _VXMdllAddRef(*pMade), _VXMdllRelease(*pMade);
   else if (Name == "_VXMeventCreate")
      _VXMeventDestroy(*pMade);
   else if (Name == "_VXMengineGetErrorTree")
   {
      VXMhandle Tree = *Arguments.get<VXMhandle*>(1);
      _VXMuntypedMessageTreeAddRef(Tree), _VXMuntypedMessageTreeRelease(Tree);
   }
}

// Each export with an out-parameter serves its call under servingArguments, but those that no
// arguments serve: the null out-parameters of NullOutParameterIsRefused are refused where the
// call would have done its work. On objects of their own, made as the suite's are: the calls
// that parse fill the table and the tree with another message (run after the calls that read
// them), and the load takes the sample's definition again (run last).
TEST_F(ExportArguments, EveryExportWithAnOutParameterServesItsArguments)
{
   Objects Served;
   VXMhandle Engine = nullptr, Holder = nullptr;
   ASSERT_EQ("", answerOf(_VXMengineCreate(&Engine)));
   ASSERT_EQ("", answerOf(_VXMengineAddRef(Engine)));
   ASSERT_EQ("", answerOf(_VXMengineCreate(&Holder)));
   ASSERT_EQ("", answerOf(_VXMengineAddRef(Holder)));
   Served.takeDefinition(Engine, Holder);
   Served.makeHostObjects(Engine);
   Served.prepareServing(Holder);
   static const std::set<std::string> FillTheTableOrTree = {
       "_VXMengineParseMessageA", "_VXMengineParseMessageNoPostProcessA", "_VXMengineSimpleParse"};
   std::vector<const Export*> First, Then, Last;
   const std::vector<Export> All = allExports();
   for (const Export& E : All)
   {
      bool HasOut = false;
      for (const Parameter& P : E.Parameters)
         HasOut = HasOut || P.What == Role::Out;
      if (!HasOut)
         continue;
      const std::string Name = E.Row->Name;
      (Name == "_VXMengineLoad2"        ? Last
       : FillTheTableOrTree.count(Name) ? Then
                                        : First)
          .push_back(&E);
   }
   size_t Calls = 0;
   for (const std::vector<const Export*>* Group : {&First, &Then, &Last})
      for (const Export* E : *Group)
      {
         OutStorage Out;
         const VXMexportArguments Arguments = servingArguments(*E, Served, Out);
         const std::string Answer = answerOf(E->Row->Call(Arguments));
         ++Calls;
         const bool Never = NeverServed.count(E->Row->Name) != 0;
         EXPECT_EQ(Never, !Answer.empty()) << E->Row->Name << " answered: " << Answer;
         if (!Answer.empty())
            continue;
         freeWrittenBuffers(*E, Arguments);
         releaseMade(*E, Arguments);
      }
   EXPECT_GT(Calls, 300u);
   Served.release();
   _VXMengineRelease(Holder);
}

// The export a refusal names: the schema shortcuts pass their arguments on through the exported
// _VXMengineGenerateSchema, which refuses in its own name.
std::string refusingExport(const std::string& Export)
{
   static const std::set<std::string> Shortcuts = {
       "_VXMengineGetTibcoSchema", "_VXMengineGetTibcoSchemaWithCallback", "_VXMengineGenerateDtd",
       "_VXMengineGetMicrosoftSchema"};
   return Shortcuts.count(Export) != 0 ? "_VXMengineGenerateSchema" : Export;
}

// The calls that do not read their handle: they answer alike whatever it is.
const std::set<std::string> HandleNotRead = {
    "_VXMengineInitAfterConfigChange",
    "_VXMengineMakePrintable",
    "_VXMengineMakeParseable",
    "_VXMengineDump",
    "_VXMengineGetMajorVersion",
    "_VXMengineGetMinorVersion",
    "_VXMengineGetBuildNumber",
    "_VXMengineGetVersionString",
    "_VXMengineAddConfiguration",
    "_VXMconfigAddRef",
    "_VXMconfigRelease",
    "_VXMconfigGetDefaultHeader",
    "_VXMconfigGetMessageCharSet",
    "_VXMconfigSetMessageCharSet",
    "_VXMcompositeGrammarGetName",
    "_VXMcompositeGrammarGetIsNode",
    "_VXMcompositeGrammarRemoveField",
    "_VXMcompositeGrammarSetDescription",
    "_VXMmessageAddRef",
    "_VXMmessageRelease",
    "_VXMtableDefinitionAddRef",
    "_VXMtableDefinitionRelease",
    "_VXMtableGrammarAddRef",
    "_VXMtableGrammarRelease",
    "_VXMtableGetKeyColumnIndex",
    "_VXMtableDefinitionGetKeyColumnIndex",
    "_VXMexceptionGetParameter",
    "_VXMexceptionGetCountOfParameter",
    "_VXMexceptionGetKey",
};

// The calls that take a null handle as success with nothing done (besides the error and reference
// families, below).
bool nullHandleIsNone(const std::string& Export)
{
   static const std::set<std::string> Calls = {"_VXMengineAddRef",
                                               "_VXMengineRelease",
                                               "_VXMengineSetPythonCallbackForTarsio",
                                               "_VXMtableAddRef",
                                               "_VXMtableRelease",
                                               "_VXMuntypedMessageTreeAddRef",
                                               "_VXMuntypedMessageTreeRelease",
                                               "_VXMdateTimeRelease"};
   const bool LibraryOrEvent =
       (Export.rfind("_VXMdll", 0) == 0 || Export.rfind("_VXMevent", 0) == 0) &&
       Export != "_VXMdllCreate" && Export != "_VXMeventCreate";
   return Calls.count(Export) != 0 || LibraryOrEvent;
}

// The error and reference families read a handle that is no live error as none.
bool readsAnyErrorHandle(const std::string& Export)
{
   return Export.rfind("_VXMerror", 0) == 0 || Export.rfind("_VXMreference", 0) == 0;
}

// The second handles that name what the call needs: null is a null argument, not a null handle.
const std::set<std::string> NullIsMissingArgument = {
    "_VXMengineNextMessage Place",
    "_VXMengineMessageIndexFromMatchIndex Place",
    "_VXMengineSetMessageIndexFromMatchIndex Place",
    "_VXMengineMoveMessageInMatchOrder Place",
    "_VXMcompositeSetFieldCompositeType Type",
    "_VXMcompositeGrammarSetFieldCompositeType Type",
    "_VXMsegmentSetFieldType Composite",
    "_VXMtableGrammarSetGrammarRoot MessageGrammar",
};

// The second handles whose null stands for none, and the call succeeds doing what none means.
const std::set<std::string> NullIsNone = {
    "_VXMengineMoveMessageInMatchOrder Before",        // to the end of the match order
    "_VXMcompositeSetFieldDateTimeGrammar Grammar", // a date-time sub-field without a grammar
};

// The second handles whose null the family refuses with a text of its own: the text's end,
// after the sub-field and composite it names.
const std::map<std::string, std::string> NullRefusedByItsFamily = {
    {"_VXMcompositeSetFieldEnumerationGrammar Grammar",
     " cannot be typed by no enumeration grammar: give one, or type the field otherwise "
     "(_VXMcompositeSetFieldDataType)."},
};
// Marks an expected answer that is a family's own text, matched by its start and end.
const char FamilyText = '\x01';

// The answer to a handle that names no object of Expected (another kind's, one freed since).
std::string namesNone(Kind Expected, const std::string& Export)
{
   switch (Expected)
   {
   case Kind::Engine:
      return "The engine handle names no engine: _VXMengineCreate did not make it, or its last "
             "reference was released (which frees it).";
   case Kind::Table:
      return "The table handle names no table: neither _VXMtableCreate nor a sub-table call "
             "handed it out, or the table was freed since (its last reference was released, or "
             "the table it belongs to dropped it).";
   case Kind::Tree:
      return "The tree handle names no untyped tree: neither _VXMuntypedMessageTreeCreate, "
             "_VXMengineGetErrorTree nor a node call handed it out, or the tree was freed since "
             "(its last reference was released, or the tree it belongs to dropped it).";
   case Kind::DateTime:
      return "The date-time handle names no date-time: neither _VXMdateTimeCreate nor "
             "_VXMtableGetDateTime handed it out, or the date-time was freed since (its last "
             "reference was released, or the table cell it belongs to dropped it).";
   case Kind::Library:
      return "The library handle names no library object: _VXMdllCreate did not make it, or its "
             "last reference was released (which frees it).";
   case Kind::Event:
      return "The event handle names no event: _VXMeventCreate did not make it, or "
             "_VXMeventDestroy freed it.";
   case Kind::Exception:
      return refused(Export, "the handle given is not one the library handed out for this kind "
                             "of object, or its object is gone");
   default:
   {
      // The definition objects: the kind, then why (its object went at a load, ...).
      const std::string Name = KindNames[size_t(Expected)];
      const std::string Article = Name[0] == 'e' ? "an " : "a ";
      return "The " + Name + " handle names no " + Name +
             " of the engine's definition: it is not one the engine handed out as " + Article +
             Name + ", or its object went at a load";
   }
   }
}

// A bad handle: a live object of a kind, one freed since, NULL or -1.
struct BadHandle
{
   std::string Label;
   Kind Of; // Kind::Count for NULL and -1
   bool Released;
   VXMhandle Value;
};

// The handle of a host object of Of made and freed again; the object pool may hand a freed tree
// node's place to the next node made, so each is made just before the call that is given it.
VXMhandle releasedHostObject(Kind Of)
{
   VXMhandle Made = nullptr;
   switch (Of)
   {
   case Kind::Table:
      _VXMtableCreate(&Made), _VXMtableAddRef(Made), _VXMtableRelease(Made);
      break;
   case Kind::Tree:
      _VXMuntypedMessageTreeCreate(&Made), _VXMuntypedMessageTreeAddRef(Made),
          _VXMuntypedMessageTreeRelease(Made);
      break;
   case Kind::DateTime:
      _VXMdateTimeCreate(&Made), _VXMdateTimeAddRef(Made), _VXMdateTimeRelease(Made);
      break;
   case Kind::Error:
      _VXMerrorCreate(&Made, "gone"), _VXMerrorRelease(Made);
      break;
   case Kind::Exception:
      Made = _VXMexceptionCreate();
      _VXMexceptionAddRef(Made), _VXMexceptionRelease(Made);
      break;
   case Kind::Library:
      _VXMdllCreate(&Made), _VXMdllAddRef(Made), _VXMdllRelease(Made);
      break;
   case Kind::Event:
      _VXMeventCreate(&Made, 1), _VXMeventDestroy(Made);
      break;
   default:
      break;
   }
   return Made;
}

bool isHostKind(Kind Of)
{
   return Of >= Kind::Table;
}

// What vxm.h says the call answers when its parameter P is given Bad; Served is its answer with
// a live handle of the kind it expects.
std::string expectedAnswer(const std::string& Called, const Parameter& P, const BadHandle& Bad,
                           const std::string& Served)
{
   const std::string Export = refusingExport(Called);
   const std::string Place = Called + " " + P.Name;
   const bool Null = Bad.Of == Kind::Count && Bad.Value == nullptr;
   const bool AllOnes = Bad.Of == Kind::Count && !Null;
   if (HandleNotRead.count(Called) != 0)
      return Served;
   if (readsAnyErrorHandle(Called))
   {
      // Only -1 is refused, by the readers but the description.
      const bool RefusesAllOnes =
          Export != "_VXMerrorRelease" && Export != "_VXMerrorGetDescription" &&
          Export.rfind("_VXMreference", 0) != 0 && Export != "_VXMerrorCreate";
      return AllOnes && RefusesAllOnes ? refused(Export, AllOnesHandle) : "";
   }
   if (Null)
   {
      if (nullHandleIsNone(Called) || NullIsNone.count(Place) != 0)
         return "";
      const auto Own = NullRefusedByItsFamily.find(Place);
      if (Own != NullRefusedByItsFamily.end())
         return FamilyText + Own->second;
      return refused(Export, NullIsMissingArgument.count(Place) != 0 ? NullPointer : NullHandle);
   }
   if (AllOnes)
      return refused(Export, AllOnesHandle);
   return namesNone(P.Expected, Export);
}

// The answers to compare: the definition kinds' texts go on with why their object went, which
// the expected text gives up to "at a load".
bool answers(const std::string& Expected, const std::string& Answer)
{
   if (!Expected.empty() && Expected[0] == FamilyText)
   {
      const std::string End = Expected.substr(1);
      return Answer.rfind("Field ", 0) == 0 && Answer.size() > End.size() &&
             Answer.compare(Answer.size() - End.size(), End.size(), End) == 0;
   }
   const std::string Cut = ", or its object went at a load";
   if (Expected.size() > Cut.size() &&
       Expected.compare(Expected.size() - Cut.size(), Cut.size(), Cut) == 0)
      return Answer.compare(0, Expected.size(), Expected) == 0;
   return Answer == Expected;
}

// Each handle given a live handle of every other kind, a released one of every kind, NULL and
// -1: the call answers as vxm.h says (refused with its text, or, where a handle is not read or
// null stands for none, served), writes nothing when refused and changes nothing.
TEST_F(ExportArguments, BadHandleIsRefused)
{
   // The definition objects and engine of an engine released since.
   Objects Gone;
   VXMhandle Other = nullptr;
   ASSERT_EQ("", answerOf(_VXMengineCreate(&Other)));
   ASSERT_EQ("", answerOf(_VXMengineAddRef(Other)));
   Gone.takeDefinition(Other, Other);
   ASSERT_EQ("", answerOf(_VXMengineRelease(Other)));

   std::vector<BadHandle> Bad;
   for (size_t k = 0; k < KindCount; ++k)
   {
      Bad.push_back({std::string("a live ") + KindNames[k], Kind(k), false, Live.Of[k]});
      Bad.push_back({std::string("a released ") + KindNames[k], Kind(k), true, Gone.Of[k]});
   }
   Bad.push_back({"NULL", Kind::Count, false, nullptr});
   Bad.push_back({"-1", Kind::Count, false, reinterpret_cast<VXMhandle>(intptr_t(-1))});

   // The calls whose null stands for none change the definition: they run after the others.
   std::vector<std::pair<const Export*, size_t>> NoneLast;
   const std::vector<Export> All = allExports();
   const std::string Before = stateOf(Live);
   ASSERT_EQ(std::string::npos, Before.find("(not saved")) << Before.substr(0, 400);
   size_t Calls = 0;
   for (const Export& E : All)
      for (size_t i = 0; i < E.Parameters.size(); ++i)
      {
         const Parameter& P = E.Parameters[i];
         if (P.What != Role::Handle || P.Expected == Kind::Ignored)
            continue;
         const std::string Name = E.Row->Name;
         if (NullIsNone.count(Name + " " + P.Name) != 0)
         {
            NoneLast.emplace_back(&E, i);
            continue;
         }
         std::string Served;
         if (HandleNotRead.count(Name) != 0)
         {
            OutStorage Out;
            const VXMexportArguments Arguments = validArguments(E, Live, Out);
            Served = answerOf(E.Row->Call(Arguments));
            if (Served.empty())
               freeWrittenBuffers(E, Arguments);
         }
         for (const BadHandle& B : Bad)
         {
            if (B.Of == P.Expected && !B.Released)
               continue;
            OutStorage Out;
            VXMexportArguments Arguments = validArguments(E, Live, Out);
            Arguments.Values[i].Pointer =
                B.Released && isHostKind(B.Of) ? releasedHostObject(B.Of) : B.Value;
            const std::string Answer = answerOf(E.Row->Call(Arguments));
            ++Calls;
            const std::string Expected = expectedAnswer(Name, P, B, Served);
            EXPECT_TRUE(answers(Expected, Answer))
                << Name << " given " << B.Label << " as " << P.Name << "\n  answered: " << Answer
                << "\n  expected: " << Expected;
            if (Answer.empty())
            {
               freeWrittenBuffers(E, Arguments);
               continue;
            }
            for (size_t j = 0; j < E.Parameters.size(); ++j)
            {
               if (E.Parameters[j].What == Role::Out)
               {
                  EXPECT_TRUE(Out.untouched(j)) << Name << " given " << B.Label << " as " << P.Name
                                                << " wrote " << E.Parameters[j].Name;
               }
            }
         }
      }
   EXPECT_GT(Calls, 10000u);
   EXPECT_EQ(Before, stateOf(Live)) << "a refused call changed the engine, a table or a tree";

   for (const auto& [E, i] : NoneLast)
   {
      OutStorage Out;
      VXMexportArguments Arguments = validArguments(*E, Live, Out);
      Arguments.Values[i].Pointer = nullptr;
      // A composite's sub-field typed without a grammar fails every parse that reaches it: it
      // takes its type back for the tests after this one.
      const bool Composite = std::string(E->Row->Name).rfind("_VXMcomposite", 0) == 0;
      uint64_t Type = 0;
      if (Composite)
         ASSERT_EQ("", answerOf(_VXMcompositeGetFieldDataType(Arguments.Values[0].Pointer,
                                                              uint32_t(Arguments.Values[1].Number),
                                                              &Type)));
      EXPECT_EQ("", answerOf(E->Row->Call(Arguments)))
          << E->Row->Name << " given NULL as " << E->Parameters[i].Name;
      if (Composite)
         EXPECT_EQ("", answerOf(_VXMcompositeSetFieldDataType(Arguments.Values[0].Pointer,
                                                              uint32_t(Arguments.Values[1].Number),
                                                              uint32_t(Type))));
   }
}
} // namespace

namespace
{
// The texts whose null is refused, or read otherwise than as the empty text.
const std::set<std::string> NullTextRefused = {
    "_VXMconfigSetXmlEncoder TranslationName",
    "_VXMconfigGetXmlEncodingEnum TranslationName",
};
const std::set<std::string> NullTextNotEmpty = {
    "_VXMuntypedMessageTreeSetValue Value", // makes the node null (below)
};

// Each text argument null answers as the empty text does; the two that refuse it say so.
TEST_F(ExportArguments, NullTextReadsAsEmpty)
{
   size_t Calls = 0;
   for (const Export& E : allExports())
      for (size_t i = 0; i < E.Parameters.size(); ++i)
      {
         if (E.Parameters[i].What != Role::Text)
            continue;
         const std::string Name = E.Row->Name;
         const std::string Place = Name + " " + E.Parameters[i].Name;
         if (NullTextNotEmpty.count(Place) != 0)
            continue;
         OutStorage Out;
         VXMexportArguments Arguments = validArguments(E, Live, Out);
         const std::string Empty = answerOf(E.Row->Call(Arguments));
         if (Empty.empty())
            freeWrittenBuffers(E, Arguments);
         Arguments.Values[i].Pointer = nullptr;
         const std::string Null = answerOf(E.Row->Call(Arguments));
         if (Null.empty())
            freeWrittenBuffers(E, Arguments);
         ++Calls;
         if (NullTextRefused.count(Place) != 0)
            EXPECT_EQ(refused(Name, NullPointer), Null) << Place;
         else
            EXPECT_EQ(Empty, Null) << Place << " null, and as the empty text";
      }
   EXPECT_GT(Calls, 100u);
}

// The null arguments vxm.h reads otherwise than as refusals: a message renamed with no name gets
// the name a new message gets, a key/value pair with no key is set, a tree node given no value
// becomes null, the FreeBuffer calls given nothing to free do nothing, and the error calls given
// another kind's handle release nothing.
TEST_F(ExportArguments, NullArgumentsReadOtherwise)
{
   VXMhandle Message = nullptr;
   const char* Name = nullptr;
   ASSERT_EQ("", answerOf(_VXMengineGetMessage(Engine, 0, &Message)));
   EXPECT_EQ("", answerOf(_VXMmessageSetName(Message, nullptr)));
   ASSERT_EQ("", answerOf(_VXMmessageGetName(Message, &Name)));
   EXPECT_STREQ("Message", Name);
   EXPECT_EQ("", answerOf(_VXMengineSetPythonKeyValuePair(Engine, nullptr, "v")));

   VXMhandle Tree = nullptr, Node = nullptr;
   uint16_t IsNull = 0;
   ASSERT_EQ("", answerOf(_VXMuntypedMessageTreeCreate(&Tree)));
   ASSERT_EQ("", answerOf(_VXMuntypedMessageTreeAddRef(Tree)));
   ASSERT_EQ("", answerOf(_VXMuntypedMessageTreeSubNode(Tree, 0, 0, &Node)));
   ASSERT_EQ("", answerOf(_VXMuntypedMessageTreeSetValue(Node, "")));
   ASSERT_EQ("", answerOf(_VXMuntypedMessageTreeIsNull(Node, &IsNull)));
   EXPECT_EQ(0, IsNull);
   ASSERT_EQ("", answerOf(_VXMuntypedMessageTreeSetValue(Node, nullptr)));
   ASSERT_EQ("", answerOf(_VXMuntypedMessageTreeIsNull(Node, &IsNull)));
   EXPECT_EQ(1, IsNull);
   _VXMuntypedMessageTreeRelease(Tree);

   char* NoBuffer = nullptr;
   EXPECT_EQ("", answerOf(_VXMengineFreeBuffer(nullptr)));
   EXPECT_EQ("", answerOf(_VXMengineFreeBuffer(&NoBuffer)));
   EXPECT_EQ("", answerOf(_VXMtableFreeBuffer(nullptr)));
   EXPECT_EQ("", answerOf(_VXMtableFreeBuffer(&NoBuffer)));
   EXPECT_EQ("", answerOf(_VXMuntypedMessageTreeFreeBuffer(nullptr)));

   // The error family reads another kind's handle as no error: nothing is released.
   VXMhandle Table = nullptr;
   uint64_t Index = 0, Rows = 0;
   ASSERT_EQ("", answerOf(_VXMtableCreate(&Table)));
   ASSERT_EQ("", answerOf(_VXMtableAddRef(Table)));
   ASSERT_EQ("", answerOf(_VXMengineParseMessageA(Engine, Admission, &Index, Table)));
   EXPECT_EQ("", answerOf(_VXMerrorRelease(Engine)));
   EXPECT_EQ("", answerOf(_VXMerrorRelease(Table)));
   EXPECT_EQ("", answerOf(_VXMtableCountOfRow(Table, &Rows)));
   EXPECT_NE(0u, Rows);
   EXPECT_EQ("", answerOf(_VXMtableRelease(Table)));
}
} // namespace
