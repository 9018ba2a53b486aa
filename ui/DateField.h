#pragma once

#include <QDateEdit>

class QAction;

// A date as people type it (dd.MM.yyyy), with its calendar.  Nothing is
// changed behind the person's back: a day the month does not have ("31.02"),
// which the field shows as the month's last day, and a date outside the days
// the books take (01.01.2000 to a year from today) are marked at once and
// refused on saving (problem()).
class DateField : public QDateEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    // Why the date cannot be taken; empty when it can.
    QString problem() const;
    // Shows a date set by the program (a new row's, a row's own), forgetting
    // any day typed before that did not exist.
    void show(const QDate& day);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void mark();
    void forget() const;

    mutable QString m_typed;   // a date that does not exist, as it was typed
    mutable QString m_shown;   // and its day and month as the field shows them instead
    QAction* m_note = nullptr;
};
