/*
 * Builds the purchase request form: a supplier picked from counterparties, a delivery date and an
 * employee picked from workers. The record is tied to a versioned table. If another user deletes
 * it, the gone message is shown.
 */
#include "PurchaseRequestEditor.h"

#include "DataModule.h"
#include "ScreenSetup.h"

PurchaseRequestEditor::PurchaseRequestEditor(DataModule& dm, Interaction& interaction, Picker& workers,
                                             Picker& counterparties)
    : EditorScreen(interaction, u"TForm61"_qs, u"Ведение данных"_qs, u"Заявка на закупку"_qs)
{
    fields().addColumnPicked(u"Контрагент:"_qs, u"supplier"_qs, counterparties, PickFor::PurchaseRequest,
                             {u"id_jur_person"_qs, u"id_jur_person"_qs, u"jp_s_full_caption"_qs});
    fields().addColumnDate(u"Дата поставки:"_qs, u"delivery"_qs, u"d_in"_qs, 1);
    fields().addColumnPicked(u"Исполнитель:"_qs, u"employee"_qs, workers, PickFor::PurchaseRequest,
                             {u"id_person"_qs, u"id_person"_qs, u"p_s_caption"_qs});
    setVersioned(dm.connection, u"stk_purchase.purchase_doc"_qs);
    setGoneMessage(u"Заявка удалена другим пользователем!"_qs);
    fixBorder(*this);
}
