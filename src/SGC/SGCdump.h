// Diagnostic dumps of a version-2 parse: a parsed tree, one parse error and a result table.
// Every line ends with COLendl.
#pragma once

#include <cstdint>

class COLostream;
class SGCparsed;
class SGCparsedError;
class VXMmessageGrammar;
class VXMtableInternal;

// "segment", "group" or "(no rule)".
const char* SGCgrammarKindName(const VXMmessageGrammar* pRule);
void SGCdumpParsed(COLostream& Stream, SGCparsed* pTree, uint32_t Indent);
void SGCdumpParsedError(COLostream& Stream, const SGCparsedError& Error);
void SGCdumpTable(COLostream& Stream, uint32_t Indent, VXMtableInternal& Table);
