// The generic SQL text of the statement model and the default dialect hooks.
#include "DBdatabase.h"

#include "COLdateTime.h"
#include "COLostream.h"
#include "COLsimpleBuffer.h"
#include "DButf.h"

#include <cstring>

namespace
{
// Turns the objects of the statement model into SQL text on a COLostream. The writers for whole
// statements build on shared pieces: writeIdentifier for names, writeValue for literals,
// writeWhere for conditions and writeSelectStatement for queries, which writeCondition calls again
// for subqueries. What differs between databases is asked of small hooks, whose defaults stand
// here. The writers keep no state between calls and add no terminator. An error can be thrown in
// the middle of writing, so the text in the stream must not be used after an exception.
const COLstring Semicolon(";");
const COLstring Empty;
const COLstring Length255("255");
const COLstring Varchar("VARCHAR");
const COLstring Integer("INTEGER");
const COLstring Double("DOUBLE");
const COLstring DateTime("DATETIME");
const COLstring Text("TEXT");
const COLstring Binary("BINARY");
const COLstring CastType("VARCHAR(255)");

// Marked noreturn because callers let it end a switch case without a break, as for DBnullType in
// writeCreateTable.
[[noreturn]] void throwWriteError(const char* Message, int Line)
{
   throw COLerror(COLstring(Message), Line, "DBdatabase", 0x80000100);
}

void writeAction(COLostream& Stream, DBsqlForeignKeyAction Action)
{
   if (Action == eRestrict)
      Stream << " RESTRICT ";
   else if (Action == eCascade)
      Stream << " CASCADE ";
}
} // namespace

// The hooks hand out references, so the constants behind them stand at file scope and outlive each
// call.
const COLstring& DBdatabase::statementTerminator() const { return Semicolon; }
bool DBdatabase::parenthesizeUnionMembers() const { return true; }
bool DBdatabase::orderByAfterUnion() const { return true; }
const COLstring& DBdatabase::primaryKeyTypeSuffix() const { return Empty; }
const COLstring& DBdatabase::keyVarcharLength() const { return Length255; }
const COLstring& DBdatabase::varcharTypeName() const { return Varchar; }
const COLstring& DBdatabase::integerTypeName() const { return Integer; }
const COLstring& DBdatabase::doubleTypeName() const { return Double; }
const COLstring& DBdatabase::dateTimeTypeName() const { return DateTime; }
const COLstring& DBdatabase::textTypeName() const { return Text; }
const COLstring& DBdatabase::binaryTypeName() const { return Binary; }
bool DBdatabase::supportsCast() const { return true; }
const COLstring& DBdatabase::castTypeName() const { return CastType; }
bool DBdatabase::supportsDefault() const { return true; }
// Governs only the closing PRIMARY KEY clause; the type suffix of a key column is written
// regardless.
bool DBdatabase::supportsPrimaryKey() const { return true; }
bool DBdatabase::supportsDefaultValue() const { return true; }

// Doubles each closing delimiter inside the name, so that it cannot end the identifier early: a"b
// becomes "a""b" with double quotes, and a]b becomes [a]]b] with brackets. An opening character
// that differs from the closing one needs no doubling.
void DBdatabase::writeDelimitedIdentifier(COLostream& Stream, const COLstring& Name, char Open,
                                          char Close)
{
   // strlen stops at the first zero byte, so a result that differs from size() reveals one. The
   // test runs before anything is written.
   if (static_cast<int32_t>(std::strlen(Name.c_str())) != Name.size())
      throwWriteError("An identifier cannot hold a zero byte.", __LINE__);
   Stream << Open;
   for (int32_t i = 0; i < Name.size(); ++i)
   {
      if (Name[i] == Close)
         Stream << Close;
      Stream << Name[i];
   }
   Stream << Close;
}

// An unquoted name is written as it stands, which lets an expression such as COUNT(*) take the
// place of a name.
void DBdatabase::writeIdentifier(COLostream& Stream, const COLstring& Name, bool Quote)
{
   if (Quote)
      writeDelimitedIdentifier(Stream, Name, '"', '"');
   else
      Stream << Name;
}

void DBdatabase::writeNotNull(COLostream& Stream, const DBsqlCreateTable& Table,
                              unsigned ColumnIndex)
{
   if (Table.column(ColumnIndex).notNull())
      Stream << " NOT NULL ";
}

// Called after the DEFAULT clause, whereas writeNotNull runs before it, so a dialect can put its
// NULL or NOT NULL on either side.
void DBdatabase::writeNullability(COLostream&, const DBsqlCreateTable&, unsigned) {}
void DBdatabase::writeForeignKeyPrefix(COLostream&, const DBsqlCreateTable&, unsigned) {}

void DBdatabase::writeForeignKeyActions(COLostream& Stream, const DBsqlCreateTable& Table,
                                        unsigned ColumnIndex)
{
   const DBsqlCreateTableColumn& Column = Table.column(ColumnIndex);
   Stream << " ON DELETE ";
   writeAction(Stream, Column.foreignKeyOnDelete());
   Stream << " ON UPDATE ";
   writeAction(Stream, Column.foreignKeyOnUpdate());
}

void DBdatabase::writeTableOptions(COLostream&, const DBsqlCreateTable&) {}

// Serves both writeInsert and writeUpdate, so a change here affects both. It takes the column's
// value at index 0.
void DBdatabase::writeInsertValue(COLostream& Stream, const DBsqlInsert& Command,
                                  unsigned ColumnIndex)
{
   writeValue(Stream, Command.columnValue(ColumnIndex, 0), Command.columnValueIsColumnName(ColumnIndex),
              Command.quoteColumnName(ColumnIndex));
}

void DBdatabase::writeDateTimeLiteral(COLostream& Stream, const COLdateTime& Value)
{
   // Tested before the status, so a null date-time becomes NULL instead of raising the error for
   // an invalid one.
   if (Value.isNull())
   {
      writeNullLiteral(Stream);
      return;
   }
   // An invalid date-time has no SQL form; writing its "Invalid Date" text would store garbage.
   if (Value.status() != COLdateTime::valid)
      throwWriteError("An invalid date-time cannot be written as an SQL literal.", __LINE__);
   // Gives text such as 2024-03-05 07:08:09. FileMaker gets it inside the ODBC timestamp escape,
   // {ts '...'}, other databases as a plain quoted string.
   const COLstring Formatted = Value.format("%Y-%m-%d %H:%M:%S");
   if (databaseType() == eOdbcFilemaker)
      Stream << "{ts '" << Formatted << "'}";
   else
      Stream << '\'' << Formatted << '\'';
}

// An empty buffer is written as NULL, so the two cannot be told apart in the statement. The bytes
// 01 and 10 give X'0110'.
void DBdatabase::writeBinaryLiteral(COLostream& Stream, const COLsimpleBuffer& Value)
{
   if (Value.size() == 0)
   {
      writeNullLiteral(Stream);
      return;
   }
   // The binary string literal of standard SQL.
   Stream << "X'";
   DBwriteHex(*Stream.sink(), Value.data(), Value.size());
   Stream << '\'';
}

void DBdatabase::writeNullLiteral(COLostream& Stream) { Stream << "NULL"; }

void DBdatabase::writeOrderByItem(COLostream& Stream, const DBsqlSelectOrderBy& Item, bool First)
{
   Stream << (First ? " ORDER BY " : ",");
   writeIdentifier(Stream, Item.columnName(), Item.quoteColumnName());
   if (Item.descending())
      Stream << " DESC ";
}

// With IsColumnName the value's text is a name and Quote applies to it; for literals Quote has no
// effect. The default case writes toString() without quotes, which suits numbers, so a type whose
// text needs quoting must have its own case.
void DBdatabase::writeValue(COLostream& Stream, const DBvariant& Value, bool IsColumnName,
                            bool Quote)
{
   if (IsColumnName)
   {
      writeIdentifier(Stream, Value.toString(), Quote);
      return;
   }
   switch (Value.dataType())
   {
   case DBnullType:
      writeNullLiteral(Stream);
      break;
   case DBstringType:
      writeStringLiteral(Stream, Value.stringValue());
      break;
   case DBdateTimeType:
      writeDateTimeLiteral(Stream, Value.dateTimeValue());
      break;
   case DBbinaryType:
      writeBinaryLiteral(Stream, Value.binaryValue());
      break;
   default:
      Stream << Value.toString();
      break;
   }
}

// Writes one level in parentheses and nested levels by recursion. Combiners are items of the list
// like the conditions, and the text follows the list, so grouping comes only from nesting: a = 1,
// OR, and a nested b = 2 AND c = 3 give (a = 1 OR (b = 2 AND c = 3)). HAVING and ON use it too.
void DBdatabase::writeWhere(COLostream& Stream, const DBsqlWhere& Where)
{
   if (Where.isNot())
      Stream << " NOT ";
   Stream << " (";
   for (unsigned i = 0; i < Where.countOfItem(); ++i)
   {
      const DBsqlWhereItem& Item = Where.item(i);
      switch (Item.itemType())
      {
      case eCondition:
         writeCondition(Stream, Item.condition());
         break;
      case eCombiner:
         Stream << (Item.combiner() == eAnd ? " AND " : " OR ");
         break;
      case eNestedWhere:
         writeWhere(Stream, Item.nestedWhere());
         break;
      default:
         throwWriteError("WHERE item type not defined.", __LINE__);
      }
   }
   Stream << ") ";
}

// The comparison operators only set OperatorText and share the code after the switch for their
// right side. The other operators finish their text inside the switch and leave OperatorText null,
// which keeps the shared part from running.
void DBdatabase::writeCondition(COLostream& Stream, const DBsqlWhereCondition& Condition)
{
   if (Condition.isNot())
      Stream << " NOT (";
   writeIdentifier(Stream, Condition.columnName(), Condition.quoteColumnName());
   const char* OperatorText = nullptr;
   switch (Condition.whereOperator())
   {
   case eEqual:
      OperatorText = " = ";
      break;
   case eNotEqual:
      OperatorText = " <> ";
      break;
   case eLess:
      OperatorText = " < ";
      break;
   case eLessEqual:
      OperatorText = " <= ";
      break;
   case eGreater:
      OperatorText = " > ";
      break;
   case eGreaterEqual:
      OperatorText = " >= ";
      break;
   case eLike:
      OperatorText = " LIKE ";
      break;
   case eIsNull:
      Stream << " IS NULL ";
      break;
   case eBetween:
      Stream << " BETWEEN ";
      if (Condition.countOfRightOperandValue() != 2)
         throwWriteError("BETWEEN condition requires two values for the right operand.", __LINE__);
      writeValue(Stream, Condition.rightOperandValue(0), false, false);
      Stream << " AND ";
      writeValue(Stream, Condition.rightOperandValue(1), false, false);
      break;
   case eIn:
      Stream << " IN " << '(';
      for (unsigned i = 0; i < Condition.countOfRightOperandValue(); ++i)
      {
         if (i)
            Stream << ',';
         // Both flags are false, so list entries are written as literals and not as column names.
         writeValue(Stream, Condition.rightOperandValue(i), false, false);
      }
      Stream << ')';
      break;
   case eInSelect:
      Stream << " IN ";
      if (!Condition.rightOperandselectQueryExists())
         throwWriteError("IN_SELECT condition requires a SELECT query to be the right operand.",
                         __LINE__);
      Stream << '(';
      writeSelectStatement(Stream, Condition.rightOperandSelectQuery(), false);
      Stream << ')';
      break;
   default:
      throwWriteError("WHERE conditon operator not defined.", __LINE__);
   }
   if (OperatorText)
   {
      Stream << OperatorText;
      // A subquery goes before a value, as in a = (SELECT ...). Without one the right side is the
      // first value, a literal or, if so marked, a column name.
      if (Condition.rightOperandselectQueryExists())
      {
         Stream << '(';
         writeSelectStatement(Stream, Condition.rightOperandSelectQuery(), false);
         Stream << ')';
      }
      else
         writeValue(Stream, Condition.rightOperandValue(0), Condition.rightOperandIsColumnName(),
                    Condition.quoteRightOperand());
   }
   if (Condition.isNot())
      Stream << ") ";
}

// Oracle does not accept AS before a table alias. It does before a column alias, so
// writeSelectStatement writes AS there for all databases.
void DBdatabase::writeTableAlias(COLostream& Stream, const COLstring& Alias, bool Quote)
{
   const DBdatabaseType Type = databaseType();
   Stream << ((Type == eOciOracle || Type == eOdbcOracle) ? " " : " AS ");
   writeIdentifier(Stream, Alias, Quote);
}

// Writes the clauses in the order that SQL demands. writeUnion sets SkipOrderBy when the ordering
// belongs to the union as a whole.
void DBdatabase::writeSelectStatement(COLostream& Stream, const DBsqlSelect& Select,
                                      bool SkipOrderBy)
{
   for (unsigned i = 0; i < Select.countOfColumn(); ++i)
   {
      if (i == 0)
      {
         Stream << "SELECT ";
         if (Select.distinct())
            Stream << "DISTINCT ";
      }
      else
         Stream << ',';
      const COLstring& Name = Select.columnName(i);
      const bool Quote = Select.quoteColumnName(i);
      if (supportsCast() && Select.columnDataType(i) == DBstringType)
      {
         Stream << "CAST(";
         writeIdentifier(Stream, Name, Quote);
         Stream << " AS " << castTypeName() << ')';
         // A cast column would lose its name in the result, so without an alias the name is
         // repeated: CAST("NAME" AS VARCHAR(255)) AS "NAME". With an alias the block further down
         // adds that instead.
         if (Select.columnAlias(i).is_null())
         {
            Stream << " AS ";
            writeIdentifier(Stream, Name, Quote);
         }
      }
      else
         writeIdentifier(Stream, Name, Quote);
      if (!Select.columnAlias(i).is_null())
      {
         Stream << " AS ";
         writeIdentifier(Stream, Select.columnAlias(i), Select.quoteColumnAlias(i));
      }
   }
   for (unsigned i = 0; i < Select.countOfTable(); ++i)
   {
      Stream << (i == 0 ? " FROM " : ",");
      writeIdentifier(Stream, Select.tableName(i), Select.quoteTableName(i));
      if (!Select.tableAlias(i).is_null())
         writeTableAlias(Stream, Select.tableAlias(i), Select.quoteTableAlias(i));
   }
   if (Select.joinClauseExists())
   {
      // After listed tables the join is one more entry of the FROM list; without tables it has to
      // open the clause itself.
      Stream << (Select.countOfTable() ? " , " : " FROM ");
      writeJoin(Stream, Select.joinClause());
   }
   if (Select.whereClauseExists())
   {
      Stream << " WHERE ";
      writeWhere(Stream, Select.whereClause());
   }
   // A flag instead of i == 0, because entries without a name are skipped: if the first is empty,
   // the second must still open with GROUP BY and not with a comma. FirstOrder below does the same
   // for ORDER BY.
   bool FirstGroup = true;
   for (unsigned i = 0; i < Select.countOfGroupByColumn(); ++i)
   {
      if (Select.groupByColumnName(i).is_null())
         continue;
      Stream << (FirstGroup ? " GROUP BY " : ",");
      FirstGroup = false;
      writeIdentifier(Stream, Select.groupByColumnName(i), Select.quoteGroupByColumnName(i));
   }
   if (Select.havingClauseExists())
   {
      Stream << " HAVING ";
      writeWhere(Stream, Select.havingClause());
   }
   if (SkipOrderBy)
      return;
   bool FirstOrder = true;
   for (unsigned i = 0; i < Select.countOfOrderBy(); ++i)
   {
      if (Select.orderByColumnName(i).is_null())
         continue;
      writeOrderByItem(Stream, Select.orderBy(i), FirstOrder);
      FirstOrder = false;
   }
}

// A join with a left table is put in parentheses. A cascaded join is written directly behind them
// and takes them as its left side, so it should have no left table of its own: (A LEFT JOIN B ON
// ...) INNER JOIN C ON ... joins A and B before C.
void DBdatabase::writeJoin(COLostream& Stream, const DBsqlSelectJoin& Join)
{
   const bool HasLeft = !Join.leftTableName().is_null();
   if (HasLeft)
   {
      Stream << '(';
      writeIdentifier(Stream, Join.leftTableName(), Join.quoteLeftTableName());
      if (!Join.leftTableAlias().is_null())
         writeTableAlias(Stream, Join.leftTableAlias(), Join.quoteLeftTableAlias());
   }
   switch (Join.joinType())
   {
   case eLeftJoin:
      Stream << " LEFT JOIN ";
      break;
   case eRightJoin:
      Stream << " RIGHT JOIN ";
      break;
   case eFullJoin:
      Stream << " FULL JOIN ";
      break;
   case eInnerJoin:
      Stream << " INNER JOIN ";
      break;
   case eCrossJoin:
      Stream << " CROSS JOIN ";
      break;
   default:
      throwWriteError("Join type undefined.\n", __LINE__);
   }
   // A nested join takes the place of the right table and must be complete, with its own ON,
   // before the ON of this join is written.
   if (Join.nestedJoinExists())
      writeJoin(Stream, Join.nestedJoin());
   else
   {
      writeIdentifier(Stream, Join.rightTableName(), Join.quoteRightTableName());
      if (!Join.rightTableAlias().is_null())
         writeTableAlias(Stream, Join.rightTableAlias(), Join.quoteRightTableAlias());
   }
   if (Join.onExpressionExists())
   {
      Stream << " ON ";
      writeWhere(Stream, Join.onExpression());
   }
   if (HasLeft)
      Stream << ')';
   if (Join.cascadedJoinExists())
      writeJoin(Stream, Join.cascadedJoin());
}

void DBdatabase::writeCreateTable(const DBsqlCreateTable& Table, COLostream& Stream)
{
   Stream << "CREATE TABLE ";
   writeIdentifier(Stream, Table.tableName(), Table.quoteTableName());
   Stream << " (";
   // Key columns are gathered during the loop and written once at the end, since a key over
   // several columns must be a single clause, such as PRIMARY KEY ("A","B").
   COLstring KeyList;
   COLostream KeyStream(KeyList);
   for (unsigned i = 0; i < Table.countOfColumn(); ++i)
   {
      const DBsqlCreateTableColumn& Column = Table.column(i);
      if (i)
         Stream << ',';
      writeIdentifier(Stream, Column.name(), Column.quoteName());
      Stream << ' ';
      switch (static_cast<uint32_t>(Column.type()))
      {
      case DBnullType:
         throwWriteError("DBdataType not defined in create table statement.", __LINE__);
      case DBstringType:
         Stream << varcharTypeName() << '(';
         // An explicit size wins: 40 gives VARCHAR(40) with the default type name. Without one, a
         // key column takes keyVarcharLength(), which a dialect can set apart from the 255 of
         // other columns.
         if (Column.size())
            Stream << Column.size();
         else if (Column.primaryKey())
            Stream << keyVarcharLength();
         else
            Stream << "255";
         Stream << ')';
         break;
      case DBtextType:
         Stream << textTypeName();
         break;
      case DBint32Type:
         Stream << integerTypeName();
         if (Column.size())
            Stream << '(' << Column.size() << ')';
         break;
      case DBfloat32Type:
         Stream << doubleTypeName();
         break;
      case DBdateTimeType:
         Stream << dateTimeTypeName();
         break;
      case DBbinaryType:
         Stream << binaryTypeName();
         if (Column.size())
            Stream << '(' << Column.size() << ')';
         break;
      default:
         throwWriteError("Specified DBdataType not supported for create table statement.",
                         __LINE__);
      }
      if (Column.primaryKey())
      {
         Stream << primaryKeyTypeSuffix();
         if (!KeyList.is_null())
            KeyStream << ',';
         writeIdentifier(KeyStream, Column.name(), Column.quoteName());
      }
      writeNotNull(Stream, Table, i);
      // A default value of null type means that the column has no default, and the clause is left
      // out.
      if (supportsDefault() && supportsDefaultValue() &&
          Column.defaultValue().dataType() != DBnullType)
      {
         Stream << " DEFAULT ";
         writeValue(Stream, Column.defaultValue(), false, false);
      }
      writeNullability(Stream, Table, i);
      if (Column.hasForeignKey())
      {
         // The hook runs before the comma that ends the column definition, so its text still
         // belongs to the column.
         writeForeignKeyPrefix(Stream, Table, i);
         Stream << ",FOREIGN KEY (";
         writeIdentifier(Stream, Column.name(), Column.quoteName());
         Stream << ") REFERENCES ";
         writeIdentifier(Stream, Column.foreignKeyTableName(), Column.quoteForeignKeyTableName());
         Stream << " (";
         writeIdentifier(Stream, Column.foreignKeyColumnName(),
                         Column.quoteForeignKeyColumnName());
         Stream << ") ";
         writeForeignKeyActions(Stream, Table, i);
      }
   }
   if (!KeyList.is_null() && supportsPrimaryKey())
      Stream << ",PRIMARY KEY (" << KeyList << ')';
   Stream << ')';
   writeTableOptions(Stream, Table);
}

void DBdatabase::writeDelete(const DBsqlDelete& Command, COLostream& Stream)
{
   Stream << "DELETE FROM ";
   writeIdentifier(Stream, Command.tableName(), Command.quoteTableName());
   if (Command.whereClauseExists())
   {
      Stream << " WHERE ";
      writeWhere(Stream, Command.whereClause());
   }
}

void DBdatabase::writeDropTable(const DBsqlDropTable& Command, COLostream& Stream)
{
   Stream << "DROP TABLE ";
   writeIdentifier(Stream, Command.tableName(), Command.quoteTableName());
}

void DBdatabase::writeInsert(const DBsqlInsert& Command, COLostream& Stream)
{
   Stream << "INSERT INTO ";
   writeIdentifier(Stream, Command.tableName(), Command.quoteTableName());
   Stream << '(';
   // Names and values are written in one pass to two streams, so both lists keep the same order
   // and length. With a select query the collected values are dropped and the query supplies the
   // rows.
   COLstring Values;
   COLostream ValueStream(Values);
   for (unsigned i = 0; i < Command.countOfColumn(); ++i)
   {
      if (i)
      {
         Stream << ',';
         ValueStream << ',';
      }
      writeIdentifier(Stream, Command.columnName(i), Command.quoteColumnName(i));
      writeInsertValue(ValueStream, Command, i);
   }
   Stream << ") ";
   if (Command.selectQueryExists())
      writeSelectStatement(Stream, Command.selectQuery(), false);
   else
      Stream << "VALUES(" << Values << ')';
}

void DBdatabase::writeUpdate(const DBsqlUpdate& Command, COLostream& Stream)
{
   Stream << "UPDATE ";
   writeIdentifier(Stream, Command.tableName(), Command.quoteTableName());
   Stream << " SET ";
   for (unsigned i = 0; i < Command.countOfColumn(); ++i)
   {
      if (i)
         Stream << ',';
      writeIdentifier(Stream, Command.columnName(i), Command.quoteColumnName(i));
      Stream << '=';
      // A value marked as a column name gives "A"="B" when quoted, which copies from another
      // column of the same row.
      writeInsertValue(Stream, Command, i);
   }
   if (Command.whereClauseExists())
   {
      Stream << " WHERE ";
      writeWhere(Stream, Command.whereClause());
   }
}

// With orderByAfterUnion() the members' own ORDER BY is left out and the union's follows at the
// end: (SELECT ...) UNION ALL (SELECT ...) ORDER BY "A". Otherwise each member keeps its own
// ordering and the union's items are added behind it.
void DBdatabase::writeUnion(const DBsqlSelectUnion& Command, COLostream& Stream)
{
   const bool AtEnd = orderByAfterUnion();
   for (unsigned i = 0; i < Command.countOfSelect(); ++i)
   {
      if (i)
      {
         Stream << " UNION ";
         if (Command.all())
            Stream << "ALL ";
      }
      if (parenthesizeUnionMembers())
         Stream << '(';
      if (!AtEnd && Command.countOfOrderBy())
      {
         // The union's ordering goes into each member; the statement object stays unchanged,
         // so rendering it again gives the same text.
         DBsqlSelect Member(Command.select(i));
         for (unsigned k = 0; k < Command.countOfOrderBy(); ++k)
         {
            const DBsqlSelectOrderBy& Item = Command.orderBy(k);
            Member.addOrderBy(Item.columnName(), Item.descending(), Item.quoteColumnName());
         }
         writeSelectStatement(Stream, Member, false);
      }
      else
         writeSelectStatement(Stream, Command.select(i), AtEnd);
      if (parenthesizeUnionMembers())
         Stream << ')';
   }
   if (AtEnd)
   {
      bool First = true;
      for (unsigned k = 0; k < Command.countOfOrderBy(); ++k)
      {
         writeOrderByItem(Stream, Command.orderBy(k), First);
         First = false;
      }
   }
}

void DBdatabase::writeSelect(const DBsqlSelect& Command, COLostream& Stream)
{
   // False keeps the ORDER BY, as the query stands alone here.
   writeSelectStatement(Stream, Command, false);
}
