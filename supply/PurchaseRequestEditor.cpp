#include "PurchaseRequestEditor.h"

#include "DataModule.h"
#include "Errors.h"
#include "Interaction.h"
#include "ScreenSetup.h"
#include "Picker.h"

#include <QDateEdit>
#include <QLineEdit>

PurchaseRequestEditor::PurchaseRequestEditor(DataModule& dm, Interaction& interaction, Picker& workers, Picker& counterparties)
    : EditorScreen(nullptr, interaction, u"TForm61"_qs, u"Ведение данных (61)"_qs, u"Заявка на закупку"_qs), m_dm(dm)
{
    m_supplier = addPicked(u"Контрагент:"_qs, u"supplier"_qs, counterparties, PickFor::PurchaseRequest, supplierId);
    m_delivery = dateField(this, u"delivery"_qs);
    addRow(u"Дата поставки:"_qs, m_delivery);
    m_employee = addPicked(u"Исполнитель:"_qs, u"employee"_qs, workers, PickFor::PurchaseRequest, employeeId);
    setVersioned(dm.connection, u"stk_purchase.purchase_doc"_qs);
    setGoneMessage(u"Заявка удалена другим пользователем!"_qs);
    fixBorder(*this);
}

void PurchaseRequestEditor::clear()
{
    // The supplier and the employee stay as they were at the last use.
    m_delivery->setDate(QDate::currentDate().addDays(1));
}

void PurchaseRequestEditor::fill(const Dataset& row)
{
    m_delivery->setDate(row.date(u"d_in"_qs));
    m_employee->setText(row.text(u"p_s_caption"_qs).trimmed());
    m_supplier->setText(row.text(u"jp_s_full_caption"_qs).trimmed());
    employeeId = row.integer(u"id_person"_qs);
    supplierId = row.integer(u"id_jur_person"_qs);
}

bool PurchaseRequestEditor::confirm()
{
    if (employeeId != 0 && supplierId != 0)
        return true;
    interaction().error(this, u"Все поля должны быть заполнены!"_qs);
    return false;
}

sql::Row PurchaseRequestEditor::row() const
{
    return {{u"id_jur_person"_qs, supplierId}, {u"id_person"_qs, employeeId}, {u"d_in"_qs, m_delivery->date()}};
}
