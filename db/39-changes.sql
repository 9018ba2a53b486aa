-- What changed, said to every workstation on the channel erp_changes: for each
-- table the screens show, a notification with the table, the logins and the
-- server processes that wrote it, the ids written (none when more than 200
-- rows were written, or the table was emptied: "many"), and, when its rows
-- were only updated, the columns changed.
--
-- The writers themselves say nothing.  The history (db/37-history.sql) keeps
-- every committed change with an ascending id; one workstation at a time, the
-- relay, calls erp_relay_changes a few times a second, which says what is new
-- in it since the last call, in one transaction of its own.  A commit that
-- notifies holds the server's lock of its notification queue until its commit
-- record is on disk, so that writers which notified would commit one after
-- another; the relay's notifications cost them nothing, and a burst of many
-- rows or many writers is said as one notification per table and call.
-- Every statement here can run again.

SET client_min_messages = warning;

-- The writers' own triggers of the earlier releases: gone.
DO $$
DECLARE
    t record;
BEGIN
    FOR t IN SELECT tgrelid::regclass AS tab, tgname FROM pg_catalog.pg_trigger
              WHERE tgname IN ('changes_inserted', 'changes_updated', 'changes_deleted', 'changes_emptied') LOOP
        EXECUTE format('DROP TRIGGER %I ON %s', t.tgname, t.tab);
    END LOOP;
END $$;
DROP FUNCTION IF EXISTS public.erp_notify_change();

-- Which server process wrote a change, so that a workstation knows its own.
ALTER TABLE adm_history.changes ADD COLUMN IF NOT EXISTS process integer;
ALTER TABLE adm_history.changes ALTER COLUMN process SET DEFAULT pg_catalog.pg_backend_pid();

-- Where the relay has got to, whichever workstation relays.  Lost with a crash
-- of the server, when every workstation's connection is lost too and its lists
-- read afresh: the relay then starts from the newest change.
CREATE UNLOGGED TABLE IF NOT EXISTS adm_history.relay (
    one   boolean PRIMARY KEY DEFAULT true CHECK (one),
    done  bigint NOT NULL,                   -- every change up to this id is said, or never will be
    said  bigint[] NOT NULL DEFAULT '{}',    -- the changes after `done` already said
    -- What a later call may take as settled: [the last id handed out, the next
    -- transaction id then, when]; once every transaction below that id has
    -- ended, no change up to that id can still appear.
    marks jsonb NOT NULL DEFAULT '[]'
);

-- The workstation that gets true relays, until its connection ends or it
-- leaves the relay (after a call that failed).
CREATE OR REPLACE FUNCTION public.erp_take_relay() RETURNS boolean
LANGUAGE sql VOLATILE SET search_path = pg_catalog, pg_temp AS $$
    SELECT pg_try_advisory_lock(hashtext('erp_changes relay'))
$$;
CREATE OR REPLACE FUNCTION public.erp_leave_relay() RETURNS boolean
LANGUAGE sql VOLATILE SET search_path = pg_catalog, pg_temp AS $$
    SELECT pg_advisory_unlock(hashtext('erp_changes relay'))
$$;

-- Says what was committed since the last call: one notification per table, in
-- a transaction whose commit waits for no disk (a notification lost in a crash
-- is of no matter: the workstations read afresh).  Returns the notifications
-- sent; NULL while another call is relaying.  A call that finds nothing new
-- writes nothing.
CREATE OR REPLACE FUNCTION public.erp_relay_changes() RETURNS integer
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    r        adm_history.relay;
    oldest   xid8 := pg_snapshot_xmin(pg_current_snapshot());
    settled  bigint;
    kept     jsonb := '[]';
    m        jsonb;
    g        record;
    fresh    bigint[] := '{}';
    sent     integer := 0;
    last_id  bigint;
    far      bigint;
BEGIN
    -- One call at a time, without writing anything when nothing is new.
    IF NOT pg_try_advisory_xact_lock(hashtext('erp_changes relay call')) THEN
        RETURN NULL;
    END IF;
    SELECT * INTO r FROM adm_history.relay;
    IF NOT FOUND THEN
        INSERT INTO adm_history.relay (done)
        SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM adm_history.changes_id_seq;
        PERFORM set_config('synchronous_commit', 'off', true);
        RETURN 0;
    END IF;

    -- A place far behind (no workstation relayed for a long while, or one
    -- commit wrote very many rows): the changes more than 20,000 back are not
    -- said one by one, and every listening workstation reads its lists afresh.
    IF EXISTS (SELECT 1 FROM adm_history.changes c WHERE c.id > r.done OFFSET 20000) THEN
        SELECT c.id INTO far FROM adm_history.changes c ORDER BY c.id DESC OFFSET 20000 LIMIT 1;
        r.done := far;
        r.said := ARRAY(SELECT s FROM unnest(r.said) s WHERE s > far);
        PERFORM pg_notify('erp_changes', '{"resumed": true}');
        sent := 1;
    END IF;

    -- The marks whose transactions have all ended (or that are older than half
    -- a minute: a transaction left open that long is not waited for).
    settled := r.done;
    FOR m IN SELECT value FROM jsonb_array_elements(r.marks) LOOP
        IF (m ->> 1)::xid8 <= oldest OR (m ->> 2)::timestamptz < clock_timestamp() - interval '30 seconds' THEN
            settled := greatest(settled, (m ->> 0)::bigint);
        ELSE
            kept := kept || jsonb_build_array(m);
        END IF;
    END LOOP;

    -- What has become visible since: read after the marks were weighed, so
    -- that everything up to `settled` is in it.
    -- When every change of a table was an update, the columns they changed
    -- are said too (the history keeps just those of an update).
    FOR g IN SELECT c.table_name,
                    array_agg(DISTINCT c.id) AS change_ids,
                    (array_agg(DISTINCT c.login))[1:10] AS logins,
                    (array_agg(DISTINCT c.process))[1:20] AS processes,
                    CASE WHEN bool_and(c.row_id IS NOT NULL) AND count(DISTINCT c.row_id) <= 200
                         THEN jsonb_agg(DISTINCT c.row_id) END AS ids,
                    CASE WHEN bool_and(c.action = 'U')
                         THEN to_jsonb(array_remove(array_agg(DISTINCT k.col), NULL)) END AS columns
               FROM adm_history.changes c
               LEFT JOIN LATERAL jsonb_object_keys(CASE WHEN c.action = 'U' AND jsonb_typeof(c.after) = 'object'
                                                        THEN c.after END) AS k(col) ON true
              WHERE c.id > r.done AND c.id <> ALL (r.said)
              GROUP BY c.table_name
    LOOP
        PERFORM pg_notify('erp_changes', jsonb_build_object('table', g.table_name, 'logins', g.logins,
                                                            'processes', g.processes, 'ids', g.ids,
                                                            'columns', g.columns)::text);
        fresh := fresh || g.change_ids;
        sent := sent + 1;
    END LOOP;

    -- This call's mark: the last id handed out, then the next transaction id
    -- (any transaction holding an id up to it began before).
    SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END INTO last_id FROM adm_history.changes_id_seq;
    IF last_id > greatest(settled, coalesce((kept -> -1 ->> 0)::bigint, 0)) THEN
        kept := kept || jsonb_build_array(jsonb_build_array(last_id, pg_snapshot_xmax(pg_current_snapshot())::text,
                                                            clock_timestamp()));
    END IF;

    IF sent > 0 OR settled <> r.done OR kept <> r.marks THEN
        UPDATE adm_history.relay
           SET done = settled,
               said = ARRAY(SELECT s FROM unnest(r.said || fresh) s WHERE s > settled),
               marks = kept;
        PERFORM set_config('synchronous_commit', 'off', true);
    END IF;
    RETURN sent;
END $$;
