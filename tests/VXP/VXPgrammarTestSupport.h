// Grammar checks through the whole parse: a definition with one configurable message "T"
// (identified by MSH-9 = T) over the one-field segments A to E, a grammar written in a compact
// form, and a rendering of the structured typed tree that the grammar check builds.
//
// Grammar form: NAME a required segment; [x] optional; {x} repeating; a bracket around one item
// flags that item, around several items makes a group; (x y) a plain group; <x y> an unordered
// group; #n after a closing bracket sets the flagged item's maximum repeat.
#pragma once

#include "../../src/COL/COLostream.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXP/VXPmessage.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPtypedMessageTree.h"
#include "VXPdefinitionSupport.h"

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

inline void VXPtestSegmentText(COLstring& Text, VXPparser&, VXMuntypedMessageTree&)
{
   Text = "text";
}

inline void VXPtestCheckSegment(VXPparser&, VXMuntypedMessageTree&, VXMsegmentGrammar&,
                                const COLstring&)
{
}

class VXPgrammarHarness
{
public:
   VXPgrammarHarness() : Context(&Def.Engine)
   {
      for (const char* Name : {"A", "B", "C", "D", "E"})
         Def.segment(Name, {{"Value", Def.ST}});
      pMessage = Def.message("T");
   }

   // Replaces the grammar of T (the root keeps MSH in front when the text starts with it).
   void setGrammar(const std::string& Text)
   {
      VXMmessageGrammar& Root = pMessage->messageGrammar();
      while (Root.countOfSubGrammar() > 0)
         Root.removeSubGrammar(0);
      size_t Position = 0;
      parseList(Text, Position, Root, '\0');
   }

   // "MSH A B" -> a message whose segment i (from 1) carries i + 1 in its first field.
   static std::string message(const std::string& Segments)
   {
      std::istringstream In(Segments);
      std::string Name, Text;
      unsigned Index = 0;
      while (In >> Name)
      {
         ++Index;
         if (Name == "MSH")
            Text += "MSH|^~\\&|||||||T|" + std::to_string(Index) + "\r";
         else
            Text += Name + "|" + std::to_string(Index) + "\r";
      }
      return Text;
   }

   // Parses the segments with the given version; returns the rendering of the structured tree.
   std::string parse(const std::string& Segments, unsigned Version)
   {
      Def.Engine.config().setParserVersion(Version);
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t Index = 0;
      VXPparseMessage(Context, COLstring(std::string_view(message(Segments))), Index, *pTable,
                      VXPtestSegmentText, VXPtestCheckSegment);
      return render(pMessage->messageGrammar(), *Context.mappingTree(), true);
   }

   // Leaves as NAME:value per present repeat, group occurrences in parentheses.
   static std::string render(VXMmessageGrammar& G, VXMtypedMessageTree& N, bool Top)
   {
      std::vector<std::string> Parts;
      for (unsigned r = 0; r < N.countOfRepeat(); ++r)
      {
         VXMtypedMessageTree& Occurrence = N.repeatNode(r);
         // The order-tolerant parser places segments without present marks.
         if (!Occurrence.isPresent() && !(G.isNode() && Occurrence.countOfSubNode() > 0))
            continue;
         if (G.isNode())
         {
            std::string Value = "?";
            if (Occurrence.countOfSubNode() > 0)
            {
               VXMtypedMessageTree& Field = Occurrence.node(G.grammarName() == "MSH" ? 9 : 0, 0);
               if (Field.countOfSubNode() == 0 && !Field.isNull() && Field.type() == VXMstringType)
                  Value = Field.getString().c_str();
            }
            Parts.push_back(std::string(G.grammarName().c_str()) + ":" + Value);
            continue;
         }
         std::vector<std::string> Children;
         for (unsigned i = 0; i < G.countOfSubGrammar() && i < Occurrence.countOfSubNode(); ++i)
         {
            std::string Child = render(*G.subGrammar(i), Occurrence.node(i, 0), false);
            if (!Child.empty())
               Children.push_back(Child);
         }
         std::string Joined;
         for (const std::string& C : Children)
            Joined += (Joined.empty() ? "" : " ") + C;
         Parts.push_back(Top ? Joined : "(" + Joined + ")");
      }
      std::string Result;
      for (const std::string& P : Parts)
         Result += (Result.empty() ? "" : " ") + P;
      return Result;
   }

   VXPtestDefinition Def;
   VXMmessageDefinitionInternal* pMessage;
   VXPparseContext Context;

private:
   void parseList(const std::string& Text, size_t& Position, VXMmessageGrammar& Group,
                  char Close)
   {
      for (;;)
      {
         while (Position < Text.size() && Text[Position] == ' ')
            ++Position;
         if (Position >= Text.size() || Text[Position] == Close)
         {
            if (Position < Text.size())
               ++Position;
            return;
         }
         parseItem(Text, Position, Group);
      }
   }

   void parseItem(const std::string& Text, size_t& Position, VXMmessageGrammar& Group)
   {
      char C = Text[Position];
      if (std::isalpha(static_cast<unsigned char>(C)))
      {
         size_t End = Position;
         while (End < Text.size() && std::isalnum(static_cast<unsigned char>(Text[End])))
            ++End;
         std::string Name = Text.substr(Position, End - Position);
         Position = End;
         int Index = Def.Engine.segmentByName(Name.c_str());
         Group.insertSegmentNode(Def.Engine.segment(static_cast<unsigned>(Index)),
                                 VXPtestDefinition::npos);
         return;
      }
      ++Position;
      char Close = C == '[' ? ']' : C == '{' ? '}' : C == '(' ? ')' : '>';
      VXMmessageGrammar* pGroup =
          Group.insertGroup(("G" + std::to_string(++GroupCount)).c_str(), VXPtestDefinition::npos);
      parseList(Text, Position, *pGroup, Close);
      VXMmessageGrammar* pItem = pGroup;
      if ((C == '[' || C == '{') && pGroup->countOfSubGrammar() == 1)
      {
         // One item: the flag belongs to it; the helper group goes away.
         pItem = pGroup->subGrammar(0);
         pItem->setParent(&Group, VXPtestDefinition::npos);
         Group.removeSubGrammar(pGroup->indexInParent());
         pItem = Group.subGrammar(Group.countOfSubGrammar() - 1);
      }
      if (C == '[')
         pItem->setIsOptional(true);
      if (C == '{')
         pItem->setIsRepeating(true);
      if (C == '<')
         pItem->setIgnoreSegmentOrder(true);
      if (Position < Text.size() && Text[Position] == '#')
      {
         ++Position;
         unsigned Maximum = 0;
         while (Position < Text.size() && std::isdigit(static_cast<unsigned char>(Text[Position])))
            Maximum = Maximum * 10 + static_cast<unsigned>(Text[Position++] - '0');
         pItem->setMaximumRepeat(Maximum);
      }
   }

   unsigned GroupCount = 0;
};

// The parameters of an error in key order, "key=value" joined by ";".
inline std::string VXPtestParameters(const COLerror& Error)
{
   const LEGerror* pError = dynamic_cast<const LEGerror*>(&Error);
   if (pError == nullptr)
      return "";
   std::string Text;
   for (COLmapPlace Place = pError->first(); Place != nullptr; Place = pError->next(Place))
      Text += (Text.empty() ? "" : ";") + std::string(pError->key(Place).c_str()) + "=" +
              pError->value(Place).c_str();
   return Text;
}
