/*
 * Edits one operation of a process: its type, picked through the operation types screen, a state
 * from a lookup limited to ids below 2, a price and a sequence number. The caller sets processId
 * and productId before use. prepareNew reads the next free number of that process from max_num
 * before the empty form is shown. The type name field is read-only, and row() writes the type id
 * kept in m_typeId.
 */
#include "OperationEditor.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "LookupCombo.h"
#include "NumberEdit.h"
#include "OperationTypesScreen.h"
#include "ScreenSetup.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

OperationEditor::OperationEditor(DataModule& dm, Interaction& interaction, OperationTypesScreen& types, QWidget* parent)
    : EditorScreen(interaction, u"TForm10"_qs, u"Операция"_qs, u"Цена операции"_qs, parent), m_types(types),
      operation_state(dm.connection, u"operation_state"_qs, u"select * from mnf_operation.operation_state"_qs),
      max_num(dm.connection, u"max_num"_qs,
              u"select (case when max(o.orderby) is null then 0 else max(o.orderby) end) +1 as orderby from "
              "mnf_operation.operation o where o.id_proc_tech=:id_pt"_qs)
{
    // Only states whose stored id, read as an integer, is 0 or 1 are offered.
    operation_state.setFilter(
        [](const Dataset& ds, int row) { return ds.storedText(row, ds.columnIndex(u"id"_qs)).toLongLong() < 2; });

    auto* typeRow = new QWidget(this);
    auto* typeLayout = new QHBoxLayout(typeRow);
    // The read-only type name and the "…" button share one form row. The button is the only way to
    // set the type.
    typeLayout->setContentsMargins(0, 0, 0, 0);
    m_typeName = new QLineEdit(typeRow);
    m_typeName->setObjectName(u"typeName"_qs);
    m_typeName->setReadOnly(true);
    auto* pick = new QToolButton(typeRow);
    pick->setObjectName(u"pickType"_qs);
    pick->setText(u"…"_qs);
    typeLayout->addWidget(m_typeName);
    typeLayout->addWidget(pick);
    fields().addRow(u"Операция"_qs, typeRow);
    m_state = fields().addLookup(u"Вид"_qs, u"state"_qs, operation_state);
    m_price = fields().addNumber(u"Цена"_qs, u"price"_qs);
    m_orderby = fields().addNumber(u"№ по порядку"_qs, u"orderby"_qs, true);
    fields().setRequired({m_orderby, m_typeName, m_state});
    setVersioned(dm.connection, u"mnf_operation.operation"_qs);
    fixBorder(*this);

    // The click goes through interaction.command rather than calling pickType directly.
    connect(pick, &QToolButton::clicked, this, interaction.command(this, &OperationEditor::pickType));
}

void OperationEditor::showEvent(QShowEvent* event)
{
    EditorScreen::showEvent(event);
    saveButton()->setFocus();
}

void OperationEditor::prepareNew()
{
    max_num.close();
    // The query gives the largest orderby of the process plus 1, or 1 when it has no operations
    // yet. For example, numbers 1, 2 and 5 give 6.
    max_num.setParam(u"id_pt"_qs, processId);
    max_num.open();
    prepareAdd();
    // The number is written after prepareAdd, and the query is closed so the next call rereads the
    // current maximum.
    m_orderby->setText(max_num.text(u"orderby"_qs));
    max_num.close();
}

void OperationEditor::clear()
{
    // m_orderby is not emptied here; for a new operation, prepareNew fills it.
    m_typeId = 0;
    m_typeName->clear();
    m_price->clear();
    m_state->choose(-1);
}

void OperationEditor::fill(const Dataset& row)
{
    m_typeId = row.integer(u"id_type"_qs);
    m_orderby->setText(row.text(u"orderby"_qs));
    m_typeName->setText(row.text(u"s_type"_qs));
    m_price->setText(row.decimal(u"price"_qs).toString(u','));
    m_state->setKey(row.integer(u"id_state"_qs));
}

void OperationEditor::pickType()
{
    // The callback sets both the shown name and the id that row() writes.
    m_types.pickFor(PickFor::OperationType, [this](long long type, const QString& name) {
        m_typeName->setText(name);
        m_typeId = type;
    });
}

sql::Row OperationEditor::row() const
{
    sql::Row row{{u"id_type"_qs, m_typeId},
                 {u"id_state"_qs, m_state->keyOrZero()},
                 {u"price"_qs, QVariant::fromValue(m_price->value())},
                 {u"id_inventory_items"_qs, productId},
                 {u"orderby"_qs, m_orderby->whole()}};
    // On a change, the operation's process is not rewritten. id_inventory_items is written every
    // time from productId.
    if (adding())
        row.emplace_back(u"id_proc_tech"_qs, processId);   // a new operation joins its process
    return row;
}
