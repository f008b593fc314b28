// SGCplans: what parser version 2 works out from an engine's definitions and keeps from one
// message to the next: per segment grammar whether a field runs an incoming script or has
// validation rules, per message whether its tables have incoming equations, the mapping's
// column plans and what the field checks found out about field types. All of it is worked out
// again once any definition has changed (VXMdefinitionVersion). One parse at a time: the plans
// take no lock of their own.
#pragma once

#include "SGCcheckField.h"
#include "SGCmapPlans.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

class VXMsegmentGrammar;
class VXMtableGrammarInternal;

class SGCplans
{
public:
   SGCplans();

   // Forgets what was worked out when a definition changed since; called before each use in a
   // parse, as a script run between two parses may change definitions.
   void refresh();

   // A field of the grammar has an incoming script (compiled or not).
   bool runsFieldScripts(const VXMsegmentGrammar& Grammar) { return segment(Grammar) & Scripts; }
   // A field of the grammar has validation rules.
   bool hasValidationRules(const VXMsegmentGrammar& Grammar) { return segment(Grammar) & Rules; }
   // A table definition bound at or below Root has an incoming equation in a column, in the
   // engine's current configuration (a column has an equation per configuration).
   bool hasEquations(const VXMtableGrammarInternal& Root);

   SGCmapPlans& mapPlans() { return m_MapPlans; }
   SGCuncheckedTypes& uncheckedTypes() { return m_Unchecked; }

private:
   enum : uint8_t
   {
      Known = 1,
      Scripts = 2,
      Rules = 4
   };
   uint8_t segment(const VXMsegmentGrammar& Grammar);

   uint64_t m_Version;
   std::unordered_map<const VXMsegmentGrammar*, uint8_t> m_Segments;
   // By root and configuration: a host switching configurations keeps the findings of each.
   std::map<std::pair<const VXMtableGrammarInternal*, unsigned>, bool> m_Equations;
   SGCmapPlans m_MapPlans;
   SGCuncheckedTypes m_Unchecked;
};
