-- Recording a shift's work: one call writes a work record and carries it into
-- the order row, its operations, the stock and the time sheet, so that "Запись"
-- costs the workstation one exchange with the server.  Runs in the caller's
-- transaction (a single call is a transaction of its own).  Can be run again:
-- db/update-database brings an existing database up to date with it.
--
-- Refusals write nothing and come back as `refusal`:
--   'quantity'  the row is not in work, its current operation is another one, or
--               the row or the operation has fewer pieces left than recorded;
--   'material'  the first operation's stock row holds less material (count or
--               reserve) than the pieces need.
-- Otherwise `id` is the new record's.
CREATE OR REPLACE FUNCTION accounts_dep.record_work(
    p_worker integer, p_item integer, p_operation integer, p_price numeric, p_quantity integer,
    p_rejects integer, p_day date, p_shift integer, p_hours integer, p_order bigint, p_row bigint,
    p_process integer, OUT id integer, OUT refusal text)
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
    row_left      numeric;
    current_op    integer;
    op_left       numeric;
    first_op      boolean;
    source        bigint := 0;
    mass          numeric := 0;
    stock_row     bigint := 0;
    enough        boolean;
    taken         numeric := 0;
BEGIN
    -- The row's remaining pieces, under a lock held to the end: two workstations
    -- cannot together record more than the row needs.
    SELECT cnt - done INTO row_left FROM mnf_app.app_spec WHERE app_spec.id = p_row AND state = 2 FOR UPDATE;
    IF NOT FOUND OR row_left < p_quantity THEN
        refusal := 'quantity';
        RETURN;
    END IF;
    -- The operation must still be the row's current one, with pieces enough left.
    SELECT t.operation_id, t.cnt - t.done,
           t.orderby = (SELECT min(t2.orderby) FROM mnf_proc_tech.tp_operation t2 WHERE t2.app_spec_id = p_row)
      INTO current_op, op_left, first_op
      FROM mnf_proc_tech.tp_operation t
     WHERE t.app_spec_id = p_row AND t.cnt > t.done
     ORDER BY t.orderby LIMIT 1;
    IF NOT FOUND OR current_op <> p_operation OR op_left < p_quantity THEN
        refusal := 'quantity';
        RETURN;
    END IF;

    -- The operation's process gives the material, the product its mass per piece.
    SELECT pt.id_gds, trim_scale(ii1.massa * p_quantity) INTO source, mass
      FROM mnf_operation.operation o
      JOIN mnf_proc_tech.proc_tech pt ON pt.id = o.id_proc_tech
      JOIN cmn_inventory_items.inventory_items ii1 ON ii1.id = pt.id_inventory_items
     WHERE o.id = p_operation;
    IF NOT FOUND THEN
        source := 0;
        mass := 0;
    END IF;

    -- The first operation takes the material out of one stock row: the one the
    -- row's material was issued from, else the one holding most of its reserve.
    -- No stock row goes below zero: the record is refused instead.
    IF first_op THEN
        SELECT s.id, s.count >= mass AND s.reserve >= mass INTO stock_row, enough
          FROM stk_stocks.stock s
          LEFT JOIN stk_stocks.spec_out so
            ON so.id_app_spec = p_row AND so.id_gds = s.id_ii AND so.id_stock_out = s.id_stock
         WHERE s.id_ii = source
         ORDER BY so.id IS NULL, so.accept DESC, s.reserve DESC, s.id
         LIMIT 1
           FOR UPDATE OF s;
        IF FOUND THEN
            IF NOT enough THEN
                refusal := 'material';
                RETURN;
            END IF;
            taken := mass;
            UPDATE stk_stocks.stock SET reserve = reserve - mass, count = count - mass WHERE stock.id = stock_row;
        ELSE
            stock_row := 0;
        END IF;
    END IF;

    INSERT INTO accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod, ok,
                                    prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use)
    VALUES (p_worker, p_item, p_operation, round(p_price, 4), p_quantity, p_rejects, p_day, p_shift, 0, p_hours,
            now(), 'no', 0, p_order, p_row, taken, source, stock_row)
    RETURNING smena.id INTO id;

    PERFORM accounts_dep.h_tabel_refresh(p_worker, p_shift, p_day);

    -- The row's and the operation's progress.  The row's current operation
    -- complete, the next one starts (its counter from 0), or, with none left,
    -- the row is finished.
    UPDATE mnf_app.app_spec SET done = done + p_quantity WHERE app_spec.id = p_row RETURNING cnt - done INTO row_left;
    UPDATE mnf_proc_tech.tp_operation SET done = done + p_quantity
     WHERE app_spec_id = p_row AND tp_id = p_process AND operation_id = p_operation;
    IF row_left <= 0 THEN
        UPDATE mnf_app.app_spec
           SET state = CASE WHEN n.unfinished THEN state ELSE 3 END,
               done = CASE WHEN n.unfinished THEN 0 ELSE done END
          FROM (SELECT EXISTS (SELECT 1 FROM mnf_proc_tech.tp_operation t3
                                WHERE t3.app_spec_id = p_row AND t3.cnt > t3.done) AS unfinished) n
         WHERE app_spec.id = p_row;
    END IF;
END $$;
