#pragma once

#include "Dataset.h"
#include "ItemList.h"

#include <functional>
#include <optional>

class DataModule;
class ItemEditor;
struct ImportBook;

// The inventory items: products, blanks, materials, paints.  From the main menu
// (and for one kind, from the kinds of nomenclature) it adds, changes and
// deletes items; the "…" of a row opens the item's processes.  Other screens
// pick an item with it: a process's product and source item, a receipt
// line's, a move's line's, and an order row's item (only an item that has a
// process).
class ItemsScreen : public ItemList {
    Q_OBJECT
public:
    // `editor` and the processes are left out for a further copy of the list
    // that only picks.
    ItemsScreen(DataModule& dm, Interaction& interaction, ItemEditor* editor);

    // The kind proposed for a new item; forgotten when the list closes.
    std::optional<long long> defaultKind;
    // Opens the processes of an item (id and name).
    std::function<void(long long item, const QString& marka)> openProcesses;

    // Shows the items of one kind of nomenclature, proposing it for new items.
    void showKind(long long kind);
    // The catalogue as a spreadsheet fills it ("Импорт из таблицы…").
    static ImportBook importBook();

protected:
    void done(int result) override;

private:
    void add() override;
    void change() override;
    void pick() override;

    ItemEditor* m_editor;
    Dataset pt_cnt;
};
