-- Demonstration logins (server-wide; made once, left alone when they exist).
--   director / director   everything, clearing the database included
--   sklad    / sklad      no reference books
--   master   / master     production journal for viewing only
--   tabel    / tabel      production journal locked
SET client_min_messages = warning;
SELECT format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE %s', login, login, groups)
  FROM (VALUES ('director', 'erp_user'),
               ('sklad',    'erp_user, erp_no_reference'),
               ('master',   'erp_user, erp_journal_view'),
               ('tabel',    'erp_user, erp_journal_locked')) AS r(login, groups)
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = login) \gexec
-- The director clears the database too.
GRANT erp_admin TO director;
