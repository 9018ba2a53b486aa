#pragma once

#include "GridScreen.h"

class QLineEdit;
class TDataModule6;

// The order rows of one product, one by one, each of which "Резерв" takes into
// work as the production orders screen does.
class TForm48 : public GridScreen {
    Q_OBJECT
public:
    TForm48(TDataModule6& dm, Interaction& interaction);

private:
    void activateRow() override;
    void showProduct();

    TDataModule6& m_dm;
    QLineEdit* m_product = nullptr;
    QLineEdit* m_material = nullptr;
};
