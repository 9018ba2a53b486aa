#pragma once

#include "GridScreen.h"

class DataModule;
class FinishedGoodsReceiptsScreen;

// The stock of the finished-goods and blanks warehouses with the unit costs of
// each item: total, materials and labour.
class FinishedGoodsStockScreen : public GridScreen {
    Q_OBJECT
public:
    FinishedGoodsStockScreen(DataModule& dm, Interaction& interaction, FinishedGoodsReceiptsScreen& receipts);

    void open();

private:
    FinishedGoodsReceiptsScreen& m_receipts;
};
