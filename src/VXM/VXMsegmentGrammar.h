// VXMsegmentGrammar: one segment of the message format: its name, a description, the ordered
// fields, the segment identifiers that tell variants of a segment with the same name apart,
// and a has-delimiters flag. Segment grammars live per configuration in VXMengineConfig, which
// creates them, binds them to the engine and owns them; message grammars refer to them.
//
// Every validation rule of a field stays bound to (this grammar, the field's current index):
// the grammar re-binds all rules after a copy, an assignment and every field insertion,
// removal or move.
//
// A grammar matches a segment of its name when it has no identifiers, or when every identifier
// matches the value at its address (matchesEmpty where the segment has no value there).
#pragma once

#include "../COL/COLstring.h"

class COLsharedString;

class COLostream;
class LANfunction;
class VXMcompositeGrammar;
class VXMengineInternal;
class VXMsegmentIdentifier;
class VXMsegmentSubField;
class VXMsegmentValidationRule;
class VXMsegmentGrammarPrivate;

class VXMsegmentGrammar
{
public:
   VXMsegmentGrammar();
   // A copy shares the source's engine.
   VXMsegmentGrammar(const VXMsegmentGrammar& Other);
   // Keeps this grammar's engine and binds the copied fields' functions to it.
   VXMsegmentGrammar& operator=(const VXMsegmentGrammar& Other);
   ~VXMsegmentGrammar();

   const COLstring& name() const;
   void setName(const COLstring& Name);
   // The name as a shared string, and a field's name as one: the labels of the nodes that stand
   // for the segment and its fields in a message's trees share them instead of copying the names.
   COLsharedString& sharedName() const;
   COLsharedString& sharedFieldName(unsigned FieldIndex) const;
   const COLstring& description() const;
   void setDescription(const COLstring& Description);
   bool hasDelimiters() const;
   void setHasDelimiters(bool Flag);
   VXMengineInternal* rootEngine() const;
   // Stores the engine and binds every field's functions to its Python engine.
   void setRootEngine(VXMengineInternal* pEngine);

   // Fields. Every access by index checks "FieldIndex < pMember->Field.size()".
   unsigned countOfField() const;
   VXMsegmentSubField& field(unsigned FieldIndex);
   const VXMsegmentSubField& field(unsigned FieldIndex) const;
   const COLstring& fieldName(unsigned FieldIndex) const;
   void setFieldName(unsigned FieldIndex, const COLstring& Name);
   VXMcompositeGrammar* fieldType(unsigned FieldIndex) const;
   void setFieldType(unsigned FieldIndex, VXMcompositeGrammar* pCompositeGrammar);
   unsigned fieldMaxRepeats(unsigned FieldIndex) const;
   void setFieldMaxRepeats(unsigned FieldIndex, unsigned MaxRepeats);
   bool fieldIsRequired(unsigned FieldIndex) const;
   void setFieldIsRequired(unsigned FieldIndex, bool Flag);
   unsigned fieldWidth(unsigned FieldIndex) const;
   void setFieldWidth(unsigned FieldIndex, unsigned Width);
   LANfunction& fieldIncomingFunction(unsigned FieldIndex);
   const LANfunction& fieldIncomingFunction(unsigned FieldIndex) const;
   LANfunction& fieldOutgoingFunction(unsigned FieldIndex);
   const LANfunction& fieldOutgoingFunction(unsigned FieldIndex) const;
   // Inserts a default, untyped field; the grammar must be bound to an engine.
   void addField();
   // Inserting, removing and moving fields keeps every validation rule on its field and
   // naming the field it named (VXMruleNamedField.h), and every identifier naming the field it
   // named (level 0 of its address).
   void addFieldAt(unsigned FieldIndex);
   // The field goes with its rules; a rule of another field or an identifier that named it
   // names the field that takes its place. The last field, which none would replace, is not
   // removed while a rule of another field names it: the call throws, naming the rule, and
   // nothing changes.
   void removeField(unsigned FieldIndex);
   // The field ends at position ToIndex of the new order, at the end when ToIndex equals the
   // count.
   void moveField(unsigned FromIndex, unsigned ToIndex);

   // Segment identifiers (the list's bounds checks apply).
   unsigned countOfIdentifier() const;
   VXMsegmentIdentifier& identifier(unsigned IdentIndex);
   const VXMsegmentIdentifier& identifier(unsigned IdentIndex) const;
   void addIdentifier();
   void addIdentifierAt(unsigned IdentIndex);
   void removeIdentifier(unsigned IdentIndex);
   // The first identifier whose address names a repeat of field FieldIndex past MaxRepeats, or
   // -1: what a field there of MaxRepeats would leave unsavable.
   int identifierPastRepeats(unsigned FieldIndex, unsigned MaxRepeats) const;

   // Validation rules of a field (kinds as VXMsegmentValidationRule::eConditionalField ...).
   unsigned countOfValidationRules(unsigned FieldIndex) const;
   VXMsegmentValidationRule* addValidationRule(unsigned FieldIndex, unsigned Kind);
   VXMsegmentValidationRule* validationRule(unsigned FieldIndex, unsigned RuleIndex);
   const VXMsegmentValidationRule* validationRule(unsigned FieldIndex, unsigned RuleIndex) const;
   void removeValidationRule(unsigned FieldIndex, unsigned RuleIndex);
   // Binds every rule of every field to (this grammar, the field's index).
   void rebindValidationRules();

   // The name, followed by "[" pattern "-" pattern ... "]" when there are identifiers.
   COLstring fullName() const;
   // The full name kept in the grammar for callers that hold it: rebuilt on each call, its
   // text replaced only when the name or an identifier changed since the last call.
   const COLstring& keptFullName();
   // Same name, description, identifier patterns and addresses; fields are not compared.
   bool hasSameIdentity(const VXMsegmentGrammar& Other) const;
   void dump(COLostream& Stream, const COLstring& Indent) const;
   // "Field[<n>] <name> (<type name>) Max Repeat = <max repeats>", without a line end.
   void dumpField(COLostream& Stream, unsigned FieldIndex, const COLstring& Indent) const;

private:
   void refuseRemovalOfNamedField(unsigned FieldIndex) const;

   VXMsegmentGrammarPrivate* pMember;
};

// Dumps the grammar with an empty indent.
COLostream& operator<<(COLostream& Stream, const VXMsegmentGrammar& Grammar);

// Inserts a field and types it with composite 0 of the engine's current configuration;
// precondition "Grammar.rootEngine()->countOfComposite() > 0".
void VXMsegmentGrammarAddFieldAt(VXMsegmentGrammar& Grammar, unsigned FieldIndex);
