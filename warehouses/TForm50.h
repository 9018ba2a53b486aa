#pragma once

#include "GridScreen.h"

class TDataModule6;
class TForm51;

// The stock of the finished-goods and blanks warehouses with the unit costs of
// each item: total, materials and labour.
class TForm50 : public GridScreen {
    Q_OBJECT
public:
    TForm50(TDataModule6& dm, Interaction& interaction, TForm51& receipts);

    void open();

private:
    TForm51& m_receipts;
};
