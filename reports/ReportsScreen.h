#pragma once

#include "Dataset.h"
#include "GridScreen.h"

#include <QDate>

#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class DataModule;
class WorkerRecords;

// "Сводные отчеты": for a period (this month unless chosen), earnings by
// worker, output by product and operation, or the progress of order rows, with
// totals; a worker's line opens that worker's records.  Printable, and any of
// them to a spreadsheet from the grid's menu.
class ReportsScreen : public GridScreen {
    Q_OBJECT
public:
    ReportsScreen(DataModule& dm, Interaction& interaction, WorkerRecords& records);

    enum class Report { ByWorker, ByProduct, ByOrder };
    // Reads the report chosen for the period chosen.
    void build();
    // The earnings by worker from the first of a day's month to that day
    // (this month's, unless told).
    void prepare(const QDate& day = QDate::currentDate());
    void open(const QDate& day = QDate::currentDate());
    QString totals() const;

private:
    void activateRow() override;
    void print();
    Dataset& current() const;
    Report report() const;

    WorkerRecords& m_records;
    Dataset m_byProduct;
    Dataset m_byOrder;
    DatasetModel* m_models[3] = {};
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_report = nullptr;
    QLabel* m_totals = nullptr;
    // The report and period the grid's rows are of; none while not formed.
    struct Formed {
        Report report;
        QDate from, to;
    };
    std::optional<Formed> m_formed;
};
