-- Demonstration data set: a small metalworking shop with a few orders in
-- different stages, stock, receipts and the last days' work records.
SET client_min_messages = warning;
BEGIN;

INSERT INTO cmn_department.department (id, s_caption, s_description, id_parent, type, s_type) VALUES
    (1, 'Администрация', 'Руководство предприятия', 0, -1, NULL),
    (2, 'Цех металлообработки', 'Резка, гибка, сварка', 0, -1, NULL),
    (3, 'Участок покраски', 'Порошковая покраска', 2, -1, NULL),
    (4, 'Склад сырья', 'Металлопрокат, краски, метизы', 0, 2, 'Склад сырья'),
    (5, 'Склад заготовок', NULL, 2, 1, 'Склад заготовок'),
    (6, 'Склад готовой продукции', NULL, 0, 0, 'Склад ГП'),
    (7, 'Отдел снабжения', NULL, 1, -1, NULL);

INSERT INTO hrms_staffpos.staffpos (id, s_caption, s_description, id_department) VALUES
    (1, 'Директор', NULL, 1),
    (2, 'Мастер участка', 'Руководит сменой', 2),
    (3, 'Слесарь', NULL, 2),
    (4, 'Сварщик', NULL, 2),
    (5, 'Маляр', NULL, 3),
    (6, 'Кладовщик', NULL, 4),
    (7, 'Менеджер по снабжению', NULL, 7),
    (8, 'Токарь', NULL, 2);

INSERT INTO adm_role.roles (id, s_name, s_caption, d_begin, d_end, b_active) VALUES
    (1, 'head',    'Руководитель', '2023-01-09', NULL, true),
    (2, 'foreman', 'Мастер',       '2023-01-09', NULL, true),
    (3, 'worker',  'Рабочий',      '2023-01-09', NULL, true),
    (4, 'store',   'Кладовщик',    '2023-01-09', NULL, true),
    (5, 'supply',  'Снабженец',    '2023-01-09', NULL, true),
    (6, 'intern',  'Практикант',   '2023-01-09', '2024-06-30', false);

INSERT INTO cmn_contractor.person (id, s_caption, s_second_name, s_first_name, s_third_name, id_staffpos, id_department, id_role) VALUES
    (1,  'Иванов Иван Иванович',          'Иванов',   'Иван',    'Иванович',     1, 1, 1),
    (2,  'Петров Сергей Николаевич',      'Петров',   'Сергей',  'Николаевич',   2, 2, 2),
    (3,  'Сидоров Алексей Петрович',      'Сидоров',  'Алексей', 'Петрович',     3, 2, 3),
    (4,  'Кузнецов Дмитрий Андреевич',    'Кузнецов', 'Дмитрий', 'Андреевич',    4, 2, 3),
    (5,  'Смирнов Николай Викторович',    'Смирнов',  'Николай', 'Викторович',   4, 2, 3),
    (6,  'Попов Андрей Сергеевич',        'Попов',    'Андрей',  'Сергеевич',    8, 2, 3),
    (7,  'Васильев Михаил Юрьевич',       'Васильев', 'Михаил',  'Юрьевич',      3, 2, 3),
    (8,  'Соколов Павел Олегович',        'Соколов',  'Павел',   'Олегович',     5, 3, 3),
    (9,  'Морозова Елена Владимировна',   'Морозова', 'Елена',   'Владимировна', 6, 4, 4),
    (10, 'Новикова Ольга Игоревна',       'Новикова', 'Ольга',   'Игоревна',     7, 7, 5),
    (11, 'Федоров Виктор Александрович',  'Федоров',  'Виктор',  'Александрович', 5, 3, 3),
    (12, 'Волков Игорь Дмитриевич',       'Волков',   'Игорь',   'Дмитриевич',   8, 2, 3);

UPDATE cmn_contractor.person SET s_tab_number = lpad(id::text, 4, '0');
UPDATE public.firm_setting SET s_value = 'ООО «Демо-завод»' WHERE s_name = 'organization';

INSERT INTO adm_user.users (id, s_name, s_caption, d_registered, b_active, id_person) VALUES
    (1, 'director', 'Иванов И.И.',   '2023-01-09', true, 1),
    (2, 'sklad',    'Морозова Е.В.', '2023-01-09', true, 9),
    (3, 'master',   'Петров С.Н.',   '2023-01-09', true, 2),
    (4, 'tabel',    'Новикова О.И.', '2023-01-09', true, 10);

INSERT INTO cmn_contractor.jur_person (id, s_caption, s_full_caption, s_ogrn, s_inn) VALUES
    (2, 'Стройметалл',  'ООО "Стройметалл"',           '1156658012345', '6658471234'),
    (3, 'Уралпрофиль',  'АО "Уралпрофиль"',            '1026601234567', '6601012345'),
    (4, 'ТехноКраска',  'ООО "ТехноКраска"',           '1177456098765', '7451234567'),
    (5, 'Ковалев А.В.', 'ИП Ковалев Андрей Викторович', '318665800012345', '665801234567');

INSERT INTO cmn_inventory_items.nomenclature (id, s_caption, id_department) VALUES
    (1, 'Металлопрокат', 4),
    (2, 'Лакокрасочные материалы', 4),
    (3, 'Заготовки', 5),
    (4, 'Металлоконструкции', 6),
    (5, 'Метизы', 4);

INSERT INTO cmn_inventory_items.inventory_items (id, marka, id_nom, id_type, id_msm, massa, width, thick, ral, ral_cons, cost_price) VALUES
    (1,  'Лист 2 мм Ст3',                 1, 0, 1, 0,   1250, 2,   false, 0,    85.5),
    (2,  'Труба профильная 40х20х2',      1, 0, 2, 0,   6000, 2,   false, 0,    120),
    (3,  'Уголок 50х50х5',                1, 0, 2, 0,   6000, 5,   false, 0,    210),
    (4,  'RAL 7024 Графитовый серый',     2, 3, 1, 0,   0,    0,   false, 0,    540),
    (5,  'RAL 9005 Черный',               2, 3, 1, 0,   0,    0,   false, 0,    510),
    (6,  'Заготовка кронштейна',          3, 2, 4, 1.8, 120,  2,   false, 0,    0),
    (7,  'Кронштейн КР-120',              4, 1, 4, 1.8, 120,  2,   true,  0.05, 310),
    (8,  'Стойка СТ-2000',                4, 1, 4, 2.0, 2000, 2,   true,  0.12, 420),
    (9,  'Рама РМ-600',                   4, 1, 4, 4.2, 600,  5,   false, 0,    1150),
    (10, 'Болт М10х40',                   5, 0, 4, 0,   40,   10,  false, 0,    6.2);

INSERT INTO mnf_operation.operation_type (id, s_caption, s_description) VALUES
    (1, 'Резка', 'Резка листа и профиля'),
    (2, 'Гибка', NULL),
    (3, 'Сварка', NULL),
    (4, 'Зачистка', 'Зачистка швов'),
    (5, 'Покраска', 'Порошковая покраска'),
    (6, 'Сверление', NULL),
    (7, 'Упаковка', NULL);

INSERT INTO mnf_proc_tech.proc_tech (id, s_caption, id_inventory_items, id_gds) VALUES
    (1, 'Кронштейн КР-120 из листа', 7, 1),
    (2, 'Стойка СТ-2000 из трубы',   8, 2),
    (3, 'Рама РМ-600 из уголка',     9, 3);

INSERT INTO mnf_operation.operation (id, id_type, id_state, price, id_inventory_items, id_proc_tech, orderby) VALUES
    (1,  1, 1, 12.5,  7, 1, 1),
    (2,  2, 1, 8.75,  7, 1, 2),
    (3,  5, 0, 15,    7, 1, 3),
    (4,  1, 1, 10,    8, 2, 1),
    (5,  6, 1, 6.4,   8, 2, 2),
    (6,  3, 1, 22.3,  8, 2, 3),
    (7,  5, 0, 18,    8, 2, 4),
    (8,  1, 1, 14,    9, 3, 1),
    (9,  3, 1, 35.5,  9, 3, 2),
    (10, 4, 0, 9.25,  9, 3, 3);

-- Receipts of raw materials and paints.
INSERT INTO stk_stocks.stock_in (id, id_jur_pers, id_accomp_doc, date_in, id_department) VALUES
    (1, 3, 'ТН-1187', current_date - 20, 4),
    (2, 4, 'УПД-342', current_date - 12, 4);
-- A finished-goods receipt from the workshop, waiting for the brackets.
INSERT INTO stk_stocks.stock_in (id, id_jur_pers, id_accomp_doc, date_in, id_department) VALUES
    (3, 2, '0', current_date, 6);
INSERT INTO stk_stocks.spec_in (id_stock_in, id_gds, id_msm, cnt_gds, price, accept) VALUES
    (1, 1, 1, 1250, 85.5, true),
    (1, 2, 2, 800,  120,  true),
    (1, 3, 2, 600,  210,  true),
    (2, 4, 1, 45,   540,  true),
    (2, 5, 1, 30,   510,  true),
    (2, 10, 4, 5000, 6.2, false);

-- Orders: 1 is in production, 2 is new, 3 is made to stock.
INSERT INTO mnf_app.app_doc (id, d_date, id_jur_person, id_person, d_mnf, d_out, m_id) VALUES
    (1, now() - interval '15 days', 2, 2, current_date + 5,  current_date + 10, NULL),
    (2, now() - interval '3 days',  5, 2, current_date + 20, current_date + 25, NULL),
    (3, now() - interval '10 days', 1, 2, current_date + 2,  current_date + 2,  1);
INSERT INTO mnf_app.app_spec (id, id_app_doc, id_ii, cnt, done, id_ral, id_gds, price, cost_price, state, accept, gds_price, id_proc_tech) VALUES
    (1, 1, 7, 100, 60, 4, 1, 450,  310,  2, true,  18090, 1),
    (2, 1, 9, 20,  0,  0, 3, 1800, 1150, 1, true,  NULL,  3),
    (3, 2, 8, 50,  0,  5, 2, 690,  420,  0, false, NULL,  2),
    (4, 3, 7, 40,  15, 5, 1, 450,  310,  2, true,  6180,  1);

-- Stock after the receipts, the reserves, the paint issued and the material cut
-- so far.
INSERT INTO stk_stocks.stock (id, id_stock, id_ii, count, reserve, price) VALUES
    (1, 4, 1, 1070, 72, 85.5),
    (2, 4, 2, 800,  0,  120),
    (3, 4, 3, 600,  84, 210),
    (4, 4, 4, 40,   0,  540),
    (5, 4, 5, 28,   0,  510);

-- Material and paint issued for rows 1 and 4, reserved for row 2.
INSERT INTO stk_stocks.spec_out (id_gds, id_stock_out, cnt_gds, price, d_datetime, accept, id_app_doc, id_app_spec, id_reserve) VALUES
    (1, 4, 180, 85.5, now() - interval '14 days', true,  1, 1, 1),
    (4, 4, 5,   540,  now() - interval '14 days', true,  1, 1, 4),
    (3, 0, 84,  210,  now() - interval '14 days', false, 1, 2, 3),
    (1, 4, 72,  85.5, now() - interval '9 days',  true,  3, 4, 1),
    (5, 4, 2,   510,  now() - interval '9 days',  true,  3, 4, 5);

INSERT INTO mnf_proc_tech.tp_operation (app_spec_id, tp_id, operation_id, cnt, done, orderby) VALUES
    (1, 1, 1, 100, 60, 1),
    (1, 1, 2, 100, 0,  2),
    (1, 1, 3, 100, 0,  3),
    (4, 1, 1, 40,  40, 1),
    (4, 1, 2, 40,  15, 2),
    (4, 1, 3, 40,  0,  3);

INSERT INTO accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod, ok, prize,
                                id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) VALUES
    (6, 7, 1, 12.5,  40, 0, current_date - 2, 1, 0, 8, now() - interval '2 days', 'no', 0, 3, 4, 72, 1, 1),
    (3, 7, 1, 12.5,  30, 1, current_date - 1, 1, 0, 8, now() - interval '1 day',  'no', 0, 1, 1, 54, 1, 1),
    (7, 7, 1, 12.5,  30, 0, current_date - 1, 1, 0, 8, now() - interval '1 day',  'no', 0, 1, 1, 54, 1, 1),
    (4, 7, 2, 8.75,  10, 0, current_date,     1, 0, 4, now(),                     'no', 0, 3, 4, 0, 1, 0),
    (5, 7, 2, 8.75,  5,  1, current_date,     2, 0, 3, now(),                     'no', 0, 3, 4, 0, 1, 0);

SELECT accounts_dep.h_tabel_refresh(w_id, smena, data)
  FROM (SELECT DISTINCT w_id, smena, data FROM accounts_dep.smena) s;

INSERT INTO stk_purchase.purchase_doc (d_date, id_jur_person, id_person, d_in) VALUES
    (now() - interval '1 day', 3, 10, current_date + 7);

-- Let the keys given by the database continue after the rows above.
SELECT setval(pg_get_serial_sequence(format('%I.%I', n.nspname, c.relname), a.attname),
              greatest(1, (xpath('/row/m/text()',
                  query_to_xml(format('select max(%I) as m from %I.%I', a.attname, n.nspname, c.relname),
                               false, true, '')))[1]::text::bigint))
  FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace
  JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0
 WHERE c.relkind = 'r'
   AND pg_get_serial_sequence(format('%I.%I', n.nspname, c.relname), a.attname) IS NOT NULL
   AND n.nspname NOT IN ('pg_catalog', 'information_schema');
SELECT setval('mnf_proc_tech.proc_tech_id_seq', (SELECT max(id) FROM mnf_proc_tech.proc_tech));

COMMIT;
