/*
 * Lists the purchase request documents with their performer's and counterparty's names in a modal
 * list screen. Adding, changing and deleting go through the given request editor. The dataset is
 * built once from a fixed statement and is kept closed except while open() shows the dialog.
 */
#include "PurchaseRequestsScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "PurchaseRequestEditor.h"
#include "SearchField.h"

namespace {

std::unique_ptr<Dataset> requests(DataModule& dm)
{
    // The where clause joins all three tables by equality, so a document whose person or legal
    // entity row is absent is not listed.
    return std::make_unique<Dataset>(
        dm.connection, u"stk_purchase"_qs,
        u"SELECT pd.*, p.s_caption as p_s_caption, jp.s_full_caption as jp_s_full_caption FROM "
        "stk_purchase.purchase_doc pd, cmn_contractor.person p, cmn_contractor.jur_person jp where pd.id_jur_person = "
        "jp.id and pd.id_person = p.id ;"_qs);
}

std::vector<GridColumn> requestColumns()
{
    const auto center = Qt::Alignment(Qt::AlignCenter);
    // Column keys are the statement's result names. The two name columns come from the aliases
    // p_s_caption and jp_s_full_caption, not from purchase_doc itself.
    return {{u"id"_qs, u"№ заявки"_qs, center},
            {u"p_s_caption"_qs, u"Исполнитель"_qs},
            {u"jp_s_full_caption"_qs, u"Контрагент"_qs},
            {u"d_in"_qs, u"Дата поставки"_qs, center},
            {u"d_date"_qs, u"Дата заведения"_qs, center}};
}

}   // namespace

PurchaseRequestsScreen::PurchaseRequestsScreen(DataModule& dm, Interaction& interaction, PurchaseRequestEditor& editor)
    : ListScreen(requests(dm), interaction,
                 {.objectName = u"TForm60"_qs,
                  .caption = u"Заявки на закупку"_qs,
                  .columns = requestColumns(),
                  .searchField = u"jp_s_full_caption"_qs,
                  .deletedTable = u"stk_purchase.purchase_doc"_qs,
                  .deleteQuestion = u"Удалить заявку (будут удалены все строки спецификации)?"_qs},
                 &editor)
{
    // The search is configured on the counterparty name, but its field is hidden, so it takes no
    // typed input here.
    searchField()->hide();
    addBarStretch();
    finishLayout(QSize(820, 480));
}

void PurchaseRequestsScreen::open()
{
    // Rows are read only for the time the modal dialog runs. They are read when the screen opens
    // and released when showModal returns, so each opening shows the current documents.
    prepareBrowse();
    dataset().open();
    interaction().showModal(*this);
    dataset().close();
}
