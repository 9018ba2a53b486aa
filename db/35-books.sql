-- The books: every change of stock, reserves, order-row states, finished goods
-- and earnings is one of the routines below, called in one round trip.  Each
-- checks under its locks, writes in its caller's transaction (a single call is
-- a transaction of its own) and refuses by raising an error whose message is
-- what the person reads (SQLSTATE VZ001), so that a refusal leaves nothing
-- written.  Every statement here can run again: update-database brings an
-- existing database up to date with it.
--
-- Lock order.  A routine that needs rows of several kinds locks them in this
-- order, and rows of one kind in one statement ordered by id, so that two
-- workstations never wait for each other in a circle:
--   1. receipt orders        stk_stocks.stock_in (moves stk_stocks.transfer and
--                            counts stk_stocks.stock_count alike, lines as 2)
--   2. receipt lines         stk_stocks.spec_in
--   3. order rows            mnf_app.app_spec (their order mnf_app.app_doc shared)
--   4. issue lines           stk_stocks.spec_out
--   5. items being re-priced cmn_inventory_items.inventory_items
--   6. stock rows            stk_stocks.stock
--   7. work records          accounts_dep.smena, then their brigade lines
--   8. time-sheet cells      an advisory lock per worker, shift and day, then accounts_dep.h_tabel
-- A routine that creates a stock row holds its item (5) first, so two cannot
-- create the same one.  Rows are held FOR NO KEY UPDATE (or FOR SHARE) where
-- no key changes: another writer's foreign-key check (FOR KEY SHARE, say on
-- the item of a new issue line while it holds the item's stock rows) never
-- waits for them, which would close a circle outside the order above.

SET client_min_messages = warning;

-- Stops the routine with the person's message.
CREATE OR REPLACE FUNCTION public.erp_refuse(p_message text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    RAISE EXCEPTION USING MESSAGE = p_message, ERRCODE = 'VZ001';
END $$;

-- A row whose version the editor holds was changed or deleted meanwhile.
CREATE OR REPLACE FUNCTION public.erp_refuse_changed() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    RAISE EXCEPTION USING ERRCODE = 'VZ002', MESSAGE =
        'Данные изменил другой пользователь, пока они были открыты. Показаны текущие данные: внесите изменения заново.';
END $$;
CREATE OR REPLACE FUNCTION public.erp_refuse_gone() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    RAISE EXCEPTION USING ERRCODE = 'VZ003', MESSAGE = 'Строку удалил другой пользователь.';
END $$;

-- The days the books take: from 01.01.2000 to a year past the server's date.
-- No firm records work, receipts or orders outside them; a date typed with
-- its parts in the wrong places lands there.
CREATE OR REPLACE FUNCTION public.erp_check_day(p_day date) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF p_day IS NULL OR p_day < date '2000-01-01' OR p_day > current_date + interval '1 year' THEN
        PERFORM public.erp_refuse(format('Дата должна быть от 01.01.2000 до %s!',
                                         to_char(current_date + interval '1 year', 'DD.MM.YYYY')));
    END IF;
END $$;

-- A finished-goods receipt: one whose warehouse is of finished goods or blanks.
CREATE OR REPLACE FUNCTION stk_stocks.check_finished_goods_receipt(p_receipt bigint) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM stk_stocks.stock_in s JOIN cmn_department.department d ON d.id = s.id_department
                    WHERE s.id = p_receipt AND d.type IN (0, 1)) THEN
        PERFORM public.erp_refuse('Готовая продукция принимается только на склад ГП или заготовок!');
    END IF;
END $$;

-- a / b to `places` decimals, halves to the even neighbour (as a bookkeeper
-- rounds averages).
CREATE OR REPLACE FUNCTION public.divide_half_even(a numeric, b numeric, places integer) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
    SELECT round(CASE WHEN abs(x - trunc(x)) = 0.5
                      THEN (trunc(x) + CASE WHEN trunc(x) % 2 = 0 THEN 0 ELSE sign(x) END) / f
                      ELSE round(q, places) END, places)
      FROM (SELECT a / b AS q, power(10::numeric, places) AS f) y, LATERAL (SELECT y.q * y.f AS x) z
$$;

---------------------------------------------------------------------------
-- Receipts of raw materials
---------------------------------------------------------------------------

-- A receipt line of raw materials goes into a raw-material warehouse (type 2),
-- a line of finished goods (one that names its order row) into a warehouse of
-- finished goods or blanks (type 0 or 1); a receipt with lines keeps a
-- warehouse of its kind.
CREATE OR REPLACE FUNCTION stk_stocks.receipt_warehouse_kind() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    raw boolean;
    kind bigint;
BEGIN
    IF TG_TABLE_NAME = 'spec_in' THEN
        SELECT d.type INTO kind
          FROM stk_stocks.stock_in h JOIN cmn_department.department d ON d.id = h.id_department
         WHERE h.id = NEW.id_stock_in;
        raw := NEW.id_app_spec IS NULL;
    ELSE
        IF NEW.id_department IS NOT DISTINCT FROM OLD.id_department THEN
            RETURN NEW;
        END IF;
        SELECT d.type INTO kind FROM cmn_department.department d WHERE d.id = NEW.id_department;
        SELECT bool_and(l.id_app_spec IS NULL) INTO raw FROM stk_stocks.spec_in l WHERE l.id_stock_in = NEW.id;
        IF raw IS NULL THEN
            RETURN NEW;   -- no lines yet
        END IF;
    END IF;
    IF raw AND kind IS DISTINCT FROM 2 THEN
        PERFORM public.erp_refuse('Сырье и материалы принимаются только на склад сырья!');
    ELSIF NOT raw AND kind IS DISTINCT FROM 0 AND kind IS DISTINCT FROM 1 THEN
        PERFORM public.erp_refuse('Готовая продукция принимается только на склад ГП или заготовок!');
    END IF;
    RETURN NEW;
END $$;

CREATE OR REPLACE TRIGGER receipt_warehouse_kind BEFORE INSERT OR UPDATE OF id_stock_in, id_app_spec
    ON stk_stocks.spec_in FOR EACH ROW EXECUTE FUNCTION stk_stocks.receipt_warehouse_kind();
CREATE OR REPLACE TRIGGER receipt_warehouse_kind BEFORE UPDATE OF id_department
    ON stk_stocks.stock_in FOR EACH ROW EXECUTE FUNCTION stk_stocks.receipt_warehouse_kind();

-- The receipt, locked against deletion and against being filled meanwhile.
CREATE OR REPLACE FUNCTION stk_stocks.hold_receipt(p_receipt bigint, p_exclusive boolean DEFAULT false)
RETURNS stk_stocks.stock_in
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    h stk_stocks.stock_in;
BEGIN
    IF p_exclusive THEN
        SELECT * INTO h FROM stk_stocks.stock_in WHERE id = p_receipt FOR NO KEY UPDATE;
    ELSE
        SELECT * INTO h FROM stk_stocks.stock_in WHERE id = p_receipt FOR SHARE;
    END IF;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse('Ордер удален другим пользователем!');
    END IF;
    RETURN h;
END $$;

-- A line of a raw-material receipt: some quantity of an item at a unit price.
-- Nothing moves in stock until the line is accepted.
CREATE OR REPLACE FUNCTION stk_stocks.add_receipt_line(p_receipt bigint, p_item bigint, p_unit bigint,
                                                       p_quantity numeric, p_price numeric)
RETURNS bigint
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    line bigint;
BEGIN
    PERFORM stk_stocks.hold_receipt(p_receipt);
    IF coalesce(p_item, 0) = 0 OR NOT EXISTS (SELECT 1 FROM cmn_inventory_items.inventory_items WHERE id = p_item) THEN
        PERFORM public.erp_refuse('ТМЦ не выбран или не найден!');
    END IF;
    IF p_unit IS NULL OR NOT EXISTS (SELECT 1 FROM cmn_msm.msm WHERE id = p_unit) THEN
        PERFORM public.erp_refuse('Единица измерения не выбрана или не найдена!');
    END IF;
    IF p_quantity IS NULL OR NOT p_quantity > 0 OR NOT p_quantity <= 1e9 THEN
        PERFORM public.erp_refuse('Количество должно быть больше нуля и не больше 1 000 000 000!');
    END IF;
    IF p_price IS NULL OR NOT p_price BETWEEN 0 AND 1e9 THEN
        PERFORM public.erp_refuse('Цена должна быть от 0 до 1 000 000 000!');
    END IF;
    INSERT INTO stk_stocks.spec_in (id_gds, id_stock_in, id_msm, cnt_gds, price)
    VALUES (p_item, p_receipt, p_unit, p_quantity, p_price)
    RETURNING id INTO line;
    RETURN line;
END $$;

-- Takes a receipt line into its warehouse's stock, once: the item is priced at
-- the average of what every warehouse holds and what arrived, weighted by
-- quantity, to four decimals, in every warehouse and as its cost price.  False
-- when the line is gone or was in stock already.
CREATE OR REPLACE FUNCTION stk_stocks.accept_receipt_line(p_line bigint) RETURNS boolean
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    h       stk_stocks.stock_in;
    l       stk_stocks.spec_in;
    held    numeric;
    value   numeric;
    average numeric;
BEGIN
    SELECT * INTO l FROM stk_stocks.spec_in WHERE id = p_line;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse('Строка прихода не найдена: ее удалил другой пользователь.');
    END IF;
    h := stk_stocks.hold_receipt(l.id_stock_in);
    SELECT * INTO l FROM stk_stocks.spec_in WHERE id = p_line FOR NO KEY UPDATE;
    IF NOT FOUND OR l.accept THEN
        RETURN false;   -- another workstation took it in meanwhile
    END IF;
    IF (SELECT d.type FROM cmn_department.department d WHERE d.id = h.id_department) IS DISTINCT FROM 2 THEN
        PERFORM public.erp_refuse('Сырье и материалы принимаются только на склад сырья!');
    END IF;

    PERFORM 1 FROM cmn_inventory_items.inventory_items WHERE id = l.id_gds FOR NO KEY UPDATE;
    INSERT INTO stk_stocks.stock (id_stock, id_ii) VALUES (h.id_department, l.id_gds)
        ON CONFLICT (id_stock, id_ii) DO NOTHING;
    PERFORM 1 FROM stk_stocks.stock WHERE id_ii = l.id_gds ORDER BY id FOR NO KEY UPDATE;

    SELECT coalesce(sum(count), 0) + l.cnt_gds, coalesce(sum(price * count), 0) + l.price * l.cnt_gds
      INTO held, value
      FROM stk_stocks.stock WHERE id_ii = l.id_gds;
    IF held = 0 THEN
        PERFORM public.erp_refuse('Невозможно рассчитать среднюю цену: на складах и в строке нет ни одной единицы ТМЦ!');
    END IF;
    average := trim_scale(public.divide_half_even(value, held, 4));

    UPDATE stk_stocks.spec_in SET accept = true WHERE id = p_line;
    UPDATE stk_stocks.stock SET count = count + l.cnt_gds WHERE id_stock = h.id_department AND id_ii = l.id_gds;
    UPDATE stk_stocks.stock SET price = average WHERE id_ii = l.id_gds;
    UPDATE cmn_inventory_items.inventory_items SET cost_price = average WHERE id = l.id_gds;
    RETURN true;
END $$;

-- Deletes a receipt line not yet in stock.
CREATE OR REPLACE FUNCTION stk_stocks.delete_receipt_line(p_line bigint) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    l stk_stocks.spec_in;
BEGIN
    SELECT * INTO l FROM stk_stocks.spec_in WHERE id = p_line;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse('Строка прихода не найдена: ее удалил другой пользователь.');
    END IF;
    PERFORM stk_stocks.hold_receipt(l.id_stock_in);
    DELETE FROM stk_stocks.spec_in WHERE id = p_line AND NOT accept;
    IF NOT FOUND AND EXISTS (SELECT 1 FROM stk_stocks.spec_in WHERE id = p_line) THEN
        PERFORM public.erp_refuse('Невозможно удалить принятую строку спецификации!');
    END IF;
END $$;

-- An order row in work keeps its place in the books: neither it nor its order
-- can be deleted (clearing the database empties the tables, which is no delete).
CREATE OR REPLACE FUNCTION mnf_app.refuse_delete_in_work() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF OLD.state <> 0 OR OLD.accept THEN
        PERFORM public.erp_refuse('Невозможно удалить принятую в работу строку спецификации!');
    END IF;
    RETURN OLD;
END $$;

CREATE OR REPLACE TRIGGER refuse_delete_in_work BEFORE DELETE ON mnf_app.app_spec
    FOR EACH ROW EXECUTE FUNCTION mnf_app.refuse_delete_in_work();

---------------------------------------------------------------------------
-- Order rows into work, and issuing them
---------------------------------------------------------------------------

-- Takes an order row into work.  One warehouse must hold the row's material
-- need free (held less reserved), and one its paint need (not necessarily the
-- same one); the need is reserved there, on the stock row with the most free
-- stock, and an issue line without an issuing warehouse is written for each at
-- that row's price.  The row goes to state 1 with the process it is made by.
-- When only the warehouses together hold the need, the refusal names what each
-- holds free.
CREATE OR REPLACE FUNCTION mnf_app.take_into_work(p_row bigint) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    r        record;
    need     record;
    best     record;
    chosen   jsonb := '{}';
BEGIN
    SELECT as1.accept, trim_scale(ii.massa * as1.cnt) AS material_need, trim_scale(ii.ral_cons * as1.cnt) AS paint_need,
           as1.id_ral AS paint,
           sp.id_proc_tech AS process, sp.id_gds AS material, as1.id_app_doc AS order_id
      INTO r
      FROM mnf_app.app_spec as1
      JOIN mnf_app.app_doc ad ON ad.id = as1.id_app_doc
      JOIN cmn_inventory_items.inventory_items ii ON ii.id = as1.id_ii
      LEFT JOIN mnf_app.app_spec_process sp ON sp.id_app_spec = as1.id
     WHERE as1.id = p_row
       FOR NO KEY UPDATE OF as1 FOR SHARE OF ad;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse('Строка заявки удалена другим пользователем!');
    END IF;
    IF r.accept THEN
        PERFORM public.erp_refuse('Позиция уже в работе!');
    END IF;

    PERFORM 1 FROM stk_stocks.stock WHERE id_ii IN (r.material, r.paint) ORDER BY id FOR NO KEY UPDATE;
    FOR need IN SELECT * FROM (VALUES (r.material, r.material_need, 'material'),
                                      (r.paint, r.paint_need, 'paint')) AS v(item, quantity, kind)
                 WHERE v.kind = 'material' OR r.paint <> 0
    LOOP
        SELECT s.id, s.count - s.reserve AS free, s.price INTO best
          FROM stk_stocks.stock s
         WHERE s.id_ii = need.item
         ORDER BY s.count - s.reserve DESC, s.id
         LIMIT 1;
        IF coalesce(best.free, 0) < need.quantity THEN
            IF (SELECT coalesce(sum(s.count - s.reserve), 0) FROM stk_stocks.stock s WHERE s.id_ii = need.item)
               >= need.quantity THEN
                -- A refusal a move between warehouses mends (SQLSTATE VZ004):
                -- mnf_app.split_need says which.
                RAISE EXCEPTION USING ERRCODE = 'VZ004', MESSAGE = format(
                    'Не хватает ресурсов для производства! Ни на одном складе нет свободных %s «%s»: %s. '
                    'Переместите недостающее на склад «%s» («Склады → Перемещения»).',
                    trim_scale(need.quantity),
                    (SELECT ii.marka FROM cmn_inventory_items.inventory_items ii WHERE ii.id = need.item),
                    (SELECT string_agg(format('%s — %s', d.s_caption, trim_scale(s.count - s.reserve)), ', '
                                       ORDER BY s.count - s.reserve DESC, d.s_caption)
                       FROM stk_stocks.stock s JOIN cmn_department.department d ON d.id = s.id_stock
                      WHERE s.id_ii = need.item AND s.count > s.reserve),
                    (SELECT d.s_caption FROM stk_stocks.stock s JOIN cmn_department.department d ON d.id = s.id_stock
                      WHERE s.id = best.id));
            END IF;
            PERFORM public.erp_refuse('Не хватает ресурсов для производства!');
        END IF;
        chosen := chosen || jsonb_build_object(need.kind, jsonb_build_object('id', best.id, 'price', best.price));
    END LOOP;
    IF r.material_need = 0 THEN
        PERFORM public.erp_refuse('Потребность ТМЦ не может быть 0!');
    END IF;
    IF r.paint <> 0 AND r.paint_need = 0 THEN
        PERFORM public.erp_refuse('Потребность краски не может быть 0!');
    END IF;
    IF r.process IS NULL THEN
        PERFORM public.erp_refuse('Техпроцесс не найден!');
    END IF;

    FOR need IN SELECT * FROM (VALUES (r.material, r.material_need, 'material'),
                                      (r.paint, r.paint_need, 'paint')) AS v(item, quantity, kind)
                 WHERE v.kind = 'material' OR r.paint <> 0
    LOOP
        INSERT INTO stk_stocks.spec_out (id_gds, id_stock_out, cnt_gds, price, d_datetime, accept, id_app_doc,
                                         id_app_spec, id_reserve)
        VALUES (need.item, 0, need.quantity, (chosen -> need.kind ->> 'price')::numeric, now(), false, r.order_id,
                p_row, (chosen -> need.kind ->> 'id')::bigint);
        UPDATE stk_stocks.stock SET reserve = reserve + need.quantity WHERE id = (chosen -> need.kind ->> 'id')::bigint;
    END LOOP;
    UPDATE mnf_app.app_spec SET accept = true, state = 1, id_proc_tech = r.process WHERE id = p_row;
END $$;

-- Chooses the warehouse an issue line is issued from: its stock row must hold
-- the line free, counting the line's own reserve when it already sits there;
-- the line's reserve moves to it.  An issued line keeps its warehouse.
CREATE OR REPLACE FUNCTION stk_stocks.choose_issuing_warehouse(p_line bigint, p_warehouse bigint) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    l      stk_stocks.spec_out;
    target stk_stocks.stock;
BEGIN
    PERFORM 1 FROM mnf_app.app_spec
     WHERE id = (SELECT id_app_spec FROM stk_stocks.spec_out WHERE id = p_line) FOR NO KEY UPDATE;
    IF coalesce(p_warehouse, 0) = 0 THEN
        PERFORM public.erp_refuse('Необходимо указать склад отгрузки ТМЦ!');
    END IF;
    SELECT * INTO l FROM stk_stocks.spec_out WHERE id = p_line FOR NO KEY UPDATE;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse('Строка требования не найдена: ее удалил другой пользователь.');
    END IF;
    IF l.accept THEN
        PERFORM public.erp_refuse('ТМЦ по этой позиции уже отпущены!');
    END IF;
    PERFORM 1 FROM stk_stocks.stock WHERE id_ii = l.id_gds ORDER BY id FOR NO KEY UPDATE;
    SELECT * INTO target FROM stk_stocks.stock WHERE id_ii = l.id_gds AND id_stock = p_warehouse;
    IF NOT FOUND
       OR l.cnt_gds > target.count - target.reserve + (CASE WHEN target.id = l.id_reserve THEN l.cnt_gds ELSE 0 END) THEN
        PERFORM public.erp_refuse('Недостаточно ТМЦ на складе!');
    END IF;
    IF target.id IS DISTINCT FROM l.id_reserve THEN
        UPDATE stk_stocks.stock SET reserve = reserve - l.cnt_gds WHERE id = l.id_reserve;
        UPDATE stk_stocks.stock SET reserve = reserve + l.cnt_gds WHERE id = target.id;
    END IF;
    UPDATE stk_stocks.spec_out SET id_stock_out = p_warehouse, id_reserve = target.id WHERE id = p_line;
END $$;

-- Issues the order row of a material line: every line of the row is issued,
-- the paint leaves its issuing warehouse (count and reserve), the progress
-- counters of the row's process are made, the row's material cost is stored
-- and the row goes to state 2.  The material leaves stock when the first
-- operation is recorded.  False, and nothing done, for a paint line or a line
-- that is gone.
CREATE OR REPLACE FUNCTION stk_stocks.issue_row(p_line bigint) RETURNS boolean
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    r        record;
    material stk_stocks.spec_out;
    paint    stk_stocks.spec_out;
    item     bigint;
BEGIN
    SELECT as1.id, as1.state, as1.id_ral, coalesce(sp.id_proc_tech, 0) AS process INTO r
      FROM mnf_app.app_spec as1 LEFT JOIN mnf_app.app_spec_process sp ON sp.id_app_spec = as1.id
     WHERE as1.id = (SELECT id_app_spec FROM stk_stocks.spec_out WHERE id = p_line)
       FOR NO KEY UPDATE OF as1;
    SELECT id_gds INTO item FROM stk_stocks.spec_out WHERE id = p_line;
    IF r.id IS NULL OR item IS NULL THEN
        PERFORM public.erp_refuse('Строка требования не найдена: ее удалил другой пользователь.');
    END IF;
    IF r.id_ral <> 0 AND item = r.id_ral THEN
        RETURN false;   -- the row is issued from its material line
    END IF;
    PERFORM 1 FROM stk_stocks.spec_out WHERE id_app_spec = r.id ORDER BY id FOR NO KEY UPDATE;
    SELECT * INTO material FROM stk_stocks.spec_out WHERE id_app_spec = r.id AND id_gds = item ORDER BY id LIMIT 1;
    IF r.id_ral <> 0 THEN
        SELECT * INTO paint FROM stk_stocks.spec_out WHERE id_app_spec = r.id AND id_gds = r.id_ral ORDER BY id LIMIT 1;
    END IF;
    IF material.accept THEN
        PERFORM public.erp_refuse('ТМЦ по этой позиции уже отпущены!');
    END IF;
    IF material.id_stock_out = 0 THEN
        PERFORM public.erp_refuse('Необходимо указать склад отгрузки ТМЦ!');
    END IF;
    IF r.id_ral > 0 AND coalesce(paint.id_stock_out, 0) = 0 THEN
        PERFORM public.erp_refuse('Необходимо указать склад отгрузки для краски!');
    END IF;
    IF r.state <> 1 OR NOT EXISTS (SELECT 1 FROM mnf_operation.operation WHERE id_proc_tech = r.process) THEN
        PERFORM public.erp_refuse('Нет операций!');
    END IF;

    INSERT INTO mnf_proc_tech.tp_operation (app_spec_id, tp_id, operation_id, done, cnt, orderby)
    SELECT r.id, o.id_proc_tech, o.id, 0, as1.cnt, o.orderby
      FROM mnf_app.app_spec as1, mnf_operation.operation o
     WHERE as1.id = r.id AND o.id_proc_tech = r.process
       AND NOT EXISTS (SELECT 1 FROM mnf_proc_tech.tp_operation t WHERE t.app_spec_id = r.id)
     ORDER BY o.orderby, o.id;

    IF paint.id IS NOT NULL THEN
        PERFORM 1 FROM stk_stocks.stock WHERE id_ii = paint.id_gds ORDER BY id FOR NO KEY UPDATE;
        UPDATE stk_stocks.stock SET count = count - paint.cnt_gds, reserve = reserve - paint.cnt_gds
         WHERE id_stock = paint.id_stock_out AND id_ii = paint.id_gds
           AND count >= paint.cnt_gds AND reserve >= paint.cnt_gds;
        IF NOT FOUND THEN
            PERFORM public.erp_refuse('Недостаточно ТМЦ на складе!');
        END IF;
    END IF;

    UPDATE stk_stocks.spec_out SET accept = true WHERE id_app_spec = r.id;
    UPDATE mnf_app.app_spec
       SET state = 2,
           gds_price = (SELECT sum(so.price * so.cnt_gds) FROM stk_stocks.spec_out so WHERE so.id_app_spec = r.id)
     WHERE id = r.id;
    RETURN true;
END $$;

---------------------------------------------------------------------------
-- Clearing works
---------------------------------------------------------------------------

-- Deletes the work records of a row that has them (state 2 or 3) and whose
-- goods are not in the warehouse: the material they took goes back to the
-- stock rows it came from (still reserved for the row), the progress counters
-- start again, the row is back in state 2 without a finished-goods mark, and
-- the time sheet follows the records that remain.  False when the row had
-- nothing to clear.
CREATE OR REPLACE FUNCTION mnf_app.clear_works(p_row bigint) RETURNS boolean
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    day record;
BEGIN
    PERFORM 1 FROM mnf_app.app_spec WHERE id = p_row AND accept_stock <> 2 AND state IN (2, 3) FOR NO KEY UPDATE;
    IF NOT FOUND THEN
        IF NOT EXISTS (SELECT 1 FROM mnf_app.app_spec WHERE id = p_row) THEN
            PERFORM public.erp_refuse('Строка заявки удалена другим пользователем!');
        END IF;
        RETURN false;   -- no works, or its goods are in the warehouse already
    END IF;

    PERFORM 1 FROM stk_stocks.stock
     WHERE id IN (SELECT id_cons_use FROM accounts_dep.smena WHERE id_doc_item = p_row)
     ORDER BY id FOR NO KEY UPDATE;
    UPDATE stk_stocks.stock s SET count = s.count + g.qty, reserve = s.reserve + g.qty
      FROM (SELECT id_cons_use, sum(f_gds_qty_use) AS qty FROM accounts_dep.smena
             WHERE id_doc_item = p_row AND id_cons_use <> 0 GROUP BY id_cons_use) g
     WHERE s.id = g.id_cons_use;

    DELETE FROM accounts_dep.person_temp
     WHERE id_smena IN (SELECT id FROM accounts_dep.smena WHERE id_doc_item = p_row);
    FOR day IN WITH gone AS (DELETE FROM accounts_dep.smena WHERE id_doc_item = p_row RETURNING w_id, smena, data)
               SELECT DISTINCT w_id, smena, data FROM gone ORDER BY w_id, smena, data
    LOOP
        PERFORM accounts_dep.h_tabel_refresh(day.w_id, day.smena, day.data);
    END LOOP;

    UPDATE mnf_proc_tech.tp_operation SET done = 0 WHERE app_spec_id = p_row;
    UPDATE mnf_app.app_spec SET done = 0, state = 2, accept_stock = 0, id_stock_in = NULL, job_price = NULL
     WHERE id = p_row;
    RETURN true;
END $$;

---------------------------------------------------------------------------
-- Finished goods
---------------------------------------------------------------------------

-- A finished-goods receipt that may still be filled: it exists and has no lines.
CREATE OR REPLACE FUNCTION stk_stocks.hold_open_receipt(p_receipt bigint, p_exclusive boolean DEFAULT false)
RETURNS stk_stocks.stock_in
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    h stk_stocks.stock_in := stk_stocks.hold_receipt(p_receipt, p_exclusive);
BEGIN
    IF EXISTS (SELECT 1 FROM stk_stocks.spec_in WHERE id_stock_in = p_receipt) THEN
        PERFORM public.erp_refuse('Приход уже заполнен!');
    END IF;
    RETURN h;
END $$;

-- Marks a finished row for one receipt ("+"), or takes the mark off.  A row
-- marked for another receipt is that receipt's until it is unmarked there.
CREATE OR REPLACE FUNCTION stk_stocks.set_finished_mark(p_receipt bigint, p_row bigint, p_marked boolean)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    r record;
BEGIN
    PERFORM stk_stocks.hold_open_receipt(p_receipt);
    PERFORM stk_stocks.check_finished_goods_receipt(p_receipt);
    SELECT accept_stock, id_stock_in INTO r FROM mnf_app.app_spec WHERE id = p_row AND state = 3 FOR NO KEY UPDATE;
    IF NOT FOUND THEN
        -- Cleared or deleted meanwhile: it is no longer a finished row.
        PERFORM public.erp_refuse('Позиция больше не изготовлена: ее работы очищены или она удалена другим пользователем.');
    END IF;
    IF r.accept_stock = 2 THEN
        PERFORM public.erp_refuse('Позиция уже принята на склад готовой продукции!');
    END IF;
    IF r.accept_stock = 1 AND r.id_stock_in IS DISTINCT FROM p_receipt THEN
        PERFORM public.erp_refuse(format('Позиция отмечена для прихода № %s!', r.id_stock_in));
    END IF;
    UPDATE mnf_app.app_spec
       SET accept_stock = CASE WHEN p_marked THEN 1 ELSE 0 END,
           id_stock_in = CASE WHEN p_marked THEN p_receipt END
     WHERE id = p_row;
END $$;

-- Marks for the receipt every finished row that no receipt has marked.
-- Returns how many.
CREATE OR REPLACE FUNCTION stk_stocks.mark_all_finished(p_receipt bigint) RETURNS integer
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    marked integer;
BEGIN
    PERFORM stk_stocks.hold_open_receipt(p_receipt);
    PERFORM stk_stocks.check_finished_goods_receipt(p_receipt);
    UPDATE mnf_app.app_spec SET accept_stock = 1, id_stock_in = p_receipt
     WHERE id IN (SELECT id FROM mnf_app.app_spec WHERE state = 3 AND accept_stock = 0 ORDER BY id FOR NO KEY UPDATE);
    GET DIAGNOSTICS marked = ROW_COUNT;
    RETURN marked;
END $$;

-- Posts the rows marked for the receipt into its warehouse, once.  Each row's
-- labour is what its work records earn now; with the material cost stored at
-- issue it makes the row's cost.  The warehouse's stock of the item grows, the
-- item's unit costs (total, materials, labour) are averaged by quantity over
-- all its stock to two decimals, the row is in the warehouse and its work
-- records are settled.  Returns the number of rows posted.
CREATE OR REPLACE FUNCTION stk_stocks.post_finished_goods(p_receipt bigint) RETURNS integer
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    h       stk_stocks.stock_in := stk_stocks.hold_open_receipt(p_receipt, true);
    r       record;
    held    record;
    labour  numeric;
    goods   numeric;
    posted  integer := 0;
BEGIN
    PERFORM 1 FROM mnf_app.app_spec
     WHERE state = 3 AND accept_stock = 1 AND id_stock_in = p_receipt ORDER BY id FOR NO KEY UPDATE;
    PERFORM 1 FROM cmn_inventory_items.inventory_items
     WHERE id IN (SELECT id_ii FROM mnf_app.app_spec WHERE accept_stock = 1 AND id_stock_in = p_receipt)
     ORDER BY id FOR NO KEY UPDATE;
    INSERT INTO stk_stocks.stock (id_stock, id_ii)
    SELECT DISTINCT h.id_department, id_ii FROM mnf_app.app_spec WHERE accept_stock = 1 AND id_stock_in = p_receipt
        ON CONFLICT (id_stock, id_ii) DO NOTHING;
    PERFORM 1 FROM stk_stocks.stock
     WHERE id_ii IN (SELECT id_ii FROM mnf_app.app_spec WHERE accept_stock = 1 AND id_stock_in = p_receipt)
     ORDER BY id FOR NO KEY UPDATE;

    FOR r IN SELECT id, id_ii, done, coalesce(gds_price, 0) AS goods FROM mnf_app.app_spec
              WHERE state = 3 AND accept_stock = 1 AND id_stock_in = p_receipt ORDER BY id
    LOOP
        SELECT coalesce(sum(accounts_dep.earnings(s.kol_vo, s.brak, s.cena)), 0) INTO labour
          FROM accounts_dep.smena s WHERE s.id_doc_item = r.id;
        goods := r.goods;
        SELECT coalesce(sum(count), 0) + r.done AS count, coalesce(sum(price * count), 0) AS price,
               coalesce(sum(job_price * count), 0) AS job, coalesce(sum(gds_price * count), 0) AS goods
          INTO held FROM stk_stocks.stock WHERE id_ii = r.id_ii;
        IF held.count = 0 THEN
            PERFORM public.erp_refuse(
                'Невозможно рассчитать среднюю цену: на складах и в строке нет ни одной единицы ТМЦ!');
        END IF;
        INSERT INTO stk_stocks.spec_in (id_gds, id_stock_in, id_msm, cnt_gds, price, id_app_spec, accept)
        VALUES (r.id_ii, p_receipt, 4, r.done, labour + goods, r.id, true);
        UPDATE stk_stocks.stock SET count = count + r.done WHERE id_stock = h.id_department AND id_ii = r.id_ii;
        UPDATE stk_stocks.stock
           SET price = trim_scale(public.divide_half_even(held.price + labour + goods, held.count, 2)),
               job_price = public.divide_half_even(held.job + labour, held.count, 2),
               gds_price = public.divide_half_even(held.goods + goods, held.count, 2)
         WHERE id_ii = r.id_ii;
        UPDATE cmn_inventory_items.inventory_items
           SET cost_price = trim_scale(public.divide_half_even(held.price + labour + goods, held.count, 2))
         WHERE id = r.id_ii;
        UPDATE mnf_app.app_spec SET accept_stock = 2, job_price = labour WHERE id = r.id;
        UPDATE accounts_dep.smena SET ok = 'ok' WHERE id_doc_item = r.id;
        posted := posted + 1;
    END LOOP;
    RETURN posted;
END $$;

---------------------------------------------------------------------------
-- Recording a shift's work
---------------------------------------------------------------------------

-- What every work record and brigade line must be: an existing worker who
-- works here, whole pieces up to a million, rejects no more than the pieces,
-- hours of one day.  A NULL argument is not checked.
CREATE OR REPLACE FUNCTION accounts_dep.check_work(p_worker integer, p_quantity numeric, p_rejects numeric,
                                                   p_hours integer)
RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF p_worker IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM cmn_contractor.person WHERE id = p_worker AND b_employee) THEN
        PERFORM public.erp_refuse('Работник не найден среди работающих!');
    END IF;
    IF p_quantity IS NOT NULL AND NOT p_quantity BETWEEN 1 AND 1e6 THEN
        PERFORM public.erp_refuse('Количество должно быть от 1 до 1 000 000!');
    END IF;
    IF p_rejects IS NOT NULL AND NOT p_rejects BETWEEN 0 AND coalesce(p_quantity, p_rejects) THEN
        PERFORM public.erp_refuse('Брак не может быть больше количества изделий!');
    END IF;
    IF p_hours IS NOT NULL AND NOT p_hours BETWEEN 0 AND 24 THEN
        PERFORM public.erp_refuse('Часы работы должны быть от 0 до 24!');
    END IF;
END $$;

-- Changes the worker, hours and rejects of a record not yet settled in
-- finished goods, and the time sheet of both workers with it.  False when the
-- record is gone or settled.
DROP FUNCTION IF EXISTS accounts_dep.change_work_record(integer, integer, integer, integer);
CREATE OR REPLACE FUNCTION accounts_dep.change_work_record(p_id integer, p_worker integer, p_hours integer,
                                                           p_rejects integer, p_version text DEFAULT NULL)
RETURNS boolean
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    rec accounts_dep.smena;
    version text;
BEGIN
    SELECT * INTO rec FROM accounts_dep.smena WHERE id = p_id FOR NO KEY UPDATE;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse('Запись журнала не найдена: ее удалил другой пользователь.');
    END IF;
    SELECT xmin::text INTO version FROM accounts_dep.smena WHERE id = p_id;
    IF p_version IS NOT NULL AND version <> p_version THEN
        PERFORM public.erp_refuse_changed();
    END IF;
    IF coalesce(rec.ok, '') = 'ok' THEN
        RETURN false;
    END IF;
    PERFORM accounts_dep.check_work(p_worker, rec.kol_vo, coalesce(p_rejects, -1), coalesce(p_hours, -1));
    UPDATE accounts_dep.smena SET w_id = p_worker, time = p_hours, brak = p_rejects, vvod = now() WHERE id = p_id;
    PERFORM accounts_dep.h_tabel_refresh(p_worker, rec.smena, rec.data);
    IF rec.w_id <> p_worker THEN
        PERFORM accounts_dep.h_tabel_refresh(rec.w_id, rec.smena, rec.data);
    END IF;
    RETURN true;
END $$;

-- The brigade list of a record waiting to be divided: members with their hours
-- and КТУ.  A settled record has none.
CREATE OR REPLACE FUNCTION accounts_dep.add_brigade_member(p_record integer, p_person integer, p_hours integer,
                                                           p_ktu numeric)
RETURNS integer
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    member integer;
BEGIN
    PERFORM 1 FROM accounts_dep.smena WHERE id = p_record AND coalesce(ok, '') <> 'ok' FOR NO KEY UPDATE;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse('Запись не найдена или принята на склад готовой продукции!');
    END IF;
    PERFORM accounts_dep.check_work(p_person, NULL, NULL, coalesce(p_hours, -1));
    IF p_ktu IS NULL OR NOT p_ktu > 0 OR NOT p_ktu <= 100 THEN
        PERFORM public.erp_refuse('КТУ должен быть числом больше нуля и не больше 100!');
    END IF;
    INSERT INTO accounts_dep.person_temp (id_smena, id_person, hours, ktu)
    VALUES (p_record, p_person, p_hours, p_ktu) RETURNING id INTO member;
    RETURN member;
END $$;

CREATE OR REPLACE FUNCTION accounts_dep.change_brigade_member(p_id integer, p_hours integer, p_ktu numeric)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM accounts_dep.check_work(NULL, NULL, NULL, coalesce(p_hours, -1));
    IF p_ktu IS NULL OR NOT p_ktu > 0 OR NOT p_ktu <= 100 THEN
        PERFORM public.erp_refuse('КТУ должен быть числом больше нуля и не больше 100!');
    END IF;
    UPDATE accounts_dep.person_temp SET hours = p_hours, ktu = p_ktu WHERE id = p_id;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse('Член бригады не найден: его удалил другой пользователь.');
    END IF;
END $$;

-- Takes one member off a list (p_id), or, with p_record, the whole list of a record.
CREATE OR REPLACE FUNCTION accounts_dep.remove_brigade_members(p_id integer, p_record integer DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    DELETE FROM accounts_dep.person_temp WHERE id = p_id OR id_smena = p_record;
    IF NOT FOUND AND p_record IS NULL THEN
        PERFORM public.erp_refuse('Член бригады не найден: его удалил другой пользователь.');
    END IF;
END $$;

-- The moves that would let order row p_row be taken into work when only the
-- warehouses together hold its need free: for its material and its paint, the
-- warehouse holding most of it free receives what it lacks, from the others
-- in the order of what they hold free.  No rows when no move is needed or none
-- would do.
CREATE OR REPLACE FUNCTION mnf_app.split_need(p_row bigint)
RETURNS TABLE (item bigint, quantity numeric, from_warehouse bigint, to_warehouse bigint)
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    need   record;
    target record;
    source record;
    short  numeric;
BEGIN
    FOR need IN SELECT v.item, v.quantity
                  FROM mnf_app.app_spec as1
                  JOIN cmn_inventory_items.inventory_items ii ON ii.id = as1.id_ii
                  JOIN mnf_app.app_spec_process sp ON sp.id_app_spec = as1.id
                 CROSS JOIN LATERAL (VALUES (sp.id_gds, trim_scale(ii.massa * as1.cnt)),
                                            (as1.id_ral, trim_scale(ii.ral_cons * as1.cnt))) AS v(item, quantity)
                 WHERE as1.id = p_row AND as1.state = 0 AND v.item <> 0 AND v.quantity > 0
    LOOP
        SELECT s.id_stock, s.count - s.reserve AS free INTO target
          FROM stk_stocks.stock s WHERE s.id_ii = need.item ORDER BY s.count - s.reserve DESC, s.id LIMIT 1;
        short := need.quantity - coalesce(target.free, 0);
        IF NOT FOUND OR short <= 0
           OR (SELECT coalesce(sum(s.count - s.reserve), 0) FROM stk_stocks.stock s
                WHERE s.id_ii = need.item AND s.count > s.reserve) < need.quantity THEN
            CONTINUE;
        END IF;
        FOR source IN SELECT s.id_stock, s.count - s.reserve AS free FROM stk_stocks.stock s
                       WHERE s.id_ii = need.item AND s.id_stock <> target.id_stock AND s.count > s.reserve
                       ORDER BY s.count - s.reserve DESC, s.id
        LOOP
            EXIT WHEN short <= 0;
            item := need.item;
            quantity := least(short, source.free);
            from_warehouse := source.id_stock;
            to_warehouse := target.id_stock;
            short := short - quantity;
            RETURN NEXT;
        END LOOP;
    END LOOP;
END $$;

-- A finished row gives back what is left of its material's reserve on the
-- stock row it was issued from.  Nothing for a row that is not finished.
CREATE OR REPLACE FUNCTION mnf_app.release_reserve_left(p_row bigint) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    line record;
    left_over numeric;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM mnf_app.app_spec WHERE id = p_row AND state = 3) THEN
        RETURN;
    END IF;
    FOR line IN SELECT o.id_gds, o.id_reserve, sum(o.cnt_gds) AS reserved
                  FROM stk_stocks.spec_out o JOIN mnf_app.app_spec_process sp ON sp.id_app_spec = o.id_app_spec
                 WHERE o.id_app_spec = p_row AND o.accept AND o.id_gds = sp.id_gds AND o.id_reserve IS NOT NULL
                 GROUP BY o.id_gds, o.id_reserve ORDER BY o.id_reserve
    LOOP
        left_over := line.reserved - coalesce((SELECT sum(r.f_gds_qty_use) FROM accounts_dep.smena r
                                                WHERE r.id_doc_item = p_row AND r.id_gds_use = line.id_gds), 0);
        IF left_over > 0 THEN
            UPDATE stk_stocks.stock SET reserve = greatest(0, reserve - left_over) WHERE id = line.id_reserve;
        END IF;
    END LOOP;
END $$;

-- One call writes a work record and carries it into the order row, its
-- operations, the stock and the time sheet, so that "Запись" costs the
-- workstation one exchange with the server.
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
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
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
    own_reserve   numeric := 0;
    beyond        numeric := 0;
    piece_price   numeric;
BEGIN
    IF p_worker IS NULL OR p_quantity IS NULL OR p_rejects IS NULL OR p_hours IS NULL OR p_row IS NULL THEN
        PERFORM public.erp_refuse('Все поля должны быть заполнены!');
    END IF;
    PERFORM accounts_dep.check_work(p_worker, p_quantity, p_rejects, p_hours);
    IF p_shift IS NULL OR p_shift NOT BETWEEN 1 AND 4 OR p_day IS NULL THEN
        PERFORM public.erp_refuse('Неизвестная смена или дата!');
    END IF;
    PERFORM public.erp_check_day(p_day);
    -- The row's remaining pieces, under a lock held to the end: two workstations
    -- cannot together record more than the row needs.
    SELECT cnt - done INTO row_left FROM mnf_app.app_spec WHERE app_spec.id = p_row AND state = 2 FOR NO KEY UPDATE;
    IF NOT FOUND OR row_left < p_quantity THEN
        refusal := 'quantity';
        RETURN;
    END IF;
    -- The item, the order and the process are the row's own, and the piece
    -- price is the operation's, whatever the caller says.
    SELECT o.price INTO piece_price
      FROM mnf_app.app_spec as1
      JOIN mnf_app.app_spec_process sp ON sp.id_app_spec = as1.id
      JOIN mnf_operation.operation o ON o.id_proc_tech = sp.id_proc_tech
     WHERE as1.id = p_row AND as1.id_ii = p_item AND as1.id_app_doc = p_order AND sp.id_proc_tech = p_process
       AND o.id = p_operation;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse('Изделие, заявка, техпроцесс или операция не соответствуют строке заявки!');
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

    -- The first operation takes the material out of the stock row of the
    -- warehouse it was issued from (for a row issued before issuing warehouses
    -- were kept, the row holding most of its reserve): from what is reserved
    -- for the row still, and, when the product's need grew since, the rest
    -- from what the row holds free.  No stock row goes below zero and no other
    -- row's reserve is taken: the record is refused instead.
    IF first_op THEN
        own_reserve := greatest(0,
            coalesce((SELECT sum(o.cnt_gds) FROM stk_stocks.spec_out o
                       WHERE o.id_app_spec = p_row AND o.id_gds = source AND o.accept), 0)
          - coalesce((SELECT sum(r.f_gds_qty_use) FROM accounts_dep.smena r
                       WHERE r.id_doc_item = p_row AND r.id_gds_use = source), 0));
        SELECT s.id, least(own_reserve, s.reserve), s.count >= mass
                                                    AND s.count - s.reserve >= mass - least(own_reserve, s.reserve)
          INTO stock_row, own_reserve, enough
          FROM stk_stocks.stock s
          LEFT JOIN stk_stocks.spec_out so
            ON so.id_app_spec = p_row AND so.id_gds = s.id_ii AND so.id_stock_out = s.id_stock AND so.accept
         WHERE s.id_ii = source
           AND (so.id IS NOT NULL
                OR NOT EXISTS (SELECT 1 FROM stk_stocks.spec_out o
                                WHERE o.id_app_spec = p_row AND o.id_gds = source AND o.accept AND o.id_stock_out <> 0))
         ORDER BY so.id IS NULL, s.reserve DESC, s.id
         LIMIT 1
           FOR NO KEY UPDATE OF s;
        IF FOUND THEN
            IF NOT enough THEN
                refusal := 'material';
                RETURN;
            END IF;
            taken := mass;
            UPDATE stk_stocks.stock SET reserve = reserve - least(mass, own_reserve), count = count - mass
             WHERE stock.id = stock_row;
        ELSIF mass > 0 AND EXISTS (SELECT 1 FROM stk_stocks.spec_out o
                                    WHERE o.id_app_spec = p_row AND o.id_gds = source AND o.accept) THEN
            refusal := 'material';   -- the issuing warehouse holds none of it
            RETURN;
        ELSE
            stock_row := 0;
        END IF;
    END IF;

    INSERT INTO accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod, ok,
                                    prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use)
    VALUES (p_worker, p_item, p_operation, piece_price, p_quantity, p_rejects, p_day, p_shift, 0, p_hours,
            now(), 'no', 0, p_order, p_row, taken, source, stock_row)
    RETURNING smena.id INTO id;

    -- The row's and the operation's progress.  The row's current operation
    -- complete, the next one starts (its counter from 0), or, with none left,
    -- the row is finished, and what is left of its material's reserve (its
    -- need was smaller than reserved) goes back to the warehouse's free stock.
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
        PERFORM mnf_app.release_reserve_left(p_row);
    END IF;
    -- Last, the time sheet: its lock comes after the stock rows' in the order.
    PERFORM accounts_dep.h_tabel_refresh(p_worker, p_shift, p_day);
END $$;
