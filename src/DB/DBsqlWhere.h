// DBsqlWhere: the condition list of WHERE, HAVING and join ON clauses. Its items are single
// comparisons, AND/OR combiners and nested lists, kept in writing order.
#pragma once
#include "DBvariant.h"

#include <cstdint>
#include <memory>

// Declares the three classes of a condition tree, which refer to one another: a list holds items,
// and an item can own a comparison or another list, to whatever depth is needed. They store and
// return what they are given and form no SQL text. A select query can serve as a right operand,
// and its class is only named here, so code that uses one needs the full definition from
// elsewhere.
class DBsqlSelect;
class DBsqlWhereItem;

// Tells which member of an item carries its content, and so which accessor may be called without a
// COLerror.
enum DBsqlWhereItemType : uint32_t
{
   eCondition = 0,
   eCombiner = 1,
   eNestedWhere = 2
};

enum DBsqlWhereCombiner : uint32_t
{
   eAnd = 0,
   eOr = 1
};

// eUndefined is what a new condition holds until setOperator() is called.
enum DBsqlWhereOperator : uint32_t
{
   eUndefined = 0,
   eEqual = 1,
   eNotEqual = 2,
   eLess = 3,
   eLessEqual = 4,
   eGreater = 5,
   eGreaterEqual = 6,
   eLike = 7,
   eIsNull = 8,
   eBetween = 9,
   eIn = 10,
   eInSelect = 11
};

class DBsqlWhereConditionPrivate;
class DBsqlWhereCondition
{
public:
   DBsqlWhereCondition();
   DBsqlWhereCondition(const DBsqlWhereCondition& Other);
   DBsqlWhereCondition& operator=(const DBsqlWhereCondition& Other);
   virtual ~DBsqlWhereCondition();

   void setNot(bool Not);
   bool isNot() const;
   void setColumnName(const COLstring& ColumnName);
   const COLstring& columnName() const;
   void setQuoteColumnName(bool Quote);
   bool quoteColumnName() const;
   void setOperator(DBsqlWhereOperator Operator);
   DBsqlWhereOperator whereOperator() const;
   void setRightOperandIsColumnName(bool IsColumnName);
   bool rightOperandIsColumnName() const;
   void setQuoteRightOperand(bool Quote);
   bool quoteRightOperand() const;
   unsigned addRightOperandValue(const DBvariant& Value);
   DBvariant& rightOperandValue(unsigned ValueIndex);
   const DBvariant& rightOperandValue(unsigned ValueIndex) const;
   unsigned countOfRightOperandValue() const;
   void addRightOperandSelectQuery();
   bool rightOperandselectQueryExists() const;
   DBsqlSelect& rightOperandSelectQuery();
   const DBsqlSelect& rightOperandSelectQuery() const;

private:
   // The private class is incomplete here, so the destructor must be defined where its definition
   // is visible.
   std::unique_ptr<DBsqlWhereConditionPrivate> pMember;
};

class DBsqlWherePrivate;
class DBsqlWhere
{
public:
   DBsqlWhere();
   DBsqlWhere(const DBsqlWhere& Other);
   DBsqlWhere& operator=(const DBsqlWhere& Other);
   virtual ~DBsqlWhere();

   void setNot(bool Not);
   bool isNot() const;
   DBsqlWhereItem& addItem();
   DBsqlWhereItem& item(unsigned ItemIndex);
   const DBsqlWhereItem& item(unsigned ItemIndex) const;
   unsigned countOfItem() const;

private:
   std::unique_ptr<DBsqlWherePrivate> pMember;
};

// Holds at most one of the two pointers at a time, because each setAs method discards the old
// content first.
class DBsqlWhereItem
{
public:
   DBsqlWhereItem();
   DBsqlWhereItem(const DBsqlWhereItem& Other);
   DBsqlWhereItem& operator=(const DBsqlWhereItem& Other);
   virtual ~DBsqlWhereItem();

   DBsqlWhereItemType itemType() const { return ItemType; }
   DBsqlWhereCondition& setAsCondition();
   // A new item creates its empty condition on first use.
   DBsqlWhereCondition& condition();
   const DBsqlWhereCondition& condition() const;
   void setAsCombiner(DBsqlWhereCombiner Combiner);
   DBsqlWhereCombiner combiner() const;
   DBsqlWhere& setAsNestedWhere();
   DBsqlWhere& nestedWhere();
   const DBsqlWhere& nestedWhere() const;

private:
   void discard();

   DBsqlWhereItemType ItemType;
   mutable std::unique_ptr<DBsqlWhereCondition> pCondition;
   // Has meaning for eCombiner items only; otherwise it stays eAnd.
   DBsqlWhereCombiner Combiner;
   std::unique_ptr<DBsqlWhere> pNestedWhere;
};
