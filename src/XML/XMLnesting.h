// The one refusal of every XML reader for elements nested deeper than it takes, so that each
// reader names the limit in the same words.
#pragma once

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"

// "Elements are nested deeper than <Maximum> levels.", for a reader that keeps the place apart.
COLstring XMLnestedTooDeepText(unsigned Maximum);
// The text located as the syntax errors are: "xml error on line 3 column 7. Elements are nested
// deeper than 256 levels.", code 0x80000500.
COLerror XMLnestedTooDeepError(unsigned Maximum, unsigned Line, unsigned Column);
