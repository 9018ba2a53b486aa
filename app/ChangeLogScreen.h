#pragma once

#include "GridScreen.h"

class QComboBox;
class QDateEdit;
class DataModule;

// "Журнал изменений": the changes of a period, newest first, by login and by
// book, with what each changed; a double click shows the whole history of the
// row changed, a deleted row's too.  For administrators.
class SearchField;

class ChangeLogScreen : public GridScreen {
    Q_OBJECT
public:
    ChangeLogScreen(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

    // This month's changes, all logins and books.
    void open();
    // The same, read but not shown.
    void prepare();
    // Reads the changes the boxes name.
    void showChanges();

protected:
    void activateRow() override;

private:
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_login = nullptr;
    QComboBox* m_book = nullptr;
    SearchField* m_search = nullptr;
};
