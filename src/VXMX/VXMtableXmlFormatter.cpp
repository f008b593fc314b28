#include "VXMtableXmlFormatter.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLsinkNull.h"
#include "../COL/COLsinkString.h"
#include "../COL/COLstring.h"
#include "../VXM/VXMdataType.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "../XML/XMLiosFilter.h"
#include "../XML/XMLiosStream.h"
#include "VXMxmlText.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// Infinity and NaN, which a host can set into a double cell, have no text that the table XML
// reader takes as a number: the document is refused rather than written unreadable.
[[noreturn]] void refuseNonFinite(const VXMtableInternal& Table, uint64_t Column, uint64_t Row)
{
   COLstring Description("The column ");
   Description += Table.columnName(Column);
   if (Table.tableDefinition() != nullptr)
   {
      Description += " of table ";
      Description += Table.tableDefinition()->tableName();
   }
   Description += " holds ";
   Description += Table.valueAsString(Column, Row);
   Description += " in row ";
   Description += COLstring::fromNumber(static_cast<long long>(Row));
   Description += ", which is no finite number: the table XML readers take finite numbers only, "
                  "so the XML is not written.";
   throw COLerror(Description, 0x80002003);
}
} // namespace

namespace
{
// A date-time cell as xs:dateTime: date, time, the fraction of a second when there is one, and
// the zone as the value holds it (-0000 included).
COLstring VXMtableXmlDateTime(const VXMdateTimeInternal& Value)
{
   COLstring Text = Value.format("%04Y-%m-%dT%H:%M:%S");
   if (Value.status() != VXMdateTimeInternal::valid || Text.size() != 19)
      return Text;
   // The fraction of a second as the message grammars hold it, four digits, rounded.
   if (Value.secondFraction() > 0)
   {
      const double Scaled = std::round(Value.secondFraction() * 10000);
      char Digits[8];
      std::snprintf(Digits, sizeof Digits, ".%04d", Scaled > 9999 ? 9999 : int(Scaled));
      Text += Digits;
   }
   Text += Value.zoneText();
   return Text;
}
} // namespace

VXMtableXmlFormatter::VXMtableXmlFormatter() : pStream(new XMLiosStream('.', new COLsinkNull, true))
{
   pStream->setDataFilter(new XMLiosByteDataFilter);
   pStream->setTagFilter(new XMLiosTagFilterNoDelimiter);
   pStream->setNewline("\r\n");
}

VXMtableXmlFormatter::~VXMtableXmlFormatter()
{
   delete pStream;
}

COLstring& VXMtableXmlFormatter::tableToXml(COLstring& Xml, VXMtableInternal& Table, bool LongTags)
{
   Xml.clear();
   COLsinkString Sink(Xml);
   pStream->setOutput(&Sink, false);
   try
   {
      *pStream << XMLiosOpenStartTag << "Varanex_Import" << XMLiosCloseTagNewline;
      writeTable(COLstring(), Table, LongTags, true);
      *pStream << XMLiosOpenEndTag << "Varanex_Import" << XMLiosCloseTagNewline << XMLiosFlush;
   }
   catch (...)
   {
      *pStream << XMLiosFlush;
      pStream->setOutput(new COLsinkNull, true);
      throw;
   }
   const unsigned DeepestLevel = pStream->deepestLevel();
   pStream->setOutput(new COLsinkNull, true);
   VXMfinishXmlDocument(Xml, DeepestLevel);
   return Xml;
}

namespace
{
// Whether a table below the message's own writes any element (see writeTable).
bool writesElements(VXMtableInternal& Table)
{
   return Table.countOfRow() > 0 && (Table.countOfColumn() > 0 || Table.countOfSubTable() > 0);
}
} // namespace

void VXMtableXmlFormatter::writeTable(const COLstring& Indentation, VXMtableInternal& Table,
                                      bool LongTags, bool Force)
{
   XMLiosStream& Stream = *pStream;
   if (Table.countOfRow() == 0)
      return;
   if (Table.countOfColumn() == 0 && Table.countOfSubTable() == 0 && !Force)
      return;
   const VXMtableGrammarInternal* pGrammar = Table.tableGrammar();
   COLstring ElementName;
   if (pGrammar != nullptr && pGrammar->parent() != nullptr && !pGrammar->isNode())
   {
      ElementName = pGrammar->messageDefinition()->name();
      ElementName += ".";
      ElementName += pGrammar->name();
   }
   else if (pGrammar != nullptr && pGrammar->parent() != nullptr && Table.tableDefinition())
      // A table's rows are named after the table, as the schemas name them.
      ElementName = Table.tableDefinition()->tableName();
   else if (pGrammar != nullptr)
      ElementName = pGrammar->name();
   COLstring TablePrefix;
   if (LongTags && Table.countOfColumn() > 0)
   {
      TablePrefix = Table.tableDefinition()->tableName();
      TablePrefix += ".";
   }
   COLstring CellIndentation(Indentation);
   CellIndentation += "   ";
   std::vector<COLstring> Texts;
   for (uint64_t Row = 0; Row < Table.countOfRow(); ++Row)
   {
      // The texts of the row's cells; a null cell and an empty text write no element.
      Texts.assign(static_cast<size_t>(Table.countOfColumn()), COLstring());
      bool HasContent = false;
      for (uint64_t Column = 0; Column < Table.countOfColumn(); ++Column)
      {
         if (Table.isNull(Column, Row))
            continue;
         COLstring& Text = Texts[static_cast<size_t>(Column)];
         if (Table.columnType(Column) == VXMdateTimeType)
            // Four-digit years always (strftime writes 990 for 0990): the reader takes YYYY.
            Text = VXMtableXmlDateTime(*Table.getDateTime(Column, Row));
         else
         {
            if (Table.columnType(Column) == VXMdoubleType && !std::isfinite(Table.getDouble(Column, Row)))
               refuseNonFinite(Table, Column, Row);
            Text = Table.valueAsString(Column, Row);
         }
         HasContent = HasContent || Text.size() > 0;
      }
      for (uint64_t Sub = 0; Sub < Table.countOfSubTable() && !HasContent; ++Sub)
         HasContent = writesElements(*Table.subTable(Row, Sub));
      // A row with nothing inside (a table without columns, a group whose groups and tables
      // have no rows) is an element without content, written without a line end inside it:
      // the schemas declare such an element empty, where no text may stand.
      if (!HasContent)
      {
         Stream << Indentation << XMLiosOpenStartTag << ElementName << XMLiosCloseTag
                << XMLiosOpenEndTag << ElementName << XMLiosCloseTagNewline;
         continue;
      }
      Stream << Indentation << XMLiosOpenStartTag << ElementName << XMLiosCloseTagNewline;
      for (uint64_t Column = 0; Column < Table.countOfColumn(); ++Column)
      {
         const COLstring& Text = Texts[static_cast<size_t>(Column)];
         if (Text.size() == 0)
            continue;
         COLstring Tag(TablePrefix);
         Tag += Table.columnName(Column);
         Stream << CellIndentation << XMLiosOpenStartTag << Tag << XMLiosCloseTag;
         VXMwriteXmlText(Stream, Text);
         Stream << XMLiosOpenEndTag << Tag << XMLiosCloseTagNewline;
      }
      for (uint64_t Sub = 0; Sub < Table.countOfSubTable(); ++Sub)
         writeTable(CellIndentation, *Table.subTable(Row, Sub), LongTags, false);
      Stream << Indentation << XMLiosOpenEndTag << ElementName << XMLiosCloseTagNewline;
   }
}

bool VXMtableXmlFormatter::writeBizTalkElementTypes(const VXMtableGrammarInternal& Grammar,
                                                    COLostream& Out)
{
   if (Grammar.isNode())
      return Grammar.table() != nullptr && Grammar.table()->countOfColumn() > 0;
   if (Grammar.countOfSubGrammar() == 0)
      return false;
   const VXMmessageDefinitionInternal& Message = *Grammar.messageDefinition();
   COLstring Text;
   bool HasContent = false;
   {
      COLostream Type(Text);
      Type << "   <ElementType name=\"" << Message.name();
      if (Grammar.parent() != nullptr)
         Type << "." << Grammar.name();
      Type << "\" content=\"eltOnly\" model=\"closed\">\n";
      if (Grammar.parent() == nullptr && Message.description().size() > 0)
         Type << "      <description>" << Message.description() << "</description>\n";
      Type << "      <b:RecordInfo/>\n";
      for (unsigned i = 0; i < Grammar.countOfSubGrammar(); ++i)
      {
         const VXMtableGrammarInternal& Sub = *Grammar.subGrammar(i);
         if (!writeBizTalkElementTypes(Sub, Out))
            continue;
         HasContent = true;
         Type << "      <element type=\"";
         if (Sub.isNode())
            Type << Sub.table()->tableName();
         else
            Type << Message.name() << "." << Sub.name();
         Type << "\" minOccurs=\"0\" maxOccurs=\"*\"/>\n";
      }
      Type << "   </ElementType>\n";
   }
   if (HasContent)
      Out << Text;
   return HasContent;
}
