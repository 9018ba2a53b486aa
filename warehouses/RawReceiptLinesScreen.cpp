#include "RawReceiptLinesScreen.h"

#include "DataModule.h"
#include "DbGrid.h"
#include "Interaction.h"
#include "RowActions.h"
#include "ScreenSetup.h"
#include "NewReceiptLineEditor.h"
#include "Warehouses.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QColor NotInStock(255, 238, 238);

std::unique_ptr<Dataset> lineQuery(DataModule& dm)
{
    return std::make_unique<Dataset>(
        dm.connection, u"spec_in"_qs,
        u"select ii.marka, si.*, (si.price*si.cnt_gds) as summa, m.s_identification as msm_caption, case when "
        "si.accept then 'ok' else 'no' end as plus from stk_stocks.spec_in si, cmn_inventory_items.inventory_items ii, "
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
            {u"plus"_qs, u"  "_qs, center}};
}

} // namespace

RawReceiptLinesScreen::RawReceiptLinesScreen(DataModule& dm, Interaction& interaction, NewReceiptLineEditor& lineDialog)
    : GridScreen(lineQuery(dm), interaction, u"TForm38"_qs, u"Ведение спецификаций (38)"_qs, lineColumns()), m_dm(dm),
      m_lineDialog(lineDialog)
{
    auto* header = new QGroupBox(u"Приходный ордер"_qs, this);
    auto* form = new QFormLayout(header);
    m_number = addShownRow(*form, u"Номер:"_qs, u"number"_qs);
    m_date = addShownRow(*form, u"Дата:"_qs, u"date"_qs);
    m_document = addShownRow(*form, u"Сопроводит. док-т:"_qs, u"document"_qs);
    m_supplier = addShownRow(*form, u"Контрагент:"_qs, u"supplier"_qs);
    m_warehouse = addShownRow(*form, u"Спецификация:"_qs, u"warehouse"_qs);
    m_warehouse->setAlignment(Qt::AlignCenter);
    addAbove(header);

    grid()->datasetModel()->setRowColor([](const Dataset& ds, int row) {
        return ds.text(row, ds.columnIndex(u"plus"_qs)) == u"no"_qs ? NotInStock : QColor();
    });
    QPushButton* add = addBarButton(u"add"_qs, u"Добавить"_qs, [this] { this->add(); });
    add->setDefault(true);
    addBarButton(u"delete"_qs, u"Удалить"_qs, [this] { remove(); });
    addBarStretch();
    finishLayout(QSize(760, 560));
}

void RawReceiptLinesScreen::prepare(long long receipt)
{
    m_receipt = receipt;
    const Dataset& orders = m_dm.stock_in;
    const bool known = orders.isOpen() && !orders.isEmpty();
    m_number->setText(QString::number(receipt));
    m_date->setText(known ? orders.date(u"date_in"_qs).toString(u"dd.MM.yyyy"_qs) : QString());
    m_document->setText(known ? orders.text(u"id_accomp_doc"_qs).trimmed() : QString());
    m_supplier->setText(known ? orders.text(u"jp_caption"_qs).trimmed() : QString());
    m_warehouse->setText(known ? orders.text(u"dep_caption"_qs).trimmed() : QString());
    dataset().close();
    dataset().setParam(u"id_stock_in"_qs, receipt);
    dataset().open();
}

void RawReceiptLinesScreen::openReceipt(long long receipt)
{
    prepare(receipt);
    interaction().showModal(*this);
    dataset().close();
    // The order list shows whether the order still has lines not in stock.
    Dataset& orders = m_dm.stock_in;
    if (orders.isOpen())
        ::keepingRow(orders, [&] { orders.reopen(); });
}

void RawReceiptLinesScreen::add()
{
    m_lineDialog.prepareFor(m_receipt);
    m_dm.msm.open();
    if (interaction().showModal(m_lineDialog) == QDialog::Accepted)
        dataset().reopen();
    m_dm.msm.close();
}

void RawReceiptLinesScreen::remove()
{
    if (dataset().isEmpty())
        return;
    if (dataset().boolean(u"accept"_qs)) {
        interaction().error(this, QString::fromUtf8(AcceptedLineCannotBeDeleted));
        return;
    }
    deleteCurrentRow(interaction(), this, dataset(), [this](long long id) { deleteReceiptLine(m_dm, id); });
}

void RawReceiptLinesScreen::activateRow()
{
    if (dataset().isEmpty() || dataset().boolean(u"accept"_qs))
        return;
    keepingRow([this] {
        acceptReceiptLine(m_dm, dataset().integer(u"id"_qs));
        dataset().reopen();
    });
}
