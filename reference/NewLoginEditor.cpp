/*
 * A dialog that collects a new login: a name, a password typed twice, an optional worker chosen
 * from the employees in cmn_contractor.person, and ticks for four groups. add must be called to
 * use it: it empties every field, reloads the worker list each time and shows the dialog modally.
 * save checks the passwords and passes everything to erp_add_login in one call. It accepts the
 * dialog only if that call returns, so add reports true only for a login that was actually made.
 */
#include "NewLoginEditor.h"

#include "Connection.h"
#include "Errors.h"
#include "Interaction.h"
#include "ScreenSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

NewLoginEditor::NewLoginEditor(Connection& connection, Interaction& interaction, QWidget* parent)
    : QDialog(parent), m_connection(connection), m_interaction(interaction)
{
    setupScreen(*this, u"NewLogin"_qs, u"Новый вход"_qs);
    // Builds one line edit named for its field; secret ones mask their input.
    const auto field = [this](const QString& name, bool secret) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        if (secret)
            edit->setEchoMode(QLineEdit::Password);
        return edit;
    };
    m_login = field(u"login"_qs, false);
    m_password = field(u"password"_qs, true);
    m_again = field(u"again"_qs, true);
    m_person = new QComboBox(this);
    m_person->setObjectName(u"person"_qs);
    auto* form = new QFormLayout;
    form->addRow(u"Имя входа:"_qs, m_login);
    form->addRow(u"Пароль:"_qs, m_password);
    form->addRow(u"Пароль еще раз:"_qs, m_again);
    form->addRow(u"Работник:"_qs, m_person);
    // Each box is named after its group, and m_groups pairs the box with the group name, so save
    // collects the ticked names directly.
    for (const auto& [group, caption] :
         {std::pair{u"erp_admin"_qs, u"Администратор"_qs}, std::pair{u"erp_no_reference"_qs, u"Без справочников"_qs},
          std::pair{u"erp_journal_view"_qs, u"Журнал только для просмотра"_qs},
          std::pair{u"erp_journal_locked"_qs, u"Без журнала"_qs}}) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(group);
        form->addRow(QString(), box);
        m_groups.emplace_back(box, group);
    }
    QPushButton* save = layOutDialog(*this, form, u"save"_qs, u"Сохранить"_qs);
    connect(save, &QPushButton::clicked, this, m_interaction.command(this, &NewLoginEditor::save));
}

bool NewLoginEditor::add()
{
    for (QLineEdit* edit : {m_login, m_password, m_again})
        edit->clear();
    for (const auto& [box, group] : m_groups)
        box->setChecked(false);
    m_person->clear();
    // "(нет)" carries 0, which the statement turns into null through nullif.
    m_person->addItem(u"(нет)"_qs, 0);
    for (Rows q = m_connection.read(u"select id, s_caption from cmn_contractor.person where b_employee order by "
                                    "s_caption"_qs);
         q.next();)
        m_person->addItem(q.value(1).toString(), q.value(0));
    // The focus starts on the login name each time.
    m_login->setFocus();
    return m_interaction.showModal(*this) == QDialog::Accepted;
}

void NewLoginEditor::save()
{
    // A mismatch throws before anything is sent to the database.
    if (m_password->text() != m_again->text())
        throw InputError(u"Пароли не совпали: введите пароль еще раз."_qs);
    QStringList groups;
    for (const auto& [box, group] : m_groups)
        if (box->isChecked())
            groups << group;
    // 0 when "(нет)" is chosen.
    const long long person = m_person->currentData().toLongLong();
    // Example: ticking administrator and view-only journal gives "erp_admin,erp_journal_view",
    // which string_to_array splits back into two names. The login " Ivanov " is sent as "ivanov",
    // while the password is sent untrimmed. The caption is the worker's name, or empty when no
    // worker is chosen.
    m_connection.call(u"select public.erp_add_login(:login, :password, string_to_array(:groups, ','), "
                      "nullif(:person, 0), :caption)"_qs,
                      {{u"login"_qs, m_login->text().trimmed().toLower()},
                       {u"password"_qs, m_password->text()},
                       {u"groups"_qs, groups.join(u',')},
                       {u"person"_qs, person},
                       {u"caption"_qs, person ? m_person->currentText() : QString()}});
    // Reached only if the call did not throw.
    accept();
}
