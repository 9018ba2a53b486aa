#pragma once

#include "Dataset.h"
#include "Decimal.h"

#include <QDialog>

class Brigade;
class DataModule;
class FieldFrame;
class Interaction;
class LookupCombo;
class NumberEdit;
class Picker;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ShiftRecords;

// The work-record editor: one worker's output of one operation on one order
// row in one shift.  Adding, the person chooses the product, the order row and
// the worker and records the pieces ("Запись"); the record can then be divided
// among a brigade.  Changing, the worker, the rejects and the hours of a
// record change.
class WorkRecordEditor : public QDialog {
    Q_OBJECT
public:
    WorkRecordEditor(DataModule& dm, Interaction& interaction, Picker& workers);

    // Whether the editor adds a record or changes the journal's current one.
    bool changing() const { return m_changing; }
    int shift = 1;   // the journal's current shift

    // The journal's records, read again after each write.
    void setShiftRecords(ShiftRecords* records) { m_records = records; }

    // Set up by the journal before it shows the editor.
    void prepareAdd(const QDate& date);
    void prepareEdit(const Dataset& record);
    // After the journal has shown it for a change.
    void afterEdit();

    long long recordId() const { return m_recordId; }
    long long workerId() const { return m_worker; }

    // "Запись".
    void record();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildRecordFields();
    void chooseProduct();
    void chooseRow();
    void leaveQuantity();
    void pickWorker();
    void showOperation();
    void insert(const Decimal& quantity);
    void update();

    DataModule& m_dm;
    Interaction& m_interaction;
    Picker& m_workers;
    ShiftRecords* m_records = nullptr;

    Dataset m_products;
    Dataset m_rows;
    Dataset m_operations;
    Dataset m_rowOfRecord;
    Dataset m_orderOfRecord;

    bool m_changing = false;
    long long m_worker = 0;
    long long m_item = 0;
    long long m_recordId = 0;
    long long m_order = 0;
    long long m_orderRow = 0;
    long long m_formerWorker = 0;
    Decimal m_basePrice;
    Decimal m_totalPrice;
    Decimal m_quantityLimit;
    QString m_version;   // changing: the record as it was read

    FieldFrame* m_fields = nullptr;
    LookupCombo* m_product = nullptr;
    LookupCombo* m_row = nullptr;
    QLineEdit* m_workerName = nullptr;
    QToolButton* m_pickWorker = nullptr;
    QLabel* m_operationCaption = nullptr;
    NumberEdit* m_quantity = nullptr;
    NumberEdit* m_hours = nullptr;
    QDateEdit* m_date = nullptr;
    NumberEdit* m_rejects = nullptr;
    QLineEdit* m_basePriceField = nullptr;
    QLineEdit* m_totalPriceField = nullptr;
    QLineEdit* m_sum = nullptr;
    QPushButton* m_record = nullptr;
    QLabel* m_number = nullptr;
    Brigade* m_brigade = nullptr;
};
