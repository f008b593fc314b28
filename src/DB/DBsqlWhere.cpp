// The condition list, its items and single comparisons.
#include "DBsqlWhere.h"

#include "DBsqlSelect.h"

// Builds and holds a condition tree: a list owns its items by value, and an item stands for one
// comparison, a combiner or a further list. Callers append an item with addItem(), give it a kind
// through one of its setAs methods and fill the object that setAsCondition() or setAsNestedWhere()
// returns. Lists and comparisons keep their state in a private object behind pMember. Copying a
// list, item or comparison also copies the objects it points to, so two trees never share a node.
// Reading an item as a kind it does not have throws COLerror.
class DBsqlWhereConditionPrivate
{
public:
   bool Not = false;
   COLstring ColumnName;
   bool QuoteColumnName = false;
   DBsqlWhereOperator Operator = eUndefined;
   bool RightOperandIsColumnName = false;
   bool QuoteRightOperand = false;
   COLvector<DBvariant> RightOperandValueVector;
   std::unique_ptr<DBsqlSelect> RightOperandSelectQuery; // present while the query is added

   DBsqlWhereConditionPrivate() = default;
   // The unique_ptr member rules out a generated copy constructor, so the fields are listed by
   // hand. A new field must be added here too, or copies will hold its default value.
   DBsqlWhereConditionPrivate(const DBsqlWhereConditionPrivate& Other)
       : Not(Other.Not), ColumnName(Other.ColumnName), QuoteColumnName(Other.QuoteColumnName),
         Operator(Other.Operator), RightOperandIsColumnName(Other.RightOperandIsColumnName),
         QuoteRightOperand(Other.QuoteRightOperand),
         RightOperandValueVector(Other.RightOperandValueVector)
   {
      // A condition without a query stays without one, so rightOperandselectQueryExists() gives
      // the same answer for the copy.
      if (Other.RightOperandSelectQuery)
         RightOperandSelectQuery.reset(new DBsqlSelect(*Other.RightOperandSelectQuery));
   }
};

DBsqlWhereCondition::DBsqlWhereCondition() : pMember(new DBsqlWhereConditionPrivate) {}

// Declaring the copy operations suppresses the implicit moves, so even std::move copies and
// pMember is never left null.
DBsqlWhereCondition::DBsqlWhereCondition(const DBsqlWhereCondition& Other)
    : pMember(new DBsqlWhereConditionPrivate(*Other.pMember))
{
}

DBsqlWhereCondition& DBsqlWhereCondition::operator=(const DBsqlWhereCondition& Other)
{
   // The new state is built before reset() frees the old one, so an exception while copying leaves
   // this object as it was. References obtained earlier from this condition end with the old
   // state.
   if (this != &Other)
      pMember.reset(new DBsqlWhereConditionPrivate(*Other.pMember));
   return *this;
}

DBsqlWhereCondition::~DBsqlWhereCondition() {}

void DBsqlWhereCondition::setNot(bool Not) { pMember->Not = Not; }
bool DBsqlWhereCondition::isNot() const { return pMember->Not; }

void DBsqlWhereCondition::setColumnName(const COLstring& ColumnName)
{
   DB_PRE("DBsqlWhereCondition", !ColumnName.is_null(), "!ColumnName.is_null()");
   pMember->ColumnName = ColumnName;
}

const COLstring& DBsqlWhereCondition::columnName() const { return pMember->ColumnName; }
void DBsqlWhereCondition::setQuoteColumnName(bool Quote) { pMember->QuoteColumnName = Quote; }
bool DBsqlWhereCondition::quoteColumnName() const { return pMember->QuoteColumnName; }
// Only records the operator. Operands are neither checked nor changed, so the caller keeps the two
// consistent.
void DBsqlWhereCondition::setOperator(DBsqlWhereOperator Operator) { pMember->Operator = Operator; }
DBsqlWhereOperator DBsqlWhereCondition::whereOperator() const { return pMember->Operator; }

void DBsqlWhereCondition::setRightOperandIsColumnName(bool IsColumnName)
{
   pMember->RightOperandIsColumnName = IsColumnName;
}

bool DBsqlWhereCondition::rightOperandIsColumnName() const
{
   return pMember->RightOperandIsColumnName;
}

void DBsqlWhereCondition::setQuoteRightOperand(bool Quote) { pMember->QuoteRightOperand = Quote; }
bool DBsqlWhereCondition::quoteRightOperand() const { return pMember->QuoteRightOperand; }

// Returns the index for rightOperandValue(): 0 for the first value, 1 for the second.
unsigned DBsqlWhereCondition::addRightOperandValue(const DBvariant& Value)
{
   pMember->RightOperandValueVector.push_back(Value);
   return static_cast<unsigned>(pMember->RightOperandValueVector.size() - 1);
}

DBvariant& DBsqlWhereCondition::rightOperandValue(unsigned ValueIndex)
{
   DB_PRE("DBsqlWhereCondition",
          ValueIndex < static_cast<unsigned>(pMember->RightOperandValueVector.size()),
          "ValueIndex < pMember->RightOperandValueVector.size()");
   return pMember->RightOperandValueVector[static_cast<int>(ValueIndex)];
}

const DBvariant& DBsqlWhereCondition::rightOperandValue(unsigned ValueIndex) const
{
   DB_PRE("DBsqlWhereCondition",
          ValueIndex < static_cast<unsigned>(pMember->RightOperandValueVector.size()),
          "ValueIndex < pMember->RightOperandValueVector.size()");
   return pMember->RightOperandValueVector[static_cast<int>(ValueIndex)];
}

unsigned DBsqlWhereCondition::countOfRightOperandValue() const
{
   return static_cast<unsigned>(pMember->RightOperandValueVector.size());
}

// Creates a default select that the caller then fills through rightOperandSelectQuery(). A second
// call breaks the precondition instead of replacing the first query, and the operator must be set
// separately.
void DBsqlWhereCondition::addRightOperandSelectQuery()
{
   DB_PRE("DBsqlWhereCondition", !rightOperandselectQueryExists(),
          "!rightOperandselectQueryExists()");
   pMember->RightOperandSelectQuery.reset(new DBsqlSelect);
}

bool DBsqlWhereCondition::rightOperandselectQueryExists() const
{
   return pMember->RightOperandSelectQuery != nullptr;
}

DBsqlSelect& DBsqlWhereCondition::rightOperandSelectQuery()
{
   DB_PRE("DBsqlWhereCondition", rightOperandselectQueryExists(),
          "rightOperandselectQueryExists()");
   return *pMember->RightOperandSelectQuery;
}

const DBsqlSelect& DBsqlWhereCondition::rightOperandSelectQuery() const
{
   DB_PRE("DBsqlWhereCondition", rightOperandselectQueryExists(),
          "rightOperandselectQueryExists()");
   return *pMember->RightOperandSelectQuery;
}

// The generated copy constructor is enough here, because copying the vector's items goes through
// DBsqlWhereItem's own copy constructor, which in turn copies nested lists.
class DBsqlWherePrivate
{
public:
   bool Not = false;
   COLvector<DBsqlWhereItem> ItemVector;
};

DBsqlWhere::DBsqlWhere() : pMember(new DBsqlWherePrivate) {}
DBsqlWhere::DBsqlWhere(const DBsqlWhere& Other) : pMember(new DBsqlWherePrivate(*Other.pMember)) {}

DBsqlWhere& DBsqlWhere::operator=(const DBsqlWhere& Other)
{
   if (this != &Other)
      pMember.reset(new DBsqlWherePrivate(*Other.pMember));
   return *this;
}

DBsqlWhere::~DBsqlWhere() {}

void DBsqlWhere::setNot(bool Not) { pMember->Not = Not; }
bool DBsqlWhere::isNot() const { return pMember->Not; }

// The appended item reports eCondition but has no condition object yet; the returned reference is
// meant for choosing its kind and filling it.
DBsqlWhereItem& DBsqlWhere::addItem() { return pMember->ItemVector.push_back(DBsqlWhereItem()); }

DBsqlWhereItem& DBsqlWhere::item(unsigned ItemIndex)
{
   DB_PRE("DBsqlWhere", ItemIndex < static_cast<unsigned>(pMember->ItemVector.size()),
          "ItemIndex < pMember->ItemVector.size()");
   return pMember->ItemVector[static_cast<int>(ItemIndex)];
}

const DBsqlWhereItem& DBsqlWhere::item(unsigned ItemIndex) const
{
   DB_PRE("DBsqlWhere", ItemIndex < static_cast<unsigned>(pMember->ItemVector.size()),
          "ItemIndex < pMember->ItemVector.size()");
   return pMember->ItemVector[static_cast<int>(ItemIndex)];
}

unsigned DBsqlWhere::countOfItem() const
{
   return static_cast<unsigned>(pMember->ItemVector.size());
}

// Both pointers start out null, which is a valid state for a condition item only.
DBsqlWhereItem::DBsqlWhereItem() : ItemType(eCondition), Combiner(eAnd) {}

DBsqlWhereItem::DBsqlWhereItem(const DBsqlWhereItem& Other)
    : ItemType(Other.ItemType), Combiner(Other.Combiner)
{
   if (Other.pCondition)
      pCondition.reset(new DBsqlWhereCondition(*Other.pCondition));
   if (Other.pNestedWhere)
      pNestedWhere.reset(new DBsqlWhere(*Other.pNestedWhere));
}

DBsqlWhereItem& DBsqlWhereItem::operator=(const DBsqlWhereItem& Other)
{
   if (this != &Other)
   {
      // Both copies are made in locals first, so an exception leaves this item unchanged.
      std::unique_ptr<DBsqlWhereCondition> Condition;
      std::unique_ptr<DBsqlWhere> Nested;
      if (Other.pCondition)
         Condition.reset(new DBsqlWhereCondition(*Other.pCondition));
      if (Other.pNestedWhere)
         Nested.reset(new DBsqlWhere(*Other.pNestedWhere));
      // Other may sit inside this item's own nested list. Its fields are therefore read before
      // pNestedWhere is replaced, as that destroys the old list and Other with it.
      ItemType = Other.ItemType;
      Combiner = Other.Combiner;
      pCondition = std::move(Condition);
      pNestedWhere = std::move(Nested);
   }
   return *this;
}

DBsqlWhereItem::~DBsqlWhereItem() {}

// Leaves ItemType alone, so each caller sets it straight afterwards.
void DBsqlWhereItem::discard()
{
   pCondition.reset();
   pNestedWhere.reset();
   Combiner = eAnd;
}

// Starts afresh even when the item already is a condition: the earlier comparison is destroyed and
// references to it become invalid.
DBsqlWhereCondition& DBsqlWhereItem::setAsCondition()
{
   discard();
   ItemType = eCondition;
   pCondition.reset(new DBsqlWhereCondition);
   return *pCondition;
}

DBsqlWhereCondition& DBsqlWhereItem::condition()
{
   // Casting const away is allowed because this overload runs on a non-const item, and it keeps
   // the type check and the creation in one place.
   return const_cast<DBsqlWhereCondition&>(static_cast<const DBsqlWhereItem*>(this)->condition());
}

const DBsqlWhereCondition& DBsqlWhereItem::condition() const
{
   if (ItemType != eCondition)
      throw COLerror("This WHERE item is not defined as a condition.", __LINE__, "DBsqlWhereItem",
                     0x80000100);
   // Happens inside a const method, so even a read through a const item may write to pCondition.
   if (!pCondition)
      pCondition.reset(new DBsqlWhereCondition);
   return *pCondition;
}

// discard() has to run before Combiner is assigned, since it resets it to eAnd and would turn a
// requested eOr into an AND.
void DBsqlWhereItem::setAsCombiner(DBsqlWhereCombiner NewCombiner)
{
   discard();
   ItemType = eCombiner;
   Combiner = NewCombiner;
}

DBsqlWhereCombiner DBsqlWhereItem::combiner() const
{
   if (ItemType != eCombiner)
      throw COLerror("This WHERE item is not defined as a combiner.", __LINE__, "DBsqlWhereItem",
                     0x80000100);
   return Combiner;
}

DBsqlWhere& DBsqlWhereItem::setAsNestedWhere()
{
   discard();
   ItemType = eNestedWhere;
   pNestedWhere.reset(new DBsqlWhere);
   return *pNestedWhere;
}

DBsqlWhere& DBsqlWhereItem::nestedWhere()
{
   return const_cast<DBsqlWhere&>(static_cast<const DBsqlWhereItem*>(this)->nestedWhere());
}

const DBsqlWhere& DBsqlWhereItem::nestedWhere() const
{
   // Unlike condition(), this creates nothing. The pointer test covers an item whose
   // setAsNestedWhere() set the type but then failed to allocate the list.
   if (ItemType != eNestedWhere || !pNestedWhere)
      throw COLerror("This WHERE item is not defined as a nested WHERE.", __LINE__,
                     "DBsqlWhereItem", 0x80000100);
   return *pNestedWhere;
}
