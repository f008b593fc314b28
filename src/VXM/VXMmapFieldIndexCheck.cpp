#include "VXMmapFieldIndexCheck.h"

#include "../COL/COLerror.h"
#include "VXMengineInternal.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMmessageGrammar.h"
#include "VXMquotedName.h"
#include "VXMsegmentGrammar.h"
#include "VXMtableDefinitionInternal.h"
#include "VXMtableGrammarInternal.h"

namespace
{
const uint32_t NoField = 0xFFFFFFFF;

// ", configuration `C'" of the engine's current configuration, which the map sets are read in.
COLstring configurationText(const VXMtableDefinitionInternal& Table)
{
   const VXMengineInternal* pEngine = Table.rootEngine();
   if (pEngine == nullptr || pEngine->currentConfig() >= pEngine->countOfConfig())
      return COLstring();
   return ", configuration " + VXMquotedName(pEngine->configName(pEngine->currentConfig()));
}

// "table_grammar `Patient' of message `ADT_A01'", as a definition file names the node.
COLstring nodeText(const VXMtableGrammarInternal& Node)
{
   COLstring Text = "table_grammar " + VXMquotedName(Node.name());
   if (Node.messageDefinition() != nullptr)
      Text += " of message " + VXMquotedName(Node.messageDefinition()->name());
   return Text;
}

} // namespace

void VXMcheckMapFieldIndex(const VXMtableGrammarInternal& Node)
{
   const uint32_t FieldIndex = Node.messageGrammarFieldIndex();
   if (FieldIndex == NoField)
      return;
   const VXMmessageGrammar* pBound = Node.messageGrammar();
   const VXMsegmentGrammar* pSegment =
       pBound != nullptr && pBound->isNode() ? pBound->segment() : nullptr;
   if (pSegment == nullptr || FieldIndex < pSegment->countOfField())
      return;
   COLstring Place = nodeText(Node);
   // A group keeps the field index it had as a table node.
   if (Node.hasTable())
      Place += configurationText(*Node.table());
   // "illegal Element `Value' (Place): Reason.", the form of a definition file's refusals.
   throw COLerror("illegal grammar_field_index " +
                      VXMquotedName(COLstring::fromNumber(FieldIndex)) + " (" + Place +
                      "): segment " + VXMquotedName(pSegment->name()) + " has " +
                      COLstring::fromNumber(pSegment->countOfField()) + " fields.",
                  __LINE__, "VXMmapFieldIndexCheck", 0x80000100);
}
