/*
 * Lists the counterparties, rows of cmn_contractor.jur_person, sorted by caption. The name, OGRN
 * and INN columns can each be sorted in either direction. The same screen offers an import from a
 * spreadsheet and acts as a picker, handing the chosen full name back to an order header or a
 * purchase request.
 */
#include "CounterpartiesScreen.h"

#include "CounterpartyEditor.h"
#include "DataModule.h"
#include "Dataset.h"
#include "ImportDialog.h"
#include "Interaction.h"

#include <QPushButton>

namespace {

const QString Counterparties = uR"(
    select jp.* from cmn_contractor.jur_person jp order by jp.s_caption)"_qs;

// The counterparties as a spreadsheet fills them, no two of one full name.
ImportBook counterpartiesBook()
{
    using Kind = ImportField::Kind;
    // The full name, the field with index 0, is the required key. The `keys` query lists the names
    // already stored, so a spreadsheet row whose full name already exists can be recognised.
    return {.name = u"Контрагенты"_qs,
            .table = u"cmn_contractor.jur_person"_qs,
            .fields = {{u"Полное наименование"_qs, u"s_full_caption"_qs, Kind::Text, true},
                       {u"Наименование"_qs, u"s_caption"_qs, Kind::Text},
                       {u"ИНН"_qs, u"s_inn"_qs, Kind::Text},
                       {u"ОГРН"_qs, u"s_ogrn"_qs, Kind::Text}},
            .key = 0,
            .keys = u"select s_full_caption from cmn_contractor.jur_person"_qs,
            .complete = [](sql::Row& row) {
                // An empty name or number is kept empty, as the editor keeps it.
                for (auto& [column, value] : row)
                    if (!value.isValid())
                        value = QString(u""_qs);
            }};
}

}   // namespace

// The configuration gives the screen name, the title, the three shown columns, the caption column,
// the table for deletes, the delete question and each column's two sort orders.
CounterpartiesScreen::CounterpartiesScreen(DataModule& dm, Interaction& interaction, CounterpartyEditor& editor)
    : ListScreen(std::make_unique<Dataset>(dm.connection, u"jur_person"_qs, Counterparties), interaction,
                 {u"TForm34"_qs,
                  u"Контрагенты"_qs,
                  {{u"s_full_caption"_qs, u"Наименование"_qs}, {u"s_ogrn"_qs, u"ОГРН"_qs}, {u"s_inn"_qs, u"ИНН"_qs}},
                  u"s_caption"_qs,
                  u"cmn_contractor.jur_person"_qs,
                  u"Удалить строку?"_qs,
                  {{u"s_full_caption"_qs, {u"s_full_caption ASC"_qs, u"s_full_caption DESC"_qs}},
                   {u"s_ogrn"_qs, {u"s_ogrn ASC"_qs, u"s_ogrn DESC"_qs}},
                   {u"s_inn"_qs, {u"s_inn ASC"_qs, u"s_inn DESC"_qs}}}},
                 &editor)
{
    // The book is passed as a function, not as a value.
    offerImport(counterpartiesBook);
}

void CounterpartiesScreen::prepareBrowse()
{
    // The base preparation runs first, and only then is the second button relabelled.
    ListScreen::prepareBrowse();
    secondButton()->setText(u"Изменить"_qs);
}

void CounterpartiesScreen::pickFor(PickFor caller, const Picked& picked)
{
    // The picked value handed back is the row's full name.
    pickRow(caller, picked, u"s_full_caption"_qs);
}

void CounterpartiesScreen::pick()
{
    // A pick goes through only for an order header or a purchase request; for any other caller it
    // does nothing.
    if (pickingFor() == PickFor::OrderHeader || pickingFor() == PickFor::PurchaseRequest)
        ListScreen::pick();
}
