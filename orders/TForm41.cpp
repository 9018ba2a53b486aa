/*
 * Lists the customer orders in a grid that ListScreen builds, sorted by entry date newest first
 * and then by executor. Opening a row, by activation or by the button in the last column, sets the
 * rows screen's Tag to 1 and passes it the order id. Deletion goes through deleteCurrentHeader on
 * the module's database.
 */
#include "TForm41.h"

#include "DataModule6.h"
#include "Interaction.h"
#include "Orders.h"
#include "RowActions.h"
#include "SearchField.h"
#include "TForm42.h"
#include "TForm43.h"

namespace {

std::vector<GridColumn> orderColumns()
{
    const auto center = Qt::Alignment(Qt::AlignCenter);
    // The last, unnamed column holds the row button: with seven columns here, addRowButton gets
    // index 7 - 1 = 6.
    return {{u"id"_qs, u"№ заявки"_qs, center},
            {u"s_person_caption"_qs, u"Исполнитель"_qs},
            {u"s_jp_caption"_qs, u"Контрагент"_qs},
            {u"d_mnf"_qs, u"Дата пр-ва"_qs, center},
            {u"d_out"_qs, u"Дата отгруз."_qs, center},
            {u"d_date"_qs, u"Дата заведения"_qs, center},
            {QString(), QString()}};
}

} // namespace

TForm41::TForm41(TDataModule6& dm, Interaction& interaction, TForm43& header, TForm42& rows)
    : ListScreen(dm.app_doc, dm.cmd_all, interaction,
                 {.objectName = u"TForm41"_qs,
                  .caption = u"Заявки в производство (41)"_qs,
                  .columns = orderColumns(),
                  .searchField = u"s_jp_caption"_qs,
                  .ownDelete = true},
                 &header),
      m_dm(dm), m_rows(rows)
{
    searchField()->hide();
    addBarStretch();
    addRowButton(int(orderColumns().size()) - 1, [this] { openRows(); });
    finishLayout(QSize(900, 480));
}

void TForm41::open()
{
    prepareBrowse();
    dataset().open();
    // Ties on the same entry date are ordered by the executor's name.
    dataset().setSort(u"d_date DESC, s_person_caption ASC"_qs);
}

void TForm41::activateRow()
{
    openRows();
}

void TForm41::openRows()
{
    // With no rows there is no current id to read, so nothing opens.
    if (dataset().isEmpty())
        return;
    m_rows.Tag = 1;
    m_rows.openOrder(dataset().integer(u"id"_qs));
}

void TForm41::deleteCurrent()
{
    deleteCurrentHeader(interaction(), this, m_dm.ADO_DB, dataset(), CustomerOrder,
                        u"Удалить заявку (будут удалены все строки спецификации)?"_qs);
}
