#pragma once

#include "GridScreen.h"

#include <QDate>

class Connection;
class DataModule;
class NumberEdit;
class QLabel;

// One stock count: its lines (the item, its unit and price, what the books
// held when the count was filled, what was counted, the difference and its
// value).  The counted quantity is typed under the grid: Enter writes it and
// moves to the next line, so a storekeeper goes down the column with the
// keyboard alone.  "Заполнить по учету" fills the lines with the warehouse's
// stock; "Провести" posts the differences; "Печать описи" prints the count
// list to count by hand and to sign.
class StockCountScreen : public GridScreen {
    Q_OBJECT
public:
    StockCountScreen(DataModule& dm, Interaction& interaction);

    // Shows the count that is the current row of the counts' list.
    void prepare(const Dataset& count);
    void openCount(const Dataset& count);

private:
    void showCurrentLine();
    void writeCounted();
    void fill();
    void post();
    void print();

    DataModule& m_dm;
    long long m_count = 0;
    QString m_warehouse;
    QDate m_date;
    QLabel* m_head = nullptr;
    NumberEdit* m_counted = nullptr;
};
