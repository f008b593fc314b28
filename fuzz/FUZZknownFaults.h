// Faults of the definition editing that a change made beside this target mends, tolerated by the
// edit-sequence target (definition_edits) until that change is merged. Each entry names the
// fault, says when a definition holds it, and lists the texts it makes (of a road, of a save's
// refusal or of an edit's refusal). Once the mend is in, remove its entry: the target then
// reports the fault again as it meets it. The target counts what each entry let pass.
#pragma once

#include "../src/VXM/VXMcompositeGrammar.h"
#include "../src/VXM/VXMdataType.h"
#include "../src/VXM/VXMconfig.h"
#include "../src/VXM/VXMengineInternal.h"
#include "../src/VXM/VXMmessageDefinitionInternal.h"
#include "../src/VXM/VXMsegmentGrammar.h"
#include "../src/VXM/VXMsegmentValidationRule.h"
#include "../src/VXM/VXMsegmentValidationRuleConditionalField.h"
#include "../src/VXM/VXMsegmentValidationRuleRegExpPair.h"

#include <string>
#include <vector>

namespace FUZZknownFaults
{
struct Fault
{
   const char* What;
   // Whether the definition holds the fault; null: its texts alone tell.
   bool (*Holds)(VXMengineInternal& Engine);
   // Texts the fault makes (a part of each is enough).
   std::vector<std::string> Texts;
   // While the definition holds it, the roads are not taken: they would not end.
   bool StopsTheRoads;
   // How often it let a text or a definition pass.
   unsigned long Met = 0;
};

// A composite reached again through the composites typing sub-field 0: parsing a plain value
// into it recurses without end under parser versions 0 and 1.
inline bool holdsFirstSubFieldCycle(VXMengineInternal& Engine)
{
   VXMcurrentConfigRestorer Restore(Engine, Engine.currentConfig());
   for (unsigned c = 0; c < Engine.countOfConfig(); ++c)
   {
      Engine.setCurrentConfig(c);
      for (unsigned g = 0; g < Engine.countOfComposite(); ++g)
      {
         const VXMcompositeGrammar* pStart = Engine.composite(g);
         const VXMcompositeGrammar* pAt = pStart;
         for (unsigned Steps = 0; Steps <= Engine.countOfComposite(); ++Steps)
         {
            if (pAt->countOfField() == 0 || pAt->fieldDataType(0) != VXMcompositeType)
               break;
            pAt = pAt->fieldCompositeType(0);
            if (pAt == nullptr)
               break;
            if (pAt == pStart)
               return true;
         }
      }
   }
   return false;
}

// A conditional-field or regular-expression-pair rule naming a field past its segment's.
inline bool holdsRulePastItsSegment(VXMengineInternal& Engine)
{
   VXMcurrentConfigRestorer Restore(Engine, Engine.currentConfig());
   for (unsigned c = 0; c < Engine.countOfConfig(); ++c)
   {
      Engine.setCurrentConfig(c);
      for (unsigned s = 0; s < Engine.countOfSegment(); ++s)
      {
         const VXMsegmentGrammar& Segment = *Engine.segment(s);
         for (unsigned f = 0; f < Segment.countOfField(); ++f)
            for (unsigned r = 0; r < Segment.countOfValidationRules(f); ++r)
            {
               const VXMsegmentValidationRule& Rule = *Segment.validationRule(f, r);
               uint32_t Index = 0;
               if (Rule.ruleId() == VXMsegmentValidationRule::eConditionalField)
                  Index = static_cast<const VXMsegmentValidationRuleConditionalField&>(Rule)
                              .requiredFieldIndex();
               else if (Rule.ruleId() == VXMsegmentValidationRule::eRegExpPair)
                  Index = static_cast<const VXMsegmentValidationRuleRegExpPair&>(Rule)
                              .dependentFieldIndex();
               if (Index >= Segment.countOfField())
                  return true;
            }
      }
   }
   return false;
}

// The current configuration parses under parser version 2.
inline bool holdsParserVersion2(VXMengineInternal& Engine)
{
   return Engine.config().parserVersion() == 2;
}

// A message of the current configuration whose identifier values, joined by "_" as the STANDARD
// encoding names its element, are no element name.
inline bool holdsIdentifierValueNoElementName(VXMengineInternal& Engine)
{
   const auto isNameByte = [](char Byte, bool First)
   {
      return (Byte >= 'A' && Byte <= 'Z') || (Byte >= 'a' && Byte <= 'z') || Byte == '_' ||
             (!First && ((Byte >= '0' && Byte <= '9') || Byte == '.' || Byte == '-'));
   };
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
   {
      const VXMmessageDefinitionInternal& Message = *Engine.message(m);
      std::string Name;
      for (unsigned i = 0; i < Message.countOfIdentifier(); ++i)
         Name += (i == 0 ? "" : "_") + std::string(Message.identValue(i).c_str());
      if (Message.countOfIdentifier() == 0)
         continue;
      if (Name.empty())
         return true;
      for (size_t b = 0; b < Name.size(); ++b)
         if (!isNameByte(Name[b], b == 0))
            return true;
   }
   return false;
}

inline std::vector<Fault>& all()
{
   static std::vector<Fault> Faults = {
       {"a composite that contains itself through its first sub-fields (loaded, or made so by "
        "_VXMcompositeMoveField): parser versions 0 and 1 recurse without end",
        holdsFirstSubFieldCycle,
        {},
        true},
       {"a validation rule left naming a field past its segment by _VXMsegmentRemoveField: the "
        "roads answer with an internal text and the save refuses",
        holdsRulePastItsSegment,
        {"FieldIndex < pMember->Field.size()", "illegal required_field_index",
         "illegal dep_field_index"},
        false},
       {"table-grammar edits accepted that the definition cannot keep (a field index on a "
        "group, a table node made a group with its field index, a message root renamed, left "
        "nameless or made a table node by _VXMtableGrammarSetTable): the save refuses, and a "
        "parse of a message whose root is a table node answers an internal text",
        nullptr,
        {"a group has no field index, only -1",
         "only a table bound to a segment has a field index", "The name of message definition",
         "!ResultTable.isNode()"},
        false},
       {"a table-grammar cycle refused with an internal text",
        nullptr,
        {"_VXMtableGrammarSetSubGrammar refused the call: the object does not allow it as it is "
         "now"},
        false},
       {"edits accepted that leave the count of header fields to skip past its header "
        "(_VXMconfigSetHeaderSegment naming a segment without a grammar, or one of fewer "
        "fields): the save refuses",
        nullptr,
        {"illegal header_fields_to_skip"},
        false},
       {"_VXMsegmentMoveField accepted while a segment identifier's address names a repeat of "
        "the field at its index: the field now there does not repeat so far, and the save "
        "refuses",
        nullptr,
        {"of the node_address of identity "},
        false},
       // Found by this target and reported, not mended by the change that added the list:
       {"parser version 2 identifies a message by the raw text of its identifying fields, escape "
        "sequences unresolved (versions 0 and 1 resolve them): a message the STANDARD encoding "
        "writes back with letters escaped (an escape character that is a letter, a lowest "
        "unescaped character above them) is not identified",
        holdsParserVersion2,
        {"Message type is unidentified"},
        false},
       {"after _VXMconfigSetHeaderSegment names a segment the messages do not begin with, the "
        "parse and the STANDARD writer take a message that begins with another segment, which "
        "the STANDARD reader refuses",
        nullptr,
        {"not with the header segment"},
        false},
       {"the table encodings write a group without rows' element with a line end inside, where "
        "their XSD declares it empty: the document does not validate",
        nullptr,
        {"Character content is not allowed, because the content type is empty"},
        false},
       {"the STANDARD encoding and its schemas name a message's element after its identifier "
        "values, which _VXMmessageSetIdentValue does not keep to element names: the XSD does "
        "not compile",
        holdsIdentifierValueNoElementName,
        {"of STANDARD"},
        false},
   };
   return Faults;
}

// The fault that makes Text (of a road or a refusal) in this definition, counted; null when
// none does.
inline Fault* making(VXMengineInternal& Engine, const std::string& Text)
{
   for (Fault& F : all())
      for (const std::string& Part : F.Texts)
         if (Text.find(Part) != std::string::npos && (F.Holds == nullptr || F.Holds(Engine)))
         {
            ++F.Met;
            return &F;
         }
   return nullptr;
}

// The fault that stops the roads in this definition, counted; null when none does.
inline Fault* stoppingTheRoads(VXMengineInternal& Engine)
{
   for (Fault& F : all())
      if (F.StopsTheRoads && F.Holds(Engine))
      {
         ++F.Met;
         return &F;
      }
   return nullptr;
}
} // namespace FUZZknownFaults
