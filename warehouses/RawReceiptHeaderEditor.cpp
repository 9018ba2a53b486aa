/*
 * Edits the header of a raw-material receipt order. clear gives an empty form dated today for
 * adding, and fill copies a stock_in row for changing. confirm requires a supplier and a
 * warehouse. header gathers the fields into one ReceiptHeader, which insert passes to addReceipt,
 * recording the new id with setAdded, and update passes to changeReceipt.
 */
#include "RawReceiptHeaderEditor.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "LookupCombo.h"
#include "NumberEdit.h"
#include "ScreenSetup.h"
#include "Warehouses.h"

#include <QDateEdit>
#include <QLineEdit>

RawReceiptHeaderEditor::RawReceiptHeaderEditor(DataModule& dm, Interaction& interaction)
    : EditorScreen(interaction, u"TForm39"_qs, u"Ведение приходных ордеров"_qs, u"Приходный ордер"_qs), m_dm(dm),
      jur_person(dm.connection, u"jur_person"_qs, u"select jp.* from cmn_contractor.jur_person jp"_qs),
      department(dm.connection, u"department"_qs,
                 u"SELECT s_caption, s_type, id FROM cmn_department.department d where d.type =2"_qs)
{
    m_number = fields().addText(u"Номер:"_qs, u"number"_qs);
    m_number->setReadOnly(true);   // shown, not typed: readable as any text
    m_supplier = fields().addLookup(u"Контрагент:"_qs, u"supplier"_qs, jur_person, u"s_full_caption"_qs);
    m_date = dateField(this, u"date"_qs);
    fields().addRow(u"Дата:"_qs, m_date);
    m_document = fields().addText(u"Сопроводит. док-т:"_qs, u"document"_qs);
    m_warehouse = fields().addLookup(u"Склад:"_qs, u"warehouse"_qs, department);
    setVersioned(dm.connection, u"stk_stocks.stock_in"_qs);
    fixBorder(*this);
}

void RawReceiptHeaderEditor::clear()
{
    m_number->clear();
    m_document->clear();
    FieldFrame::showDate(m_date, QDate::currentDate());
    m_supplier->setKey(std::nullopt);
    m_warehouse->setKey(std::nullopt);
}

void RawReceiptHeaderEditor::fill(const Dataset& row)
{
    m_number->setText(row.text(u"id"_qs));
    m_document->setText(row.text(u"id_accomp_doc"_qs).trimmed());
    FieldFrame::showDate(m_date, row.date(u"date_in"_qs));
    m_supplier->setKey(row.integer(u"id_jur_pers"_qs));
    m_warehouse->setKey(row.integer(u"id_department"_qs));
}

bool RawReceiptHeaderEditor::confirm()
{
    // The date always holds a value and the document may be empty, so only the two lookups are
    // checked.
    if (m_supplier->key() && m_warehouse->key())
        return true;
    interaction().error(this, u"Все поля должны быть заполнены!"_qs);
    return false;
}

ReceiptHeader RawReceiptHeaderEditor::header() const
{
    const QString document = m_document->text().trimmed();
    // An empty accompanying document is written as "0": for example "   " trims to empty and
    // becomes "0". Missing keys fall back to 0.
    return {id(), m_date->date(), document.isEmpty() ? u"0"_qs : document, m_supplier->key().value_or(0),
            m_warehouse->key().value_or(0)};
}

void RawReceiptHeaderEditor::insert()
{
    setAdded(addReceipt(m_dm, header()));
}

void RawReceiptHeaderEditor::update()
{
    changeReceipt(m_dm, header());
}
