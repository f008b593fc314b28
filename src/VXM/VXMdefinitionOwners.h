// Which configuration owns a grammar. A configuration's grammars may refer only to grammars of
// the same configuration: the definition file writes such references by name inside the
// configuration's element, and deleting a configuration or removing a grammar clears only the
// references that configuration holds. The edits that make a reference check it here.
#pragma once

#include "../COL/COLstring.h"

class VXMcompositeGrammar;
class VXMconfig;
class VXMdateTimeGrammar;
class VXMengineInternal;
class VXMenumerationGrammar;
class VXMsegmentGrammar;

// The index of the configuration of Engine that owns the grammar, or -1 when none does.
int VXMconfigOwning(const VXMengineInternal& Engine, const VXMsegmentGrammar* pGrammar);
int VXMconfigOwning(const VXMengineInternal& Engine, const VXMcompositeGrammar* pGrammar);
int VXMconfigOwning(const VXMengineInternal& Engine, const VXMdateTimeGrammar* pGrammar);
int VXMconfigOwning(const VXMengineInternal& Engine, const VXMenumerationGrammar* pGrammar);
// The index of the configuration whose settings Config holds, or -1.
int VXMconfigOwning(const VXMengineInternal& Engine, const VXMconfig* pConfig);

// "configuration `<name>'" for the configuration whose settings Config holds, for error texts;
// "a configuration" when no engine owns it.
COLstring VXMconfigDescription(const VXMconfig& Config);

// Throws "<Grammar> is not one of configuration `<name>' and cannot type <User>." (code
// 0x80000100) unless GrammarConfig is UserConfig. Grammar names the referred grammar
// ("Composite `CE'"), User the field that would refer to it ("field 3 (`Name') of segment
// `PID'"). Nothing is checked when UserConfig is -1 (a grammar that no configuration owns).
void VXMrefuseGrammarOfOtherConfig(const VXMengineInternal& Engine, int UserConfig,
                                   int GrammarConfig, const COLstring& Grammar,
                                   const COLstring& User);
