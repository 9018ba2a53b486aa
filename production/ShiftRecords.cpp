#include "ShiftRecords.h"

// A record's order row is found by its key; that the row is of the record's
// item is checked on the row found ("is not distinct from"), so that the
// planner does not reach the row through every order row of the item.
// Records marked "ta" belong to no shift's list.
const QString ShiftRecords::Statement = uR"(
    select smena.id, smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, smena.cena, person.s_caption fio,
           ii1.marka, ot.s_caption vid_oper,
           (select (case id_state when 0 then 'Готовая продукция' else 'Заготовки' end)) as nmn, o.id,
           smena.kol_vo, smena.brak, accounts_dep.earnings(smena.kol_vo, smena.brak, smena.cena) as summa,
           smena.prize, time, smena.ok, date(vvod) as vvod, smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use,
           smena.id_gds_use, smena.id_cons_use, ii.marka as s_caption_color
    from cmn_contractor.person person, cmn_inventory_items.inventory_items ii1, mnf_operation.operation o,
         accounts_dep.smena, mnf_operation.operation_type ot, mnf_app.app_spec as2,
         cmn_inventory_items.inventory_items ii
    where smena.i_id = ii1.id and smena.o_id = o.id and ii.id = as2.id_ral
          and as2.id_ii is not distinct from smena.i_id and as2.id = smena.id_doc_item and o.id_type = ot.id
          and smena.smena = :shift and smena.data = :data and ok != 'ta' and smena.w_id = person.id
    order by ii1.marka, fio, ot.s_caption, o.id)"_qs;

const QStringList ShiftRecords::OrderRowColumns{u"id"_qs, u"id_ii"_qs, u"id_ral"_qs};

ShiftRecords::ShiftRecords(Connection& connection)
{
    // The journal opens its shifts at every move of the date: one statement
    // for the four, planned once.
    for (int shift = 1; shift <= 4; ++shift) {
        auto& records = m_shifts[shift - 1];
        records = std::make_unique<Dataset>(connection, u"Smena%1"_qs.arg(shift), Statement);
        records->setPrepared(true);
        records->setParam(u"shift"_qs, shift);
    }
}

Dataset& ShiftRecords::shift(int shift) const
{
    return *m_shifts[shift >= 1 && shift <= 4 ? shift - 1 : 0];
}

void ShiftRecords::openDay(const QDate& day)
{
    for (const auto& records : m_shifts) {
        records->close();
        records->setParam(u"data"_qs, day);
    }
    Dataset::openEach({m_shifts[0].get(), m_shifts[1].get(), m_shifts[2].get(), m_shifts[3].get()});
}

bool ShiftRecords::rereadRows(const std::vector<long long>& ids)
{
    return Dataset::rereadRowsEach({m_shifts[0].get(), m_shifts[1].get(), m_shifts[2].get(), m_shifts[3].get()},
                                   u"id"_qs, ids);
}
