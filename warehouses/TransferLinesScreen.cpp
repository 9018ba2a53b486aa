/*
 * Shows the lines of one move. For each line the query also reads how much of its item the move's
 * source warehouse holds free. DocumentLinesScreen gets the query keyed by id_transfer, the header
 * fields, a predicate that is true only for state 0, and the message shown with it. prepare fills
 * the header from a row of the moves' list. openTransfer shows the screen modally and closes the
 * lines afterwards. Lines are added through TransferLineEditor and deleted with deleteRow.
 */
#include "TransferLinesScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "RowWrites.h"
#include "TransferLineEditor.h"

namespace {

std::unique_ptr<Dataset> lineQuery(DataModule& dm)
{
    // free is count minus reserve of the source warehouse's stock row for the item, for example 10
    // - 4 = 6. When there is no such row it is 0.
    return std::make_unique<Dataset>(
        dm.connection, u"transfer_line"_qs,
        u"select l.id, l.id_ii, ii.marka, l.cnt, m.s_identification as msm_caption, l.price, t.state, "
        "coalesce((select s.count - s.reserve from stk_stocks.stock s where s.id_stock = t.id_from and s.id_ii = "
        "l.id_ii), 0) as free from stk_stocks.transfer_line l join stk_stocks.transfer t on t.id = l.id_transfer join "
        "cmn_inventory_items.inventory_items ii on ii.id = l.id_ii left join cmn_msm.msm m on m.id = ii.id_msm where "
        "l.id_transfer = :id_transfer order by ii.marka"_qs);
}

std::vector<GridColumn> lineColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {{u"marka"_qs, u"ТМЦ"_qs},
            {u"cnt"_qs, u"Кол-во"_qs, right},
            {u"msm_caption"_qs, u"Ед. изм."_qs, Qt::AlignCenter},
            {u"free"_qs, u"Свободно на складе"_qs, right},
            {u"price"_qs, u"Цена"_qs, right}};
}

}   // namespace

TransferLinesScreen::TransferLinesScreen(DataModule& dm, Interaction& interaction, TransferLineEditor& lineDialog)
    : DocumentLinesScreen(
        lineQuery(dm), interaction,
        {u"TransferLines"_qs,
         u"Строки перемещения"_qs,
         lineColumns(),
         u"Перемещение"_qs,
         {{u"Номер:"_qs, u"number"_qs},
          {u"Дата:"_qs, u"date"_qs},
          {u"Со склада:"_qs, u"from"_qs},
          {u"На склад:"_qs, u"to"_qs},
          {u"Состояние:"_qs, u"state"_qs}},
         QString(),
         u"id_transfer"_qs,
         [](const Dataset& ds, int row) { return ds.text(row, ds.columnIndex(u"state"_qs)) == u"0"_qs; },
         u"Документ проведен: изменить или удалить его нельзя!"_qs}),
      m_dm(dm), m_lineDialog(lineDialog)
{
    offerRowHistory(u"stk_stocks.transfer_line"_qs);
}

void TransferLinesScreen::prepare(const Dataset& move)
{
    // The fields come from the columns of TransfersScreen's query. The number is the move's id as
    // text, and the date is formatted dd.MM.yyyy.
    showDocument(move.integer(u"id"_qs), {{u"number"_qs, move.text(u"id"_qs)},
                                          {u"date"_qs, move.date(u"d_date"_qs).toString(u"dd.MM.yyyy"_qs)},
                                          {u"from"_qs, move.text(u"from_caption"_qs).trimmed()},
                                          {u"to"_qs, move.text(u"to_caption"_qs).trimmed()},
                                          {u"state"_qs, move.text(u"state_caption"_qs)}});
}

void TransferLinesScreen::openTransfer(const Dataset& move)
{
    prepare(move);
    interaction().showModal(*this);
    // The lines are closed once the modal returns, so they are not kept between moves.
    dataset().close();
}

void TransferLinesScreen::add()
{
    m_lineDialog.prepareFor(document());
    // The lines are reread only when the dialog is accepted.
    if (interaction().showModal(m_lineDialog) == QDialog::Accepted)
        dataset().reopen();
}

void TransferLinesScreen::deleteLine(long long id)
{
    deleteRow(m_dm.connection, u"stk_stocks.transfer_line"_qs, id);
}
