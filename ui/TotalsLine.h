#pragma once

#include <QLabel>

class DbGrid;

// The totals row under a grid: the number of rows and the sums of its model's
// total fields, kept up to date as the rows change, the model included (a grid
// that switches between models, one per shift).
class TotalsLine : public QLabel {
    Q_OBJECT
public:
    TotalsLine(DbGrid& grid, QWidget* parent);

private:
    void follow();
    void refresh();

    DbGrid& m_grid;
    QList<QMetaObject::Connection> m_following;
};
