// The factory of message-file readers: eight layouts by number, name and description, the
// recognition of a file's layout from its first bytes and its line ends, and reader creation.
// The caller owns every reader it receives.
#pragma once

#include "MLGformat.h"
#include "MLGreader.h"

#include "../COL/COLstring.h"

unsigned MLGfactoryCountOfReader();
// By table index (not format number); the index must be below MLGfactoryCountOfReader().
const char* MLGfactoryReaderName(unsigned ReaderIndex);
const char* MLGfactoryReaderDescription(unsigned ReaderIndex);
// The name of a format number, or "Unknown".
const char* MLGfactoryFormatName(unsigned Format);
// A new reader for the format number, or null when the number is unknown.
MLGreader* MLGfactoryCreateReader(unsigned Format);
// A new reader for the exactly (case-sensitively) matching name, or null.
MLGreader* MLGfactoryCreateReaderByName(const COLstring& Name);
// The layout of the file by its first bytes and line ends (MLGunknownFormat when none fits).
unsigned MLGfactoryRecognizeFormat(const COLstring& Path);
// A new reader for the recognised layout, opened on the file; null when none is recognised.
MLGreader* MLGfactoryCreateReaderForFile(const COLstring& Path);
