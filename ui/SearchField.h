#pragma once

#include <QLineEdit>

class Dataset;

// The search field of a list: typing keeps only the rows whose field begins
// with the text (an empty text shows them all again); Up and Down move the
// list's current row and do nothing else.
class SearchField : public QLineEdit {
    Q_OBJECT
public:
    SearchField(Dataset& dataset, const QString& field, QWidget* parent = nullptr);

    // "Contains" instead of "begins with".
    void setMatchAnywhere(bool anywhere);
    // Applies the text again (after another filter took its place).
    void reapply() { search(text()); }
    // Searches another dataset from now on (a screen that switches between
    // several, one per shift); the one left shows all its rows again.
    void follow(Dataset& dataset);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void search(const QString& text);

    Dataset* m_dataset;
    QString m_field;
    bool m_anywhere = false;
};
