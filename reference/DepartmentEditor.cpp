/*
 * Edits one department: a name, a note, a "Склад" tick that enables a three-item warehouse-type
 * combo, and a parent picked from the department lookup. fill turns the stored type into a combo
 * index, where a negative type means the department is not a warehouse. row writes back both the
 * index and the combo's caption, and clear resets the form to no warehouse. setWarehouse keeps the
 * tick, the combo and its label in step, and every path goes through it. Saves are versioned
 * against cmn_department.department.
 */
#include "DepartmentEditor.h"

#include "DataModule.h"
#include "Dataset.h"
#include "LookupCombo.h"
#include "Lookups.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

DepartmentEditor::DepartmentEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(interaction, QStringLiteral("TForm31"), QStringLiteral("Ведение подразделений"),
                   QStringLiteral("Данные о позиции"), parent),
      cb_department(dm.connection, QStringLiteral("cb_department"), lookups::departments())
{
    m_name = fields().addText(QStringLiteral("Наименование"), QStringLiteral("name"));
    m_note = fields().addText(QStringLiteral("Описание"), QStringLiteral("note"), 4000);
    m_warehouse = new QCheckBox(QStringLiteral("Склад"), this);
    m_warehouse->setObjectName(QStringLiteral("warehouse"));
    fields().addRow(m_warehouse);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("type"));
    m_type->addItems({QStringLiteral("Склад ГП"), QStringLiteral("Склад заготовок"), QStringLiteral("Склад сырья")});
    m_typeLabel = new QLabel(QStringLiteral("Тип склада"), this);
    fields().addRow(m_typeLabel, m_type);
    m_parent = fields().addLookup(QStringLiteral("Род. подразделение"), QStringLiteral("parent"), cb_department);
    fields().setRequired({m_name});
    setVersioned(dm.connection, u"cmn_department.department"_qs);
    fixBorder(*this);

    // Ticking "Склад" proposes a finished-goods warehouse; clearing it makes the
    // department no warehouse at all.
    connect(m_warehouse, &QCheckBox::clicked, this, [this](bool ticked) {
        // QCheckBox::clicked is emitted only when the user clicks, not by setChecked, so the
        // setWarehouse calls in fill and clear do not reach this handler.
        setWarehouse(ticked);
        m_type->setCurrentIndex(ticked ? 0 : -1);
    });
}

// Enables the combo and its label only while the box is ticked, so a type can be picked only for a
// warehouse.
void DepartmentEditor::setWarehouse(bool warehouse)
{
    m_warehouse->setChecked(warehouse);
    m_type->setEnabled(warehouse);
    m_typeLabel->setEnabled(warehouse);
}

void DepartmentEditor::clear()
{
    m_name->clear();
    m_note->clear();
    setWarehouse(false);
    // Index -1 leaves the combo with no current item, so row then writes type -1 and an empty
    // s_type.
    m_type->setCurrentIndex(-1);
}

void DepartmentEditor::fill(const Dataset& row)
{
    m_name->setText(row.text(QStringLiteral("s_caption")).trimmed());
    m_note->setText(row.text(QStringLiteral("s_description")).trimmed());
    // Example: type 1 ticks the box and shows "Склад заготовок". Type -1 clears the box and shows
    // nothing. Type 5 ticks the box but shows no item, because only indices 0 to 2 exist.
    const long long type = row.integer(QStringLiteral("type"));
    setWarehouse(type >= 0);
    m_type->setCurrentIndex(type >= 0 && type < m_type->count() ? int(type) : -1);
    // The parent is selected by its key in the cb_department lookup.
    m_parent->setKey(row.integer(QStringLiteral("id_parent")));
}

// The combo's current index as text, "-1" when nothing is selected.
QString DepartmentEditor::typeIndex() const
{
    return QString::number(m_type->currentIndex());
}

// For a department that is not a warehouse, type is -1 and s_type is empty, because
// QComboBox::currentText is empty at index -1.
sql::Row DepartmentEditor::row() const
{
    return {{u"s_caption"_qs, m_name->text().trimmed()},
            {u"s_description"_qs, m_note->text().trimmed()},
            {u"id_parent"_qs, m_parent->keyOrZero()},
            {u"type"_qs, m_type->currentIndex()},
            {u"s_type"_qs, m_type->currentText()}};
}
