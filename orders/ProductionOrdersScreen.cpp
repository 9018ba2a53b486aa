/*
 * Lists every order row with the shared order-row query and takes the current row into work with
 * takeCurrentRowIntoWork, either at once on activation or after the question in enterRow. The
 * "Очистить работы" button is visible only during an open call made from the journal. It clears a
 * row's works after a question that names everything undone. "На склад" starts an empty order to
 * stock for the session's person and account.
 */
#include "ProductionOrdersScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "OrderRowColumns.h"
#include "Orders.h"

#include <QPushButton>

namespace {

std::vector<GridColumn> rowColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // The product and its order come first, then the shared progress and paint columns, then the
    // material.
    std::vector<GridColumn> columns = {{u"ii_s_caption"_qs, u"Изделие"_qs},
                                       {u"id_app_doc"_qs, u"Заявка"_qs, Qt::AlignCenter}};
    for (GridColumn& column : progressAndPaintColumns())
        columns.push_back(std::move(column));
    columns.insert(columns.end(), {{u"gds_s_caption"_qs, u"ТМЦ"_qs},
                                   {u"gds_need"_qs, u"Потреб. ТМЦ"_qs, right},
                                   {u"stk_gds"_qs, u"Склад ТМЦ"_qs, right},
                                   // A row is taken from one warehouse: the most one holds free.
                                   {u"free_gds"_qs, u"Своб. на складе"_qs, right},
                                   {u"yesno_stk"_qs, u"Принято"_qs, Qt::AlignCenter}});
    return columns;
}

}   // namespace

ProductionOrdersScreen::ProductionOrdersScreen(DataModule& dm, Interaction& interaction)
    : GridScreen(std::make_unique<Dataset>(dm.connection, u"app_spec"_qs, orderRowsWhere(QString())), interaction,
                 u"TForm55"_qs, u"Заявки в производство"_qs, rowColumns()),
      m_dm(dm)
{
    // open shows it only while the list is up from the journal.
    m_clearWorks = addBarButton(u"clearWorks"_qs, u"Очистить работы"_qs, [this] { clearWorks(); });
    setEnterActivates(true);
    m_clearWorks->hide();
    addBarStretch();
    setCreateButton(addBarButton(u"toStock"_qs, u"На склад"_qs, [this] { startOrderToStock(); }));
    offerRowHistory(u"mnf_app.app_spec"_qs);
    finishLayout(QSize(1000, 560));
}

void ProductionOrdersScreen::open(bool fromJournal, bool mayClearWorks)
{
    // Set on each open; hidden again once showList returns, so nothing is left over for the next
    // caller.
    m_clearWorks->setVisible(fromJournal);
    m_clearWorks->setEnabled(mayClearWorks);
    showList();
    m_clearWorks->hide();
}

void ProductionOrdersScreen::activateRow()
{
    // Shares its taking into work with the product reserve screen.
    takeCurrentRowIntoWork(m_dm, dataset(), interaction(), this, offerMove);
}

// From the keyboard (Ctrl+Enter) a row is taken into work after its question,
// which Enter answers with Yes.
void ProductionOrdersScreen::enterRow()
{
    // The question names the row and its item, for example "Принять в работу позицию № 12
    // (Кронштейн)?", and the last argument makes Yes the default answer.
    const QString item = dataset().text(u"ii_s_caption"_qs).trimmed();
    if (interaction().question(this,
                               u"Принять в работу позицию № %1 (%2)?"_qs.arg(dataset().integer(u"id"_qs)).arg(item),
                               u"Принять в работу"_qs, Interaction::Answer::Yes))
        activateRow();
}

void ProductionOrdersScreen::startOrderToStock()
{
    // Person 0 means the session has no worker, so no order is written.
    if (m_dm.session.person == 0) {
        interaction().warning(this, u"Нет данных о работнике?"_qs, u"Внимание"_qs);
        return;
    }
    ::startOrderToStock(m_dm, m_dm.session.person, m_dm.session.account);
}

void ProductionOrdersScreen::clearWorks()
{
    // accept_stock 2 is the row the Принято column shows as Да, with its goods already in the
    // warehouse; such a row, or an empty list, is left alone without a word.
    if (dataset().isEmpty() || dataset().integer(u"accept_stock"_qs) == 2)
        return;
    // Everything it undoes is said: a mark for a finished-goods receipt goes too.
    const bool marked = dataset().integer(u"accept_stock"_qs) == 1;
    // The question is the only thing standing between a click and the routine.
    if (!interaction().question(
            this,
            u"Удалить все работы, записанные по этой позиции? Время в табеле будет пересчитано."_qs
                + (marked ? u" Отметка о приемке на склад готовой продукции будет снята."_qs : QString()),
            u"Запрос"_qs))
        return;
    // The list is reread on the same row after the works are cleared.
    keepingRow([this] {
        ::clearWorks(m_dm, dataset().integer(u"id"_qs));
        dataset().reopen();
    });
}
