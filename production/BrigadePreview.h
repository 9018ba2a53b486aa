#pragma once

#include "Dataset.h"

#include <QDialog>

class DbGrid;
class QLabel;
class DataModule;

// The shares of a brigade's record before they are written: each member's
// pieces, rejects, hours and earnings, and their totals, which are the
// record's own.  "Разделить" accepts the division, "Назад" goes back to change
// the coefficients.
class BrigadePreview : public QDialog {
    Q_OBJECT
public:
    explicit BrigadePreview(DataModule& dm, QWidget* parent = nullptr);

    // Reads the shares of the record by the rule ('equal', 'ktu', 'hours_ktu').
    void prepare(long long record, const QString& rule);
    void closeShares() { m_shares.close(); }
    const Dataset& shares() const { return m_shares; }

private:
    Dataset m_shares;
    QLabel* m_totals = nullptr;
};
