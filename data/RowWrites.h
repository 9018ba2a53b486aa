#pragma once

#include "SqlText.h"

#include <QString>

class Connection;

// The program writes the reference books and the document headers through two
// routines of the database, which check the account's rules, the row's
// version and the rules of the books, and refuse in the person's words:
//   public.erp_save(table, id, values, version)   adds or changes a row
//   public.erp_delete(table, id)                  deletes one
// Neither is ever sent twice (Connection::call).

// SQLSTATEs of the refusals a row editor tells apart.
inline constexpr char ChangedElsewhereState[] = "VZ002";   // the row was saved meanwhile
inline constexpr char GoneElsewhereState[] = "VZ003";      // the row was deleted meanwhile

// Adds a row of `table` (id 0) or changes row `id`, with `values`; a change
// with a `version` goes through only while the row still has it (xmin, as read
// by rowVersion()).  Returns the row's id.  Throws DbError.
long long saveRow(Connection& connection, const QString& table, long long id, const sql::Row& values,
                  const QString& version = {});
// Deletes row `id` of `table`.  Throws DbError when the database refuses.
void deleteRow(Connection& connection, const QString& table, long long id);
