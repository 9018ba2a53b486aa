#pragma once

#include "ListScreen.h"

class TDataModule6;
class TForm33;

// The technological processes: all of them (mode 0), or the processes of one
// product when opened from the item list (mode 2).
class TForm4 : public ListScreen {
    Q_OBJECT
public:
    TForm4(TDataModule6& dm, Interaction& interaction, TForm33& card);

    // Mode 2: the product the list was opened for.
    void setProduct(long long id, const QString& marka);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void add() override;
    void change() override;
    void afterCard();

    TDataModule6& m_dm;
    TForm33& m_card;
    long long m_productId = 0;
    QString m_productMarka;
};
