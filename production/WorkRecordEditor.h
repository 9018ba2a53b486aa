#pragma once

#include "BrigadePreview.h"
#include "Dataset.h"
#include "Decimal.h"
#include "WorkersScreen.h"

#include <QDialog>

class DbGrid;
class QComboBox;
class Interaction;
class LookupCombo;
class NumberEdit;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class DataModule;

// The work-record editor: one worker's output of one operation on one order
// row in one shift.  In add mode (1) the person chooses the product, the order
// row and the worker and records the pieces; the record can then be divided
// among a brigade.  In edit mode (2) the worker, the rejects and the hours of
// a record change.
class ShiftRecords;

class WorkRecordEditor : public QDialog {
    Q_OBJECT
public:
    WorkRecordEditor(DataModule& dm, Interaction& interaction, WorkersScreen& workers);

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
    const WorkerPickTarget& worker() const { return m_pick; }

    // "Запись".
    void record();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // The parts of the screen, built once by the constructor.
    QGroupBox* recordGroup();
    QHBoxLayout* recordBar();
    QWidget* brigadeGrid();
    QHBoxLayout* coefficientsBar();
    QHBoxLayout* bottomBar(QPushButton*& exit);
    void connectCommands(QPushButton* exit);
    bool m_changing = false;
    void chooseProduct();
    void chooseRow();
    void leaveQuantity();
    void pickWorker();
    void addBrigadeMember();
    void removeBrigadeMember();
    void divide();
    void dropBrigade();   // the brigade list of the record goes
    void insertMember(long long person);
    void showMember();
    void applyMember();
    void setRecordGroupEnabled(bool enabled);
    void setBrigadeEnabled(bool enabled);
    void showOperation();
    void insert(const Decimal& quantity);
    void update();

    DataModule& m_dm;
    ShiftRecords* m_records = nullptr;
    Interaction& m_interaction;
    WorkersScreen& m_workers;

    Dataset app_spec;
    Dataset app_doc_by_gds;
    Dataset tp_operation;
    Dataset v_mnf_requisition;
    Dataset v_mnf_requisition_item;
    Dataset fio_smena_gds;

    WorkerPickTarget m_pick;   // worker, saved worker, worker name, brigade pick
    long long m_item = 0;
    long long m_operation = 0;
    long long m_recordId = 0;
    long long m_order = 0;
    long long m_orderRow = 0;
    long long m_formerWorker = 0;
    Decimal m_basePrice;
    Decimal m_totalPrice;
    Decimal m_quantityLimit;
    QString m_recordOperation;   // edit mode: the record's operation
    QString m_version;           // edit mode: the record as it was read

    QGroupBox* m_group = nullptr;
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
    DbGrid* m_brigade = nullptr;
    QPushButton* m_brigadeAdd = nullptr;
    QPushButton* m_brigadeRemove = nullptr;
    QPushButton* m_save = nullptr;
    NumberEdit* m_memberHours = nullptr;
    NumberEdit* m_memberKtu = nullptr;
    QPushButton* m_applyMember = nullptr;
    QComboBox* m_rule = nullptr;
    BrigadePreview m_preview;
};
