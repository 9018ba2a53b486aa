#pragma once

#include <QLabel>

class DbGrid;

// The totals row under a grid: the number of rows and the sums of its model's
// total fields, kept up to date as the rows change, the model included (a grid
// that switches between models, one per shift); made when it is shown.
class TotalsLine : public QLabel {
    Q_OBJECT
public:
    TotalsLine(DbGrid& grid, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();
    void refresh();

    DbGrid& m_grid;
    bool m_stale = false;   // the rows changed while it was not shown
    QList<QMetaObject::Connection> m_following;
};
