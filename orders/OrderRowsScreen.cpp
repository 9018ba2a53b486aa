/*
 * Shows the rows of one customer order and lets rows be added or deleted. rowQuery reads the rows
 * of the order given as :id_app_doc, with their item, unit and colour captions. The base screen is
 * given the header fields, the grid columns, the test for which rows may be deleted and the
 * refusal message. prepare fills the header from the order list's current row and passes the order
 * id to showDocument. openOrder then shows the screen modally and closes the rows afterwards.
 */
#include "OrderRowsScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "NewOrderRowEditor.h"
#include "Orders.h"

namespace {

std::unique_ptr<Dataset> rowQuery(DataModule& dm)
{
    // Left joins keep a row whose colour, item or unit is missing and leave those captions null.
    return std::make_unique<Dataset>(
        dm.connection, u"app_spec"_qs,
        u"SELECT as1.id, id_ii, ii.marka ii_s_caption, ii.id_msm, m.s_identification as msm_s_caption, cnt, id_app_doc, "
        "as1.state, ii2.marka as ral_s_code, as1.price, as1.cost_price FROM mnf_app.app_spec as1 left join "
        "cmn_inventory_items.inventory_items ii2 on as1.id_ral = ii2.id left join cmn_inventory_items.inventory_items ii "
        "on as1.id_ii = ii.id left join cmn_msm.msm m on m.id = ii.id_msm where as1.id_app_doc =:id_app_doc"_qs);
}

std::vector<GridColumn> rowColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {{u"ii_s_caption"_qs, u"Изделие"_qs},
            {u"cnt"_qs, u"Количество"_qs, right},
            {u"msm_s_caption"_qs, u"Ед. изм."_qs, Qt::AlignCenter},
            {u"ral_s_code"_qs, u"Цвет"_qs},
            {u"price"_qs, u"Цена"_qs, right},
            {u"cost_price"_qs, u"Себес."_qs, right}};
}

}   // namespace

OrderRowsScreen::OrderRowsScreen(DataModule& dm, Interaction& interaction, NewOrderRowEditor& rowDialog)
    : DocumentLinesScreen(
        rowQuery(dm), interaction,
        {u"TForm42"_qs,
         u"Ведение данных"_qs,
         rowColumns(),
         u"Заявка"_qs,
         {{u"Номер:"_qs, u"number"_qs},
          {u"Контрагент:"_qs, u"counterparty"_qs},
          {u"Дата пр-ва:"_qs, u"made"_qs},
          {u"Дата отгр.:"_qs, u"shipped"_qs},
          {u"Исполнитель:"_qs, u"executor"_qs}},
         u"Спецификация:"_qs,
         u"id_app_doc"_qs,
         [](const Dataset& ds, int row) { return ds.text(row, ds.columnIndex(u"state"_qs)) == u"0"_qs; },
         QString::fromUtf8(RowInWorkCannotBeDeleted)}),
      m_dm(dm), m_rowDialog(rowDialog)
{
    offerRowHistory(u"mnf_app.app_spec"_qs);
}

void OrderRowsScreen::prepare(const Dataset& orders)
{
    const long long order = orders.integer(u"id"_qs);
    // The number shown is the order's id itself.
    std::map<QString, QString> header{{u"number"_qs, QString::number(order)}};
    header.insert({{u"counterparty"_qs, orders.text(u"s_jp_caption"_qs).trimmed()},
                   {u"made"_qs, orders.date(u"d_mnf"_qs).toString(u"dd.MM.yyyy"_qs)},
                   {u"shipped"_qs, orders.date(u"d_out"_qs).toString(u"dd.MM.yyyy"_qs)},
                   {u"executor"_qs, orders.text(u"s_person_caption"_qs).trimmed()}});
    showDocument(order, header);
}

void OrderRowsScreen::openOrder(const Dataset& orders)
{
    prepare(orders);
    interaction().showModal(*this);
    // Closing after the dialog leaves no order's rows held open until the next order is opened.
    dataset().close();
}

void OrderRowsScreen::add()
{
    m_rowDialog.prepareFor(orderId());
    // The rows are reread only when the dialog was accepted, so a cancelled entry costs no query;
    // the lookups are closed either way.
    if (interaction().showModal(m_rowDialog) == QDialog::Accepted)
        dataset().reopen();
    m_rowDialog.closeLookups();
}

void OrderRowsScreen::deleteLine(long long id)
{
    // The row dialog is the only place rows are added; deleting goes straight to the shared write.
    deleteOrderRow(m_dm, id);
}
