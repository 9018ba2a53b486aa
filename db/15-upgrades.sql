-- What each release changed in the tables, applied once per database in the
-- order of its version.  public.schema_version lists the versions a database
-- has; a database made before the list existed is version 1 (the tables of
-- 10-schema.sql).  Each step runs in the transaction of this script's run, so
-- a step is applied whole or not at all, and running the script again applies
-- nothing twice.

SET client_min_messages = warning;

BEGIN;

CREATE TABLE IF NOT EXISTS public.schema_version (
    version     integer PRIMARY KEY,
    applied_at  timestamptz NOT NULL DEFAULT now(),
    description text NOT NULL
);
-- Two administrators upgrading at once: the second waits and then finds the
-- steps applied.
LOCK TABLE public.schema_version IN EXCLUSIVE MODE;
INSERT INTO public.schema_version (version, description)
SELECT 1, 'Таблицы первого выпуска'
 WHERE NOT EXISTS (SELECT 1 FROM public.schema_version);

-- Adds a CHECK constraint unless the table has it.  Rows written before the
-- rule existed and breaking it do not stop the upgrade: the rule then holds
-- for every new or changed row, and the old rows are named in a warning.
CREATE OR REPLACE FUNCTION pg_temp.add_check(p_table text, p_name text, p_rule text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_catalog.pg_constraint WHERE conname = p_name AND conrelid = p_table::regclass) THEN
        RETURN;
    END IF;
    EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I CHECK (%s) NOT VALID', p_table, p_name, p_rule);
    BEGIN
        EXECUTE format('ALTER TABLE %s VALIDATE CONSTRAINT %I', p_table, p_name);
    EXCEPTION WHEN check_violation THEN
        RAISE WARNING 'В таблице % есть строки, нарушающие правило % (%): правило действует для новых и измененных строк',
            p_table, p_name, p_rule;
    END;
END $$;

-- Version 2: the books are kept by the database's routines (35-books.sql).
--  * Every number has bounds a firm never reaches; NaN and ±Infinity are
--    outside every bound (NaN sorts above every number):
--      pieces of an order row, a counter or a work record  ≤ 1 000 000
--      quantities in stock and in documents               ≤ 1 000 000 000
--      unit prices and costs                               ≤ 1 000 000 000
--      sums of a row or a line                             ≤ 1 000 000 000 000
--      mass, width, thickness, paint per piece             ≤ 1 000 000
--  * A reserve never exceeds the stock row it sits on; a receipt line brings
--    more than nothing.
--  * A finished-goods mark belongs to one receipt (id_stock_in); marks made
--    before, for no receipt, are taken off.
DO $$
DECLARE
    c record;
BEGIN
    IF EXISTS (SELECT 1 FROM public.schema_version WHERE version = 2) THEN
        RETURN;
    END IF;
    FOR c IN SELECT * FROM (VALUES
            ('mnf_app.app_spec', 'cnt', 0, 1e6), ('mnf_app.app_spec', 'done', 0, 1e6),
            ('mnf_app.app_spec', 'price', 0, 1e9), ('mnf_app.app_spec', 'cost_price', 0, 1e9),
            ('mnf_app.app_spec', 'job_price', 0, 1e12), ('mnf_app.app_spec', 'gds_price', 0, 1e12),
            ('mnf_proc_tech.tp_operation', 'cnt', 0, 1e6), ('mnf_proc_tech.tp_operation', 'done', 0, 1e6),
            ('accounts_dep.smena', 'kol_vo', 0, 1e6), ('accounts_dep.smena', 'brak', 0, 1e6),
            ('accounts_dep.smena', 'cena', 0, 1e9), ('accounts_dep.smena', 'prize', 0, 1000),
            ('accounts_dep.smena', 'f_gds_qty_use', 0, 1e9), ('accounts_dep.smena', 'coef', -1e6, 1e6),
            ('accounts_dep.person_temp', 'ktu', 0, 100),
            ('stk_stocks.stock', 'count', 0, 1e9), ('stk_stocks.stock', 'reserve', 0, 1e9),
            ('stk_stocks.stock', 'price', 0, 1e9), ('stk_stocks.stock', 'job_price', 0, 1e9),
            ('stk_stocks.stock', 'gds_price', 0, 1e9),
            ('stk_stocks.spec_in', 'cnt_gds', 0, 1e9), ('stk_stocks.spec_in', 'price', 0, 1e12),
            ('stk_stocks.spec_in', 'nds', 0, 1e12),
            ('stk_stocks.spec_out', 'cnt_gds', 0, 1e9), ('stk_stocks.spec_out', 'price', 0, 1e9),
            ('mnf_operation.operation', 'price', 0, 1e9),
            ('cmn_inventory_items.inventory_items', 'cost_price', 0, 1e9),
            ('cmn_inventory_items.inventory_items', 'massa', 0, 1e6),
            ('cmn_inventory_items.inventory_items', 'width', 0, 1e6),
            ('cmn_inventory_items.inventory_items', 'thick', 0, 1e6),
            ('cmn_inventory_items.inventory_items', 'ral_cons', 0, 1e6)) AS v(tab, col, low, high)
    LOOP
        PERFORM pg_temp.add_check(c.tab, format('%s_%s_bounds', split_part(c.tab, '.', 2), c.col),
                                  format('%I BETWEEN %s AND %s', c.col, c.low, c.high));
    END LOOP;
    PERFORM pg_temp.add_check('stk_stocks.stock', 'stock_reserve_within_count', 'reserve <= count');
    PERFORM pg_temp.add_check('stk_stocks.spec_in', 'spec_in_cnt_gds_above_zero', 'cnt_gds > 0');

    UPDATE mnf_app.app_spec SET accept_stock = 0 WHERE accept_stock = 1 AND id_stock_in IS NULL;
    PERFORM pg_temp.add_check('mnf_app.app_spec', 'app_spec_accept_stock_states', 'accept_stock IN (0, 1, 2)');
    PERFORM pg_temp.add_check('mnf_app.app_spec', 'app_spec_mark_names_its_receipt',
                              'accept_stock <> 1 OR id_stock_in IS NOT NULL');

    INSERT INTO public.schema_version (version, description)
    VALUES (2, 'Учет ведут процедуры базы: границы чисел, резерв в пределах остатка, отметки ГП по приходам');
END $$;

-- Version 3: the ledger is written by the routines only (40-grants.sql).
--  * A brigade line belongs to an existing work record and goes with it.
--  * Two accounts cannot share a login that differs only in case or blanks.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM public.schema_version WHERE version = 3) THEN
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_constraint WHERE conname = 'person_temp_id_smena_fkey') THEN
        ALTER TABLE accounts_dep.person_temp ADD CONSTRAINT person_temp_id_smena_fkey FOREIGN KEY (id_smena)
            REFERENCES accounts_dep.smena (id) ON DELETE CASCADE NOT VALID;
        BEGIN
            ALTER TABLE accounts_dep.person_temp VALIDATE CONSTRAINT person_temp_id_smena_fkey;
        EXCEPTION WHEN foreign_key_violation THEN
            RAISE WARNING 'В списках бригад есть строки несуществующих записей: правило действует для новых строк';
        END;
    END IF;
    BEGIN
        CREATE UNIQUE INDEX IF NOT EXISTS users_s_name_folded ON adm_user.users (lower(btrim(s_name)));
    EXCEPTION WHEN unique_violation THEN
        RAISE WARNING 'Есть учетные записи с одинаковыми именами входа: переименуйте их и повторите обновление';
    END;
    INSERT INTO public.schema_version (version, description)
    VALUES (3, 'Журнал, склады и строки заявок пишут только процедуры учета');
END $$;

-- Version 4: what the printed forms need.
--  * A worker's personnel number (табельный номер), entered by people and
--    unique among the workers who have one; the row id is not one.
--  * The firm's settings, kept by an administrator: "organization" is the name
--    printed at the head of the forms.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM public.schema_version WHERE version = 4) THEN
        RETURN;
    END IF;
    ALTER TABLE cmn_contractor.person ADD COLUMN IF NOT EXISTS s_tab_number varchar(20)
        CONSTRAINT person_tab_number_filled CHECK (btrim(s_tab_number) <> '');
    CREATE UNIQUE INDEX IF NOT EXISTS person_tab_number ON cmn_contractor.person (btrim(s_tab_number));
    CREATE TABLE IF NOT EXISTS public.firm_setting (
        s_name  varchar(40) PRIMARY KEY,
        s_value varchar(254) NOT NULL
    );
    INSERT INTO public.firm_setting (s_name, s_value) VALUES ('organization', '') ON CONFLICT DO NOTHING;
    INSERT INTO public.schema_version (version, description)
    VALUES (4, 'Табельные номера работников и настройки организации');
END $$;

-- Version 5: the backups an administrator made from the program, so that the
-- database empties its books only after a fresh one.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM public.schema_version WHERE version = 5) THEN
        RETURN;
    END IF;
    CREATE TABLE IF NOT EXISTS public.erp_backups (
        id       bigserial PRIMARY KEY,
        taken_at timestamptz NOT NULL DEFAULT now(),
        login    text NOT NULL DEFAULT session_user,
        file     text NOT NULL,
        bytes    bigint NOT NULL CHECK (bytes > 0)
    );
    INSERT INTO public.schema_version (version, description)
    VALUES (5, 'Резервные копии перед очисткой базы');
END $$;


-- Version 6: rules the program's screens used to hold alone.
--  * Operation numbers are unique within a process: two operations at one
--    number both counted as the first.  Processes that had such numbers get
--    their operations renumbered 1, 2, ... in their current order (the counters
--    of their order rows with them), each named in a warning.
--  * A work record's rejects are never more than its pieces.
DO $$
DECLARE
    p record;
BEGIN
    IF EXISTS (SELECT 1 FROM public.schema_version WHERE version = 6) THEN
        RETURN;
    END IF;
    FOR p IN SELECT DISTINCT o.id_proc_tech, t.s_caption
               FROM mnf_operation.operation o LEFT JOIN mnf_proc_tech.proc_tech t ON t.id = o.id_proc_tech
              WHERE o.id_proc_tech IS NOT NULL
              GROUP BY o.id_proc_tech, t.s_caption, o.orderby HAVING count(*) > 1
    LOOP
        UPDATE mnf_operation.operation o SET orderby = n.number
          FROM (SELECT id, row_number() OVER (ORDER BY orderby, id) AS number
                  FROM mnf_operation.operation WHERE id_proc_tech = p.id_proc_tech) n
         WHERE o.id = n.id;
        UPDATE mnf_proc_tech.tp_operation c SET orderby = o.orderby
          FROM mnf_operation.operation o
         WHERE c.operation_id = o.id AND o.id_proc_tech = p.id_proc_tech;
        RAISE WARNING 'Операции техпроцесса % "%" перенумерованы по порядку: номера повторялись',
            p.id_proc_tech, p.s_caption;
    END LOOP;
    ALTER TABLE mnf_operation.operation
        ADD CONSTRAINT operation_number_in_process UNIQUE (id_proc_tech, orderby);
    PERFORM pg_temp.add_check('accounts_dep.smena', 'smena_rejects_within_pieces', 'brak <= kol_vo');
    INSERT INTO public.schema_version (version, description)
    VALUES (6, 'Номера операций в техпроцессе не повторяются; брак не больше количества');
END $$;


-- Version 7: a row issued by the first release for an item with two processes
-- got the counters of both; it follows one (mnf_app.app_spec_process), and the
-- other's counters offered an operation the row can never take.  They go,
-- where the row has counters of its own process, and the count is said.
DO $$
DECLARE
    removed integer;
BEGIN
    IF EXISTS (SELECT 1 FROM public.schema_version WHERE version = 7) THEN
        RETURN;
    END IF;
    WITH followed AS (   -- as mnf_app.app_spec_process, made after this script
        SELECT as1.id AS id_app_spec, pt.id AS id_proc_tech
          FROM mnf_app.app_spec as1
          JOIN LATERAL (SELECT p.id FROM mnf_proc_tech.proc_tech p
                         WHERE p.id_inventory_items = as1.id_ii
                         ORDER BY p.id IS DISTINCT FROM as1.id_proc_tech, p.id_gds IS DISTINCT FROM as1.id_gds, p.id
                         LIMIT 1) pt ON true)
    DELETE FROM mnf_proc_tech.tp_operation t
     USING followed sp
     WHERE sp.id_app_spec = t.app_spec_id AND t.tp_id IS DISTINCT FROM sp.id_proc_tech
       AND EXISTS (SELECT 1 FROM mnf_proc_tech.tp_operation own
                    WHERE own.app_spec_id = t.app_spec_id AND own.tp_id = sp.id_proc_tech);
    GET DIAGNOSTICS removed = ROW_COUNT;
    IF removed > 0 THEN
        RAISE WARNING 'Удалено счетчиков операций чужих техпроцессов: %', removed;
    END IF;
    INSERT INTO public.schema_version (version, description)
    VALUES (7, 'Строки заявок считают операции только своего техпроцесса');
END $$;


-- Version 8: the group whose members may connect to this database
-- (public.erp_connect_group in 38-logins.sql), named here once made.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM public.schema_version WHERE version = 8) THEN
        RETURN;
    END IF;
    CREATE TABLE IF NOT EXISTS public.erp_database_group (
        group_name text PRIMARY KEY
    );
    INSERT INTO public.schema_version (version, description)
    VALUES (8, 'Группа входов, подключающихся к этой базе');
END $$;


-- Version 9: moves between warehouses and stock counts, documents of the
-- books (36-stock-documents.sql).  A document is a draft (0) until posted (1);
-- a posted move may be reversed (2).
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM public.schema_version WHERE version = 9) THEN
        RETURN;
    END IF;
    CREATE TABLE stk_stocks.transfer (
        id         bigserial PRIMARY KEY,
        d_date     date NOT NULL DEFAULT current_date,
        id_from    bigint NOT NULL REFERENCES cmn_department.department (id),
        id_to      bigint NOT NULL REFERENCES cmn_department.department (id),
        state      integer NOT NULL DEFAULT 0 CONSTRAINT transfer_state CHECK (state IN (0, 1, 2)),
        s_note     varchar(254),
        d_posted   timestamptz,
        CONSTRAINT transfer_two_warehouses CHECK (id_from <> id_to)
    );
    CREATE INDEX transfer_d_date ON stk_stocks.transfer (d_date);
    CREATE TABLE stk_stocks.transfer_line (
        id          bigserial PRIMARY KEY,
        id_transfer bigint NOT NULL REFERENCES stk_stocks.transfer (id) ON DELETE CASCADE,
        id_ii       bigint NOT NULL REFERENCES cmn_inventory_items.inventory_items (id),
        cnt         numeric NOT NULL CONSTRAINT transfer_line_quantity CHECK (cnt > 0 AND cnt <= 1e9),
        price       numeric(15,4),
        CONSTRAINT transfer_line_item_once UNIQUE (id_transfer, id_ii)
    );
    CREATE INDEX transfer_line_id_ii ON stk_stocks.transfer_line (id_ii);
    CREATE TABLE stk_stocks.stock_count (
        id            bigserial PRIMARY KEY,
        d_date        date NOT NULL DEFAULT current_date,
        id_department bigint NOT NULL REFERENCES cmn_department.department (id),
        state         integer NOT NULL DEFAULT 0 CONSTRAINT stock_count_state CHECK (state IN (0, 1)),
        s_note        varchar(254),
        d_posted      timestamptz
    );
    CREATE INDEX stock_count_d_date ON stk_stocks.stock_count (d_date);
    CREATE TABLE stk_stocks.stock_count_line (
        id             bigserial PRIMARY KEY,
        id_stock_count bigint NOT NULL REFERENCES stk_stocks.stock_count (id) ON DELETE CASCADE,
        id_ii          bigint NOT NULL REFERENCES cmn_inventory_items.inventory_items (id),
        price          numeric NOT NULL DEFAULT 0,
        book_cnt       numeric NOT NULL,
        counted        numeric CONSTRAINT stock_count_line_counted CHECK (counted >= 0 AND counted <= 1e9),
        diff           numeric,
        diff_value     numeric(15,2),
        CONSTRAINT stock_count_line_item_once UNIQUE (id_stock_count, id_ii)
    );
    CREATE INDEX stock_count_line_id_ii ON stk_stocks.stock_count_line (id_ii);
    INSERT INTO public.schema_version (version, description)
    VALUES (9, 'Перемещения между складами и инвентаризации');
END $$;

COMMIT;
