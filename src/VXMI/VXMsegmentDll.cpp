// The segment family: name, fields, identifiers and validation rules of a segment grammar of
// the current configuration. The configuration owns the grammar; the node addresses, scripts
// and rules handed out belong to it as well. Index checks are the model's.
#include "vxm.h"

#include "VXMIdefinitionText.h"
#include "VXMIframe.h"

#include "../COL/COLostream.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMdefinitionOwners.h"
#include "../VXM/VXMelementName.h"
#include "../VXM/VXMelementNameClash.h"
#include "../VXM/VXMengineConfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMheaderFieldsToSkip.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsegmentIdentifier.h"
#include "../VXM/VXMsegmentValidationRule.h"
#include "../VXM/VXMsegmentValidationRuleRegExpPair.h"
#include "../VXM/VXMsegmentValidationRuleRegularExpression.h"

namespace
{
// Resolves a caller's handle to its segment grammar. Like message() in the message family it
// returns a reference, so it belongs inside a VXMIprotect body.
VXMsegmentGrammar& segment(VXMhandle Handle)
{
   return VXMIdefinition<VXMsegmentGrammar>(Handle, VXMdefinitionKind::Segment, "VXMsegmentDll");
}

// "segment `<name>'".
COLstring segmentText(const VXMsegmentGrammar& Segment)
{
   return "segment " + VXMquotedName(Segment.name());
}

// Refuses Edit of Segment when it would leave its configuration's count of header fields to skip
// past the header segment grammar; What names the edit.
void refuseHeaderFieldsToSkipPast(const VXMsegmentGrammar& Segment, const VXMsegmentEdit& Edit,
                                  const std::function<COLstring()>& What)
{
   // A segment with no engine, or one that no configuration owns, has no header field count to
   // protect, so the edit goes ahead. Minus one stands for both cases, and the test below must
   // come before the cast to unsigned, which would turn it into a huge index.
   const VXMengineInternal* pEngine = Segment.rootEngine();
   const int ConfigIndex = pEngine ? VXMconfigOwning(*pEngine, &Segment) : -1;
   if (ConfigIndex < 0)
      return;
   const VXMengineConfig& Owner = pEngine->engineConfig(unsigned(ConfigIndex));
   // Edit only describes the pending change; the segment is still untouched here. The header
   // segment is passed along with it because the edited segment need not be the header one.
   VXMrefuseHeaderFieldsToSkipPast(Owner, Owner.config().headerSegment(), Edit, What);
}

// Refuses an edit that would leave field FieldIndex with MaxRepeats while an identifier of the
// segment names a repeat of it past them: the save refuses such an address. What names the edit.
void refuseIdentifiedRepeatPast(const VXMsegmentGrammar& Segment, unsigned FieldIndex,
                                unsigned MaxRepeats, const std::function<COLstring()>& What)
{
   // The model answers with the index of an offending identifier, or a negative number when there
   // is none. Only that one identifier is reported, so a caller with several may be refused again
   // after removing it.
   const int Identifier = Segment.identifierPastRepeats(FieldIndex, MaxRepeats);
   if (Identifier < 0)
      return;
   const unsigned Repeat = Segment.identifier(unsigned(Identifier)).nodeAddress().repeatIndex(0);
   // Suppose identifier 1 names repeat 5 of field 4 and MaxRepeats is 2. The text then reads
   // "identifier 1 of the segment names repeat 5 of field 4, which the field there would not have
   // (it would repeat at most 2 times)". A limit of 0 is worded as "it would not repeat" instead.
   throw COLerror(What() + ": identifier " + COLstring::fromNumber(unsigned(Identifier)) +
                      " of the segment names repeat " + COLstring::fromNumber(Repeat) +
                      " of field " + COLstring::fromNumber(FieldIndex) +
                      ", which the field there would not have (" +
                      (MaxRepeats == 0 ? COLstring("it would not repeat")
                                       : "it would repeat at most " +
                                             COLstring::fromNumber(MaxRepeats) + " times") +
                      "); remove that identifier first (_VXMsegmentRemoveIdentifier).",
                  __LINE__, "VXMsegmentDll", 0x80000100);
}

// A 64-bit index the model cannot hold becomes one that fails its bounds check.
unsigned index32(uint64_t Index)
{
   // A plain cast would keep the low 32 bits: 4294967298 would become 2 and pick a real field.
   // Here it becomes 4294967295 instead. Values up to 4294967295 pass unchanged.
   return Index > 0xFFFFFFFFu ? 0xFFFFFFFFu : unsigned(Index);
}

using FieldScript = LANfunction& (VXMsegmentGrammar::*)(unsigned);

// Which is a member pointer that picks the incoming or the outgoing script, so one body serves
// both. The default argument __builtin_FUNCTION() is evaluated at the call site, which gives
// VXMIprotect the name of the exported function and not of this helper. A further helper in
// between would have to pass Where on, or its own name would be used.
VXMhandle getEquation(VXMhandle Segment, uint32_t FieldIndex, const char** pSource, FieldScript Which,
                      const char* Where = __builtin_FUNCTION())
{
   return VXMIprotect(
       VXMIwrites(pSource),
       [&] { *pSource = (segment(Segment).*Which)(FieldIndex).code().c_str(); }, Where);
}

// Kind names the script ("incoming equation").
VXMhandle setEquation(VXMhandle Segment, uint32_t FieldIndex, const char* Source, FieldScript Which,
                      const char* Kind, const char* Where = __builtin_FUNCTION())
{
   // The body works on the live script object inside the grammar, so setCode changes the segment
   // directly and nothing has to be written back.
   return VXMIprotect(
       [&]
       {
          VXMsegmentGrammar& Grammar = segment(Segment);
          // The script is looked up before the text is examined, so an index that the accessor
          // refuses is reported ahead of bad text.
          LANfunction& Script = (Grammar.*Which)(FieldIndex);
          Script.setCode(VXMIscriptText(Source,
                                        [&]
                                        {
                                           // With Kind "incoming equation", field 2 and a segment
                                           // named PID, the wording is "the incoming equation of
                                           // field 2 of segment `PID'".
                                           return COLstring("the ") + Kind + " of field " +
                                                  COLstring::fromNumber(FieldIndex) + " of " +
                                                  segmentText(Grammar);
                                        }));
       },
       Where);
}

// Asks the stored script about itself. setEquation does not look at isValid, so a caller who wants
// to know whether the code just set is usable has to ask here.
VXMhandle getEquationIsValid(VXMhandle Segment, uint32_t FieldIndex, uint64_t* pValid, FieldScript Which,
                             const char* Where = __builtin_FUNCTION())
{
   return VXMIprotect(
       VXMIwrites(pValid),
       [&] { *pValid = (segment(Segment).*Which)(FieldIndex).isValid() ? 1 : 0; }, Where);
}

// Hands out the address of the very object that getEquation and setEquation work on. An edit
// through the handle therefore shows up in the equation calls, and the other way round.
VXMhandle getScript(VXMhandle Segment, uint32_t FieldIndex, VXMhandle* pScript, FieldScript Which,
                    const char* Where = __builtin_FUNCTION())
{
   return VXMIprotect(
       VXMIwrites(pScript), [&] { *pScript = &(segment(Segment).*Which)(FieldIndex); }, Where);
}
} // namespace

extern "C" {

VXMhandle _VXMsegmentDump(VXMhandle Segment, char** pBuffer)
{
   return VXMIprotect(VXMIwrites(pBuffer), [&] {
      const VXMsegmentGrammar& Grammar = segment(Segment);
      COLstring Text;
      {
         // The inner scope destroys the stream before Text is read, so whatever the stream still
         // has to write has reached Text by then. Without the braces the stream would outlive the
         // call below.
         COLostream Stream(Text);
         Stream << Grammar;
      }
      // Text is local and goes away with this body, so its c_str cannot be handed out as the
      // getters do with text the model keeps.
      VXMIdumpBuffer(Text, pBuffer);
   });
}

VXMhandle _VXMsegmentGetName(VXMhandle Segment, const char** pName)
{
   return VXMIprotect(VXMIwrites(pName), [&] { *pName = segment(Segment).name().c_str(); });
}

VXMhandle _VXMsegmentSetName(VXMhandle Segment, const char* Name)
{
   // Every check runs before the single change at the end, and the first one to throw decides what
   // the caller is told. A new check belongs above setName.
   return VXMIprotect([&] {
      VXMsegmentGrammar& Model = segment(Segment);
      // The new name is kept in a local because the checks, the edit description and the final
      // setName all use it.
      const COLstring Text =
          VXMIdefinitionText(Name, [&] { return "the name of " + segmentText(Model); });
      // The XML encodings name elements after the name. Segments of one name are told apart
      // by their identifiers.
      const COLstring What = "Segment " + VXMquotedName(Model.name());
      // What was built from the current name, so each refusal speaks of the segment as the caller
      // still knows it.
      VXMrequireElementName(Text, What, "segment", "VXMsegmentDll");
      VXMrefuseListTagName(Text, What, "segment", "VXMsegmentDll");
      // The clash check compares with other elements of an engine, so it is left out for a segment
      // that has none.
      if (const VXMengineInternal* pEngine = Model.rootEngine())
         VXMrefuseNameOfAnotherKind(*pEngine, VXMconfigOwning(*pEngine, &Model), Text, What,
                                    VXMelementKind::Segment, "VXMsegmentDll");
      // The edit holds pointers to the segment and to the local Text. It is valid only while this
      // body runs and must not be kept.
      VXMsegmentEdit Renamed;
      Renamed.pSegment = &Model;
      Renamed.pNewName = &Text;
      refuseHeaderFieldsToSkipPast(Model, Renamed,
                                   [&] { return What + " renamed " + VXMquotedName(Text); });
      // Reached only when no check has thrown, so a refused name leaves the old one in place.
      Model.setName(Text);
   });
}

VXMhandle _VXMsegmentGetDescription(VXMhandle Segment, const char** pDescription)
{
   return VXMIprotect(VXMIwrites(pDescription),
                      [&] { *pDescription = segment(Segment).description().c_str(); });
}

VXMhandle _VXMsegmentSetDescription(VXMhandle Segment, const char* Description)
{
   return VXMIprotect(
       [&]
       {
          VXMsegmentGrammar& Model = segment(Segment);
          Model.setDescription(VXMIdefinitionText(
              Description, [&] { return "the description of " + segmentText(Model); }));
       });
}

VXMhandle _VXMsegmentGetFullName(VXMhandle Segment, const char** pName)
{
   return VXMIprotect(VXMIwrites(pName), [&] {
      *pName = segment(Segment).keptFullName().c_str();
   });
}

VXMhandle _VXMsegmentGetHasDelimiters(VXMhandle Segment, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = segment(Segment).hasDelimiters() ? 1 : 0; });
}

VXMhandle _VXMsegmentSetHasDelimiters(VXMhandle Segment, uint64_t Flag)
{
   // Only 1 sets the flag; 0, 2 or any other value clears it.
   return VXMIprotect([&] { segment(Segment).setHasDelimiters(Flag == 1); });
}

// ---- fields

VXMhandle _VXMsegmentCountOfField(VXMhandle Segment, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = segment(Segment).countOfField(); });
}

VXMhandle _VXMsegmentAddField(VXMhandle Segment)
{
   return VXMIprotect([&] {
      VXMsegmentGrammar& Grammar = segment(Segment);
      // Appending is inserting at the current count: with three fields, numbered 0 to 2, the new
      // one goes in at index 3. Both ways of adding a field thus go through the same function.
      VXMsegmentGrammarAddFieldAt(Grammar, Grammar.countOfField());
   });
}

VXMhandle _VXMsegmentAddFieldAt(VXMhandle Segment, uint32_t FieldIndex)
{
   return VXMIprotect([&] { VXMsegmentGrammarAddFieldAt(segment(Segment), FieldIndex); });
}

// With five fields, removing field 2 puts the old field 3 at index 2. Identifiers that name field
// 2 are therefore measured against the repeats of field 3. Removing field 4, the last one, puts
// nothing in its place, so that check is left out.
VXMhandle _VXMsegmentRemoveField(VXMhandle Segment, uint32_t FieldIndex)
{
   return VXMIprotect(
       [&]
       {
          VXMsegmentGrammar& Model = segment(Segment);
          // The checks and their wording read the field's name and its neighbour, so they need a
          // valid index. One past the end skips them and goes straight to removeField.
          if (FieldIndex < Model.countOfField())
          {
             VXMsegmentEdit Shorter;
             Shorter.pSegment = &Model;
             Shorter.FieldRemoved = true;
             // This must run while the field is still there: the check judges the edit in advance,
             // and the wording reads the name of the field about to go.
             refuseHeaderFieldsToSkipPast(
                 Model, Shorter,
                 [&]
                 {
                    return "Removing field " + COLstring::fromNumber(FieldIndex) + " (" +
                           VXMquotedName(Model.fieldName(FieldIndex)) + ") of segment " +
                           VXMquotedName(Model.name());
                 });
             // An identifier of the removed field names the field that takes its place.
             if (FieldIndex + 1 < Model.countOfField())
                refuseIdentifiedRepeatPast(
                    Model, FieldIndex, Model.fieldMaxRepeats(FieldIndex + 1),
                    [&]
                    {
                       // Names the field being removed, although the repeat limit tested is that
                       // of the field after it. The sentence is completed by
                       // refuseIdentifiedRepeatPast with the identifier at fault.
                       return "Field " + COLstring::fromNumber(FieldIndex) + " (" +
                              VXMquotedName(Model.fieldName(FieldIndex)) + ") of segment " +
                              VXMquotedName(Model.name()) + " cannot be removed";
                    });
          }
          Model.removeField(FieldIndex);
       });
}

VXMhandle _VXMsegmentMoveField(VXMhandle Segment, uint64_t FromIndex, uint64_t ToIndex)
{
   // Both indices arrive as 64 bits, unlike those of the other field calls, so both must go
   // through index32; an implicit narrowing could move the wrong field.
   return VXMIprotect(
       [&] { segment(Segment).moveField(index32(FromIndex), index32(ToIndex)); });
}

VXMhandle _VXMsegmentGetFieldName(VXMhandle Segment, uint32_t FieldIndex, const char** pName)
{
   return VXMIprotect(VXMIwrites(pName),
                      [&] { *pName = segment(Segment).fieldName(FieldIndex).c_str(); });
}

VXMhandle _VXMsegmentSetFieldName(VXMhandle Segment, uint32_t FieldIndex, const char* Name)
{
   return VXMIprotect(
       [&]
       {
          VXMsegmentGrammar& Model = segment(Segment);
          const COLstring Text = VXMIdefinitionText(Name,
                                                    [&] {
                                                       // The field is described by number alone, because
                                                       // FieldIndex has not been compared with the count
                                                       // yet. Its present name is read only after that
                                                       // test.
                                                       return "the name of field " +
                                                              COLstring::fromNumber(FieldIndex) +
                                                              " of " + segmentText(Model);
                                                    });
          // EXPANDED names the field's elements after the name.
          if (FieldIndex < Model.countOfField())
             VXMrefuseListTagName(Text,
                                  "Field " + COLstring::fromNumber(FieldIndex) + " (" +
                                      VXMquotedName(Model.fieldName(FieldIndex)) + ") of segment " +
                                      VXMquotedName(Model.name()),
                                  "field", "VXMsegmentDll");
          // Also reached with an index past the end, which is then the model's to judge.
          Model.setFieldName(FieldIndex, Text);
       });
}

VXMhandle _VXMsegmentGetFieldType(VXMhandle Segment, uint32_t FieldIndex, VXMhandle* pComposite)
{
   return VXMIprotect(VXMIwrites(pComposite),
       [&]
       {
          *pComposite =
              VXMIhandOut(segment(Segment).fieldType(FieldIndex), VXMdefinitionKind::Composite);
       });
}

VXMhandle _VXMsegmentSetFieldType(VXMhandle Segment, uint32_t FieldIndex, VXMhandle Composite)
{
   return VXMIprotect([&] {
      VXMsegmentGrammar& Model = segment(Segment);
      // A null Composite is allowed here and gives a null pType, which is how a field is left
      // without a composite. segment() has no such allowance, as it must return a reference.
      VXMcompositeGrammar* pType =
          VXMIdefinitionOrNull<VXMcompositeGrammar>(Composite, VXMdefinitionKind::Composite);
      // A composite of another configuration: the file could not name it, and removing it or
      // its configuration would leave the field pointing at a deleted grammar.
      const VXMengineInternal* pEngine = Model.rootEngine();
      // Each condition guards something used below: pType for its name, pEngine for the owner
      // lookups, and the index for fieldName. When one fails, the ownership check is skipped and
      // setFieldType gets the values as they are.
      if (pType != nullptr && pEngine != nullptr && FieldIndex < Model.countOfField())
         VXMrefuseGrammarOfOtherConfig(
             *pEngine, VXMconfigOwning(*pEngine, &Model), VXMconfigOwning(*pEngine, pType),
             "Composite " + VXMquotedName(pType->name()),
             "field " + COLstring::fromNumber(FieldIndex) + " (" +
                 VXMquotedName(Model.fieldName(FieldIndex)) + ") of segment " +
                 VXMquotedName(Model.name()));
      Model.setFieldType(FieldIndex, pType);
   });
}

VXMhandle _VXMsegmentGetFieldMaxRepeats(VXMhandle Segment, uint32_t FieldIndex, uint64_t* pRepeats)
{
   return VXMIprotect(VXMIwrites(pRepeats),
                      [&] { *pRepeats = segment(Segment).fieldMaxRepeats(FieldIndex); });
}

VXMhandle _VXMsegmentSetFieldMaxRepeats(VXMhandle Segment, uint32_t FieldIndex, uint32_t Repeats)
{
   return VXMIprotect(
       [&]
       {
          VXMsegmentGrammar& Model = segment(Segment);
          // Lowering the limit to 2 is refused while an identifier names repeat 5 of this field.
          // The test comes before the change, so the old limit stays in force after a refusal.
          if (FieldIndex < Model.countOfField())
             refuseIdentifiedRepeatPast(Model, FieldIndex, Repeats,
                                        [&]
                                        {
                                           return "The maximum repeat of field " +
                                                  COLstring::fromNumber(FieldIndex) + " (" +
                                                  VXMquotedName(Model.fieldName(FieldIndex)) +
                                                  ") of segment " + VXMquotedName(Model.name()) +
                                                  " cannot be " + COLstring::fromNumber(Repeats);
                                        });
          Model.setFieldMaxRepeats(FieldIndex, Repeats);
       });
}

VXMhandle _VXMsegmentGetFieldIsRequired(VXMhandle Segment, uint32_t FieldIndex, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = segment(Segment).fieldIsRequired(FieldIndex) ? 1 : 0; });
}

VXMhandle _VXMsegmentSetFieldIsRequired(VXMhandle Segment, uint32_t FieldIndex, uint64_t Flag)
{
   // Only 1 marks the field as required; every other value makes it optional.
   return VXMIprotect([&] { segment(Segment).setFieldIsRequired(FieldIndex, Flag == 1); });
}

VXMhandle _VXMsegmentGetFieldWidth(VXMhandle Segment, uint32_t FieldIndex, uint64_t* pWidth)
{
   // Going through uint32_t first keeps a width with its top bit set from being sign-extended on
   // its way to 64 bits: 0xFFFFFFFF is read back as 4294967295 even if the model keeps a signed
   // number.
   return VXMIprotect(VXMIwrites(pWidth),
                      [&] { *pWidth = uint32_t(segment(Segment).fieldWidth(FieldIndex)); });
}

VXMhandle _VXMsegmentSetFieldWidth(VXMhandle Segment, uint32_t FieldIndex, uint64_t Width)
{
   // Without the range test 4294967296 would be stored as 0. The test also asks for a valid index,
   // because its text reads the field's name; with an index past the end, the call goes on to
   // setFieldWidth.
   return VXMIprotect([&] {
      VXMsegmentGrammar& Model = segment(Segment);
      // The width is 32 bits wide: a larger value would be stored cut to another width.
      if (Width > 0xFFFFFFFFu && FieldIndex < Model.countOfField())
         throw COLerror("Width " + COLstring::fromNumber((unsigned long long)Width) +
                            " of field " + COLstring::fromNumber(FieldIndex) + " (" +
                            VXMquotedName(Model.fieldName(FieldIndex)) + ") of segment " +
                            VXMquotedName(Model.name()) + " is past 4294967295.",
                        __LINE__, "VXMsegmentDll", 0x80000100);
      Model.setFieldWidth(FieldIndex, uint32_t(Width));
   });
}

// ---- field equations

VXMhandle _VXMsegmentGetFieldIncomingEquation(VXMhandle Segment, uint32_t FieldIndex, const char** pSource)
{
   // The incoming calls and the outgoing calls further down differ only in the accessor they pass.
   // Keep accessor and function name in step, since the compiler accepts either accessor in either
   // place.
   return getEquation(Segment, FieldIndex, pSource, &VXMsegmentGrammar::fieldIncomingFunction);
}

VXMhandle _VXMsegmentSetFieldIncomingEquation(VXMhandle Segment, uint32_t FieldIndex, const char* Source)
{
   // The label ends up in the wording for refused text, after "the", so it is written in lower
   // case and without an article.
   return setEquation(Segment, FieldIndex, Source, &VXMsegmentGrammar::fieldIncomingFunction,
                      "incoming equation");
}

VXMhandle _VXMsegmentGetFieldIncomingEquationIsValid(VXMhandle Segment, uint32_t FieldIndex, uint64_t* pValid)
{
   return getEquationIsValid(Segment, FieldIndex, pValid, &VXMsegmentGrammar::fieldIncomingFunction);
}

VXMhandle _VXMsegmentFieldIncomingScript(VXMhandle Segment, uint32_t FieldIndex, VXMhandle* pScript)
{
   // Gives access to the script object itself, where the equation getter gives only its source
   // text.
   return getScript(Segment, FieldIndex, pScript, &VXMsegmentGrammar::fieldIncomingFunction);
}

VXMhandle _VXMsegmentGetFieldOutgoingEquation(VXMhandle Segment, uint32_t FieldIndex, const char** pSource)
{
   return getEquation(Segment, FieldIndex, pSource, &VXMsegmentGrammar::fieldOutgoingFunction);
}

VXMhandle _VXMsegmentSetFieldOutgoingEquation(VXMhandle Segment, uint32_t FieldIndex, const char* Source)
{
   // Accessor and label must change together: a wrong label would still compile and would name the
   // wrong script in the refusal.
   return setEquation(Segment, FieldIndex, Source, &VXMsegmentGrammar::fieldOutgoingFunction,
                      "outgoing equation");
}

VXMhandle _VXMsegmentGetFieldOutgoingEquationIsValid(VXMhandle Segment, uint32_t FieldIndex, uint64_t* pValid)
{
   return getEquationIsValid(Segment, FieldIndex, pValid, &VXMsegmentGrammar::fieldOutgoingFunction);
}

VXMhandle _VXMsegmentFieldOutgoingScript(VXMhandle Segment, uint32_t FieldIndex, VXMhandle* pScript)
{
   return getScript(Segment, FieldIndex, pScript, &VXMsegmentGrammar::fieldOutgoingFunction);
}

// ---- identifiers

VXMhandle _VXMsegmentGetCountOfIdentifier(VXMhandle Segment, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = segment(Segment).countOfIdentifier(); });
}

VXMhandle _VXMsegmentAddIdentifierAt(VXMhandle Segment, uint32_t IdentIndex)
{
   return VXMIprotect([&] { segment(Segment).addIdentifierAt(IdentIndex); });
}

VXMhandle _VXMsegmentRemoveIdentifier(VXMhandle Segment, uint32_t IdentIndex)
{
   // The refusal in refuseIdentifiedRepeatPast tells users to call this function by name, so a
   // rename here has to be carried into that text.
   return VXMIprotect([&] { segment(Segment).removeIdentifier(IdentIndex); });
}

VXMhandle _VXMsegmentGetIdentAddress(VXMhandle Segment, uint32_t IdentIndex, VXMhandle* pAddress)
{
   // The handle points at the live address inside the identifier. Its first repeat index is what
   // refuseIdentifiedRepeatPast reports, so a change made through the handle counts for later
   // edits of the field.
   return VXMIprotect(VXMIwrites(pAddress),
                      [&] { *pAddress = &segment(Segment).identifier(IdentIndex).nodeAddress(); });
}

VXMhandle _VXMsegmentGetIdentifierValue(VXMhandle Segment, uint32_t IdentIndex, const char** pPattern)
{
   return VXMIprotect(VXMIwrites(pPattern),
                      [&] { *pPattern = segment(Segment).identifier(IdentIndex).value().c_str(); });
}

VXMhandle _VXMsegmentSetIdentifierValue(VXMhandle Segment, uint32_t IdentIndex, const char* Pattern)
{
   // A pattern that does not compile is stored all the same; validRegex tells.
   return VXMIprotect(
       [&]
       {
          VXMsegmentGrammar& Model = segment(Segment);
          // The identifier is fetched before the pattern is examined, so an index the model
          // refuses is reported first. The message family's setter does it the other way round.
          VXMsegmentIdentifier& Identifier = Model.identifier(IdentIndex);
          Identifier.setValue(VXMIdefinitionText(Pattern,
                                                 [&]
                                                 {
                                                    return "the value of identifier " +
                                                           COLstring::fromNumber(IdentIndex) +
                                                           " of " + segmentText(Model);
                                                 }));
       });
}

VXMhandle _VXMsegmentIdentifierValidRegex(VXMhandle Segment, uint32_t IdentIndex, uint64_t* pValid)
{
   // Reports on the pattern as stored, so ask after setting it; a bad pattern gives 0 and not an
   // error.
   return VXMIprotect(VXMIwrites(pValid),
       [&] { *pValid = segment(Segment).identifier(IdentIndex).validRegex() ? 1 : 0; });
}

// ---- validation rules

VXMhandle _VXMsegmentCountOfValidationRules(VXMhandle Segment, uint32_t FieldIndex, uint32_t* pCount)
{
   // The count is written through a 32-bit pointer, whereas the counts of fields and identifiers
   // use 64 bits. A caller must supply a variable of the matching size.
   return VXMIprotect(VXMIwrites(pCount),
                      [&] { *pCount = segment(Segment).countOfValidationRules(FieldIndex); });
}

VXMhandle _VXMsegmentAddValidationRule(VXMhandle Segment, uint32_t FieldIndex, uint32_t Kind, VXMhandle* pRule)
{
   return VXMIprotect(VXMIwrites(pRule), [&] {
      // The field owns the new rule from here on, and the caller's handle is borrowed. The static
      // casts below rely on addValidationRule building the class that belongs to Kind. A further
      // kind of rule that carries patterns needs its own branch.
      VXMsegmentValidationRule* pNew = segment(Segment).addValidationRule(FieldIndex, Kind);
      // A rule's patterns are compiled when set, as a definition file's are when read: the new
      // rule's empty patterns match every value, in the edited engine and in its saved file.
      if (Kind == VXMsegmentValidationRule::eRegularExpression)
         static_cast<VXMsegmentValidationRuleRegularExpression*>(pNew)->regExpRef().compile("", 0);
      else if (Kind == VXMsegmentValidationRule::eRegExpPair)
      {
         // This kind holds two patterns, one for the field and one for the field it depends on,
         // and both need compiling.
         auto* pPair = static_cast<VXMsegmentValidationRuleRegExpPair*>(pNew);
         pPair->dependentFieldRegExpRef().compile("", 0);
         pPair->fieldRegExpRef().compile("", 0);
      }
      *pRule = pNew;
   });
}

VXMhandle _VXMsegmentGetValidationRule(VXMhandle Segment, uint32_t FieldIndex, uint32_t RuleIndex, VXMhandle* pRule)
{
   return VXMIprotect(VXMIwrites(pRule),
                      [&] { *pRule = segment(Segment).validationRule(FieldIndex, RuleIndex); });
}

VXMhandle _VXMsegmentRemoveValidationRule(VXMhandle Segment, uint32_t FieldIndex, uint32_t RuleIndex)
{
   // Handles to this rule from the add or get call must not be used afterwards.
   return VXMIprotect([&] { segment(Segment).removeValidationRule(FieldIndex, RuleIndex); });
}

} // extern "C"
