#include "OrderHeaderEditor.h"

#include "DataModule.h"
#include "Errors.h"
#include "Interaction.h"
#include "Orders.h"
#include "ScreenSetup.h"
#include "Picker.h"

#include <QDateEdit>
#include <QLineEdit>

OrderHeaderEditor::OrderHeaderEditor(DataModule& dm, Interaction& interaction, Picker& workers, Picker& counterparties)
    : EditorScreen(&dm.app_doc, interaction, u"TForm43"_qs, u"Ведение данных (43)"_qs, u"Заявка в производство"_qs),
      m_dm(dm)
{
    m_counterparty = addPicked(u"Контрагент:"_qs, u"counterparty"_qs, counterparties, PickFor::OrderHeader, counterpartyId);
    m_made = dateField(this, u"made"_qs);
    addRow(u"Дата пр-ва:"_qs, m_made);
    m_executor = addPicked(u"Исполнитель:"_qs, u"executor"_qs, workers, PickFor::OrderHeader, executorId);
    m_shipped = dateField(this, u"shipped"_qs);
    addRow(u"Дата отгрузки:"_qs, m_shipped);
    setVersioned(dm.connection, u"mnf_app.app_doc"_qs);
    setGoneMessage(QString::fromUtf8(OrderGone));
    fixBorder(*this);
}

void OrderHeaderEditor::clear()
{
    // The executor and the counterparty stay as they were at the last use.
    m_made->setDate(QDate::currentDate());
    m_shipped->setDate(QDate::currentDate());
}

void OrderHeaderEditor::fill(const Dataset& row)
{
    m_made->setDate(row.date(u"d_mnf"_qs));
    m_shipped->setDate(row.date(u"d_out"_qs));
    m_executor->setText(row.text(u"s_person_caption"_qs).trimmed());
    m_counterparty->setText(row.text(u"s_jp_caption"_qs).trimmed());
    executorId = row.integer(u"id_person"_qs);
    counterpartyId = row.integer(u"id_jp"_qs);
}

bool OrderHeaderEditor::confirm()
{
    if (executorId != 0 && counterpartyId != 0)
        return true;
    interaction().error(this, u"Все поля должны быть заполнены!"_qs);
    return false;
}

sql::Row OrderHeaderEditor::row() const
{
    return {{u"id_jur_person"_qs, counterpartyId},
            {u"id_person"_qs, executorId},
            {u"d_mnf"_qs, m_made->date()},
            {u"d_out"_qs, m_shipped->date()}};
}
