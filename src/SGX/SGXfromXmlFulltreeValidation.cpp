/*
 * Turns an XML document into message text and checks it against the message's grammar. The XML
 * becomes a DOM, the root's name picks the message definition, and a skeleton tree of that grammar
 * is walked together with the DOM, which fills a segment list. The finished tree and its segments
 * are then validated and the list is written out. During the walk, maps from tree nodes, fields
 * and single values back to XML elements are filled; the later checks need them to give their
 * errors a line and column.
 */
#include "SGXfromXmlFulltreeValidation.h"

#include "SGXxmlDom.h"

#include "../COL/COLcheck.h"
#include "../COL/COLhash.h"
#include "../COL/COLhashmap.h"
#include "../COL/COLostream.h"
#include "../SCC/SCCescaper.h"
#include "../SGC/SGCcheckField.h"
#include "../SGC/SGCparsed.h"
#include "../SGC/SGCparsedError.h"
#include "../SGC/SGCsettings.h"
#include "../SGM/SGMdelimiters.h"
#include "../SGM/SGMsegment.h"
#include "../SGM/SGMstringPool.h"
#include "../SGM/SGMwrite.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsimpleComposite.h"
#include "../VXM/VXMsepInfo.h"
#include "../VXP/VXPmessageWriter.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Stands for an index level that does not apply. checkSegments compares and looks up the checker's
// indexes with it, so both sides must use the same value.
const uint32_t None = 0xFFFFFFFFu;

// Locates a leaf inside one field repeat; None for a level that does not apply.
struct SGXfieldKey
{
   uint32_t SubSubFieldIndex;
   uint32_t SubFieldIndex;
   const SGMfield* pField;
   bool operator==(const SGXfieldKey& Other) const
   {
      return SubSubFieldIndex == Other.SubSubFieldIndex && SubFieldIndex == Other.SubFieldIndex &&
             pField == Other.pField;
   }
};

struct SGXfieldKeyHash
{
   // Hashing the field's address alone puts the values of one field under one hash; operator==
   // then tells them apart by their indexes.
   uint64_t operator()(const SGXfieldKey& Key) const
   {
      return COLhash<unsigned long long>()(reinterpret_cast<uintptr_t>(Key.pField));
   }
};

struct SGXpresentFieldInfo
{
   // FieldIndex counts from 0 and comes from the number in the tag. ChildIndex is the place among
   // all children, texts included, as Marks needs it.
   const SGXxmlDomNodeElement* pElement;
   uint32_t FieldIndex;
   uint32_t ChildIndex;
};

typedef COLhashmap<const SGCparsed*, const SGXxmlDomNode*, COLhashPointer<const SGCparsed*> >
   NodeMap;
// This map and FieldMap are keyed by a field's address, so an entry is found again only while the
// field stays where it was during the walk.
typedef COLhashmap<SGXfieldKey, const SGXxmlDomNode*, SGXfieldKeyHash> KeyMap;
typedef COLhashmap<const SGMfield*, const SGXxmlDomNode*, COLhashPointer<const SGMfield*> >
   FieldMap;

// Tag names keep letters, digits, '_' and '.'; ':' and ';' become '_'; every other byte goes.
COLstring filterTag(const COLstring& Text)
{
   // For example, "Patient ID: (Internal)" becomes "PatientID_Internal": blanks and parentheses
   // go, and the colon turns into an underscore.
   COLstring Out;
   for (int32_t i = 0; i < Text.size(); ++i)
   {
      const unsigned char c = static_cast<unsigned char>(Text[i]);
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
          c == '_' || c == '.')
         Out += static_cast<char>(c);
      else if (c == ':' || c == ';')
         Out += '_';
   }
   return Out;
}

COLstring join(const COLstring& A, const COLstring& B)
{
   COLstring Out = A;
   Out += ".";
   Out += B;
   return Out;
}

COLstring numbered(const COLstring& A, uint32_t Number, const COLstring& B)
{
   COLstring Out;
   {
      COLostream Stream(Out);
      Stream << A << "." << Number << "." << B;
   }
   return Out;
}

// The number between the first and the second '.' of a tag; 0 without one.
uint32_t tagNumber(const COLstring& Name)
{
   // In "PID.3.Name" the dots stand at 3 and 5, so the text between them is "3". "PID.3" has no
   // second dot and gives 0.
   const int32_t First = Name.find(".");
   if (First < 0)
      return 0;
   const int32_t Second = Name.find(".", First + 1);
   if (Second < 0)
      return 0;
   const COLstring Between = Name.substr(First + 1, Second - First - 1);
   // Text without leading digits gives 0, the same as no number. "3x" still gives 3, which is why
   // the callers go on to compare the whole tag name.
   const long Number = std::strtol(Between.c_str(), nullptr, 10);
   return Number > 0 ? static_cast<uint32_t>(Number) : 0;
}

// Unwrapped through single composite components, a composite of one non-composite component,
// or of none: a field or component of a composite without sub-fields holds one value, and the
// writers write that value as the element's text.
bool isSimpleType(const VXMcompositeGrammar* pType)
{
   // A null type gives false here; convertField tests for it separately and treats such a field as
   // one value.
   return pType && VXMisSimpleComposite(pType);
}

bool isSimpleComponent(const VXMcompositeGrammar& Type, uint32_t Index)
{
   return Type.fieldDataType(Index) != VXMcompositeType ||
          isSimpleType(Type.fieldCompositeType(Index));
}

// Blanks are a value only where a value stands: elsewhere (an empty segment's element, say)
// they are layout.
bool isBlankData(const SGXxmlDomNode& Node)
{
   const SGXxmlDomNodeData* pData = Node.dataNode();
   if (pData == nullptr)
      return false;
   // An empty text runs no loop and counts as blank.
   for (int32_t i = 0; i < pData->Data.size(); ++i)
   {
      const char C = pData->Data.c_str()[i];
      if (C != ' ' && C != '\t' && C != '\n' && C != '\r')
         return false;
   }
   return true;
}

// Which children of an element a walk has used; blank text counts as used, as layout.
class Marks
{
public:
   explicit Marks(const SGXxmlDomNodeElement& Element) : m_Used(Element.Children.size(), false)
   {
      for (uint32_t i = 0; i < m_Used.size(); ++i)
         if (isBlankData(*Element.Children[int32_t(i)]))
            m_Used[i] = true;
   }
   void mark(uint32_t Index) { m_Used[Index] = true; }
   bool used(uint32_t Index) const { return m_Used[Index]; }
   size_t size() const { return m_Used.size(); }

private:
   // Indexed like the element's Children, so an index from one is valid for the other.
   std::vector<bool> m_Used;
};

COLstring nodeText(const SGXxmlDomNode& Node)
{
   if (const SGXxmlDomNodeData* pData = Node.dataNode())
      return pData->Data;
   // A node is either text or an element; the check stops a node that is neither before its name
   // is read.
   COL_PRE(Node.elementNode());
   return Node.elementNode()->Name;
}
} // namespace

class SGXfromXmlFulltreeValidationPrivate
{
public:
   // Kept after a conversion for errorList to hand out; the next convert clears it.
   SGXerrorList ErrorList;

   // One conversion.
   VXMengineInternal* pEngine = nullptr;
   const VXMmessageDefinitionInternal* pMessage = nullptr;
   SGMsegmentList* pList = nullptr;
   // Holds the texts that escaping has changed, because their values cannot point into the DOM.
   SGMstringPool* pPool = nullptr;
   // Null when the configuration asks for no escaping; setValueFromText then uses neutralize.
   SCCescaper* pEscaper = nullptr;
   NodeMap* pNodes = nullptr;
   // The most exact place for an error: the element of one single value. pFields serves when no
   // such entry exists.
   KeyMap* pKeys = nullptr;
   FieldMap* pFields = nullptr;

   // Without the configuration's escaping, and in the header's encoding characters, the text
   // still never carries a delimiter into the message: the delimiters it must not hold are
   // written as escape sequences (hexadecimal for the segment terminator and line ends), and
   // escape sequences already in the text pass unchanged.
   SGMdelimiters Delimiters;
   // A letter of 0 means the configuration has none for that delimiter, and neutralize writes the
   // hexadecimal form instead.
   char Letters[4] = {0, 0, 0, 0}; // field, repeat, component, sub-component
   void neutralize(COLstring& Out, const COLstring& In, bool KeepEncodingCharacters) const
   {
      // With field delimiter '|', its letter 'F' and escape '\', the text "A|B" becomes "A\F\B".
      // KeepEncodingCharacters leaves only the repeat, component and sub-component characters as
      // they are; the segment delimiter, line ends and the field delimiter are still replaced.
      Out.clear();
      const char Escape = Delimiters.escape;
      for (int32_t i = 0; i < In.size(); ++i)
      {
         const char c = In[i];
         char Letter = 0;
         bool Hex = false;
         // Tested first, so a character that ends a segment gets the hexadecimal form whatever
         // else it may be configured as.
         if (c == Delimiters.segment || c == '\r' || c == '\n')
            Hex = true;
         else if (c == Delimiters.field)
            Letter = Letters[0];
         else if (!KeepEncodingCharacters && c == Delimiters.repeat)
            Letter = Letters[1];
         else if (!KeepEncodingCharacters && c == Delimiters.component)
            Letter = Letters[2];
         else if (!KeepEncodingCharacters && c == Delimiters.subComponent)
            Letter = Letters[3];
         else
         {
            Out += c;
            continue;
         }
         if (Escape == 0)
            continue; // nothing can stand for it: dropped rather than cutting the message
         if (Letter == 0)
            Hex = true;
         Out += Escape;
         if (Hex)
         {
            static const char Digits[] = "0123456789ABCDEF";
            Out += 'X';
            // A carriage return is 13, so the high half gives '0' and the low half 'D': "X0D"
            // between two escape characters. The unsigned cast keeps bytes above 127 from being
            // shifted as negative numbers.
            Out += Digits[(static_cast<unsigned char>(c) >> 4) & 15];
            Out += Digits[static_cast<unsigned char>(c) & 15];
         }
         else
         {
            Out += Letter;
         }
         Out += Escape;
      }
   }

   // At most this many elements and texts are reported one by one; the rest are counted, so
   // that a document of many stray elements gives a bounded report.
   static const int32_t MaximumListed = 1000;
   // Counts what came after the limit. The line and column below belong to the first of these,
   // where convert places one summary error.
   uint64_t Unlisted = 0;
   unsigned UnlistedLine = 0;
   unsigned UnlistedColumn = 0;

   void unexpected(const SGXxmlDomNode& Node, const COLstring& Description)
   {
      // During the walk the list holds only errors added here, so the size is the number already
      // listed. The 1001st stray node is the first one to be only counted.
      if (ErrorList.size() >= MaximumListed)
      {
         if (Unlisted++ == 0)
         {
            UnlistedLine = Node.Line;
            UnlistedColumn = Node.Column;
         }
         return;
      }
      SGXerror& Error = ErrorList.add(new SGXerror(SGXerror::eUnexpectedElement));
      // A stray element or text alone does not make the conversion fail.
      Error.setFatal(false);
      Error.setDescription(Description);
      Error.setLine(Node.Line);
      Error.setColumn(Node.Column);
   }

   // The unused children of an element, each one error; Before and After surround its name.
   void reportUnused(const SGXxmlDomNodeElement& Element, const Marks& Used, const char* Before,
                     const COLstring& After)
   {
      for (uint32_t i = 0; i < Used.size(); ++i)
      {
         if (Used.used(i))
            continue;
         COLstring Text(Before);
         Text += COLquotedStart(nodeText(*Element.Children[int32_t(i)]), 64);
         Text += After;
         unexpected(*Element.Children[int32_t(i)], Text);
      }
   }

   COLstring expectedName(const VXMmessageGrammar* pRule) const
   {
      // The root rule goes by the message's name, a group by its grammar name as it is, and a
      // segment by its filtered name and description, such as "PID.PatientIdentification".
      if (!pRule->parent())
         return pMessage->name();
      if (!pRule->isNode())
         return pRule->grammarName();
      return segmentElementName(*pRule->segment());
   }

   static COLstring segmentElementName(const VXMsegmentGrammar& Segment)
   {
      return filterTag(join(Segment.name(), Segment.description()));
   }
   static COLstring fieldElementName(const VXMsegmentGrammar& Segment, uint32_t Field)
   {
      // Field counts from 0 and tags from 1, so field 2 of PID named "Patient ID" gives
      // "PID.3.PatientID".
      return filterTag(numbered(Segment.name(), Field + 1, Segment.fieldName(Field)));
   }
   static COLstring compositeElementName(const VXMcompositeGrammar& Type)
   {
      return filterTag(join(Type.name(), Type.description()));
   }
   static COLstring componentElementName(const VXMcompositeGrammar& Type, uint32_t Index)
   {
      return filterTag(numbered(Type.name(), Index + 1, Type.fieldName(Index)));
   }

   COLref<SGCparsed> skeleton(const VXMmessageGrammar* pRule, bool IsRepeating);
   // Matches one element with one tree node. For a segment it replaces the node in its parent, so
   // a caller must fetch the child again afterwards.
   void walk(SGCparsed* pNode, const SGXxmlDomNodeElement& Element);
   void walkGroup(SGCparsedCollection& Group, const SGXxmlDomNodeElement& Element);
   void convertSegment(SGMsegment& Segment, const SGXxmlDomNodeElement& Element,
                       const VXMsegmentGrammar& Grammar);
   void convertField(SGMfield& Field, const SGXxmlDomNodeElement& Element,
                     const VXMcompositeGrammar* pType, bool Escape);
   // The composite element of Type inside Element into Field: at field level (Component is
   // None) its components, each simple one a value and each composite one read again one
   // level down; at component level the sub-components of component Component.
   void convertComposite(SGMfield& Field, const SGXxmlDomNodeElement& Element,
                         const VXMcompositeGrammar& Type, uint32_t Component, bool Escape);
   // The text of an element's first text child into Value; the rest is reported.
   void setValueFromText(SGMvalue& Value, const SGXxmlDomNodeElement& Element, bool Escape);
   std::vector<SGXpresentFieldInfo> presentFields(const SGXxmlDomNodeElement& Element,
                                                  const Marks& Used, uint32_t Bound,
                                                  bool RepeatsAllowed) const;
   void validateTree(SGCparsed* pRoot);
   // Fatal decides whether a failed segment check makes the whole conversion fail.
   void checkSegments(SGCparsed* pRoot, bool Fatal);
};

COLref<SGCparsed> SGXfromXmlFulltreeValidationPrivate::skeleton(const VXMmessageGrammar* pRule,
                                                                bool IsRepeating)
{
   // A repeating rule starts as an empty node. Its content is built later, one copy for each
   // repetition that walk meets, by calling this again with IsRepeating false; passing true there
   // would only give another empty repeats node.
   if (IsRepeating)
      return new SGCparsedRepeats(pRule);
   if (!pRule->isNode())
   {
      COLref<SGCparsedGroup> Group(new SGCparsedGroup(pRule));
      for (unsigned i = 0; i < pRule->countOfSubGrammar(); ++i)
      {
         const VXMmessageGrammar* pSub = pRule->subGrammar(i);
         // Children are added in grammar order, one for each sub-grammar, so walkGroup can step
         // through them by index.
         Group->addChild(skeleton(pSub, pSub->isRepeating()));
      }
      return Group.get();
   }
   // A placeholder for a segment; walk swaps it for a real segment node when the element turns up,
   // and validation sees the ones that remain.
   return new SGCparsedNotPresent(pRule);
}

std::vector<SGXpresentFieldInfo> SGXfromXmlFulltreeValidationPrivate::presentFields(
   const SGXxmlDomNodeElement& Element, const Marks&, uint32_t Bound, bool RepeatsAllowed) const
{
   std::vector<SGXpresentFieldInfo> Present;
   for (uint32_t i = 0; i < static_cast<uint32_t>(Element.Children.size()); ++i)
   {
      const SGXxmlDomNodeElement* pChild = Element.Children[int32_t(i)]->elementNode();
      if (!pChild)
         continue;
      const uint32_t Number = tagNumber(pChild->Name);
      if (Number == 0 || Number - 1 >= Bound)
         continue;
      const uint32_t Index = Number - 1;
      if (!Present.empty())
      {
         // Numbers must not fall, and may stay equal only where repeats are allowed. Tags numbered
         // 3, 3, 5, 4 give 3, 3, 5 for a segment and 3, 5 for a composite. What is left out here
         // stays unmarked, so the caller reports it as unexpected.
         const uint32_t Last = Present.back().FieldIndex;
         if (RepeatsAllowed ? Index < Last : Index <= Last)
            continue;
      }
      Present.push_back({pChild, Index, i});
   }
   return Present;
}

void SGXfromXmlFulltreeValidationPrivate::setValueFromText(SGMvalue& Value,
                                                           const SGXxmlDomNodeElement& Element,
                                                           bool Escape)
{
   // The first text child is the value even if it is blank and so already marked as used. Later
   // texts that are not blank, and child elements, are reported. Without a text child the value is
   // left untouched.
   Marks Used(Element);
   for (uint32_t i = 0; i < Used.size(); ++i)
   {
      const SGXxmlDomNodeData* pData = Element.Children[int32_t(i)]->dataNode();
      if (!pData)
         continue;
      Used.mark(i);
      COLstring Escaped;
      // Escape is false only for the first two header fields. They skip the configured escaper and
      // go through neutralize with their encoding characters kept; other fields reach neutralize
      // only when there is no escaper.
      if (Escape && pEscaper)
         pEscaper->escape(Escaped, pData->Data);
      else
         neutralize(Escaped, pData->Data, !Escape);
      // Unchanged text is not copied: the value points into the DOM, which convert keeps until the
      // message is written. Changed text must go into the pool, because Escaped ends with this
      // block.
      if (Escaped == pData->Data)
         Value.set(pData->Data.c_str(), static_cast<uint32_t>(pData->Data.size()));
      else
         Value.setValue(*pPool, Escaped.c_str(), static_cast<uint32_t>(Escaped.size()));
      break;
   }
   reportUnused(Element, Used, "Found '", "', when expecting a single contigous string.");
}

void SGXfromXmlFulltreeValidationPrivate::convertComposite(SGMfield& Field,
                                                           const SGXxmlDomNodeElement& Element,
                                                           const VXMcompositeGrammar& Type,
                                                           uint32_t Component, bool Escape)
{
   // The function works at two levels: on the components of a field, or on the sub-components of
   // the one component given.
   const bool AtField = Component == None;
   Marks Used(Element);
   const COLstring CompositeName = compositeElementName(Type);
   for (uint32_t c = 0; c < Used.size(); ++c)
   {
      const SGXxmlDomNodeElement* pComposite = Element.Children[int32_t(c)]->elementNode();
      // Only the first element with the composite's name is read, as the loop ends after it; a
      // second one stays unmarked and is reported.
      if (!pComposite || pComposite->Name != CompositeName)
         continue;
      Used.mark(c);
      Marks Inner(*pComposite);
      for (const SGXpresentFieldInfo& Info :
           presentFields(*pComposite, Inner, Type.countOfField(), false))
      {
         // The right number with a wrong name is not accepted; the child stays unmarked and is
         // reported below.
         if (Info.pElement->Name != componentElementName(Type, Info.FieldIndex))
            continue;
         // The indexes rise from one entry to the next, so the count only grows. Components 1 and
         // 4 set it to 1 and then to 4, which leaves 2 and 3 in place without a value from the
         // XML.
         if (AtField)
            Field.setCountOfSubField(int32_t(Info.FieldIndex + 1));
         else
            Field.setCountOfSubSubField(int32_t(Component), int32_t(Info.FieldIndex + 1));
         // A composite component holds sub-components. A sub-component typed by a composite
         // holds one value, the text of its element: the message has no separator below it.
         if (AtField && !isSimpleComponent(Type, Info.FieldIndex))
         {
            Inner.mark(Info.ChildIndex);
            const VXMcompositeGrammar* pSubFieldType = Type.fieldCompositeType(Info.FieldIndex);
            // isSimpleType is false for a null type too, so a composite component that has no type
            // would get this far and fail here.
            COL_PRE_AT("SGXfromXmlFulltreeValidation", pSubFieldType != 0);
            // This goes one level down at most, since the inner call has a component and AtField
            // is false there.
            convertComposite(Field, *Info.pElement, *pSubFieldType, Info.FieldIndex, Escape);
            continue;
         }
         Inner.mark(Info.ChildIndex);
         const uint32_t SubField = AtField ? Info.FieldIndex : Component;
         const uint32_t SubSubField = AtField ? None : Info.FieldIndex;
         // The key has to match the indexes a segment check reports. A component that is one value
         // is stored with None as its sub-component, although its value is read at sub-component
         // 0.
         pKeys->insert({SubSubField, SubField, &Field}, Info.pElement);
         setValueFromText(Field.value(int32_t(SubField), AtField ? 0 : int32_t(SubSubField)),
                          *Info.pElement, Escape);
      }
      COLstring After = "', when expecting '<";
      After += filterTag(Type.name());
      After += ".NN.CompositeFieldName>' where NN is the composite field number.";
      reportUnused(*pComposite, Inner, "Found '", After);
      break;
   }
   COLstring After = "', when expecting tag of form '<";
   After += CompositeName;
   After += ">'";
   reportUnused(Element, Used, "Found '", After);
}

void SGXfromXmlFulltreeValidationPrivate::convertField(SGMfield& Field,
                                                       const SGXxmlDomNodeElement& Element,
                                                       const VXMcompositeGrammar* pType,
                                                       bool Escape)
{
   // Without a type, or with one that comes down to a single value, the element's own text is the
   // whole field and no composite element is expected inside it.
   if (!pType || isSimpleType(pType))
   {
      Field.setCountOfSubField(1);
      pKeys->insert({None, None, &Field}, &Element);
      setValueFromText(Field.value(0, 0), Element, Escape);
      return;
   }
   convertComposite(Field, Element, *pType, None, Escape);
}

void SGXfromXmlFulltreeValidationPrivate::convertSegment(SGMsegment& Segment,
                                                         const SGXxmlDomNodeElement& Element,
                                                         const VXMsegmentGrammar& Grammar)
{
   const COLstring ExpectedElementName = segmentElementName(Grammar);
   const SGXxmlDomNodeElement& XmlNode = Element;
   // walk has already compared the element with expectedName, which gives this same name for a
   // segment below the root.
   COL_PRE_AT("SGXfromXmlFulltreeValidation", XmlNode.Name == ExpectedElementName);
   Marks Used(Element);
   const bool IsHeader = Grammar.name().size() == 3 && std::memcmp(Grammar.name().c_str(), "MSH", 3) == 0;
   for (const SGXpresentFieldInfo& Info :
        presentFields(Element, Used, Grammar.countOfField(), true))
   {
      const uint32_t i = Info.FieldIndex;
      if (Info.pElement->Name != fieldElementName(Grammar, i))
         continue;
      Used.mark(Info.ChildIndex);
      // The indexes do not fall, so an index the segment already has is that of the field
      // converted last, and this element is its next repetition. For tags 3, 3, 5 the field count
      // goes to 3, stays, and goes to 5, and the second tag 3 becomes repeat 1.
      int32_t Repeat = 0;
      if (i < static_cast<uint32_t>(Segment.countOfField()))
         Repeat = Segment.countOfFieldRepeat(int32_t(i));
      else
         Segment.setCountOfField(int32_t(i + 1));
      Segment.setCountOfFieldRepeat(int32_t(i), Repeat + 1);
      SGMfield& Field = Segment.field(int32_t(i), Repeat);
      // Entered before the content is converted, so errors on the field find its element even when
      // no single value inside it was read.
      pFields->insert(&Field, Info.pElement);
      // The field delimiter and the encoding characters of the header are not escaped.
      const bool Escape = !(IsHeader && i < 2);
      convertField(Field, *Info.pElement, Grammar.fieldType(i), Escape);
      // The message is written with the configuration's separators, every value escaped for
      // them: its header declares those, and keeps the further encoding characters the XML
      // holds (the truncation character).
      if (IsHeader && i == 1 && Field.countOfSubField() > 0)
      {
         // The characters from the XML are passed in and the result takes their place. It is a
         // local string, so its text must go into the pool.
         SGMvalue& Value = Field.value(0, 0);
         const COLstring Characters = VXPheaderEncodingCharacters(
             pEngine->config(), COLstring(Value.data(), static_cast<int32_t>(Value.size())));
         Value.setValue(*pPool, Characters.c_str(), static_cast<uint32_t>(Characters.size()));
      }
   }
   COLstring After = "', when expecting tag of form '<";
   After += filterTag(Grammar.name());
   After += ".NN.SegmentFieldName>' where NN is the segment field index.";
   reportUnused(Element, Used, "Found '", After);
}

void SGXfromXmlFulltreeValidationPrivate::walkGroup(SGCparsedCollection& Group,
                                                    const SGXxmlDomNodeElement& Element)
{
   // A required child that is missing has no element of its own; validateTree gives its error the
   // place recorded here.
   pNodes->insert(&Group, &Element);
   Marks Used(Element);
   const uint32_t Count = static_cast<uint32_t>(Element.Children.size());
   int32_t k = 0;
   uint32_t Pos = 0;
   SGCparsed* pLastVisited = nullptr;
   int64_t LastConsumed = -1;
   // k steps through the grammar and Pos through the XML, and neither goes back. An element passed
   // over is therefore not tried again for a later rule.
   while (k < Group.countOfChild() && Pos < Count)
   {
      SGCparsed* pChild = Group.child(k);
      const COLstring Name = expectedName(pChild->rule());
      SGCparsedRepeats* pRepeats = pChild->repeats();
      if (!pRepeats || pRepeats->countOfChild() == 0)
      {
         // A rule not met so far is searched for from Pos to the end. With rules A, B, C and
         // elements A, C, B, rule B is found last, Pos moves past it, and C is left over and
         // reported.
         uint32_t Found = Pos;
         while (Found < Count)
         {
            const SGXxmlDomNodeElement* pCandidate = Element.Children[int32_t(Found)]->elementNode();
            if (pCandidate && pCandidate->Name == Name)
               break;
            ++Found;
         }
         if (Found == Count)
         {
            // A rule without an element uses up nothing; the next rule searches from the same Pos.
            ++k;
            continue;
         }
         Used.mark(Found);
         LastConsumed = Found;
         Pos = Found + 1;
         walk(pChild, *Element.Children[int32_t(Found)]->elementNode());
         // walk may have put a segment node in place of the placeholder, so the old pointer must
         // not be used any more.
         pChild = Group.child(k);
         pLastVisited = pChild;
         // For a repeats node k stays, so that the next element can be a further repetition.
         if (!pChild->repeats())
            ++k;
         continue;
      }
      // After its first repetition a repeats node takes only an element standing exactly at Pos.
      // Otherwise the next rule is tried, and the node at Pos is still free for it.
      const SGXxmlDomNodeElement* pAt = Element.Children[int32_t(Pos)]->elementNode();
      if (pAt && pAt->Name == Name)
      {
         Used.mark(Pos);
         LastConsumed = Pos;
         ++Pos;
         walk(pChild, *pAt);
         pLastVisited = Group.child(k);
      }
      else
      {
         ++k;
      }
   }
   // Asks whether the tree has a node after the last one matched, outside this group as well. Only
   // then does the choice of wording below say that nothing more was expected, and only for nodes
   // behind the last element used.
   const bool NothingAfter = SGCparsedNext(pLastVisited ? pLastVisited : &Group) == nullptr;
   for (uint32_t i = 0; i < Count; ++i)
   {
      if (Used.used(i))
         continue;
      COLstring Text("Found '");
      Text += nodeText(*Element.Children[int32_t(i)]);
      if (NothingAfter && LastConsumed >= 0 && int64_t(i) > LastConsumed)
         Text += "', at the end of the message, and no more tags are expected";
      else
         Text += "', when expecting tag of form '<SEG.DESC>' or '<GROUP>'.";
      unexpected(*Element.Children[int32_t(i)], Text);
   }
}

void SGXfromXmlFulltreeValidationPrivate::walk(SGCparsed* pNode, const SGXxmlDomNodeElement& Element)
{
   const COLstring Expected = expectedName(pNode->rule());
   // walkGroup passes on only elements whose name it has compared, and a repetition shares the
   // rule of its repeats node, so a mismatch can come only from the root element.
   if (Element.Name != Expected)
   {
      COLstring Text("Found '");
      Text += Element.Name;
      Text += "', when expecting tag of form '<SEG.DESC>' or '<GROUP>'.";
      unexpected(Element, Text);
      return;
   }
   if (SGCparsedGroup* pGroup = pNode->group())
   {
      walkGroup(*pGroup, Element);
      return;
   }
   if (pNode->notPresent())
   {
      const VXMmessageGrammar* pRule = pNode->rule();
      // Segments are appended as the walk meets them. The index is stored in the tree node so that
      // a segment check can later be traced back to the list.
      const int32_t Index = pList->countOfSegment();
      pList->setCountOfSegment(Index + 1);
      SGMsegment& Segment = pList->segment(Index);
      const COLstring& SegmentName = pRule->segment()->name();
      Segment.name().set(SegmentName.c_str(), static_cast<uint32_t>(SegmentName.size()));
      COLref<SGCparsed> Placed(new SGCparsedSegment(pRule, uint32_t(Index), &Segment));
      // Placed takes the place of pNode in the parent, so the lines after this use only pRule and
      // Placed, not pNode.
      pNode->parent()->collection()->setChild(pNode->indexInParent(), Placed);
      pNodes->insert(Placed.get(), &Element);
      convertSegment(Segment, Element, *pRule->segment());
      return;
   }
   if (SGCparsedRepeats* pRepeats = pNode->repeats())
   {
      pNodes->insert(pRepeats, &Element);
      COLref<SGCparsed> Repetition = skeleton(pRepeats->rule(), false);
      // The repetition must have its parent before it is walked, because a segment placeholder is
      // replaced through its parent.
      pRepeats->addChild(Repetition);
      walk(Repetition.get(), Element);
   }
}

void SGXfromXmlFulltreeValidationPrivate::validateTree(SGCparsed* pRoot)
{
   // Both checks run on the finished tree and fill one list. The errors made from it keep the
   // default of SGXerror and are fatal.
   SGCparsedErrorList Errors;
   SGCparsedValidateRepeats(pRoot, Errors);
   SGCparsedValidate(pRoot, Errors);
   for (int32_t i = 0; i < Errors.size(); ++i)
   {
      const SGCparsedError& Parsed = *Errors[i];
      const SGCparsed* pNode = Parsed.errorParsed();
      COLstring Text;
      const SGXxmlDomNode* pElement = nullptr;
      SGXerror::ErrorCode Code;
      {
         COLostream Stream(Text);
         if (Parsed.kind() == SGCparsedError::RequiredMissing)
         {
            Code = SGXerror::eRequiredNotPresent;
            Stream << "The segment/group '" << pNode->rule()->grammarName()
                   << "' is required but was not present in the XML.";
            // What is missing has no element, so the error points to the element of the group
            // around it. If that is not recorded either, line and column stay 0.
            if (pNode->parent())
            {
               if (COLhashmapPlace Place = pNodes->find(pNode->parent()))
                  pElement = pNodes->value(Place);
            }
         }
         else
         {
            Code = SGXerror::eMaximumRepeatsExceeded;
            Stream << "The segment/group '" << pNode->rule()->grammarName()
                   << "' exceeded the maximum number of repeats ("
                   << pNode->rule()->maximumRepeat() << ").";
            if (COLhashmapPlace Place = pNodes->find(pNode))
               pElement = pNodes->value(Place);
         }
      }
      SGXerror& Error = ErrorList.add(new SGXerror(Code));
      Error.setDescription(Text);
      if (pElement)
      {
         Error.setLine(pElement->Line);
         Error.setColumn(pElement->Column);
      }
   }
}

void SGXfromXmlFulltreeValidationPrivate::checkSegments(SGCparsed* pRoot, bool Fatal)
{
   SGCerrorList Errors;
   // Goes through the whole tree from the root; groups, repeats nodes and placeholders are passed
   // over, as they hold no segment of their own.
   for (SGCparsed* p = pRoot; p; p = SGCparsedNext(p))
   {
      if (SGCparsedSegment* pSegment = p->segment())
         SGCcheckSegment(*pSegment->messageSegment(), pSegment->messageSegmentIndex(),
                         *pSegment->rule()->segment(), Errors);
   }
   for (int32_t i = 0; i < Errors.size(); ++i)
   {
      const SGCerror& Check = *Errors[i];
      // The checker returns the index it was given above, which is the segment's place in the
      // list.
      const SGMsegment& Segment = pList->segment(int32_t(Check.segmentIndex()));
      COLstring Text;
      {
         COLostream Stream(Text);
         Check.describe(Segment, Stream);
      }
      SGXerror& Error = ErrorList.add(new SGXerror(SGXerror::eSegmentGrammarError));
      Error.setDescription(Text);
      Error.setFatal(Fatal);

      const SGXxmlDomNode* pElement = nullptr;
      const uint32_t F = Check.fieldIndex();
      // An error that names no repeat is looked up at the first one.
      const uint32_t R = Check.repeatIndex() == None ? 0 : Check.repeatIndex();
      // An error can concern a field or repeat the segment does not have, so the bounds are tested
      // before the field's address is taken.
      if (F < static_cast<uint32_t>(Segment.countOfField()) &&
          R < static_cast<uint32_t>(Segment.countOfFieldRepeat(int32_t(F))))
      {
         const SGMfield* pField = &Segment.field(int32_t(F), int32_t(R));
         // The place is sought from narrow to wide: the single value, then the field, and then the
         // segment's element.
         if (COLhashmapPlace Place =
                pKeys->find({Check.subSubFieldIndex(), Check.subFieldIndex(), pField}))
            pElement = pKeys->value(Place);
         else if (COLhashmapPlace Place = pFields->find(pField))
            pElement = pFields->value(Place);
      }
      if (!pElement)
      {
         const SGCparsed* pParsedSegment = nullptr;
         // pNodes is keyed by tree nodes, so the node that holds this segment has to be found
         // first.
         for (SGCparsed* p = pRoot; p && !pParsedSegment; p = SGCparsedNext(p))
         {
            if (p->segment() && p->segment()->messageSegment() == &Segment)
               pParsedSegment = p;
         }
         // Every checked segment came from a node of this same tree, so the search must succeed.
         COL_PRE_AT("SGXfromXmlFulltreeValidation", pParsedSegment != 0);
         if (COLhashmapPlace Place = pNodes->find(pParsedSegment))
            pElement = pNodes->value(Place);
      }
      if (pElement)
      {
         Error.setLine(pElement->Line);
         Error.setColumn(pElement->Column);
      }
   }
}

SGXfromXmlFulltreeValidation::SGXfromXmlFulltreeValidation()
    : pMember(new SGXfromXmlFulltreeValidationPrivate)
{
}

SGXfromXmlFulltreeValidation::~SGXfromXmlFulltreeValidation() { delete pMember; }

SGXerrorList& SGXfromXmlFulltreeValidation::errorList() { return pMember->ErrorList; }

bool SGXfromXmlFulltreeValidation::convert(const COLstring& Xml, VXMengineInternal& Engine,
                                           COLstring& Message, unsigned& MessageIndex)
{
   // Message stays empty and MessageIndex untouched when the XML cannot be read or the root names
   // no message. After that point the message is written even if errors make the result false.
   SGXfromXmlFulltreeValidationPrivate& d = *pMember;
   Message.clear();
   d.ErrorList.clear();

   // Destroyed in reverse order: the DOM last, since unescaped values point into its text.
   SGXxmlDomNodeElement Root;
   COLref<SGMsegmentList> List(new SGMsegmentList);
   COLref<SGMstringPool> Pool(new SGMstringPool);
   SGXxmlDomParser Parser;
   if (!Parser.parse(Xml.c_str(), static_cast<unsigned>(Xml.size()), Root))
   {
      d.ErrorList.add(new SGXerror(Parser.error()));
      return false;
   }
   const int Index = Engine.messageByName(Root.Name);
   if (Index < 0)
   {
      COLstring Text("Message '");
      Text += Root.Name;
      Text += "' is not defined.";
      SGXerror& Error = d.ErrorList.add(new SGXerror(SGXerror::eMessageNotDefined));
      Error.setDescription(Text);
      Error.setLine(Root.Line);
      Error.setColumn(Root.Column);
      return false;
   }
   MessageIndex = static_cast<unsigned>(Index);
   const VXMmessageDefinitionInternal* pMessage = Engine.message(MessageIndex);

   // The root is built as a single node, not as a repeats node, since one document holds one
   // message.
   COLref<SGCparsed> Tree =
      d.skeleton(&const_cast<VXMmessageDefinitionInternal*>(pMessage)->messageGrammar(), false);
   // The maps live only in this call, while pMember lives as long as the converter; hence the
   // pointers to them are reset at the end.
   NodeMap Nodes;
   KeyMap Keys;
   FieldMap Fields;
   std::unique_ptr<SCCescaper> Escaper;
   const VXMconfig& Config = Engine.config();
   if (Config.escapeDataForXmlToHL7())
      Escaper.reset(new SCCescaper(Config));

   // neutralize needs the same delimiters the writer uses below, so both sets come from the same
   // configuration.
   SGCsetDelimiters(Config, d.Delimiters);
   const unsigned Levels = Config.countOfLevel();
   // A level's letter is read only if the configuration has that level. With three levels the
   // field, repeat and component letters are set, and the sub-component letter is 0.
   d.Letters[0] = Levels >= 2 ? Config.sepInfo(1).SepEscapedChar : 0;
   d.Letters[1] = Levels >= 2 ? Config.sepInfo(1).EscapedRepeatChar : 0;
   d.Letters[2] = Levels >= 3 ? Config.sepInfo(2).SepEscapedChar : 0;
   d.Letters[3] = Levels >= 4 ? Config.sepInfo(3).SepEscapedChar : 0;
   d.pEngine = &Engine;
   d.pMessage = pMessage;
   d.pList = List.get();
   d.pPool = Pool.get();
   d.pEscaper = Escaper.get();
   d.pNodes = &Nodes;
   d.pKeys = &Keys;
   d.pFields = &Fields;

   // The converter can be used again, so the count starts anew. The line and column need no reset,
   // as the first node counted sets them.
   d.Unlisted = 0;
   d.walk(Tree.get(), Root);
   if (d.Unlisted > 0)
   {
      COLstring Text("Found ");
      Text += COLstring::fromNumber(static_cast<unsigned long long>(d.Unlisted));
      Text += " further unexpected elements or texts from here on, not listed one by one.";
      // Added directly, because unexpected would only count it: the list is already at its limit.
      SGXerror& Error = d.ErrorList.add(new SGXerror(SGXerror::eUnexpectedElement));
      Error.setFatal(false);
      Error.setDescription(Text);
      Error.setLine(d.UnlistedLine);
      Error.setColumn(d.UnlistedColumn);
   }
   // Must follow the walk, which turns placeholders into segments and records the places that
   // these two checks look up.
   d.validateTree(Tree.get());
   d.checkSegments(Tree.get(), Engine.rejectBadSegmentGrammarFlag());

   SGMdelimiters Delimiters;
   SGCsetDelimiters(Config, Delimiters);
   Message.clear();
   {
      COLostream Stream(Message);
      // The stream's line end is set to the segment delimiter, given as a string closed by a zero
      // byte.
      const char NewLine[2] = {Delimiters.segment, 0};
      Stream.setNewLine(NewLine);
      SGMwriteSegmentList(*List, Delimiters, Stream);
   }
   SGXsortErrorList(d.ErrorList);
   d.pEscaper = nullptr;
   d.pNodes = nullptr;
   d.pKeys = nullptr;
   d.pFields = nullptr;
   for (int32_t i = 0; i < d.ErrorList.size(); ++i)
   {
      // One fatal error is enough to fail. A document with only stray elements still succeeds, and
      // so does one with failed segment checks if the engine does not reject those.
      if (d.ErrorList[i]->isFatal())
         return false;
   }
   return true;
}
