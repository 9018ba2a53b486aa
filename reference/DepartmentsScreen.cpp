/*
 * Lists the departments with their parent's name, leaving out placeholder department 0, and hands
 * row editing to the DepartmentEditor it is given. It also offers a spreadsheet import. The
 * import's complete step rewrites each imported row into the same columns the editor writes: a
 * zero parent when none is given, a numeric type, and the matching s_type caption. The query is an
 * inner join on the parent, so a department whose id_parent matches no row of v_department is not
 * listed.
 */
#include "DepartmentsScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "DepartmentEditor.h"
#include "ImportDialog.h"

namespace {

// The departments with their parent's name ("(нет)" for none); the
// placeholder department 0 is none of them.
const QString Departments = uR"(
    select d.*, d1.s_caption s_parent
    from cmn_department.department d, cmn_department.v_department d1
    where d.id_parent = d1.id and d.id <> 0
    order by s_caption)"_qs;

// The departments as a spreadsheet fills them: the parent by its name (none:
// 0) and the kind of warehouse by its caption (none: no warehouse), as the
// editor writes them.
ImportBook departmentsBook()
{
    using Kind = ImportField::Kind;
    // The type lookup's ids 0 to 2 follow the same order as the editor's combo, so an imported
    // type is the same index the editor stores.
    return {.name = u"Подразделения"_qs,
            .table = u"cmn_department.department"_qs,
            .fields = {{u"Наименование"_qs, u"s_caption"_qs, Kind::Text, true},
                       {u"Примечание"_qs, u"s_description"_qs, Kind::Text},
                       {u"Род. подразделение"_qs, u"id_parent"_qs, Kind::Lookup, false,
                        u"select id, s_caption from cmn_department.department where id <> 0"_qs},
                       {u"Тип склада"_qs, u"type"_qs, Kind::Lookup, false,
                        u"select * from (values (0, 'Склад ГП'), (1, 'Склад заготовок'), (2, 'Склад сырья')) t"_qs}},
            .key = 0,
            .keys = u"select s_caption from cmn_department.department where id <> 0"_qs,
            .complete = [](sql::Row& row) {
                // This list must stay in the order of the values list above, because the type is
                // used as an index into it.
                static const QStringList kinds{u"Склад ГП"_qs, u"Склад заготовок"_qs, u"Склад сырья"_qs};
                // Stays -1 when the row has no type column, which yields a null s_type.
                int type = -1;
                for (auto& [column, value] : row) {
                    // A blank parent cell becomes 0, the value meaning "no parent".
                    if (column == u"id_parent" && !value.isValid())
                        value = 0;
                    if (column == u"type") {
                        // Example: a cell reading "Склад сырья" looks up to 2, so type is 2 and
                        // s_type becomes "Склад сырья". A blank cell gives -1 and a null s_type.
                        type = value.isValid() ? value.toInt() : -1;
                        value = type;
                    }
                }
                // s_type is appended after the loop because it is derived from the type read
                // inside it.
                row.emplace_back(u"s_type"_qs, type >= 0 ? QVariant(kinds[type]) : QVariant());
            }};
}

}   // namespace

DepartmentsScreen::DepartmentsScreen(DataModule& dm, Interaction& interaction, DepartmentEditor& editor)
    : ListScreen(std::make_unique<Dataset>(dm.connection, u"department"_qs, Departments), interaction,
                 {u"TForm30"_qs,
                  u"Подразделения"_qs,
                  {{u"s_caption"_qs, u"Наименование"_qs},
                   {u"s_description"_qs, u"Примечание"_qs},
                   {u"s_parent"_qs, u"Род.  подразделение"_qs},
                   {u"s_type"_qs, u"Тип склада"_qs}},
                  u"s_caption"_qs,
                  u"cmn_department.department"_qs},
                 &editor)
{
    offerImport(departmentsBook);
}
