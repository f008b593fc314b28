// Who still uses a definition object: removing a grammar, a table definition or a map set that
// something refers to would leave that reference dangling, or silently empty (a segment field
// without a type, a message grammar without its segment), and the definition could no longer
// parse or save as it was. Each removal first asks for the object's first user and is refused
// while there is one. Grammars and map sets are looked up in the current configuration; table
// definitions in the table grammars of every message.
#pragma once

#include "../COL/COLstring.h"
#include "VXMquotedName.h"

class VXMcompositeGrammar;
class VXMdateTimeGrammar;
class VXMengineInternal;
class VXMenumerationGrammar;
class VXMsegmentGrammar;
class VXMtableDefinitionInternal;

// The first user, described for an error text ("field 4 (`Patient Name') of segment `PID'"),
// or an empty text when nothing uses the object.
COLstring VXMfirstUserOfComposite(const VXMengineInternal& Engine,
                                  const VXMcompositeGrammar* pComposite);
COLstring VXMfirstUserOfSegment(const VXMengineInternal& Engine,
                                const VXMsegmentGrammar* pSegment);
COLstring VXMfirstUserOfDateTimeGrammar(const VXMengineInternal& Engine,
                                        const VXMdateTimeGrammar* pGrammar);
COLstring VXMfirstUserOfEnumerationGrammar(const VXMengineInternal& Engine,
                                           const VXMenumerationGrammar* pGrammar);
COLstring VXMfirstUserOfTable(const VXMengineInternal& Engine,
                              const VXMtableDefinitionInternal* pTable);
COLstring VXMfirstUserOfMapSet(const VXMengineInternal& Engine,
                               const VXMtableDefinitionInternal* pTable, unsigned MapSetIndex);

// Throws "<Object> is used by <User> and cannot be removed." (code 0x80000100) when User is
// not empty; Object names the object and where it is ("Composite `XPN' of configuration
// `default'").
void VXMrefuseRemovalWhileUsed(const COLstring& Object, const COLstring& User);
