// The field a validation rule names by its index besides its own: the required field of a
// required-field rule, the dependent field of a regular-expression pair rule. The other kinds
// name none. A segment grammar keeps that index on the field it names as fields are inserted,
// removed and moved (a removed field's place is taken by the next one), and the definition-file
// checks hold it within the segment's fields.
#pragma once

#include <cstdint>

class VXMsegmentValidationRule;

struct VXMruleNamedField
{
   uint32_t Index;
   const char* Element; // as a definition file writes it: "required_field_index", ...
   const char* Role;    // as a text names it: "required field", "dependent field"
};

// False for a kind that names no other field.
bool VXMfindRuleNamedField(const VXMsegmentValidationRule& Rule, VXMruleNamedField& Named);
// Sets the index a rule of a kind that names a field holds; other kinds are left as they are.
void VXMsetRuleNamedField(VXMsegmentValidationRule& Rule, uint32_t Index);
