/*
 * Words and throws the refusal of a text, with What as the subject of the sentence and the reason
 * taken from the text at Offset.
 */
#include "VXMIdefinitionText.h"

#include "../ARFX/ARFXcharacters.h"
#include "../COL/COLascii.h"
#include "../XML/XMLtextMode.h"

void VXMIrefuseDefinitionText(const COLstring& What, const COLstring& Text, int32_t Offset)
{
   COLstring Sentence = What;
   // An empty What has no first character to raise.
   if (Sentence.size() != 0)
      Sentence[0] = COLasciiUpper(Sentence[0]);
   throw COLerror(Sentence + " cannot take the text given: it holds, " +
                      ARFXunwritableText(Text, Offset, XMLutf8Text()) + ".",
                  __LINE__, "VXMIdefinitionText", 0x80000100);
}
