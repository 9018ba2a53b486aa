#include "RawStockScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "ImportDialog.h"
#include "Interaction.h"
#include "RawReceiptsScreen.h"
#include "RequirementScreen.h"
#include "Rows.h"
#include "Warehouses.h"

#include <QCheckBox>
#include <QPushButton>

#include <map>

namespace {

// The opening stock of a firm that starts with the program, as a spreadsheet
// holds it: each line an item (by name) on a raw-material warehouse (by name),
// its quantity and price, and the day the firm starts (today when the file
// has none).  Each warehouse gets one receipt of that day from the firm
// itself, its lines taken into stock at once, as a storekeeper would.
ImportBook openingStock(DataModule& dm)
{
    using Kind = ImportField::Kind;
    return {.name = u"Начальные остатки"_qs,
            .table = u"stk_stocks.stock_in"_qs,
            .fields = {{u"Склад"_qs, u"warehouse"_qs, Kind::Lookup, true,
                        u"select id, s_caption from cmn_department.department where type = 2"_qs},
                       {u"ТМЦ"_qs, u"item"_qs, Kind::Lookup, true,
                        u"select id, marka from cmn_inventory_items.inventory_items where id > 0 and id_type <> 1"_qs},
                       {u"Количество"_qs, u"quantity"_qs, Kind::Number, true},
                       {u"Цена"_qs, u"price"_qs, Kind::Number, true},
                       {u"Дата"_qs, u"day"_qs, Kind::Date, false}},
            .key = -1,
            .write = [&dm](const std::vector<sql::Row>& rows) {
                std::map<std::pair<long long, QDate>, long long> receipts;   // warehouse and day → its receipt
                for (const sql::Row& row : rows) {
                    const long long warehouse = sql::value(row, u"warehouse"_qs).toLongLong();
                    const long long item = sql::value(row, u"item"_qs).toLongLong();
                    const QDate given = sql::value(row, u"day"_qs).toDate();
                    const QDate day = given.isValid() ? given : QDate::currentDate();
                    long long& receipt = receipts[{warehouse, day}];
                    if (receipt == 0)
                        receipt = addReceipt(dm, {0, day, u"0"_qs, 1, warehouse});
                    const long long unit =
                        firstValue(dm.connection.read(
                                       u"select id_msm from cmn_inventory_items.inventory_items where id = :id"_qs,
                                       {{u"id"_qs, item}}))
                            .toLongLong();
                    addReceiptLine(dm, {receipt, item, unit, sql::value(row, u"quantity"_qs).value<Decimal>(),
                                        sql::value(row, u"price"_qs).value<Decimal>()});
                }
                for (const auto& [warehouse, receipt] : receipts)
                    for (Rows lines = dm.connection.read(
                             u"select id from stk_stocks.spec_in where id_stock_in = :r order by id"_qs,
                             {{u"r"_qs, receipt}});
                         lines.next();)
                        acceptReceiptLine(dm, lines.value(0).toLongLong());
            }};
}

std::vector<GridColumn> stockColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {{u"ii_caption"_qs, u"ТМЦ"_qs},        {u"count"_qs, u"Кол-во"_qs, right},
            {u"reserve"_qs, u"Резерв"_qs, right}, {u"balance"_qs, u"Остаток"_qs, right},
            {u"d_caption"_qs, u"Склад"_qs},       {u"price"_qs, u"Цена"_qs, right}};
}

}   // namespace

namespace {

// What the raw-material and blanks warehouses hold: the rows that hold
// something unless :zeros, by item.
const QString Stock = uR"(
    select s.*, (s.count - s.reserve) as balance, ii.marka as ii_caption, d.s_caption d_caption
    from stk_stocks.stock s, cmn_inventory_items.inventory_items ii, cmn_department.department d
    where s.id_ii = ii.id and s.id_stock = d.id and (s.count > 0 or :zeros) and (d."type" = 2 or d."type" = 1)
    order by ii.marka nulls first)"_qs;

}   // namespace

// The list's order in the dataset's terms: by item, as the statement's.
const QString RawStockScreen::ItemOrder = u"ii_caption ASC"_qs;

RawStockScreen::RawStockScreen(DataModule& dm, Interaction& interaction, RawReceiptsScreen& receipts,
                               RequirementScreen& requirement)
    : GridScreen(std::make_unique<Dataset>(dm.connection, u"stock"_qs, Stock), interaction, u"TForm36"_qs,
                 u"Склад ТМЦ"_qs, stockColumns()),
      m_receipts(receipts), m_requirement(requirement)
{
    dataset().setParam(u"zeros"_qs, false);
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
    offerImport([&dm] { return openingStock(dm); });
    offerRowHistory(u"stk_stocks.stock"_qs);
    followRowsById(u"stk_stocks.stock"_qs);
    finishLayout(QSize(820, 520));
}

void RawStockScreen::open()
{
    dataset().setArrivedSort(ItemOrder);
    showList();
}
