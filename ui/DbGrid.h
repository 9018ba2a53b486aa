#pragma once

#include "DatasetModel.h"

#include <QSet>
#include <QTableView>

#include <vector>

// A read-only grid over a dataset: whole rows are selected, and the selected row
// and the dataset's current row follow each other.  Titles are centred and bold;
// a click on a title reports the column's field.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);

    // The grid takes the model (it becomes its child) and follows its dataset.  A
    // grid can switch between several models.
    void setDatasetModel(DatasetModel* model);
    DatasetModel* datasetModel() const { return m_model; }

    // A column whose cells carry a small "…" button at their left; a click on it
    // reports the row.
    void setEllipsisColumn(int column);

    // Column widths the person set by dragging a title's edge, kept between runs.
    bool widthsSetByPerson() const { return m_widthsSetByPerson; }
    QByteArray widthState() const;
    void restoreWidths(const QByteArray& state);

signals:
    void titleClicked(const QString& field);
    void datasetModelChanged();
    void ellipsisClicked(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCurrentRow(int row);
    // Columns as wide as their contents, until the person sets a width; the room
    // left over goes to the widest text column, so that nothing scrolls that fits.
    void fitColumns();
    void shareSpareRoom();
    void showSortOrder();

    DatasetModel* m_model = nullptr;
    QMetaObject::Connection m_follow;
    bool m_fitting = false;
    bool m_widthsSetByPerson = false;
    bool m_dragging = false;           // the person holds a title's edge
    bool m_refreshWhenShown = false;   // rows came while the grid was hidden
    std::vector<int> m_fittedWidths;
    QSet<DatasetModel*> m_known;   // models the grid has shown, each followed once
};
