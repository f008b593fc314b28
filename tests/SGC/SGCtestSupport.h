// Helpers of the parser version 2 tests: a message definition with segment grammars to build
// message grammars from, and error expectations.
#pragma once

#include "../../src/COL/COLerror.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMsegmentGrammar.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#define SGC_EXPECT_ERROR(Statement, Text, Code) COL_EXPECT_ERROR(Statement, Text, Code)

inline std::string SGCtestText(const COLstring& Text) { return std::string(Text.c_str(), Text.size()); }

// Every parameter of an error as "Key=Value;" in key order.
inline std::string SGCtestParameters(const LEGerror& Error)
{
   std::string Out;
   for (int32_t i = 0; i < Error.countOfParameter(); ++i)
   {
      const COLstring& Key = Error.key(i);
      Out += SGCtestText(Key) + "=" +
             SGCtestText(const_cast<LEGerror&>(Error).parameter(Key)) + ";";
   }
   return Out;
}

// One engine with one message definition; segment grammars are made on demand by name.
struct SGCgrammarFixture
{
   SGCgrammarFixture()
   {
      const unsigned Index = Engine.addMessage();
      pMessage = Engine.message(Index);
      pMessage->setName("ABC");
   }

   VXMsegmentGrammar* segment(const std::string& Name)
   {
      int Index = Engine.segmentByName(Name.c_str());
      if (Index < 0)
      {
         Index = static_cast<int>(Engine.addSegment());
         Engine.segment(static_cast<unsigned>(Index))->setName(Name.c_str());
      }
      return Engine.segment(static_cast<unsigned>(Index));
   }

   VXMmessageGrammar& root() { return pMessage->messageGrammar(); }

   VXMengineInternal Engine;
   VXMmessageDefinitionInternal* pMessage;
};

#include "../../src/SGC/SGCparsed.h"
#include "../../src/SGM/SGMsegment.h"
#include "../../src/SGP/SGPparser.h"
#include "../../src/SGP/SGPparserOptions.h"
#include "../COL/COLcheckedError.h"

#include <vector>

// A message grammar written in the usual notation: names are segment items, [ ] optional,
// { } repeating, ( ) a group, < > a group that ignores segment order. Brackets around one
// segment item or one group set the flag on it; around several items they make a group
// (named G1, G2, ... in pre-order).
class SGCgrammarBuilder
{
public:
   SGCgrammarBuilder(SGCgrammarFixture& Fixture) : m_Fixture(Fixture) {}

   void build(VXMmessageGrammar& Root, const std::string& Notation)
   {
      m_Text = Notation;
      m_Pos = 0;
      m_Groups = 0;
      std::vector<Node> Items = sequence('\0');
      for (Node& Item : Items)
         materialize(Root, Item);
   }

private:
   struct Node
   {
      std::string Name; // segment name; empty for a group
      std::vector<Node> Children;
      bool Optional = false, Repeating = false, IgnoreOrder = false;
   };

   void skipSpace()
   {
      while (m_Pos < m_Text.size() && m_Text[m_Pos] == ' ')
         ++m_Pos;
   }

   std::vector<Node> sequence(char Close)
   {
      std::vector<Node> Items;
      for (;;)
      {
         skipSpace();
         if (m_Pos >= m_Text.size() || m_Text[m_Pos] == Close)
         {
            ++m_Pos;
            return Items;
         }
         const char c = m_Text[m_Pos];
         if (c == '[' || c == '{' || c == '(' || c == '<')
         {
            ++m_Pos;
            const char End = c == '[' ? ']' : c == '{' ? '}' : c == '(' ? ')' : '>';
            std::vector<Node> Inner = sequence(End);
            Node Item;
            if (Inner.size() == 1 && (c == '[' || c == '{'))
            {
               Item = Inner[0];
            }
            else
            {
               Item.Children = Inner;
            }
            if (c == '[')
               Item.Optional = true;
            if (c == '{')
               Item.Repeating = true;
            if (c == '<')
               Item.IgnoreOrder = true;
            Items.push_back(Item);
            continue;
         }
         size_t End = m_Pos;
         while (End < m_Text.size() && std::isalnum(static_cast<unsigned char>(m_Text[End])))
            ++End;
         Node Item;
         Item.Name = m_Text.substr(m_Pos, End - m_Pos);
         m_Pos = End;
         Items.push_back(Item);
      }
   }

   void materialize(VXMmessageGrammar& Parent, const Node& Item)
   {
      VXMmessageGrammar* pItem =
         Item.Name.empty()
            ? Parent.insertGroup(("G" + std::to_string(++m_Groups)).c_str(), 0xFFFFFFFFu)
            : Parent.insertSegmentNode(m_Fixture.segment(Item.Name), 0xFFFFFFFFu);
      pItem->setIsOptional(Item.Optional);
      pItem->setIsRepeating(Item.Repeating);
      pItem->setIgnoreSegmentOrder(Item.IgnoreOrder);
      for (const Node& Child : Item.Children)
         materialize(*pItem, Child);
   }

   SGCgrammarFixture& m_Fixture;
   std::string m_Text;
   size_t m_Pos = 0;
   int m_Groups = 0;
};

// A parsed tree as text: groups as name(children), repeats as name[repetitions], segment nodes
// as name#index, not-present nodes as -name.
inline std::string SGCtestTree(SGCparsed* pNode)
{
   if (!pNode)
      return "null";
   const std::string Name = SGCtestText(pNode->rule()->grammarName());
   if (SGCparsedSegment* pSegment = pNode->segment())
      return Name + "#" + std::to_string(pSegment->messageSegmentIndex());
   if (pNode->notPresent())
      return "-" + Name;
   SGCparsedCollection* pCollection = pNode->collection();
   std::string Out = Name + (pNode->repeats() ? "[" : "(");
   for (int32_t i = 0; i < pCollection->countOfChild(); ++i)
      Out += (i ? " " : "") + SGCtestTree(pCollection->child(i));
   return Out + (pNode->repeats() ? "]" : ")");
}

// Segment text from names separated by spaces; the first is the header. A name may carry field
// text after '|', as in "PID|1".
inline std::string SGCtestMessage(const std::string& Names)
{
   std::string Out;
   size_t Pos = 0;
   bool First = true;
   while (Pos < Names.size())
   {
      size_t End = Names.find(' ', Pos);
      if (End == std::string::npos)
         End = Names.size();
      const std::string Word = Names.substr(Pos, End - Pos);
      if (!Word.empty())
      {
         Out += First ? Word.substr(0, 3) + "|^~\\&|x" + Word.substr(3) : Word;
         Out += '\r';
         First = false;
      }
      Pos = End + 1;
   }
   return Out;
}
