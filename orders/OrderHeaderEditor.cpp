/*
 * Sets up the order header dialog with four fields bound to columns of the order list: two chosen
 * with pickers and two dates. It then registers mnf_app.app_doc as the versioned table on the
 * shared connection, with OrderGone as the message for an order that is no longer there.
 */
#include "OrderHeaderEditor.h"

#include "DataModule.h"
#include "Orders.h"
#include "ScreenSetup.h"

OrderHeaderEditor::OrderHeaderEditor(DataModule& dm, Interaction& interaction, Picker& workers, Picker& counterparties)
    : EditorScreen(interaction, u"TForm43"_qs, u"Ведение данных"_qs, u"Заявка в производство"_qs)
{
    fields().addColumnPicked(u"Контрагент:"_qs, u"counterparty"_qs, counterparties, PickFor::OrderHeader,
                             {u"id_jur_person"_qs, u"id_jp"_qs, u"s_jp_caption"_qs});
    fields().addColumnDate(u"Дата пр-ва:"_qs, u"made"_qs, u"d_mnf"_qs);
    fields().addColumnPicked(u"Исполнитель:"_qs, u"executor"_qs, workers, PickFor::OrderHeader,
                             {u"id_person"_qs, u"id_person"_qs, u"s_person_caption"_qs});
    fields().addColumnDate(u"Дата отгрузки:"_qs, u"shipped"_qs, u"d_out"_qs);
    setVersioned(dm.connection, u"mnf_app.app_doc"_qs);
    setGoneMessage(QString::fromUtf8(OrderGone));
    fixBorder(*this);
}
