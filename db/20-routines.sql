-- Views, triggers and routines the client calls by name.

SET client_min_messages = warning;

-- Departments by id and name, for showing a department's parent.  Department 0
-- ("no parent") is an ordinary row of the table and so a row of the view.
CREATE VIEW cmn_department.v_department AS
    SELECT d.id, d.s_caption FROM cmn_department.department d;

-- The process each order row is made by, and so its material: the one chosen
-- when the row was entered; for a row entered without one, the item's process
-- of the row's material, else the item's first process.  A row whose item has
-- no process has no row here.
CREATE VIEW mnf_app.app_spec_process AS
    SELECT as1.id AS id_app_spec, pt.id AS id_proc_tech, pt.id_gds
      FROM mnf_app.app_spec as1
      JOIN LATERAL (SELECT p.id, p.id_gds
                      FROM mnf_proc_tech.proc_tech p
                     WHERE p.id_inventory_items = as1.id_ii
                     ORDER BY p.id IS DISTINCT FROM as1.id_proc_tech, p.id_gds IS DISTINCT FROM as1.id_gds, p.id
                     LIMIT 1) pt ON true;

-- Items point to their kind with 0 for "none", so the refusal to delete a kind
-- that items still use cannot be a foreign key.
CREATE FUNCTION cmn_inventory_items.nomenclature_refuse_delete() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM cmn_inventory_items.inventory_items WHERE id_nom = OLD.id) THEN
        RAISE EXCEPTION 'Вид номенклатуры "%" используется в ТМЦ и не может быть удален', OLD.s_caption
            USING ERRCODE = 'foreign_key_violation';
    END IF;
    RETURN OLD;
END $$;

CREATE TRIGGER nomenclature_refuse_delete
    BEFORE DELETE ON cmn_inventory_items.nomenclature
    FOR EACH ROW EXECUTE FUNCTION cmn_inventory_items.nomenclature_refuse_delete();

-- The placeholder rows stand for "nothing chosen" (department 0, item 0) and
-- for the firm itself as the customer of orders made to stock (counterparty 1):
-- the program cannot work without them.  Arguments: the placeholder's id and
-- the column holding its name.
CREATE FUNCTION refuse_delete_placeholder() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF OLD.id = TG_ARGV[0]::bigint THEN
        RAISE EXCEPTION 'Строка "%" служебная и не может быть удалена', to_jsonb(OLD) ->> TG_ARGV[1]
            USING ERRCODE = 'restrict_violation';
    END IF;
    RETURN OLD;
END $$;

CREATE TRIGGER department_placeholder BEFORE DELETE ON cmn_department.department
    FOR EACH ROW EXECUTE FUNCTION refuse_delete_placeholder('0', 's_caption');
CREATE TRIGGER jur_person_placeholder BEFORE DELETE ON cmn_contractor.jur_person
    FOR EACH ROW EXECUTE FUNCTION refuse_delete_placeholder('1', 's_caption');
CREATE TRIGGER inventory_items_placeholder BEFORE DELETE ON cmn_inventory_items.inventory_items
    FOR EACH ROW EXECUTE FUNCTION refuse_delete_placeholder('0', 'marka');

-- Empties every table of one schema in one statement, so that foreign keys
-- between the schema's own tables do not stand in the way.
CREATE FUNCTION truncate_tables(schema_name text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    tables text;
BEGIN
    SELECT string_agg(format('%I.%I', schemaname, tablename), ', ')
      INTO tables
      FROM pg_tables
     WHERE schemaname = schema_name;
    IF tables IS NULL THEN
        RAISE EXCEPTION 'В схеме "%" нет таблиц', schema_name;
    END IF;
    EXECUTE 'TRUNCATE TABLE ' || tables;
END $$;

-- Brings a worker's time-sheet cell for one shift and date in line with his work
-- records: the cell holds the sum of the hours of those records.
CREATE FUNCTION accounts_dep.h_tabel_refresh(p_w_id integer, p_smena integer, p_data date)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    hours integer;
    cell  text := 'd' || extract(day FROM p_data)::int;
BEGIN
    SELECT coalesce(sum(time), 0)::int INTO hours
      FROM accounts_dep.smena
     WHERE w_id = p_w_id AND smena = p_smena AND data = p_data;
    EXECUTE format(
        'INSERT INTO accounts_dep.h_tabel (w_id, smena, month, year, %1$I) VALUES ($1, $2, $3, $4, $5)
         ON CONFLICT (w_id, smena, month, year) DO UPDATE SET %1$I = EXCLUDED.%1$I', cell)
      USING p_w_id, p_smena, extract(month FROM p_data)::int, extract(year FROM p_data)::int, hours;
END $$;

-- Shares a work record among its brigade: the record's own worker and every other
-- person of the record's brigade list each end up with a record of their own.
-- Quantities and rejects are split as evenly as whole pieces allow, the first
-- workers taking one piece more, so that the parts add up exactly to the
-- original; any fraction of a piece stays with the record's own worker.  Every
-- part keeps the date, shift, item, operation, order links, price and hours.  The
-- time sheet of each worker is recomputed and the brigade list is emptied.
CREATE FUNCTION accounts_dep.divide_between_person(p_id integer) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    rec       accounts_dep.smena%ROWTYPE;
    members   integer[];
    n         integer;
    qty_whole numeric;
    qty_frac  numeric;
    qty_base  numeric;
    qty_rest  integer;
    brak_base integer;
    brak_rest integer;
    i         integer;
BEGIN
    SELECT * INTO rec FROM accounts_dep.smena WHERE id = p_id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Запись % не найдена', p_id USING ERRCODE = 'no_data_found';
    END IF;
    IF rec.ok = 'ok' THEN
        RAISE EXCEPTION 'Запись % принята на склад и не может быть разделена', p_id
            USING ERRCODE = 'check_violation';
    END IF;

    SELECT array_agg(id_person ORDER BY first_id) INTO members
      FROM (SELECT id_person, min(id) AS first_id
              FROM accounts_dep.person_temp
             WHERE id_smena = p_id AND id_person <> rec.w_id
             GROUP BY id_person) b;

    DELETE FROM accounts_dep.person_temp WHERE id_smena = p_id;
    IF members IS NULL THEN
        RETURN 0;      -- nobody to share with: the record stays as it is
    END IF;

    n := array_length(members, 1) + 1;
    qty_whole := trunc(rec.kol_vo);
    qty_frac  := rec.kol_vo - qty_whole;
    qty_base  := trunc(qty_whole / n);
    qty_rest  := (qty_whole - qty_base * n)::integer;
    brak_base := rec.brak / n;
    brak_rest := rec.brak - brak_base * n;

    -- Share 1 is the record's own worker, shares 2..n the brigade in list order.
    UPDATE accounts_dep.smena
       SET kol_vo = qty_base + (CASE WHEN qty_rest >= 1 THEN 1 ELSE 0 END) + qty_frac,
           brak   = brak_base + (CASE WHEN brak_rest >= 1 THEN 1 ELSE 0 END),
           vvod   = now()
     WHERE id = p_id;

    FOR i IN 2..n LOOP
        INSERT INTO accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color,
                                        time, vvod, ok, prize, id_doc, id_doc_item,
                                        f_gds_qty_use, id_gds_use, id_cons_use)
        VALUES (members[i - 1], rec.i_id, rec.o_id, rec.cena,
                qty_base + (CASE WHEN qty_rest >= i THEN 1 ELSE 0 END),
                brak_base + (CASE WHEN brak_rest >= i THEN 1 ELSE 0 END),
                rec.data, rec.smena, rec.color, rec.time, now(), rec.ok, rec.prize,
                rec.id_doc, rec.id_doc_item, 0, rec.id_gds_use, rec.id_cons_use);
        PERFORM accounts_dep.h_tabel_refresh(members[i - 1], rec.smena, rec.data);
    END LOOP;
    PERFORM accounts_dep.h_tabel_refresh(rec.w_id, rec.smena, rec.data);
    RETURN n;
END $$;
