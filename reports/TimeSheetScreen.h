#pragma once

#include "GridScreen.h"

class QComboBox;
class QDateEdit;
class Connection;
class DataModule;

// "Табель по времени": a shift's monthly time sheet, workers by days 1–31 with
// weekends marked, the hours of each day and of the month; printable as the
// standard form.
class TimeSheetScreen : public GridScreen {
    Q_OBJECT
public:
    TimeSheetScreen(DataModule& dm, Interaction& interaction);

    void open();
    void showMonth(int month, int year, int shift);

private:
    void print();
    void markDays();

    Connection& m_connection;
    QDateEdit* m_month = nullptr;
    QComboBox* m_shift = nullptr;
};
