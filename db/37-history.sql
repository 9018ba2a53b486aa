-- The change history: every insert, update and delete of the tables that
-- carry money, stock or rules leaves one row in adm_history.changes, written by
-- a trigger in the transaction of the change, so that the two are committed or
-- lost together.  Who is the session's login (never a name the client sends),
-- when is the server's clock; an update keeps only the columns it changed,
-- before and after.  Nobody who works with the program may write, change or
-- delete history; db/archive-history, run by the database's administrator,
-- moves the rows older than a date into a file.  Runs again safely.

SET client_min_messages = warning;

BEGIN;

CREATE SCHEMA IF NOT EXISTS adm_history;
-- A row as key/value pairs, compared in C: which columns an update changed.
CREATE EXTENSION IF NOT EXISTS hstore SCHEMA public;

CREATE TABLE IF NOT EXISTS adm_history.changes (
    id         bigserial PRIMARY KEY,
    changed_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    login      text NOT NULL DEFAULT session_user,
    table_name text NOT NULL,                -- schema.table
    row_id     bigint,                       -- NULL for a table emptied whole
    action     char(1) NOT NULL CHECK (action IN ('I', 'U', 'D', 'T')),
    before     jsonb,                        -- U: the changed columns only; D: the whole row
    after      jsonb                         -- U: the changed columns only; I: the whole row
);
-- One row's changes, newest first; a period's changes.  The rows are written
-- in the order of time and never changed, so a block-range index finds a
-- period as well as a tree would, at a fraction of the cost of every write.
CREATE INDEX IF NOT EXISTS changes_row ON adm_history.changes (table_name, row_id, id);
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_catalog.pg_indexes
                WHERE schemaname = 'adm_history' AND indexname = 'changes_at' AND indexdef NOT LIKE '%USING brin%') THEN
        DROP INDEX adm_history.changes_at;
    END IF;
END $$;
CREATE INDEX IF NOT EXISTS changes_at ON adm_history.changes USING brin (changed_at);

-- What a column is called on the screens and how its values are shown there:
-- 'text', 'number', 'money', 'date', 'bool', 'okmark', a code's words ('rowstate',
-- 'fgmark', 'result', 'posted', 'transferstate'), or a book it names a row of
-- ('person', 'item', 'operation', 'department', 'counterparty').
CREATE TABLE IF NOT EXISTS adm_history.fields (
    table_name text NOT NULL,
    field      text NOT NULL,
    caption    text NOT NULL,
    kind       text NOT NULL DEFAULT 'text',
    PRIMARY KEY (table_name, field)
);

-- The books a table belongs to, as the change log offers them.
CREATE TABLE IF NOT EXISTS adm_history.tables (
    table_name text PRIMARY KEY,
    book       text NOT NULL,
    caption    text NOT NULL
);

INSERT INTO adm_history.tables (table_name, book, caption) VALUES
    ('accounts_dep.smena', 'Журнал работ', 'Запись журнала'),
    ('accounts_dep.person_temp', 'Журнал работ', 'Член бригады'),
    ('accounts_dep.h_tabel', 'Табель', 'Строка табеля'),
    ('stk_stocks.stock', 'Склад', 'Остаток'),
    ('stk_stocks.stock_in', 'Склад', 'Приходный ордер'),
    ('stk_stocks.spec_in', 'Склад', 'Строка прихода'),
    ('stk_stocks.spec_out', 'Склад', 'Строка расхода'),
    ('mnf_app.app_doc', 'Заявки', 'Заявка'),
    ('mnf_app.app_spec', 'Заявки', 'Строка заявки'),
    ('mnf_operation.operation', 'Технология', 'Операция'),
    ('mnf_proc_tech.proc_tech', 'Технология', 'Техпроцесс'),
    ('cmn_inventory_items.inventory_items', 'Справочники', 'ТМЦ'),
    ('cmn_contractor.person', 'Справочники', 'Работник'),
    ('adm_user.users', 'Учетные записи', 'Учетная запись'),
    ('mnf_proc_tech.tp_operation', 'Заявки', 'Ход операции'),
    ('stk_purchase.purchase_doc', 'Снабжение', 'Заявка на закупку'),
    ('cmn_department.department', 'Справочники', 'Подразделение'),
    ('hrms_staffpos.staffpos', 'Справочники', 'Должность'),
    ('adm_role.roles', 'Справочники', 'Роль'),
    ('cmn_contractor.jur_person', 'Справочники', 'Контрагент'),
    ('cmn_inventory_items.nomenclature', 'Справочники', 'Вид номенклатуры'),
    ('mnf_operation.operation_type', 'Справочники', 'Вид операции'),
    ('public.firm_setting', 'Настройки', 'Настройка организации'),
    ('stk_stocks.transfer', 'Склад', 'Перемещение'),
    ('stk_stocks.transfer_line', 'Склад', 'Строка перемещения'),
    ('stk_stocks.stock_count', 'Склад', 'Инвентаризация'),
    ('stk_stocks.stock_count_line', 'Склад', 'Строка инвентаризации')
ON CONFLICT (table_name) DO UPDATE SET book = excluded.book, caption = excluded.caption;

INSERT INTO adm_history.fields (table_name, field, caption, kind) VALUES
    ('accounts_dep.smena', 'w_id', 'Работник', 'person'),
    ('accounts_dep.smena', 'i_id', 'Марка изделия', 'item'),
    ('accounts_dep.smena', 'o_id', 'Операция', 'operation'),
    ('accounts_dep.smena', 'kol_vo', 'Кол-во', 'number'),
    ('accounts_dep.smena', 'brak', 'Брак', 'number'),
    ('accounts_dep.smena', 'data', 'Дата', 'date'),
    ('accounts_dep.smena', 'smena', 'Смена', 'number'),
    ('accounts_dep.smena', 'cena', 'Цена', 'money'),
    ('accounts_dep.smena', 'time', 'Часы', 'number'),
    ('accounts_dep.smena', 'ok', 'Принята на склад', 'okmark'),
    ('accounts_dep.smena', 'vvod', 'Заведен', 'date'),
    ('accounts_dep.smena', 'prize', 'Премия (%)', 'number'),
    ('accounts_dep.smena', 'id_doc', '№ заявки', 'number'),
    ('accounts_dep.smena', 'id_doc_item', 'Строка заявки', 'number'),
    ('accounts_dep.smena', 'f_gds_qty_use', 'Расход материала', 'number'),
    ('accounts_dep.smena', 'id_gds_use', 'Материал', 'item'),
    ('accounts_dep.person_temp', 'id_smena', 'Запись журнала', 'number'),
    ('accounts_dep.person_temp', 'id_person', 'Работник', 'person'),
    ('accounts_dep.person_temp', 'hours', 'Часы', 'number'),
    ('accounts_dep.person_temp', 'ktu', 'КТУ', 'number'),
    ('accounts_dep.h_tabel', 'w_id', 'Работник', 'person'),
    ('accounts_dep.h_tabel', 'month', 'Месяц', 'number'),
    ('accounts_dep.h_tabel', 'year', 'Год', 'number'),
    ('accounts_dep.h_tabel', 'smena', 'Смена', 'number'),
    ('stk_stocks.stock', 'id_stock', 'Склад', 'department'),
    ('stk_stocks.stock', 'id_ii', 'ТМЦ', 'item'),
    ('stk_stocks.stock', 'count', 'Кол-во', 'number'),
    ('stk_stocks.stock', 'reserve', 'Резерв', 'number'),
    ('stk_stocks.stock', 'price', 'Цена', 'money'),
    ('stk_stocks.stock', 'job_price', 'Работа', 'money'),
    ('stk_stocks.stock', 'gds_price', 'МТР', 'money'),
    ('stk_stocks.stock_in', 'id_jur_pers', 'Поставщик', 'counterparty'),
    ('stk_stocks.stock_in', 'id_accomp_doc', 'Сопроводительный документ', 'text'),
    ('stk_stocks.stock_in', 'date_in', 'Дата прихода', 'date'),
    ('stk_stocks.stock_in', 'd_datetime', 'Дата заведения', 'date'),
    ('stk_stocks.stock_in', 'id_department', 'Склад', 'department'),
    ('stk_stocks.spec_in', 'id_stock_in', 'Приходный ордер', 'number'),
    ('stk_stocks.spec_in', 'id_gds', 'ТМЦ', 'item'),
    ('stk_stocks.spec_in', 'cnt_gds', 'Кол-во', 'number'),
    ('stk_stocks.spec_in', 'price', 'Сумма', 'money'),
    ('stk_stocks.spec_in', 'nds', 'НДС', 'money'),
    ('stk_stocks.spec_in', 'accept', 'Принято на склад', 'bool'),
    ('stk_stocks.spec_in', 'id_app_spec', 'Строка заявки', 'number'),
    ('stk_stocks.spec_out', 'id_gds', 'ТМЦ', 'item'),
    ('stk_stocks.spec_out', 'id_stock_out', 'Склад отгрузки', 'department'),
    ('stk_stocks.spec_out', 'cnt_gds', 'Кол-во', 'number'),
    ('stk_stocks.spec_out', 'price', 'Цена', 'money'),
    ('stk_stocks.spec_out', 'accept', 'Отгружено', 'bool'),
    ('stk_stocks.spec_out', 'id_app_doc', '№ заявки', 'number'),
    ('stk_stocks.spec_out', 'id_app_spec', 'Строка заявки', 'number'),
    ('mnf_app.app_doc', 'd_date', 'Дата заведения', 'date'),
    ('mnf_app.app_doc', 'id_jur_person', 'Контрагент', 'counterparty'),
    ('mnf_app.app_doc', 'id_person', 'Исполнитель', 'person'),
    ('mnf_app.app_doc', 'd_mnf', 'Дата пр-ва', 'date'),
    ('mnf_app.app_doc', 'd_out', 'Дата отгруз.', 'date'),
    ('mnf_app.app_spec', 'id_app_doc', '№ заявки', 'number'),
    ('mnf_app.app_spec', 'id_ii', 'Изделие', 'item'),
    ('mnf_app.app_spec', 'cnt', 'Кол-во', 'number'),
    ('mnf_app.app_spec', 'done', 'Сделано', 'number'),
    ('mnf_app.app_spec', 'id_ral', 'Краска', 'item'),
    ('mnf_app.app_spec', 'id_gds', 'Материал', 'item'),
    ('mnf_app.app_spec', 'price', 'Цена', 'money'),
    ('mnf_app.app_spec', 'cost_price', 'Себестоимость', 'money'),
    ('mnf_app.app_spec', 'state', 'Состояние', 'rowstate'),
    ('mnf_app.app_spec', 'accept_stock', 'Отметка ГП', 'fgmark'),
    ('mnf_app.app_spec', 'accept', 'Принята в работу', 'bool'),
    ('mnf_app.app_spec', 'id_stock_in', 'Приход ГП', 'number'),
    ('mnf_app.app_spec', 'job_price', 'Работа (р.)', 'money'),
    ('mnf_app.app_spec', 'gds_price', 'Материалы (р.)', 'money'),
    ('mnf_app.app_spec', 'id_proc_tech', 'Техпроцесс', 'number'),
    ('mnf_operation.operation', 'id_type', 'Операция', 'text'),
    ('mnf_operation.operation', 'id_state', 'Результат', 'result'),
    ('mnf_operation.operation', 'price', 'Цена', 'money'),
    ('mnf_operation.operation', 'id_inventory_items', 'Изделие', 'item'),
    ('mnf_operation.operation', 'id_proc_tech', 'Техпроцесс', 'number'),
    ('mnf_operation.operation', 'orderby', 'Номер п.п.', 'number'),
    ('mnf_proc_tech.proc_tech', 's_caption', 'Наименование ТП', 'text'),
    ('mnf_proc_tech.proc_tech', 'id_inventory_items', 'Изделие', 'item'),
    ('mnf_proc_tech.proc_tech', 'id_gds', 'Исходный ТМЦ', 'item'),
    ('cmn_inventory_items.inventory_items', 'marka', 'Наименование', 'text'),
    ('cmn_inventory_items.inventory_items', 'id_nom', 'Вид номенклатуры', 'number'),
    ('cmn_inventory_items.inventory_items', 'id_type', 'Тип ТМЦ', 'number'),
    ('cmn_inventory_items.inventory_items', 'id_msm', 'Ед. изм.', 'number'),
    ('cmn_inventory_items.inventory_items', 'massa', 'Масса', 'number'),
    ('cmn_inventory_items.inventory_items', 'width', 'Длина', 'number'),
    ('cmn_inventory_items.inventory_items', 'thick', 'Толщина', 'number'),
    ('cmn_inventory_items.inventory_items', 'ral', 'Краска', 'bool'),
    ('cmn_inventory_items.inventory_items', 'ral_cons', 'Расх. кр.', 'number'),
    ('cmn_inventory_items.inventory_items', 'cost_price', 'Себес.', 'money'),
    ('cmn_contractor.person', 's_caption', 'ФИО', 'text'),
    ('cmn_contractor.person', 's_second_name', 'Фамилия', 'text'),
    ('cmn_contractor.person', 's_first_name', 'Имя', 'text'),
    ('cmn_contractor.person', 's_third_name', 'Отчество', 'text'),
    ('cmn_contractor.person', 's_tab_number', 'Табельный номер', 'text'),
    ('cmn_contractor.person', 'b_employee', 'Работает', 'bool'),
    ('cmn_contractor.person', 'id_staffpos', 'Должность', 'number'),
    ('cmn_contractor.person', 'id_department', 'Подразделение', 'department'),
    ('cmn_contractor.person', 'id_role', 'Роль', 'number'),
    ('adm_user.users', 's_name', 'Имя входа', 'text'),
    ('adm_user.users', 's_caption', 'Наименование', 'text'),
    ('adm_user.users', 'd_registered', 'Дата регистрации', 'date'),
    ('adm_user.users', 'd_closed', 'Дата закрытия', 'date'),
    ('adm_user.users', 'b_active', 'Активна', 'bool'),
    ('adm_user.users', 'id_person', 'Работник', 'person'),
    ('mnf_proc_tech.tp_operation', 'app_spec_id', 'Строка заявки', 'number'),
    ('mnf_proc_tech.tp_operation', 'operation_id', 'Операция', 'operation'),
    ('mnf_proc_tech.tp_operation', 'cnt', 'Требуется', 'number'),
    ('mnf_proc_tech.tp_operation', 'done', 'Выполнено', 'number'),
    ('mnf_proc_tech.tp_operation', 'orderby', 'Номер п.п.', 'number'),
    ('stk_purchase.purchase_doc', 'id_jur_person', 'Контрагент', 'counterparty'),
    ('stk_purchase.purchase_doc', 'id_person', 'Исполнитель', 'person'),
    ('stk_purchase.purchase_doc', 'd_in', 'Дата поставки', 'date'),
    ('cmn_department.department', 's_caption', 'Наименование', 'text'),
    ('cmn_department.department', 's_description', 'Описание', 'text'),
    ('cmn_department.department', 'id_parent', 'Входит в', 'department'),
    ('cmn_department.department', 's_type', 'Тип', 'text'),
    ('hrms_staffpos.staffpos', 's_caption', 'Наименование', 'text'),
    ('hrms_staffpos.staffpos', 's_description', 'Описание', 'text'),
    ('hrms_staffpos.staffpos', 'id_department', 'Подразделение', 'department'),
    ('adm_role.roles', 's_name', 'Системное имя', 'text'),
    ('adm_role.roles', 's_caption', 'Наименование', 'text'),
    ('adm_role.roles', 'b_active', 'Активна', 'bool'),
    ('adm_role.roles', 'd_begin', 'Начало', 'date'),
    ('adm_role.roles', 'd_end', 'Окончание', 'date'),
    ('cmn_contractor.jur_person', 's_caption', 'Наименование', 'text'),
    ('cmn_contractor.jur_person', 's_full_caption', 'Полное наименование', 'text'),
    ('cmn_contractor.jur_person', 's_inn', 'ИНН', 'text'),
    ('cmn_contractor.jur_person', 's_ogrn', 'ОГРН', 'text'),
    ('cmn_inventory_items.nomenclature', 's_caption', 'Наименование', 'text'),
    ('cmn_inventory_items.nomenclature', 'id_department', 'Подразделение', 'department'),
    ('mnf_operation.operation_type', 's_caption', 'Наименование', 'text'),
    ('mnf_operation.operation_type', 's_description', 'Описание', 'text'),
    ('public.firm_setting', 's_name', 'Настройка', 'text'),
    ('public.firm_setting', 's_value', 'Значение', 'text'),
    ('stk_stocks.transfer', 'd_date', 'Дата', 'date'),
    ('stk_stocks.transfer', 'id_from', 'Со склада', 'department'),
    ('stk_stocks.transfer', 'id_to', 'На склад', 'department'),
    ('stk_stocks.transfer', 'state', 'Проведено', 'transferstate'),
    ('stk_stocks.transfer', 's_note', 'Примечание', 'text'),
    ('stk_stocks.transfer_line', 'id_ii', 'ТМЦ', 'item'),
    ('stk_stocks.transfer_line', 'cnt', 'Кол-во', 'number'),
    ('stk_stocks.transfer_line', 'price', 'Цена', 'money'),
    ('stk_stocks.stock_count', 'd_date', 'Дата', 'date'),
    ('stk_stocks.stock_count', 'id_department', 'Склад', 'department'),
    ('stk_stocks.stock_count', 'state', 'Проведено', 'posted'),
    ('stk_stocks.stock_count_line', 'id_ii', 'ТМЦ', 'item'),
    ('stk_stocks.stock_count_line', 'book_cnt', 'По учету', 'number'),
    ('stk_stocks.stock_count_line', 'counted', 'Фактически', 'number'),
    ('stk_stocks.stock_count_line', 'diff', 'Разница', 'number')
ON CONFLICT (table_name, field) DO UPDATE SET caption = excluded.caption, kind = excluded.kind;
-- The time sheet's days: "5" is the 5th.
INSERT INTO adm_history.fields (table_name, field, caption, kind)
SELECT 'accounts_dep.h_tabel', 'd' || d, d::text || ' число', 'number' FROM generate_series(1, 31) d
ON CONFLICT (table_name, field) DO NOTHING;

-- Writes the history row of one change.  It runs with the rights of
-- erp_books (the only role that may add history), so that whoever may change
-- a table leaves its trace, and nobody else can write one.
CREATE OR REPLACE FUNCTION adm_history.record_change() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    tab       text := TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME;
    was       jsonb;
    now_is    jsonb;
    changed   text[];
    unchanged text[];
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        INSERT INTO adm_history.changes (table_name, action) VALUES (tab, 'T');
        RETURN NULL;
    ELSIF TG_OP = 'INSERT' THEN
        now_is := to_jsonb(NEW);
        INSERT INTO adm_history.changes (table_name, row_id, action, after)
        VALUES (tab, (now_is ->> 'id')::bigint, 'I', now_is);
    ELSIF TG_OP = 'DELETE' THEN
        was := to_jsonb(OLD);
        INSERT INTO adm_history.changes (table_name, row_id, action, before)
        VALUES (tab, (was ->> 'id')::bigint, 'D', was);
    ELSE
        -- The changed columns, found without a query (this runs for every row
        -- changed); an update that changed nothing leaves nothing.
        changed := public.akeys(public.hstore(NEW) OPERATOR(public.-) public.hstore(OLD));
        IF cardinality(changed) > 0 THEN
            unchanged := public.akeys(public.hstore(OLD) OPERATOR(public.-) changed);
            now_is := to_jsonb(NEW);
            INSERT INTO adm_history.changes (table_name, row_id, action, before, after)
            VALUES (tab, (now_is ->> 'id')::bigint, 'U', to_jsonb(OLD) - unchanged, now_is - unchanged);
        END IF;
    END IF;
    RETURN NULL;
END $$;

-- History is never changed: not by an update, and not by a delete of anyone
-- but the database's owner archiving it.
CREATE OR REPLACE FUNCTION adm_history.refuse_rewrite() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF TG_OP = 'DELETE' AND current_setting('adm_history.archiving', true) = 'on' THEN
        RETURN OLD;
    END IF;
    RAISE EXCEPTION 'История изменений не изменяется и не удаляется' USING ERRCODE = 'insufficient_privilege';
END $$;
DROP TRIGGER IF EXISTS changes_kept ON adm_history.changes;
CREATE TRIGGER changes_kept BEFORE UPDATE OR DELETE ON adm_history.changes
    FOR EACH ROW EXECUTE FUNCTION adm_history.refuse_rewrite();

DO $$
DECLARE
    t text;
BEGIN
    FOR t IN SELECT table_name FROM adm_history.tables LOOP
        EXECUTE format('DROP TRIGGER IF EXISTS history ON %s', t);
        EXECUTE format('CREATE TRIGGER history AFTER INSERT OR UPDATE OR DELETE ON %s '
                       'FOR EACH ROW EXECUTE FUNCTION adm_history.record_change()', t);
        EXECUTE format('DROP TRIGGER IF EXISTS history_cleared ON %s', t);
        EXECUTE format('CREATE TRIGGER history_cleared AFTER TRUNCATE ON %s '
                       'FOR EACH STATEMENT EXECUTE FUNCTION adm_history.record_change()', t);
    END LOOP;
END $$;

-- A value as the screens show it: numbers with a decimal comma and their
-- thousands apart, money with two decimals, dates as DD.MM.YYYY, yes or no,
-- and the name of the row a reference names.
CREATE OR REPLACE FUNCTION adm_history.shown(p_kind text, p_value jsonb) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v text := p_value #>> '{}';
    whole text;
    fraction text;
BEGIN
    IF p_value IS NULL OR jsonb_typeof(p_value) = 'null' THEN
        RETURN '';
    END IF;
    CASE
    WHEN p_kind IN ('number', 'money') AND jsonb_typeof(p_value) = 'number' THEN
        v := CASE WHEN p_kind = 'money' THEN round(v::numeric, greatest(2, least(4, scale(trim_scale(v::numeric)))))
                  ELSE trim_scale(v::numeric) END::text;
        whole := split_part(v, '.', 1);
        fraction := split_part(v, '.', 2);
        whole := regexp_replace(whole, '(\d)(?=(\d{3})+$)', '\1 ', 'g');
        RETURN whole || CASE WHEN fraction = '' THEN '' ELSE ',' || fraction END;
    WHEN p_kind = 'date' THEN
        RETURN CASE WHEN length(v) > 10 THEN to_char(v::timestamp, 'DD.MM.YYYY HH24:MI')
                    ELSE to_char(v::date, 'DD.MM.YYYY') END;
    WHEN p_kind = 'bool' THEN
        RETURN CASE WHEN v = 'true' THEN 'Да' ELSE 'Нет' END;
    WHEN p_kind = 'okmark' THEN   -- a work record's "ok": accepted into finished goods
        RETURN CASE WHEN v = 'ok' THEN 'Да' ELSE 'Нет' END;
    WHEN p_kind = 'rowstate' THEN   -- an order row's way through production
        RETURN CASE v WHEN '0' THEN 'Новая' WHEN '1' THEN 'Принята в работу' WHEN '2' THEN 'Материал выдан'
                      WHEN '3' THEN 'Изготовлена' ELSE v END;
    WHEN p_kind = 'fgmark' THEN     -- an order row's mark for a finished-goods receipt
        RETURN CASE v WHEN '0' THEN 'Нет' WHEN '1' THEN 'Отмечена к приходу' WHEN '2' THEN 'Принята на склад ГП'
                      ELSE v END;
    WHEN p_kind = 'result' THEN     -- what an operation makes
        RETURN CASE WHEN v = '0' THEN 'Готовая продукция' ELSE 'Заготовки' END;
    WHEN p_kind = 'posted' THEN
        RETURN CASE v WHEN '0' THEN 'Нет' WHEN '1' THEN 'Да' ELSE v END;
    WHEN p_kind = 'transferstate' THEN
        RETURN CASE v WHEN '0' THEN 'Нет' WHEN '1' THEN 'Да' WHEN '2' THEN 'Сторнировано' ELSE v END;
    WHEN p_kind = 'person' THEN
        RETURN coalesce((SELECT p.s_caption FROM cmn_contractor.person p WHERE p.id = v::bigint), v);
    WHEN p_kind = 'item' THEN
        RETURN coalesce((SELECT i.marka FROM cmn_inventory_items.inventory_items i WHERE i.id = v::bigint), v);
    WHEN p_kind = 'operation' THEN
        RETURN coalesce((SELECT t.s_caption FROM mnf_operation.operation o
                           JOIN mnf_operation.operation_type t ON t.id = o.id_type WHERE o.id = v::bigint), v);
    WHEN p_kind = 'department' THEN
        RETURN coalesce((SELECT d.s_caption FROM cmn_department.department d WHERE d.id = v::bigint), v);
    WHEN p_kind = 'counterparty' THEN
        RETURN coalesce((SELECT j.s_caption FROM cmn_contractor.jur_person j WHERE j.id = v::bigint), v);
    ELSE
        RETURN v;
    END CASE;
EXCEPTION WHEN invalid_text_representation OR datetime_field_overflow OR numeric_value_out_of_range THEN
    RETURN v;
END $$;

-- Each changed field of the changes, one line a field: its caption and its
-- value before and after as the screens show them.  Of an insert or delete,
-- the fields the screens show that hold a value.
CREATE OR REPLACE VIEW adm_history.changed_fields AS
SELECT c.id, c.changed_at, c.login, c.table_name, c.row_id, c.action,
       coalesce(f.caption, k.key) AS caption, coalesce(f.field, k.key) AS field,
       adm_history.shown(f.kind, c.before -> k.key) AS was,
       adm_history.shown(f.kind, c.after -> k.key) AS became
  FROM adm_history.changes c
 CROSS JOIN LATERAL jsonb_object_keys(coalesce(c.after, c.before, '{}'::jsonb)) AS k(key)
  LEFT JOIN adm_history.fields f ON f.table_name = c.table_name AND f.field = k.key
 WHERE k.key <> 'id'
   AND (c.action = 'U' OR (f.field IS NOT NULL
                           AND jsonb_typeof(coalesce(c.after, c.before) -> k.key) <> 'null'));

COMMIT;
