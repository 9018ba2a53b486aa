#include "RequirementScreen.h"

#include "DataModule.h"
#include "Interaction.h"
#include "IssuingWarehouseDialog.h"
#include "Warehouses.h"

#include <QPushButton>

namespace {

std::vector<GridColumn> lineColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto center = Qt::Alignment(Qt::AlignCenter);
    return {{u"marka"_qs, u"Марка"_qs},
            {u"s_caption"_qs, u"Склад отгрузки"_qs},
            {u"cnt_gds"_qs, u"Количество"_qs, right},
            {u"msm_caption"_qs, u"Ед. изм."_qs, center},
            {u"d_datetime"_qs, u"Дата"_qs, center},
            {u"id_app_doc"_qs, u"Заявка"_qs, center},
            {u"id_app_spec"_qs, u"Стр. спец."_qs, center},
            {u"yesno"_qs, u"Отпущено"_qs, center}};
}

} // namespace

RequirementScreen::RequirementScreen(DataModule& dm, Interaction& interaction, IssuingWarehouseDialog& warehouses)
    : GridScreen(dm.spec_out, interaction, u"TForm47"_qs, u"Потребность ТМЦ"_qs, lineColumns()), m_dm(dm),
      m_warehouses(warehouses)
{
    QPushButton* issue = addBarButton(u"issue"_qs, u"Отгрузить"_qs, [this] { activateRow(); });
    issue->setDefault(true);
    addBarStretch();
    addRowButton(1, [this] { chooseWarehouse(); });
    offerRowHistory(u"stk_stocks.spec_out"_qs);
    finishLayout(QSize(1000, 520));
}

void RequirementScreen::open()
{
    showList();
}

void RequirementScreen::chooseWarehouse()
{
    if (dataset().isEmpty() || dataset().boolean(u"accept"_qs))
        return;
    m_warehouses.prepareFor(dataset().integer(u"id"_qs), dataset().integer(u"ii_id"_qs));
    const int chosen = interaction().showModal(m_warehouses);
    m_warehouses.closeList();
    if (chosen == QDialog::Accepted)
        keepingRow([this] { dataset().reopen(); });
}

void RequirementScreen::activateRow()
{
    if (dataset().isEmpty() || dataset().boolean(u"accept"_qs))
        return;
    bool issued = false;
    const QString line = quantityOf(dataset());
    const QString warehouse = dataset().text(u"s_caption"_qs).trimmed();
    keepingRow([&] {
        issued = issueRow(m_dm, dataset().integer(u"id"_qs));
        if (issued)
            dataset().reopen();
    });
    // The paint goes out with its row's material line.
    if (!issued)
        interaction().warning(this, QString::fromUtf8(PaintIssuedWithMaterial), u"Внимание"_qs);
    else
        interaction().inform(this, u"Выдано со склада «%1»: %2."_qs.arg(warehouse, line), u"Выдача"_qs);
}
