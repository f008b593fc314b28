#include "VXMxmlTableParser.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLmath.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"
#include "../VXM/VXMdataType.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "../VXP/VXPgen.h"
#include "../XML/XMLelementText.h"
#include "../XML/XMLmemoryBudget.h"
#include "../XML/XMLdocumentStart.h"
#include "VXMxmlLimits.h"

#include <vector>

class VXMxmlTableParserPrivate
{
public:
   void reset()
   {
      while (CurrentTagAddress.size() > 0)
         CurrentTagAddress.pop_back();
      while (CurrentTableAddress.size() > 0)
         CurrentTableAddress.pop_back();
      LastEnteredSub.clear();
      MessageIndex = 0;
      pEngine = nullptr;
      AcceptCharacterData = false;
      InColumn = false;
      TableRowPending = false;
      GroupRowPending = false;
      ColumnIndex = 0;
      ColumnLine = ColumnColumn = 0;
      pTableGrammar = nullptr;
      pRootGrammar = nullptr;
      pTable = nullptr;
      pRootTable = nullptr;
      pCallerTable = nullptr;
      Text.reset();
      Budget = XMLmemoryBudget();
   }

   uint64_t MessageIndex = 0;
   VXMengineInternal* pEngine = nullptr;
   bool AcceptCharacterData = false;
   // A column element is open: it holds a value, never another element.
   bool InColumn = false;
   bool TableRowPending = false;
   bool GroupRowPending = false;
   uint64_t ColumnIndex = 0;
   // Where the open column element starts: a value it holds is refused at that place.
   unsigned ColumnLine = 0;
   unsigned ColumnColumn = 0;
   VXMtableGrammarInternal* pTableGrammar = nullptr;
   VXMtableGrammarInternal* pRootGrammar = nullptr;
   VXMtableInternal* pTable = nullptr;
   VXMtableInternal* pRootTable = nullptr;
   VXMtableInternal* pCallerTable = nullptr;
   LEGrefVect<COLstring> CurrentTagAddress;
   // The text of the open elements: a column's is its value, blanks included; any other
   // element's only layout.
   XMLelementText Text;
   LEGrefVect<int> CurrentTableAddress;
   // What the rows and values read take; unlimited for a document read in pieces.
   XMLmemoryBudget Budget;
   // Per open element (by depth): the index of the sub grammar its last child element entered,
   // -1 before the first. Sibling tables of one name are told apart by their order.
   std::vector<int> LastEnteredSub;
};

namespace
{
[[noreturn]] void VXMthrowTableParserError(const COLstring& Description, int Line)
{
   throw COLerror(Description, Line, "VXMxmlTableParser", 0x80000100);
}

// XML layout around a value: a number may stand between blanks, as a writer indents it.
bool VXMisXmlBlank(char Byte)
{
   return Byte == ' ' || Byte == '\t' || Byte == '\r' || Byte == '\n';
}

// Refuses a number column's text that is no number of the column's type, at the column
// element, quoting the text (its start only, when long).
[[noreturn]] void VXMrefuseNumber(const COLstring& Text, const COLstring& Column,
                                  const COLstring& Table, unsigned Line, unsigned Position,
                                  const char* What)
{
   COLstring Description("xml error on line ");
   Description += COLstring::fromNumber(Line);
   Description += " column ";
   Description += COLstring::fromNumber(Position);
   Description += ". The column ";
   Description += Column;
   Description += " of table ";
   Description += Table;
   Description += " holds '";
   Description += COLquotedStart(Text, 64);
   Description += "', which is not ";
   Description += What;
   Description += ".";
   throw COLerror(Description, __LINE__, "VXMxmlTableParser", 0x80002003);
}

// Count decimal digits at Text; false when any of them is not a digit.
bool VXMreadDigits(const char* Text, int Count, int& Value)
{
   Value = 0;
   for (int i = 0; i < Count; ++i)
   {
      if (Text[i] < '0' || Text[i] > '9')
         return false;
      Value = Value * 10 + (Text[i] - '0');
   }
   return true;
}
} // namespace

VXMxmlTableParser::VXMxmlTableParser() : pMember(new VXMxmlTableParserPrivate)
{
   setTextAsBytes(true);
}

VXMxmlTableParser::~VXMxmlTableParser()
{
   delete pMember;
}

void VXMxmlTableParser::parse(const COLstring& Xml, VXMengineInternal* pEngine,
                              uint64_t& MessageIndex, VXMtableInternal* pTable)
{
   beginTable(pEngine, pTable);
   VXMcheckXmlDocumentSize(Xml);
   XMLrefuseUtf16Document(Xml);
   pMember->Budget.start(static_cast<uint64_t>(Xml.size()));
   XMLexpatParser::parse(Xml);
   MessageIndex = pMember->MessageIndex;
}

void VXMxmlTableParser::beginTable(VXMengineInternal* pEngine, VXMtableInternal* pTable)
{
   pMember->reset();
   pMember->pEngine = pEngine;
   pMember->pTable = pTable;
   pMember->pCallerTable = pTable;
}

uint64_t VXMxmlTableParser::messageIndex() const
{
   return pMember->MessageIndex;
}

void VXMxmlTableParser::startElement(const char* Name, const char**)
{
   VXMcheckXmlDepth(static_cast<unsigned>(pMember->CurrentTagAddress.size()) + 1,
                    currentLineNumber(), currentColumnNumber());
   const COLstring Tag(Name);
   pMember->CurrentTagAddress.push_back(Tag);
   pMember->LastEnteredSub.resize(pMember->CurrentTagAddress.size(), -1);
   pMember->LastEnteredSub.back() = -1;
   pMember->Text.startElement(Name, currentLineNumber(), currentColumnNumber());
   enterTag(Tag);
}

void VXMxmlTableParser::enterTag(const COLstring& Tag)
{
   VXMxmlTableParserPrivate& M = *pMember;
   const uint64_t Depth = M.CurrentTagAddress.size();
   if (Depth == 1)
   {
      M.CurrentTableAddress.push_back(-1);
      M.AcceptCharacterData = false;
      M.TableRowPending = false;
      M.GroupRowPending = false;
      return;
   }
   if (Depth == 2)
   {
      const unsigned Index = messageIndexFromName(Tag);
      M.MessageIndex = Index;
      M.CurrentTableAddress.push_back(static_cast<int>(Index));
      M.pTable = M.pCallerTable;
      VXPcreateEmptyMessageTable(*M.pEngine, Index, *M.pTable);
      M.pRootTable = M.pTable;
      M.pRootGrammar = M.pTable->tableGrammar();
      M.pTableGrammar = M.pRootGrammar;
      M.GroupRowPending = true;
      return;
   }
   COL_PRE(M.pTableGrammar != NULL);
   if (M.InColumn)
   {
      COLstring Text("The column ");
      Text += COLquotedStart(M.CurrentTagAddress[M.CurrentTagAddress.size() - 2], 64);
      Text += " holds the element ";
      Text += COLquotedStart(Tag, 64);
      Text += "; a column holds only its value (line ";
      Text += COLstring::fromNumber(currentLineNumber());
      Text += " column ";
      Text += COLstring::fromNumber(currentColumnNumber());
      Text += ").";
      VXMthrowTableParserError(Text, __LINE__);
   }
   if (M.pTableGrammar->isNode())
   {
      if (M.TableRowPending)
      {
         addRow();
         M.TableRowPending = false;
      }
      const VXMtableDefinitionInternal* pDefinition = M.pTableGrammar->table();
      COL_PRE(pDefinition != NULL);
      const COLstring& TableName = pDefinition->tableName();
      COLstring Column(Tag);
      // "Table.Column": the prefix must be this table's own name.
      const int32_t Dot = Tag.findChar('.');
      if (Dot >= 0 && Dot == TableName.size() && COLstring(Tag, 0, Dot) == TableName)
         Column = COLstring(Tag, Dot + 1);
      M.ColumnIndex = pDefinition->columnIndexFromName(Column);
      M.CurrentTableAddress.push_back(static_cast<int>(M.ColumnIndex));
      if (M.ColumnIndex >= pDefinition->countOfColumn())
      {
         COLstring Text(Column);
         Text += " is not defined as a column of table ";
         Text += TableName;
         VXMthrowTableParserError(Text, __LINE__);
      }
      M.AcceptCharacterData = true;
      M.InColumn = true;
      M.ColumnLine = currentLineNumber();
      M.ColumnColumn = currentColumnNumber();
      return;
   }
   if (M.GroupRowPending)
   {
      addRow();
      M.GroupRowPending = false;
   }
   COL_PRE(M.pTable != NULL);
   const unsigned Index = enterSubGrammar(Tag);
   M.CurrentTableAddress.push_back(static_cast<int>(Index));
   if (M.pTableGrammar->isNode())
      M.TableRowPending = true;
   else
      M.GroupRowPending = true;
}

unsigned VXMxmlTableParser::messageIndexFromName(const COLstring& Tag)
{
   const unsigned Index = static_cast<unsigned>(pMember->pEngine->messageByName(Tag));
   if (Index >= pMember->pEngine->countOfMessage())
   {
      COLstring Text("The message ");
      Text += Tag;
      Text += " is unknown.";
      VXMthrowTableParserError(Text, __LINE__);
   }
   return Index;
}

namespace
{
// Whether Tag names the rows of Sub: a table's rows are named after the table (documents of
// older writers name them after the table grammar, which is read as well).
bool VXMnamesSubGrammar(const VXMtableGrammarInternal& Sub, const COLstring& Tag)
{
   if (Sub.isNode())
      return (Sub.table() != nullptr && Tag == Sub.table()->tableName()) || Tag == Sub.name();
   COLstring Name(Sub.messageDefinition()->name());
   Name += ".";
   Name += Sub.name();
   return Tag == Name;
}

// Whether Sub may hold more than one row within one row of Parent, as the mapping of a message
// fills it: only a grammar root below the parent's own one that repeats, or a field, gives it
// several. Without a binding nothing is known, and it may.
bool VXMmayRepeatWithin(const VXMtableGrammarInternal& Sub, const VXMtableGrammarInternal& Parent)
{
   const VXMmessageGrammar* pRoot = Sub.messageGrammar();
   if (pRoot == nullptr || Sub.messageGrammarFieldIndex() != 0xFFFFFFFF)
      return true;
   return pRoot != Parent.messageGrammar() && pRoot->isRepeating();
}
} // namespace

unsigned VXMxmlTableParser::enterSubGrammar(const COLstring& Tag)
{
   VXMxmlTableParserPrivate& M = *pMember;
   COL_PRE(M.pEngine != NULL);
   COL_PRE(M.pTableGrammar != NULL);
   COL_PRE(M.pTable->countOfRow() > 0);
   COL_PRE(M.LastEnteredSub.size() >= 2);
   // The writer writes the rows of each sub grammar in turn, so sub grammars of one name (a
   // message with two Patient tables, say) are read in their order: a repeat of the element
   // stays in the sub grammar entered last while that one may hold more rows, and otherwise
   // goes to the next of that name. An element out of that order goes to the first of its name.
   int& Last = M.LastEnteredSub[M.LastEnteredSub.size() - 2];
   const unsigned Count = M.pTableGrammar->countOfSubGrammar();
   unsigned Chosen = Count;
   if (Last >= 0 && static_cast<unsigned>(Last) < Count)
   {
      const VXMtableGrammarInternal& Previous = *M.pTableGrammar->subGrammar(unsigned(Last));
      if (VXMnamesSubGrammar(Previous, Tag))
         Chosen = unsigned(Last);
      if (Chosen == Count || !VXMmayRepeatWithin(Previous, *M.pTableGrammar))
         for (unsigned i = unsigned(Last) + 1; i < Count; ++i)
            if (VXMnamesSubGrammar(*M.pTableGrammar->subGrammar(i), Tag))
            {
               Chosen = i;
               break;
            }
   }
   for (unsigned i = 0; i < Count && Chosen == Count; ++i)
      if (VXMnamesSubGrammar(*M.pTableGrammar->subGrammar(i), Tag))
         Chosen = i;
   if (Chosen < Count)
   {
      Last = static_cast<int>(Chosen);
      M.pTable = M.pTable->subTable(M.pTable->countOfRow() - 1, Chosen);
      M.pTableGrammar = M.pTableGrammar->subGrammar(Chosen);
      COL_POST(M.pTableGrammar != NULL);
      return Chosen;
   }
   COLstring Text("The table/group ");
   Text += Tag;
   Text += " is not present in the message ";
   Text += M.pEngine->message(static_cast<unsigned>(M.MessageIndex))->name();
   VXMthrowTableParserError(Text, __LINE__);
}

// A row costs its cells (a node table's) or its sub-tables (a group's), each with the room its
// storage keeps: the rows a document can add stay within the budget of its size.
void VXMxmlTableParser::addRow()
{
   VXMxmlTableParserPrivate& M = *pMember;
   const VXMtableGrammarInternal* pGrammar = M.pTable->tableGrammar();
   if (pGrammar != nullptr && pGrammar->isNode())
      charge(64 + 64 * M.pTable->countOfColumn());
   else
      charge(64 + 512 * (pGrammar != nullptr ? pGrammar->countOfSubGrammar() : 1));
   M.pTable->addRow(M.pTable->countOfRow());
}

void VXMxmlTableParser::charge(uint64_t Bytes)
{
   if (!pMember->Budget.take(Bytes))
      XMLrefuseMemory(pMember->Budget.documentSize(), pMember->Budget.limit(), currentLineNumber(),
                      currentColumnNumber());
}

void VXMxmlTableParser::characterData(const char* Data, int Length)
{
   pMember->Text.append(Data, Length);
}

void VXMxmlTableParser::endElement(const char* Name)
{
   VXMxmlTableParserPrivate& M = *pMember;
   const bool HeldNoElement = M.Text.endElement(Name, currentLineNumber(), currentColumnNumber());
   COL_PRE(pMember->CurrentTagAddress.size() == pMember->CurrentTableAddress.size());
   // A row element that closes without a column is a row whose cells are all empty: it is a
   // row all the same (the message generated from the table has a segment for it). A group
   // element that closes without a child is likewise a group row whose sub-tables are empty,
   // as the writer writes such a row: the table read equals the table written.
   if (M.TableRowPending || M.GroupRowPending)
   {
      addRow();
      M.TableRowPending = false;
      M.GroupRowPending = false;
   }
   // A column's text is its value; the text of a row, group or message element is layout.
   if (HeldNoElement)
   {
      if (!M.AcceptCharacterData)
         M.Text.refuseUnlessBlank(Name, currentLineNumber(), currentColumnNumber());
      else if (M.Text.text().size() > 0)
         storeCharacterData();
      M.Text.clearText();
   }
   // A closed element takes no more text: text after an empty column belongs to no column.
   M.AcceptCharacterData = false;
   M.InColumn = false;
   M.CurrentTagAddress.pop_back();
   M.CurrentTableAddress.pop_back();
   M.pTableGrammar = M.pRootGrammar;
   M.pTable = M.pRootTable;
   for (uint64_t i = 2; i < M.CurrentTableAddress.size(); ++i)
   {
      const int Index = M.CurrentTableAddress[i];
      M.pTableGrammar = M.pTableGrammar->subGrammar(static_cast<unsigned>(Index));
      M.pTable = M.pTable->subTable(M.pTable->countOfRow() - 1, static_cast<uint64_t>(Index));
   }
}

void VXMxmlTableParser::storeCharacterData()
{
   VXMxmlTableParserPrivate& M = *pMember;
   const COLstring& CharacterData = M.Text.text();
   const VXMtableGrammarInternal* pTableGrammar = M.pTableGrammar;
   const VXMtableInternal* pTable = M.pTable;
   const uint64_t ColumnIndex = M.ColumnIndex;
   const bool AcceptCharacterData = M.AcceptCharacterData;
   COL_PRE(pTableGrammar != NULL && pTable != NULL);
   COL_PRE(pTableGrammar->isNode());
   COL_PRE(ColumnIndex < pTable->countOfColumn());
   COL_PRE(AcceptCharacterData);
   const uint64_t Row = M.pTable->countOfRow() - 1;
   // The HL7 null is written as its two quotes in every column type and reads back as such.
   if (CharacterData.size() == 2 && CharacterData.c_str()[0] == '"' && CharacterData.c_str()[1] == '"')
   {
      M.pTable->setExplicitNull(ColumnIndex, Row);
      M.AcceptCharacterData = false;
      return;
   }
   // A number or date-time column of blanks only holds no value (a number may have blanks
   // around it; a date-time is read as it stands).
   if (M.pTable->columnType(ColumnIndex) != VXMstringType && M.Text.isBlank())
   {
      M.AcceptCharacterData = false;
      return;
   }
   switch (M.pTable->columnType(ColumnIndex))
   {
   case VXMstringType:
      charge(static_cast<uint64_t>(CharacterData.size()));
      M.pTable->setString(ColumnIndex, Row, CharacterData);
      break;
   case VXMintegerType:
   case VXMdoubleType:
      storeNumber(CharacterData, Row);
      break;
   case VXMdateTimeType:
   {
      VXMdateTimeInternal Value;
      parseDateTime(CharacterData, Value);
      M.pTable->setDateTime(ColumnIndex, Row, Value);
      break;
   }
   default:
      break;
   }
   M.AcceptCharacterData = false;
}

// A number column takes the whole text, blanks around it aside, as one number of its type;
// anything else is refused, never stored as a part of it, a bound or 0.
void VXMxmlTableParser::storeNumber(const COLstring& Text, uint64_t Row)
{
   VXMxmlTableParserPrivate& M = *pMember;
   const char* pBegin = Text.c_str();
   const char* pEnd = pBegin + Text.size();
   while (pBegin < pEnd && VXMisXmlBlank(*pBegin))
      ++pBegin;
   while (pEnd > pBegin && VXMisXmlBlank(pEnd[-1]))
      --pEnd;
   const size_t Length = static_cast<size_t>(pEnd - pBegin);
   const uint64_t Column = M.ColumnIndex;
   if (M.pTable->columnType(Column) == VXMintegerType)
   {
      int64_t Value = 0;
      if (!COLtextToInt64(pBegin, Length, Value))
         VXMrefuseNumber(Text, M.pTable->columnName(Column), M.pTableGrammar->table()->tableName(),
                         M.ColumnLine, M.ColumnColumn,
                         "an integer (decimal digits after an optional sign, within 64 bits)");
      M.pTable->setInteger(Column, Row, Value);
      return;
   }
   double Value = 0;
   if (!COLtextToDouble(pBegin, Length, Value))
      VXMrefuseNumber(Text, M.pTable->columnName(Column), M.pTableGrammar->table()->tableName(),
                      M.ColumnLine, M.ColumnColumn,
                      "a number (decimal digits with an optional point and exponent, within the "
                      "range of a double)");
   M.pTable->setDouble(Column, Row, Value);
}

void VXMxmlTableParser::parseDateTime(const COLstring& Text, VXMdateTimeInternal& Value)
{
   const auto Invalid = [&Text]()
   {
      COLstring Description = COLquotedStart(Text, 64);
      Description += " is not a valid date/time format.";
      throw COLerror(Description, 0x80000100);
   };
   const char* p = Text.c_str();
   const int32_t Size = Text.size();
   int Year, Month, Day, Hour = 0, Minute = 0, Second = 0;
   if (Size < 10 || !VXMreadDigits(p, 4, Year) || p[4] != '-' || !VXMreadDigits(p + 5, 2, Month) ||
       p[7] != '-' || !VXMreadDigits(p + 8, 2, Day) || Month < 1 || Month > 12 || Day < 1 ||
       Day > 31)
      Invalid();
   bool HasZone = false;
   bool Minus = false;
   double Fraction = 0;
   int Offset = 0;
   if (Size > 10)
   {
      const char* Rest = p + 10;
      if (Size - 10 < 9 || !VXMreadDigits(Rest + 1, 2, Hour) || Rest[3] != ':' ||
          !VXMreadDigits(Rest + 4, 2, Minute) || Rest[6] != ':' ||
          !VXMreadDigits(Rest + 7, 2, Second) || Hour > 23 || Minute > 59 || Second > 59)
         Invalid();
      const char* Zone = Rest + 9;
      int32_t ZoneSize = Size - 19;
      // The fraction of a second: the first four digits are what a value holds.
      if (ZoneSize > 0 && Zone[0] == '.')
      {
         int Digits = 0, Scale = 1, Count = 0;
         for (++Zone, --ZoneSize; ZoneSize > 0 && Zone[0] >= '0' && Zone[0] <= '9';
              ++Zone, --ZoneSize, ++Count)
            if (Count < 4)
            {
               Digits = Digits * 10 + (Zone[0] - '0');
               Scale *= 10;
            }
         if (Count == 0)
            Invalid();
         Fraction = double(Digits) / Scale;
      }
      if (ZoneSize > 0 && (Zone[0] == '+' || Zone[0] == '-'))
      {
         int ZoneHours, ZoneMinutes;
         if (ZoneSize < 5 || !VXMreadDigits(Zone + 1, 2, ZoneHours) ||
             !VXMreadDigits(Zone + 3, 2, ZoneMinutes) || ZoneMinutes > 59)
            Invalid();
         Offset = ZoneHours * 60 + ZoneMinutes;
         Minus = Zone[0] == '-';
         if (Minus)
            Offset = -Offset;
         HasZone = true;
      }
   }
   Value = VXMdateTimeInternal(Year, Month, Day, Hour, Minute, Second);
   // A well-formed text outside the range a date-time holds (before the year 100) is refused
   // too: the table would keep an invalid value.
   COLdateTimeParts Parts;
   if (Value.status() != VXMdateTimeInternal::valid || !VXMdateTimeFromDATE(Value.asDATE(), Parts))
      Invalid();
   Value.setSecondFraction(Fraction);
   if (HasZone)
      Value.setOffsetInMinutes(static_cast<int16_t>(Offset), true, Minus);
}
