/*
 * Keeps the brigade of one work record in accounts_dep.person_temp, with the widgets that edit it.
 * startFor enters the record's own worker, opens the member list for that record and enables the
 * widgets, which stay disabled until then. Adding, removing and applying each call one server
 * function and reopen the list, and showMember refills the hours and КТУ editors whenever the
 * current row changes. divide shows the shares in BrigadePreview and divides only once they are
 * accepted; if that division fails, the brigade is dropped, and finished is emitted.
 */
#include "Brigade.h"

#include "DataModule.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Interaction.h"
#include "NumberEdit.h"
#include "Picker.h"
#include "RowActions.h"
#include "ScreenSetup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The members of a record's brigade (:s_id).
const QString Members = uR"(
    select person_temp.id, person.s_caption as s_caption, person_temp.hours, person_temp.ktu
    from accounts_dep.person_temp person_temp
         inner join cmn_contractor.person person on person.id = person_temp.id_person
    where person_temp.id_smena = :s_id
    order by person_temp.id)"_qs;

}   // namespace

Brigade::Brigade(DataModule& dm, Interaction& interaction, Picker& workers, QWidget* screen)
    : QObject(screen), m_dm(dm), m_interaction(interaction), m_workers(workers), m_screen(screen),
      m_members(dm.connection, u"fio_smena_gds"_qs, Members), m_preview(dm)
{
    m_list = named(new DbGrid(screen), u"brigade"_qs);
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    m_list->setDatasetModel(new DatasetModel(m_members, {{u"s_caption"_qs, u"Фамилия Имя Отчество"_qs},
                                                         {u"hours"_qs, u"Часы"_qs, right},
                                                         {u"ktu"_qs, u"КТУ"_qs, right}}));
    m_list->setColumnWidth(0, 320);

    // The current member's hours and КТУ, and the rule the record is divided by.
    m_memberHours = named(new NumberEdit(NumberEdit::Kind::Whole, screen), u"memberHours"_qs);
    m_memberKtu = named(new NumberEdit(NumberEdit::Kind::Decimal, screen), u"memberKtu"_qs);
    m_memberHours->setWhat(u"Часы"_qs);
    m_memberKtu->setWhat(u"КТУ"_qs);
    m_apply = namedButton(screen, u"applyMember"_qs, u"Применить"_qs);
    m_rule = named(new QComboBox(screen), u"rule"_qs);
    // The caption is what the foreman sees; the item data ('equal', 'ktu', 'hours_ktu') is what
    // divide and the preview send as :rule, and index 0 is the one startFor restores.
    m_rule->addItem(u"поровну"_qs, u"equal"_qs);
    m_rule->addItem(u"по КТУ"_qs, u"ktu"_qs);
    m_rule->addItem(u"по часам × КТУ"_qs, u"hours_ktu"_qs);
    // The layout gets no parent here; the screen takes it through coefficients() and places it.
    m_coefficients = new QHBoxLayout;
    m_coefficients->addWidget(new QLabel(u"Часы:"_qs, screen));
    m_coefficients->addWidget(m_memberHours);
    m_coefficients->addWidget(new QLabel(u"КТУ:"_qs, screen));
    m_coefficients->addWidget(m_memberKtu);
    m_coefficients->addWidget(m_apply);
    m_coefficients->addStretch();
    m_coefficients->addWidget(new QLabel(u"Деление:"_qs, screen));
    m_coefficients->addWidget(m_rule);

    m_add = namedButton(screen, u"brigadeAdd"_qs, u"Добавить"_qs);
    m_remove = namedButton(screen, u"brigadeRemove"_qs, u"Удалить"_qs);
    m_save = namedButton(screen, u"save"_qs, u"Сохранить"_qs);

    // Wraps a member function so that it runs inside m_interaction.perform with the screen;
    // perform returns false instead of passing a failure on, as divide relies on.
    const auto command = [this](void (Brigade::*run)()) {
        return [this, run] { m_interaction.perform(m_screen, [this, run] { (this->*run)(); }); };
    };
    connect(m_add, &QPushButton::clicked, this, command(&Brigade::addMember));
    connect(m_remove, &QPushButton::clicked, this, command(&Brigade::removeMember));
    connect(m_apply, &QPushButton::clicked, this, command(&Brigade::applyMember));
    connect(&m_members, &Dataset::currentRowChanged, this, &Brigade::showMember);
    // Not wrapped, because divide calls perform itself for each step and must know which step
    // failed.
    connect(m_save, &QPushButton::clicked, this, &Brigade::divide);
    setEnabled(false);
}

QWidget* Brigade::list() const
{
    return m_list;
}

void Brigade::setEnabled(bool enabled)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_list, m_add, m_remove, m_save, m_memberHours, m_memberKtu, m_apply, m_rule})
        w->setEnabled(enabled);
}

// insertMember reads m_record and m_hours, so both are set first, and the member is written before
// the list opens so that the new row is in it; the record parameter changes, hence close, setParam
// and open.
void Brigade::startFor(long long record, long long worker, long long hours)
{
    m_record = record;
    m_worker = worker;
    m_hours = hours;
    insertMember(worker);
    m_members.close();
    m_members.setParam(u"s_id"_qs, record);
    m_members.open();
    m_rule->setCurrentIndex(0);
    setEnabled(true);
}

void Brigade::close()
{
    m_members.close();
    m_members.setParam(u"s_id"_qs, -1);
}

void Brigade::addMember()
{
    long long picked = 0;
    m_workers.pickFor(PickFor::BrigadeMember, [&picked](long long id, const QString&) { picked = id; });
    if (picked == 0)
        return;
    // The record's own worker is already a member from startFor; other people already in the list
    // are not checked here.
    if (picked == m_worker) {
        m_interaction.warning(m_screen, u"Это работник самой записи: выберите другого."_qs, u"Внимание"_qs);
        return;
    }
    insertMember(picked);
    m_members.reopen();
}

void Brigade::removeMember()
{
    if (m_members.isEmpty())
        return;
    keepingRow(m_members, [this] {
        m_dm.connection.call(u"select accounts_dep.remove_brigade_members(:id)"_qs,
                             {{u"id"_qs, m_members.integer(u"id"_qs)}});
        m_members.reopen();
    });
}

void Brigade::insertMember(long long person)
{
    // A new member gets the record's hours and a КТУ of 1.
    m_dm.connection.call(u"select accounts_dep.add_brigade_member(:s_id, :p_id, :hours, 1)"_qs,
                         {{u"s_id"_qs, m_record}, {u"p_id"_qs, person}, {u"hours"_qs, m_hours}});
}

void Brigade::showMember()
{
    // The list is closed after close() and empty once every member is removed; both clear the
    // editors instead of reading a missing row.
    const bool any = m_members.isOpen() && !m_members.isEmpty();
    m_memberHours->setText(any ? m_members.text(u"hours"_qs) : QString());
    m_memberKtu->setText(any ? m_members.decimal(u"ktu"_qs).toString(u',') : QString());
}

void Brigade::applyMember()
{
    if (m_members.isEmpty())
        return;
    const long long hours = m_memberHours->whole();
    // A blank field is refused by its text, whatever whole() made of it; over 24, e.g. 25, is
    // refused too.
    if (m_memberHours->text().trimmed().isEmpty() || hours > 24)
        throw InputError(u"Часы работы должны быть от 0 до 24!"_qs);
    const QString ktuRefused = u"КТУ должен быть числом больше нуля и не больше 100!"_qs;
    Decimal ktu;
    try {
        ktu = m_memberKtu->value();
    } catch (const InputError&) {
        throw InputError(ktuRefused);
    }
    // The accepted КТУ is above 0 and up to 100: 0 and 150 are refused, 0,5 and 100 pass.
    if (ktu <= Decimal(0) || ktu > Decimal(100) || m_memberKtu->text().trimmed().isEmpty())
        throw InputError(ktuRefused);
    keepingRow(m_members, [&] {
        m_dm.connection.call(
            u"select accounts_dep.change_brigade_member(:id, :hours, :ktu)"_qs,
            {{u"hours"_qs, hours}, {u"ktu"_qs, QVariant::fromValue(ktu)}, {u"id"_qs, m_members.integer(u"id"_qs)}});
        m_members.reopen();
    });
}

// The shares shown first; once the foreman agrees, the record is divided.  A
// division the database refuses is said as it is, and its list goes: nobody
// will divide that record any more.
void Brigade::divide()
{
    // Read once, so the preview and the division use the same rule even if the combo box changes
    // in between.
    const QString rule = m_rule->currentData().toString();
    bool confirmed = false;
    if (!m_interaction.perform(m_screen,
                               [&] {
                                   m_preview.prepare(m_record, rule);
                                   confirmed = m_interaction.showModal(m_preview) == QDialog::Accepted;
                                   m_preview.closeShares();
                               })
        || !confirmed)
        return;   // back to the coefficients; nothing is written
    // A separate perform, so that a failed division is told apart from a preview that failed or
    // was turned back.
    const bool divided = m_interaction.perform(m_screen, [&] {
        m_dm.connection.call(u"select accounts_dep.divide_between_person(:s_id, :rule)"_qs,
                             {{u"s_id"_qs, m_record}, {u"rule"_qs, rule}});
    });
    if (!divided)
        m_interaction.perform(m_screen, [this] { drop(); });
    // Reached only after an accepted preview, whether the record was divided or its brigade
    // dropped.
    emit finished();
}

void Brigade::drop()
{
    // Unlike removeMember, it passes 0 together with the record id, so the call concerns the
    // record's brigade as a whole.
    m_dm.connection.call(u"select accounts_dep.remove_brigade_members(0, :s_id)"_qs, {{u"s_id"_qs, m_record}});
}
