#pragma once

#include "Dataset.h"
#include "ListScreen.h"

class Connection;

// What the item list and the second item list share: names searched anywhere in
// them, painted items on a light green ground, the order "marka, s_nom ASC" set
// each time the list comes back to the front, and the title clicks that sort by
// name or kind.
class ItemList : public ListScreen {
    Q_OBJECT
public:
    // A list of the whole catalogue (itemsWhere("ii.id <> 0")), over a dataset of its own.
    ItemList(Connection& connection, Interaction& interaction, Spec spec, EditorScreen* editor = nullptr);

    // Each item that meets `condition` (on "ii", the item), with its kind,
    // type, unit, whether it is painted ("+" in s_ral) and its number of
    // processes (tp_cnt), by name then kind.  Once per process that makes it
    // (id_proc_tech, and the process's material id_gds and s_caption_gds), or
    // once.
    enum class Rows { PerProcess, PerItem };
    static QString itemsWhere(const QString& condition, Rows rows = Rows::PerProcess);
    // The order the statement gives, in the dataset's terms.
    static const QString NameOrder;

    // Picks for another screen from the items `statement` lists and `filter`
    // keeps; the list's own statement is put back afterwards.
    void pickFrom(PickFor caller, const QString& statement, Dataset::RowFilter filter, PickHandler handler);

    // Each time the list is shown, and when a dialog it opened has closed.
    void activate();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};
