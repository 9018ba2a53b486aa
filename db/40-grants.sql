-- What the program's accounts may do in this database.  The roles belong to the
-- whole server and are made by create-database before this runs:
--   erp_user            everyone who works with the program: reads everything,
--                       writes the day-to-day tables, truncates nothing
--   erp_admin           may also clear the database (empty the day-to-day tables)
--   erp_no_reference    may not change the reference books
--   erp_journal_view    may read but not write the work records, brigade lists
--                       and time sheet
--   erp_journal_locked  may not write them either
--   erp_startup         the login every workstation stores: reads the accounts
--                       and the version, and moves the version stamp forward
-- PostgreSQL's grants only add rights, so the three restricting groups are held
-- by triggers that refuse their members' writes.  A superuser is never
-- restricted.  Every statement here can run again: update-database runs this
-- script on an existing database to bring its rules up to date.

SET client_min_messages = warning;

DO $$
DECLARE
    s text;
BEGIN
    FOR s IN SELECT nspname FROM pg_namespace
              WHERE nspname IN ('public', 'cmn_contractor', 'cmn_department', 'cmn_inventory_items',
                                'cmn_msm', 'hrms_staffpos', 'adm_role', 'adm_user', 'mnf_operation',
                                'mnf_proc_tech', 'mnf_app', 'accounts_dep', 'stk_stocks', 'stk_purchase')
    LOOP
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO erp_user', s);
        EXECUTE format('REVOKE TRUNCATE ON ALL TABLES IN SCHEMA %I FROM erp_user', s);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO erp_user', s);
        EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO erp_user', s);
        EXECUTE format('REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA %I FROM PUBLIC', s);
        EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO erp_user', s);
    END LOOP;
END $$;

-- The accounts are kept by the administrator, not by the program, and the
-- schema's versions by the upgrades.
REVOKE INSERT, UPDATE, DELETE ON adm_user.users, public.schema_version FROM erp_user;
-- The firm's settings (its name on the printed forms) are an administrator's.
REVOKE INSERT, UPDATE, DELETE ON public.firm_setting FROM erp_user;
GRANT INSERT, UPDATE ON public.firm_setting TO erp_admin;

-- The ledger: everyone reads it, and only the routines of the books write it
-- (db/35-books.sql).  They run with the rights of erp_books, a role nobody logs
-- in as, and check their caller themselves: the account rules below go by the
-- session's login whatever rights a routine runs with.  With no write right on
-- these tables, no login can lock them against the others either.  An order
-- row is entered by its screen; its state, progress, marks and costs are the
-- routines'.
DO $$
DECLARE
    s text;
BEGIN
    IF NOT (SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user) THEN
        EXECUTE format('GRANT erp_books TO %I', current_user);   -- so that it may own the routines
    END IF;
    FOR s IN SELECT nspname FROM pg_catalog.pg_namespace
              WHERE nspname IN ('public', 'cmn_contractor', 'cmn_department', 'cmn_inventory_items',
                                'cmn_msm', 'hrms_staffpos', 'adm_role', 'adm_user', 'mnf_operation',
                                'mnf_proc_tech', 'mnf_app', 'accounts_dep', 'stk_stocks', 'stk_purchase')
    LOOP
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO erp_books', s);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO erp_books', s);
        EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO erp_books', s);
        EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO erp_books', s);
    END LOOP;
END $$;
REVOKE INSERT, UPDATE, DELETE ON accounts_dep.smena, accounts_dep.person_temp, accounts_dep.h_tabel,
    stk_stocks.stock, stk_stocks.spec_in, stk_stocks.spec_out, mnf_proc_tech.tp_operation FROM erp_user;
REVOKE INSERT, UPDATE ON mnf_app.app_spec FROM erp_user;
GRANT INSERT (id_app_doc, id_ii, cnt, id_ral, id_gds, price, cost_price, id_proc_tech) ON mnf_app.app_spec TO erp_user;
DO $$
DECLARE
    f regprocedure;
BEGIN
    FOR f IN SELECT p.oid::regprocedure
               FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
              WHERE (n.nspname, p.proname) IN (
                    ('accounts_dep', 'record_work'), ('accounts_dep', 'h_tabel_refresh'),
                    ('accounts_dep', 'divide_between_person'), ('accounts_dep', 'change_work_record'),
                    ('accounts_dep', 'add_brigade_member'), ('accounts_dep', 'change_brigade_member'),
                    ('accounts_dep', 'remove_brigade_members'),
                    ('stk_stocks', 'add_receipt_line'), ('stk_stocks', 'accept_receipt_line'),
                    ('stk_stocks', 'delete_receipt_line'), ('stk_stocks', 'choose_issuing_warehouse'),
                    ('stk_stocks', 'issue_row'), ('stk_stocks', 'set_finished_mark'),
                    ('stk_stocks', 'mark_all_finished'), ('stk_stocks', 'post_finished_goods'),
                    ('mnf_app', 'take_into_work'), ('mnf_app', 'clear_works'))
    LOOP
        EXECUTE format('ALTER FUNCTION %s OWNER TO erp_books', f);
        EXECUTE format('ALTER FUNCTION %s SECURITY DEFINER', f);
    END LOOP;
END $$;

-- The change history (37-history.sql): everyone reads it; only its trigger,
-- running as erp_books, adds to it; nobody changes or deletes it.
GRANT USAGE ON SCHEMA adm_history TO erp_user, erp_books;
GRANT SELECT ON ALL TABLES IN SCHEMA adm_history TO erp_user;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON ALL TABLES IN SCHEMA adm_history FROM erp_user, erp_admin;
GRANT SELECT, INSERT ON adm_history.changes TO erp_books;
GRANT USAGE ON SEQUENCE adm_history.changes_id_seq TO erp_books;
-- An administrator's backup reads everything, the history's counter included.
GRANT SELECT ON SEQUENCE adm_history.changes_id_seq TO erp_admin;
REVOKE ALL ON FUNCTION adm_history.record_change() FROM PUBLIC;
ALTER FUNCTION adm_history.record_change() OWNER TO erp_books;
GRANT EXECUTE ON FUNCTION adm_history.shown(text, jsonb) TO erp_user;

-- Only the program's groups connect to the firm's database, and none of its
-- logins makes temporary tables.  A copy of the database (a test's) takes the
-- same rules by calling this.
CREATE OR REPLACE FUNCTION public.erp_database_rules() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO erp_user, erp_startup', current_database());
END $$;
REVOKE ALL ON FUNCTION public.erp_database_rules() FROM PUBLIC, erp_user, erp_books;
SELECT public.erp_database_rules();

-- Clearing the database empties these tables, and only administrators may.
GRANT TRUNCATE ON ALL TABLES IN SCHEMA mnf_app, stk_stocks, stk_purchase TO erp_admin;
GRANT TRUNCATE ON mnf_proc_tech.tp_operation, accounts_dep.smena, accounts_dep.h_tabel, accounts_dep.person_temp
    TO erp_admin;

CREATE OR REPLACE FUNCTION public.erp_restricted(p_groups text) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT NOT (SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = session_user)
       AND EXISTS (SELECT 1 FROM pg_catalog.pg_roles g
                    WHERE g.rolname = ANY (string_to_array(p_groups, ','))
                      AND pg_has_role(session_user, g.oid, 'MEMBER'));
$$;

-- Refuses a write of a member of the groups named in the first argument, with
-- the message in the second.  A third argument names the one column that a
-- screen allowed to them may still change (the cost price a receipt sets, the
-- mark a finished-goods receipt puts on work records).
CREATE OR REPLACE FUNCTION public.erp_refuse_write() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF public.erp_restricted(TG_ARGV[0]) THEN
        IF TG_OP = 'UPDATE' AND TG_NARGS > 2
           AND (to_jsonb(NEW) - TG_ARGV[2]) = (to_jsonb(OLD) - TG_ARGV[2]) THEN
            RETURN NEW;
        END IF;
        RAISE EXCEPTION '%', TG_ARGV[1] USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
END $$;

DO $$
DECLARE
    t record;
BEGIN
    FOR t IN SELECT * FROM (VALUES
            ('cmn_department.department', 'erp_no_reference', NULL),
            ('hrms_staffpos.staffpos', 'erp_no_reference', NULL),
            ('adm_role.roles', 'erp_no_reference', NULL),
            ('cmn_contractor.person', 'erp_no_reference', NULL),
            ('cmn_contractor.jur_person', 'erp_no_reference', NULL),
            ('cmn_inventory_items.nomenclature', 'erp_no_reference', NULL),
            ('cmn_inventory_items.inventory_items', 'erp_no_reference', 'cost_price'),
            ('mnf_operation.operation_type', 'erp_no_reference', NULL),
            ('mnf_operation.operation', 'erp_no_reference', NULL),
            ('mnf_proc_tech.proc_tech', 'erp_no_reference', NULL),
            ('accounts_dep.smena', 'erp_journal_view,erp_journal_locked', 'ok'),
            ('accounts_dep.person_temp', 'erp_journal_view,erp_journal_locked', NULL),
            ('accounts_dep.h_tabel', 'erp_journal_view,erp_journal_locked', NULL)) AS v(tab, groups, free_column)
    LOOP
        EXECUTE format('DROP TRIGGER IF EXISTS erp_account_rules ON %s', t.tab);
        EXECUTE format('CREATE TRIGGER erp_account_rules BEFORE INSERT OR UPDATE OR DELETE ON %s '
                       'FOR EACH ROW EXECUTE FUNCTION public.erp_refuse_write(%L, %L%s)',
                       t.tab, t.groups,
                       CASE WHEN t.groups = 'erp_no_reference'
                            THEN 'Ваша учетная запись не может изменять справочники'
                            ELSE 'Ваша учетная запись не может изменять табель' END,
                       CASE WHEN t.free_column IS NULL THEN '' ELSE format(', %L', t.free_column) END);
    END LOOP;
END $$;

-- A backup an administrator has just written with pg_dump: the file and its
-- size, by the session's login.  Only administrators note backups.
REVOKE INSERT, UPDATE, DELETE ON public.erp_backups FROM erp_user;
CREATE OR REPLACE FUNCTION public.erp_note_backup(p_file text, p_bytes bigint) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NOT (pg_has_role(session_user, 'erp_admin', 'MEMBER')
            OR (SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = session_user)) THEN
        PERFORM public.erp_refuse('Резервные копии делает только администратор');
    END IF;
    INSERT INTO public.erp_backups (file, bytes) VALUES (p_file, p_bytes);
END $$;
GRANT INSERT ON public.erp_backups TO erp_books;
GRANT USAGE ON SEQUENCE public.erp_backups_id_seq TO erp_books;
ALTER FUNCTION public.erp_note_backup(text, bigint) OWNER TO erp_books;

-- Empties every table of one schema in one statement, so that foreign keys
-- between the schema's own tables do not stand in the way; administrators
-- only, and only within a quarter of an hour of a backup of theirs.
CREATE OR REPLACE FUNCTION public.truncate_tables(schema_name text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    tables text;
BEGIN
    IF NOT (pg_has_role(session_user, 'erp_admin', 'MEMBER')
            OR (SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = session_user)) THEN
        RAISE EXCEPTION 'Очистить базу может только администратор' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM public.erp_backups b
                    WHERE b.login = session_user AND b.taken_at > now() - interval '15 minutes') THEN
        PERFORM public.erp_refuse('База очищается только после свежей резервной копии: сделайте ее сначала');
    END IF;
    SELECT string_agg(format('%I.%I', schemaname, tablename), ', ')
      INTO tables
      FROM pg_catalog.pg_tables
     WHERE schemaname = schema_name;
    IF tables IS NULL THEN
        RAISE EXCEPTION 'В схеме "%" нет таблиц', schema_name;
    END IF;
    EXECUTE 'TRUNCATE TABLE ' || tables;
END $$;

-- The separator written into numbers is "," or ".", nothing else.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'ver_delim') THEN
        ALTER TABLE ver ADD CONSTRAINT ver_delim CHECK (delim IN (',', '.'));
    END IF;
END $$;

-- Moves the version stamp forward to the build stamp of a program that works
-- with the database: only an administrator's program moves it (another login
-- of a newer build just runs), never back, and never beyond the server's clock,
-- so that the start-up login's password alone cannot make other workstations
-- quit.  Returns whether the stamp moved.  Runs with the owner's rights: nobody
-- else may write the version table.
CREATE OR REPLACE FUNCTION public.ver_stamp(p_d integer, p_t integer) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    moved integer;
    today integer := to_char(localtimestamp, 'YYYYMMDD')::integer;
    seconds integer := extract(epoch FROM localtime)::integer;
BEGIN
    IF NOT (pg_has_role(session_user, 'erp_admin', 'MEMBER')
            OR (SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = session_user)) THEN
        RETURN false;
    END IF;
    IF p_d IS NULL OR p_t IS NULL OR p_t < 0 OR p_t >= 86400 OR p_d > today OR (p_d = today AND p_t > seconds) THEN
        RAISE EXCEPTION 'Отметка версии % % из будущего не принимается', p_d, p_t
            USING ERRCODE = 'invalid_parameter_value';
    END IF;
    UPDATE public.ver SET d = p_d, t = p_t WHERE d < p_d OR (d = p_d AND t < p_t);
    GET DIAGNOSTICS moved = ROW_COUNT;
    RETURN moved > 0;
END $$;
REVOKE ALL ON FUNCTION public.ver_stamp(integer, integer) FROM PUBLIC, erp_startup;
GRANT EXECUTE ON FUNCTION public.ver_stamp(integer, integer) TO erp_user;

-- The start-up connection only checks the program version and looks up the
-- account of the person logging in.
REVOKE ALL ON ver FROM erp_user, erp_startup;
GRANT SELECT ON ver TO erp_user, erp_startup;
GRANT USAGE ON SCHEMA adm_user TO erp_startup;
GRANT SELECT ON adm_user.users TO erp_startup;
