/*
 * Checks how a value is found in a segment by address, how segments are matched to grammars, and
 * how a message is matched to one of the engine's message definitions. The fixture's parse() fills
 * List and prepares the escaper for that message's delimiters, while addMessage() registers a
 * definition; the order of those calls is the order of matching. Definitions stay in Engine, so a
 * test can parse one message after another against the same set.
 */
#include "SGCtestSupport.h"

#include "../../src/SCC/SCCescaper.h"
#include "../../src/SGC/SGCidentify.h"
#include "../../src/SGC/SGCsettings.h"
#include "../../src/VXM/VXMidentifier.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMsegmentIdentifier.h"

namespace
{
struct IdentifyFixture : testing::Test
{
   // Message identifiers need a segment grammar in the engine.
   IdentifyFixture() { Engine.segment(Engine.addSegment())->setName("MSH"); }

   void parse(const std::string& Text)
   {
      // Stored first because parsed values point into the text: List is usable only while m_Text
      // is unchanged.
      m_Text = Text;
      ASSERT_EQ(0u, Parser.parse(m_Text.data(), m_Text.size(), List, Delimiters,
                                 SGPparserOptions()));
      // Has to follow the parse, which fills in Delimiters; an escaper left from an earlier
      // message could look for the wrong escape character.
      SGCsetEscaper(Engine.config(), Delimiters, Escaper);
   }

   // A message definition with one identifier on a header field.
   unsigned addMessage(const char* Name, unsigned Field, unsigned Component, const char* Pattern)
   {
      const unsigned Index = Engine.addMessage();
      VXMmessageDefinitionInternal* pMessage = Engine.message(Index);
      pMessage->setName(Name);
      // Without a pattern the definition gets no identifier, and MessageMatchOrder checks that it
      // then does not match.
      if (Pattern)
      {
         pMessage->addIdentifier();
         VXMidentifier& Identifier = pMessage->identifier(pMessage->countOfIdentifier() - 1);
         Identifier.setValue(Pattern);
         Identifier.nodeAddress().setNodeIndex(0, Field);
         Identifier.nodeAddress().setNodeIndex(1, Component);
      }
      return Index;
   }

   VXMengineInternal Engine;
   std::string m_Text;
   SGMsegmentList List;
   SGMdelimiters Delimiters;
   SGPparser Parser;
   // Built from Engine.config(), so it has to be declared after Engine.
   SCCescaper Escaper{Engine.config()};
};

// Turns (node, repeat) pairs into an address, one level per pair: field, component, sub-component.
// No pairs leave the address empty.
VXMmessageNodeAddress address(std::initializer_list<std::pair<unsigned, unsigned> > Levels)
{
   VXMmessageNodeAddress Address;
   unsigned Level = 0;
   for (const auto& Item : Levels)
      Address.setNodeAndRepeatIndex(Level++, Item.first, Item.second);
   return Address;
}

std::string at(const SGMsegment& Segment, const VXMmessageNodeAddress& Address)
{
   const SGMvalue* pValue = SGCvalueAt(Segment, Address);
   return pValue ? std::string(pValue->data(), pValue->size()) : "null";
}
} // namespace

TEST_F(IdentifyFixture, ValuesByAddress)
{
   parse("MSH|^~\\&|a^b&c~d^e\rPID|1");
   const SGMsegment& Header = List.segment(0);
   EXPECT_EQ("null", at(Header, VXMmessageNodeAddress()));
   // Field 2 is the first one after the delimiters. An address that stops at the field gives the
   // first value of the chosen repeat.
   EXPECT_EQ("a", at(Header, address({{2, 0}})));
   EXPECT_EQ("d", at(Header, address({{2, 1}})));
   EXPECT_EQ("c", at(Header, address({{2, 0}, {1, 0}, {1, 0}})));
   // Repeat indexes below level 0 are not read.
   EXPECT_EQ("b", at(Header, address({{2, 0}, {1, 5}})));
   // One index too far at each level in turn: repeat, field, component and sub-component.
   EXPECT_EQ("null", at(Header, address({{2, 2}})));
   EXPECT_EQ("null", at(Header, address({{3, 0}})));
   EXPECT_EQ("null", at(Header, address({{2, 0}, {2, 0}})));
   EXPECT_EQ("null", at(Header, address({{2, 0}, {0, 0}, {1, 0}})));
   EXPECT_EQ(1, SGCfindSegment(List, "PID"));
   EXPECT_EQ(-1, SGCfindSegment(List, "PI"));
}

TEST_F(IdentifyFixture, SegmentsMatchByNameAndIdentifiers)
{
   parse("MSH|^~\\&|x\rPID1|A\rPID|A|\rPID|B");
   SGCgrammarFixture Grammars;
   VXMsegmentGrammar* pPID = Grammars.segment("PID");
   // PID1 begins with PID, but the whole name has to be equal. While the grammar has no
   // identifiers, the name alone decides.
   EXPECT_FALSE(SGCsegmentMatches(List.segment(1), *pPID));
   EXPECT_TRUE(SGCsegmentMatches(List.segment(2), *pPID));
   pPID->addIdentifier();
   pPID->identifier(0).setValue("^A$");
   pPID->identifier(0).nodeAddress().setNodeIndex(0, 0);
   EXPECT_TRUE(SGCsegmentMatches(List.segment(2), *pPID));
   EXPECT_FALSE(SGCsegmentMatches(List.segment(3), *pPID));
   // An absent field counts as empty text.
   pPID->identifier(0).nodeAddress().setNodeIndex(0, 5);
   EXPECT_FALSE(SGCsegmentMatches(List.segment(2), *pPID));
   pPID->identifier(0).setValue("^$");
   EXPECT_TRUE(SGCsegmentMatches(List.segment(2), *pPID));
   // A pattern that does not compile matches nothing.
   pPID->identifier(0).setValue("(");
   EXPECT_FALSE(SGCsegmentMatches(List.segment(2), *pPID));
}

TEST_F(IdentifyFixture, MessageMatchOrder)
{
   parse("MSH|^~\\&|app|fac|||20240101||ADT^A01|1|P|2.5");
   const unsigned None = addMessage("NONE", 0, 0, nullptr);
   const unsigned Oru = addMessage("ORU", 8, 0, "^ORU$");
   const unsigned Adt = addMessage("ADT", 8, 0, "^ADT$");
   const unsigned Adt2 = addMessage("ADT2", 8, 1, "A01");
   EXPECT_FALSE(SGCmessageMatches(List, *Engine.message(None), Escaper));
   EXPECT_FALSE(SGCmessageMatches(List, *Engine.message(Oru), Escaper));
   EXPECT_TRUE(SGCmessageMatches(List, *Engine.message(Adt2), Escaper));
   // ADT and ADT2 both accept ADT^A01, and the one added first wins.
   EXPECT_EQ(Adt, SGCmatchMessage(List, Engine, Escaper));

   // Nothing matches: the message count, or the last of the order when it matches all.
   parse("MSH|^~\\&|app|fac|||20240101||SIU^S12|1|P|2.5");
   // SIU^S12 fits no pattern; the count, one past the last valid index, reports that.
   EXPECT_EQ(Engine.countOfMessage(), SGCmatchMessage(List, Engine, Escaper));
   Engine.setLastMessageMatchesAll(true);
   EXPECT_EQ(Adt2, SGCmatchMessage(List, Engine, Escaper));

   // An identifier on an absent segment fails even when its pattern accepts empty text.
   VXMidentifier Identifier;
   Identifier.setValue("");
   Identifier.setSegment("EVN");
   Identifier.nodeAddress().setNodeIndex(0, 0);
   EXPECT_FALSE(SGCidentifierMatches(List, Identifier, Escaper));
   Identifier.setSegment("MSH");
   // An absent field fails here too, unlike in a segment grammar's identifier, which reads it as
   // empty text.
   Identifier.nodeAddress().setNodeIndex(0, 40);
   EXPECT_FALSE(SGCidentifierMatches(List, Identifier, Escaper));
   Identifier.nodeAddress().setNodeIndex(0, 2);
   EXPECT_TRUE(SGCidentifierMatches(List, Identifier, Escaper));
}

// Identifying values are compared in their plain form, with the escape sequences of the
// message's own delimiters decoded; a sequence that does not decode is compared as received.
TEST_F(IdentifyFixture, IdentifyingValuesAreComparedUnescaped)
{
   const unsigned Adt = addMessage("ADT", 8, 0, "^ADT$");
   const unsigned Amp = addMessage("AMP", 8, 0, "^A&B$");
   // Once C++ has read the literal, the pattern is ^Q\\Zq$, which matches the plain text Q\Zq.
   const unsigned Raw = addMessage("RAW", 8, 0, "^Q\\\\Zq$");
   const struct
   {
      const char* Message;
      unsigned Expected;
   } Cases[] = {
       {"MSH|^~\\&|||||||ADT^A01|1", Adt},
       {"MSH|^~\\&|||||||\\X41\\DT^A01|1", Adt},
       {"MSH|^~\\&|||||||\\X414454\\^A01|1", Adt},
       // The delimiters the message declares decide the escape character.
       {"MSH|^~!&|||||||!X41!DT^A01|1", Adt},
       {"MSH|^~!&|||||||\\X41\\DT^A01|1", Engine.countOfMessage()},
       {"MSH|^~\\&|||||||A\\T\\B^A01|1", Amp},
       {"MSH|^~\\&|||||||Q\\Zq^A01|1", Raw},
   };
   for (const auto& Case : Cases)
   {
      parse(Case.Message);
      EXPECT_EQ(Case.Expected, SGCmatchMessage(List, Engine, Escaper)) << Case.Message;
   }
}
