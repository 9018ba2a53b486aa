/*
 * Fills or views one finished-goods receipt. prepare must run before the screen is shown. It loads
 * the receipt's posted lines into spec_in, then shows either those lines with their totals or the
 * candidate rows with the marking buttons, depending on whether there are any. Marking and posting
 * go through the Warehouses functions keyed by m_receipt. After each mark the candidate list is
 * reopened on the same row, so the "plus" column shows the new state. openReceipt wraps prepare in
 * a modal run and closes both datasets afterwards.
 */
#include "FinishedGoodsReceiptScreen.h"

#include "TotalsLine.h"

#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Interaction.h"
#include "ScreenSetup.h"
#include "Warehouses.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Finished rows not yet in the warehouse, with what their work records pay;
// "+" marks a row for this receipt, "№ N" for another one.
std::unique_ptr<Dataset> candidates(DataModule& dm)
{
    // Candidates are app_spec rows in state 3 whose accept_stock is not 2. Labour sums the
    // earnings of their smena records, 0 when there are none, and one_price adds gds_price to it.
    // :receipt must be set before opening, as prepare does.
    return std::make_unique<Dataset>(
        dm.connection, u"app_spec_in"_qs,
        u"select as2.*, ii.marka, ii2.marka as ral_s_caption, l.labour::t_money as job_price_s, (l.labour + "
        "coalesce(as2.gds_price, 0))::t_money as one_price, case when as2.accept_stock = 0 then '-' when "
        "as2.id_stock_in = :receipt then '+' else '№ ' || as2.id_stock_in end as plus from mnf_app.app_spec as2 "
        "cross join lateral (select coalesce(sum(accounts_dep.earnings(s.kol_vo, s.brak, s.cena)), 0) as labour from "
        "accounts_dep.smena s where s.id_doc_item = as2.id) l, cmn_inventory_items.inventory_items ii, "
        "cmn_inventory_items.inventory_items ii2 where as2.state = 3 and ii.id=as2.id_ii and accept_stock<>2 and "
        "ii2.id = as2.id_ral order by ii.marka, id_app_doc"_qs);
}

std::vector<GridColumn> candidateColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto center = Qt::Alignment(Qt::AlignCenter);
    // The untitled last column shows the "plus" mark.
    return {{u"marka"_qs, u"Продукция"_qs},           {u"done"_qs, u"Кол-во"_qs, right},
            {u"ral_s_caption"_qs, u"Краска"_qs},      {u"job_price_s"_qs, u"Работа (р.)"_qs, right},
            {u"id_app_doc"_qs, u"Заявка"_qs, center}, {u"plus"_qs, QString(), center}};
}

std::vector<GridColumn> postedColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto center = Qt::Alignment(Qt::AlignCenter);
    return {{u"marka"_qs, u"Продукция"_qs},
            {u"cnt_gds"_qs, u"Кол-во"_qs, right},
            {u"msm_caption"_qs, u"Ед. изм."_qs, center},
            {u"one_price"_qs, u"Цена"_qs, right},
            {u"price"_qs, u"Сумма"_qs, right},
            {u"id_app_doc"_qs, u"Заявка"_qs, center}};
}

}   // namespace

FinishedGoodsReceiptScreen::FinishedGoodsReceiptScreen(DataModule& dm, Interaction& interaction)
    : GridScreen(candidates(dm), interaction, u"TForm53"_qs, u"Приход готовой продукции"_qs, candidateColumns()),
      m_dm(dm),
      spec_in(dm.connection, u"spec_in"_qs,
              u"select ii.marka, si.*, (si.price/si.cnt_gds)::t_money as one_price, m.s_identification as "
              "msm_caption, as2.id_app_doc, case when si.accept then 'ok' else 'no' end as plus from "
              "stk_stocks.spec_in si, cmn_inventory_items.inventory_items ii, cmn_msm.msm m, mnf_app.app_spec as2 "
              "where si.id_gds = ii.id and si.id_msm = m.id and as2.id = si.id_app_spec and si.id_stock_in = "
              ":id_stock_in order by ii.marka"_qs)
{
    auto* header = new QGroupBox(u"Приходный ордер"_qs, this);
    auto* form = new QFormLayout(header);
    m_date = addShownRow(*form, u"Дата:"_qs, u"date"_qs);
    m_department = addShownRow(*form, u"Подразделение:"_qs, u"department"_qs);
    m_warehouse = addShownRow(*form, u"Склад приемки:"_qs, u"warehouse"_qs);
    addAbove(header);
    m_posted = new DbGrid(this);
    m_posted->setObjectName(u"posted"_qs);
    m_posted->setDatasetModel(new DatasetModel(spec_in, postedColumns()));
    // These two sums feed the TotalsLine added just below.
    m_posted->datasetModel()->setTotalFields({u"cnt_gds"_qs, u"price"_qs});
    addAbove(m_posted);
    addAbove(new TotalsLine(*m_posted, this));
    grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    m_mark = addBarButton(u"mark"_qs, u"Принять"_qs, [this] { activateRow(); });
    // Enter presses Принять as the default button.
    m_mark->setDefault(true);
    m_markAll = addBarButton(u"markAll"_qs, u"Принять все"_qs, [this] { markAll(); });
    m_save = addBarButton(u"save"_qs, u"Сохранить"_qs, [this] { post(); });
    addBarStretch();
    // Posting happens only through Сохранить, so this button only closes the screen.
    exitButton()->setText(u"Отмена"_qs);
    // Sums the quantity column of the candidate grid.
    showTotals({u"done"_qs});
    finishLayout(QSize(760, 560));
}

void FinishedGoodsReceiptScreen::prepare(const Dataset& receipts)
{
    m_receipt = receipts.integer(u"id"_qs);
    setWindowTitle(u"Приход готовой продукции № %1"_qs.arg(m_receipt));
    m_date->setText(receipts.date(u"date_in"_qs).toString(u"dd.MM.yyyy"_qs));
    m_department->setText(receipts.text(u"jp_caption"_qs).trimmed());
    m_warehouse->setText(receipts.text(u"dep_caption"_qs).trimmed());
    // Closed before the parameter changes, so the next open reads the new receipt's lines.
    spec_in.close();
    spec_in.setParam(u"id_stock_in"_qs, m_receipt);
    spec_in.open();
    // A receipt with any posted line is only viewed: its lines are shown, while the candidate grid
    // and the three marking buttons are hidden.
    const bool filled = !spec_in.isEmpty();
    m_posted->setVisible(filled);
    grid()->setVisible(!filled);
    for (QPushButton* button : {m_mark, m_markAll, m_save})
        button->setVisible(!filled);
    // Closed in both cases and opened only for an empty receipt, so a viewed receipt never queries
    // candidates.
    dataset().close();
    dataset().setParam(u"receipt"_qs, m_receipt);
    if (!filled)
        dataset().open();
}

void FinishedGoodsReceiptScreen::openReceipt(const Dataset& receipts)
{
    prepare(receipts);
    interaction().showModal(*this);
    // After the modal run no rows stay open until the next prepare.
    spec_in.close();
    dataset().close();
}

void FinishedGoodsReceiptScreen::activateRow()
{
    // Nothing is marked while the candidate list is closed, as for a viewed receipt, or while it
    // is empty.
    if (!dataset().isOpen() || dataset().isEmpty())
        return;
    showingMarksAfter([this] {
        // The last argument is true only for a row shown as "-", one no receipt has marked; for
        // "+" or "№ N" it is false.
        setFinishedGoodsMark(m_dm, m_receipt, dataset().integer(u"id"_qs), dataset().text(u"plus"_qs) == u"-"_qs);
    });
}

void FinishedGoodsReceiptScreen::markAll()
{
    showingMarksAfter([this] { markAllFinishedGoods(m_dm, m_receipt); });
}

void FinishedGoodsReceiptScreen::showingMarksAfter(const std::function<void()>& marking)
{
    // Another storekeeper's marks are shown whether the mark was taken or
    // refused because of them.
    try {
        marking();
    } catch (...) {
        // The list is reopened on failure too, so another storekeeper's mark that caused the
        // failure shows; the error is then rethrown to the caller.
        keepingRow([this] { dataset().reopen(); });
        throw;
    }
    keepingRow([this] { dataset().reopen(); });
}

void FinishedGoodsReceiptScreen::post()
{
    const int posted = postFinishedGoods(m_dm, m_receipt);
    // When nothing is posted the screen stays open for more marking.
    if (posted == 0) {
        interaction().warning(this, u"Нет отмеченных позиций: ничего не оприходовано."_qs, u"Приход ГП"_qs);
        return;
    }
    interaction().inform(this, u"Оприходовано позиций по приходу № %1: %2."_qs.arg(m_receipt).arg(posted),
                         u"Приход ГП"_qs);
    // Ends the modal run, returning control to openReceipt.
    accept();
}
