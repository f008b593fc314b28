// The definition of the XML formatter tests: the parser tests' ADT/ORU/ACK definition with
// the field and component names of the worked examples (PID-3 of type CX with ID, Check Digit,
// Code and Assigning Authority; PID-5 of type XPN with Family Name and Given Name), and a
// helper that tokenizes message text and labels its segments as the converters do.
#pragma once

#include "../../src/SCC/SCCescaper.h"
#include "../../src/VXP/VXPhl7.h"
#include "../../src/VXP/VXPparser.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "../VXP/VXPdefinitionSupport.h"
#include "../VXP/VXPtestSupport.h"

#include <string>
#include <string_view>

class VXMXtestDefinition : public VXPtestDefinition
{
public:
   VXMXtestDefinition() : Escaper(Engine.config())
   {
      CX4 = composite("CX", {VXMstringType, VXMstringType, VXMstringType, VXMstringType});
      const char* CxNames[] = {"ID", "Check Digit", "Code", "Assigning Authority"};
      for (unsigned i = 0; i < 4; ++i)
         CX4->setFieldName(i, CxNames[i]);
      XPN->setFieldName(0, "Family Name");
      XPN->setFieldName(1, "Given Name");
      PID->setFieldType(2, CX4);
      PID->setFieldName(2, "Patient Identifier List");
      PID->setFieldName(4, "Patient Name");
   }

   // Message text with segments separated by "\r".
   void parse(const std::string& Text)
   {
      VXPparser Parser(Engine.config());
      VXPparseToUntypedTree(COLstring(std::string_view(Text)), Parser, Escaper, Tree);
      for (unsigned i = 0; i < Tree.countOfSubNode(); ++i)
         VXPlabelSegment(Engine, Tree.node(i, 0));
   }

   VXMcompositeGrammar* CX4;
   SCCescaper Escaper;
   VXMuntypedMessageTree Tree;
};

// Joins lines with CR LF after each.
inline std::string VXMXlines(std::initializer_list<const char*> Lines)
{
   std::string Text;
   for (const char* pLine : Lines)
      (Text += pLine) += "\r\n";
   return Text;
}
