// VXMtableItem: one cell of a result table, a small counted object of one of five classes:
// string, double, integer, date-time or invalid. Cells never convert between types: each
// answers reads of its own type, empty, explicit-null and invalid cells answer numeric and
// date-time reads with neutral values, and every other read fails. Any cell may carry a
// date-time object by counted reference: the value of a date-time cell, or for the others the
// object a caller got from an earlier date-time read, so that the caller's object and the
// table stay connected when the table replaces the cell.
#pragma once

#include "../COL/COLref.h"
#include "../COL/COLrefCounted.h"
#include "../COL/COLstring.h"
#include "VXMdateTimeInternal.h"

#include <cstddef>
#include <cstdint>

class VXMtableItem : public COLrefCounted
{
public:
   // Cell states.
   enum State : unsigned
   {
      ValueState = 0,
      ExplicitNullState = 1,
      EmptyState = 2,
      InvalidState = 3
   };

   // The five classes, for telling a cell's class without a run-time type look-up.
   enum Kind : unsigned
   {
      StringKind,
      DoubleKind,
      IntegerKind,
      DateTimeKind,
      InvalidKind
   };

   explicit VXMtableItem(const COLref<VXMdateTimeInternal>& DateTime) : DateTime(DateTime) {}
   ~VXMtableItem() override;

   virtual Kind kind() const = 0;

   virtual void print(COLostream& Out) const = 0;
   virtual COLstring valueAsString() const = 0;
   // 0 value, 1 the HL7 explicit null "", 2 empty, 3 invalid.
   virtual unsigned state() const { return ValueState; }
   virtual COLstring& getString() = 0;
   virtual double getDouble() const = 0;
   virtual int64_t getInteger() const = 0;
   virtual VXMdateTimeInternal* getDateTime() = 0;
   // Gives the carried date-time object (if any) a fresh null value; every holder sees it.
   virtual void resetDateTime();

   const COLref<VXMdateTimeInternal>& dateTime() const { return DateTime; }

protected:
   // The carried object, made null first when there is none.
   VXMdateTimeInternal* ensureDateTime() const;

   mutable COLref<VXMdateTimeInternal> DateTime;
};

COLostream& operator<<(COLostream& Out, const VXMtableItem& Item);

class VXMtableInternalStringItem : public VXMtableItem
{
public:
   static const Kind ClassKind = StringKind;
   Kind kind() const override { return ClassKind; }
   explicit VXMtableInternalStringItem(const COLref<VXMdateTimeInternal>& DateTime = nullptr)
       : VXMtableItem(DateTime)
   {
   }
   void print(COLostream& Out) const override;
   COLstring valueAsString() const override { return Text; }
   unsigned state() const override;
   // The state of a cell holding Text: empty, the explicit null "\"\"" or a value.
   static unsigned stateOfText(const char* Text, size_t Size);
   COLstring& getString() override { return Text; }
   const COLstring& text() const { return Text; }
   double getDouble() const override;
   int64_t getInteger() const override;
   VXMdateTimeInternal* getDateTime() override;
   void setString(const COLstring& NewText) { Text = NewText; }
   void setString(const char* Data, int32_t Size) { Text.assign(Data, Size); }

private:
   COLstring Text;
};

class VXMtableInternalDoubleItem : public VXMtableItem
{
public:
   static const Kind ClassKind = DoubleKind;
   Kind kind() const override { return ClassKind; }
   explicit VXMtableInternalDoubleItem(const COLref<VXMdateTimeInternal>& DateTime = nullptr)
       : VXMtableItem(DateTime)
   {
   }
   void print(COLostream& Out) const override;
   COLstring valueAsString() const override;
   COLstring& getString() override;
   double getDouble() const override { return Value; }
   int64_t getInteger() const override;
   VXMdateTimeInternal* getDateTime() override;
   void setDouble(double NewValue) { Value = NewValue; }

private:
   double Value = 0.0;
};

class VXMtableInternalIntegerItem : public VXMtableItem
{
public:
   static const Kind ClassKind = IntegerKind;
   Kind kind() const override { return ClassKind; }
   explicit VXMtableInternalIntegerItem(const COLref<VXMdateTimeInternal>& DateTime = nullptr)
       : VXMtableItem(DateTime)
   {
   }
   void print(COLostream& Out) const override;
   COLstring valueAsString() const override;
   COLstring& getString() override;
   double getDouble() const override;
   int64_t getInteger() const override { return Value; }
   VXMdateTimeInternal* getDateTime() override;
   void setInteger(int64_t NewValue) { Value = NewValue; }
   // The value in decimal, in full, replacing Text.
   static void writeText(int64_t Value, COLstring& Text);

private:
   int64_t Value = 0;
};

class VXMtableInternalDateTimeItem : public VXMtableItem
{
public:
   static const Kind ClassKind = DateTimeKind;
   Kind kind() const override { return ClassKind; }
   explicit VXMtableInternalDateTimeItem(const COLref<VXMdateTimeInternal>& DateTime = nullptr)
       : VXMtableItem(DateTime)
   {
   }
   void print(COLostream& Out) const override;
   COLstring valueAsString() const override;
   COLstring& getString() override;
   double getDouble() const override;
   int64_t getInteger() const override;
   VXMdateTimeInternal* getDateTime() override { return ensureDateTime(); }
   // Copies every field of Value into the cell's own object.
   void setDateTime(const VXMdateTimeInternal& Value);

private:
   // The date-time text, creating the object first (the reads that fail need it).
   COLstring dateTimeText() const;
};

class VXMtableInternalInvalidItem : public VXMtableItem
{
public:
   static const Kind ClassKind = InvalidKind;
   Kind kind() const override { return ClassKind; }
   explicit VXMtableInternalInvalidItem(const COLref<VXMdateTimeInternal>& DateTime = nullptr)
       : VXMtableItem(DateTime)
   {
   }
   void print(COLostream& Out) const override;
   COLstring valueAsString() const override { return COLstring(); }
   unsigned state() const override { return InvalidState; }
   COLstring& getString() override { return Text; }
   double getDouble() const override { return 0.0; }
   int64_t getInteger() const override { return 0; }
   VXMdateTimeInternal* getDateTime() override { return ensureDateTime(); }
   // Creates the object if absent, makes it null, then marks it invalid.
   void resetDateTime() override;

private:
   COLstring Text;
};
