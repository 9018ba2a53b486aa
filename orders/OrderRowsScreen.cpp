#include "OrderRowsScreen.h"

#include "DataModule.h"
#include "DbGrid.h"
#include "Interaction.h"
#include "RowActions.h"
#include "ScreenSetup.h"
#include "Orders.h"
#include "NewOrderRowEditor.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QColor NotInWork(255, 238, 238);

std::unique_ptr<Dataset> rowQuery(DataModule& dm)
{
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

} // namespace

OrderRowsScreen::OrderRowsScreen(DataModule& dm, Interaction& interaction, NewOrderRowEditor& rowDialog)
    : GridScreen(rowQuery(dm), interaction, u"TForm42"_qs, u"Ведение данных (42)"_qs, rowColumns()), m_dm(dm),
      m_rowDialog(rowDialog)
{
    auto* header = new QGroupBox(u"Заявка"_qs, this);
    auto* form = new QFormLayout(header);
    m_number = addShownRow(*form, u"Номер:"_qs, u"number"_qs);
    m_counterparty = addShownRow(*form, u"Контрагент:"_qs, u"counterparty"_qs);
    m_made = addShownRow(*form, u"Дата пр-ва:"_qs, u"made"_qs);
    m_shipped = addShownRow(*form, u"Дата отгр.:"_qs, u"shipped"_qs);
    m_executor = addShownRow(*form, u"Исполнитель:"_qs, u"executor"_qs);
    addAbove(header);
    addAbove(new QLabel(u"Спецификация:"_qs, this));

    grid()->datasetModel()->setRowColor([](const Dataset& ds, int row) {
        return ds.text(row, ds.columnIndex(u"state"_qs)) == u"0"_qs ? NotInWork : QColor();
    });
    QPushButton* add = addBarButton(u"add"_qs, u"Добавить"_qs, [this] { this->add(); });
    add->setDefault(true);
    addBarButton(u"delete"_qs, u"Удалить"_qs, [this] { remove(); });
    addBarStretch();
    finishLayout(QSize(760, 560));
}

void OrderRowsScreen::prepare(long long order)
{
    m_order = order;
    showHeader();
    dataset().close();
    dataset().setParam(u"id_app_doc"_qs, order);
    dataset().open();
}

void OrderRowsScreen::openOrder(long long order)
{
    prepare(order);
    interaction().showModal(*this);
    dataset().close();
}

void OrderRowsScreen::showHeader()
{
    const Dataset& orders = m_dm.app_doc;
    const bool known = orders.isOpen() && !orders.isEmpty();
    m_number->setText(QString::number(m_order));
    m_counterparty->setText(known ? orders.text(u"s_jp_caption"_qs).trimmed() : QString());
    m_made->setText(known ? orders.date(u"d_mnf"_qs).toString(u"dd.MM.yyyy"_qs) : QString());
    m_shipped->setText(known ? orders.date(u"d_out"_qs).toString(u"dd.MM.yyyy"_qs) : QString());
    m_executor->setText(known ? orders.text(u"s_person_caption"_qs).trimmed() : QString());
}

void OrderRowsScreen::add()
{
    m_rowDialog.prepareFor(m_order);
    if (interaction().showModal(m_rowDialog) == QDialog::Accepted)
        dataset().reopen();
    m_rowDialog.closeLookups();
}

void OrderRowsScreen::remove()
{
    if (dataset().isEmpty())
        return;
    if (dataset().integer(u"state"_qs) != 0) {
        interaction().error(this, QString::fromUtf8(RowInWorkCannotBeDeleted));
        return;
    }
    deleteCurrentRow(interaction(), this, dataset(), [this](long long id) { deleteOrderRow(m_dm, id); });
}
