// SGMdelimiters: the six delimiter characters of one message, in the order segment, field,
// repeat, component, sub-component, escape. Default CR, '|', '~', '^', '&', '\'.
#pragma once

struct SGMdelimiters
{
   char segment = '\r';
   char field = '|';
   char repeat = '~';
   char component = '^';
   char subComponent = '&';
   char escape = '\\';
};
