-- Rows the program relies on from the first day: the "nothing chosen"
-- placeholders, the read-only reference books, the counterparty of orders made
-- to stock and the version row.

SET client_min_messages = warning;

-- Each row is written only when it is not there yet, so that a run again
-- writes nothing (and no rule about who may write the books is asked).

-- "(нет)" reads right wherever the placeholder shows: as a parent department,
-- as an order row's paint, as the empty choice of a list.
INSERT INTO cmn_department.department (id, s_caption, s_description, id_parent, type, s_type)
SELECT * FROM (VALUES
    (0, '(нет)', NULL, 0, -1, NULL)
) v (id, s_caption, s_description, id_parent, type, s_type)
 WHERE NOT EXISTS (SELECT 1 FROM cmn_department.department t WHERE t.id = v.id)
ON CONFLICT (id) DO NOTHING;

INSERT INTO cmn_inventory_items.ii_type (id, s_caption)
SELECT * FROM (VALUES
    (0, 'Сырье и материалы'),
    (1, 'Готовая продукция'),
    (2, 'Заготовки'),
    (3, 'Краска')
) v (id, s_caption)
 WHERE NOT EXISTS (SELECT 1 FROM cmn_inventory_items.ii_type t WHERE t.id = v.id)
ON CONFLICT (id) DO NOTHING;

INSERT INTO cmn_msm.msm (id, s_code, s_caption, s_identification, n_round)
SELECT * FROM (VALUES
    (1, '166', 'Килограмм', 'кг', 3),
    (2, '006', 'Метр', 'м', 3),
    (3, '112', 'Литр', 'л', 3),
    (4, '796', 'Штука', 'шт', 0),
    (5, '055', 'Квадратный метр', 'м2', 3),
    (6, '168', 'Тонна', 'т', 3)
) v (id, s_code, s_caption, s_identification, n_round)
 WHERE NOT EXISTS (SELECT 1 FROM cmn_msm.msm t WHERE t.id = v.id)
ON CONFLICT (id) DO NOTHING;

INSERT INTO mnf_operation.operation_state (id, s_caption)
SELECT * FROM (VALUES
    (0, 'Готовая продукция'),
    (1, 'Заготовки')
) v (id, s_caption)
 WHERE NOT EXISTS (SELECT 1 FROM mnf_operation.operation_state t WHERE t.id = v.id)
ON CONFLICT (id) DO NOTHING;

INSERT INTO cmn_inventory_items.inventory_items (id, marka, id_nom, id_type, id_msm)
SELECT * FROM (VALUES
    (0, '(нет)', 0, 0, 4)
) v (id, marka, id_nom, id_type, id_msm)
 WHERE NOT EXISTS (SELECT 1 FROM cmn_inventory_items.inventory_items t WHERE t.id = v.id)
ON CONFLICT (id) DO NOTHING;

INSERT INTO cmn_contractor.jur_person (id, s_caption, s_full_caption)
SELECT * FROM (VALUES
    (1, 'Склад', 'Собственное производство (на склад)')
) v (id, s_caption, s_full_caption)
 WHERE NOT EXISTS (SELECT 1 FROM cmn_contractor.jur_person t WHERE t.id = v.id)
ON CONFLICT (id) DO NOTHING;
SELECT setval('cmn_contractor.jur_person_id_seq', greatest(1, (SELECT max(id) FROM cmn_contractor.jur_person)));

INSERT INTO ver (d, t, delim) SELECT 0, 0, '.' WHERE NOT EXISTS (SELECT 1 FROM ver);
