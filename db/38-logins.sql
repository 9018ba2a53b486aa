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
    EXECUTE format('GRANT %I TO %I', public.erp_connect_group(), p_login);
    FOREACH g IN ARRAY coalesce(p_groups, '{}') LOOP
        EXECUTE format('GRANT %I TO %I', g, p_login);
    END LOOP;
    INSERT INTO adm_user.users (s_name, s_caption, d_registered, b_active, id_person)
    VALUES (p_login, nullif(btrim(p_caption), ''), current_date, true, p_person)
    RETURNING id INTO account;
    RETURN account;
END $$;

-- The group whose members may connect to this database, erp_connect_NAME,
-- made the first time; so a login of one firm's database cannot open
-- another's on the same server.  A copy of another database (a restore, a
-- test's clone) lets in the logins of the one it was copied from; a database
-- made before the groups, the logins that have an account in it and its
-- start-up login; a new one, nobody yet.  Returns the group's name.
CREATE OR REPLACE FUNCTION public.erp_connect_group() RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    here text := current_database();
    grp  text;
    was  text := (SELECT g.group_name FROM public.erp_database_group g LIMIT 1);
    m    record;
BEGIN
    grp := 'erp_connect_' || CASE WHEN length(here) <= 51 THEN here
                                  ELSE (SELECT d.oid::text FROM pg_catalog.pg_database d WHERE d.datname = here) END;
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = grp) THEN
        EXECUTE format('CREATE ROLE %I NOLOGIN', grp);
    END IF;
    IF was IS DISTINCT FROM grp THEN
        FOR m IN SELECT r.rolname FROM pg_catalog.pg_roles r
                  WHERE r.rolcanlogin AND NOT r.rolsuper
                    AND CASE WHEN was IS NOT NULL
                             THEN EXISTS (SELECT 1 FROM pg_catalog.pg_auth_members a JOIN pg_catalog.pg_roles g
                                            ON g.oid = a.roleid WHERE a.member = r.oid AND g.rolname = was)
                             ELSE EXISTS (SELECT 1 FROM adm_user.users)
                              AND (r.rolname IN (SELECT lower(btrim(u.s_name)) FROM adm_user.users u)
                                  OR r.rolname = 'erp_startup_' || here
                                  OR (r.rolname = 'erp_startup'
                                      AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles s
                                                       WHERE s.rolname = 'erp_startup_' || here))) END
        LOOP
            EXECUTE format('GRANT %I TO %I', grp, m.rolname);
        END LOOP;
        DELETE FROM public.erp_database_group;
        INSERT INTO public.erp_database_group (group_name) VALUES (grp);
    END IF;
    RETURN grp;
END $$;

-- Lets login p_login connect to this database.
CREATE OR REPLACE FUNCTION public.erp_let_in(p_login text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM public.erp_check_administrator();
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = p_login AND r.rolcanlogin) THEN
        PERFORM public.erp_refuse(format('Входа %s нет', coalesce(p_login, '')));
    END IF;
    EXECUTE format('GRANT %I TO %I', public.erp_connect_group(), p_login);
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
GRANT SELECT, INSERT, DELETE ON public.erp_database_group TO erp_logins;
GRANT USAGE ON SEQUENCE adm_user.users_id_seq TO erp_logins;
GRANT SELECT ON cmn_contractor.person TO erp_logins;
GRANT erp_user, erp_admin, erp_no_reference, erp_journal_view, erp_journal_locked TO erp_logins WITH ADMIN OPTION;
-- A new owner needs the right to create in the routines' schema; a login that
-- may create databases and roles but is no superuser gives it for the change
-- of owner only.
GRANT CREATE ON SCHEMA public TO erp_logins;
ALTER FUNCTION public.erp_add_login(text, text, text[], bigint, text) OWNER TO erp_logins;
ALTER FUNCTION public.erp_disable_login(text) OWNER TO erp_logins;
ALTER FUNCTION public.erp_connect_group() OWNER TO erp_logins;
ALTER FUNCTION public.erp_let_in(text) OWNER TO erp_logins;
REVOKE CREATE ON SCHEMA public FROM erp_logins;
REVOKE ALL ON FUNCTION public.erp_connect_group(), public.erp_let_in(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.erp_connect_group(), public.erp_let_in(text) TO erp_admin;
REVOKE ALL ON FUNCTION public.erp_add_login(text, text, text[], bigint, text), public.erp_disable_login(text)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.erp_add_login(text, text, text[], bigint, text), public.erp_disable_login(text)
    TO erp_admin;
GRANT EXECUTE ON FUNCTION public.erp_check_administrator(), public.erp_refuse(text) TO erp_logins;
