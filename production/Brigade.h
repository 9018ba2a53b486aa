#pragma once

#include "BrigadePreview.h"
#include "Dataset.h"

#include <QObject>

class DataModule;
class DbGrid;
class Interaction;
class NumberEdit;
class Picker;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The brigade a work record is divided among: the list of its members with
// each one's hours and КТУ, "Добавить" (a worker picked from the workers),
// "Удалить", "Применить" (the current member's hours and КТУ), the rule of
// division, and "Сохранить", which shows the shares and divides the record.
// Its widgets belong to the screen that lays them out.
class Brigade : public QObject {
    Q_OBJECT
public:
    Brigade(DataModule& dm, Interaction& interaction, Picker& workers, QWidget* screen);

    QWidget* list() const;
    QHBoxLayout* coefficients() const { return m_coefficients; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* saveButton() const { return m_save; }

    // The brigade of a record just written: its own worker heads it, with the
    // record's hours and a full share.
    void startFor(long long record, long long worker, long long hours);
    // Whether its commands can be used (once the record is written).
    void setEnabled(bool enabled);
    // A brigade that was not divided goes; the record stays whole.
    void drop();
    // The list is closed (the editor closes).
    void close();

signals:
    // "Сохранить" divided the record, or tried and dropped the brigade.
    void finished();

private:
    void addMember();
    void removeMember();
    void showMember();
    void applyMember();
    void divide();
    void insertMember(long long person);

    DataModule& m_dm;
    Interaction& m_interaction;
    Picker& m_workers;
    QWidget* m_screen;
    Dataset m_members;
    BrigadePreview m_preview;
    long long m_record = 0;
    long long m_worker = 0;   // the record's own worker
    long long m_hours = 0;    // the record's hours

    DbGrid* m_list = nullptr;
    QHBoxLayout* m_coefficients = nullptr;
    NumberEdit* m_memberHours = nullptr;
    NumberEdit* m_memberKtu = nullptr;
    QPushButton* m_apply = nullptr;
    QComboBox* m_rule = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_save = nullptr;
};
