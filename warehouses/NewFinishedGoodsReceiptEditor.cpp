/*
 * Editor for a new receipt order: a date, a source department of type -1 and a receiving
 * department of type 0 or 1. clear resets the date to today, and confirm refuses until both
 * lookups have a key. insert then writes the receipt through addReceipt and passes the result to
 * setAdded.
 */
#include "NewFinishedGoodsReceiptEditor.h"

#include "DataModule.h"
#include "Interaction.h"
#include "LookupCombo.h"
#include "ScreenSetup.h"
#include "Warehouses.h"

#include <QDateEdit>

NewFinishedGoodsReceiptEditor::NewFinishedGoodsReceiptEditor(DataModule& dm, Interaction& interaction)
    : EditorScreen(interaction, u"TForm54"_qs, u"Приход"_qs, u"Приходный ордер"_qs), m_dm(dm),
      dep_from(dm.connection, u"dep_from"_qs,
               u"SELECT s_caption, s_type, id FROM cmn_department.department d where d.type =-1"_qs),
      dep_in(dm.connection, u"dep_in"_qs,
             u"SELECT s_caption, s_type, id FROM cmn_department.department d where d.type =0 or d.type=1"_qs)
{
    m_date = dateField(this, u"date"_qs);
    fields().addRow(u"Дата:"_qs, m_date);
    m_department = fields().addLookup(u"Подразделение:"_qs, u"department"_qs, dep_from);
    m_warehouse = fields().addLookup(u"Склад отгрузки:"_qs, u"warehouse"_qs, dep_in);
    fixBorder(*this);
}

void NewFinishedGoodsReceiptEditor::clear()
{
    FieldFrame::showDate(m_date, QDate::currentDate());
}

bool NewFinishedGoodsReceiptEditor::confirm()
{
    // The date field always holds a date, so only the two lookups are checked.
    if (m_department->key() && m_warehouse->key())
        return true;
    interaction().error(this, u"Все поля должны быть заполнены!"_qs);
    return false;
}

void NewFinishedGoodsReceiptEditor::insert()
{
    // The keys are dereferenced without a check; confirm is what requires both to be set.
    setAdded(addReceipt(m_dm, {0, m_date->date(), u"0"_qs, *m_department->key(), *m_warehouse->key()}));
}
