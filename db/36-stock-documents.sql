-- Moves between warehouses and stock counts: documents of the books, posted by
-- the routines below in one transaction each, under the lock order of
-- 35-books.sql (a document as a receipt is, then its lines, then the items,
-- then their stock rows, ordered by id).  A draft is written through
-- public.erp_save and public.erp_delete; a posted document stays as it is.
-- Every statement here can run again.

SET client_min_messages = warning;

---------------------------------------------------------------------------
-- Drafts only
---------------------------------------------------------------------------

-- A posted document and its lines stay as they were posted: only the
-- routines below change its state.
CREATE OR REPLACE FUNCTION stk_stocks.document_kept_posted() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    posted boolean;
BEGIN
    IF TG_TABLE_NAME IN ('transfer', 'stock_count') THEN
        posted := OLD.state <> 0;
        IF TG_OP = 'UPDATE' AND posted
           AND (to_jsonb(NEW) - '{state,d_posted}'::text[]) = (to_jsonb(OLD) - '{state,d_posted}'::text[]) THEN
            RETURN NEW;
        END IF;
    ELSIF TG_TABLE_NAME = 'transfer_line' THEN
        SELECT state <> 0 INTO posted FROM stk_stocks.transfer
         WHERE id = CASE TG_OP WHEN 'INSERT' THEN NEW.id_transfer ELSE OLD.id_transfer END;
        IF TG_OP = 'UPDATE' AND posted AND (to_jsonb(NEW) - 'price') = (to_jsonb(OLD) - 'price') THEN
            RETURN NEW;
        END IF;
    ELSE
        SELECT state <> 0 INTO posted FROM stk_stocks.stock_count
         WHERE id = CASE TG_OP WHEN 'INSERT' THEN NEW.id_stock_count ELSE OLD.id_stock_count END;
        IF TG_OP = 'UPDATE' AND posted
           AND (to_jsonb(NEW) - '{diff,diff_value}'::text[]) = (to_jsonb(OLD) - '{diff,diff_value}'::text[]) THEN
            RETURN NEW;
        END IF;
    END IF;
    IF posted THEN
        PERFORM public.erp_refuse('Документ проведен: изменить или удалить его нельзя!');
    END IF;
    RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
END $$;
DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['stk_stocks.transfer', 'stk_stocks.transfer_line', 'stk_stocks.stock_count',
                             'stk_stocks.stock_count_line'] LOOP
        EXECUTE format('DROP TRIGGER IF EXISTS document_kept_posted ON %s', t);
        EXECUTE format('CREATE TRIGGER document_kept_posted BEFORE INSERT OR UPDATE OR DELETE ON %s '
                       'FOR EACH ROW EXECUTE FUNCTION stk_stocks.document_kept_posted()', t);
    END LOOP;
END $$;

-- The name of a warehouse for the person's messages.
CREATE OR REPLACE FUNCTION stk_stocks.warehouse_name(p_warehouse bigint) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT coalesce((SELECT '«' || s_caption || '»' FROM cmn_department.department WHERE id = p_warehouse),
                    '№ ' || p_warehouse::text);
$$;

-- A quantity as the person reads it: a decimal comma, no trailing zeros.
CREATE OR REPLACE FUNCTION stk_stocks.shown_quantity(p_quantity numeric) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT replace(trim_scale(p_quantity)::text, '.', ',');
$$;

-- A new average unit price when `added` arrives at `added_price` to `held` at
-- `held_price`, to four decimals as receipts average.
CREATE OR REPLACE FUNCTION stk_stocks.averaged(p_held numeric, p_held_price numeric, p_added numeric,
                                               p_added_price numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT CASE WHEN p_held + p_added <= 0 THEN coalesce(p_added_price, p_held_price)
                ELSE trim_scale(public.divide_half_even(p_held * coalesce(p_held_price, 0)
                                                        + p_added * coalesce(p_added_price, 0),
                                                        p_held + p_added, 4)) END;
$$;

---------------------------------------------------------------------------
-- Moves between warehouses
---------------------------------------------------------------------------

-- Moves `p_quantity` of item `p_item` from stock row `p_from` (free stock only,
-- never a reserve) into warehouse `p_to`, whose row is averaged at the
-- source's prices.  The item and both stock rows are held by the caller.
-- Returns the source's unit price.
CREATE OR REPLACE FUNCTION stk_stocks.move_stock(p_item bigint, p_from bigint, p_to bigint, p_quantity numeric)
RETURNS numeric
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    src  stk_stocks.stock;
    dst  stk_stocks.stock;
    name text;
BEGIN
    SELECT * INTO src FROM stk_stocks.stock WHERE id_stock = p_from AND id_ii = p_item;
    IF NOT FOUND OR src.count - src.reserve < p_quantity THEN
        SELECT marka INTO name FROM cmn_inventory_items.inventory_items WHERE id = p_item;
        PERFORM public.erp_refuse(format('На складе %s свободно %s «%s», а перемещается %s!',
                                         stk_stocks.warehouse_name(p_from),
                                         stk_stocks.shown_quantity(coalesce(src.count - src.reserve, 0)), name,
                                         stk_stocks.shown_quantity(p_quantity)));
    END IF;
    SELECT * INTO dst FROM stk_stocks.stock WHERE id_stock = p_to AND id_ii = p_item;
    UPDATE stk_stocks.stock SET count = count - p_quantity WHERE id = src.id;
    UPDATE stk_stocks.stock
       SET price = stk_stocks.averaged(count, price, p_quantity, src.price),
           job_price = CASE WHEN src.job_price IS NULL AND job_price IS NULL THEN NULL
                            ELSE stk_stocks.averaged(count, job_price, p_quantity, src.job_price) END,
           gds_price = CASE WHEN src.gds_price IS NULL AND gds_price IS NULL THEN NULL
                            ELSE stk_stocks.averaged(count, gds_price, p_quantity, src.gds_price) END,
           count = count + p_quantity
     WHERE id = dst.id;
    RETURN src.price;
END $$;

-- Holds a move's document, its lines' items and their stock rows in both
-- warehouses, making the rows a warehouse lacks; the document as it is.
CREATE OR REPLACE FUNCTION stk_stocks.hold_transfer(p_transfer bigint, p_state integer) RETURNS stk_stocks.transfer
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    t stk_stocks.transfer;
BEGIN
    SELECT * INTO t FROM stk_stocks.transfer WHERE id = p_transfer FOR NO KEY UPDATE;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse('Перемещение удалено другим пользователем!');
    END IF;
    IF t.state <> p_state THEN
        PERFORM public.erp_refuse(CASE t.state WHEN 0 THEN 'Перемещение еще не проведено!'
                                               WHEN 1 THEN 'Перемещение уже проведено!'
                                               ELSE 'Перемещение уже отменено!' END);
    END IF;
    PERFORM 1 FROM stk_stocks.transfer_line WHERE id_transfer = p_transfer ORDER BY id FOR NO KEY UPDATE;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse('В перемещении нет строк!');
    END IF;
    PERFORM 1 FROM cmn_inventory_items.inventory_items
     WHERE id IN (SELECT id_ii FROM stk_stocks.transfer_line WHERE id_transfer = p_transfer)
     ORDER BY id FOR NO KEY UPDATE;
    INSERT INTO stk_stocks.stock (id_stock, id_ii)
    SELECT w, l.id_ii FROM stk_stocks.transfer_line l CROSS JOIN unnest(ARRAY[t.id_from, t.id_to]) w
     WHERE l.id_transfer = p_transfer
    ON CONFLICT (id_stock, id_ii) DO NOTHING;
    PERFORM 1 FROM stk_stocks.stock
     WHERE id_ii IN (SELECT id_ii FROM stk_stocks.transfer_line WHERE id_transfer = p_transfer)
     ORDER BY id FOR NO KEY UPDATE;
    RETURN t;
END $$;

-- "Провести": the move's quantities leave the one warehouse's free stock and
-- arrive in the other, all lines or none.  Returns the number of lines.
CREATE OR REPLACE FUNCTION stk_stocks.post_transfer(p_transfer bigint) RETURNS integer
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    t     stk_stocks.transfer;
    l     stk_stocks.transfer_line;
    lines integer := 0;
    kind_from bigint;
    kind_to   bigint;
BEGIN
    t := stk_stocks.hold_transfer(p_transfer, 0);
    SELECT type INTO kind_from FROM cmn_department.department WHERE id = t.id_from;
    SELECT type INTO kind_to FROM cmn_department.department WHERE id = t.id_to;
    IF kind_from IS NULL OR kind_from < 0 OR kind_to IS NULL OR kind_to < 0 THEN
        PERFORM public.erp_refuse('Перемещают только со склада на склад!');
    END IF;
    IF kind_from <> kind_to THEN
        PERFORM public.erp_refuse('Перемещают только между складами одного вида!');
    END IF;
    PERFORM public.erp_check_day(t.d_date);
    FOR l IN SELECT * FROM stk_stocks.transfer_line WHERE id_transfer = p_transfer ORDER BY id LOOP
        UPDATE stk_stocks.transfer_line SET price = stk_stocks.move_stock(l.id_ii, t.id_from, t.id_to, l.cnt)
         WHERE id = l.id;
        lines := lines + 1;
    END LOOP;
    UPDATE stk_stocks.transfer SET state = 1, d_posted = now() WHERE id = p_transfer;
    RETURN lines;
END $$;

-- Reverses a posted move while what it brought is still free where it went.
-- Returns the number of lines.
CREATE OR REPLACE FUNCTION stk_stocks.reverse_transfer(p_transfer bigint) RETURNS integer
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    t     stk_stocks.transfer;
    l     stk_stocks.transfer_line;
    lines integer := 0;
BEGIN
    t := stk_stocks.hold_transfer(p_transfer, 1);
    FOR l IN SELECT * FROM stk_stocks.transfer_line WHERE id_transfer = p_transfer ORDER BY id LOOP
        PERFORM stk_stocks.move_stock(l.id_ii, t.id_to, t.id_from, l.cnt);
        lines := lines + 1;
    END LOOP;
    UPDATE stk_stocks.transfer SET state = 2, d_posted = now() WHERE id = p_transfer;
    RETURN lines;
END $$;

---------------------------------------------------------------------------
-- Stock counts
---------------------------------------------------------------------------

-- A count's draft, held; refused when it is gone or posted.
CREATE OR REPLACE FUNCTION stk_stocks.hold_stock_count(p_count bigint) RETURNS stk_stocks.stock_count
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    c stk_stocks.stock_count;
BEGIN
    SELECT * INTO c FROM stk_stocks.stock_count WHERE id = p_count FOR NO KEY UPDATE;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse('Инвентаризация удалена другим пользователем!');
    END IF;
    IF c.state <> 0 THEN
        PERFORM public.erp_refuse('Инвентаризация уже проведена!');
    END IF;
    IF NOT EXISTS (SELECT 1 FROM cmn_department.department WHERE id = c.id_department AND type >= 0) THEN
        PERFORM public.erp_refuse('Инвентаризацию проводят на складе!');
    END IF;
    RETURN c;
END $$;

-- Fills a count's lines with what the books hold in its warehouse now: every
-- item with stock or a reserve there, at its price, the counted quantity
-- empty.  Lines typed before are replaced.  Returns the number of lines.
CREATE OR REPLACE FUNCTION stk_stocks.fill_stock_count(p_count bigint) RETURNS integer
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    c     stk_stocks.stock_count := stk_stocks.hold_stock_count(p_count);
    lines integer;
BEGIN
    DELETE FROM stk_stocks.stock_count_line WHERE id_stock_count = p_count;
    INSERT INTO stk_stocks.stock_count_line (id_stock_count, id_ii, price, book_cnt)
    SELECT p_count, s.id_ii, s.price, s.count
      FROM stk_stocks.stock s
     WHERE s.id_stock = c.id_department AND (s.count <> 0 OR s.reserve <> 0)
     ORDER BY s.id_ii;
    GET DIAGNOSTICS lines = ROW_COUNT;
    RETURN lines;
END $$;

-- "Провести": each line's difference between what was counted and what the
-- books held when the count was filled — a shortfall or a surplus, at the
-- line's price — is posted to the warehouse's stock as it is now, all lines or
-- none.  A shortfall that would take stock below what rows in work have
-- reserved is refused.  Returns the number of lines that differed.
CREATE OR REPLACE FUNCTION stk_stocks.post_stock_count(p_count bigint) RETURNS integer
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    c       stk_stocks.stock_count := stk_stocks.hold_stock_count(p_count);
    l       record;
    differs integer := 0;
    missing integer;
BEGIN
    PERFORM 1 FROM stk_stocks.stock_count_line WHERE id_stock_count = p_count ORDER BY id FOR NO KEY UPDATE;
    IF NOT FOUND THEN
        PERFORM public.erp_refuse('В инвентаризации нет строк: заполните ее остатками склада!');
    END IF;
    SELECT count(*) INTO missing FROM stk_stocks.stock_count_line WHERE id_stock_count = p_count AND counted IS NULL;
    IF missing > 0 THEN
        PERFORM public.erp_refuse(format('Не введено фактическое количество в %s строках!', missing));
    END IF;
    PERFORM public.erp_check_day(c.d_date);
    PERFORM 1 FROM cmn_inventory_items.inventory_items
     WHERE id IN (SELECT id_ii FROM stk_stocks.stock_count_line WHERE id_stock_count = p_count)
     ORDER BY id FOR NO KEY UPDATE;
    INSERT INTO stk_stocks.stock (id_stock, id_ii, price)
    SELECT c.id_department, l2.id_ii, l2.price FROM stk_stocks.stock_count_line l2 WHERE l2.id_stock_count = p_count
    ON CONFLICT (id_stock, id_ii) DO NOTHING;
    PERFORM 1 FROM stk_stocks.stock
     WHERE id_stock = c.id_department
       AND id_ii IN (SELECT id_ii FROM stk_stocks.stock_count_line WHERE id_stock_count = p_count)
     ORDER BY id FOR NO KEY UPDATE;
    FOR l IN SELECT cl.id, cl.id_ii, cl.price, cl.counted - cl.book_cnt AS diff, s.id AS stock_row,
                    s.count, s.reserve, i.marka
               FROM stk_stocks.stock_count_line cl
               JOIN stk_stocks.stock s ON s.id_stock = c.id_department AND s.id_ii = cl.id_ii
               JOIN cmn_inventory_items.inventory_items i ON i.id = cl.id_ii
              WHERE cl.id_stock_count = p_count
              ORDER BY cl.id
    LOOP
        IF l.count + l.diff < l.reserve THEN
            PERFORM public.erp_refuse(format('«%s»: после недостачи останется %s, а в резерве под заявки %s!',
                                             l.marka, stk_stocks.shown_quantity(greatest(l.count + l.diff, 0)),
                                             stk_stocks.shown_quantity(l.reserve)));
        END IF;
        UPDATE stk_stocks.stock_count_line
           SET diff = l.diff, diff_value = round(l.diff * l.price, 2)
         WHERE id = l.id;
        IF l.diff <> 0 THEN
            UPDATE stk_stocks.stock SET count = count + l.diff WHERE id = l.stock_row;
            differs := differs + 1;
        END IF;
    END LOOP;
    UPDATE stk_stocks.stock_count SET state = 1, d_posted = now() WHERE id = p_count;
    RETURN differs;
END $$;
