-- The program's logins, made and disabled by its administrators from the role
-- administration screen, so that nobody needs psql to add a storekeeper.  The
-- routines run as erp_logins, the one role that may create roles, and check
-- their caller: only a member of erp_admin may use them.  A login is a role of
-- the server in erp_user and, as chosen, in the restricting groups or
-- erp_admin, with its account row in adm_user.users.

SET client_min_messages = warning;

CREATE OR REPLACE FUNCTION public.erp_check_administrator() RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NOT (pg_has_role(session_user, 'erp_admin', 'MEMBER')
            OR (SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = session_user)) THEN
        PERFORM public.erp_refuse('Входы заводит и отключает только администратор');
    END IF;
END $$;

-- A new login with its password, groups and account; returns the account's id.
CREATE OR REPLACE FUNCTION public.erp_add_login(p_login text, p_password text, p_groups text[], p_person bigint,
                                                p_caption text) RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    g text;
    account bigint;
BEGIN
    PERFORM public.erp_check_administrator();
    IF p_login IS NULL OR p_login !~ '^[a-z][a-z0-9_]{1,30}$' THEN
        PERFORM public.erp_refuse('Имя входа: строчные латинские буквы, цифры и «_», с буквы, от 2 до 31 знака');
    END IF;
    IF p_password IS NULL OR length(p_password) < 8 THEN
        PERFORM public.erp_refuse('Пароль — не короче 8 знаков');
    END IF;
    IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = p_login)
       OR EXISTS (SELECT 1 FROM adm_user.users WHERE lower(btrim(s_name)) = p_login) THEN
        PERFORM public.erp_refuse(format('Вход %s уже есть', p_login));
    END IF;
    FOREACH g IN ARRAY coalesce(p_groups, '{}') LOOP
        IF g NOT IN ('erp_admin', 'erp_no_reference', 'erp_journal_view', 'erp_journal_locked') THEN
            PERFORM public.erp_refuse(format('Нет такой группы входов: %s', g));
        END IF;
    END LOOP;
    IF p_person IS NOT NULL AND NOT EXISTS (SELECT 1 FROM cmn_contractor.person WHERE id = p_person) THEN
        PERFORM public.erp_refuse('Работник не найден');
    END IF;
    EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE erp_user', p_login, p_password);
    FOREACH g IN ARRAY coalesce(p_groups, '{}') LOOP
        EXECUTE format('GRANT %I TO %I', g, p_login);
    END LOOP;
    INSERT INTO adm_user.users (s_name, s_caption, d_registered, b_active, id_person)
    VALUES (p_login, nullif(btrim(p_caption), ''), current_date, true, p_person)
    RETURNING id INTO account;
    RETURN account;
END $$;

-- A login that may no longer log in; its account is closed today.  Its
-- records and history stay.
CREATE OR REPLACE FUNCTION public.erp_disable_login(p_login text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM public.erp_check_administrator();
    IF p_login = session_user THEN
        PERFORM public.erp_refuse('Свой собственный вход отключить нельзя');
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = p_login AND NOT r.rolsuper
                      AND pg_has_role(r.oid, 'erp_user', 'MEMBER')) THEN
        PERFORM public.erp_refuse(format('Вход %s не из входов программы', p_login));
    END IF;
    EXECUTE format('ALTER ROLE %I NOLOGIN', p_login);
    UPDATE adm_user.users SET b_active = false, d_closed = current_date WHERE lower(btrim(s_name)) = p_login;
END $$;

DO $$
BEGIN
    IF NOT (SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user) THEN
        EXECUTE format('GRANT erp_logins TO %I', current_user);   -- so that it may own the routines
    END IF;
END $$;
GRANT USAGE ON SCHEMA public, adm_user, cmn_contractor TO erp_logins;
GRANT SELECT, INSERT, UPDATE ON adm_user.users TO erp_logins;
GRANT USAGE ON SEQUENCE adm_user.users_id_seq TO erp_logins;
GRANT SELECT ON cmn_contractor.person TO erp_logins;
GRANT erp_user, erp_admin, erp_no_reference, erp_journal_view, erp_journal_locked TO erp_logins WITH ADMIN OPTION;
ALTER FUNCTION public.erp_add_login(text, text, text[], bigint, text) OWNER TO erp_logins;
ALTER FUNCTION public.erp_disable_login(text) OWNER TO erp_logins;
REVOKE ALL ON FUNCTION public.erp_add_login(text, text, text[], bigint, text), public.erp_disable_login(text)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.erp_add_login(text, text, text[], bigint, text), public.erp_disable_login(text)
    TO erp_admin;
GRANT EXECUTE ON FUNCTION public.erp_check_administrator(), public.erp_refuse(text) TO erp_logins;
