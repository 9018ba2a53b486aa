-- The issue lines of the measured history, as the storekeeper's work leaves
-- them: every row taken into work has a line for its material (and one for its
-- paint when it is painted), reserved on the material's stock row with the
-- lowest id and issued from that row's warehouse.  The rows of the last two
-- days' orders are taken into work but not issued yet (state 1, lines pending,
-- no warehouse chosen, no progress counters); the rows in production keep
-- their material reserved until their first operation takes it; finished rows
-- hold no reserve any more.
-- generate.sql runs this; scripts/bench runs it on a database generated
-- before, which has no lines of its own order rows yet.
--   psql -f db/bench/issue-lines.sql
SET client_min_messages = warning;
BEGIN;

CREATE TEMP TABLE pending ON COMMIT DROP AS
SELECT as1.id FROM mnf_app.app_spec as1 JOIN mnf_app.app_doc ad ON ad.id = as1.id_app_doc
 WHERE as1.id > 4 AND as1.state = 2 AND as1.done = 0 AND ad.d_date > now() - interval '2 days'
   AND NOT EXISTS (SELECT 1 FROM accounts_dep.smena s WHERE s.id_doc_item = as1.id);
DELETE FROM mnf_proc_tech.tp_operation WHERE app_spec_id IN (SELECT id FROM pending);
UPDATE mnf_app.app_spec SET state = 1 WHERE id IN (SELECT id FROM pending);

CREATE TEMP TABLE lines ON COMMIT DROP AS
SELECT v.kind, v.item, trim_scale(v.quantity) AS quantity, st.id AS id_reserve, st.id_stock, st.price,
       least(ad.d_date + interval '1 hour', now()) AS d_datetime, as1.state >= 2 AS accept,
       as1.state, as1.id_app_doc, as1.id AS id_app_spec
  FROM mnf_app.app_spec as1
  JOIN mnf_app.app_doc ad ON ad.id = as1.id_app_doc
  JOIN cmn_inventory_items.inventory_items ii ON ii.id = as1.id_ii
  JOIN mnf_app.app_spec_process sp ON sp.id_app_spec = as1.id
 CROSS JOIN LATERAL (VALUES (1, sp.id_gds, ii.massa * as1.cnt), (2, as1.id_ral, ii.ral_cons * as1.cnt))
       AS v(kind, item, quantity)
 CROSS JOIN LATERAL (SELECT s.id, s.id_stock, s.price FROM stk_stocks.stock s WHERE s.id_ii = v.item
                      ORDER BY s.id LIMIT 1) st
 WHERE as1.id > 4 AND as1.accept AND as1.state >= 1 AND v.item <> 0 AND v.quantity > 0
   AND NOT EXISTS (SELECT 1 FROM stk_stocks.spec_out o WHERE o.id_app_spec = as1.id)
 ORDER BY d_datetime, as1.id, v.kind;

INSERT INTO stk_stocks.spec_out (id_gds, id_stock_out, cnt_gds, price, d_datetime, accept, id_app_doc, id_app_spec,
                                 id_reserve)
SELECT item, CASE WHEN accept THEN id_stock ELSE 0 END, quantity, price, d_datetime, accept, id_app_doc, id_app_spec,
       id_reserve
  FROM lines;

-- What is not taken yet stays reserved: the pending lines, and the material of
-- the rows in production (no work recorded on them; their paint left stock when
-- they were issued).
UPDATE stk_stocks.stock s SET reserve = s.reserve + r.quantity
  FROM (SELECT id_reserve, sum(quantity) AS quantity FROM lines WHERE state = 1 OR (state = 2 AND kind = 1)
         GROUP BY id_reserve) r
 WHERE s.id = r.id_reserve;

COMMIT;
VACUUM ANALYZE stk_stocks.spec_out, stk_stocks.stock, mnf_app.app_spec, mnf_proc_tech.tp_operation;
