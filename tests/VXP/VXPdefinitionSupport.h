// A small definition for the checker, mapping and parse tests: an ADT message MSH EVN PID
// [PV1], an ORU message with nested repeating groups MSH PID {ORDER: OBR {RESULT: OBX [{NTE}]}}
// and an ACK message MSH MSA, with the composites and segments they use and result tables for
// ADT and ORU.
#pragma once

#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMdataType.h"
#include "../../src/VXM/VXMdateTimeGrammar.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMidentifier.h"
#include "../../src/VXM/VXMmapItem.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMsegmentIdentifier.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableMapSet.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Builds everything inside one engine and keeps pointers to the parts, so tests can reach or alter
// them by name. The pointers come from Engine and this class does not delete them. The helper
// methods are public, which lets a test add further messages and tables to the same engine.
class VXPtestDefinition
{
public:
   // As an insert position it appends: PID, inserted third into ADT, is later fetched as
   // subGrammar(2).
   static constexpr unsigned npos = 0xFFFFFFFF;

   // The order of the steps is a dependency chain. Composites need the date/time grammars,
   // segments need composites, messages need segments, and tables need the message nodes they are
   // bound to. Most of the pointers have no initial value, so using one before its assignment
   // would read garbage.
   VXPtestDefinition()
   {
      // Both grammars have the same mask and differ just in whether a shorter text is accepted.
      VXMdateTimeGrammar* pStamp = dateTime("TS", false);
      VXMdateTimeGrammar* pStrict = dateTime("TSALL", true);
      ST = composite("ST", {VXMstringType});
      NM = composite("NM", {VXMintegerType});
      DB = composite("DB", {VXMdoubleType});
      TS = composite("TS", {VXMdateTimeType});
      // composite() sets no data type for a date/time field, so the field is completed here with
      // its grammar.
      TS->setFieldDateTimeGrammar(0, pStamp);
      TSALL = composite("TSALL", {VXMdateTimeType});
      TSALL->setFieldDateTimeGrammar(0, pStrict);
      CE = composite("CE", {VXMstringType, VXMstringType, VXMstringType});
      XPN = composite("XPN", {VXMstringType, VXMstringType});
      CX = composite("CX", {VXMintegerType, VXMcompositeType});
      // Makes CX a nested composite: its second component is itself an XPN with two parts. XPN
      // must therefore be created first.
      CX->setFieldCompositeType(1, XPN);

      // Fields are addressed by zero-based position elsewhere: message() reads MessageType at 8
      // and the Header table reads ControlId at 9. Inserting a field before them would shift both.
      MSH = segment("MSH", {{"FieldSeparator", ST}, {"EncodingCharacters", ST},
                            {"SendingApplication", ST}, {"SendingFacility", ST},
                            {"ReceivingApplication", ST}, {"ReceivingFacility", ST},
                            {"DateTime", TS}, {"Security", ST}, {"MessageType", CE},
                            {"ControlId", ST}, {"ProcessingId", ST}, {"Version", ST}});
      EVN = segment("EVN", {{"EventType", ST}, {"RecordedDateTime", TS}});
      // The Patient table maps these by position: name 4, birth date 6, sex 7 and weight 8. A
      // changed order must be carried into buildAdtTables().
      PID = segment("PID", {{"SetId", NM}, {"PatientId", ST}, {"PatientIdList", CX},
                            {"AlternateId", ST}, {"PatientName", XPN}, {"MotherMaiden", ST},
                            {"BirthDate", TS}, {"Sex", ST}, {"Weight", DB}});
      PV1 = segment("PV1", {{"SetId", NM}, {"PatientClass", ST}});
      OBR = segment("OBR", {{"SetId", NM}, {"PlacerOrder", ST}, {"FillerOrder", ST},
                            {"ServiceId", CE}});
      OBX = segment("OBX", {{"SetId", NM}, {"ValueType", ST}, {"ObservationId", CE},
                            {"SubId", ST}, {"Value", ST}});
      NTE = segment("NTE", {{"SetId", NM}, {"Source", ST}, {"Comment", ST}});
      MSA = segment("MSA", {{"AckCode", ST}, {"ControlId", ST}});

      // Tests pass message numbers to the engine, and ADT is number 0, so further messages belong
      // after these three.
      Adt = message("ADT");
      VXMmessageGrammar& AdtGrammar = Adt->messageGrammar();
      AdtGrammar.insertSegmentNode(MSH, npos);
      AdtGrammar.insertSegmentNode(EVN, npos);
      AdtGrammar.insertSegmentNode(PID, npos);
      AdtGrammar.insertSegmentNode(PV1, npos)->setIsOptional(true);

      Oru = message("ORU");
      // The returned group is not needed here, because buildOruTables() finds it again by
      // position.
      orderGrammar(Oru->messageGrammar());

      Ack = message("ACK");
      Ack->messageGrammar().insertSegmentNode(MSH, npos);
      Ack->messageGrammar().insertSegmentNode(MSA, npos);

      // The tables come last because their nodes point at message grammar nodes that must already
      // exist.
      buildAdtTables();
      buildOruTables();
   }

   // The mask stops at the minute, so a complete value has twelve digits, such as 202403011230.
   VXMdateTimeGrammar* dateTime(const char* Name, bool AllRequired)
   {
      VXMdateTimeGrammar* pGrammar = Engine.dateTimeGrammar(Engine.addDateTimeGrammar());
      pGrammar->setName(Name);
      for (uint32_t Code : {VXMdateTimeGrammar::Year, VXMdateTimeGrammar::Month,
                            VXMdateTimeGrammar::Day, VXMdateTimeGrammar::Hour,
                            VXMdateTimeGrammar::Minute})
      {
         pGrammar->addMaskItem();
         pGrammar->setMaskItem(pGrammar->countOfMaskItem() - 1, Code);
      }
      pGrammar->setAllFieldsRequired(AllRequired);
      return pGrammar;
   }

   VXMcompositeGrammar* composite(const char* Name, std::initializer_list<VXMdataType> Types)
   {
      VXMcompositeGrammar* pComposite = Engine.composite(Engine.addComposite());
      pComposite->setName(Name);
      unsigned i = 0;
      for (VXMdataType Type : Types)
      {
         pComposite->addField();
         // Names count from 1 while positions count from 0: field 0 is C1 and field 1 is C2.
         pComposite->setFieldName(i, ("C" + std::to_string(i + 1)).c_str());
         // Date/time and composite fields are skipped, because they also need a grammar or a
         // composite. The caller must supply that after this returns, as the constructor does for
         // TS and CX.
         if (Type == VXMstringType || Type == VXMintegerType || Type == VXMdoubleType)
            pComposite->setFieldDataType(i, Type);
         ++i;
      }
      return pComposite;
   }

   VXMsegmentGrammar*
   segment(const char* Name,
           std::initializer_list<std::pair<const char*, VXMcompositeGrammar*>> Fields)
   {
      VXMsegmentGrammar* pSegment = Engine.segment(Engine.addSegment());
      pSegment->setName(Name);
      unsigned i = 0;
      for (const auto& Field : Fields)
      {
         pSegment->addField();
         pSegment->setFieldName(i, Field.first);
         // Takes the composite pointer as it is, so the composite must have been created by now.
         pSegment->setFieldType(i, Field.second);
         ++i;
      }
      return pSegment;
   }

   // MSH PID {ORDER: OBR {RESULT: OBX [{NTE}]}} into Root; returns the ORDER group.
   VXMmessageGrammar* orderGrammar(VXMmessageGrammar& Root)
   {
      // Insertion order fixes the positions used later: ORDER is child 2 of the root, and inside
      // it OBR is child 0 and RESULT is child 1.
      Root.insertSegmentNode(MSH, npos);
      Root.insertSegmentNode(PID, npos);
      VXMmessageGrammar* pOrder = Root.insertGroup("ORDER", npos);
      pOrder->setIsRepeating(true);
      pOrder->insertSegmentNode(OBR, npos);
      VXMmessageGrammar* pResult = pOrder->insertGroup("RESULT", npos);
      pResult->setIsRepeating(true);
      pResult->insertSegmentNode(OBX, npos);
      // The insert returns the new node, so the two flags apply to NTE in this place and not to
      // the segment definition.
      VXMmessageGrammar* pNote = pResult->insertSegmentNode(NTE, npos);
      pNote->setIsOptional(true);
      pNote->setIsRepeating(true);
      return pOrder;
   }

   // A message identified by the first component of MSH-9.
   VXMmessageDefinitionInternal* message(const char* Name)
   {
      VXMmessageDefinitionInternal* pMessage = Engine.message(Engine.addMessage());
      pMessage->setName(Name);
      pMessage->addIdentifier();
      pMessage->setIdentSegment(0, "MSH");
      // The anchors make the pattern match the whole value: "ADT" gives "^ADT$", which does not
      // match "ADTX".
      pMessage->setIdentValue(0, (std::string("^") + Name + "$").c_str());
      // Level 0 picks field position 8, which is MSH-9, and level 1 picks its component 0, both at
      // the first repeat.
      pMessage->identAddress(0).setNodeAndRepeatIndex(0, 8, 0);
      pMessage->identAddress(0).setNodeAndRepeatIndex(1, 0, 0);
      return pMessage;
   }

   VXMtableDefinitionInternal* table(const char* Name,
                                     std::initializer_list<std::pair<const char*, VXMdataType>>
                                         Columns)
   {
      VXMtableDefinitionInternal* pTable = Engine.table(Engine.addTable());
      pTable->setTableName(Name);
      // Columns are appended in list order, so a column's number is its place in the list; map()
      // relies on that.
      for (const auto& Column : Columns)
         pTable->addColumn(Column.first, Column.second, npos);
      return pTable;
   }

   // Column c of the table's map set 0 reads the node at Levels (node, repeat pairs).
   static void map(VXMtableDefinitionInternal* pTable, unsigned Column,
                   std::initializer_list<std::pair<unsigned, unsigned>> Levels)
   {
      VXMmessageNodeAddress& Address = pTable->mapSet(0).mapItem(Column).nodeAddress();
      // Clearing first lets a column be mapped again without keeping deeper levels of its earlier
      // address.
      Address.clear();
      unsigned Level = 0;
      // Each pair goes one level down. For a table bound to PID, {4, 0}, {1, 0} means the second
      // component of PatientName, first repeat.
      for (const auto& L : Levels)
         Address.setNodeAndRepeatIndex(Level++, L.first, L.second);
   }

   // A table node below Parent bound to Table at message grammar node pGrammar.
   static VXMtableGrammarInternal* tableNode(VXMtableGrammarInternal& Parent,
                                             VXMtableDefinitionInternal* pTable,
                                             VXMmessageGrammar* pGrammar)
   {
      // Adding at the current count appends, and the new node is then fetched at count less one.
      Parent.addSubGrammarAt(Parent.countOfSubGrammar());
      VXMtableGrammarInternal* pNode = Parent.subGrammar(Parent.countOfSubGrammar() - 1);
      // This flag and the table set a table node apart from the nodes made by groupNode(), which
      // get a name instead.
      pNode->setIsNode(true);
      pNode->setTable(pTable);
      pNode->setMessageGrammar(pGrammar);
      return pNode;
   }

   // A group carries no rows of its own; it ties the table nodes below it to a message group,
   // which can repeat.
   static VXMtableGrammarInternal* groupNode(VXMtableGrammarInternal& Parent, const char* Name,
                                             VXMmessageGrammar* pGrammar)
   {
      Parent.addSubGrammarAt(Parent.countOfSubGrammar());
      VXMtableGrammarInternal* pNode = Parent.subGrammar(Parent.countOfSubGrammar() - 1);
      pNode->setName(Name);
      pNode->setMessageGrammar(pGrammar);
      return pNode;
   }

   // ADT: one table at the message root (header values) and one bound to PID.
   void buildAdtTables()
   {
      VXMmessageGrammar& Root = Adt->messageGrammar();
      VXMtableGrammarInternal& TableRoot = Adt->tableGrammar();
      TableRoot.setMessageGrammar(&Root);
      Header = table("Header", {{"ControlId", VXMstringType}, {"Event", VXMstringType}});
      // Header is bound to the message root, so the first pair chooses a segment and the second a
      // field: child 0 is MSH, field 9 is ControlId. The next column takes field 0 of EVN in the
      // same way.
      map(Header, 0, {{0, 0}, {9, 0}});
      map(Header, 1, {{1, 0}, {0, 0}});
      tableNode(TableRoot, Header, &Root);
      Patient = table("Patient", {{"SetId", VXMintegerType},
                                  {"Family", VXMstringType},
                                  {"Given", VXMstringType},
                                  {"BirthDate", VXMdateTimeType},
                                  {"Weight", VXMdoubleType},
                                  {"Sex", VXMintegerType}});
      // Patient is bound to PID itself, so its addresses start at the field, with no pair for the
      // segment.
      map(Patient, 0, {{0, 0}});
      map(Patient, 1, {{4, 0}, {0, 0}});
      map(Patient, 2, {{4, 0}, {1, 0}});
      map(Patient, 3, {{6, 0}});
      map(Patient, 4, {{8, 0}});
      // Sex is an integer column over a string field, so the two types differ here on purpose of
      // the mapping alone.
      map(Patient, 5, {{7, 0}});
      // Child 2 of the ADT root is PID, after MSH and EVN.
      tableNode(TableRoot, Patient, Root.subGrammar(2));
   }

   // ORU: a group per order with the OBR table and a group of results with the OBX table.
   void buildOruTables()
   {
      VXMmessageGrammar& Root = Oru->messageGrammar();
      VXMmessageGrammar* pOrder = Root.subGrammar(2);
      VXMmessageGrammar* pResult = pOrder->subGrammar(1);
      VXMtableGrammarInternal& TableRoot = Oru->tableGrammar();
      TableRoot.setMessageGrammar(&Root);
      Order = table("Order", {{"SetId", VXMintegerType}, {"Service", VXMstringType}});
      map(Order, 0, {{0, 0}});
      map(Order, 1, {{3, 0}, {0, 0}});
      Observation = table("Observation", {{"SetId", VXMintegerType}, {"Value", VXMstringType}});
      map(Observation, 0, {{0, 0}});
      map(Observation, 1, {{4, 0}});
      VXMtableGrammarInternal* pOrders = groupNode(TableRoot, "Orders", pOrder);
      tableNode(*pOrders, Order, pOrder->subGrammar(0));
      // Results hangs below Orders, as RESULT lies inside ORDER, so the observations belong to
      // their own order.
      VXMtableGrammarInternal* pResults = groupNode(*pOrders, "Results", pResult);
      tableNode(*pResults, Observation, pResult->subGrammar(0));
   }

   // Declared first, so the engine exists before the pointers into it are filled.
   VXMengineInternal Engine;
   VXMcompositeGrammar *ST, *NM, *DB, *TS, *TSALL, *CE, *XPN, *CX;
   VXMsegmentGrammar *MSH, *EVN, *PID, *PV1, *OBR, *OBX, *NTE, *MSA;
   VXMmessageDefinitionInternal *Adt, *Oru, *Ack;
   VXMtableDefinitionInternal *Header = nullptr, *Patient = nullptr, *Order = nullptr,
                              *Observation = nullptr;
};
