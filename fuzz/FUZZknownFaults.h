// Faults the edit-sequence target (definition_edits) has found and that are not mended yet,
// tolerated so that a campaign goes on past them. Each entry names the fault, says when a
// definition holds it, and lists the texts it makes (of a road, of a save's refusal or of an
// edit's refusal). Once the fault is mended, remove its entry: the target then reports the fault
// again as it meets it. The target counts what each entry let pass.
#pragma once

#include "../src/VXM/VXMconfig.h"
#include "../src/VXM/VXMengineInternal.h"
#include "../src/VXM/VXMmessageDefinitionInternal.h"

#include <string>
#include <vector>

namespace FUZZknownFaults
{
struct Fault
{
   const char* What;
   // Whether the definition holds the fault; null: its texts alone tell.
   bool (*Holds)(VXMengineInternal& Engine);
   // Texts the fault makes (a part of each is enough).
   std::vector<std::string> Texts;
   // How often it let a text or a definition pass.
   unsigned long Met = 0;
};

// The current configuration parses under parser version 2.
inline bool holdsParserVersion2(VXMengineInternal& Engine)
{
   return Engine.config().parserVersion() == 2;
}

// A message of the current configuration whose identifier values, joined by "_" as the STANDARD
// encoding names its element, are no element name.
inline bool holdsIdentifierValueNoElementName(VXMengineInternal& Engine)
{
   const auto isNameByte = [](char Byte, bool First)
   {
      return (Byte >= 'A' && Byte <= 'Z') || (Byte >= 'a' && Byte <= 'z') || Byte == '_' ||
             (!First && ((Byte >= '0' && Byte <= '9') || Byte == '.' || Byte == '-'));
   };
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
   {
      const VXMmessageDefinitionInternal& Message = *Engine.message(m);
      std::string Name;
      for (unsigned i = 0; i < Message.countOfIdentifier(); ++i)
         Name += (i == 0 ? "" : "_") + std::string(Message.identValue(i).c_str());
      if (Message.countOfIdentifier() == 0)
         continue;
      if (Name.empty())
         return true;
      for (size_t b = 0; b < Name.size(); ++b)
         if (!isNameByte(Name[b], b == 0))
            return true;
   }
   return false;
}

inline std::vector<Fault>& all()
{
   static std::vector<Fault> Faults = {
       {"_VXMsegmentMoveField accepted while a segment identifier's address names a repeat of "
        "the field at its index: the field now there does not repeat so far, and the save "
        "refuses",
        nullptr,
        {"of the node_address of identity "}},
       {"parser version 2 identifies a message by the raw text of its identifying fields, escape "
        "sequences unresolved (versions 0 and 1 resolve them): a message the STANDARD encoding "
        "writes back with letters escaped (an escape character that is a letter, a lowest "
        "unescaped character above them) is not identified",
        holdsParserVersion2,
        {"Message type is unidentified"}},
       {"after _VXMconfigSetHeaderSegment names a segment the messages do not begin with, the "
        "parse and the STANDARD writer take a message that begins with another segment, which "
        "the STANDARD reader refuses",
        nullptr,
        {"not with the header segment"}},
       {"the table encodings write a group without rows' element with a line end inside, where "
        "their XSD declares it empty: the document does not validate",
        nullptr,
        {"Character content is not allowed, because the content type is empty"}},
       {"the STANDARD encoding and its schemas name a message's element after its identifier "
        "values, which _VXMmessageSetIdentValue does not keep to element names: the XSD does "
        "not compile",
        holdsIdentifierValueNoElementName,
        {"of STANDARD"}},
   };
   return Faults;
}

// The fault that makes Text (of a road or a refusal) in this definition, counted; null when
// none does.
inline Fault* making(VXMengineInternal& Engine, const std::string& Text)
{
   for (Fault& F : all())
      for (const std::string& Part : F.Texts)
         if (Text.find(Part) != std::string::npos && (F.Holds == nullptr || F.Holds(Engine)))
         {
            ++F.Met;
            return &F;
         }
   return nullptr;
}
} // namespace FUZZknownFaults
