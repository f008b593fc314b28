// The test definition with one more message, RTA, whose tables map every field the test
// messages use, so that a parsed message generated back from its result table gives the same
// text: MSH PID {ORDER: OBR {RESULT: OBX [{NTE}]}}.
#pragma once

#include "../../src/COL/COLref.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXP/VXPgen.h"
#include "../../src/VXP/VXPmessage.h"
#include "../../src/VXP/VXPparseContext.h"
#include "VXPdefinitionSupport.h"
#include "VXPgrammarTestSupport.h"

#include <string>

// Builds the whole definition in its constructor: first the message grammar, then tables whose
// columns are mapped to places in it. A table's paths are relative to the grammar node it is
// attached to, so moving a table to another node means rewriting its paths.
class VXProundTripDefinition : public VXPtestDefinition
{
public:
   VXProundTripDefinition()
   {
      Rta = message("RTA");
      VXMmessageGrammar& Root = Rta->messageGrammar();
      VXMmessageGrammar* pOrder = orderGrammar(Root);
      pOrder->setIsOptional(true);
      // Sub-grammar 0 of the order group is OBR and 1 is the result group, and the table nodes
      // below rely on these positions.
      VXMmessageGrammar* pResult = pOrder->subGrammar(1);
      // Index 2 is PID-3, which must be allowed to repeat so that several rows of RtIds can be
      // written back.
      PID->setFieldMaxRepeats(2, 0xFFFFFFFF);

      VXMtableGrammarInternal& TableRoot = Rta->tableGrammar();
      TableRoot.setMessageGrammar(&Root);
      VXMtableDefinitionInternal* pHeader =
          table("RtHeader", {{"SendingApplication", VXMstringType},
                             {"SendingFacility", VXMstringType},
                             {"ReceivingApplication", VXMstringType},
                             {"ReceivingFacility", VXMstringType},
                             {"DateTime", VXMdateTimeType},
                             {"Event", VXMstringType},
                             {"ControlId", VXMstringType},
                             {"ProcessingId", VXMstringType},
                             {"Version", VXMstringType}});
      // The header table hangs on the message root, so its paths begin with {0, 0}, the MSH
      // segment, and then count fields from zero: {2, 0} is MSH-3.
      map(pHeader, 0, {{0, 0}, {2, 0}});
      map(pHeader, 1, {{0, 0}, {3, 0}});
      map(pHeader, 2, {{0, 0}, {4, 0}});
      map(pHeader, 3, {{0, 0}, {5, 0}});
      map(pHeader, 4, {{0, 0}, {6, 0}});
      // One step deeper than the others: index 8 is MSH-9 and {1, 0} its second component, the
      // event.
      map(pHeader, 5, {{0, 0}, {8, 0}, {1, 0}});
      map(pHeader, 6, {{0, 0}, {9, 0}});
      map(pHeader, 7, {{0, 0}, {10, 0}});
      map(pHeader, 8, {{0, 0}, {11, 0}});
      tableNode(TableRoot, pHeader, &Root);

      VXMtableDefinitionInternal* pPatient =
          table("RtPatient", {{"SetId", VXMintegerType},
                              {"PatientId", VXMstringType},
                              {"AlternateId", VXMstringType},
                              {"Family", VXMstringType},
                              {"Given", VXMstringType},
                              {"BirthDate", VXMdateTimeType},
                              {"Sex", VXMstringType},
                              {"Weight", VXMdoubleType}});
      // Attached to the PID segment itself, these paths start at the field, so {0, 0} is PID-1
      // here.
      map(pPatient, 0, {{0, 0}});
      map(pPatient, 1, {{1, 0}});
      // Index 2 is passed over because PID-3 has a table of its own, RtIds.
      map(pPatient, 2, {{3, 0}});
      map(pPatient, 3, {{4, 0}, {0, 0}});
      map(pPatient, 4, {{4, 0}, {1, 0}});
      map(pPatient, 5, {{6, 0}});
      map(pPatient, 6, {{7, 0}});
      map(pPatient, 7, {{8, 0}});
      tableNode(TableRoot, pPatient, Root.subGrammar(1));

      // One row per repeat of PID-3.
      VXMtableDefinitionInternal* pIds = table(
          "RtIds", {{"Number", VXMintegerType}, {"Family", VXMstringType}, {"Given", VXMstringType}});
      map(pIds, 0, {{0, 0}});
      // Paths here start inside the field: {1, 0} is the second component of PID-3, and {0, 0} its
      // first sub-component.
      map(pIds, 1, {{1, 0}, {0, 0}});
      map(pIds, 2, {{1, 0}, {1, 0}});
      // The field index ties the table to PID-3 within the segment; without it the paths above
      // would not be relative to that field.
      tableNode(TableRoot, pIds, Root.subGrammar(1))->setMessageGrammarFieldIndex(2);

      VXMtableDefinitionInternal* pOrderTable =
          table("RtOrder", {{"SetId", VXMintegerType},
                            {"Placer", VXMstringType},
                            {"Code", VXMstringType},
                            {"Text", VXMstringType}});
      map(pOrderTable, 0, {{0, 0}});
      map(pOrderTable, 1, {{1, 0}});
      // Two steps reach a component: index 3 is OBR-4, with the code in its first component and
      // the text in its second.
      map(pOrderTable, 2, {{3, 0}, {0, 0}});
      map(pOrderTable, 3, {{3, 0}, {1, 0}});
      VXMtableDefinitionInternal* pResultTable =
          table("RtResult", {{"SetId", VXMintegerType},
                             {"ValueType", VXMstringType},
                             {"Code", VXMstringType},
                             {"Value", VXMstringType}});
      map(pResultTable, 0, {{0, 0}});
      map(pResultTable, 1, {{1, 0}});
      map(pResultTable, 2, {{2, 0}, {0, 0}});
      map(pResultTable, 3, {{4, 0}});
      VXMtableDefinitionInternal* pNoteTable =
          table("RtNote", {{"SetId", VXMintegerType}, {"Comment", VXMstringType}});
      map(pNoteTable, 0, {{0, 0}});
      // Index 2 is NTE-3; NTE-2 has no column.
      map(pNoteTable, 1, {{2, 0}});
      // Table groups mirror the message groups, results inside orders, so that each result row
      // belongs to its order and each note to its result.
      VXMtableGrammarInternal* pOrders = groupNode(TableRoot, "RtOrders", pOrder);
      tableNode(*pOrders, pOrderTable, pOrder->subGrammar(0));
      VXMtableGrammarInternal* pResults = groupNode(*pOrders, "RtResults", pResult);
      tableNode(*pResults, pResultTable, pResult->subGrammar(0));
      tableNode(*pResults, pNoteTable, pResult->subGrammar(1));
   }

   VXMmessageDefinitionInternal* Rta;
};

// Parses Text with the context into a new result table.
inline COLref<VXMtableInternal> VXPparseToTable(VXPparseContext& Context, const std::string& Text,
                                                uint64_t& MessageIndex)
{
   // Each call fills a table of its own, so rows of several messages do not mix. MessageIndex is
   // handed on by reference, and an error from the parser reaches the caller.
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   VXPparseMessage(Context, COLstring(std::string_view(Text)), MessageIndex, *pTable,
                   VXPtestSegmentText, VXPtestCheckSegment);
   return pTable;
}
