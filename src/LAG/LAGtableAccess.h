// LAGtableAccess: environment.get_table(T [, G]) and its two script types. "Table" presents the
// rows of every result table named T (optionally only inside groups named G) as one sequence of
// "Row" objects, produced lazily in tree order; rows are appended, inserted and deleted through
// it. "Row" reads and writes cells by column name, each write checked against the column type.
// Both are templates of the interpreter's own types (LAGtypes.h).
//
// Live Table and Row objects of one name on one thread are kept consistent: after every insert
// or delete the rows are renumbered and the tables start their sequences again. Both types are
// views of the operation's result tables and expire with the script call that made them.
#pragma once

#include <Python.h>

extern PyTypeObject LAGtableAccessTableType;
extern PyTypeObject LAGtableAccessRowType;
