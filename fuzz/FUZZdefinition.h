// The fixed definition of the message-text targets, built in code: ADT (MSH EVN PID [PV1]),
// ORU and RTA with nested repeating groups (MSH PID {ORDER: OBR {RESULT: OBX [{NTE}]}}), ACK,
// and UNO with an unordered group (MSH PID <OBR [NTE] OBX> [{NTE}]), with result tables that
// map every field RTA uses so that a parsed RTA generates back to the same text, and rules on
// OBX fields. Messages are identified by the first component of MSH-9.
#pragma once

#include "../tests/VXP/VXPgenerationSupport.h"

#include "../src/COL/COLostream.h"
#include "../src/VXM/VXMconfig.h"
#include "../src/VXM/VXMsegmentValidationRuleConditionalField.h"
#include "../src/VXM/VXMsegmentValidationRuleRegularExpression.h"

#include <string>

class FUZZdefinition : public VXProundTripDefinition
{
public:
   FUZZdefinition()
   {
      Uno = message("UNO");
      VXMmessageGrammar& Root = Uno->messageGrammar();
      Root.insertSegmentNode(MSH, npos);
      Root.insertSegmentNode(PID, npos);
      VXMmessageGrammar* pAny = Root.insertGroup("ANY", npos);
      pAny->setIgnoreSegmentOrder(true);
      pAny->insertSegmentNode(OBR, npos);
      pAny->insertSegmentNode(NTE, npos)->setIsOptional(true);
      pAny->insertSegmentNode(OBX, npos);
      VXMmessageGrammar* pNotes = Root.insertSegmentNode(NTE, npos);
      pNotes->setIsOptional(true);
      pNotes->setIsRepeating(true);
      // A field that repeats a bounded number of times, and rules on mapped fields (generation
      // writes only those): a present OBX-1 requires OBX-5 and holds digits only.
      OBX->setFieldMaxRepeats(4, 3);
      auto* pRequires = static_cast<VXMsegmentValidationRuleConditionalField*>(
          OBX->addValidationRule(0, VXMsegmentValidationRule::eConditionalField));
      pRequires->setRequiredFieldIndex(4);
      OBX->addValidationRule(0, VXMsegmentValidationRule::eRegularExpression)
          ->setProperty("RegularExpression", "^-?[0-9]*$");
   }

   VXMmessageDefinitionInternal* Uno;
};

// The dump of a result table.
inline std::string FUZZtableDump(const VXMtableInternal& Table)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << Table;
   }
   return std::string(Text.c_str(), Text.size());
}
