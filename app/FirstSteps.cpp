/*
 * A checklist panel for a firm's first data entry. Steps pairs each caption with the menu and item
 * of its screen. Done is one query whose columns tell, in the same order, whether each step's
 * tables hold data. The constructor makes one flat button per step, bound to its screen entry.
 * refresh reads Done, then ticks, labels and enables each button, and hides the panel once every
 * step is done.
 */
#include "FirstSteps.h"

#include "Connection.h"
#include "Rows.h"
#include "Screens.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Plain UTF-8 pointers keep Steps a constant array; they become QString where they are compared or
// shown.
struct Plan {
    const char* caption;
    const char* menu;
    const char* item;
};

// The steps, each with the entry of the menu that makes it.
const Plan Steps[] = {
    {"Организация: название для печатных форм", "База", "Организация…"},
    {"Подразделения и склады", "Справочники", "Подразделения"},
    {"Должности", "Справочники", "Должности"},
    {"Роли", "Справочники", "Администрирование"},
    {"Работники", "Справочники", "Персонал"},
    {"ТМЦ: материалы, заготовки, продукция (у изделия — масса материала)", "Справочники", "ТМЦ"},
    {"Виды операций", "Справочники", "Операции"},
    {"Техпроцессы и их операции", "Справочники", "Техпроцессы"},
    {"Начальные остатки: приход на склад", "Склады", "Склад сырья и заготовок"},
    {"Заявка и ее строки (кнопка в последнем столбце)", "Маркетинг", "Заявки"},
    {"Строка в работу (двойной щелчок), затем «Расход» на складе сырья", "Производство", "Заявки"},
    {"Первая смена: записи журнала", "Производство", "Табель"},
};

// Whether each step is done, in their order: one row of booleans.
const QString Done = uR"(
    select exists (select 1 from public.firm_setting where s_name = 'organization' and btrim(s_value) <> ''),
           exists (select 1 from cmn_department.department where id <> 0),
           exists (select 1 from hrms_staffpos.staffpos),
           exists (select 1 from adm_role.roles),
           exists (select 1 from cmn_contractor.person where b_employee),
           exists (select 1 from cmn_inventory_items.inventory_items where id <> 0),
           exists (select 1 from mnf_operation.operation_type),
           exists (select 1 from mnf_operation.operation where id_proc_tech is not null),
           exists (select 1 from stk_stocks.stock),
           exists (select 1 from mnf_app.app_spec),
           exists (select 1 from mnf_app.app_spec where state > 0),
           exists (select 1 from accounts_dep.smena))"_qs;

// A linear search comparing the menu and item texts exactly; nullptr when no entry carries both.
const ScreenEntry* entryOf(const char* menu, const char* item)
{
    for (const ScreenEntry& entry : screenTable())
        if (entry.menu == QString::fromUtf8(menu) && entry.item == QString::fromUtf8(item))
            return &entry;
    return nullptr;
}

}   // namespace

FirstSteps::FirstSteps(Connection& connection, std::function<void(const ScreenEntry&)> open, QWidget* parent)
    : QWidget(parent), m_connection(connection)
{
    setObjectName(u"firstSteps"_qs);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(u"Первые шаги: заполните базу по порядку"_qs, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    int number = 0;
    for (const Plan& plan : Steps) {
        const ScreenEntry* entry = entryOf(plan.menu, plan.item);
        // Every step must find its screen entry; the assertion checks this in debug builds.
        Q_ASSERT(entry);
        auto* button = new QPushButton(this);
        // Object names run step1, step2 and on in Steps order.
        button->setObjectName(u"step%1"_qs.arg(++number));
        button->setFlat(true);
        button->setAutoDefault(false);   // Enter in the main window opens no step
        button->setStyleSheet(u"text-align: left"_qs);
        // The callback and the entry pointer into screenTable() are captured by value, so a click
        // opens that step's screen.
        connect(button, &QPushButton::clicked, this, [open, entry] { open(*entry); });
        layout->addWidget(button);
        m_steps.push_back({button, entry, QString::fromUtf8(plan.caption)});
    }
    // The panel stays hidden until refresh finds a step that is not yet done.
    hide();
}

void FirstSteps::refresh(const std::function<bool(const ScreenEntry&)>& allowed)
{
    // With no row read, the panel keeps its current state.
    Rows done = m_connection.read(Done);
    if (!done.next())
        return;
    bool all = true;
    // Column i of Done answers for step i, so Steps and Done must keep the same order and count.
    for (int i = 0; i < int(m_steps.size()); ++i) {
        const Step& step = m_steps[size_t(i)];
        const bool made = done.value(i).toBool();
        // all stays true only if every column is true.
        all &= made;
        // For example, an undone third step reads "☐  3. caption — menu path".
        step.button->setText(
            u"%1  %2. %3 — %4"_qs.arg(made ? u"✔"_qs : u"☐"_qs).arg(i + 1).arg(step.caption, step.entry->menuPath()));
        // The "done" property can be used by style sheet selectors.
        step.button->setProperty("done", made);
        // Whether a step is enabled depends only on access, not on whether it is done.
        step.button->setEnabled(allowed(*step.entry));
    }
    // The panel shows while any step is undone.
    setVisible(!all);
}
