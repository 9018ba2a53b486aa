/*
 * Lists the purchase request documents with their performer's and counterparty's names in a modal
 * list screen. Editing goes through a TForm61 editor, and deletion runs a delete statement through
 * the data module's cmd_all. The dataset is kept closed except while open() shows the dialog.
 */
#include "TForm60.h"

#include "DataModule6.h"
#include "Interaction.h"
#include "SearchField.h"
#include "TForm61.h"

namespace {

std::unique_ptr<Dataset> requests(TDataModule6& dm)
{
    // The where clause joins all three tables by equality, so a document without a matching person
    // or legal entity row is left out.
    return std::make_unique<Dataset>(
        dm.ADO_DB, u"stk_purchase"_qs,
        u"SELECT pd.*, p.s_caption as p_s_caption, jp.s_full_caption as jp_s_full_caption FROM "
        "stk_purchase.purchase_doc pd, cmn_contractor.person p, cmn_contractor.jur_person jp where pd.id_jur_person = "
        "jp.id and pd.id_person = p.id ;"_qs);
}

std::vector<GridColumn> requestColumns()
{
    const auto center = Qt::Alignment(Qt::AlignCenter);
    return {{u"id"_qs, u"№ заявки"_qs, center},
            {u"p_s_caption"_qs, u"Исполнитель"_qs},
            {u"jp_s_full_caption"_qs, u"Контрагент"_qs},
            {u"d_in"_qs, u"Дата поставки"_qs, center},
            {u"d_date"_qs, u"Дата заведения"_qs, center}};
}

} // namespace

TForm60::TForm60(TDataModule6& dm, Interaction& interaction, TForm61& editor)
    : ListScreen(requests(dm), dm.cmd_all, interaction,
                 {.objectName = u"TForm60"_qs,
                  .caption = u"Завки на закупку (60)"_qs,
                  .columns = requestColumns(),
                  .searchField = u"jp_s_full_caption"_qs,
                  .deleteStatement = u"delete from stk_purchase.purchase_doc where id="_qs,
                  .deleteQuestion = u"Удалить заявку (будут удалены все строки спецификации)?"_qs},
                 &editor)
{
    searchField()->hide();
    addBarStretch();
    finishLayout(QSize(820, 480));
}

void TForm60::open()
{
    // The dataset is opened just before the modal dialog and closed once showModal returns, so
    // rows exist only while the list is on screen.
    prepareBrowse();
    dataset().open();
    interaction().showModal(*this);
    dataset().close();
}
