// The composite and composite-grammar families: the sub-fields of a composite grammar of the
// current configuration. The configuration owns every composite; the grammars a sub-field
// refers to are passed and handed out as plain handles. Index and type checks are the model's.
#include "vxm.h"

#include "VXMIdefinitionText.h"
#include "VXMIframe.h"

#include "../COL/COLostream.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMconfigNameTaken.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMdefinitionOwners.h"
#include "../VXM/VXMelementName.h"
#include "../VXM/VXMelementNameClash.h"
#include "../VXM/VXMengineConfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMenumerationGrammar.h"
#include "../VXM/VXMquotedName.h"


namespace
{
// Throws on a bad handle, so it may be called only inside a body that VXMIprotect runs; outside
// one the exception would cross the C boundary.
VXMcompositeGrammar& composite(VXMhandle Handle)
{
   return VXMIdefinition<VXMcompositeGrammar>(Handle, VXMdefinitionKind::Composite,
                                              "VXMcompositeDll");
}

// "composite `<name>'".
COLstring compositeText(const VXMcompositeGrammar& Composite)
{
   return "composite " + VXMquotedName(Composite.name());
}

// Refuses a grammar of another configuration (or engine) as the type of a sub-field: the file
// could not name it, and removing it or its configuration would leave the sub-field pointing
// at a deleted grammar. Kind names the grammar's family ("Composite").
template <class Grammar>
void checkSameConfig(const VXMcompositeGrammar& Composite, unsigned FieldIndex,
                     const Grammar* pGrammar, const char* Kind)
{
   // Without an engine there are no configurations to compare, and no grammar means nothing
   // foreign can be attached. An index past the end returns quietly too, because the refusal below
   // reads the sub-field's name; the model's setter, called next, is what judges that index.
   const VXMengineInternal* pEngine = Composite.rootEngine();
   if (pGrammar == nullptr || pEngine == nullptr || FieldIndex >= Composite.countOfField())
      return;
   // Both owners are looked up in the composite's own engine, and the whole wording of a refusal
   // is put together before the comparison, from names as they stand before the change.
   VXMrefuseGrammarOfOtherConfig(*pEngine, VXMconfigOwning(*pEngine, &Composite),
                                 VXMconfigOwning(*pEngine, pGrammar),
                                 COLstring(Kind) + " " + VXMquotedName(pGrammar->name()),
                                 "field " + COLstring::fromNumber(FieldIndex) + " (" +
                                     VXMquotedName(Composite.fieldName(FieldIndex)) +
                                     ") of composite " + VXMquotedName(Composite.name()));
}

// The data types this setter takes: the other three come with their grammar, and any other
// number is refused before the sub-field changes (a save could not write it).
VXMdataType settableDataType(const VXMcompositeGrammar& Grammar, uint32_t FieldIndex,
                             uint32_t Type)
{
   // The sub-field's name is read before the type is judged, so an index that the model refuses is
   // reported ahead of a wrong type.
   const COLstring Field = COLstring("field ") + COLstring::fromNumber(FieldIndex) + " " +
                           VXMquotedName(Grammar.fieldName(FieldIndex)) + " of composite " +
                           VXMquotedName(Grammar.name());
   const COLstring Number = COLstring::fromNumber(Type);
   // Setter doubles as the test: it stays null unless the type is one that needs a grammar.
   // VXMdateTimeType, for instance, picks the date-time setter's name and is refused with it,
   // while 1 (integer) leaves null, passes the next test as well and is returned.
   const char* Setter = Type == VXMcompositeType      ? "_VXMcompositeSetFieldCompositeType"
                        : Type == VXMdateTimeType     ? "_VXMcompositeSetFieldDateTimeGrammar"
                        : Type == VXMenumerationType  ? "_VXMcompositeSetFieldEnumerationGrammar"
                                                      : nullptr;
   if (Setter != nullptr)
      throw COLerror("Data type " + Number + " for " + Field + " is set with its grammar: " +
                         Setter + ".",
                     __LINE__, "VXMcompositeDll", 0x80000900);
   // The number is compared while it is still a plain integer, so the cast below can only yield
   // one of the three simple types.
   if (Type != VXMstringType && Type != VXMintegerType && Type != VXMdoubleType)
      throw COLerror("Unknown data type " + Number + " for " + Field +
                         ": this call sets 0 string, 1 integer or 2 double.",
                     __LINE__, "VXMcompositeDll", 0x80000900);
   return static_cast<VXMdataType>(Type);
}

// The default of Where is evaluated at the place of the call, so an export that calls this helper
// leaves its own name in it. It must be passed on to VXMIprotect explicitly: without that, a
// refusal would name this helper instead of the function the host called. The other shared setters
// rely on the same arrangement.
VXMhandle setFieldIsLengthRestricted(VXMhandle Composite, uint32_t FieldIndex, bool Flag,
                                     const char* Where = __builtin_FUNCTION())
{
   return VXMIprotect([&] { composite(Composite).setFieldIsLengthRestricted(FieldIndex, Flag); },
                      Where);
}

// The setters the composite and composite-grammar families share; Where names the export.
VXMhandle setName(VXMhandle Composite, const char* Name, const char* Where = __builtin_FUNCTION())
{
   // Each check below reports a refusal by throwing, and the model is changed only in the last
   // statement, so a refused name leaves the composite as it was. A new check belongs before that
   // statement.
   return VXMIprotect([&] {
      VXMcompositeGrammar& Model = composite(Composite);
      // The description of the argument is handed over as a callable, so that its text need not be
      // built for a name that raises no complaint.
      const COLstring Text =
          VXMIdefinitionText(Name, [&] { return "the name of " + compositeText(Model); });
      // The XML encodings name elements after the name.
      const COLstring What = "Composite " + VXMquotedName(Model.name());
      // What carries the current name, not the new one: renaming A to B is refused with a text
      // about composite A, which is the name the host can still find.
      VXMrequireElementName(Text, What, "composite", "VXMcompositeDll");
      VXMrefuseListTagName(Text, What, "composite", "VXMcompositeDll");
      // A composite that no engine holds has no neighbours of other kinds to clash with, so this
      // check is skipped for it.
      if (const VXMengineInternal* pEngine = Model.rootEngine())
         VXMrefuseNameOfAnotherKind(*pEngine, VXMconfigOwning(*pEngine, &Model), Text, What,
                                    VXMelementKind::Composite, "VXMcompositeDll");
      // The two lambdas give the number of composites in a configuration and the one at an index.
      // They are all that the shared name check needs to know about this kind of definition.
      VXMrefuseNameTakenInConfig(
          Model, Text, What, "composite",
          [](const VXMengineConfig& Owner) { return Owner.countOfComposite(); },
          [](const VXMengineConfig& Owner, unsigned i) { return Owner.composite(i); },
          "VXMcompositeDll");
      Model.setName(Text);
   }, Where);
}

VXMhandle setFieldName(VXMhandle Composite, uint32_t FieldIndex, const char* Name,
                       const char* Where = __builtin_FUNCTION())
{
   return VXMIprotect(
       [&]
       {
          VXMcompositeGrammar& Model = composite(Composite);
          // The text is converted before the index is looked at, so with both wrong the host hears
          // about the text first.
          const COLstring Text = VXMIdefinitionText(Name,
                                                    [&]
                                                    {
                                                       return "the name of sub-field " +
                                                              COLstring::fromNumber(FieldIndex) +
                                                              " of " + compositeText(Model);
                                                    });
          // EXPANDED names the sub-field's elements after the name.
          if (FieldIndex < Model.countOfField())
             VXMrefuseListTagName(Text,
                                  "Sub-field " + COLstring::fromNumber(FieldIndex) + " (" +
                                      VXMquotedName(Model.fieldName(FieldIndex)) +
                                      ") of composite " + VXMquotedName(Model.name()),
                                  "sub-field", "VXMcompositeDll");
          // An index past the end skipped the tag check above, since there is no current name to
          // quote, and reaches the model here to be judged.
          Model.setFieldName(FieldIndex, Text);
       }, Where);
}

VXMhandle setFieldDataType(VXMhandle Composite, uint32_t FieldIndex, uint32_t Type,
                           const char* Where = __builtin_FUNCTION())
{
   return VXMIprotect([&] {
      VXMcompositeGrammar& Grammar = composite(Composite);
      // The type is checked while the arguments are evaluated, so an unsuitable one throws before
      // setFieldDataType is entered.
      Grammar.setFieldDataType(FieldIndex, settableDataType(Grammar, FieldIndex, Type));
   }, Where);
}

VXMhandle setFieldMaxLength(VXMhandle Composite, uint32_t FieldIndex, uint32_t Length,
                            const char* Where = __builtin_FUNCTION())
{
   // The length is passed on as given, 0 included. Whether it is enforced is a separate flag,
   // which has its own setter.
   return VXMIprotect([&] { composite(Composite).setFieldMaxLength(FieldIndex, Length); }, Where);
}

VXMhandle setFieldCompositeType(VXMhandle Composite, uint32_t FieldIndex, VXMhandle Type,
                                const char* Where = __builtin_FUNCTION())
{
   return VXMIprotect([&] {
      VXMcompositeGrammar& Model = composite(Composite);
      // A null Type is allowed and stays null: it passes the configuration check untested and
      // reaches the model as no composite. All-ones is refused here, before the sub-field is
      // touched.
      VXMcompositeGrammar* pType =
          VXMIdefinitionOrNull<VXMcompositeGrammar>(Type, VXMdefinitionKind::Composite);
      checkSameConfig(Model, FieldIndex, pType, "Composite");
      // A composite may hold itself, directly or through others, as definition files hold it:
      // every walk down its sub-fields is bounded (VXMcompositeNesting.h).
      Model.setFieldCompositeType(FieldIndex, pType);
   }, Where);
}
} // namespace

extern "C" {

// ---- composite family

VXMhandle _VXMcompositeDump(VXMhandle Composite, char** pBuffer)
{
   return VXMIprotect(VXMIwrites(pBuffer), [&] {
      const VXMcompositeGrammar& Grammar = composite(Composite);
      COLstring Text;
      {
         // The inner block ends the stream's life before Text is copied, so nothing can still be
         // on its way into the text when the buffer is made.
         COLostream Stream(Text);
         Grammar.dump(Stream, COLstring());
      }
      // The buffer is allocated last: if the dump throws, *pBuffer is left unwritten and the host
      // has nothing to free.
      VXMIdumpBuffer(Text, pBuffer);
   });
}

VXMhandle _VXMcompositeGetName(VXMhandle Composite, const char** pName)
{
   // The host gets a pointer to the model's text, not a copy, so there is nothing to free. It
   // should be used before the name is set again or the composite goes away; a host that needs it
   // longer must copy it.
   return VXMIprotect(VXMIwrites(pName), [&] { *pName = composite(Composite).name().c_str(); });
}

VXMhandle _VXMcompositeSetName(VXMhandle Composite, const char* Name)
{
   return setName(Composite, Name);
}

VXMhandle _VXMcompositeGetDescription(VXMhandle Composite, const char** pDescription)
{
   return VXMIprotect(VXMIwrites(pDescription),
                      [&] { *pDescription = composite(Composite).description().c_str(); });
}

VXMhandle _VXMcompositeSetDescription(VXMhandle Composite, const char* Description)
{
   return VXMIprotect(
       [&]
       {
          VXMcompositeGrammar& Model = composite(Composite);
          // A description goes through the text conversion alone. No element is named after it and
          // it need not be unique, so none of the checks made for a name apply.
          Model.setDescription(VXMIdefinitionText(
              Description, [&] { return "the description of " + compositeText(Model); }));
       });
}

VXMhandle _VXMcompositeCountOfField(VXMhandle Composite, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = composite(Composite).countOfField(); });
}

// The answer is worked out from the number of sub-fields at each call and is not stored: a
// composite with three gives 0, and once all three are removed the same handle gives 1.
VXMhandle _VXMcompositeGetIsNode(VXMhandle Composite, uint64_t* pIsNode)
{
   // A composite without sub-fields holds one plain value.
   return VXMIprotect(VXMIwrites(pIsNode),
                      [&] { *pIsNode = composite(Composite).countOfField() == 0 ? 1 : 0; });
}

VXMhandle _VXMcompositeGetFieldName(VXMhandle Composite, uint32_t FieldIndex, const char** pName)
{
   return VXMIprotect(VXMIwrites(pName),
                      [&] { *pName = composite(Composite).fieldName(FieldIndex).c_str(); });
}

VXMhandle _VXMcompositeSetFieldName(VXMhandle Composite, uint32_t FieldIndex, const char* Name)
{
   return setFieldName(Composite, FieldIndex, Name);
}

VXMhandle _VXMcompositeGetFieldDataType(VXMhandle Composite, uint32_t FieldIndex, uint64_t* pType)
{
   // Going through uint32_t makes the widening to 64 bits fill with zeros, whatever the sign of
   // the enumeration's underlying type.
   return VXMIprotect(VXMIwrites(pType),
                      [&] { *pType = uint32_t(composite(Composite).fieldDataType(FieldIndex)); });
}

VXMhandle _VXMcompositeSetFieldDataType(VXMhandle Composite, uint32_t FieldIndex, uint32_t Type)
{
   return setFieldDataType(Composite, FieldIndex, Type);
}

VXMhandle _VXMcompositeGetFieldMaxLength(VXMhandle Composite, uint32_t FieldIndex, uint64_t* pLength)
{
   return VXMIprotect(VXMIwrites(pLength),
                      [&] { *pLength = composite(Composite).fieldMaxLength(FieldIndex); });
}

VXMhandle _VXMcompositeSetFieldMaxLength(VXMhandle Composite, uint32_t FieldIndex, uint32_t Length)
{
   return setFieldMaxLength(Composite, FieldIndex, Length);
}

VXMhandle _VXMcompositeGetFieldIsLengthRestricted(VXMhandle Composite, uint32_t FieldIndex, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
       [&] { *pFlag = composite(Composite).fieldIsLengthRestricted(FieldIndex) ? 1 : 0; });
}

VXMhandle _VXMcompositeSetFieldIsLengthRestricted(VXMhandle Composite, uint32_t FieldIndex, uint64_t Flag)
{
   // The comparison is made on all 64 bits, so any value but 0 sets the flag, 2 included;
   // narrowing Flag first would lose a value that has only high bits set.
   return setFieldIsLengthRestricted(Composite, FieldIndex, Flag != 0);
}

VXMhandle _VXMcompositeGetFieldIsRequired(VXMhandle Composite, uint32_t FieldIndex, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = composite(Composite).fieldIsRequired(FieldIndex) ? 1 : 0; });
}

VXMhandle _VXMcompositeSetIsFieldRequired(VXMhandle Composite, uint32_t FieldIndex, uint64_t Flag)
{
   // This setter has no twin in the composite-grammar family, so it calls VXMIprotect directly and
   // the default Where already names the right export.
   return VXMIprotect([&] { composite(Composite).setFieldIsRequired(FieldIndex, Flag != 0); });
}

VXMhandle _VXMcompositeGetFieldCompositeType(VXMhandle Composite, uint32_t FieldIndex, VXMhandle* pType)
{
   // The type is tested only for an index within range; any other falls through to
   // fieldCompositeType, where the model judges it. *pType is written last, so a refusal leaves
   // the host's variable alone. A sub-field of composite type with no grammar set gives a null
   // handle and still succeeds.
   return VXMIprotect(VXMIwrites(pType), [&] {
      VXMcompositeGrammar& Model = composite(Composite);
      // A sub-field of another data type has no composite grammar to give.
      if (FieldIndex < Model.countOfField() && Model.field(FieldIndex)->dataType() != VXMcompositeType)
         throw COLerror("Field " + COLstring::fromNumber(FieldIndex) + " (" +
                            VXMquotedName(Model.fieldName(FieldIndex)) + ") of composite " +
                            VXMquotedName(Model.name()) +
                            " is not of a composite type: it has no composite grammar.",
                        __LINE__, "VXMcompositeDll", 0x80000100);
      *pType = VXMIhandOut(Model.fieldCompositeType(FieldIndex), VXMdefinitionKind::Composite);
   });
}

VXMhandle _VXMcompositeSetFieldCompositeType(VXMhandle Composite, uint32_t FieldIndex, VXMhandle Type)
{
   return setFieldCompositeType(Composite, FieldIndex, Type);
}

VXMhandle _VXMcompositeGetFieldDateTimeGrammar(VXMhandle Composite, uint32_t FieldIndex, VXMhandle* pGrammar)
{
   // Unlike the composite getter, this one does not look at the sub-field's data type: it hands
   // out what the model returns, and null becomes a null handle.
   return VXMIprotect(VXMIwrites(pGrammar),
       [&]
       {
          *pGrammar = VXMIhandOut(composite(Composite).fieldDateTimeGrammar(FieldIndex),
                                  VXMdefinitionKind::DateTimeGrammar);
       });
}

VXMhandle _VXMcompositeSetFieldDateTimeGrammar(VXMhandle Composite, uint32_t FieldIndex, VXMhandle Grammar)
{
   return VXMIprotect([&] {
      VXMcompositeGrammar& Model = composite(Composite);
      VXMdateTimeGrammar* pGrammar =
          VXMIdefinitionOrNull<VXMdateTimeGrammar>(Grammar, VXMdefinitionKind::DateTimeGrammar);
      // A null grammar is let through here and handed to the model, in contrast to the enumeration
      // setter below, which refuses it.
      checkSameConfig(Model, FieldIndex, pGrammar, "Date/Time grammar");
      Model.setFieldDateTimeGrammar(FieldIndex, pGrammar);
   });
}

VXMhandle _VXMcompositeGetFieldEnumerationGrammar(VXMhandle Composite, uint32_t FieldIndex, VXMhandle* pGrammar)
{
   return VXMIprotect(VXMIwrites(pGrammar),
       [&]
       {
          *pGrammar = VXMIhandOut(composite(Composite).fieldEnumerationGrammar(FieldIndex),
                                  VXMdefinitionKind::EnumerationGrammar);
       });
}

VXMhandle _VXMcompositeSetFieldEnumerationGrammar(VXMhandle Composite, uint32_t FieldIndex, VXMhandle Grammar)
{
   return VXMIprotect([&] {
      VXMcompositeGrammar& Model = composite(Composite);
      // Null is tested separately from the configuration check, which would return without
      // complaint for it. A handle that is not null but names no enumeration grammar is dealt with
      // in this lookup, before that test.
      VXMenumerationGrammar* pGrammar = VXMIdefinitionOrNull<VXMenumerationGrammar>(
          Grammar, VXMdefinitionKind::EnumerationGrammar);
      // The type comes with its grammar: a sub-field of the type without one could be neither
      // generated nor saved, and a host that gives none means to type the field otherwise.
      if (pGrammar == nullptr)
         throw COLerror("Field " + COLstring::fromNumber(FieldIndex) + " (" +
                            VXMquotedName(Model.fieldName(FieldIndex)) + ") of " +
                            compositeText(Model) +
                            " cannot be typed by no enumeration grammar: give one, or type the "
                            "field otherwise (_VXMcompositeSetFieldDataType).",
                        __LINE__, "VXMcompositeDll", 0x80000100);
      // pGrammar is known not to be null from here on, so only a composite without an engine or an
      // index past the end can skip the comparison.
      checkSameConfig(Model, FieldIndex, pGrammar, "Enumeration grammar");
      Model.setFieldEnumerationGrammar(FieldIndex, pGrammar);
   });
}

VXMhandle _VXMcompositeAddFieldAt(VXMhandle Composite, uint32_t FieldIndex)
{
   // Only the position is given. The name and type of the new sub-field are set by further calls,
   // which must use the index it has by then.
   return VXMIprotect([&] { composite(Composite).insertFieldAt(FieldIndex); });
}

VXMhandle _VXMcompositeRemoveField(VXMhandle Composite, uint32_t FieldIndex)
{
   return VXMIprotect([&] {
      composite(Composite).removeField(FieldIndex);
   });
}

VXMhandle _VXMcompositeMoveField(VXMhandle Composite, uint32_t FromIndex, uint32_t ToIndex)
{
   // Both indexes go to the model unchanged; this layer does not adjust ToIndex for the place that
   // the moved sub-field leaves.
   return VXMIprotect([&] { composite(Composite).moveField(FromIndex, ToIndex); });
}

// ---- composite-grammar family: six setters under a second name, four members that do nothing

VXMhandle _VXMcompositeGrammarSetName(VXMhandle Composite, const char* Name)
{
   // Where is filled in at this call, so a refusal names this export although the work is shared
   // with _VXMcompositeSetName. The same holds for the five setters after it.
   return setName(Composite, Name);
}

VXMhandle _VXMcompositeGrammarSetFieldName(VXMhandle Composite, uint32_t FieldIndex, const char* Name)
{
   return setFieldName(Composite, FieldIndex, Name);
}

VXMhandle _VXMcompositeGrammarSetFieldDataType(VXMhandle Composite, uint32_t FieldIndex, uint32_t Type)
{
   return setFieldDataType(Composite, FieldIndex, Type);
}

VXMhandle _VXMcompositeGrammarSetFieldMaxLength(VXMhandle Composite, uint32_t FieldIndex, uint32_t Length)
{
   return setFieldMaxLength(Composite, FieldIndex, Length);
}

VXMhandle _VXMcompositeGrammarSetFieldCompositeType(VXMhandle Composite, uint32_t FieldIndex, VXMhandle Type)
{
   return setFieldCompositeType(Composite, FieldIndex, Type);
}

VXMhandle _VXMcompositeGrammarSetFieldIsLengthRestricted(VXMhandle Composite, uint32_t FieldIndex, uint64_t Flag)
{
   // Unlike the composite family's setter, only the value 1 sets the flag.
   return setFieldIsLengthRestricted(Composite, FieldIndex, Flag == 1);
}

VXMhandle _VXMcompositeGrammarGetName(VXMhandle /*Composite*/, const char** pName)
{
   // The empty body leaves the null test on pName as the only effect. On success *pName keeps
   // whatever the host had in it, so a null return does not mean that a name was written, and the
   // composite handle is not looked at.
   return VXMIprotect(VXMIwrites(pName), [] {});
}

VXMhandle _VXMcompositeGrammarGetIsNode(VXMhandle /*Composite*/, uint64_t* pIsNode)
{
   // As with the name above, *pIsNode is not written; a host that needs the answer gets it from
   // _VXMcompositeGetIsNode.
   return VXMIprotect(VXMIwrites(pIsNode), [] {});
}

VXMhandle _VXMcompositeGrammarRemoveField(VXMhandle /*Composite*/, uint32_t /*FieldIndex*/)
{
   // Needs no VXMIprotect, since nothing here can throw. The handle and the index are not
   // examined, so even a null handle reports success and no sub-field is removed.
   return nullptr;
}

VXMhandle _VXMcompositeGrammarSetDescription(VXMhandle /*Composite*/, const char* /*Description*/)
{
   // Reports success without reading either argument; the description is changed through
   // _VXMcompositeSetDescription.
   return nullptr;
}

} // extern "C"
