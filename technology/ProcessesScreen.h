#pragma once

#include "ListScreen.h"

class DataModule;
class ProcessCard;

// The technological processes: all of them (mode 0), or the processes of one
// product when opened from the item list (mode 2).
class ProcessesScreen : public ListScreen {
    Q_OBJECT
public:
    ProcessesScreen(DataModule& dm, Interaction& interaction, ProcessCard& card);

    // Mode 2: the product the list was opened for.
    void setProduct(long long id, const QString& marka);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void add() override;
    void change() override;
    void afterCard();

    DataModule& m_dm;
    ProcessCard& m_card;
    long long m_productId = 0;
    QString m_productMarka;
};
