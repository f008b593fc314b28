// LANscriptExit: the error of a script that stopped with SystemExit and a text, the way a Python
// program ends with a message for whoever ran it (sys.exit('...')). It is a script error like any
// other, its description the traceback, and it also keeps the script's text, so that the callers
// that report to the host can give that text alone.
#pragma once

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"

class LANscriptExit : public COLerror
{
public:
   LANscriptExit(const COLstring& Description, const COLstring& Message);

   // The text the script stopped with.
   const COLstring& message() const { return m_Message; }

private:
   COLstring m_Message;
};
