-- Tables of the production-accounting database, as the first release made
-- them.  Every statement can run again on a database that has them already;
-- what later releases changed is in 15-upgrades.sql.
--
-- Keys of the newer tables are bigint (exact, 15 digits are enough), amounts and
-- quantities are numeric: nothing that counts money or pieces is stored in binary
-- floating point.  References whose "nothing chosen" value is 0 point to the
-- placeholder rows with id 0 (department 0, inventory item 0).
--
-- Links from the day-to-day tables to the order and stock tables are not declared
-- as foreign keys: the database clear command empties mnf_app and stk_stocks
-- schema by schema, which a cross-schema foreign key would forbid.

SET client_min_messages = warning;

CREATE SCHEMA IF NOT EXISTS cmn_contractor;
CREATE SCHEMA IF NOT EXISTS cmn_department;
CREATE SCHEMA IF NOT EXISTS cmn_inventory_items;
CREATE SCHEMA IF NOT EXISTS cmn_msm;
CREATE SCHEMA IF NOT EXISTS hrms_staffpos;
CREATE SCHEMA IF NOT EXISTS adm_role;
CREATE SCHEMA IF NOT EXISTS adm_user;
CREATE SCHEMA IF NOT EXISTS mnf_operation;
CREATE SCHEMA IF NOT EXISTS mnf_proc_tech;
CREATE SCHEMA IF NOT EXISTS mnf_app;
CREATE SCHEMA IF NOT EXISTS accounts_dep;
CREATE SCHEMA IF NOT EXISTS stk_stocks;
CREATE SCHEMA IF NOT EXISTS stk_purchase;

-- Quantities, masses and prices are never negative: the database refuses them
-- whatever a client sends.

-- Types named in the client's casts.
DO $$
DECLARE
    d record;
BEGIN
    FOR d IN SELECT * FROM (VALUES ('t_id', 'bigint'), ('t_money', 'numeric(15,4)'), ('t_float', 'numeric'),
                                   ('t_code', 'varchar(254)'), ('t_datetime', 'timestamp'), ('t_date', 'date'),
                                   ('t_boolean', 'boolean'), ('t_integer', 'integer')) AS v(name, base)
    LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_type t JOIN pg_catalog.pg_namespace n ON n.oid = t.typnamespace
                        WHERE n.nspname = 'public' AND t.typname = d.name) THEN
            EXECUTE format('CREATE DOMAIN public.%I AS %s', d.name, d.base);
        END IF;
    END LOOP;
END $$;

-- Version stamp of the newest program that worked with the database, and the
-- decimal separator the client writes into SQL text.
CREATE TABLE IF NOT EXISTS ver (
    id    serial PRIMARY KEY,
    d     integer NOT NULL DEFAULT 0,
    t     integer NOT NULL DEFAULT 0,
    delim varchar(255)
);

---------------------------------------------------------------------------
-- Reference books
---------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS cmn_department.department (
    id            serial PRIMARY KEY,
    s_caption     varchar(254) NOT NULL DEFAULT '',
    s_description varchar(4000),
    id_parent     bigint NOT NULL DEFAULT 0 REFERENCES cmn_department.department (id),
    type          bigint NOT NULL DEFAULT -1,
    s_type        varchar(254)
);
CREATE INDEX IF NOT EXISTS department_id_parent ON cmn_department.department (id_parent);
CREATE INDEX IF NOT EXISTS department_type ON cmn_department.department (type);

CREATE TABLE IF NOT EXISTS hrms_staffpos.staffpos (
    id            serial PRIMARY KEY,
    s_caption     varchar(254) NOT NULL DEFAULT '',
    s_description varchar(4000),
    id_department bigint NOT NULL DEFAULT 0 REFERENCES cmn_department.department (id),
    d_begin       date,
    d_end         date
);
CREATE INDEX IF NOT EXISTS staffpos_id_department ON hrms_staffpos.staffpos (id_department);

CREATE TABLE IF NOT EXISTS adm_role.roles (
    id        bigserial PRIMARY KEY,
    s_name    varchar(30),
    s_caption varchar(254) NOT NULL DEFAULT '',
    d_begin   t_date,
    d_end     t_date,
    b_active  t_boolean NOT NULL DEFAULT true
);

CREATE TABLE IF NOT EXISTS cmn_contractor.person (
    id            serial PRIMARY KEY,
    s_caption     varchar(254) NOT NULL DEFAULT '',
    s_second_name varchar(254),
    s_first_name  varchar(254),
    s_third_name  varchar(254),
    b_employee    boolean NOT NULL DEFAULT true,
    id_staffpos   bigint REFERENCES hrms_staffpos.staffpos (id),
    id_department bigint REFERENCES cmn_department.department (id),
    id_role       bigint REFERENCES adm_role.roles (id)
);
CREATE INDEX IF NOT EXISTS person_id_staffpos ON cmn_contractor.person (id_staffpos);
CREATE INDEX IF NOT EXISTS person_id_department ON cmn_contractor.person (id_department);
CREATE INDEX IF NOT EXISTS person_id_role ON cmn_contractor.person (id_role);

CREATE TABLE IF NOT EXISTS adm_user.users (
    id           bigserial PRIMARY KEY,
    s_name       varchar(30) NOT NULL UNIQUE,
    s_caption    varchar(254),
    d_registered date,
    d_closed     date,
    b_active     boolean NOT NULL DEFAULT true,
    id_person    bigint REFERENCES cmn_contractor.person (id)
);
CREATE INDEX IF NOT EXISTS users_id_person ON adm_user.users (id_person);

CREATE TABLE IF NOT EXISTS cmn_contractor.jur_person (
    id             serial PRIMARY KEY,
    s_caption      varchar(254) NOT NULL DEFAULT '',
    s_full_caption varchar(254),
    s_ogrn         varchar(254),
    s_inn          varchar(254)
);

CREATE TABLE IF NOT EXISTS cmn_inventory_items.nomenclature (
    id            serial PRIMARY KEY,
    s_caption     varchar(254) NOT NULL DEFAULT '',
    id_department bigint NOT NULL DEFAULT 0 REFERENCES cmn_department.department (id)
);
CREATE INDEX IF NOT EXISTS nomenclature_id_department ON cmn_inventory_items.nomenclature (id_department);

CREATE TABLE IF NOT EXISTS cmn_inventory_items.ii_type (
    id        bigint PRIMARY KEY,
    s_caption varchar(254) NOT NULL
);

CREATE TABLE IF NOT EXISTS cmn_msm.msm (
    id               bigint PRIMARY KEY,
    s_code           varchar(254),
    s_caption        varchar(254),
    s_identification varchar(254),
    n_round          integer NOT NULL DEFAULT 0
);

-- id_nom is 0 when no kind is chosen, and there is no kind 0: the refusal to
-- delete a kind that items still use is a trigger, not a foreign key.
CREATE TABLE IF NOT EXISTS cmn_inventory_items.inventory_items (
    id         bigserial PRIMARY KEY,
    marka      varchar(254) NOT NULL DEFAULT '',
    id_nom     integer NOT NULL DEFAULT 0,
    id_type    integer REFERENCES cmn_inventory_items.ii_type (id),
    id_msm     bigint REFERENCES cmn_msm.msm (id),
    massa      numeric NOT NULL DEFAULT 0 CHECK (massa >= 0),
    width      numeric NOT NULL DEFAULT 0 CHECK (width >= 0),
    thick      numeric NOT NULL DEFAULT 0 CHECK (thick >= 0),
    ral        t_boolean NOT NULL DEFAULT false,
    ral_cons   numeric NOT NULL DEFAULT 0 CHECK (ral_cons >= 0),
    cost_price numeric NOT NULL DEFAULT 0 CHECK (cost_price >= 0)
);
CREATE INDEX IF NOT EXISTS inventory_items_id_nom ON cmn_inventory_items.inventory_items (id_nom);
CREATE INDEX IF NOT EXISTS inventory_items_id_type ON cmn_inventory_items.inventory_items (id_type);
CREATE INDEX IF NOT EXISTS inventory_items_id_msm ON cmn_inventory_items.inventory_items (id_msm);
CREATE INDEX IF NOT EXISTS inventory_items_marka ON cmn_inventory_items.inventory_items (marka);
-- The warehouses' stock is listed by item name, nameless ones first: its first
-- screenful walks the names instead of sorting every stock row.
CREATE INDEX IF NOT EXISTS inventory_items_marka_nulls_first
    ON cmn_inventory_items.inventory_items (marka NULLS FIRST);

---------------------------------------------------------------------------
-- Technology
---------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS mnf_operation.operation_type (
    id            serial PRIMARY KEY,
    s_caption     varchar(254) NOT NULL DEFAULT '',
    s_description varchar(4000)
);

CREATE TABLE IF NOT EXISTS mnf_operation.operation_state (
    id        bigint PRIMARY KEY,
    s_caption varchar(254) NOT NULL
);

CREATE SEQUENCE IF NOT EXISTS mnf_proc_tech.proc_tech_id_seq;
CREATE TABLE IF NOT EXISTS mnf_proc_tech.proc_tech (
    id                 bigint PRIMARY KEY DEFAULT nextval('mnf_proc_tech.proc_tech_id_seq'),
    s_caption          varchar(254) NOT NULL DEFAULT '',
    id_inventory_items bigint REFERENCES cmn_inventory_items.inventory_items (id),
    id_gds             bigint REFERENCES cmn_inventory_items.inventory_items (id)
);
ALTER SEQUENCE mnf_proc_tech.proc_tech_id_seq OWNED BY mnf_proc_tech.proc_tech.id;
CREATE INDEX IF NOT EXISTS proc_tech_id_inventory_items ON mnf_proc_tech.proc_tech (id_inventory_items);
CREATE INDEX IF NOT EXISTS proc_tech_id_gds ON mnf_proc_tech.proc_tech (id_gds);

CREATE TABLE IF NOT EXISTS mnf_operation.operation (
    id                 serial PRIMARY KEY,
    id_type            integer REFERENCES mnf_operation.operation_type (id),
    id_state           bigint REFERENCES mnf_operation.operation_state (id),
    price              numeric(15,4) NOT NULL DEFAULT 0 CHECK (price >= 0),
    id_inventory_items integer REFERENCES cmn_inventory_items.inventory_items (id),
    id_proc_tech       bigint REFERENCES mnf_proc_tech.proc_tech (id) ON DELETE CASCADE,
    orderby            integer NOT NULL DEFAULT 1
);
CREATE INDEX IF NOT EXISTS operation_id_proc_tech ON mnf_operation.operation (id_proc_tech, orderby);
CREATE INDEX IF NOT EXISTS operation_id_type ON mnf_operation.operation (id_type);
CREATE INDEX IF NOT EXISTS operation_id_inventory_items ON mnf_operation.operation (id_inventory_items);

---------------------------------------------------------------------------
-- Orders
---------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS mnf_app.app_doc (
    id            serial PRIMARY KEY,
    d_date        timestamp NOT NULL DEFAULT now(),
    id_jur_person bigint REFERENCES cmn_contractor.jur_person (id),
    id_person     bigint REFERENCES cmn_contractor.person (id),
    d_mnf         date,
    d_out         date,
    m_id          bigint,
    id_app_doc    bigint
);
CREATE INDEX IF NOT EXISTS app_doc_id_jur_person ON mnf_app.app_doc (id_jur_person);
CREATE INDEX IF NOT EXISTS app_doc_id_person ON mnf_app.app_doc (id_person);
CREATE INDEX IF NOT EXISTS app_doc_d_date ON mnf_app.app_doc (d_date);

-- An order row is for whole pieces: the progress counters count pieces.  The
-- process the row is made by is the one chosen when it was entered (an item may
-- have several); every later step uses it.
CREATE TABLE IF NOT EXISTS mnf_app.app_spec (
    id           serial PRIMARY KEY,
    id_app_doc   integer NOT NULL REFERENCES mnf_app.app_doc (id) ON DELETE CASCADE,
    id_ii        bigint REFERENCES cmn_inventory_items.inventory_items (id),
    cnt          numeric NOT NULL DEFAULT 0 CONSTRAINT app_spec_whole_pieces CHECK (cnt > 0 AND cnt = trunc(cnt)),
    done         integer NOT NULL DEFAULT 0,
    id_ral       bigint NOT NULL DEFAULT 0 REFERENCES cmn_inventory_items.inventory_items (id),
    id_gds       bigint REFERENCES cmn_inventory_items.inventory_items (id),
    price        numeric(15,4) NOT NULL DEFAULT 0 CHECK (price >= 0),
    cost_price   numeric(15,4) NOT NULL DEFAULT 0 CHECK (cost_price >= 0),
    state        bigint NOT NULL DEFAULT 0,
    accept       boolean NOT NULL DEFAULT false,
    accept_stock integer NOT NULL DEFAULT 0,
    id_stock_in  bigint,
    job_price    numeric(15,4),
    gds_price    numeric(15,4),
    master_id    bigint,
    id_proc_tech bigint REFERENCES mnf_proc_tech.proc_tech (id) ON DELETE SET NULL
);
CREATE INDEX IF NOT EXISTS app_spec_id_app_doc ON mnf_app.app_spec (id_app_doc);
CREATE INDEX IF NOT EXISTS app_spec_id_ii ON mnf_app.app_spec (id_ii);
CREATE INDEX IF NOT EXISTS app_spec_id_ral ON mnf_app.app_spec (id_ral);
CREATE INDEX IF NOT EXISTS app_spec_id_gds ON mnf_app.app_spec (id_gds);
CREATE INDEX IF NOT EXISTS app_spec_state ON mnf_app.app_spec (state);
CREATE INDEX IF NOT EXISTS app_spec_id_stock_in ON mnf_app.app_spec (id_stock_in);
CREATE INDEX IF NOT EXISTS app_spec_id_proc_tech ON mnf_app.app_spec (id_proc_tech);
-- What each row is made of, for the purchase requirement, which lists every
-- material ever ordered: one entry per item, process and material however many
-- rows share them (-1 stands for none).
CREATE INDEX IF NOT EXISTS app_spec_made_of
    ON mnf_app.app_spec (id_ii, coalesce(id_proc_tech, -1), coalesce(id_gds, -1));

-- Progress of one order row through one operation of its process.
CREATE TABLE IF NOT EXISTS mnf_proc_tech.tp_operation (
    id           serial PRIMARY KEY,
    app_spec_id  bigint NOT NULL,
    tp_id        bigint REFERENCES mnf_proc_tech.proc_tech (id),
    operation_id bigint REFERENCES mnf_operation.operation (id),
    cnt          integer NOT NULL DEFAULT 0,
    done         integer NOT NULL DEFAULT 0,
    orderby      integer
);
CREATE INDEX IF NOT EXISTS tp_operation_app_spec_id ON mnf_proc_tech.tp_operation (app_spec_id, orderby);
CREATE INDEX IF NOT EXISTS tp_operation_tp_id ON mnf_proc_tech.tp_operation (tp_id);
CREATE INDEX IF NOT EXISTS tp_operation_operation_id ON mnf_proc_tech.tp_operation (operation_id);

---------------------------------------------------------------------------
-- Production accounting
---------------------------------------------------------------------------

-- A record of a process's first operation takes its material out of stock:
-- f_gds_qty_use is how much, id_cons_use the stock row it came from (0: none), so
-- that clearing the works gives back exactly that.
CREATE TABLE IF NOT EXISTS accounts_dep.smena (
    id            serial PRIMARY KEY,
    w_id          integer NOT NULL REFERENCES cmn_contractor.person (id),
    i_id          integer REFERENCES cmn_inventory_items.inventory_items (id),
    o_id          integer REFERENCES mnf_operation.operation (id),
    kol_vo        numeric NOT NULL DEFAULT 0 CHECK (kol_vo >= 0),
    brak          integer NOT NULL DEFAULT 0 CHECK (brak >= 0),
    data          date NOT NULL,
    smena         integer NOT NULL,
    cena          numeric(15,4) NOT NULL DEFAULT 0 CHECK (cena >= 0),
    color         integer DEFAULT 0,
    time          integer NOT NULL DEFAULT 0 CHECK (time BETWEEN 0 AND 24),
    ok            char(2),
    vvod          timestamp DEFAULT now(),
    prize         numeric DEFAULT 0,
    id_doc_item   bigint,
    f_gds_qty_use numeric DEFAULT 0,
    id_gds_use    bigint,
    id_doc        bigint,
    id_cons_use   bigint DEFAULT 0,
    coef          numeric,
    i_id_old      integer,
    m_id          bigint,
    b_end_oper    boolean
);
CREATE INDEX IF NOT EXISTS smena_data_smena ON accounts_dep.smena (data, smena);
CREATE INDEX IF NOT EXISTS smena_w_id_data ON accounts_dep.smena (w_id, data);
CREATE INDEX IF NOT EXISTS smena_id_doc_item ON accounts_dep.smena (id_doc_item);
CREATE INDEX IF NOT EXISTS smena_id_doc ON accounts_dep.smena (id_doc);
CREATE INDEX IF NOT EXISTS smena_i_id ON accounts_dep.smena (i_id);
CREATE INDEX IF NOT EXISTS smena_o_id ON accounts_dep.smena (o_id);
-- A period's work by order row, and its earnings, read from the index alone.
CREATE INDEX IF NOT EXISTS smena_data_id_doc_item
    ON accounts_dep.smena (data, id_doc_item) INCLUDE (kol_vo, brak, cena);

-- Brigade list of a work record, waiting to be divided.  No foreign key to the
-- record: the clear command empties the work records before the brigade lists.
-- Each member's hours (NULL: the record's hours) and labour participation
-- coefficient, КТУ (NULL: 1, a full share); the record's own worker may have a
-- row too, for his own hours and КТУ.
CREATE TABLE IF NOT EXISTS accounts_dep.person_temp (
    id        serial PRIMARY KEY,
    id_smena  integer NOT NULL,
    id_person integer NOT NULL REFERENCES cmn_contractor.person (id),
    hours     integer CONSTRAINT person_temp_hours CHECK (hours BETWEEN 0 AND 24),
    ktu       numeric CONSTRAINT person_temp_ktu CHECK (ktu > 0)
);
CREATE INDEX IF NOT EXISTS person_temp_id_smena ON accounts_dep.person_temp (id_smena);
CREATE INDEX IF NOT EXISTS person_temp_id_person ON accounts_dep.person_temp (id_person);

-- Time sheet: one row per worker, shift, month and year.  The unique key keeps
-- two workstations from each adding a row for the same month.
CREATE TABLE IF NOT EXISTS accounts_dep.h_tabel (
    id    serial PRIMARY KEY,
    w_id  integer NOT NULL REFERENCES cmn_contractor.person (id),
    month integer NOT NULL CHECK (month BETWEEN 1 AND 12),
    year  integer NOT NULL,
    smena integer NOT NULL,
    d1 integer, d2 integer, d3 integer, d4 integer, d5 integer, d6 integer, d7 integer,
    d8 integer, d9 integer, d10 integer, d11 integer, d12 integer, d13 integer, d14 integer,
    d15 integer, d16 integer, d17 integer, d18 integer, d19 integer, d20 integer, d21 integer,
    d22 integer, d23 integer, d24 integer, d25 integer, d26 integer, d27 integer, d28 integer,
    d29 integer, d30 integer, d31 integer,
    UNIQUE (w_id, smena, month, year)
);

---------------------------------------------------------------------------
-- Warehouses
---------------------------------------------------------------------------

-- One row per warehouse and item: a first receipt of an item from two
-- workstations at once cannot make two.
CREATE TABLE IF NOT EXISTS stk_stocks.stock (
    id        serial PRIMARY KEY,
    id_stock  bigint NOT NULL REFERENCES cmn_department.department (id),
    id_ii     bigint NOT NULL REFERENCES cmn_inventory_items.inventory_items (id),
    count     numeric NOT NULL DEFAULT 0 CHECK (count >= 0),
    reserve   numeric NOT NULL DEFAULT 0 CHECK (reserve >= 0),
    price     numeric NOT NULL DEFAULT 0 CHECK (price >= 0),
    job_price numeric(15,4) CHECK (job_price >= 0),
    gds_price numeric(15,4) CHECK (gds_price >= 0),
    UNIQUE (id_stock, id_ii)
);
CREATE INDEX IF NOT EXISTS stock_id_ii ON stk_stocks.stock (id_ii);

-- id_jur_pers is a supplier for raw-material receipts and the producing
-- department for finished-goods receipts, so it cannot be a foreign key.
CREATE TABLE IF NOT EXISTS stk_stocks.stock_in (
    id            serial PRIMARY KEY,
    id_jur_pers   bigint,
    id_accomp_doc varchar(254),
    date_in       date,
    d_datetime    timestamp DEFAULT now(),
    id_department bigint REFERENCES cmn_department.department (id)
);
CREATE INDEX IF NOT EXISTS stock_in_id_jur_pers ON stk_stocks.stock_in (id_jur_pers);
CREATE INDEX IF NOT EXISTS stock_in_id_department ON stk_stocks.stock_in (id_department);
-- The receipts of a month (the main window's overview).
CREATE INDEX IF NOT EXISTS stock_in_date_in ON stk_stocks.stock_in (date_in);

CREATE TABLE IF NOT EXISTS stk_stocks.spec_in (
    id          serial PRIMARY KEY,
    id_stock_in integer NOT NULL REFERENCES stk_stocks.stock_in (id) ON DELETE CASCADE,
    id_gds      bigint REFERENCES cmn_inventory_items.inventory_items (id),
    id_msm      bigint REFERENCES cmn_msm.msm (id),
    cnt_gds     numeric NOT NULL DEFAULT 0 CHECK (cnt_gds >= 0),
    price       numeric(15,4) NOT NULL DEFAULT 0 CHECK (price >= 0),
    nds         numeric(15,4),
    d_datetime  date,
    accept      boolean NOT NULL DEFAULT false,
    id_app_spec bigint
);
CREATE INDEX IF NOT EXISTS spec_in_id_stock_in ON stk_stocks.spec_in (id_stock_in);
CREATE INDEX IF NOT EXISTS spec_in_id_gds ON stk_stocks.spec_in (id_gds);
CREATE INDEX IF NOT EXISTS spec_in_id_app_spec ON stk_stocks.spec_in (id_app_spec);

-- An issue line's quantity is reserved on one stock row, id_reserve: the one
-- with the most free stock when the order row was taken into work, then the
-- one of the issuing warehouse once it is chosen.
CREATE TABLE IF NOT EXISTS stk_stocks.spec_out (
    id           serial PRIMARY KEY,
    id_gds       bigint REFERENCES cmn_inventory_items.inventory_items (id),
    id_stock_out integer NOT NULL DEFAULT 0 REFERENCES cmn_department.department (id),
    cnt_gds      numeric NOT NULL DEFAULT 0 CHECK (cnt_gds >= 0),
    price        numeric(15,4) NOT NULL DEFAULT 0 CHECK (price >= 0),
    d_datetime   timestamp DEFAULT now(),
    accept       boolean NOT NULL DEFAULT false,
    id_app_doc   bigint,
    id_app_spec  bigint,
    id_reserve   bigint REFERENCES stk_stocks.stock (id) ON DELETE SET NULL
);
CREATE INDEX IF NOT EXISTS spec_out_id_gds ON stk_stocks.spec_out (id_gds);
CREATE INDEX IF NOT EXISTS spec_out_id_stock_out ON stk_stocks.spec_out (id_stock_out);
CREATE INDEX IF NOT EXISTS spec_out_id_app_doc ON stk_stocks.spec_out (id_app_doc);
CREATE INDEX IF NOT EXISTS spec_out_id_app_spec ON stk_stocks.spec_out (id_app_spec);
-- The storekeeper's list: the lines still to issue, and the recent ones.
CREATE INDEX IF NOT EXISTS spec_out_to_issue ON stk_stocks.spec_out (id) WHERE NOT accept;
CREATE INDEX IF NOT EXISTS spec_out_d_datetime ON stk_stocks.spec_out (d_datetime);

---------------------------------------------------------------------------
-- Supply
---------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS stk_purchase.purchase_doc (
    id            serial PRIMARY KEY,
    d_date        timestamp NOT NULL DEFAULT now(),
    id_jur_person bigint REFERENCES cmn_contractor.jur_person (id),
    id_person     bigint REFERENCES cmn_contractor.person (id),
    d_in          date
);
CREATE INDEX IF NOT EXISTS purchase_doc_id_jur_person ON stk_purchase.purchase_doc (id_jur_person);
CREATE INDEX IF NOT EXISTS purchase_doc_id_person ON stk_purchase.purchase_doc (id_person);
