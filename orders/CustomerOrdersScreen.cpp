/*
 * Shows the list of customer orders and leads from an order to its rows. The screen opens its
 * dataset, sorts it, and either shows it modally or finds one order by number. Both paths reach
 * openRows, which passes the current row to OrderRowsScreen. Deleting an order goes through
 * deleteCurrentHeader.
 */
#include "CustomerOrdersScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Errors.h"
#include "Interaction.h"
#include "OrderHeaderEditor.h"
#include "OrderRowsScreen.h"
#include "Orders.h"
#include "RowActions.h"
#include "SearchField.h"

#include <QScopeGuard>

namespace {

std::vector<GridColumn> orderColumns()
{
    const auto center = Qt::Alignment(Qt::AlignCenter);
    return {{u"id"_qs, u"№ заявки"_qs, center},
            {u"s_person_caption"_qs, u"Исполнитель"_qs},
            {u"s_jp_caption"_qs, u"Контрагент"_qs},
            {u"d_mnf"_qs, u"Дата пр-ва"_qs, center},
            {u"d_out"_qs, u"Дата отгруз."_qs, center},
            {u"d_date"_qs, u"Дата заведения"_qs, center},
            {QString(), QString()}};
}

}   // namespace

namespace {

const QString Orders = uR"(
    select distinct ad.id, ad.d_date, jp.s_full_caption s_jp_caption, p.s_caption s_person_caption, d_mnf, d_out,
           jp.id as id_jp, p.id as id_person
    from mnf_app.app_doc ad, cmn_contractor.jur_person jp, cmn_contractor.person p
    where ad.id_jur_person = jp.id and ad.id_person = p.id
    order by d_date desc)"_qs;

}   // namespace

CustomerOrdersScreen::CustomerOrdersScreen(DataModule& dm, Interaction& interaction, OrderHeaderEditor& header,
                                           OrderRowsScreen& rows)
    : ListScreen(std::make_unique<Dataset>(dm.connection, u"app_doc"_qs, Orders), interaction,
                 {.objectName = u"TForm41"_qs,
                  .caption = u"Заявки в производство"_qs,
                  .columns = orderColumns(),
                  .searchField = u"s_jp_caption"_qs,
                  .ownDelete = true},
                 &header),
      m_dm(dm), m_rows(rows)
{
    // Searching is not offered on this list.
    searchField()->hide();
    addBarStretch();
    // The index is the last column, the empty one defined in orderColumns.
    addRowButton(int(orderColumns().size()) - 1, [this] { openRows(); });
    offerRowHistory(u"mnf_app.app_doc"_qs);
    finishLayout(QSize(900, 480));
}

void CustomerOrdersScreen::open()
{
    prepareBrowse();
    dataset().open();
    // The sort is applied after the dataset is open.
    dataset().setSort(u"d_date DESC, s_person_caption ASC"_qs);
}

void CustomerOrdersScreen::activateRow()
{
    openRows();
}

void CustomerOrdersScreen::showOrders()
{
    open();
    interaction().showModal(*this);
    // showModal returns when the screen is dismissed; the dataset is closed only then.
    dataset().close();
}

void CustomerOrdersScreen::showOrderRows(long long order)
{
    open();
    // The guard closes the dataset both when the order is missing and after openRows returns.
    const auto close = qScopeGuard([this] { dataset().close(); });
    // A failed locate means another user deleted the order after it was chosen; the user is told
    // so.
    if (!dataset().locate(u"id"_qs, order))
        throw InputError(u"Заявка № %1 не найдена: ее удалил другой пользователь."_qs.arg(order));
    openRows();
}

void CustomerOrdersScreen::openRows()
{
    // With no rows there is no current order to pass on.
    if (dataset().isEmpty())
        return;
    m_rows.openOrder(dataset());
}

void CustomerOrdersScreen::deleteCurrent()
{
    // The confirmation warns that all of the order's specification rows go with it.
    deleteCurrentHeader(interaction(), this, m_dm.connection, dataset(), CustomerOrder,
                        u"Удалить заявку (будут удалены все строки спецификации)?"_qs);
}
