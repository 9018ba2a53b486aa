#pragma once

#include <QComboBox>

#include <optional>

class Dataset;

// A drop-down list of the rows of a dataset: it shows one field and stands for
// the row's key.  Nothing chosen is a valid state.
class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    LookupCombo(Dataset& dataset, const QString& keyField, const QString& shownField, QWidget* parent = nullptr);

    Dataset& dataset() const { return *m_dataset; }
    // Lists another dataset from now on (refill() or load() shows it).
    void rebind(Dataset& dataset, const QString& keyField, const QString& shownField);

    // Reads the dataset again; the choice stays on the same key when it is still there.
    void load();
    // Lists the rows the open dataset holds now, choosing the key chosen before.
    void refill();
    void close();   // closes the dataset; the list keeps its entries until the next load

    std::optional<long long> key() const;
    long long keyOrZero() const;                 // the key, or 0 when nothing is chosen
    void setKey(std::optional<long long> key);   // an unknown key chooses nothing
    void choose(int index);                      // -1: nothing

private:
    Dataset* m_dataset;
    QString m_keyField;
    QString m_shownField;
};
