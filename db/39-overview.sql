-- The main window's overview of the shop: what each shift made on a day, the
-- orders in work, the material short, what the warehouses took in and gave
-- out in a month, and the month by day.  Functions that only read (STABLE): a
-- login calls them with its own rights and reads what its SELECT allows.
-- Every statement here can run again.

SET client_min_messages = warning;

-- Each shift of a day (1–3, 4 overtime): its work records, pieces, rejects,
-- hours and earnings, and the same shift on the same weekday a week before.
CREATE OR REPLACE FUNCTION accounts_dep.overview_shifts(p_day date)
RETURNS TABLE (smena integer, records bigint, pieces numeric, rejects bigint, hours bigint, earnings numeric,
               week_pieces numeric, week_earnings numeric)
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT n.smena,
           count(s.id) FILTER (WHERE s.data = p_day),
           coalesce(sum(s.kol_vo) FILTER (WHERE s.data = p_day), 0),
           coalesce(sum(s.brak) FILTER (WHERE s.data = p_day), 0),
           coalesce(sum(s.time) FILTER (WHERE s.data = p_day), 0),
           coalesce(sum(accounts_dep.earnings(s.kol_vo, s.brak, s.cena)) FILTER (WHERE s.data = p_day), 0),
           coalesce(sum(s.kol_vo) FILTER (WHERE s.data = p_day - 7), 0),
           coalesce(sum(accounts_dep.earnings(s.kol_vo, s.brak, s.cena)) FILTER (WHERE s.data = p_day - 7), 0)
      FROM generate_series(1, 4) n(smena)
      LEFT JOIN accounts_dep.smena s ON s.smena = n.smena AND s.data IN (p_day, p_day - 7)
     GROUP BY n.smena
     ORDER BY n.smena
$$;

-- The month of a day, day by day up to that day: pieces and earnings; and the
-- previous month's on the same day numbers.  Days 1 to 31 always, a figure
-- NULL where its month has no such day (or it is past the day asked).
CREATE OR REPLACE FUNCTION accounts_dep.overview_days(p_day date)
RETURNS TABLE (day integer, pieces numeric, earnings numeric, last_pieces numeric, last_earnings numeric)
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    WITH m AS (SELECT date_trunc('month', p_day)::date AS this,
                      (date_trunc('month', p_day) - interval '1 month')::date AS last,
                      (date_trunc('month', p_day) + interval '1 month')::date AS next),
    days AS (SELECT s.data, sum(s.kol_vo) AS pieces, sum(accounts_dep.earnings(s.kol_vo, s.brak, s.cena)) AS earnings
               FROM accounts_dep.smena s, m
              WHERE s.data >= m.last AND s.data < m.next AND s.data <= p_day
              GROUP BY s.data)
    SELECT n.day,
           CASE WHEN m.this + n.day - 1 <= p_day THEN coalesce(t.pieces, 0) END,
           CASE WHEN m.this + n.day - 1 <= p_day THEN coalesce(t.earnings, 0) END,
           CASE WHEN m.last + n.day - 1 < m.this THEN coalesce(l.pieces, 0) END,
           CASE WHEN m.last + n.day - 1 < m.this THEN coalesce(l.earnings, 0) END
      FROM m
     CROSS JOIN generate_series(1, 31) n(day)
      LEFT JOIN days t ON t.data = m.this + n.day - 1
      LEFT JOIN days l ON l.data = m.last + n.day - 1 AND l.data < m.this
     ORDER BY n.day
$$;

-- The orders with a row in work (taken into work or issued to production):
-- pieces ordered, and pieces done as the rows' progress counts them (a
-- finished row all its pieces, a row in work those through its last
-- operation), late ones (shipment date before the day) first.
CREATE OR REPLACE FUNCTION mnf_app.overview_orders(p_day date)
RETURNS TABLE (id integer, counterparty text, d_out date, ordered numeric, done numeric, late boolean)
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT ad.id, coalesce(jp.s_full_caption, jp.s_caption)::text, ad.d_out, sum(a.cnt),
           sum(CASE WHEN a.state = 3 THEN a.cnt ELSE coalesce(p.done, 0) END),
           coalesce(ad.d_out < p_day, false)
      FROM mnf_app.app_doc ad
      LEFT JOIN cmn_contractor.jur_person jp ON jp.id = ad.id_jur_person
      JOIN mnf_app.app_spec a ON a.id_app_doc = ad.id
      LEFT JOIN LATERAL (SELECT t.done FROM mnf_proc_tech.tp_operation t
                          WHERE t.app_spec_id = a.id
                          ORDER BY t.orderby DESC NULLS LAST, t.id DESC
                          LIMIT 1) p ON true
     WHERE ad.id IN (SELECT s.id_app_doc FROM mnf_app.app_spec s WHERE s.state IN (1, 2))
     GROUP BY ad.id, jp.s_full_caption, jp.s_caption
     ORDER BY 6 DESC, ad.d_out NULLS LAST, ad.id
$$;

-- The material the purchase requirement says to buy (its pink rows): what
-- the unfinished rows still need beyond what the warehouses hold, by whole
-- units of the material.
CREATE OR REPLACE FUNCTION stk_purchase.overview_shortages()
RETURNS TABLE (id_gds bigint, marka text, unit text, need numeric, held numeric, to_buy numeric)
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT n.id_gds, ii.marka::text, m.s_identification::text, n.need, coalesce(h.cnt, 0), n.need - coalesce(h.cnt, 0)
      FROM (SELECT u.id_gds, sum(u.gds) AS need FROM stk_purchase.material_need u GROUP BY u.id_gds) n
      JOIN cmn_inventory_items.inventory_items ii ON ii.id = n.id_gds AND ii.id_type = 0
      LEFT JOIN cmn_msm.msm m ON m.id = ii.id_msm
      LEFT JOIN LATERAL (SELECT sum(s.count) AS cnt FROM stk_stocks.stock s WHERE s.id_ii = n.id_gds) h ON true
     WHERE trunc(n.need - coalesce(h.cnt, 0)) > 0
     ORDER BY ii.marka, n.id_gds
$$;

-- The warehouses in the month of a day: finished goods posted (lines, pieces,
-- their cost: a posted line's price is the cost of all its pieces), raw
-- material taken into stock (lines, value at the receipt's price) by the
-- receipts' dates, and the issue lines of the month's requirement issued.
CREATE OR REPLACE FUNCTION stk_stocks.overview_month(p_day date)
RETURNS TABLE (goods_lines bigint, goods_pieces numeric, goods_value numeric, raw_lines bigint, raw_value numeric,
               issued_lines bigint, issued_value numeric)
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    WITH m AS (SELECT date_trunc('month', p_day)::date AS this,
                      (date_trunc('month', p_day) + interval '1 month')::date AS next),
    received AS (SELECT count(*) FILTER (WHERE l.id_app_spec IS NOT NULL) AS goods_lines,
                        coalesce(sum(l.cnt_gds) FILTER (WHERE l.id_app_spec IS NOT NULL), 0) AS goods_pieces,
                        coalesce(sum(l.price) FILTER (WHERE l.id_app_spec IS NOT NULL), 0) AS goods_value,
                        count(*) FILTER (WHERE l.id_app_spec IS NULL) AS raw_lines,
                        coalesce(sum(l.cnt_gds * l.price) FILTER (WHERE l.id_app_spec IS NULL), 0) AS raw_value
                   FROM m, stk_stocks.stock_in h JOIN stk_stocks.spec_in l ON l.id_stock_in = h.id
                  WHERE h.date_in >= m.this AND h.date_in < m.next AND l.accept),
    issued AS (SELECT count(*) AS lines, coalesce(sum(o.cnt_gds * o.price), 0) AS value
                 FROM m, stk_stocks.spec_out o
                WHERE o.d_datetime >= m.this AND o.d_datetime < m.next AND o.accept)
    SELECT r.goods_lines, r.goods_pieces, r.goods_value, r.raw_lines, r.raw_value, i.lines, i.value
      FROM received r, issued i
$$;
