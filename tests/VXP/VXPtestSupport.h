// Helpers of the parser tests: the definition-model tests' dump texts and expectation of a
// failed check.
#pragma once

#include "../VXM/VXMtestSupport.h"

// A script that fails on its line 2, with a syntax error or a traceback, and the text around the
// script's name where its error names it.
struct VXPfailingScript
{
   const char* Code;
   const char* Before;
   const char* After;
};
inline constexpr VXPfailingScript VXPfailingScripts[] = {
    {"x = 1\nprint(x\n", "'(' was never closed (", ", line 2)"},
    {"x = 1\nraise ValueError('named')\n", "File \"", "\", line 2, in <module>"},
};

// Text, the error of Script, names the script Name and never the file name every script
// compiles under.
inline void VXPexpectScriptNamed(const std::string& Text, const VXPfailingScript& Script,
                                 const std::string& Name)
{
   EXPECT_NE(std::string::npos, Text.find(Script.Before + Name + Script.After)) << Text;
   EXPECT_EQ(std::string::npos, Text.find("<script>")) << Text;
}
