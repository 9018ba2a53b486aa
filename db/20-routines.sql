-- Views, triggers and routines the client calls by name.  Every statement can
-- run again: update-database brings an existing database up to date with it.
-- Every routine fixes its search path (pg_catalog first, pg_temp last) and
-- names the program's tables with their schema, so that nothing a session
-- creates can stand in for them.

SET client_min_messages = warning;

-- What a work record earns: the good pieces at the piece price, to the kopeck.
-- The journal, the reports, finished goods and the brigade's shares all count
-- with this one figure.  A body of standard SQL: its names are bound when the
-- function is made, so no session's search path can change it, and the
-- planner still inlines it (a SET search_path would stop that on every row).
CREATE OR REPLACE FUNCTION accounts_dep.earnings(p_pieces numeric, p_rejects numeric, p_price numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN pg_catalog.round((p_pieces OPERATOR(pg_catalog.-) p_rejects) OPERATOR(pg_catalog.*) p_price, 2);

-- Departments by id and name, for showing a department's parent.  Department 0
-- ("no parent") is an ordinary row of the table and so a row of the view.
CREATE OR REPLACE VIEW cmn_department.v_department AS
    SELECT d.id, d.s_caption FROM cmn_department.department d;

-- The process each order row is made by, and so its material: the one chosen
-- when the row was entered; for a row entered without one, the item's process
-- of the row's material, else the item's first process.  A row whose item has
-- no process has no row here.
CREATE OR REPLACE VIEW mnf_app.app_spec_process AS
    SELECT as1.id AS id_app_spec, pt.id AS id_proc_tech, pt.id_gds
      FROM mnf_app.app_spec as1
      JOIN LATERAL (SELECT p.id, p.id_gds
                      FROM mnf_proc_tech.proc_tech p
                     WHERE p.id_inventory_items = as1.id_ii
                     ORDER BY p.id IS DISTINCT FROM as1.id_proc_tech, p.id_gds IS DISTINCT FROM as1.id_gds, p.id
                     LIMIT 1) pt ON true;

-- What each unfinished order row (state below 3) still needs of its
-- material: its pieces' weight less what its work records have taken.  The
-- purchase requirement and the overview's shortages sum it by material.
CREATE OR REPLACE VIEW stk_purchase.material_need AS
    SELECT coalesce(sp.id_gds, as2.id_gds) AS id_gds,
           as2.cnt * ii.massa - coalesce((SELECT sum(s.f_gds_qty_use) FROM accounts_dep.smena s
                                           WHERE s.id_doc_item = as2.id), 0) AS gds
      FROM mnf_app.app_spec as2
      JOIN cmn_inventory_items.inventory_items ii ON ii.id = as2.id_ii
      LEFT JOIN mnf_app.app_spec_process sp ON sp.id_app_spec = as2.id
     WHERE as2.state < 3;

-- Items point to their kind with 0 for "none", so the refusal to delete a kind
-- that items still use cannot be a foreign key.
CREATE OR REPLACE FUNCTION cmn_inventory_items.nomenclature_refuse_delete() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM cmn_inventory_items.inventory_items WHERE id_nom = OLD.id) THEN
        RAISE EXCEPTION 'Вид номенклатуры "%" используется в ТМЦ и не может быть удален', OLD.s_caption
            USING ERRCODE = 'foreign_key_violation';
    END IF;
    RETURN OLD;
END $$;

CREATE OR REPLACE TRIGGER nomenclature_refuse_delete
    BEFORE DELETE ON cmn_inventory_items.nomenclature
    FOR EACH ROW EXECUTE FUNCTION cmn_inventory_items.nomenclature_refuse_delete();

-- The placeholder rows stand for "nothing chosen" (department 0, item 0) and
-- for the firm itself as the customer of orders made to stock (counterparty 1):
-- the program cannot work without them.  Arguments: the placeholder's id and
-- the column holding its name.
CREATE OR REPLACE FUNCTION refuse_delete_placeholder() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF OLD.id = TG_ARGV[0]::bigint THEN
        RAISE EXCEPTION 'Строка "%" служебная и не может быть удалена', to_jsonb(OLD) ->> TG_ARGV[1]
            USING ERRCODE = 'restrict_violation';
    END IF;
    RETURN OLD;
END $$;

CREATE OR REPLACE TRIGGER department_placeholder BEFORE DELETE ON cmn_department.department
    FOR EACH ROW EXECUTE FUNCTION refuse_delete_placeholder('0', 's_caption');
CREATE OR REPLACE TRIGGER jur_person_placeholder BEFORE DELETE ON cmn_contractor.jur_person
    FOR EACH ROW EXECUTE FUNCTION refuse_delete_placeholder('1', 's_caption');
CREATE OR REPLACE TRIGGER inventory_items_placeholder BEFORE DELETE ON cmn_inventory_items.inventory_items
    FOR EACH ROW EXECUTE FUNCTION refuse_delete_placeholder('0', 'marka');

-- Brings a worker's time-sheet cell for one shift and date in line with his work
-- records: the cell holds the sum of the hours of those records.  Runs in the
-- caller's transaction; call it after the records are written.
CREATE OR REPLACE FUNCTION accounts_dep.h_tabel_refresh(p_w_id integer, p_smena integer, p_data date)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    hours integer;
    cell  text := 'd' || extract(day FROM p_data)::int;
BEGIN
    IF p_smena IS NULL OR p_smena NOT BETWEEN 1 AND 4 THEN
        PERFORM public.erp_refuse('Неизвестная смена или дата!');
    END IF;
    PERFORM public.erp_check_day(p_data);
    IF NOT EXISTS (SELECT 1 FROM cmn_contractor.person WHERE id = p_w_id) THEN
        PERFORM public.erp_refuse('Работник не найден!');
    END IF;
    -- One workstation at a time per worker, shift and day: the sum below then
    -- sees every record committed before it, and no hours are lost.
    PERFORM pg_advisory_xact_lock(hashtext(format('h_tabel %s %s %s', p_w_id, p_smena, p_data)));
    SELECT coalesce(sum(time), 0)::int INTO hours
      FROM accounts_dep.smena
     WHERE w_id = p_w_id AND smena = p_smena AND data = p_data;
    EXECUTE format(
        'INSERT INTO accounts_dep.h_tabel (w_id, smena, month, year, %1$I) VALUES ($1, $2, $3, $4, $5)
         ON CONFLICT (w_id, smena, month, year) DO UPDATE SET %1$I = EXCLUDED.%1$I', cell)
      USING p_w_id, p_smena, extract(month FROM p_data)::int, extract(year FROM p_data)::int, hours;
END $$;

-- How a work record is shared among its brigade: the record's own worker
-- (share 1) and every other person of its brigade list, in list order, a person
-- listed twice counting once.  Each member works his own hours (the record's
-- when none are given) with his КТУ (1 when none is given).  The rule weighs the
-- members: 'equal' all alike, 'ktu' by КТУ, 'hours_ktu' by hours × КТУ.  Pieces
-- and rejects are divided in whole pieces in proportion to the weights by the
-- largest remainder, ties going to the earlier member, so that the shares add
-- up exactly to the record; any fraction of a piece stays with share 1.  With
-- equal weights the first members take one piece more.  Earnings are (pieces −
-- rejects) × the record's price.  Nothing is written.
CREATE OR REPLACE FUNCTION accounts_dep.brigade_shares(p_id integer, p_rule text DEFAULT 'equal')
RETURNS TABLE (n integer, id_person integer, s_caption varchar, kol_vo numeric, brak integer, hours integer,
               ktu numeric, summa numeric)
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
#variable_conflict use_column
DECLARE
    rec accounts_dep.smena%ROWTYPE;
BEGIN
    SELECT * INTO rec FROM accounts_dep.smena WHERE id = p_id;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Запись % не найдена', p_id USING ERRCODE = 'no_data_found';
    END IF;
    IF p_rule IS NULL OR p_rule NOT IN ('equal', 'ktu', 'hours_ktu') THEN
        RAISE EXCEPTION 'Неизвестное правило деления: %', p_rule USING ERRCODE = 'invalid_parameter_value';
    END IF;
    -- КТУ is above 0, so only hours can weigh nothing: when every member has none.
    IF p_rule = 'hours_ktu'
       AND coalesce((SELECT t.hours FROM accounts_dep.person_temp t WHERE t.id_smena = p_id AND t.id_person = rec.w_id
                      ORDER BY t.id LIMIT 1), rec.time) = 0
       AND NOT EXISTS (SELECT 1 FROM accounts_dep.person_temp t
                        WHERE t.id_smena = p_id AND t.id_person <> rec.w_id AND coalesce(t.hours, rec.time) > 0) THEN
        RAISE EXCEPTION 'У бригады нет ни одного часа: по часам разделить нельзя' USING ERRCODE = 'check_violation';
    END IF;
    RETURN QUERY
    WITH listed AS (
        SELECT t.id_person, min(t.id) AS first_id,
               (array_agg(t.hours ORDER BY t.id))[1] AS hours, (array_agg(t.ktu ORDER BY t.id))[1] AS ktu
          FROM accounts_dep.person_temp t
         WHERE t.id_smena = p_id
         GROUP BY t.id_person),
    members AS (
        SELECT (row_number() OVER (ORDER BY m.own DESC, m.first_id))::integer AS n, m.id_person,
               coalesce(m.hours, rec.time) AS hours, coalesce(m.ktu, 1) AS ktu
          FROM (SELECT rec.w_id AS id_person, 0 AS first_id, true AS own, l.hours, l.ktu
                  FROM (SELECT 1) one LEFT JOIN listed l ON l.id_person = rec.w_id
                UNION ALL
                SELECT l.id_person, l.first_id, false, l.hours, l.ktu FROM listed l WHERE l.id_person <> rec.w_id) m),
    weighed AS (
        SELECT m.*, CASE p_rule WHEN 'equal' THEN 1::numeric WHEN 'ktu' THEN m.ktu ELSE m.hours * m.ktu END AS w
          FROM members m),
    exact AS (
        SELECT x.*, trunc(rec.kol_vo) * x.w / total.w AS q, rec.brak * x.w / total.w AS b
          FROM weighed x, (SELECT sum(w) AS w FROM weighed) total),
    ranked AS (
        SELECT e.*, floor(e.q) AS q0, floor(e.b) AS b0,
               trunc(rec.kol_vo) - sum(floor(e.q)) OVER () AS q_rest,
               rec.brak - sum(floor(e.b)) OVER () AS b_rest,
               row_number() OVER (ORDER BY e.q - floor(e.q) DESC, e.n) AS q_rank,
               row_number() OVER (ORDER BY e.b - floor(e.b) DESC, e.n) AS b_rank
          FROM exact e),
    shared AS (
        SELECT r.n, r.id_person, r.hours, r.ktu,
               r.q0 + (CASE WHEN r.q_rank <= r.q_rest THEN 1 ELSE 0 END)
                    + (CASE WHEN r.n = 1 THEN rec.kol_vo - trunc(rec.kol_vo) ELSE 0 END) AS kol_vo,
               (r.b0 + (CASE WHEN r.b_rank <= r.b_rest THEN 1 ELSE 0 END))::integer AS brak
          FROM ranked r)
    SELECT sh.n, sh.id_person, p.s_caption, sh.kol_vo, sh.brak, sh.hours, sh.ktu,
           accounts_dep.earnings(sh.kol_vo, sh.brak, rec.cena)
      FROM shared sh JOIN cmn_contractor.person p ON p.id = sh.id_person
     ORDER BY sh.n;
END $$;

-- Shares a work record among its brigade as brigade_shares() says: share 1
-- stays on the record, every other share becomes a record of its own with the
-- record's date, shift, item, operation, order links and price and the member's
-- hours.  The time sheet of each member is recomputed and the brigade list is
-- emptied.  Refused for a record accepted into finished goods, or when the
-- weights add up to nothing.  Returns the number of shares (0: no brigade
-- list, and the record stays as it is).
CREATE OR REPLACE FUNCTION accounts_dep.divide_between_person(p_id integer, p_rule text DEFAULT 'equal') RETURNS integer
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    rec    accounts_dep.smena%ROWTYPE;
    share  record;
    shares integer := 0;
BEGIN
    SELECT * INTO rec FROM accounts_dep.smena WHERE id = p_id FOR NO KEY UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Запись % не найдена', p_id USING ERRCODE = 'no_data_found';
    END IF;
    IF rec.ok = 'ok' THEN
        RAISE EXCEPTION 'Запись % принята на склад и не может быть разделена', p_id
            USING ERRCODE = 'check_violation';
    END IF;
    IF p_rule IS NULL OR p_rule NOT IN ('equal', 'ktu', 'hours_ktu') THEN
        RAISE EXCEPTION 'Неизвестное правило деления: %', coalesce(p_rule, '')
            USING ERRCODE = 'invalid_parameter_value';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM accounts_dep.person_temp WHERE id_smena = p_id) THEN
        RETURN 0;      -- no brigade: the record stays as it is
    END IF;
    FOR share IN SELECT * FROM accounts_dep.brigade_shares(p_id, p_rule) LOOP
        IF share.n = 1 THEN
            UPDATE accounts_dep.smena
               SET kol_vo = share.kol_vo, brak = share.brak, time = share.hours, vvod = now()
             WHERE id = p_id;
        ELSE
            INSERT INTO accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color,
                                            time, vvod, ok, prize, id_doc, id_doc_item,
                                            f_gds_qty_use, id_gds_use, id_cons_use)
            VALUES (share.id_person, rec.i_id, rec.o_id, rec.cena, share.kol_vo, share.brak,
                    rec.data, rec.smena, rec.color, share.hours, now(), rec.ok, rec.prize,
                    rec.id_doc, rec.id_doc_item, 0, rec.id_gds_use, 0);
        END IF;
        PERFORM accounts_dep.h_tabel_refresh(share.id_person, rec.smena, rec.data);
        shares := shares + 1;
    END LOOP;

    DELETE FROM accounts_dep.person_temp WHERE id_smena = p_id;
    RETURN shares;
END $$;
