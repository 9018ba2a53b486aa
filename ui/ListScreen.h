#pragma once

#include "GridScreen.h"

#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class Dataset;
class EditorScreen;
class Interaction;
class QPushButton;
class SearchField;

// A list of one reference book over a dataset of its own.  A screen states only what
// is its own; the list does the rest:
//  - a read-only grid with whole-row selection; a double click presses the
//    second button;
//  - the bottom bar "Добавить", the second button ("Изменить", or "Выбрать" in a
//    pick mode), "Удалить", the search field and "Выход";
//  - "Добавить" and "Изменить" prepare the list's editor and show it; the list
//    comes back to the remembered row number afterwards;
//  - the search field keeps the rows whose search field begins with the text;
//  - "Удалить" asks, deletes the current row by id, re-reads the list and comes
//    back to the remembered row number;
//  - a click on a title sorts by the orders the screen lists for that column;
//  - the mode says whom the list picks for, or that it browses.
//
// Whom a list picks a row for.
enum class PickFor {
    Nobody,            // browsing from the main menu
    OperationType,     // an operation's type
    ProcessProduct,    // a process card's product
    ProcessSource,     // a process card's source item
    ReceiptLine,       // the item of a raw-material receipt line
    TransferLine,      // the item of a move between warehouses
    OrderRow,          // the item of an order row: only items with a process
    WorkRecord,        // the worker of a work record
    BrigadeMember,     // a member of the brigade a work record is divided among
    OrderHeader,       // an order's customer or executor
    PurchaseRequest,   // a purchase request's supplier or employee
};

class ListScreen : public GridScreen {
    Q_OBJECT
public:
    struct Spec {
        QString objectName;
        QString caption;
        std::vector<GridColumn> columns;
        QString searchField = QStringLiteral("s_caption");
        QString deletedTable;   // the table whose rows "Удалить" deletes (deleteRow); empty: no deleting
        QString deleteQuestion = QStringLiteral("Удалить строку?");
        // field -> {order when the current order holds "DESC", order otherwise};
        // so every click turns the direction round.
        std::map<QString, std::pair<QString, QString>> titleSorts = {};
        // The screen deletes in its own way (deleteCurrent()) instead of by a statement.
        bool ownDelete = false;
    };

    // The list owns its dataset; its editor re-reads it after a save.
    ListScreen(std::unique_ptr<Dataset> dataset, Interaction& interaction, Spec spec, EditorScreen* editor = nullptr,
               QWidget* parent = nullptr);

    PickFor pickingFor() const { return m_pickFor; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* secondButton() const { return m_second; }
    QPushButton* deleteButton() const { return m_delete; }
    SearchField* searchField() const { return m_search; }

    // Browsing from the main menu: "Добавить" and "Удалить" shown.
    void prepareBrowse();

    // Picking for another screen: "Выбрать" hands the current row to the caller's
    // handler, which takes what it needs from it, and closes the list; nothing is
    // handed back from an empty list.
    using PickHandler = std::function<void(const Dataset& row)>;
    void preparePick(PickFor caller, PickHandler handler, bool keepAdd = false);
    // After a pick: "Добавить" and "Удалить" shown again, the second button
    // "Изменить", browsing.
    void endPick();
    // A whole pick for another screen: the list read, shown for `caller`, the
    // chosen row's id and its `nameField` handed to `picked`, the list closed.
    void pickRow(PickFor caller, const std::function<void(long long id, const QString& name)>& picked,
                 const QString& nameField, bool keepAdd = false);

protected:
    // "Добавить": by default the editor, prepared for a new row.
    virtual void add();
    // The second button in browse mode: change the current row (the list is not
    // empty; the row number is remembered and restored around it).  By default the
    // editor, filled from the current row.
    virtual void change();
    EditorScreen* editor() const { return m_editor; }
    // The second button in a pick mode; by default hands the row to the handler.
    virtual void pick();
    PickHandler m_pickHandler;
    // "Удалить": by default asks and deletes the current row with the statement.
    virtual void deleteCurrent();
    // A double click presses the second button.
    void activateRow() override;

private:
    bool deletes() const { return !m_spec.deletedTable.isEmpty() || m_spec.ownDelete; }
    void second();
    void sortByTitle(const QString& field);

    Spec m_spec;
    PickFor m_pickFor = PickFor::Nobody;
    EditorScreen* m_editor;
    QPushButton* m_add = nullptr;
    QPushButton* m_second = nullptr;
    QPushButton* m_delete = nullptr;
    SearchField* m_search = nullptr;
};
