#include "PositionEditor.h"

#include "DataModule.h"
#include "Lookups.h"
#include "LookupCombo.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QLineEdit>

PositionEditor::PositionEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(&dm.staffpos, interaction, QStringLiteral("TForm27"), QStringLiteral("Ведение должностей"),
                   QStringLiteral("Данные о позиции"), parent),
      m_dm(dm), cb_department(dm.connection, QStringLiteral("cb_department"), lookups::departments())
{
    m_name = addText(QStringLiteral("Наименование"), QStringLiteral("name"));
    m_description = addText(QStringLiteral("Описание"), QStringLiteral("description"), 4000);
    m_department = addLookup(QStringLiteral("Подразделение"), QStringLiteral("department"), cb_department);
    setRequired({m_name});
    setVersioned(dm.connection, u"hrms_staffpos.staffpos"_qs);
    fixBorder(*this);
}

void PositionEditor::clear()
{
    m_name->clear();
    m_description->clear();
}

void PositionEditor::fill(const Dataset& row)
{
    m_name->setText(row.text(QStringLiteral("s_caption")).trimmed());
    m_description->setText(row.text(QStringLiteral("s_description")).trimmed());
    m_department->setKey(row.integer(QStringLiteral("id_department")));
}

sql::Row PositionEditor::row() const
{
    return {{u"s_caption"_qs, m_name->text().trimmed()},
            {u"s_description"_qs, m_description->text().trimmed()},
            {u"id_department"_qs, m_department->keyOrZero()}};
}
