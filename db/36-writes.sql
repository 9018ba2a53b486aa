-- Every write of the reference books and document headers goes through the
-- routines below, which run with the rights of erp_books: the program's
-- logins read the tables and call routines, nothing else.  The rules of the
-- books that are not a constraint of a table are triggers here, so that they
-- hold for every routine that writes.  Every statement here can run again.

SET client_min_messages = warning;

---------------------------------------------------------------------------
-- What the program may write of a table, and how a refusal reads
---------------------------------------------------------------------------

-- The tables a row editor writes: the columns it may set when it adds a row
-- and when it changes one (an empty list: it never changes one), and whether a
-- list deletes its rows.  Columns that the books keep (states, marks, costs)
-- are in no list: only their routines set them.
CREATE TABLE IF NOT EXISTS public.erp_writable (
    table_name text PRIMARY KEY,
    inserted   text[] NOT NULL,
    updated    text[] NOT NULL,
    deleted    boolean NOT NULL DEFAULT true
);
INSERT INTO public.erp_writable (table_name, inserted, updated, deleted) VALUES
    ('cmn_department.department', '{s_caption,s_description,id_parent,type,s_type}',
     '{s_caption,s_description,id_parent,type,s_type}', true),
    ('hrms_staffpos.staffpos', '{s_caption,s_description,id_department}', '{s_caption,s_description,id_department}', true),
    ('adm_role.roles', '{s_name,s_caption,b_active}', '{s_name,s_caption,b_active}', true),
    ('cmn_contractor.person',
     '{s_caption,s_second_name,s_first_name,s_third_name,s_tab_number,id_staffpos,id_department,id_role}',
     '{s_caption,s_second_name,s_first_name,s_third_name,s_tab_number,id_staffpos,id_department,id_role}', true),
    ('cmn_contractor.jur_person', '{s_caption,s_full_caption,s_inn,s_ogrn}', '{s_caption,s_full_caption,s_inn,s_ogrn}', true),
    ('cmn_inventory_items.nomenclature', '{s_caption,id_department}', '{s_caption,id_department}', true),
    ('cmn_inventory_items.inventory_items', '{marka,id_nom,massa,id_type,width,thick,ral,id_msm,ral_cons}',
     '{marka,id_nom,massa,id_type,width,thick,ral,id_msm,ral_cons}', true),
    ('mnf_operation.operation_type', '{s_caption,s_description}', '{s_caption,s_description}', true),
    ('mnf_operation.operation', '{id_type,id_state,price,id_inventory_items,orderby,id_proc_tech}',
     '{id_type,id_state,price,id_inventory_items,orderby}', true),
    ('mnf_proc_tech.proc_tech', '{s_caption,id_inventory_items,id_gds}', '{s_caption,id_inventory_items,id_gds}', true),
    ('mnf_app.app_doc', '{id_jur_person,id_person,d_mnf,d_out,m_id}', '{id_jur_person,id_person,d_mnf,d_out}', true),
    ('mnf_app.app_spec', '{id_app_doc,id_ii,cnt,id_ral,id_gds,price,cost_price,id_proc_tech}', '{}', true),
    ('stk_stocks.stock_in', '{date_in,id_accomp_doc,id_jur_pers,id_department}',
     '{date_in,id_accomp_doc,id_jur_pers,id_department}', true),
    ('stk_purchase.purchase_doc', '{id_jur_person,id_person,d_in}', '{id_jur_person,id_person,d_in}', true),
    ('stk_stocks.transfer', '{d_date,id_from,id_to,s_note}', '{d_date,id_from,id_to,s_note}', true),
    ('stk_stocks.transfer_line', '{id_transfer,id_ii,cnt}', '{cnt}', true),
    ('stk_stocks.stock_count', '{d_date,id_department,s_note}', '{d_date,id_department,s_note}', true),
    ('stk_stocks.stock_count_line', '{}', '{counted}', true)
ON CONFLICT (table_name) DO UPDATE SET inserted = excluded.inserted, updated = excluded.updated,
                                       deleted = excluded.deleted;

-- What the person reads when a write breaks a constraint, by the constraint's
-- name; the routines below refuse with it.  A constraint not named here reads
-- by its kind.
CREATE TABLE IF NOT EXISTS public.erp_constraint_text (
    constraint_name text PRIMARY KEY,
    message         text NOT NULL
);
INSERT INTO public.erp_constraint_text (constraint_name, message) VALUES
    ('person_tab_number', 'Такой табельный номер уже есть у другого работника.'),
    ('person_tab_number_filled', 'Табельный номер не может состоять из одних пробелов.'),
    ('operation_number_in_process', 'В техпроцессе уже есть операция с таким номером!'),
    ('smena_rejects_within_pieces', 'Брак не может быть больше количества изделий!'),
    ('app_spec_whole_pieces', 'Количество должно быть целым числом больше нуля!'),
    ('transfer_two_warehouses', 'Склады отправления и получения должны быть разными!'),
    ('transfer_line_quantity', 'Количество должно быть больше нуля и не больше 1 000 000 000!'),
    ('transfer_line_item_once', 'Такая позиция есть в перемещении!'),
    ('stock_count_line_counted', 'Фактическое количество должно быть от 0 до 1 000 000 000!'),
    ('stock_count_line_item_once', 'Такая позиция есть в инвентаризации!')
ON CONFLICT (constraint_name) DO UPDATE SET message = excluded.message;

-- The refusal for an error a write met: a constraint's own text, or its
-- kind's.  NULL for an error that is no broken rule.
CREATE OR REPLACE FUNCTION public.erp_constraint_refusal(p_state text, p_constraint text, p_deleting boolean)
RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT coalesce((SELECT t.message FROM public.erp_constraint_text t WHERE t.constraint_name = p_constraint),
                    CASE p_state
                        WHEN '23505' THEN 'Такая запись уже есть.'
                        WHEN '23503' THEN CASE WHEN p_deleting
                                               THEN 'Запись используется в других данных и не может быть удалена.'
                                               ELSE 'Выбранная запись справочника не найдена: ее удалил другой пользователь.' END
                        WHEN '23514' THEN 'Значение не принято: оно вне допустимых пределов.'
                        WHEN '23502' THEN 'Все поля должны быть заполнены!'
                        WHEN '22P02' THEN 'Значение не принято: оно не того вида.'
                        WHEN '22003' THEN 'Значение не принято: оно вне допустимых пределов.'
                        WHEN '22001' THEN 'Текст длиннее, чем допускает поле.'
                        WHEN '22007' THEN 'Дата не принята.'
                        WHEN '22008' THEN 'Дата не принята.'
                    END);
$$;

---------------------------------------------------------------------------
-- Saving and deleting a row
---------------------------------------------------------------------------

-- Adds a row (p_id NULL or 0) or changes row p_id of a table the program
-- writes, with the values of p_values (column: value as text, or null).  A
-- change with p_version goes through only while the row has that version
-- (its xmin, as the editor read it).  Returns the row's id.
CREATE OR REPLACE FUNCTION public.erp_save(p_table text, p_id bigint, p_values jsonb, p_version text DEFAULT NULL)
RETURNS bigint
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    w       public.erp_writable;
    adding  boolean := coalesce(p_id, 0) = 0;
    allowed text[];
    cols    text[];
    list    text;
    version text;
    saved   bigint;
    state   text;
    named   text;
BEGIN
    SELECT * INTO w FROM public.erp_writable WHERE table_name = p_table;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse(format('Таблица %s не изменяется программой.', p_table));
    END IF;
    IF p_values IS NULL OR jsonb_typeof(p_values) <> 'object' THEN
        PERFORM public.erp_refuse('Нет данных для записи.');
    END IF;
    allowed := CASE WHEN adding THEN w.inserted ELSE w.updated END;
    SELECT array_agg(k ORDER BY k) INTO cols FROM jsonb_object_keys(p_values) k;
    IF cols IS NULL THEN
        PERFORM public.erp_refuse('Нет данных для записи.');
    END IF;
    IF NOT cols <@ allowed THEN
        PERFORM public.erp_refuse(format('Поля %s не изменяются здесь.',
                                         array_to_string(ARRAY(SELECT unnest(cols) EXCEPT SELECT unnest(allowed)), ', ')));
    END IF;
    SELECT string_agg(format('%I', c), ', ') INTO list FROM unnest(cols) c;
    BEGIN
        -- Dates within the days the books take.
        PERFORM public.erp_check_day((p_values ->> a.attname)::date)
           FROM pg_catalog.pg_attribute a
          WHERE a.attrelid = p_table::regclass AND a.attname = ANY (cols)
            AND a.atttypid IN ('pg_catalog.date'::regtype, 'public.t_date'::regtype)
            AND p_values ->> a.attname IS NOT NULL;
        IF adding THEN
            EXECUTE format('INSERT INTO %s (%s) SELECT %s FROM jsonb_populate_record(NULL::%s, $1) RETURNING id',
                           p_table, list, list, p_table)
               INTO saved USING p_values;
        ELSE
            EXECUTE format('SELECT xmin::text FROM %s WHERE id = $1 FOR NO KEY UPDATE', p_table)
               INTO version USING p_id;
            IF version IS NULL THEN
                PERFORM public.erp_refuse_gone();
            ELSIF p_version IS NOT NULL AND version <> p_version THEN
                PERFORM public.erp_refuse_changed();
            END IF;
            EXECUTE format('UPDATE %s t SET (%s) = (SELECT %s FROM jsonb_populate_record(NULL::%s, $1)) WHERE t.id = $2',
                           p_table, list, list, p_table)
               USING p_values, p_id;
            saved := p_id;
        END IF;
    EXCEPTION WHEN integrity_constraint_violation OR data_exception THEN
        GET STACKED DIAGNOSTICS state = RETURNED_SQLSTATE, named = CONSTRAINT_NAME;
        PERFORM public.erp_refuse(coalesce(public.erp_constraint_refusal(state, named, false), SQLERRM));
    END;
    RETURN saved;
END $$;

-- Deletes row p_id of a table the program writes.  A row gone meanwhile is
-- said so; a row other data still names stays, and the person is told.
CREATE OR REPLACE FUNCTION public.erp_delete(p_table text, p_id bigint) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    state text;
    named text;
    found_id bigint;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM public.erp_writable WHERE table_name = p_table AND deleted) THEN
        PERFORM public.erp_refuse(format('Строки таблицы %s не удаляются программой.', p_table));
    END IF;
    IF coalesce(p_id, 0) = 0 THEN
        PERFORM public.erp_refuse('Не выбрана строка для удаления.');
    END IF;
    BEGIN
        EXECUTE format('DELETE FROM %s WHERE id = $1 RETURNING id', p_table) INTO found_id USING p_id;
    EXCEPTION WHEN integrity_constraint_violation THEN
        GET STACKED DIAGNOSTICS state = RETURNED_SQLSTATE, named = CONSTRAINT_NAME;
        PERFORM public.erp_refuse(coalesce(public.erp_constraint_refusal(state, named, true), SQLERRM));
    END;
    IF found_id IS NULL THEN
        PERFORM public.erp_refuse_gone();
    END IF;
END $$;

-- A customer order with its rows, unless a row is in work.  The rows are
-- locked before their order, as every routine of the books locks them.
CREATE OR REPLACE FUNCTION mnf_app.delete_order(p_order bigint) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM 1 FROM mnf_app.app_spec WHERE id_app_doc = p_order ORDER BY id FOR UPDATE;
    PERFORM public.erp_delete('mnf_app.app_doc', p_order);
END $$;

-- The firm's setting p_name (the organization's name on the printed forms):
-- an administrator's.
CREATE OR REPLACE FUNCTION public.set_firm_setting(p_name text, p_value text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NOT (pg_has_role(session_user, 'erp_admin', 'MEMBER')
            OR (SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = session_user)) THEN
        PERFORM public.erp_refuse('Настройки организации меняет только администратор.');
    END IF;
    IF p_name IS DISTINCT FROM 'organization' THEN
        PERFORM public.erp_refuse(format('Нет такой настройки: %s.', coalesce(p_name, '')));
    END IF;
    IF p_value IS NULL OR length(p_value) > 254 THEN
        PERFORM public.erp_refuse('Наименование организации — не длиннее 254 знаков.');
    END IF;
    INSERT INTO public.firm_setting (s_name, s_value) VALUES (p_name, p_value)
        ON CONFLICT (s_name) DO UPDATE SET s_value = excluded.s_value;
END $$;

---------------------------------------------------------------------------
-- Rules of the books held by triggers
---------------------------------------------------------------------------

-- A new role starts today unless it says otherwise.  A role made active
-- again starts today and has no end; one made inactive ends today.  Saved as
-- it was (a new name, a new caption), it keeps its dates.
CREATE OR REPLACE FUNCTION adm_role.role_dates() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        NEW.d_begin := coalesce(NEW.d_begin, current_date);
    ELSIF NEW.b_active THEN
        IF NOT coalesce(OLD.b_active, false) THEN
            NEW.d_begin := current_date;
        END IF;
        NEW.d_end := NULL;
    ELSIF coalesce(OLD.b_active, true) OR OLD.d_end IS NULL THEN
        NEW.d_end := current_date;
    END IF;
    RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS role_dates ON adm_role.roles;
CREATE TRIGGER role_dates BEFORE INSERT OR UPDATE OF s_name, s_caption, b_active ON adm_role.roles
    FOR EACH ROW EXECUTE FUNCTION adm_role.role_dates();

-- An item appears once in an order.  Rows are added to one order one at a
-- time (its header held), so two workstations cannot both add the same item.
CREATE OR REPLACE FUNCTION mnf_app.item_once_per_order() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM 1 FROM mnf_app.app_doc WHERE id = NEW.id_app_doc FOR NO KEY UPDATE;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse('Заявка удалена другим пользователем!');
    END IF;
    IF EXISTS (SELECT 1 FROM mnf_app.app_spec
                WHERE id_app_doc = NEW.id_app_doc AND id_ii = NEW.id_ii AND id <> NEW.id) THEN
        PERFORM public.erp_refuse('Такая позиция есть в спецификации!');
    END IF;
    RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS item_once_per_order ON mnf_app.app_spec;
CREATE TRIGGER item_once_per_order BEFORE INSERT OR UPDATE OF id_ii, id_app_doc ON mnf_app.app_spec
    FOR EACH ROW EXECUTE FUNCTION mnf_app.item_once_per_order();

-- An order whose rows are in work stays.
CREATE OR REPLACE FUNCTION mnf_app.order_kept_in_work() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM mnf_app.app_spec WHERE id_app_doc = OLD.id AND (state <> 0 OR accept)) THEN
        PERFORM public.erp_refuse(E'У ордера есть принятые строки спецификации!\nУдаление невозможно.');
    END IF;
    RETURN OLD;
END $$;
DROP TRIGGER IF EXISTS order_kept_in_work ON mnf_app.app_doc;
CREATE TRIGGER order_kept_in_work BEFORE DELETE ON mnf_app.app_doc
    FOR EACH ROW EXECUTE FUNCTION mnf_app.order_kept_in_work();

-- A receipt whose lines are in stock keeps its warehouse and is not deleted;
-- a finished-goods receipt deleted before it was posted lets go of the rows
-- marked for it.
CREATE OR REPLACE FUNCTION stk_stocks.receipt_kept_in_stock() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    in_stock boolean := EXISTS (SELECT 1 FROM stk_stocks.spec_in WHERE id_stock_in = OLD.id AND accept)
                        OR EXISTS (SELECT 1 FROM mnf_app.app_spec WHERE id_stock_in = OLD.id AND accept_stock = 2);
BEGIN
    IF TG_OP = 'UPDATE' THEN
        IF in_stock AND NEW.id_department IS DISTINCT FROM OLD.id_department THEN
            PERFORM public.erp_refuse('У ордера есть принятые строки спецификации: склад изменить нельзя!');
        END IF;
        RETURN NEW;
    END IF;
    IF in_stock THEN
        PERFORM public.erp_refuse(E'У ордера есть принятые строки спецификации!\nУдаление невозможно.');
    END IF;
    UPDATE mnf_app.app_spec SET accept_stock = 0, id_stock_in = NULL
     WHERE id IN (SELECT id FROM mnf_app.app_spec WHERE id_stock_in = OLD.id AND accept_stock = 1
                   ORDER BY id FOR NO KEY UPDATE);
    RETURN OLD;
END $$;
DROP TRIGGER IF EXISTS receipt_kept_in_stock ON stk_stocks.stock_in;
CREATE TRIGGER receipt_kept_in_stock BEFORE UPDATE OF id_department OR DELETE ON stk_stocks.stock_in
    FOR EACH ROW EXECUTE FUNCTION stk_stocks.receipt_kept_in_stock();

-- A process stays while order rows follow it in work or work records name
-- its operations.  An operation stays while issued rows count it or work
-- records name it; of a process whose rows are only reserved it may go, but
-- not the last one, or they could never be issued.
CREATE OR REPLACE FUNCTION mnf_proc_tech.process_kept_in_work() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF TG_TABLE_NAME = 'proc_tech' THEN
        IF EXISTS (SELECT 1 FROM mnf_app.app_spec WHERE id_proc_tech = OLD.id AND state IN (1, 2))
           OR EXISTS (SELECT 1 FROM accounts_dep.smena s JOIN mnf_operation.operation o ON o.id = s.o_id
                       WHERE o.id_proc_tech = OLD.id) THEN
            PERFORM public.erp_refuse('Техпроцесс используется в заявках в работе или в журнале работ: удалить его нельзя!');
        END IF;
    ELSIF EXISTS (SELECT 1 FROM mnf_proc_tech.tp_operation t JOIN mnf_app.app_spec a ON a.id = t.app_spec_id
                   WHERE t.operation_id = OLD.id AND a.state IN (1, 2))
          OR (EXISTS (SELECT 1 FROM mnf_app.app_spec WHERE id_proc_tech = OLD.id_proc_tech AND state = 1)
              AND NOT EXISTS (SELECT 1 FROM mnf_operation.operation
                               WHERE id_proc_tech = OLD.id_proc_tech AND id <> OLD.id))
          OR EXISTS (SELECT 1 FROM accounts_dep.smena WHERE o_id = OLD.id) THEN
        PERFORM public.erp_refuse('Операция используется в заявках в работе или в журнале работ: удалить ее нельзя!');
    END IF;
    RETURN OLD;
END $$;
DROP TRIGGER IF EXISTS process_kept_in_work ON mnf_proc_tech.proc_tech;
CREATE TRIGGER process_kept_in_work BEFORE DELETE ON mnf_proc_tech.proc_tech
    FOR EACH ROW EXECUTE FUNCTION mnf_proc_tech.process_kept_in_work();
DROP TRIGGER IF EXISTS operation_kept_in_work ON mnf_operation.operation;
CREATE TRIGGER operation_kept_in_work BEFORE DELETE ON mnf_operation.operation
    FOR EACH ROW EXECUTE FUNCTION mnf_proc_tech.process_kept_in_work();

-- A counterparty or department that a receipt names as its supplier or its
-- producer stays (the column names either, so it cannot be a foreign key).
CREATE OR REPLACE FUNCTION stk_stocks.named_by_receipts() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    -- A receipt into a finished-goods or blanks warehouse names its producing
    -- department, any other its supplier.
    IF EXISTS (SELECT 1 FROM stk_stocks.stock_in s LEFT JOIN cmn_department.department d ON d.id = s.id_department
                WHERE s.id_jur_pers = OLD.id
                  AND (d.type IS NULL OR (d.type IN (0, 1)) = (TG_TABLE_NAME = 'department'))) THEN
        PERFORM public.erp_refuse('Запись используется в приходных ордерах и не может быть удалена.');
    END IF;
    RETURN OLD;
END $$;
DROP TRIGGER IF EXISTS named_by_receipts ON cmn_contractor.jur_person;
CREATE TRIGGER named_by_receipts BEFORE DELETE ON cmn_contractor.jur_person
    FOR EACH ROW EXECUTE FUNCTION stk_stocks.named_by_receipts();
DROP TRIGGER IF EXISTS named_by_receipts ON cmn_department.department;
CREATE TRIGGER named_by_receipts BEFORE DELETE ON cmn_department.department
    FOR EACH ROW EXECUTE FUNCTION stk_stocks.named_by_receipts();
