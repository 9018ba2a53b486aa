#pragma once

#include "ListScreen.h"

class DataModule;
class ProcessCard;

// The technological processes: all of them, or the processes of one product
// when opened from the item list.
class ProcessesScreen : public ListScreen {
    Q_OBJECT
public:
    ProcessesScreen(DataModule& dm, Interaction& interaction, ProcessCard& card);

    // The product the list is opened for (0: all processes, from the menu).
    void setProduct(long long id, const QString& marka);
    // Shows the processes of one item (id and name), which new processes make.
    void showProduct(long long item, const QString& marka);
    // The statement of the list: every process with its operations' total.
    static const QString Processes;
    bool ofOneProduct() const { return m_productId != 0; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void add() override;
    void change() override;
    void afterCard();

    ProcessCard& m_card;
    long long m_productId = 0;
    QString m_productMarka;
};
