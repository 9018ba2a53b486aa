-- Tables of the production-accounting database.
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

CREATE SCHEMA cmn_contractor;
CREATE SCHEMA cmn_department;
CREATE SCHEMA cmn_inventory_items;
CREATE SCHEMA cmn_msm;
CREATE SCHEMA hrms_staffpos;
CREATE SCHEMA adm_role;
CREATE SCHEMA adm_user;
CREATE SCHEMA mnf_operation;
CREATE SCHEMA mnf_proc_tech;
CREATE SCHEMA mnf_app;
CREATE SCHEMA accounts_dep;
CREATE SCHEMA stk_stocks;
CREATE SCHEMA stk_purchase;

-- Quantities, masses and prices are never negative: the database refuses them
-- whatever a client sends.

-- Types named in the client's casts.
CREATE DOMAIN t_id       AS bigint;
CREATE DOMAIN t_money    AS numeric(15,4);
CREATE DOMAIN t_float    AS numeric;
CREATE DOMAIN t_code     AS varchar(254);
CREATE DOMAIN t_datetime AS timestamp;
CREATE DOMAIN t_date     AS date;
CREATE DOMAIN t_boolean  AS boolean;
CREATE DOMAIN t_integer  AS integer;

-- Version stamp of the newest program that worked with the database, and the
-- decimal separator the client writes into SQL text.
CREATE TABLE ver (
    id    serial PRIMARY KEY,
    d     integer NOT NULL DEFAULT 0,
    t     integer NOT NULL DEFAULT 0,
    delim varchar(255)
);

---------------------------------------------------------------------------
-- Reference books
---------------------------------------------------------------------------

CREATE TABLE cmn_department.department (
    id            serial PRIMARY KEY,
    s_caption     varchar(254) NOT NULL DEFAULT '',
    s_description varchar(4000),
    id_parent     bigint NOT NULL DEFAULT 0 REFERENCES cmn_department.department (id),
    type          bigint NOT NULL DEFAULT -1,
    s_type        varchar(254)
);
CREATE INDEX department_id_parent ON cmn_department.department (id_parent);
CREATE INDEX department_type ON cmn_department.department (type);

CREATE TABLE hrms_staffpos.staffpos (
    id            serial PRIMARY KEY,
    s_caption     varchar(254) NOT NULL DEFAULT '',
    s_description varchar(4000),
    id_department bigint NOT NULL DEFAULT 0 REFERENCES cmn_department.department (id),
    d_begin       date,
    d_end         date
);
CREATE INDEX staffpos_id_department ON hrms_staffpos.staffpos (id_department);

CREATE TABLE adm_role.roles (
    id        bigserial PRIMARY KEY,
    s_name    varchar(30),
    s_caption varchar(254) NOT NULL DEFAULT '',
    d_begin   t_date,
    d_end     t_date,
    b_active  t_boolean NOT NULL DEFAULT true
);

CREATE TABLE cmn_contractor.person (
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
CREATE INDEX person_id_staffpos ON cmn_contractor.person (id_staffpos);
CREATE INDEX person_id_department ON cmn_contractor.person (id_department);
CREATE INDEX person_id_role ON cmn_contractor.person (id_role);

CREATE TABLE adm_user.users (
    id           bigserial PRIMARY KEY,
    s_name       varchar(30) NOT NULL UNIQUE,
    s_caption    varchar(254),
    d_registered date,
    d_closed     date,
    b_active     boolean NOT NULL DEFAULT true,
    id_person    bigint REFERENCES cmn_contractor.person (id)
);
CREATE INDEX users_id_person ON adm_user.users (id_person);

CREATE TABLE cmn_contractor.jur_person (
    id             serial PRIMARY KEY,
    s_caption      varchar(254) NOT NULL DEFAULT '',
    s_full_caption varchar(254),
    s_ogrn         varchar(254),
    s_inn          varchar(254)
);

CREATE TABLE cmn_inventory_items.nomenclature (
    id            serial PRIMARY KEY,
    s_caption     varchar(254) NOT NULL DEFAULT '',
    id_department bigint NOT NULL DEFAULT 0 REFERENCES cmn_department.department (id)
);
CREATE INDEX nomenclature_id_department ON cmn_inventory_items.nomenclature (id_department);

CREATE TABLE cmn_inventory_items.ii_type (
    id        bigint PRIMARY KEY,
    s_caption varchar(254) NOT NULL
);

CREATE TABLE cmn_msm.msm (
    id               bigint PRIMARY KEY,
    s_code           varchar(254),
    s_caption        varchar(254),
    s_identification varchar(254),
    n_round          integer NOT NULL DEFAULT 0
);

-- id_nom is 0 when no kind is chosen, and there is no kind 0: the refusal to
-- delete a kind that items still use is a trigger, not a foreign key.
CREATE TABLE cmn_inventory_items.inventory_items (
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
CREATE INDEX inventory_items_id_nom ON cmn_inventory_items.inventory_items (id_nom);
CREATE INDEX inventory_items_id_type ON cmn_inventory_items.inventory_items (id_type);
CREATE INDEX inventory_items_id_msm ON cmn_inventory_items.inventory_items (id_msm);
CREATE INDEX inventory_items_marka ON cmn_inventory_items.inventory_items (marka);

---------------------------------------------------------------------------
-- Technology
---------------------------------------------------------------------------

CREATE TABLE mnf_operation.operation_type (
    id            serial PRIMARY KEY,
    s_caption     varchar(254) NOT NULL DEFAULT '',
    s_description varchar(4000)
);

CREATE TABLE mnf_operation.operation_state (
    id        bigint PRIMARY KEY,
    s_caption varchar(254) NOT NULL
);

CREATE SEQUENCE mnf_proc_tech.proc_tech_id_seq;
CREATE TABLE mnf_proc_tech.proc_tech (
    id                 bigint PRIMARY KEY DEFAULT nextval('mnf_proc_tech.proc_tech_id_seq'),
    s_caption          varchar(254) NOT NULL DEFAULT '',
    id_inventory_items bigint REFERENCES cmn_inventory_items.inventory_items (id),
    id_gds             bigint REFERENCES cmn_inventory_items.inventory_items (id)
);
ALTER SEQUENCE mnf_proc_tech.proc_tech_id_seq OWNED BY mnf_proc_tech.proc_tech.id;
CREATE INDEX proc_tech_id_inventory_items ON mnf_proc_tech.proc_tech (id_inventory_items);
CREATE INDEX proc_tech_id_gds ON mnf_proc_tech.proc_tech (id_gds);

CREATE TABLE mnf_operation.operation (
    id                 serial PRIMARY KEY,
    id_type            integer REFERENCES mnf_operation.operation_type (id),
    id_state           bigint REFERENCES mnf_operation.operation_state (id),
    price              numeric(15,4) NOT NULL DEFAULT 0 CHECK (price >= 0),
    id_inventory_items integer REFERENCES cmn_inventory_items.inventory_items (id),
    id_proc_tech       bigint REFERENCES mnf_proc_tech.proc_tech (id) ON DELETE CASCADE,
    orderby            integer NOT NULL DEFAULT 1
);
CREATE INDEX operation_id_proc_tech ON mnf_operation.operation (id_proc_tech, orderby);
CREATE INDEX operation_id_type ON mnf_operation.operation (id_type);
CREATE INDEX operation_id_inventory_items ON mnf_operation.operation (id_inventory_items);

---------------------------------------------------------------------------
-- Orders
---------------------------------------------------------------------------

CREATE TABLE mnf_app.app_doc (
    id            serial PRIMARY KEY,
    d_date        timestamp NOT NULL DEFAULT now(),
    id_jur_person bigint REFERENCES cmn_contractor.jur_person (id),
    id_person     bigint REFERENCES cmn_contractor.person (id),
    d_mnf         date,
    d_out         date,
    m_id          bigint,
    id_app_doc    bigint
);
CREATE INDEX app_doc_id_jur_person ON mnf_app.app_doc (id_jur_person);
CREATE INDEX app_doc_id_person ON mnf_app.app_doc (id_person);
CREATE INDEX app_doc_d_date ON mnf_app.app_doc (d_date);

-- An order row is for whole pieces: the progress counters count pieces.  The
-- process the row is made by is the one chosen when it was entered (an item may
-- have several); every later step uses it.
CREATE TABLE mnf_app.app_spec (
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
CREATE INDEX app_spec_id_app_doc ON mnf_app.app_spec (id_app_doc);
CREATE INDEX app_spec_id_ii ON mnf_app.app_spec (id_ii);
CREATE INDEX app_spec_id_ral ON mnf_app.app_spec (id_ral);
CREATE INDEX app_spec_id_gds ON mnf_app.app_spec (id_gds);
CREATE INDEX app_spec_state ON mnf_app.app_spec (state);
CREATE INDEX app_spec_id_stock_in ON mnf_app.app_spec (id_stock_in);
CREATE INDEX app_spec_id_proc_tech ON mnf_app.app_spec (id_proc_tech);

-- Progress of one order row through one operation of its process.
CREATE TABLE mnf_proc_tech.tp_operation (
    id           serial PRIMARY KEY,
    app_spec_id  bigint NOT NULL,
    tp_id        bigint REFERENCES mnf_proc_tech.proc_tech (id),
    operation_id bigint REFERENCES mnf_operation.operation (id),
    cnt          integer NOT NULL DEFAULT 0,
    done         integer NOT NULL DEFAULT 0,
    orderby      integer
);
CREATE INDEX tp_operation_app_spec_id ON mnf_proc_tech.tp_operation (app_spec_id, orderby);
CREATE INDEX tp_operation_tp_id ON mnf_proc_tech.tp_operation (tp_id);
CREATE INDEX tp_operation_operation_id ON mnf_proc_tech.tp_operation (operation_id);

---------------------------------------------------------------------------
-- Production accounting
---------------------------------------------------------------------------

-- A record of a process's first operation takes its material out of stock:
-- f_gds_qty_use is how much, id_cons_use the stock row it came from (0: none), so
-- that clearing the works gives back exactly that.
CREATE TABLE accounts_dep.smena (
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
CREATE INDEX smena_data_smena ON accounts_dep.smena (data, smena);
CREATE INDEX smena_w_id_data ON accounts_dep.smena (w_id, data);
CREATE INDEX smena_id_doc_item ON accounts_dep.smena (id_doc_item);
CREATE INDEX smena_id_doc ON accounts_dep.smena (id_doc);
CREATE INDEX smena_i_id ON accounts_dep.smena (i_id);
CREATE INDEX smena_o_id ON accounts_dep.smena (o_id);

-- Brigade list of a work record, waiting to be divided.  No foreign key to the
-- record: the clear command empties the work records before the brigade lists.
-- Each member's hours (NULL: the record's hours) and labour participation
-- coefficient, КТУ (NULL: 1, a full share); the record's own worker may have a
-- row too, for his own hours and КТУ.
CREATE TABLE accounts_dep.person_temp (
    id        serial PRIMARY KEY,
    id_smena  integer NOT NULL,
    id_person integer NOT NULL REFERENCES cmn_contractor.person (id),
    hours     integer CONSTRAINT person_temp_hours CHECK (hours BETWEEN 0 AND 24),
    ktu       numeric CONSTRAINT person_temp_ktu CHECK (ktu > 0)
);
CREATE INDEX person_temp_id_smena ON accounts_dep.person_temp (id_smena);
CREATE INDEX person_temp_id_person ON accounts_dep.person_temp (id_person);

-- Time sheet: one row per worker, shift, month and year.  The unique key keeps
-- two workstations from each adding a row for the same month.
CREATE TABLE accounts_dep.h_tabel (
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
CREATE TABLE stk_stocks.stock (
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
CREATE INDEX stock_id_ii ON stk_stocks.stock (id_ii);

-- id_jur_pers is a supplier for raw-material receipts and the producing
-- department for finished-goods receipts, so it cannot be a foreign key.
CREATE TABLE stk_stocks.stock_in (
    id            serial PRIMARY KEY,
    id_jur_pers   bigint,
    id_accomp_doc varchar(254),
    date_in       date,
    d_datetime    timestamp DEFAULT now(),
    id_department bigint REFERENCES cmn_department.department (id)
);
CREATE INDEX stock_in_id_jur_pers ON stk_stocks.stock_in (id_jur_pers);
CREATE INDEX stock_in_id_department ON stk_stocks.stock_in (id_department);

CREATE TABLE stk_stocks.spec_in (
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
CREATE INDEX spec_in_id_stock_in ON stk_stocks.spec_in (id_stock_in);
CREATE INDEX spec_in_id_gds ON stk_stocks.spec_in (id_gds);
CREATE INDEX spec_in_id_app_spec ON stk_stocks.spec_in (id_app_spec);

-- An issue line's quantity is reserved on one stock row, id_reserve: the one
-- with the most free stock when the order row was taken into work, then the
-- one of the issuing warehouse once it is chosen.
CREATE TABLE stk_stocks.spec_out (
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
CREATE INDEX spec_out_id_gds ON stk_stocks.spec_out (id_gds);
CREATE INDEX spec_out_id_stock_out ON stk_stocks.spec_out (id_stock_out);
CREATE INDEX spec_out_id_app_doc ON stk_stocks.spec_out (id_app_doc);
CREATE INDEX spec_out_id_app_spec ON stk_stocks.spec_out (id_app_spec);

---------------------------------------------------------------------------
-- Supply
---------------------------------------------------------------------------

CREATE TABLE stk_purchase.purchase_doc (
    id            serial PRIMARY KEY,
    d_date        timestamp NOT NULL DEFAULT now(),
    id_jur_person bigint REFERENCES cmn_contractor.jur_person (id),
    id_person     bigint REFERENCES cmn_contractor.person (id),
    d_in          date
);
CREATE INDEX purchase_doc_id_jur_person ON stk_purchase.purchase_doc (id_jur_person);
CREATE INDEX purchase_doc_id_person ON stk_purchase.purchase_doc (id_person);
