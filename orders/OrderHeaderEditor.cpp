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
      m_dm(dm), m_workers(workers), m_counterparties(counterparties)
{
    m_counterparty = addPicker(u"Контрагент:"_qs, u"counterparty"_qs, [this] { pickCounterparty(); });
    m_made = dateField(this, u"made"_qs);
    addRow(u"Дата пр-ва:"_qs, m_made);
    m_executor = addPicker(u"Исполнитель:"_qs, u"executor"_qs, [this] { pickExecutor(); });
    m_shipped = dateField(this, u"shipped"_qs);
    addRow(u"Дата отгрузки:"_qs, m_shipped);
    setVersioned(dm.connection, u"mnf_app.app_doc"_qs);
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

void OrderHeaderEditor::insert()
{
    m_dm.connection.exec(u"INSERT INTO mnf_app.app_doc(id_jur_person, id_person, d_mnf, d_out)"
                     "VALUES(:counterparty, :executor, :made, :shipped)"_qs,
                     {{u"counterparty"_qs, counterpartyId},
                      {u"executor"_qs, executorId},
                      {u"made"_qs, m_made->date()},
                      {u"shipped"_qs, m_shipped->date()}});
}

void OrderHeaderEditor::update()
{
    const QSqlQuery changed = m_dm.connection.exec(
        u"UPDATE mnf_app.app_doc SET id_jur_person=:counterparty, id_person=:executor, d_mnf=:made, d_out=:shipped "
        "where id=:id"_qs,
        {{u"counterparty"_qs, counterpartyId},
         {u"executor"_qs, executorId},
         {u"made"_qs, m_made->date()},
         {u"shipped"_qs, m_shipped->date()},
         {u"id"_qs, id()}});
    if (changed.numRowsAffected() == 0)
        throw InputError(QString::fromUtf8(OrderGone));
}

void OrderHeaderEditor::pickExecutor()
{
    m_workers.pickFor(PickFor::OrderHeader, [this](long long id, const QString& name) {
        executorId = id;
        if (id != 0)
            m_executor->setText(name);
    });
}

void OrderHeaderEditor::pickCounterparty()
{
    m_counterparties.pickFor(PickFor::OrderHeader, [this](long long id, const QString& name) {
        counterpartyId = id;
        if (id != 0)
            m_counterparty->setText(name);
    });
}
