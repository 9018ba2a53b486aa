#pragma once

#include "ShiftRecords.h"

#include <QDialog>
#include <QString>

#include <functional>

class DatasetModel;
class Dataset;
class DbGrid;
class Interaction;
class QCheckBox;
class QDateEdit;
class QPushButton;
class SearchField;
class DataModule;
class WorkRecordEditor;

// The production journal: the work records of one date, one shift at a time,
// where records are added and changed.  It also keeps, for the whole run, who
// is logged in and the current shift.
class ProductionJournal : public QDialog {
    Q_OBJECT
public:
    ProductionJournal(DataModule& dm, Interaction& interaction, WorkRecordEditor& editor, QWidget* parent = nullptr);

    // Identity left here by the login.
    int currentShift = 1;   // 1, 2, 3, or 4 for overtime

    // "Заявки": the production orders screen.
    std::function<void()> openOrders;
    // "Наряд": the shift's piecework order, printed.
    std::function<void()> printOrder;
    DbGrid* grid() const { return m_grid; }

    // What the account rules switch.
    void setRecordCommandsEnabled(bool enabled);   // "Добавить", "Изменить", "Удалить", "Принять"
    bool recordCommandsEnabled() const;
    void setBrowsingEnabled(bool enabled);   // shifts, date, "Выходной", "Обновить", the grid

    // Shows the journal on a day and shift (each other opening: today).
    void showDay(const QDate& day, int shift);

    Dataset& currentDataset() const;
    // The records of the day shown, shift by shift.
    ShiftRecords& records() { return m_records; }
    QDate date() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void nameExport();
    void activate();
    void openDay();
    void changeDate();
    void chooseShift(int shift);
    void refresh();
    void addRecord();
    void changeRecord();
    void forEachShift(const std::function<void(Dataset&)>& action);

    DataModule& m_dm;
    ShiftRecords m_records;
    Interaction& m_interaction;
    WorkRecordEditor& m_editor;
    QPushButton* m_shift[4] = {};
    DatasetModel* m_models[4] = {};
    QDateEdit* m_date = nullptr;
    QDate m_dayAsked;   // the day the next opening shows, when not today
    QCheckBox* m_dayOff = nullptr;
    DbGrid* m_grid = nullptr;
    SearchField* m_search = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_orders = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_accept = nullptr;
    QPushButton* m_acceptAll = nullptr;
};
