/*
 * Edits one row of cmn_contractor.jur_person through four text fields of up to 254 characters,
 * each kept exactly as typed. Only the full name is required, and writes are tied to the row's
 * version on that table.
 */
#include "CounterpartyEditor.h"

#include "DataModule.h"
#include "ScreenSetup.h"

CounterpartyEditor::CounterpartyEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(interaction, u"TForm14"_qs, u"Ведение контрагентов"_qs, u"Данные о позиции"_qs, parent)
{
    fields().addColumnText(u"Наименование"_qs, u"caption"_qs, u"s_caption"_qs, 254, FieldFrame::Text::AsTyped);
    QLineEdit* fullCaption = fields().addColumnText(u"Полное наимен."_qs, u"fullCaption"_qs, u"s_full_caption"_qs, 254,
                                                    FieldFrame::Text::AsTyped);
    fields().addColumnText(u"ИНН"_qs, u"inn"_qs, u"s_inn"_qs, 254, FieldFrame::Text::AsTyped);
    fields().addColumnText(u"ОГРН"_qs, u"ogrn"_qs, u"s_ogrn"_qs, 254, FieldFrame::Text::AsTyped);
    fields().setRequired({fullCaption});
    setVersioned(dm.connection, u"cmn_contractor.jur_person"_qs);
    fixBorder(*this);
}
