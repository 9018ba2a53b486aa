-- A realistic history for measuring: a 60-worker shop after :years years.
-- Run on a database made by create-database (with the demo data or without):
--   psql -v items=20000 -v years=5 -f db/bench/generate.sql
-- Volumes at five years and 20,000 items: 3,000 processes of ten operations,
-- 15,000 orders of five rows, about 316,000 work records, 60,000 stock rows.
SET client_min_messages = warning;
BEGIN;

INSERT INTO cmn_department.department (s_caption, id_parent, type)
SELECT 'Склад ' || g, 0, CASE WHEN g <= 5 THEN 2 ELSE 1 END FROM generate_series(1, 10) g;

INSERT INTO cmn_contractor.person (s_caption, s_second_name, s_first_name, s_third_name, id_staffpos, id_department, id_role)
SELECT format('Работник %s Р.Р.', g), format('Работник %s', g), 'Р', 'Р', 3, 2, 3 FROM generate_series(1, 60) g;

INSERT INTO cmn_contractor.jur_person (s_caption, s_full_caption)
SELECT format('Заказчик %s', g), format('ООО "Заказчик %s"', g) FROM generate_series(1, 300) g;

-- Materials first, then products and blanks.
INSERT INTO cmn_inventory_items.inventory_items (marka, id_nom, id_type, id_msm, massa, width, thick, ral, ral_cons, cost_price)
SELECT format('%s %s', CASE WHEN g % 3 = 0 THEN 'Лист' WHEN g % 3 = 1 THEN 'Труба' ELSE 'Уголок' END, g),
       1 + g % 3, CASE WHEN g <= :items / 10 THEN 0 WHEN g % 7 = 0 THEN 2 ELSE 1 END,
       CASE WHEN g <= :items / 10 THEN 1 ELSE 4 END,
       CASE WHEN g <= :items / 10 THEN 0 ELSE round((1 + g % 40) / 10.0, 1) END, 100 + g % 900, 1 + g % 5,
       g % 4 = 0, CASE WHEN g % 4 = 0 THEN 0.05 ELSE 0 END, round((10 + g % 500)::numeric, 2)
  FROM generate_series(1, :items) g;

CREATE TEMP TABLE products AS
SELECT id, row_number() OVER (ORDER BY id) AS n FROM cmn_inventory_items.inventory_items WHERE id_type = 1 AND id > 10;
CREATE TEMP TABLE materials AS
SELECT id, row_number() OVER (ORDER BY id) AS n FROM cmn_inventory_items.inventory_items WHERE id_type = 0 AND id > 10;

INSERT INTO mnf_proc_tech.proc_tech (s_caption, id_inventory_items, id_gds)
SELECT format('Техпроцесс %s', p.n), p.id, m.id
  FROM products p JOIN materials m ON m.n = 1 + p.n % (SELECT count(*) FROM materials)
 WHERE p.n <= 3000;

INSERT INTO mnf_operation.operation (id_type, id_state, price, id_inventory_items, id_proc_tech, orderby)
SELECT 1 + o % 7, 1, round((5 + (pt.id + o) % 40)::numeric, 2), pt.id_inventory_items, pt.id, o
  FROM mnf_proc_tech.proc_tech pt, generate_series(1, 10) o WHERE pt.id > 3;

CREATE TEMP TABLE procs AS
SELECT id, id_inventory_items, id_gds, row_number() OVER (ORDER BY id) AS n FROM mnf_proc_tech.proc_tech WHERE id > 3;

-- Orders spread evenly over the years, five rows each; all but the last weeks' finished.  A row
-- in work counts the pieces of its current operation, none made yet.
INSERT INTO mnf_app.app_doc (d_date, id_jur_person, id_person, d_mnf, d_out)
SELECT now() - (:years * 365 * (n - g) / n::numeric) * interval '1 day', 2 + g % 300, 2,
       current_date, current_date
  FROM (SELECT 15000 * :years / 5 AS n) volume, generate_series(1, 15000 * :years / 5) g;

INSERT INTO mnf_app.app_spec (id_app_doc, id_ii, cnt, done, id_ral, id_gds, price, cost_price, state, accept, accept_stock, id_proc_tech)
SELECT ad.id, pt.id_inventory_items, 4, CASE WHEN ad.d_date > now() - interval '30 days' THEN 0 ELSE 4 END, 0, pt.id_gds, 100, 50,
       CASE WHEN ad.d_date > now() - interval '30 days' THEN 2 ELSE 3 END, true,
       CASE WHEN ad.d_date > now() - interval '30 days' THEN 0 ELSE 2 END, pt.id
  FROM mnf_app.app_doc ad CROSS JOIN generate_series(1, 5) r
  JOIN procs pt ON pt.n = 1 + (ad.id * 5 + r) % (SELECT count(*) FROM procs)
 WHERE ad.id > 3;

INSERT INTO mnf_proc_tech.tp_operation (app_spec_id, tp_id, operation_id, cnt, done, orderby)
SELECT as1.id, o.id_proc_tech, o.id, 4, CASE WHEN as1.state = 3 THEN 4 ELSE 0 END, o.orderby
  FROM mnf_app.app_spec as1 JOIN mnf_operation.operation o ON o.id_proc_tech = as1.id_proc_tech
 WHERE as1.id > 4;

-- The work records: every operation of every finished row, by the shop's workers.
INSERT INTO accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time, ok, id_doc, id_doc_item, id_gds_use)
SELECT 13 + (t.id % 60), as1.id_ii, t.operation_id, 10, 4, 0,
       (ad.d_date + (t.orderby || ' hours')::interval)::date, 1 + t.id % 3, 1, 'ok', as1.id_app_doc, as1.id, as1.id_gds
  FROM mnf_proc_tech.tp_operation t JOIN mnf_app.app_spec as1 ON as1.id = t.app_spec_id
  JOIN mnf_app.app_doc ad ON ad.id = as1.id_app_doc
 WHERE as1.state = 3 AND t.id % 7 < 3;

-- Stock: every item in a quarter of the warehouses.
INSERT INTO stk_stocks.stock (id_stock, id_ii, count, reserve, price)
SELECT d.id, ii.id, 1000, 0, 50
  FROM cmn_inventory_items.inventory_items ii,
       (SELECT id FROM cmn_department.department WHERE s_caption LIKE 'Склад %' AND type IN (1, 2)) d
 WHERE ii.id > 10 AND (ii.id + d.id) % 4 = 0
ON CONFLICT DO NOTHING;

SELECT count(accounts_dep.h_tabel_refresh(w_id, smena, data))
  FROM (SELECT DISTINCT w_id, smena, data FROM accounts_dep.smena WHERE data > current_date - 62) s;

COMMIT;
-- The storekeeper's issue lines of those rows.
\ir issue-lines.sql
-- As a loaded database is before use: rows marked visible, statistics fresh,
-- so that the first measurements do not pay for that work.
VACUUM ANALYZE;
