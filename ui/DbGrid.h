#pragma once

#include "DatasetModel.h"

#include <QTableView>

// A read-only grid over a dataset: whole rows are selected, and the selected row
// and the dataset's current row follow each other.  Titles are centred and bold;
// a click on a title reports the column's field.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);

    // The grid takes the model (it becomes its child) and follows its dataset.
    void setDatasetModel(DatasetModel* model);
    DatasetModel* datasetModel() const { return m_model; }

signals:
    void titleClicked(const QString& field);

private:
    void showCurrentRow(int row);

    DatasetModel* m_model = nullptr;
    QMetaObject::Connection m_follow;
};
