#include "VXJxmlToHl7.h"

#include "VXJdiagnostic.h"
#include "VXJparseState.h"

#include "../COL/COLauto.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLref.h"
#include "../LAG/LAGenvironment.h"
#include "../SCC/SCCescaper.h"
#include "../SGX/SGXerror.h"
#include "../SGX/SGXfromXmlFulltreeValidation.h"
#include "../SGX/SGXxmlDom.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMsepInfo.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "../VXM/VXMxmlNames.h"
#include "../VXMX/VXMxmlHl7Converter.h"
#include "../VXMX/VXMxmlLimits.h"
#include "../VXP/VXPgen.h"
#include "../VXP/VXPglobalScripts.h"
#include "../VXP/VXPmessageWriter.h"
#include "../VXP/VXPparseContext.h"
#include "../VXP/VXPuntypedMessageTree.h"
#include "../VXX/VXXconverterNames.h"

#include <cstring>

// The validating reader keeps the limits of the other readers of message XML.
static_assert(SGXmaximumDepth == VXMmaximumXmlDepth &&
                  SGXmaximumDocumentSize == VXMmaximumXmlDocumentSize,
              "every reader of message XML takes the same documents");

namespace
{
// A document that gave no segment has no message to write: every tree reader refuses it alike.
[[noreturn]] void refuseXmlWithoutSegment()
{
   throw COLerror("The XML holds no segment, so there is no message to write.", 0x80000100);
}

void tableXmlToMessage(VXPparseContext& Context, VXMxmlHl7Converter& Converter,
                       const COLstring& Xml)
{
   VXMengineInternal& Engine = *Context.engine();
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   uint64_t MessageIndex = 0;
   Converter.xmlToTable(Xml, Engine, MessageIndex, *pTable);
   // The generator runs the outbound scripts and leaves the text in the context's message.
   VXPgenerateMessage(Context, static_cast<unsigned>(MessageIndex), *pTable);
}

// Every recorded problem counts, fatal or not: an element the reader could not place must
// never vanish from the message without a word.
void fullTreeXmlToMessage(VXPparseContext& Context, const COLstring& Xml)
{
   SGXfromXmlFulltreeValidation Reader;
   unsigned MessageIndex = 0;
   Reader.convert(Xml, *Context.engine(), Context.message(), MessageIndex);
   SGXerrorList& Errors = Reader.errorList();
   if (Errors.size() == 0)
   {
      // The element of a message whose grammar holds nothing is valid and gives no text.
      if (Context.message().size() == 0)
         refuseXmlWithoutSegment();
      return;
   }
   // A document the reader could not read at all (not well formed, or past the readers' size
   // or depth) leaves its one reason and no conversion problems: it is raised as the other
   // encodings raise it, so that the error's first line says why.
   const SGXerror& First = *Errors[0];
   if (Errors.size() == 1 && First.errorCode() == SGXerror::eXmlSyntaxError)
   {
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "xml error on line " << First.line() << " column " << First.column() << ". "
                << First.description();
      }
      throw COLerror(Text, 112, "VXJxmlToHl7", 0x80000500);
   }
   if (Errors.size() == 1 && First.errorCode() == SGXerror::eGeneralError)
      throw COLerror(First.description(), 112, "VXJxmlToHl7", 0x80000500);
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << "Some errors were encountered during conversion: " << COLendl;
      // The report stays bounded: past its first lines the rest are counted.
      const int Listed = Errors.size() < 1001 ? Errors.size() : 1000;
      for (int i = 0; i < Listed; ++i)
      {
         const SGXerror& Error = *Errors[i];
         Stream << " [" << Error.line() << ':' << Error.column() << "] : " << Error.description()
                << COLendl;
      }
      if (Listed < Errors.size())
         Stream << " ... and " << Errors.size() - Listed << " further errors, not listed."
                << COLendl;
   }
   throw COLerror(Text, 112, "VXJxmlToHl7", 0x80000500);
}

// The message is written with the configuration's separators, every value escaped for them;
// the header's encoding characters that the XML holds past those the configuration places (a
// fifth, the truncation character) are kept after them.
void keepFurtherEncodingCharacters(COLstring& Message, const VXMuntypedMessageTree& Header,
                                   const VXMconfig& Config)
{
   const unsigned Place = Config.countOfHeaderFieldToSkip();
   if (Place < 3 || Header.countOfSubNode() < Place)
      return;
   const VXMuntypedMessageTree& Sent = Header.constNode(Place - 1, 0);
   if (Sent.isNull() || Sent.countOfSubNode() > 0)
      return;
   // The reader escaped the value as it escapes every value.
   COLstring Characters;
   SCCescaper(Config).unescape(Characters, Sent.getValue(),
                               static_cast<unsigned>(std::strlen(Sent.getValue())), false);
   if (Characters.is_null())
      Characters = Sent.getValue();
   const COLstring Own = VXPheaderEncodingCharacters(Config, COLstring());
   const COLstring Kept = VXPheaderEncodingCharacters(Config, Characters);
   // The header block's closing field separator stands after the configuration's characters.
   const int32_t End = Config.headerSegment().size() + 1 + Own.size();
   if (Kept.size() == Own.size() || Message.size() < End)
      return;
   COLstring Text(Message, 0, End);
   Text += COLstring(Kept, Own.size());
   Text += COLstring(Message, End);
   Message.swap(Text);
}

// Whether writing Segment as the header block loses none of its values: the block stands for
// its name and the fields below the count of header fields to skip. Field 1 must then hold the
// field separator, as the parse gives the header segment (from three fields to skip on, the
// header's field 2, its encoding characters, is the block's own), or, with two fields to skip,
// nothing.
bool holdsHeaderFields(const VXMuntypedMessageTree& Segment, const VXMconfig& Config)
{
   const unsigned Skip = Config.countOfHeaderFieldToSkip();
   if (Skip <= 1)
      return true;
   COLstring Field;
   if (Segment.countOfSubNode() > 1)
   {
      const VXMuntypedMessageTree& Node = Segment.constNode(1, 0);
      if (Node.countOfSubNode() > 0 || Node.countOfRepeat() > 1)
         return false;
      if (!Node.isNull())
      {
         // The reader escaped the value as it escapes every value.
         const char* pValue = Node.getValue();
         SCCescaper(Config).unescape(Field, pValue, static_cast<unsigned>(std::strlen(pValue)),
                                     false);
         if (Field.is_null())
            Field = pValue;
      }
   }
   if (Skip == 2 && Field.size() == 0)
      return true;
   return Config.countOfLevel() > 1 && Field.size() == 1 && Field[0] == Config.sepInfo(1).SepChar;
}

void treeXmlToMessage(VXPparseContext& Context, VXMxmlHl7Converter& Converter, const COLstring& Xml)
{
   VXMengineInternal& Engine = *Context.engine();
   COLref<VXMuntypedMessageTree> pTree(new VXMuntypedMessageTree);
   uint64_t MessageIndex = 0;
   Converter.xmlToTree(Xml, Engine, Context, MessageIndex, *pTree);
   // The header block is written from the first segment's name: a document that gave no
   // segment has no message to write.
   if (pTree->countOfSubNode() == 0 || pTree->constNode(0, 0).countOfSubNode() == 0)
      refuseXmlWithoutSegment();
   // The header block is built from the first segment: any other segment first would lose its
   // own first fields to the header's separators, unless it holds a header's fields there (a
   // message parsed without reading its separators, whose first segment the parse took as the
   // header whatever its name).
   const VXMuntypedMessageTree& FirstName = pTree->constNode(0, 0).constNode(0, 0);
   const COLstring& Header = Engine.config().headerSegment();
   if ((FirstName.isNull() || Header != FirstName.getValue()) &&
       !holdsHeaderFields(pTree->constNode(0, 0), Engine.config()))
   {
      COLstring Text("The XML begins with the segment ");
      Text += FirstName.isNull() ? "" : FirstName.getValue();
      Text += ", not with the header segment ";
      Text += Header;
      Text += ": a message must begin with its header.";
      throw COLerror(Text, 0x80001200);
   }
   COLstring Text;
   pTree->flatwire(Text, Engine.config(), 0);
   keepFurtherEncodingCharacters(Text, pTree->constNode(0, 0), Engine.config());
   Context.message() = Text;
}
} // namespace

const char* VXJxmlToHl7(VXJparseState& State, const COLstring& Xml, bool Validate)
{
   VXPparseContext& Context = State.parseContext();
   Context.reset();
   // A message read from XML has no HL7 message of its own: the scripts of its generation must
   // not read the message of an earlier call (a parse or translation, perhaps one that stopped
   // at its header) as their input.
   Context.forgetTree("it read XML, which gives no untyped tree of an HL7 message");
   VXMengineInternal& Engine = *Context.engine();
   const VXMconfig& Config = Engine.config();
   COLauto<VXMxmlHl7Converter> pConverter(VXXconverterByName(COLstring(Config.xmlEncoder())));
   pConverter->setConfig(&Config);
   State.xmlNames().require(Engine, pConverter->isTableConverter());
   try
   {
      // Every road refuses an oversize document before any reader starts on it.
      VXMcheckXmlDocumentSize(Xml);
      if (pConverter->isTableConverter())
         tableXmlToMessage(Context, *pConverter, Xml);
      else
      {
         Context.message() = COLstring();
         if (Validate && std::strcmp(pConverter->name(), "Full Tree Validation") == 0)
            fullTreeXmlToMessage(Context, Xml);
         else
            treeXmlToMessage(Context, *pConverter, Xml);
         VXPrunOutboundPostProcessScript(Config, Context.message(), Context.environment());
      }
   }
   catch (const COLerror& Error)
   {
      // A transaction a script opened must not take in the writes of the next call.
      Context.environment().rollBackDatabases();
      Context.setMessage(Xml);
      VXJthrowDiagnosticError(Error, Engine.newLine(), Context.message());
   }
   return Context.message().c_str();
}

const char* VXJxmlToHl7(VXJparseState& State, const COLstring& Xml)
{
   const VXMconfig& Config = State.parseContext().engine()->config();
   return VXJxmlToHl7(State, Xml, Config.validateDataForXmlToHL7());
}
