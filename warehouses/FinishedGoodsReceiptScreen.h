#pragma once

#include <functional>

#include "Dataset.h"
#include "GridScreen.h"

class DbGrid;
class QLineEdit;
class QPushButton;
class DataModule;

// One finished-goods receipt.  While it is empty it offers the finished order
// rows: "Принять" (or a double click) marks a row for this receipt or takes the
// mark off, "Принять все" marks every row no receipt has marked, "Сохранить"
// posts the rows marked for this receipt.  A row marked for another receipt
// shows that receipt's number.  A receipt with lines is only viewed.
class FinishedGoodsReceiptScreen : public GridScreen {
    Q_OBJECT
public:
    FinishedGoodsReceiptScreen(DataModule& dm, Interaction& interaction);

    // Shows the receipt that is current in `receipts`.
    void prepare(const Dataset& receipts);
    void openReceipt(const Dataset& receipts);

private:
    void showingMarksAfter(const std::function<void()>& marking);
    void activateRow() override;
    void markAll();
    void post();

    DataModule& m_dm;
    Dataset spec_in;
    long long m_receipt = 0;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_department = nullptr;
    QLineEdit* m_warehouse = nullptr;
    DbGrid* m_posted = nullptr;
    QPushButton* m_mark = nullptr;
    QPushButton* m_markAll = nullptr;
    QPushButton* m_save = nullptr;
};
