#pragma once

#include "GridScreen.h"

class Connection;

// "История изменений" of one row: its changes, newest first, one line a field:
// when, the login and the worker it belongs to, the action, the field's
// caption as the screens show it, and its value before and after.
class RowHistoryScreen : public GridScreen {
    Q_OBJECT
public:
    RowHistoryScreen(Connection& connection, Interaction& interaction, QWidget* parent = nullptr);

    // Shows the history of row `id` of `table` ("schema.table"), titled with
    // what the row is; a deleted row's too.
    void open(const QString& table, long long id);
    // The same, read but not shown.
    void prepare(const QString& table, long long id);
};

// "История изменений" in the grid's context menu: the history of its current
// row of `table`, whose id is the grid's `idField`.
void offerHistory(DbGrid& grid, Interaction& interaction, QWidget* screen, const QString& table,
                  const QString& idField = QStringLiteral("id"));
