#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

#include <optional>

class LookupCombo;
class NumberEdit;
class QLineEdit;
class DataModule;

// The item editor: name, unit, kind, type, sizes, mass and paint consumption.
// An item is painted exactly when its paint consumption is above 0.
class ItemEditor : public EditorScreen {
    Q_OBJECT
public:
    ItemEditor(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

    // The kind proposed for a new item (the item list opened for a kind).
    std::optional<long long> defaultKind;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clear() override;
    void fill(const Dataset& row) override;
    sql::Row row() const override;
    QVariant number(NumberEdit* field) const;
    bool painted() const;

    Dataset m_kinds;
    Dataset m_types;
    Dataset m_units;
    QLineEdit* m_name = nullptr;
    LookupCombo* m_unit = nullptr;
    LookupCombo* m_kind = nullptr;
    LookupCombo* m_type = nullptr;
    NumberEdit* m_width = nullptr;
    NumberEdit* m_thick = nullptr;
    NumberEdit* m_massa = nullptr;
    NumberEdit* m_ralCons = nullptr;
};
