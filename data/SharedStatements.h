#pragma once

// Statements of the datasets the screens share.
namespace shared_sql {

inline constexpr char workers[] =
    R"(SELECT person.s_caption, s_second_name, s_first_name, s_third_name, person.s_tab_number, b_employee, person.id, staff.s_caption s_staffpos, staff.id staff_id, dep.s_caption s_department, dep.id dep_id , roles.s_caption s_role, roles.id role_id FROM hrms_staffpos.staffpos staff, cmn_contractor.person person, cmn_department.department dep, adm_role.roles roles where person.b_employee = true and staff.id=person.id_staffpos and dep.id=person.id_department and roles.id = person.id_role order by s_caption)";

inline constexpr char operation[] =
    R"(select distinct o.*, ot.s_caption s_type, ii.marka, os.s_caption s_state from mnf_operation.operation o, mnf_operation.operation_type ot, cmn_inventory_items.inventory_items ii, mnf_operation.operation_state os  where ii.id=o.id_inventory_items and ot.id = o.id_type and o.id_proc_tech = :id_proc_tech and os.id = o.id_state order by orderby)";

inline constexpr char operation_type[] =
    R"(select * from mnf_operation.operation_type order by s_caption)";

inline constexpr char department[] =
    R"(select d.*, d1.s_caption s_parent from cmn_department.department d, cmn_department.v_department d1 where d.id_parent = d1.id and d.id <> 0 order by s_caption;)";

inline constexpr char staffpos[] =
    R"(SELECT s.*, d.s_caption s_dep FROM hrms_staffpos.staffpos s, cmn_department.department d where d.id=s.id_department order by s.s_caption)";

inline constexpr char nomenclature[] =
    R"(select n.*, d.s_caption s_department from cmn_inventory_items.nomenclature n, cmn_department.department d where d.id=n.id_department order by s_caption)";

inline constexpr char role[] =
    R"(select *, case when b_active then '+' else '-' end as yesno from adm_role.roles order by s_caption)";

inline constexpr char jur_person[] =
    R"(select jp.* from cmn_contractor.jur_person jp  order by jp.s_caption)";

// Every item but the one that stands for "no item", once per process that makes
// it, with the number of its processes (counted by the index, row by row, so
// that the first rows come before the last are read).
inline constexpr char inventory_items[] =
    R"(select ii.*, (CASE ii.ral WHEN true THEN '+' END) as s_ral, it.s_caption as s_type, n.s_caption as s_nom,  m.s_identification, (select count(*) from mnf_proc_tech.proc_tech tp where tp.id_inventory_items = ii.id) as tp_cnt, pt2.id_gds, ii2.marka as s_caption_gds from cmn_inventory_items.inventory_items ii left join cmn_inventory_items.ii_type it on ii.id_type = it.id left join cmn_inventory_items.nomenclature n on ii.id_nom = n.id left join  cmn_msm.msm m on m.id = ii.id_msm left join mnf_proc_tech.proc_tech pt2 on ii.id=pt2.id_inventory_items left join cmn_inventory_items.inventory_items ii2 on ii2.id=pt2.id_gds where ii.id <> 0)";

// How the item lists come from the server: by name (never empty: the index's
// order), then by nomenclature, an item without one first; in the dataset's
// terms, items_sort.
inline constexpr char items_order_by[] = " order by ii.marka, n.s_caption nulls first";
inline constexpr char items_sort[] = "marka, s_nom ASC";

// Each process with the sum of its operations' prices, summed before the join.
inline constexpr char proc_tech[] =
    R"(select coalesce(o.full_price, 0) as full_price, pt.id, pt.s_caption, ii.marka as s_ii, pt.id_inventory_items, pt.id_gds, ii2.marka s_gds from mnf_proc_tech.proc_tech pt left join (select id_proc_tech, sum(price) as full_price from mnf_operation.operation group by id_proc_tech) o on o.id_proc_tech = pt.id left join cmn_inventory_items.inventory_items ii on  ii.id = pt.id_inventory_items left join cmn_inventory_items.inventory_items ii2 on  ii2.id = pt.id_gds order by s_ii)";

inline constexpr char msm[] =
    R"(select * from cmn_msm.msm)";

inline constexpr char stock[] =
    R"(select s.*, (s.count-s.reserve) as balance, ii.marka as ii_caption, d.s_caption d_caption from stk_stocks.stock s, cmn_inventory_items.inventory_items ii, cmn_department.department d where s.id_ii = ii.id and s.id_stock =d.id and (s.count>0 or :zeros) and (d."type" =2 or d."type" =1) order by ii.marka nulls first)";
// The raw stock's order in the dataset's terms: by item, as stock's ORDER BY.
inline constexpr char stock_sort[] = "ii_caption ASC";

inline constexpr char stock_in[] =
    R"(select si.*, jp.s_full_caption as jp_caption, d.s_caption as dep_caption, (select count(si2.id) from stk_stocks.spec_in si2 where si2.accept = false and si.id=si2.id_stock_in) as cnt_accept from stk_stocks.stock_in si, cmn_contractor.jur_person jp, cmn_department.department d  where si.id_jur_pers = jp.id and si.id_department = d.id and d."type" =2 group by si.id, jp.s_full_caption, d.s_caption;)";

// The storekeeper's issue lines: every line not yet issued, whatever its age,
// and the lines written in the last 30 days (issued or not), so that the list
// does not grow with the years (indexes spec_out_to_issue, spec_out_d_datetime).
// Each line's order row is read by its key (kept apart by "offset 0"): a join
// would read every order row ever entered once the list is a few hundred lines.
inline constexpr char spec_out[] =
    R"(SELECT ii.marka, ii.id as ii_id, ii.id_nom, d.s_caption , id_stock_out, cnt_gds, d_datetime, so.accept, so.id, so.id_app_doc, m.s_identification as msm_caption, as2.id_ral, case when so.accept then 'Да' else 'Нет' end as yesno, id_app_spec, ii.ral_cons, so.price, so.price*so.cnt_gds::t_money as all_price_gds FROM stk_stocks.spec_out so, cmn_inventory_items.inventory_items ii, cmn_msm.msm m, cmn_department.department d, lateral (select as2.id_ral from mnf_app.app_spec as2 where as2.id = so.id_app_spec offset 0) as2 where ii.id = so.id_gds and ii.id_msm = m.id and d.id = so.id_stock_out and (not so.accept or so.d_datetime >= current_date - 30) order by id_app_doc desc, so.id_app_spec asc, ii.marka asc)";

inline constexpr char app_doc[] =
    R"(SELECT distinct ad.id, ad.d_date, jp.s_full_caption s_jp_caption, p.s_caption s_person_caption, d_mnf, d_out, jp.id as id_jp, p.id as id_person FROM mnf_app.app_doc ad, cmn_contractor.jur_person jp, cmn_contractor.person p where ad.id_jur_person = jp.id and ad.id_person = p.id order by d_date DESC)";

// Order rows with what they need and what the warehouses hold of their own
// material (that of the process the row is made by) and paint: in all, and
// the most one warehouse holds free (a row is taken from one).  Each is looked
// up by its item, which the server keeps for the next row of the same one
// (few materials and paints serve many rows), so that the first rows come at
// once when the list is read while shown.  %1 is an extra condition ("" for
// every row).
inline constexpr char order_rows[] =
    R"(SELECT as1.id, as1.cnt-as1.done as cnt_done, as1.cnt, as1.done, as1.id_ii, ii.marka ii_s_caption, m.s_identification as msm_s_caption, as1.id_app_doc, ii.ral_cons, as1.job_price, as1.gds_price, ii.ral_cons*as1.cnt as ral_need, ii2.marka as ral_s_caption, ii.massa*as1.cnt as gds_need, ii1.marka as gds_s_caption, ii1.id as id_gds, ad.id_app_doc as ad_id_app_doc, g.stk_gds, r.stk_ral, g.free_gds, r.free_ral, case when as1.accept then 'Да' else 'Нет' end as yesno, as1.accept, ii.massa*as1.cnt as massa_gds, as1.id_ral, case when as1.accept_stock=2 then 'Да' else 'Нет' end as yesno_stk, as1.accept_stock FROM mnf_app.app_spec as1 join mnf_app.app_spec_process sp on sp.id_app_spec = as1.id join cmn_inventory_items.inventory_items ii on ii.id = as1.id_ii join cmn_msm.msm m on m.id = ii.id_msm join cmn_inventory_items.inventory_items ii2 on ii2.id = as1.id_ral join cmn_inventory_items.inventory_items ii1 on ii1.id = sp.id_gds join mnf_app.app_doc ad on ad.id = as1.id_app_doc cross join lateral (select sum(s.count) as stk_gds, max(s.count - s.reserve) as free_gds from stk_stocks.stock s where s.id_ii = ii1.id) g cross join lateral (select sum(s.count) as stk_ral, max(s.count - s.reserve) as free_ral from stk_stocks.stock s where s.id_ii = as1.id_ral) r %1 order by as1.id_app_doc DESC, as1.id DESC)";

// The work records of one date and shift (1 to 4).  A record's
// order row is found by its key; that the row is of the record's item is checked
// on the row found ("is not distinct from"), so that the planner does not reach
// the row through every order row of the item.
inline constexpr char smena[] =
    R"(select smena.id, smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, smena.cena,person.s_caption fio, ii1.marka, ot.s_caption vid_oper, (SELECT (CASE id_state WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn, o.id, smena.kol_vo, smena.brak, accounts_dep.earnings(smena.kol_vo, smena.brak, smena.cena) as summa, smena.prize,time, smena.ok, date(vvod) as vvod, smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use, smena.id_gds_use, smena.id_cons_use, ii.marka as s_caption_color from cmn_contractor.person person,cmn_inventory_items.inventory_items ii1, mnf_operation.operation o,accounts_dep.smena, mnf_operation.operation_type ot, mnf_app.app_spec as2, cmn_inventory_items.inventory_items ii where smena.i_id=ii1.id and smena.o_id=o.id and ii.id = as2.id_ral and as2.id_ii is not distinct from smena.i_id and as2.id=smena.id_doc_item and o.id_type=ot.id and smena.smena=:shift and smena.data=:data and ok!=:OK and smena.w_id= person.id order by  ii1.marka, fio,ot.s_caption, o.id)";

inline constexpr char user[] =
    R"(select * from adm_user.users u where s_name = :s_name)";

inline constexpr char ver[] =
    R"(select * from ver)";

} // namespace shared_sql
