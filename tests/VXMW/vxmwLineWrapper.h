// A wrapper of a test's own, over VXMwrapper: one message per line, split through Unframe.
#pragma once

#include "vxmw.h"

class VXMWlineWrapper : public VXMwrapper
{
public:
   void Frame(VXMstring& Message) override { Message.Append("\n"); }
   bool Unframe(VXMstring& Buffer, VXMstring& Message) override
   {
      const uint64_t End = Buffer.Find("\n");
      if (End == VXMstring::npos)
         return false;
      Message = Buffer.Substring(0, End);
      Buffer.Erase(0, End + 1);
      return true;
   }
};
