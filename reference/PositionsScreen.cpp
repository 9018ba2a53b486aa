/*
 * Lists the staff positions with their department's name and edits them in the PositionEditor it
 * is given. It also offers a spreadsheet import whose complete step gives a blank department the
 * value 0, the same value the editor stores for no department.
 */
#include "PositionsScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "ImportDialog.h"
#include "PositionEditor.h"

namespace {

// An inner join: a position with department 0 is still listed through placeholder department 0,
// but one whose id_department matches no row is not.
const QString Positions = uR"(
    select s.*, d.s_caption s_dep
    from hrms_staffpos.staffpos s, cmn_department.department d
    where d.id = s.id_department
    order by s.s_caption)"_qs;

// The positions as a spreadsheet fills them: each with its department by name
// (none: 0, as the editor writes it).
ImportBook positionsBook()
{
    using Kind = ImportField::Kind;
    // The department lookup leaves out placeholder 0, so a spreadsheet can only name a real
    // department; a blank cell is turned into 0 below.
    return {.name = u"Должности"_qs,
            .table = u"hrms_staffpos.staffpos"_qs,
            .fields = {{u"Наименование"_qs, u"s_caption"_qs, Kind::Text, true},
                       {u"Описание"_qs, u"s_description"_qs, Kind::Text},
                       {u"Подразделение"_qs, u"id_department"_qs, Kind::Lookup, false,
                        u"select id, s_caption from cmn_department.department where id <> 0"_qs}},
            .key = 0,
            .keys = u"select s_caption from hrms_staffpos.staffpos"_qs,
            .complete = [](sql::Row& row) {
                // Only id_department is adjusted; the other columns stay as read.
                for (auto& [column, value] : row)
                    if (column == u"id_department" && !value.isValid())
                        value = 0;
            }};
}

}   // namespace

PositionsScreen::PositionsScreen(DataModule& dm, Interaction& interaction, PositionEditor& editor)
    : ListScreen(std::make_unique<Dataset>(dm.connection, u"staffpos"_qs, Positions), interaction,
                 {u"TForm26"_qs,
                  u"Должности"_qs,
                  {{u"s_caption"_qs, u"Наименование"_qs},
                   {u"s_description"_qs, u"Описание"_qs},
                   {u"s_dep"_qs, u"Подразделение"_qs}},
                  u"s_caption"_qs,
                  u"hrms_staffpos.staffpos"_qs},
                 &editor)
{
    // The book is passed as a function.
    offerImport(positionsBook);
}
