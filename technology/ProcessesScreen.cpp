/*
 * Lists the technological processes with each one's operation total and opens the process card to
 * add or change one. The card receives this list's dataset so it can reopen it after writing a
 * header. Shown for one product, a row filter keeps only that product's processes, and the nonzero
 * product id makes add start a new process of that product; the filter and product are cleared
 * when the modal list closes. After each card the card's datasets are closed and the search is
 * reapplied.
 */
#include "ProcessesScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "ProcessCard.h"
#include "SearchField.h"

#include <QScopeGuard>

// Each process with the sum of its operations' prices, summed before the join.
const QString ProcessesScreen::Processes = uR"(
    select coalesce(o.full_price, 0) as full_price, pt.id, pt.s_caption, ii.marka as s_ii, pt.id_inventory_items,
           pt.id_gds, ii2.marka s_gds
    from mnf_proc_tech.proc_tech pt
         left join (select id_proc_tech, sum(price) as full_price
                    from mnf_operation.operation
                    group by id_proc_tech) o on o.id_proc_tech = pt.id
         left join cmn_inventory_items.inventory_items ii on ii.id = pt.id_inventory_items
         left join cmn_inventory_items.inventory_items ii2 on ii2.id = pt.id_gds
    order by s_ii)"_qs;

// Each sort column pairs an ascending and a descending order; ties fall back to s_ii and id so
// rows keep a stable order.
ProcessesScreen::ProcessesScreen(DataModule& dm, Interaction& interaction, ProcessCard& card)
    : ListScreen(std::make_unique<Dataset>(dm.connection, u"proc_tech"_qs, Processes), interaction,
                 {u"TForm4"_qs,
                  u"Техпроцессы"_qs,
                  {{u"id"_qs, u"Номер"_qs, Qt::AlignRight | Qt::AlignVCenter},
                   {u"s_ii"_qs, u"Изделие"_qs},
                   {u"s_gds"_qs, u"Материал"_qs},
                   {u"s_caption"_qs, u"Наименование"_qs},
                   {u"full_price"_qs, u"Цена"_qs, Qt::AlignRight | Qt::AlignVCenter}},
                  u"s_ii"_qs,
                  u"mnf_proc_tech.proc_tech"_qs,
                  u"Удалить строку (будет удалена вся спецификация ТП)?"_qs,
                  {{u"id"_qs, {u"id ASC"_qs, u"id DESC, s_ii ASC"_qs}},
                   {u"s_ii"_qs, {u"s_ii ASC"_qs, u"s_ii DESC, id ASC"_qs}},
                   {u"s_caption"_qs, {u"s_caption  ASC"_qs, u"s_caption DESC, s_ii, id ASC"_qs}},
                   {u"full_price"_qs, {u"full_price, s_ii, id ASC"_qs, u"full_price DESC, s_ii, id ASC"_qs}}}}),
      m_card(card)
{
    offerRowHistory(u"mnf_proc_tech.proc_tech"_qs);
    card.setList(&dataset());
}

void ProcessesScreen::showProduct(long long item, const QString& marka)
{
    Dataset& processes = dataset();
    // The guard runs even if showModal throws: the product goes back to 0, and the dataset is
    // closed before the filter is dropped, so the next open reads every process.
    const auto restore = qScopeGuard([&] {
        setProduct(0, {});
        processes.close();
        processes.setFilter({});
    });
    processes.setFilter([item](const Dataset& ds, int row) {
        // Compares the stored text as a number; a process with no product converts to 0 and so
        // never matches a real item.
        return ds.storedText(row, ds.columnIndex(u"id_inventory_items"_qs)).toLongLong() == item;
    });
    processes.open();
    // Set after opening; add and change read it through ofOneProduct while the list is modal.
    setProduct(item, marka);
    interaction().showModal(*this);
}

void ProcessesScreen::setProduct(long long id, const QString& marka)
{
    m_productId = id;
    m_productMarka = marka;
}

void ProcessesScreen::showEvent(QShowEvent* event)
{
    ListScreen::showEvent(event);
    afterCard();
}

// Each time the list comes back to the front: the search field takes the focus
// and its text, if any, filters the list again.
void ProcessesScreen::afterCard()
{
    searchField()->setFocus();
    // A blank search leaves the list as reopened; only typed text filters it again.
    if (!searchField()->text().trimmed().isEmpty())
        searchField()->reapply();
}

void ProcessesScreen::add()
{
    if (ofOneProduct())
        m_card.prepareNewFor(m_productId, m_productMarka);
    else
        m_card.prepareNew();
    interaction().showModal(m_card);
    // The card leaves its datasets open; they are closed here once it returns.
    m_card.closeDatasets();
    afterCard();
}

void ProcessesScreen::change()
{
    m_card.prepareExisting(dataset(), ofOneProduct());
    interaction().showModal(m_card);
    m_card.closeDatasets();
    // Reopened because operation edits change a process's total, which only this list's query
    // sums.
    dataset().reopen();
    afterCard();
}
