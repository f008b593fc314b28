#include "VXMstandardMessageElementName.h"

#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMengineConfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "VXMxmlNameBuilder.h"

namespace
{
// The identifier values joined by "_", as the writer writes the name; empty when no value gives
// a byte of it (no identifiers, or values such as "" and "^$", which would leave only the "_"
// that joins them).
COLstring fromIdentifiers(const VXMmessageDefinitionInternal& Message, VXMxmlNameBuilder& Names)
{
   bool Named = false;
   for (unsigned i = 0; i < Message.countOfIdentifier() && !Named; ++i)
      Named = Names.name(Message.identValue(i)).size() > 0;
   if (!Named)
      return COLstring();
   COLstring Joined = Message.identValue(0);
   for (unsigned i = 1; i < Message.countOfIdentifier(); ++i)
   {
      Joined += "_";
      Joined += Message.identValue(i);
   }
   return Names.name(Joined);
}

// What the tag filter leaves is an element name unless it is empty or begins with '.'.
bool isElementName(const COLstring& Name)
{
   return Name.size() > 0 && Name[0] != '.';
}

bool namesAnotherElement(const VXMengineInternal& Engine, const VXMmessageDefinitionInternal& Self,
                         const COLstring& Name, VXMxmlNameBuilder& Names)
{
   const VXMengineConfig& Config = Engine.engineConfig(Engine.currentConfig());
   for (unsigned s = 0; s < Config.countOfSegment(); ++s)
      if (Config.segment(s)->name() == Name)
         return true;
   for (unsigned c = 0; c < Config.countOfComposite(); ++c)
      if (Config.composite(c)->name() == Name)
         return true;
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
   {
      const VXMmessageDefinitionInternal& Other = *Engine.message(m);
      if (&Other != &Self && (Other.name() == Name || fromIdentifiers(Other, Names) == Name))
         return true;
   }
   return false;
}
} // namespace

COLstring VXMstandardMessageElementName(const VXMmessageDefinitionInternal& Message)
{
   // The "STANDARD" encoding joins the parts of its names with '.' and keeps the dots of texts.
   VXMxmlNameBuilder Names('.', true);
   const COLstring Name = fromIdentifiers(Message, Names);
   if (!isElementName(Name))
      return Message.name();
   const VXMengineInternal* pEngine = Message.rootEngine();
   if (pEngine != nullptr && namesAnotherElement(*pEngine, Message, Name, Names))
      return Message.name();
   return Name;
}
