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
    m_supplier = addPicker(u"Контрагент:"_qs, u"supplier"_qs, [this, &counterparties] {
        counterparties.pickFor(PickFor::PurchaseRequest, [this](long long id, const QString& name) {
            supplierId = id;
            if (id != 0)
                m_supplier->setText(name);
        });
    });
    m_delivery = dateField(this, u"delivery"_qs);
    addRow(u"Дата поставки:"_qs, m_delivery);
    m_employee = addPicker(u"Исполнитель:"_qs, u"employee"_qs, [this, &workers] {
        workers.pickFor(PickFor::PurchaseRequest, [this](long long id, const QString& name) {
            employeeId = id;
            if (id != 0)
                m_employee->setText(name);
        });
    });
    setVersioned(dm.connection, u"stk_purchase.purchase_doc"_qs);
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

void PurchaseRequestEditor::insert()
{
    m_dm.connection.exec(u"INSERT INTO stk_purchase.purchase_doc( id_jur_person, id_person, d_in)"
                     "VALUES(:supplier, :employee, :delivery)"_qs,
                     {{u"supplier"_qs, supplierId}, {u"employee"_qs, employeeId}, {u"delivery"_qs, m_delivery->date()}});
}

void PurchaseRequestEditor::update()
{
    const QSqlQuery changed = m_dm.connection.exec(
        u"UPDATE stk_purchase.purchase_doc SET id_jur_person=:supplier, id_person=:employee, d_in=:delivery "
        "where id=:id"_qs,
        {{u"supplier"_qs, supplierId}, {u"employee"_qs, employeeId}, {u"delivery"_qs, m_delivery->date()}, {u"id"_qs, id()}});
    if (changed.numRowsAffected() == 0)
        throw InputError(u"Заявка удалена другим пользователем!"_qs);
}
