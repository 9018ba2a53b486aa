#pragma once

#include "Dataset.h"
#include "DatasetModel.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Dataset;
class DbGrid;
class SearchField;
class ChangeFollower;
class Interaction;
struct ImportBook;
class QLabel;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// A screen that shows a dataset in a read-only grid: whatever a screen puts
// above the grid, the grid, and a bottom bar that ends with "Выход" (Esc).
// A double click on a row runs activateRow(); so does Ctrl+Enter in the grid
// on a screen that asks for it (setEnterActivates), through enterRow(): Enter
// alone never changes anything.  The screen
// opens with the focus in its grid, and Space never closes it.
//
// The list follows other workstations: when the database says that a table
// its statement reads was written by another connection, the screen reads
// its rows again — at most once a second, only while it is shown (a hidden one
// catches up when shown), keeping the current row (by id), the sort and the
// search — and says briefly under the grid who changed it and when.  A list of
// one table's rows may read just the rows changed (followRowsById).
class GridScreen : public QDialog {
    Q_OBJECT
public:
    GridScreen(Dataset& dataset, Interaction& interaction, const QString& objectName, const QString& caption,
               std::vector<GridColumn> columns, QWidget* parent = nullptr);
    // A screen that owns its dataset: it becomes the screen's child.
    GridScreen(std::unique_ptr<Dataset> dataset, Interaction& interaction, const QString& objectName,
               const QString& caption, std::vector<GridColumn> columns, QWidget* parent = nullptr);

    Dataset& dataset() const { return m_dataset; }
    DbGrid* grid() const { return m_grid; }
    QPushButton* exitButton() const { return m_exit; }

    // Shows the screen over its list: the first rows at once, the rest read
    // while the person looks at them; the list is closed with the screen.
    void showList();
    // Shows the screen over only the rows `keep` accepts (all of them read
    // first); the list is closed with the screen.
    void showListWhere(Dataset::RowFilter keep);
    // A column whose cells carry a "…" button: a click makes its row current and
    // runs `action` on it through the seam.
    void addRowButton(int column, std::function<void()> action);

protected:
    // A button on the bottom bar, before "Выход"; its command runs through the
    // seam.  Enter presses none of them unless a screen makes one its default.
    QPushButton* addBarButton(const QString& objectName, const QString& caption, std::function<void()> command = {});
    void addBarWidget(QWidget* widget, int stretch = 0);
    void addBarStretch();
    // The button that creates a new row: Ins presses it, and Enter never does.
    void setCreateButton(QPushButton* button);
    // A search field on the bottom bar over `field` of the grid's rows.
    SearchField* addSearch(const QString& field, bool anywhere = false);
    // "История изменений" of the current row, a row of `table` ("schema.table").
    void offerRowHistory(const QString& table, const QString& idField = QStringLiteral("id"));
    // Each row of the list is a row of `table`, with the reference books'
    // names beside it: rows of `table` another workstation changed are read
    // again by their ids (`idField`), a few times a second, rather than the
    // whole list once a second.
    void followRowsById(const QString& table, const QString& idField = QStringLiteral("id"));
    // "Импорт из таблицы…" on the bottom bar: a spreadsheet read into the book
    // `book` describes; the list is read again after it.
    void offerImport(std::function<ImportBook()> book);
    QPushButton* importButton() const { return m_import; }
    // The totals row under the grid: the number of rows and the sums of `fields`.
    void showTotals(QStringList fields);
    // A widget above the grid (headers, captions), in the order they are added.
    void addAbove(QWidget* widget);
    // Lays the screen out at `size` and fixes its border; the last call counts.
    void finishLayout(const QSize& size);

    // A double click on a row.
    virtual void activateRow() {}
    // Ctrl+Enter on a row, when setEnterActivates(): activateRow() unless a
    // screen asks first.
    virtual void enterRow() { activateRow(); }
    void setEnterActivates(bool activates) { m_enterActivates = activates; }
    void keyPressEvent(QKeyEvent* event) override;

    // Runs an action and comes back to the remembered row number, when the list
    // still has rows.
    void keepingRow(const std::function<void()>& action);
    Interaction& interaction() const { return m_interaction; }
    QHBoxLayout* bottomBar() const { return m_bottom; }

    void showEvent(QShowEvent* event) override;

private:
    void followChanges();
    void rereadKeepingPlace();

    Dataset& m_dataset;
    Interaction& m_interaction;
    DbGrid* m_grid = nullptr;
    QPushButton* m_exit = nullptr;
    QPushButton* m_import = nullptr;
    QHBoxLayout* m_bottom = nullptr;
    QPushButton* m_create = nullptr;
    bool m_hasRowButton = false;
    bool m_enterActivates = false;
    QVBoxLayout* m_layout = nullptr;
    int m_above = 0;
    ChangeFollower* m_follower = nullptr;
    QLabel* m_updated = nullptr;
};
