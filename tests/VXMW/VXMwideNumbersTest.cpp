// Every method of the classes that takes a caller's number wider than the call it makes (a
// uint64_t or size_t index, a count, an unsigned or int that the library keeps narrower), given
// 2^32 and 2^32 + 1: the number is used as passed or refused, never cut to the index 0 or 1 the
// call would otherwise reach.
#include "vxmwFixture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
const uint64_t Two32 = uint64_t(1) << 32;

// What a call did: "refused: <description>" or what it gave.
std::string outcomeOf(const std::function<std::string()>& Call)
{
   try
   {
      return Call();
   }
   catch (const VXMerror& Error)
   {
      return std::string("refused: ") + Error.Description();
   }
}

bool refused(const std::string& Outcome)
{
   return Outcome.compare(0, 9, "refused: ") == 0;
}

// The engine that receives what the framing wrapper hands on, and the transport that records
// what it is given to send.
class ReceivingEngine : public VXMengine
{
public:
   void ParseMessage(const char* pMessage, size_t ConnectionIndex) override
   {
      Received = std::string(pMessage) + " on " + std::to_string(ConnectionIndex);
   }
   std::string Received;
};

class RecordingTransport : public VXMtransport
{
public:
   void SendMessage(const VXMstring& Message, size_t ConnectionIndex) override
   {
      Sent = std::string(Message.c_str()) + " on " + std::to_string(ConnectionIndex);
   }
   std::string Sent;
};

// A call with the number N. Expected is what it gives for 2^32 + Low and 2^32 + Low + 1:
// "refused" for any refusal, "refused naming" for one whose text names the number. When Low is
// not -1, the call with Low itself is served, so that a number cut to 32 bits would have been
// served too.
struct Case
{
   const char* Name;
   std::function<std::string(uint64_t N)> Call;
   std::string Expected;
   int64_t Low = 0;
};

// The library refuses with a text of its own that names the number; a check of the classes
// names it too.
bool namesNumber(const std::string& Outcome, uint64_t N)
{
   return Outcome.find(std::to_string(N)) != std::string::npos;
}

void expectOutcome(const Case& C, uint64_t N)
{
   const std::string Outcome = outcomeOf([&] { return C.Call(N); });
   if (C.Expected == "refused")
      EXPECT_TRUE(refused(Outcome)) << C.Name << " with " << N << ": " << Outcome;
   else if (C.Expected == "refused naming")
      EXPECT_TRUE(refused(Outcome) && namesNumber(Outcome, N))
          << C.Name << " with " << N << ": " << Outcome;
   else
      EXPECT_EQ(C.Expected, Outcome) << C.Name << " with " << N;
}

class WideNumbers : public ::testing::Test
{
protected:
   WideNumbers()
   {
      Engine.Load(Definition.path());
      Engine.SetWrapper(new VXMllpWrapper);
      pTransport = new RecordingTransport;
      Engine.SetTransport(pTransport);
   }

   void run(const std::vector<Case>& Cases)
   {
      for (const Case& C : Cases)
      {
         if (C.Low >= 0)
         {
            const std::string Served = outcomeOf([&] { return C.Call(uint64_t(C.Low)); });
            EXPECT_FALSE(refused(Served)) << C.Name << " with " << C.Low << ": " << Served;
         }
         for (uint64_t N : {Two32 + uint64_t(C.Low < 0 ? 0 : C.Low),
                            Two32 + uint64_t(C.Low < 0 ? 0 : C.Low) + 1})
            expectOutcome(C, N);
      }
   }

   VXMWsmallDefinition Definition;
   ReceivingEngine Engine;
   RecordingTransport* pTransport = nullptr;
};
} // namespace

TEST_F(WideNumbers, DefinitionClasses)
{
   VXMmessageDefinition Message(Engine.GetMessage(0));
   VXMtableGrammar Root(Message.GetTableGrammar());
   VXMtableGrammar Patient(Root.GetSubGrammar(0));
   VXMtableDefinition Table(Patient.GetTable());
   run({
      {"VXMtableDefinition::GetColumnName",
       [&](uint64_t N) { return std::string(Table.GetColumnName(N)); }, "refused naming", 0},
      {"VXMtableDefinition::GetColumnType",
       [&](uint64_t N) { return std::to_string(Table.GetColumnType(N)); }, "refused naming", 1},
      {"VXMtableDefinition::GetColumnIsKey",
       [&](uint64_t N) { return std::to_string(Table.GetColumnIsKey(N)); }, "refused naming", 0},
      {"VXMtableGrammar::GetSubGrammar",
       [&](uint64_t N) { return std::to_string(Root.GetSubGrammar(N) != nullptr); }, "refused naming",
       0},
   });
}

TEST_F(WideNumbers, TablesAndMessages)
{
   VXMmessage Message(Engine, 0);
   VXMtable& Patient = Message.SubTable(0, 0);
   Patient.AddRow();
   VXMdateTime Born;
   Born.SetDate(1980, 1, 1);
   // Columns: 0 Id (String), 1 Born (DateTime), 2 Weight (Double), 3 Visits (Integer).
   using Cell = std::function<std::string(uint64_t Row, uint64_t Column)>;
   const std::vector<std::pair<const char*, std::pair<Cell, int64_t>>> Cells = {
      {"SetString", {[&](uint64_t R, uint64_t C) { Patient.SetString(R, C, "P1"); return std::string("set"); }, 0}},
      {"GetString", {[&](uint64_t R, uint64_t C) { return std::string(Patient.GetString(R, C)); }, 0}},
      {"SetDateTime", {[&](uint64_t R, uint64_t C) { Patient.SetDateTime(R, C, Born); return std::string("set"); }, 1}},
      {"GetDateTime", {[&](uint64_t R, uint64_t C) { return std::to_string(Patient.GetDateTime(R, C).GetYear()); }, 1}},
      {"SetDouble", {[&](uint64_t R, uint64_t C) { Patient.SetDouble(R, C, 2.5); return std::string("set"); }, 2}},
      {"GetDouble", {[&](uint64_t R, uint64_t C) { return std::to_string(Patient.GetDouble(R, C)); }, 2}},
      {"SetInteger", {[&](uint64_t R, uint64_t C) { Patient.SetInteger(R, C, 7); return std::string("set"); }, 3}},
      {"GetInteger", {[&](uint64_t R, uint64_t C) { return std::to_string(Patient.GetInteger(R, C)); }, 3}},
      {"State", {[&](uint64_t R, uint64_t C) { return std::to_string(Patient.State(R, C)); }, 0}},
      {"IsNull", {[&](uint64_t R, uint64_t C) { return std::to_string(Patient.IsNull(R, C)); }, 0}},
      {"SetNull", {[&](uint64_t R, uint64_t C) { Patient.SetNull(R, C); return std::string("set"); }, 0}},
   };
   std::vector<Case> Cases;
   for (const auto& Each : Cells)
   {
      const Cell Call = Each.second.first;
      const uint64_t Column = uint64_t(Each.second.second);
      Cases.push_back({Each.first, [Call, Column](uint64_t N) { return Call(N, Column); }, "refused naming", 0});
      Cases.push_back({Each.first, [Call](uint64_t N) { return Call(0, N); }, "refused naming",
                       Each.second.second});
   }
   Cases.push_back({"VXMtable::SubTable row", [&](uint64_t N) { return std::string(Message.SubTable(N, 0).Name()); }, "refused naming", 0});
   Cases.push_back({"VXMtable::SubTable index", [&](uint64_t N) { return std::string(Message.SubTable(0, N).Name()); }, "refused naming", 0});
   Cases.push_back({"VXMtable::Row", [&](uint64_t N) { return std::to_string(Message.Row(N).RowIndex()); }, "refused", 0});
   Cases.push_back({"VXMtableRow", [&](uint64_t N) { return std::to_string(VXMtableRow(&Message, N).RowIndex()); }, "refused", 0});
   Cases.push_back({"VXMtableRow::SubTable", [&](uint64_t N) { return std::string(Message.Row(0).SubTable(N).Name()); }, "refused naming", 0});
   Cases.push_back({"VXMmessage(engine, index)", [&](uint64_t N) { return std::string(VXMmessage(Engine, N).Name()); }, "refused", 0});
   Cases.push_back({"VXMmessage(handles, index)", [&](uint64_t N) { return std::string(VXMmessage(Engine.EngineHandle(), nullptr, N).Name()); }, "refused", 0});
   run(Cases);
}

TEST_F(WideNumbers, EngineAndTransport)
{
   const char* Admission = "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301120000||ADT^A01^ADT_A01|C1|P|2.5\r"
                           "PID|1||P100\r";
   size_t Index = 0;
   run({
      {"VXMengine::TransformMessage incoming",
       [&](uint64_t N) { return std::string(Engine.TransformMessage(Admission, N, 0, Index)); },
       "refused naming", -1},
      {"VXMengine::TransformMessage outgoing",
       [&](uint64_t N) { return std::string(Engine.TransformMessage(Admission, 0, N, Index)); },
       "refused naming", -1},
   });
   // Connection indexes are the host's own numbers: each reaches the other end as it was given.
   for (uint64_t N : {Two32, Two32 + 1})
   {
      const std::string On = " on " + std::to_string(N);
      Engine.SendMessage("MSH|A", size_t(N));
      EXPECT_EQ("\x0bMSH|A\x1c\r" + On, pTransport->Sent);
      Engine.Wrapper()->Send(VXMstring("MSH|B"), size_t(N));
      EXPECT_EQ("\x0bMSH|B\x1c\r" + On, pTransport->Sent);
      EXPECT_EQ(0u, Engine.Wrapper()->OnData(VXMstring("\x0bMSH|C"), size_t(N)));
      EXPECT_EQ(1u, Engine.Wrapper()->OnData(VXMstring("\x1c\r"), size_t(N)));
      EXPECT_EQ("MSH|C" + On, Engine.Received);
      Engine.Wrapper()->OnData(VXMstring("\x0bpart"), size_t(N));
      Engine.Wrapper()->ClearBuffer(size_t(N));
      EXPECT_EQ(0u, Engine.Wrapper()->OnData(VXMstring("\x1c\r"), size_t(N)));
      Engine.Wrapper()->OnMessage(VXMstring("MSH|D"), size_t(N));
      EXPECT_EQ("MSH|D" + On, Engine.Received);
   }
}

TEST_F(WideNumbers, NarrowerLibraryArguments)
{
   // The library keeps a zone in 16-bit minutes: hours that do not fit are refused, by number.
   VXMdateTime Value;
   Value.SetDate(2020, 1, 1);
   Value.SetZone(546);
   EXPECT_EQ(546, Value.GetZone());
   for (int Hours : {547, -547, 1092, 65536 / 60 * 2, 2147483647, -2147483647 - 1})
   {
      const std::string Outcome = outcomeOf([&] {
         Value.SetZone(Hours);
         return std::to_string(Value.GetZone());
      });
      EXPECT_TRUE(refused(Outcome) && namesNumber(Outcome, uint64_t(Hours < 0 ? -int64_t(Hours) : Hours)))
          << Hours << ": " << Outcome;
      EXPECT_EQ(546, Value.GetZone()) << Hours;
   }
   // Locale indexes are signed 32-bit numbers in the library.
   EXPECT_STREQ("", VXMvaranexEncoding::TranslationLocale(2147483647u));
   for (unsigned Index : {2147483648u, 4294967295u})
   {
      const std::string Outcome =
          outcomeOf([&] { return std::string(VXMvaranexEncoding::TranslationLocale(Index)); });
      EXPECT_TRUE(refused(Outcome) && namesNumber(Outcome, Index)) << Index << ": " << Outcome;
   }
}

// The string's own positions and counts are 64-bit and used as passed: a start past the end
// finds nothing or is refused, a count past the end reaches the end.
TEST(VXMstringWideNumbers, PositionsAndCounts)
{
   const VXMstring Text("abc");
   const VXMstring Other("xyz");
   auto text = [](const VXMstring& S) { return std::string("text ") + S.c_str(); };
   const std::vector<Case> Cases = {
      {"VXMstring(text, start, count) start", [&](uint64_t N) { return text(VXMstring("abc", N, 1)); }, "refused", 0},
      {"VXMstring(text, start, count) count", [&](uint64_t N) { return text(VXMstring("abc", 0, N)); }, "text abc", 0},
      {"VXMstring(string, start, count) start", [&](uint64_t N) { return text(VXMstring(Text, N, 1)); }, "text ", 0},
      {"VXMstring(string, start, count) count", [&](uint64_t N) { return text(VXMstring(Text, 1, N)); }, "text bc", 0},
      {"WritableAt", [&](uint64_t N) { VXMstring S(Text); return std::string(1, *S.WritableAt(N)); }, "refused", 0},
      {"Append(text, count)", [&](uint64_t N) { VXMstring S(Text); return text(S.Append("de", N)); }, "text abcde", 0},
      {"Find(string)", [&](uint64_t N) { return std::to_string(Text.Find(VXMstring("c"), N)); }, "refused", 0},
      {"Find(text)", [&](uint64_t N) { return std::to_string(Text.Find("c", N)); }, "refused", 0},
      {"FindBackward(string)", [&](uint64_t N) { return std::to_string(Text.FindBackward(VXMstring("a"), N)); }, "0", 0},
      {"FindBackward(text)", [&](uint64_t N) { return std::to_string(Text.FindBackward("c", N)); }, "2", 0},
      {"Substring start", [&](uint64_t N) { return text(Text.Substring(N)); }, "text ", 0},
      {"Substring count", [&](uint64_t N) { return text(Text.Substring(1, N)); }, "text bc", 0},
      {"Erase start", [&](uint64_t N) { VXMstring S(Text); return text(S.Erase(N, 1)); }, "text abc", 0},
      {"Erase count", [&](uint64_t N) { VXMstring S(Text); return text(S.Erase(1, N)); }, "text a", 0},
      {"Insert start", [&](uint64_t N) { VXMstring S(Text); return text(S.Insert(N, "x")); }, "refused", 0},
      {"Insert text start", [&](uint64_t N) { VXMstring S(Text); return text(S.Insert(0, "xyz", N)); }, "refused", 0},
      {"Insert text count", [&](uint64_t N) { VXMstring S(Text); return text(S.Insert(1, "xyz", 1, N)); }, "text ayzbc", 0},
      {"Prepend text start", [&](uint64_t N) { VXMstring S(Text); return text(S.Prepend("xyz", N)); }, "refused", 0},
      {"Prepend text count", [&](uint64_t N) { VXMstring S(Text); return text(S.Prepend("xyz", 1, N)); }, "text yzabc", 0},
      {"Replace start", [&](uint64_t N) { VXMstring S(Text); return text(S.Replace(N, 1, Other)); }, "text abc", 0},
      {"Replace count", [&](uint64_t N) { VXMstring S(Text); return text(S.Replace(1, N, Other)); }, "text axyz", 0},
      {"Replace other start", [&](uint64_t N) { VXMstring S(Text); return text(S.Replace(1, 1, Other, N)); }, "text ac", 0},
      {"Replace other count", [&](uint64_t N) { VXMstring S(Text); return text(S.Replace(1, 1, Other, 1, N)); }, "text ayzc", 0},
   };
   for (const Case& C : Cases)
   {
      const std::string Served = outcomeOf([&] { return C.Call(uint64_t(C.Low)); });
      EXPECT_FALSE(refused(Served)) << C.Name << ": " << Served;
      for (uint64_t N : {Two32, Two32 + 1})
         expectOutcome(C, N);
   }
   // A count of characters is a size: one whose buffer size would pass 64 bits is refused, by
   // number, and never allocated short. (2^32 characters are 4 GiB, served as asked.)
   for (uint64_t N : {uint64_t(1) << 62, uint64_t(1) << 63, ~uint64_t(0)})
   {
      std::string Outcome = outcomeOf([&] { return text(VXMstring(N, 'x')); });
      EXPECT_TRUE(refused(Outcome) && namesNumber(Outcome, N)) << N << ": " << Outcome;
      VXMstring S(Text);
      Outcome = outcomeOf([&] { return text(S.Assign(N, 'x')); });
      EXPECT_TRUE(refused(Outcome) && namesNumber(Outcome, N)) << N << ": " << Outcome;
      EXPECT_STREQ("abc", S.c_str());
   }
}
