/*
 * Stores environment variables in a map and turns them into a pointer array or a zero-separated
 * block. The map compares names through compareNames(), so lookup and output order follow one
 * rule. Each variable owns its malloc'd texts, and envp() hands out the NameValue pointers
 * themselves, not copies. Code that frees or replaces such a text must therefore set
 * ArrayOutOfDate, which makes the next envp() rebuild its array; toBlock() and applyToProcess()
 * read the map directly.
 */
#include "PIPenvironment.h"

#include "PIPutils.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The copy comes from malloc, so it must be released with std::free, not delete. Null stays null.
char* duplicate(const char* Text)
{
   return Text == nullptr ? nullptr : ::strdup(Text);
}

char* joinNameValue(const char* Name, const char* Value)
{
   COLstring Text(Name);
   Text += "=";
   Text += Value == nullptr ? "" : Value;
   return ::strdup(Text.c_str());
}
} // namespace

PIPenvironmentVariable::PIPenvironmentVariable()
    : Name(duplicate("")), Value(duplicate("")), NameValue(duplicate("="))
{
}

PIPenvironmentVariable::PIPenvironmentVariable(const char* NewName, const char* NewValue)
    : Name(duplicate(NewName)), Value(duplicate(NewValue)),
      NameValue(joinNameValue(NewName, NewValue))
{
}

PIPenvironmentVariable::PIPenvironmentVariable(const PIPenvironmentVariable& Other)
    : Name(duplicate(Other.Name)), Value(duplicate(Other.Value)),
      NameValue(duplicate(Other.NameValue))
{
}

PIPenvironmentVariable& PIPenvironmentVariable::operator=(const PIPenvironmentVariable& Other)
{
   if (this != &Other)
   {
      char* NewName = duplicate(Other.Name);
      char* NewValue = duplicate(Other.Value);
      char* NewNameValue = duplicate(Other.NameValue);
      freeAll();
      Name = NewName;
      Value = NewValue;
      NameValue = NewNameValue;
   }
   return *this;
}

PIPenvironmentVariable::~PIPenvironmentVariable()
{
   freeAll();
}

void PIPenvironmentVariable::freeAll()
{
   std::free(Name);
   std::free(Value);
   std::free(NameValue);
   Name = Value = NameValue = nullptr;
}

void PIPenvironmentVariable::setValue(const char* NewName, const char* NewValue)
{
   // Both copies are made before the old texts go, so the arguments may point into this very
   // object. A null NewValue leaves Value null and NameValue as "Name=".
   char* ValueCopy = duplicate(NewValue);
   char* NameValueCopy = joinNameValue(NewName, NewValue);
   std::free(Value);
   std::free(NameValue);
   Value = ValueCopy;
   NameValue = NameValueCopy;
}

void PIPenvironmentVariable::empty()
{
   std::free(Value);
   Value = nullptr;
   char* NameValueCopy = joinNameValue(Name, nullptr);
   std::free(NameValue);
   NameValue = NameValueCopy;
}

PIPenvironment::PIPenvironment(char** Envp) : ArrayOutOfDate(true)
{
   if (Envp == nullptr)
      return;
   for (char** pEntry = Envp; *pEntry != nullptr; ++pEntry)
   {
      COLstring Entry(*pEntry);
      COLstring Name, Value;
      Entry.split(Name, Value, "=");
      // Names that differ only in case count as one: after "Path=a", an entry "PATH=b" is skipped.
      if (Variables.find(Name) != nullptr)
         continue;
      Variables.insert(Name, PIPenvironmentVariable(Name.c_str(), Value.c_str()));
   }
}

PIPenvironment::~PIPenvironment() = default;

int PIPenvironmentNameCompare::operator()(const COLstring& First, const COLstring& Second) const
{
   return PIPenvironment::compareNames(First, Second);
}

int PIPenvironment::compareNames(const COLstring& First, const COLstring& Second)
{
   // Comparing in upper case also fixes the order: '_' sorts after the letters, so "AXB" comes
   // before "A_B", while "path" and "PATH" give 0.
   COLstring A(First);
   COLstring B(Second);
   A.toUpper();
   B.toUpper();
   return std::strcmp(A.c_str(), B.c_str());
}

void PIPenvironment::setVariable(const COLstring& Name, const COLstring& Value)
{
   // Needed on both paths: an insert adds a pointer, and an update frees the text the array may
   // still point to.
   ArrayOutOfDate = true;
   auto Place = Variables.find(Name);
   if (Place == nullptr)
   {
      Place = Variables.insert(Name, PIPenvironmentVariable(Name.c_str(), Value.c_str()));
      COL_PRE(Place != NULL);
      return;
   }
   Variables.value(Place).setValue(Name.c_str(), Value.c_str());
}

void PIPenvironment::clear()
{
   Variables.removeAll();
   ArrayOutOfDate = true;
}

const char** PIPenvironment::envp()
{
   if (ArrayOutOfDate)
   {
      int Count = static_cast<int>(Variables.size());
      Array.resize(Count);
      // The bound is inclusive because slot Count holds the closing null: with two variables,
      // slots 0 and 1 are filled below and slot 2 stays null.
      for (int i = 0; i <= Count; ++i)
         Array.items()[i] = nullptr;
      int i = 0;
      for (auto Place = Variables.first(); Place != nullptr; Place = Variables.next(Place))
         Array[i++] = Variables.value(Place).NameValue;
      ArrayOutOfDate = false;
   }
   return Array.items();
}

void PIPenvironment::toBlock(COLstring& Block)
{
   // Measured first so that the block is reserved in one go: "A=1" and "B=22" ask for 2 + 4 + 5 =
   // 11 bytes, of which 10 are written.
   int Total = 2;
   for (auto Place = Variables.first(); Place != nullptr; Place = Variables.next(Place))
      Total += static_cast<int>(std::strlen(Variables.value(Place).NameValue)) + 1;
   Block.clear();
   Block.reserve(Total);
   for (auto Place = Variables.first(); Place != nullptr; Place = Variables.next(Place))
   {
      const char* Text = Variables.value(Place).NameValue;
      Block.append(Text, static_cast<int>(std::strlen(Text)));
      Block.append(1, '\0');
   }
   Block.append(1, '\0');
}

void PIPenvironment::applyToProcess()
{
   for (auto Place = Variables.first(); Place != nullptr; Place = Variables.next(Place))
   {
      const PIPenvironmentVariable& Variable = Variables.value(Place);
      // Value is null after empty(), hence the fallback to an empty text.
      PIPsetenvFunction(COLstring(Variable.Name),
                        COLstring(Variable.Value == nullptr ? "" : Variable.Value));
   }
}

void PIPenvironment::removeFromProcess()
{
   // empty() frees the texts the array points to. The variables stay in the map as "Name=", so
   // countOfVariable() does not change.
   ArrayOutOfDate = true;
   for (auto Place = Variables.first(); Place != nullptr; Place = Variables.next(Place))
   {
      PIPenvironmentVariable& Variable = Variables.value(Place);
      Variable.empty();
      PIPsetenvFunction(COLstring(Variable.Name), COLstring());
   }
}

int PIPenvironment::countOfVariable() const
{
   return static_cast<int>(Variables.size());
}
