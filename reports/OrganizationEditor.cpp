/*
 * Edits the firm's organisation name. open loads the value that organizationName reads and shows
 * the dialog modally. The save button runs save through the interaction's command wrapper, and
 * save writes the name through a server function, then accepts the dialog.
 */
#include "OrganizationEditor.h"

#include "Connection.h"
#include "Errors.h"
#include "Interaction.h"
#include "Reports.h"
#include "ScreenSetup.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

OrganizationEditor::OrganizationEditor(Connection& connection, Interaction& interaction, QWidget* parent)
    : QDialog(parent), m_connection(connection), m_interaction(interaction)
{
    setupScreen(*this, u"Organization"_qs, u"Организация"_qs);
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"name"_qs);
    // The name is capped at 254 characters.
    m_name->setMaxLength(254);
    m_name->setMinimumWidth(360);
    auto* form = new QFormLayout;
    form->addRow(u"Наименование организации:"_qs, m_name);
    QPushButton* save = layOutDialog(*this, form, u"save"_qs, u"Сохранить"_qs);
    connect(save, &QPushButton::clicked, this, m_interaction.command(this, &OrganizationEditor::save));
}

void OrganizationEditor::open()
{
    m_name->setText(organizationName(m_connection));
    m_interaction.showModal(*this);
}

void OrganizationEditor::save()
{
    // simplified also collapses inner runs of whitespace, so a name made only of spaces counts as
    // empty and is refused before any call.
    const QString name = m_name->text().simplified();
    if (name.isEmpty())
        throw InputError(u"Введите наименование организации: оно печатается в шапке табеля и наряда."_qs);
    m_connection.call(u"select public.set_firm_setting('organization', :name)"_qs, {{u"name"_qs, name}});
    // accept is reached only after call returns, so a call that throws leaves the dialog open with
    // the text still in it.
    accept();
}
