#pragma once

#include "EditorScreen.h"

class QLabel;
class QLineEdit;

// A new line of a document (a row of a customer order, a line of a receipt
// order): an item picked with "…", a quantity in the item's unit and a price,
// with whatever fields a document adds.  The frame names the document; the
// editor only adds lines, it never changes one.
class NewLineEditor : public EditorScreen {
    Q_OBJECT
public:
    NewLineEditor(Interaction& interaction, const QString& objectName, const QString& caption,
                  const QString& documentTitle);

    // Empty fields for a new line of `document`.
    void prepareFor(long long document);
    long long document() const { return m_document; }

protected:
    // The common fields, added where the document's layout wants them.
    QLineEdit* addItemField(const QString& label);
    NumberEdit* addQuantityField(NumberEdit::Kind kind);
    NumberEdit* addPriceField(NumberEdit::Kind kind);
    // The item chosen: its name, and its unit beside the quantity.
    void showItem(const QString& name, const QString& unit);

    // "…" of the item.
    virtual void pickItem() = 0;

    void clear() override;
    void done(int result) override;

private:
    void fill(const Dataset&) override {}
    void update() override {}

    QString m_documentTitle;
    long long m_document = 0;
    QLineEdit* m_item = nullptr;
    NumberEdit* m_quantity = nullptr;
    QLabel* m_unit = nullptr;
    NumberEdit* m_price = nullptr;
};
