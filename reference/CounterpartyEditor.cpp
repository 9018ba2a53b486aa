#include "CounterpartyEditor.h"

#include "DataModule.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QLineEdit>

CounterpartyEditor::CounterpartyEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(&dm.jur_person, interaction, u"TForm14"_qs, u"Ведение контрагентов"_qs, u"Данные о позиции"_qs, parent),
      m_dm(dm)
{
    m_caption = addText(u"Наименование"_qs, u"caption"_qs);
    m_fullCaption = addText(u"Полное ниамен."_qs, u"fullCaption"_qs);
    m_inn = addText(u"ИНН"_qs, u"inn"_qs);
    m_ogrn = addText(u"ОГРН"_qs, u"ogrn"_qs);
    setRequired({m_fullCaption});
    setVersioned(dm.connection, u"cmn_contractor.jur_person"_qs);
    fixBorder(*this);
}

void CounterpartyEditor::clear()
{
    for (QLineEdit* field : {m_caption, m_fullCaption, m_inn, m_ogrn})
        field->clear();
}

void CounterpartyEditor::fill(const Dataset& row)
{
    m_caption->setText(row.text(u"s_caption"_qs).trimmed());
    m_fullCaption->setText(row.text(u"s_full_caption"_qs).trimmed());
    m_inn->setText(row.text(u"s_inn"_qs).trimmed());
    m_ogrn->setText(row.text(u"s_ogrn"_qs).trimmed());
}

sql::Row CounterpartyEditor::row() const
{
    return {{u"s_caption"_qs, m_caption->text()},
            {u"s_full_caption"_qs, m_fullCaption->text()},
            {u"s_ogrn"_qs, m_ogrn->text()},
            {u"s_inn"_qs, m_inn->text()}};
}
