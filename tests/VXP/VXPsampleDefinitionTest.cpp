// The parser pieces on a small definition: an ADT message MSH EVN PID [PV1], an ORU message with
// nested repeating groups and an ACK message.
#include "../../src/SCC/SCCescaper.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXP/VXPmessageNode.h"
#include "../../src/VXP/VXPmessagePostProcessor2.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPparser.h"
#include "../../src/VXP/VXPtypedMessageTree.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "VXPtestSupport.h"

#include <map>
#include <vector>

namespace
{
// Holds one engine with three messages and one parse context that the calls of a test share. A
// message's index follows the order of the addMessage calls, ADT 0, ORU 1 and ACK 2, and the tests
// below fetch the grammars by those numbers.
class VXPsampleDefinition : public ::testing::Test
{
protected:
   VXPsampleDefinition() : Context(&Engine)
   {
      for (const char* Name : {"MSH", "EVN", "PID", "PV1", "OBR", "OBX", "NTE", "MSA"})
      {
         // The map keeps each segment grammar under its name, so MSH, used by all three messages,
         // and PID, used by two, are the same object wherever they are inserted.
         unsigned Index = Engine.addSegment();
         Engine.segment(Index)->setName(Name);
         Segments[Name] = Engine.segment(Index);
      }
      // ADT: MSH EVN PID [PV1]
      VXMmessageGrammar& Adt = addMessage("ADT");
      // The nodes must end up in call order, because subGrammar(3) below picks PV1 by position:
      // MSH 0, EVN 1, PID 2, PV1 3.
      for (const char* Name : {"MSH", "EVN", "PID", "PV1"})
         Adt.insertSegmentNode(Segments[Name], 0xFFFFFFFF);
      Adt.subGrammar(3)->setIsOptional(true);
      // ORU: MSH {PATIENT: PID [{ORDER: OBR {OBX [{NTE}]}}]}
      VXMmessageGrammar& Oru = addMessage("ORU");
      Oru.insertSegmentNode(Segments["MSH"], 0xFFFFFFFF);
      VXMmessageGrammar* pPatient = Oru.insertGroup("PATIENT", 0xFFFFFFFF);
      pPatient->setIsRepeating(true);
      pPatient->insertSegmentNode(Segments["PID"], 0xFFFFFFFF);
      // ORDER goes into the PATIENT group and not into Oru, so each patient repeat carries its own
      // orders. As it is optional, a patient of just a PID fits the grammar.
      VXMmessageGrammar* pOrder = pPatient->insertGroup("ORDER", 0xFFFFFFFF);
      pOrder->setIsOptional(true);
      pOrder->setIsRepeating(true);
      pOrder->insertSegmentNode(Segments["OBR"], 0xFFFFFFFF);
      VXMmessageGrammar* pObx = pOrder->insertSegmentNode(Segments["OBX"], 0xFFFFFFFF);
      pObx->setIsRepeating(true);
      VXMmessageGrammar* pNte = pOrder->insertSegmentNode(Segments["NTE"], 0xFFFFFFFF);
      pNte->setIsOptional(true);
      pNte->setIsRepeating(true);
      // ACK: MSH MSA
      VXMmessageGrammar& Ack = addMessage("ACK");
      Ack.insertSegmentNode(Segments["MSH"], 0xFFFFFFFF);
      Ack.insertSegmentNode(Segments["MSA"], 0xFFFFFFFF);
      // Context was constructed before the definition was filled in, so it is reset once the
      // grammars are complete.
      Context.reset();
   }

   // Hands out the engine's own grammar by reference, so the caller fills the message in place.
   VXMmessageGrammar& addMessage(const char* Name)
   {
      VXMmessageDefinitionInternal* pMessage = Engine.message(Engine.addMessage());
      pMessage->setName(Name);
      return pMessage->messageGrammar();
   }

   // Each call fills the same tree of Context, so a returned reference shows the latest message
   // and not the one it was obtained for.
   VXMuntypedMessageTree& tokenize(const char* Text)
   {
      VXPparseToUntypedTree(Text, Context.parser(), Context.escaper(), Context.untypedTree());
      return Context.untypedTree();
   }

   std::vector<std::string> segmentNames()
   {
      std::vector<std::string> Names;
      VXMuntypedMessageTree& Tree = Context.untypedTree();
      // Segments lie side by side at the top level, and the first leaf of each is its name,
      // because field 0 holds it.
      for (unsigned i = 0; i < Tree.countOfSubNode(); ++i)
         Names.push_back(Tree.constNode(i, 0).firstLeafValue());
      return Names;
   }

   // The text at field (Field, Repeat), component Component of segment Segment.
   std::string valueAt(unsigned Segment, unsigned Field, unsigned Repeat, unsigned Component)
   {
      VXMmessageNodeAddress Address;
      // The levels are segment, field, component. A segment that occurs twice takes two node
      // indexes, so its repeat index stays 0; only the field level uses a repeat.
      Address.setNodeAndRepeatIndex(0, Segment, 0);
      Address.setNodeAndRepeatIndex(1, Field, Repeat);
      Address.setNodeAndRepeatIndex(2, Component, 0);
      COLstring Value;
      if (!VXPuntypedValueAt(Address, Value, Context.untypedTree(), 0))
         return "<none>";
      return Value.c_str();
   }

   // Engine must be declared before Context, which receives its address: members are built in this
   // order and destroyed in reverse.
   VXMengineInternal Engine;
   VXPparseContext Context;
   std::map<std::string, VXMsegmentGrammar*> Segments;
};
} // namespace

TEST_F(VXPsampleDefinition, AdtWithAndWithoutTheOptionalSegment)
{
   // In MSH the separator itself counts as field 1 and ^~\& as field 2, so SEND is field 3,
   // ADT^A01 field 9 and MSG1 field 10.
   tokenize("MSH|^~\\&|SEND|FAC|RECV|FAC|20240301123000||ADT^A01|MSG1|P|2.3\r"
            "EVN|A01|20240301123000\r"
            "PID|1||12345^^^HOSP~67890^^^CLINIC||Doe^John\\S\\Jr\r"
            "PV1|1|I\r");
   EXPECT_EQ((std::vector<std::string>{"MSH", "EVN", "PID", "PV1"}), segmentNames());
   EXPECT_EQ("ADT", valueAt(0, 9, 0, 0));
   EXPECT_EQ("A01", valueAt(0, 9, 0, 1));
   EXPECT_EQ("MSG1", valueAt(0, 10, 0, 0));
   EXPECT_EQ("12345", valueAt(2, 3, 0, 0));
   EXPECT_EQ("CLINIC", valueAt(2, 3, 1, 3));
   // PID field 3 has two repeats, 0 with 12345 and 1 with CLINIC in component 3, so repeat 2 does
   // not exist.
   EXPECT_EQ("<none>", valueAt(2, 3, 2, 0));
   EXPECT_EQ("John\\S\\Jr", valueAt(2, 5, 0, 1));
   Context.untypedTree().node(2, 0).node(5, 0).unescapeAll(Context.escaper(), true);
   EXPECT_EQ("John^Jr", valueAt(2, 5, 0, 1));

   // Shorter than the first message in segments and in PID fields, so values kept from the earlier
   // parse would show.
   tokenize("MSH|^~\\&|SEND|FAC|RECV|FAC|20240301123000||ADT^A01|MSG2|P|2.3\r"
            "EVN|A01\rPID|1\r");
   EXPECT_EQ((std::vector<std::string>{"MSH", "EVN", "PID"}), segmentNames());
   EXPECT_EQ("MSG2", valueAt(0, 10, 0, 0));
   EXPECT_EQ("<none>", valueAt(2, 3, 0, 0)); // nothing left over from the first message
}

TEST_F(VXPsampleDefinition, OruNestedRepeatsFlattenInMessageOrder)
{
   tokenize("MSH|^~\\&|LAB|FAC|||20240301||ORU^R01|M3|P|2.3\r"
            "PID|1\rOBR|1\rOBX|1|NM|GLU||5.5\rOBX|2|NM|NA||140\rNTE|1||note\r"
            "OBR|2\rOBX|1|ST|X||text\r"
            "PID|2\r");
   EXPECT_EQ((std::vector<std::string>{"MSH", "PID", "OBR", "OBX", "OBX", "NTE", "OBR", "OBX",
                                       "PID"}),
             segmentNames());
   // Index 4 is the second OBX: MSH 0, PID 1, OBR 2, OBX 3, OBX 4.
   EXPECT_EQ("140", valueAt(4, 5, 0, 0));

   // A generation tree shaped like the grammar, with the same segments.
   const VXMmessageGrammar& Oru = Engine.message(1)->messageGrammar();
   VXMtypedMessageTree Tree;
   // Gives a segment node its label, which the flattened list is read back by, and one leaf whose
   // present flag is passed on to its ancestors.
   auto mark = [](VXMtypedMessageTree& Node, const char* Label)
   {
      Node.setLabel(Label);
      Node.makeNode(0, 0).setString(Label);
      Node.node(0, 0).setPresentUpwards();
   };
   mark(Tree.makeNode(0, 0), "MSH");
   // Node numbers must match the grammar's child positions: MSH 0 and PATIENT 1, then PID 0 and
   // ORDER 1, then OBR 0, OBX 1 and NTE 2.
   VXMtypedMessageTree& Patients = Tree.makeNode(1, 0);
   Patients.ensureRepeatCount(2);
   mark(Patients.makeNode(0, 0), "PID");
   VXMtypedMessageTree& Orders = Patients.makeNode(1, 0);
   // A node is its own repeat 0, so Orders itself is the first order and repeatNode(1) the second.
   Orders.ensureRepeatCount(2);
   mark(Orders.makeNode(0, 0), "OBR");
   mark(Orders.makeNode(1, 0), "OBX");
   mark(Orders.makeNode(1, 1), "OBX");
   mark(Orders.makeNode(2, 0), "NTE");
   mark(Orders.repeatNode(1).makeNode(0, 0), "OBR");
   mark(Orders.repeatNode(1).makeNode(1, 0), "OBX");
   mark(Patients.repeatNode(1).makeNode(0, 0), "PID");

   VXPmessagePostProcessor2 Post;
   Post.markRequiredPresent(Oru, Tree);
   // Flattening turns the nested groups into one row of segments, nine here, which must match the
   // row the tokenizer made from the text.
   Post.flatten(Oru, Tree, Context.typedTree());
   std::vector<std::string> Flat;
   for (unsigned i = 0; i < Context.typedTree().countOfSubNode(); ++i)
      Flat.push_back(Context.typedTree().node(i, 0).label().c_str());
   EXPECT_EQ(segmentNames(), Flat);
}

TEST_F(VXPsampleDefinition, AckAndTheTreeDump)
{
   tokenize("MSH|^~\\&|A|B\rMSA|AA|M3\r");
   COLstring Dump;
   Context.untypedTree().dumpToString(Dump);
   // Each level indents by three blanks. The nodes have no labels because the text was only
   // tokenized, and ^~\& stays one value although it consists of separators.
   EXPECT_EQ(COLstring(" NoLabel \r\n"
                       "    NoLabel \r\n"
                       "       NoLabel 'MSH'\r\n"
                       "       NoLabel '|'\r\n"
                       "       NoLabel '^~\\&'\r\n"
                       "       NoLabel 'A'\r\n"
                       "       NoLabel 'B'\r\n"
                       "    NoLabel \r\n"
                       "       NoLabel 'MSA'\r\n"
                       "       NoLabel 'AA'\r\n"
                       "       NoLabel 'M3'\r\n"),
             Dump);
   // The bracket form of the ACK grammar names both segments.
   const std::string Grammar =
      VXMdumpText([&](COLostream& Stream) { Stream << Engine.message(2)->messageGrammar(); });
   EXPECT_NE(std::string::npos, Grammar.find("MSA"));
}
