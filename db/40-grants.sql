-- What the program's accounts may do in this database.  The roles themselves
-- belong to the whole server and are made by create-database before this runs.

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
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE, TRUNCATE ON ALL TABLES IN SCHEMA %I TO erp_user', s);
        EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO erp_user', s);
        EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO erp_user', s);
    END LOOP;
END $$;

-- The start-up connection only checks the program version and looks up the
-- account of the person logging in.
GRANT USAGE ON SCHEMA adm_user TO erp_startup;
GRANT SELECT ON adm_user.users TO erp_startup;
GRANT SELECT, UPDATE ON ver TO erp_startup;
