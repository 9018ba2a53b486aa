/*
 * Lists the order rows of one product with the shared order-row query, filtered by :ii_id, and
 * takes the current row into work through takeCurrentRowIntoWork. Two read-only fields above the
 * grid show the current row's product and material. They are refreshed when the current row
 * changes, when the rows are reset and when the screen is shown. openProduct sets the item, opens
 * the rows, shows the screen modally and closes the rows afterwards.
 */
#include "ProductReserveScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "OrderRowColumns.h"
#include "Orders.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

std::vector<GridColumn> rowColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // The order number comes first; the product and its material are shown in the fields above,
    // not as columns.
    std::vector<GridColumn> columns = {{u"id_app_doc"_qs, u"ЗВП"_qs, Qt::AlignCenter}};
    for (GridColumn& column : progressAndPaintColumns())
        columns.push_back(std::move(column));
    columns.insert(columns.end(), {{u"gds_need"_qs, u"Потреб. ТМЦ"_qs, right},
                                   {u"stk_gds"_qs, u"Склад ТМЦ"_qs, right},
                                   {u"free_gds"_qs, u"Своб. на складе"_qs, right}});
    return columns;
}

}   // namespace

ProductReserveScreen::ProductReserveScreen(DataModule& dm, Interaction& interaction)
    : GridScreen(
        std::make_unique<Dataset>(dm.connection, u"app_spec"_qs, orderRowsWhere(u"where as1.id_ii = :ii_id"_qs)),
        interaction, u"TForm48"_qs, u"Резерв ТМЦ"_qs, rowColumns()),
      m_dm(dm)
{
    auto* top = new QWidget(this);
    auto* line = new QHBoxLayout(top);
    line->setContentsMargins(0, 0, 0, 0);
    // Pointers to the two members let one loop build both fields alike.
    for (auto [field, name] : {std::pair{&m_product, u"product"_qs}, std::pair{&m_material, u"material"_qs}}) {
        *field = new QLineEdit(top);
        (*field)->setObjectName(name);
        (*field)->setReadOnly(true);
        (*field)->setAlignment(Qt::AlignCenter);
        line->addWidget(*field);
    }
    addAbove(top);
    QPushButton* reserve = addBarButton(u"reserve"_qs, u"Резерв"_qs, [this] { activateRow(); });
    // As the default button it takes Enter in the dialog.
    reserve->setDefault(true);
    addBarStretch();
    finishLayout(QSize(900, 480));
    // A new current row and a reread after taking a row into work both refresh the fields.
    connect(&dataset(), &Dataset::currentRowChanged, this, &ProductReserveScreen::showProduct);
    connect(&dataset(), &Dataset::rowsReset, this, &ProductReserveScreen::showProduct);
}

void ProductReserveScreen::openProduct(long long item)
{
    Dataset& rows = dataset();
    rows.close();
    rows.setParam(u"ii_id"_qs, item);
    rows.open();
    interaction().showModal(*this);
    rows.close();
}

void ProductReserveScreen::showEvent(QShowEvent* event)
{
    GridScreen::showEvent(event);
    // showProduct ignores signals while the screen is hidden, so the fields are filled here once
    // it is visible.
    showProduct();
}

void ProductReserveScreen::showProduct()
{
    if (!isVisible())
        return;
    const Dataset& rows = dataset();
    // A closed or empty list blanks both fields.
    const bool any = rows.isOpen() && !rows.isEmpty();
    m_product->setText(any ? rows.text(u"ii_s_caption"_qs) : QString());
    m_material->setText(any ? rows.text(u"gds_s_caption"_qs) : QString());
}

void ProductReserveScreen::activateRow()
{
    // If offerMove is empty, the split-need refusal is not turned into a question but goes on as a
    // DbError.
    takeCurrentRowIntoWork(m_dm, dataset(), interaction(), this, offerMove);
}
