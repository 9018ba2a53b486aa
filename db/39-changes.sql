-- What changed, said to every workstation: after each statement that writes a
-- table the screens show, one notification on the channel erp_changes, sent
-- when the transaction commits (and not at all when it rolls back), with the
-- table, the login that wrote and the ids written.  A statement that writes
-- more than 50 rows, or empties a table, sends no ids: "many".  A routine that
-- writes many rows in one statement sends one notification, and identical
-- notifications of one transaction are sent once.  Every statement here can
-- run again.

SET client_min_messages = warning;

CREATE OR REPLACE FUNCTION public.erp_notify_change() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    ids jsonb;
BEGIN
    IF TG_OP <> 'TRUNCATE' THEN
        SELECT CASE WHEN count(*) <= 50 THEN jsonb_agg(r.id ORDER BY r.id) END INTO ids
          FROM (SELECT DISTINCT c.id FROM changed_rows c LIMIT 51) r;
        IF ids IS NULL AND NOT EXISTS (SELECT 1 FROM changed_rows) THEN
            RETURN NULL;   -- a statement that wrote nothing says nothing
        END IF;
    END IF;
    PERFORM pg_notify('erp_changes', jsonb_build_object('table', TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME,
                                                        'login', session_user, 'ids', ids)::text);
    RETURN NULL;
END $$;

DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY[
            'accounts_dep.smena', 'accounts_dep.person_temp', 'accounts_dep.h_tabel',
            'stk_stocks.stock', 'stk_stocks.stock_in', 'stk_stocks.spec_in', 'stk_stocks.spec_out',
            'stk_stocks.transfer', 'stk_stocks.transfer_line', 'stk_stocks.stock_count', 'stk_stocks.stock_count_line',
            'mnf_app.app_doc', 'mnf_app.app_spec', 'mnf_proc_tech.tp_operation', 'mnf_proc_tech.proc_tech',
            'mnf_operation.operation', 'mnf_operation.operation_type', 'stk_purchase.purchase_doc',
            'cmn_department.department', 'hrms_staffpos.staffpos', 'adm_role.roles', 'cmn_contractor.person',
            'cmn_contractor.jur_person', 'cmn_inventory_items.nomenclature', 'cmn_inventory_items.inventory_items',
            'adm_user.users'] LOOP
        EXECUTE format('DROP TRIGGER IF EXISTS changes_inserted ON %s', t);
        EXECUTE format('DROP TRIGGER IF EXISTS changes_updated ON %s', t);
        EXECUTE format('DROP TRIGGER IF EXISTS changes_deleted ON %s', t);
        EXECUTE format('DROP TRIGGER IF EXISTS changes_emptied ON %s', t);
        EXECUTE format('CREATE TRIGGER changes_inserted AFTER INSERT ON %s REFERENCING NEW TABLE AS changed_rows '
                       'FOR EACH STATEMENT EXECUTE FUNCTION public.erp_notify_change()', t);
        EXECUTE format('CREATE TRIGGER changes_updated AFTER UPDATE ON %s REFERENCING NEW TABLE AS changed_rows '
                       'FOR EACH STATEMENT EXECUTE FUNCTION public.erp_notify_change()', t);
        EXECUTE format('CREATE TRIGGER changes_deleted AFTER DELETE ON %s REFERENCING OLD TABLE AS changed_rows '
                       'FOR EACH STATEMENT EXECUTE FUNCTION public.erp_notify_change()', t);
        EXECUTE format('CREATE TRIGGER changes_emptied AFTER TRUNCATE ON %s '
                       'FOR EACH STATEMENT EXECUTE FUNCTION public.erp_notify_change()', t);
    END LOOP;
END $$;
