/*
 * Shows and edits the lines of one raw-material receipt order. The line query is bound to the
 * order through :id_stock_in. prepare fills the header fields from the order list's current row
 * and calls showDocument, and openReceipt shows the screen modally and closes its dataset
 * afterwards. add opens the new-line dialog for the current document, deleteLine removes a line,
 * and activating a line not yet accepted takes it into stock.
 */
#include "RawReceiptLinesScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "NewReceiptLineEditor.h"
#include "RowActions.h"
#include "Warehouses.h"

namespace {

std::unique_ptr<Dataset> lineQuery(DataModule& dm)
{
    // summa is the line value, price times quantity: 2.5 at 40 gives 100. plus turns accept into
    // Да or Нет for the grid.
    return std::make_unique<Dataset>(
        dm.connection, u"spec_in"_qs,
        u"select ii.marka, si.*, (si.price*si.cnt_gds) as summa, m.s_identification as msm_caption, case when "
        "si.accept then 'Да' else 'Нет' end as plus from stk_stocks.spec_in si, cmn_inventory_items.inventory_items ii, "
        "cmn_msm.msm m where si.id_gds = ii.id and si.id_msm = m.id and si.id_stock_in = :id_stock_in order by "
        "ii.marka"_qs);
}

std::vector<GridColumn> lineColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto center = Qt::Alignment(Qt::AlignCenter);
    return {{u"marka"_qs, u"ТМЦ"_qs},
            {u"cnt_gds"_qs, u"Кол-во"_qs, right},
            {u"msm_caption"_qs, u"Ед. изм."_qs, center},
            {u"price"_qs, u"Цена"_qs, right},
            {u"summa"_qs, u"Сумма"_qs, right},
            {u"plus"_qs, u"На складе"_qs, center}};
}

}   // namespace

RawReceiptLinesScreen::RawReceiptLinesScreen(DataModule& dm, Interaction& interaction, NewReceiptLineEditor& lineDialog)
    : DocumentLinesScreen(
        lineQuery(dm), interaction,
        {u"TForm38"_qs,
         u"Ведение спецификаций"_qs,
         lineColumns(),
         u"Приходный ордер"_qs,
         {{u"Номер:"_qs, u"number"_qs},
          {u"Дата:"_qs, u"date"_qs},
          {u"Сопроводит. док-т:"_qs, u"document"_qs},
          {u"Контрагент:"_qs, u"supplier"_qs},
          {u"Спецификация:"_qs, u"warehouse"_qs}},
         QString(),
         u"id_stock_in"_qs,
         [](const Dataset& ds, int row) { return ds.text(row, ds.columnIndex(u"accept"_qs)) != u"1"_qs; },
         QString::fromUtf8(AcceptedLineCannotBeDeleted)}),
      m_dm(dm), m_lineDialog(lineDialog)
{
    offerRowHistory(u"stk_stocks.spec_in"_qs);
    setEnterActivates(true);   // Ctrl+Enter takes the current line into stock
    headerField(u"warehouse"_qs)->setAlignment(Qt::AlignCenter);
}

void RawReceiptLinesScreen::prepare(const Dataset& orders)
{
    const long long receipt = orders.integer(u"id"_qs);
    // The keys match the header field names given in the constructor, and the date is shown as
    // dd.MM.yyyy.
    std::map<QString, QString> header{{u"number"_qs, QString::number(receipt)}};
    header.insert({{u"date"_qs, orders.date(u"date_in"_qs).toString(u"dd.MM.yyyy"_qs)},
                   {u"document"_qs, orders.text(u"id_accomp_doc"_qs).trimmed()},
                   {u"supplier"_qs, orders.text(u"jp_caption"_qs).trimmed()},
                   {u"warehouse"_qs, orders.text(u"dep_caption"_qs).trimmed()}});
    showDocument(receipt, header);
}

void RawReceiptLinesScreen::openReceipt(const Dataset& orders)
{
    prepare(orders);
    interaction().showModal(*this);
    // The lines are closed once the screen is left; the next openReceipt reads them again through
    // prepare and showDocument.
    dataset().close();
}

void RawReceiptLinesScreen::add()
{
    m_lineDialog.prepareFor(document());
    // The lines are reread only when the dialog was accepted, that is, when a line was added.
    if (interaction().showModal(m_lineDialog) == QDialog::Accepted)
        dataset().reopen();
}

void RawReceiptLinesScreen::deleteLine(long long id)
{
    deleteReceiptLine(m_dm, id);
}

void RawReceiptLinesScreen::activateRow()
{
    // An empty list or a line already in stock does nothing, so a line is never accepted twice
    // from here.
    if (dataset().isEmpty() || dataset().boolean(u"accept"_qs))
        return;
    // The quantity text is taken before the reread, while the current row is still the line being
    // accepted.
    const QString line = quantityOf(dataset());
    keepingRow([this] {
        acceptReceiptLine(m_dm, dataset().integer(u"id"_qs));
        dataset().reopen();
    });
    interaction().inform(this, u"Оприходовано на склад: %1."_qs.arg(line), u"Приход"_qs);
}
