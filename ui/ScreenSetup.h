#pragma once

#include <QIcon>
#include <QString>

class QDateEdit;
class QDialog;
class QFormLayout;
class QKeyEvent;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// The program's icon, drawn once.
QIcon applicationIcon();

// What every window of the program has: its caption, the application icon, a
// close button but no minimise button.  Call fixBorder() once the screen is laid
// out: it fits the screen to a 1024×768 desktop, and lets a screen with a grid
// (or one that will hold grids: `resizable`) be resized and maximised while
// others keep their size.
void setupScreen(QDialog& screen, const QString& objectName, const QString& caption);
void fixBorder(QDialog& screen, bool resizable = false);

// A date picker with a calendar, showing DD.MM.YYYY.
QDateEdit* dateField(QWidget* parent, const QString& objectName);

// A read-only field that shows a value of the document a screen is about; the
// second form adds it to a form with its label.
QLineEdit* shownField(QWidget* parent, const QString& objectName);
QLineEdit* addShownRow(QFormLayout& form, const QString& label, const QString& objectName);

// A push button that tests and the account rules find by its object name.
QPushButton* namedButton(QWidget* parent, const QString& objectName, const QString& caption);
// Any widget, named so: new W(…) handed back with its object name set.
template <class W>
W* named(W* widget, const QString& objectName)
{
    widget->setObjectName(objectName);
    return widget;
}
// Ins with no modifier presses `create` when it is there to press (shown and
// enabled); whether it did.  Screens create by Ins, never by Enter.
bool insertPresses(const QKeyEvent& event, QPushButton* create);

// A line above a grid that begins with a period: "С" [from] "по" [to], the
// date fields named "from" and "to"; a screen adds the rest of the line to
// `layout`.
struct PeriodLine {
    QWidget* widget;
    QHBoxLayout* layout;
    QDateEdit* from;
    QDateEdit* to;
};
PeriodLine periodLine(QWidget* parent);

// A small dialog laid out: `content` above a row of buttons: `left` (when
// given) at the left, then the confirming button, which Enter presses, and
// "Отмена", which closes the dialog.  Fixes the border; the confirming button.
QPushButton* layOutDialog(QDialog& dialog, QLayout* content, const QString& confirmName, const QString& confirmCaption,
                          QPushButton* left = nullptr);
