#include "RawStockScreen.h"

#include "DataModule.h"
#include "Interaction.h"
#include "RawReceiptsScreen.h"
#include "RequirementScreen.h"
#include "SharedStatements.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

std::vector<GridColumn> stockColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {{u"ii_caption"_qs, u"ТМЦ"_qs},
            {u"count"_qs, u"Кол-во"_qs, right},
            {u"reserve"_qs, u"Резерв"_qs, right},
            {u"balance"_qs, u"Остаток"_qs, right},
            {u"d_caption"_qs, u"Склад"_qs},
            {u"price"_qs, u"Цена"_qs, right}};
}

} // namespace

RawStockScreen::RawStockScreen(DataModule& dm, Interaction& interaction, RawReceiptsScreen& receipts, RequirementScreen& requirement)
    : GridScreen(dm.stock, interaction, u"TForm36"_qs, u"Склад ТМЦ"_qs, stockColumns()), m_dm(dm),
      m_receipts(receipts), m_requirement(requirement)
{
    // Receipts and issues change what the warehouses hold: the stock is read
    // again when they close.
    QPushButton* in = addBarButton(u"receipts"_qs, u"Приход"_qs, [this] {
        m_receipts.open();
        keepingRow([this] { dataset().reopen(); });
    });
    in->setDefault(true);
    addBarButton(u"requirement"_qs, u"Расход"_qs, [this] {
        m_requirement.open();
        keepingRow([this] { dataset().reopen(); });
    });
    // Emptied rows, to reach their history.
    auto* zeros = new QCheckBox(u"Показывать нулевые"_qs, this);
    zeros->setObjectName(u"zeros"_qs);
    connect(zeros, &QCheckBox::toggled, this, [this](bool shown) {
        dataset().setParam(u"zeros"_qs, shown);
        if (dataset().isOpen())
            keepingRow([this] { dataset().reopen(); });
    });
    addBarWidget(zeros);
    addBarStretch();
    addSearch(u"ii_caption"_qs, true);
    showTotals({});   // items of many units: the rows are counted, not summed
    offerRowHistory(u"stk_stocks.stock"_qs);
    finishLayout(QSize(820, 520));
}

void RawStockScreen::open()
{
    dataset().setArrivedSort(QString::fromLatin1(shared_sql::stock_sort));
    showList();
}
